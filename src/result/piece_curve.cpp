// A piece cut out of its graph curve as a kernel curve of its own.
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/kernel/curve2d.h"
#include "result/piece_trim.h"

namespace qel {

CCurve2d* CGraphCurveParam::GetPieceCurve() const {
  if (!curve || !curve->curve || !startPlace || !endPlace) return nullptr;
  CCurve2d* piece = curve->curve->Clone();
  TrimToPiece(piece, startPlace->t, endPlace->t);
  return piece;
}

}  // namespace qel
