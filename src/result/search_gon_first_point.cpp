/*
 * Gives the start point of a record's first outer piece, or false with `pt` left untouched.
 */
#include "qel/graph_place.h"
#include "qel/search_graph.h"
#include "qel/search_polygon.h"

namespace qel {

bool CSearchGraph::SearchGonFirstPoint(CSearchPolygon& rec, CVec2<double>& pt) {
  if (rec.curveParams.empty() || !rec.curveParams.front().startPlace) return false;
  pt = rec.curveParams.front().startPlace->point;
  return true;
}

}  // namespace qel
