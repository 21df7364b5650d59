// The place repair shares what it works out for one curve with every curve
// of equal shape: a shape that missed one defining number would hand one
// curve's answers to a different curve.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/curve_shape.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {
namespace {

using V = CVec2<double>;
using graph_detail::CurveShape;

// Kernel curves are reference counted, so the pointer gives its curve up through Unref instead of
// calling delete on it.
struct Unref {
  void operator()(CCurve2d* c) const { c->Unref(); }
};
using Curve = std::unique_ptr<CCurve2d, Unref>;

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
// stand in a function that returns one. A failed Read is reported and the comparisons still run.
CurveShape ShapeOf(const Curve& c) {
  CurveShape s;
  EXPECT_TRUE(s.Read(c.get()));
  return s;
}

TEST(CurveShape, CopiesAreEqualAndEveryDefiningNumberParts) {
  // b departs from a in the one respect that what names, so a failure message points at the number
  // the shape lost.
  struct Case {
    std::string what;
    Curve a, b;
  };
  std::vector<Case> cases;
  const auto arc = [](V c, double r, double a0, double a1, bool ccw = true) {
    return Curve(new CArc2d(c, r, a0, a1, ccw));
  };
  const auto ellipse = [](V c, V major, double ratio, double p0, double p1) {
    return Curve(new CEllipArc2d(c, major, ratio, p0, p1));
  };
  // Doubles just above 1 lie about 2.2e-16 apart, so 1 + 1e-15 is stored as a different number.
  // Any tolerance in the comparison would merge the two lines.
  cases.push_back({"line end", Curve(new CLine2d(V(0, 0), V(1, 1))), Curve(new CLine2d(V(0, 0), V(1, 1 + 1e-15)))});
  cases.push_back({"line direction", Curve(new CLine2d(V(0, 0), V(1, 1))), Curve(new CLine2d(V(1, 1), V(0, 0)))});
  // 5e-324 is the smallest positive double, so this centre differs from zero by the least amount
  // possible.
  cases.push_back({"arc centre", arc(V(0, 0), 1, 0, 3), arc(V(0, 5e-324), 1, 0, 3)});
  cases.push_back({"arc radius", arc(V(0, 0), 1, 0, 3), arc(V(0, 0), 1 + 2.3e-16, 0, 3)});
  cases.push_back({"arc end", arc(V(0, 0), 1, 0, 3), arc(V(0, 0), 1, 0, 3.0000000000000004)});
  cases.push_back({"arc sense", arc(V(0, 0), 1, 0, 3), arc(V(0, 0), 1, 0, 3, false)});
  // The sign of a zero start angle shows in a point's coordinates.
  cases.push_back({"arc start +0 / -0", arc(V(0, -0.0), 1, 0.0, 3), arc(V(0, -0.0), 1, -0.0, 3)});
  // The == of doubles holds for 0.0 and -0.0, so comparing the angles as plain numbers would call
  // these two arcs equal.
  cases.push_back({"clockwise arc start +0 / -0", arc(V(0, 0), 1, 0.0, 3, false), arc(V(0, 0), 1, -0.0, 3, false)});
  cases.push_back({"kind", Curve(new CLine2d(V(0, 0), V(1, 0))), arc(V(0, 0), 1, 0, 1)});
  cases.push_back({"ellipse ratio", ellipse(V(0, 0), V(2, 0), 0.5, 0, 1), ellipse(V(0, 0), V(2, 0), 0.25, 0, 1)});
  // Both axes have length 2 and differ only by a quarter turn, so a shape that kept just the
  // length would fail here.
  cases.push_back({"ellipse axis", ellipse(V(0, 0), V(2, 0), 0.5, 0, 1), ellipse(V(0, 0), V(0, 2), 0.5, 0, 1)});
  cases.push_back(
      {"ellipse start +0 / -0", ellipse(V(0, -0.0), V(2, 0), 0.5, 0.0, 1), ellipse(V(0, -0.0), V(2, 0), 0.5, -0.0, 1)});
  for (const Case& c : cases) {
    const Curve copy(c.a->Clone());
    EXPECT_TRUE(ShapeOf(c.a) == ShapeOf(copy)) << c.what;
    // Equal shapes must hash alike or a lookup would miss them. The hashes of a and b are not
    // compared, since unequal shapes may collide.
    EXPECT_EQ(ShapeOf(c.a).Hash(), ShapeOf(copy).Hash()) << c.what;
    EXPECT_FALSE(ShapeOf(c.a) == ShapeOf(c.b)) << c.what;
  }
  EXPECT_FALSE(CurveShape().Read(nullptr));
}

}  // namespace
}  // namespace qel
