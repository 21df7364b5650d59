#pragma once
// What every search result must have, checked without GoogleTest (the
// property tests' checks need it and the exact oracle).  Each check returns
// the first failure as text, or an empty string.
#include <string>
#include <vector>

#include "qel/kernel/vec2.h"

namespace qel {
class CPolygon;
}

namespace qel_fuzz {

/// Sums over the polygons of one search.
struct Totals {
  double area = 0.0;       ///< net areas: outer loops minus holes
  double perimeter = 0.0;  ///< of every loop
  double boxArea = 0.0;    ///< of the box around all of them
};

/// The polygons of one search: none null or empty; each outer loop of
/// positive area (anticlockwise); with `holes` every further loop clockwise
/// and inside the outer one, without `holes` no further loop; positive net
/// area; consecutive edges within `jointTol`; no polygon twice (equal net
/// area, box and outline).  `tol` is the graph's tolerance.
std::string CheckPolygons(const std::vector<qel::CPolygon*>& polygons, bool holes, double tol, double jointTol,
                          Totals& totals);

/// The region found around `pt`: as above, and `pt` not outside its outline.
std::string CheckPick(qel::CPolygon* polygon, const qel::CVec2<double>& pt, double tol, double jointTol);

/// |a - b| within rounding (relative, and of the coordinates over `boxArea`)
/// plus `slack`.
bool AreasAgree(double a, double b, double boxArea, double slack);

}  // namespace qel_fuzz
