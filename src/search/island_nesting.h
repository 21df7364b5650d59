#pragma once
// Islands of the all-regions search that are no outer boundaries.
#include <vector>

#include "qel/graph_curve.h"
#include "qel/search_polygon.h"

namespace qel {

/// Removes from `islands` (anticlockwise outlines, in the order the start
/// passes found them) every island that lies inside, or coincides with an
/// earlier, island of its own connected group of `curves`; `eps` is the
/// graph's tolerance.  Islands of one group that do not nest (lobes that
/// touch at a point) and islands of other groups all stay, in order.
///
/// A start pass whose walk begins on a dangling piece cuts the group's outer
/// boundary off as a loop and then backs out: the walk's start curve becomes
/// a barrier, the group is not marked finished, and later passes walk the
/// group's inside and return loops of it as if they were outer boundaries.
/// Such a loop would be divided a second time and taken as a hole, although
/// the division of the boundary around it reaches everything connected to it.
void DropIslandsNestedInTheirGroup(std::vector<CSearchPolygon>& islands, const std::vector<CGraphCurve*>& curves,
                                   double eps);

}  // namespace qel
