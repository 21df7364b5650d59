#include "result/piece_curve_slot.h"

#include <typeinfo>

#include "qel/graph_curve.h"
#include "qel/graph_place.h"
#include "result/piece_trim.h"

namespace qel {
namespace {

// Copies `from` into the slot's curve of its kind, made by a clone the
// first time.
template <class Kind>
CCurve2d* CopyInto(KernelHold<Kind>& slot, const CCurve2d& from) {
  const Kind& source = static_cast<const Kind&>(from);
  if (slot) {
    *slot = source;
  } else {
    slot.reset(static_cast<Kind*>(source.Clone()));
  }
  return slot.get();
}

}  // namespace

const CCurve2d* PieceCurveSlot::Make(const CGraphCurveParam& q) {
  if (!q.curve || !q.curve->curve || !q.startPlace || !q.endPlace) return nullptr;
  const CCurve2d& from = *q.curve->curve;
  // The exact kind only: a curve derived from one of these may carry more
  // than its base copies.
  const std::type_info& kind = typeid(from);
  CCurve2d* piece;
  if (kind == typeid(CLine2d)) {
    piece = CopyInto(line_, from);
  } else if (kind == typeid(CArc2d)) {
    piece = CopyInto(arc_, from);
  } else if (kind == typeid(CEllipArc2d)) {
    piece = CopyInto(ellipse_, from);
  } else {
    other_.reset(from.Clone());
    piece = other_.get();
  }
  TrimToPiece(piece, q.startPlace->t, q.endPlace->t);
  return piece;
}

}  // namespace qel
