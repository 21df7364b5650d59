/*
 * Copies, moves, empties and prints the record of one region: its outer pieces, its inner loops
 * and a raw polygon pointer. Copying and moving both duplicate that pointer, so several records
 * can name one polygon, and destroying a record releases nothing.
 */
#include "qel/search_polygon.h"

#include <utility>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"

namespace qel {

CSearchPolygon::CSearchPolygon() = default;

CSearchPolygon::CSearchPolygon(const CSearchPolygon& other)
    : polygon(other.polygon), curveParams(other.curveParams), loopCurveParams(other.loopCurveParams) {}

CSearchPolygon::CSearchPolygon(CSearchPolygon&& other) noexcept
    : polygon(other.polygon),
      curveParams(std::move(other.curveParams)),
      loopCurveParams(std::move(other.loopCurveParams)) {
  other.curveParams.clear();
  other.loopCurveParams.clear();
}

CSearchPolygon& CSearchPolygon::operator=(const CSearchPolygon& other) {
  if (this == &other) return *this;
  // Copy first, so that a failed allocation leaves this record untouched.
  std::vector<CGraphCurveParam> outer(other.curveParams);
  std::vector<std::vector<CGraphCurveParam>> inner(other.loopCurveParams);
  polygon = other.polygon;
  curveParams.swap(outer);
  loopCurveParams.swap(inner);
  return *this;
}

CSearchPolygon& CSearchPolygon::operator=(CSearchPolygon&& other) noexcept {
  if (this == &other) return *this;
  polygon = other.polygon;
  curveParams = std::move(other.curveParams);
  loopCurveParams = std::move(other.loopCurveParams);
  // Move assignment leaves the source lists valid but with unspecified contents, so they are
  // emptied here; the source still keeps its polygon pointer.
  other.curveParams.clear();
  other.loopCurveParams.clear();
  return *this;
}

// The polygon may be shared with copies of this record: only Free releases it.
CSearchPolygon::~CSearchPolygon() = default;

void CSearchPolygon::Clear() {
  // Only forgets the polygon, which is why `Free` releases it before calling this.
  polygon = nullptr;
  curveParams.clear();
  loopCurveParams.clear();
}

void CSearchPolygon::Free() {
  if (polygon) polygon->Free();
  Clear();
}

char* CSearchPolygon::CurveParamAsString() {
  struct ListGuard {
    CCoedgeList* list;
    ~ListGuard() { list->Free(); }
  } guard{new CCoedgeList()};
  for (const CGraphCurveParam& piece : curveParams) {
    // The list takes each piece curve over.
    if (CCurve2d* c = piece.GetPieceCurve()) guard.list->AddCurve(c, false);
  }
  // The result is worked out before the guard's destructor frees the list; inner loops are not
  // part of it.
  return guard.list->AsString();
}

}  // namespace qel
