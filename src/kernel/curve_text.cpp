/*
 * Describes a curve as one line of text, with a wording of its own for lines, arcs and ellipses,
 * told apart by a cast to the class and not by the type code. Each branch formats once through a
 * shared bounded buffer into the returned string. Numbers use 17 significant digits, enough for a
 * double to be read back unchanged.
 */
#include "qel/kernel/curve_text.h"

#include <algorithm>
#include <cstdio>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {

namespace {

// Appends printf-formatted text.  The longest form (eight numbers of at most
// 24 characters each and 70 of words) fits the buffer.
template <class... Args>
void Append(std::string& out, const char* format, Args... args) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  // snprintf returns the length the full text needs, even when it was cut: a result of 600 appends
  // the 511 characters stored before the closing zero. A negative result, a formatting error,
  // appends nothing.
  if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

const char* SenseText(int sense) { return sense > 0 ? "ccw" : "cw"; }

}  // namespace

std::string CurveAsText(const CCurve2d* curve) {
  std::string out;
  if (!curve) return "null";
  if (const CLine2d* line = dynamic_cast<const CLine2d*>(curve)) {
    const CVec2<double> p0 = line->StartPoint();
    const CVec2<double> p1 = line->EndPoint();
    Append(out, "line (%.17g, %.17g) -> (%.17g, %.17g)", p0.x, p0.y, p1.x, p1.y);
  } else if (const CArc2d* arc = dynamic_cast<const CArc2d*>(curve)) {
    const CVec2<double>& c = arc->Center();
    Append(out, "arc centre (%.17g, %.17g) radius %.17g angles %.17g -> %.17g %s", c.x, c.y, arc->Radius(),
           arc->StartAngle(), arc->EndAngle(), SenseText(arc->Sense()));
  } else if (const CEllipArc2d* ell = dynamic_cast<const CEllipArc2d*>(curve)) {
    const CVec2<double>& c = ell->Center();
    const CVec2<double>& m = ell->MajorAxis();
    Append(out, "ellipse centre (%.17g, %.17g) major (%.17g, %.17g) ratio %.17g params %.17g -> %.17g %s", c.x, c.y,
           m.x, m.y, ell->Ratio(), ell->StartParam(), ell->EndParam(), SenseText(ell->Sense()));
  } else {
    // For other classes only what the base class offers is printed: the type code and both ends.
    const CVec2<double> p0 = curve->StartPoint();
    const CVec2<double> p1 = curve->EndPoint();
    Append(out, "curve type %d (%.17g, %.17g) -> (%.17g, %.17g)", curve->Type(), p0.x, p0.y, p1.x, p1.y);
  }
  return out;
}

}  // namespace qel
