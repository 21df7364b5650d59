// Intake: recording, sharing or cloning, rejection of unusable curves, and
// the cut of closed curves and of arcs at their extreme point in +x, and the
// further cut of any part that bulges out left of its ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "graph/graph_fixtures.h"
#include "graph/graph_test_access.h"

namespace qel {
namespace {

using namespace testing_graph;
using Access = SearchGraphTestAccess;

// Non-finite coordinates for BadCurves below: a single one among a curve's numbers must be enough
// to have the curve turned down.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CurveIntakeTest, LinesNotLongerThanTheToleranceAreRejected) {
  CSearchGraph g;
  // The lengths are multiples of the graph's own tolerance, so the cases follow its default. The
  // limit is exclusive: a line exactly eps long is still rejected and one of 1.01 eps is accepted,
  // which leaves expected at 1 after four calls.
  const double eps = g.GetDistEpsilon();
  struct Case {
    double length;
    bool accepted;
  } cases[] = {{0.0, false}, {eps * 0.5, false}, {eps, false}, {eps * 1.01, true}};
  unsigned expected = 0;
  for (const Case& c : cases) {
    CGraphCurve* gc = g.AddLine(P(1, 1), P(1 + c.length, 1));
    EXPECT_EQ(gc != nullptr, c.accepted) << "length " << c.length;
    expected += c.accepted ? 1 : 0;
  }
  EXPECT_EQ(g.GetCurveCount(), expected);
  EXPECT_EQ(Access::InputCurves(g).size(), 4u);  // every call is recorded
  EXPECT_EQ(Access::Indexed(g).size(), expected);
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CurveIntakeTest, NullIsIgnoredAndChangesNothing) {
  CSearchGraph g;
  // Asked for first, so that the box is up to date before the null calls; a rebuild flag found
  // raised afterwards would then have come from them.
  g.GetBoundingBox();
  EXPECT_EQ(g.AddCurve(nullptr), nullptr);
  EXPECT_EQ(g.AddCurve(nullptr, false), nullptr);
  EXPECT_TRUE(Access::InputCurves(g).empty());
  EXPECT_FALSE(Access::NeedRebuildBox(g));
  EXPECT_EQ(g.GetCurveCount(), 0u);
}

// Curves the kernel cannot box or calls degenerate, of every kind.
std::vector<std::function<CCurve2d*()>> BadCurves() {
  // Makers rather than curves, because each ownership mode needs fresh ones: a curve handed over
  // is released by the graph and cannot be used twice. Calling this function only for its size
  // therefore allocates no curve.
  return {
      [] { return new CLine2d(P(0, 0), P(kNaN, 1)); },
      [] { return new CLine2d(P(0, 0), P(kInf, 1)); },
      [] { return new CArc2d(P(0, 0), 0.0); },
      [] { return new CArc2d(P(0, 0), 1.0, 0.5, 0.5); },
      [] { return new CArc2d(P(kNaN, 0), 1.0); },
      [] { return new CEllipArc2d(P(0, 0), P(2, 0), 0.0, 0.0, 1.0); },
      [] { return new CEllipArc2d(P(0, 0), P(kInf, 0), 0.5, 0.0, 7.0); },
  };
}

TEST(CurveIntakeTest, DegenerateAndNonFiniteCurvesAreRecordedButRejected) {
  for (bool bClone : {true, false}) {
    CSearchGraph g;
    // One good line goes in first, so the counts below show that rejected curves neither enter the
    // graph nor disturb what is there.
    g.AddLine(P(0, 0), P(10, 10));
    size_t k = 0;
    for (const auto& make : BadCurves()) {
      CCurve2d* c = make();
      EXPECT_EQ(g.AddCurve(c, bClone), nullptr) << "case " << k << " bClone " << bClone;
      if (bClone) {
        // With cloning, the record borrows the caller's pointer without taking a reference, so the
        // count stays 0 and the test must free the curve itself.
        EXPECT_EQ(Access::InputCurves(g).back().curve, c);
        EXPECT_EQ(c->GetRefCount(), 0);
        c->Free();
      }  // with bClone false the graph released it (LeakSanitizer checks)
      ++k;
    }
    EXPECT_EQ(g.GetCurveCount(), 1u);
    EXPECT_EQ(Access::Indexed(g).size(), 1u);
    EXPECT_EQ(Access::InputCurves(g).size(), 1 + BadCurves().size());
    EXPECT_TRUE(IsValidGraph(g));
    if (bClone) g.Clear();  // the borrowed records name freed curves: drop them
  }
}

// With cloning, the reference count decides for a line: at 0 nobody is known to keep it alive, so
// the graph copies it; a held line is shared by taking one more reference. Without cloning, the
// graph uses the curve itself.
TEST(CurveIntakeTest, LineNobodyHoldsIsClonedAndALineSomeoneHoldsIsShared) {
  CSearchGraph g;
  CLine2d* loose = new CLine2d(P(0, 0), P(10, 0));
  CGraphCurve* a = g.AddCurve(loose);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->curve, loose);
  EXPECT_EQ(loose->GetRefCount(), 0);
  EXPECT_EQ(a->curve->GetRefCount(), 1);

  CLine2d* held = new CLine2d(P(0, 5), P(10, 5));
  held->Ref();
  CGraphCurve* b = g.AddCurve(held, true);
  EXPECT_EQ(b->curve, held);
  EXPECT_EQ(held->GetRefCount(), 2);

  CLine2d* given = new CLine2d(P(0, 9), P(10, 9));
  CGraphCurve* c = g.AddCurve(given, false);
  EXPECT_EQ(c->curve, given);
  EXPECT_EQ(given->GetRefCount(), 1);
  // A curve handed over may be altered by the graph, so its record keeps a separate clone, which
  // the graph owns.
  EXPECT_TRUE(Access::InputCurves(g)[2].owned);
  EXPECT_NE(Access::InputCurves(g)[2].curve, given);

  // Clearing gives back the graph's reference on the shared line, so its count falls from 2 to 1.
  // The line handed over must not be touched after this point, while the loose one was never
  // referenced and is still the test's to free.
  g.Clear();
  EXPECT_EQ(held->GetRefCount(), 1);
  held->Unref();
  loose->Free();
}

struct ClosedCase {
  const char* name;
  std::function<CCurve2d*()> make;
};

// Each curve starts at its rightmost or leftmost point, so only the opposite extreme lies inside
// it and one cut is enough. The clockwise circle, for example, runs from pi down to -pi and is cut
// at angle 0. A start elsewhere gives three parts, as a later test shows.
std::vector<ClosedCase> ClosedCurves() {
  return {
      {"circle", [] { return new CArc2d(P(3, 4), 2.0); }},
      {"clockwise circle", [] { return new CArc2d(P(3, 4), 2.0, M_PI, -M_PI, false); }},
      {"ellipse", [] { return new CEllipArc2d(P(-1, 2), P(3, 0), 0.4, 0.0, 2 * M_PI); }},
  };
}

// The two halves are recorded with their source and the cut parameter, and
// meet at the cut (and, for a closed curve, at their other ends too).
void ExpectHalvesOfOneCurve(CSearchGraph& g, CGraphCurve* g1, CGraphCurve* g2, CCurve2d* source, bool closed) {
  auto& split = Access::SplitPieceMap(g);
  // Checked before the lookups below, because operator[] would add an entry for a missing key. A
  // failed ASSERT leaves only this helper, so the caller still reaches its own cleanup.
  ASSERT_EQ(split.count(g1), 1u);
  ASSERT_EQ(split.count(g2), 1u);
  // The cut parameter is compared exactly, since both halves and both map entries must carry the
  // very same value. Place parameters come from intersecting the halves, so those are compared
  // within the graph's tolerance.
  const double cut = g1->curve->EndT();
  EXPECT_EQ(split[g1].sourceCurve, source);
  EXPECT_EQ(split[g2].sourceCurve, source);
  EXPECT_EQ(split[g1].splitT, cut);
  EXPECT_EQ(split[g2].splitT, cut);
  EXPECT_EQ(g2->curve->StartT(), cut);
  const double tol = g.GetDistEpsilon();
  if (closed) {
    for (CGraphCurve* h : {g1, g2}) {
      CGraphCurve* other = h == g1 ? g2 : g1;
      // Halves of a closed curve meet twice, so each names the other at its start and again at its
      // end. Halves of an open arc meet at the cut alone and have one place each.
      ASSERT_EQ(Others(h), (std::vector<CGraphCurve*>{other, other}));
      EXPECT_NEAR(Ts(h).front(), h->curve->StartT(), tol);
      EXPECT_NEAR(Ts(h).back(), h->curve->EndT(), tol);
    }
  } else {
    ASSERT_EQ(Others(g1), (std::vector<CGraphCurve*>{g2}));
    ASSERT_EQ(Others(g2), (std::vector<CGraphCurve*>{g1}));
    EXPECT_NEAR(Ts(g1)[0], cut, tol);
    EXPECT_NEAR(Ts(g2)[0], cut, tol);
  }
  EXPECT_TRUE(IsValidGraph(g));
}

TEST(CurveIntakeTest, ClosedCurveAddedWithCloneIsCutInACopy) {
  for (const ClosedCase& k : ClosedCurves()) {
    SCOPED_TRACE(k.name);
    CSearchGraph g;
    CCurve2d* c = k.make();
    const double t0 = c->StartT(), t1 = c->EndT();
    CGraphCurve* got = g.AddCurve(c, true);
    ASSERT_EQ(g.GetCurveCount(), 2u);
    CGraphCurve* g1 = (*g.GetCurveList())[0];
    CGraphCurve* g2 = (*g.GetCurveList())[1];
    // AddCurve can return only one graph curve, and after a cut that is the last part; the first
    // is reached through the curve list.
    EXPECT_EQ(got, g2);
    EXPECT_TRUE(c->IsClosed());
    EXPECT_EQ(c->StartT(), t0);
    EXPECT_EQ(c->EndT(), t1);
    EXPECT_EQ(c->GetRefCount(), 0);
    EXPECT_NE(g1->curve, c);
    EXPECT_FALSE(Access::InputCurves(g)[0].owned);
    ExpectHalvesOfOneCurve(g, g1, g2, c, true);
    EXPECT_EQ(g1->curve->StartT(), t0);
    EXPECT_EQ(g2->curve->EndT(), t1);
    // The input record still names the caller's curve, so the graph is cleared before that curve
    // is freed.
    g.Clear();
    c->Free();
  }
}

TEST(CurveIntakeTest, ClosedCurveHandedOverBecomesTheFirstHalf) {
  for (const ClosedCase& k : ClosedCurves()) {
    SCOPED_TRACE(k.name);
    CSearchGraph g;
    CCurve2d* c = k.make();
    CGraphCurve* got = g.AddCurve(c, false);
    ASSERT_EQ(g.GetCurveCount(), 2u);
    CGraphCurve* g1 = (*g.GetCurveList())[0];
    EXPECT_EQ(got, (*g.GetCurveList())[1]);
    EXPECT_EQ(g1->curve, c);
    EXPECT_FALSE(c->IsClosed());
    // The curve handed over has been shortened to the first half, so the whole shape survives only
    // in the record's clone. That clone is what both halves must name as their source.
    const InputCurve& in = Access::InputCurves(g)[0];
    EXPECT_TRUE(in.owned);
    EXPECT_TRUE(in.curve->IsClosed());  // the intact clone
    ExpectHalvesOfOneCurve(g, g1, got, in.curve, true);
  }
}

struct ArcCase {
  const char* name;
  std::function<CCurve2d*()> make;
  bool cut;     // the arc has an inner point with a vertical tangent
  double cutX;  // x of the cut point: the largest x among such points
};

// An arc is cut only where a vertical tangent falls strictly inside its range. The range 2.5 to
// 4.0 contains pi, so the cut is at x = -2; 2.0 to 3.0 contains neither 0 nor pi; and the arc from
// 0.0 has its vertical tangent at an end. For the elliptic arc, centre x 1 plus half axis 3 gives
// the cut at 4.
std::vector<ArcCase> Arcs() {
  return {
      {"arc through +x", [] { return new CArc2d(P(0, 0), 2.0, -1.0, 1.0); }, true, 2.0},
      {"clockwise arc through +x", [] { return new CArc2d(P(0, 0), 2.0, 1.0, -1.0, false); }, true, 2.0},
      {"elliptic arc through +x", [] { return new CEllipArc2d(P(1, 1), P(3, 0), 0.5, -1.0, 1.0); }, true, 4.0},
      // Only the leftmost point has a vertical tangent: the cut is there.
      {"arc through -x only", [] { return new CArc2d(P(0, 0), 2.0, 2.5, 4.0); }, true, -2.0},
      {"arc starting at +x", [] { return new CArc2d(P(0, 0), 2.0, 0.0, 1.5); }, false, 0.0},
      {"arc without vertical tangent", [] { return new CArc2d(P(0, 0), 2.0, 2.0, 3.0); }, false, 0.0},
      {"elliptic arc without vertical tangent", [] { return new CEllipArc2d(P(0, 0), P(3, 0), 0.5, 2.0, 3.0); },
       false, 0.0},
  };
}

TEST(CurveIntakeTest, ArcsAreCutAtTheirExtremePointInPlusX) {
  for (const ArcCase& k : Arcs()) {
    for (bool bClone : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (bClone ? " cloned" : " handed over"));
      CSearchGraph g;
      CCurve2d* c = k.make();
      const double t0 = c->StartT(), t1 = c->EndT();
      CGraphCurve* got = g.AddCurve(c, bClone);
      ASSERT_NE(got, nullptr);
      // This is the caller's curve when cloning and the graph's intact clone when the curve was
      // handed over; the halves must name whichever one the record holds.
      CCurve2d* source = Access::InputCurves(g)[0].curve;
      if (!k.cut) {
        EXPECT_EQ(g.GetCurveCount(), 1u);
        EXPECT_TRUE(Access::SplitPieceMap(g).empty());
        EXPECT_EQ(got->curve == c, !bClone);  // an uncut arc is cloned whenever bClone
        EXPECT_EQ(got->curve->StartT(), t0);
        EXPECT_EQ(got->curve->EndT(), t1);
      } else {
        ASSERT_EQ(g.GetCurveCount(), 2u);
        CGraphCurve* g1 = (*g.GetCurveList())[0];
        EXPECT_EQ(got, (*g.GetCurveList())[1]);
        EXPECT_EQ(g1->curve == c, !bClone);
        ExpectHalvesOfOneCurve(g, g1, got, source, false);
        EXPECT_NEAR(g1->curve->EndPoint().x, k.cutX, 1e-9);
        EXPECT_EQ(g1->curve->StartT(), t0);
        EXPECT_EQ(got->curve->EndT(), t1);
      }
      if (bClone) {
        EXPECT_EQ(c->StartT(), t0);
        EXPECT_EQ(c->EndT(), t1);
        EXPECT_EQ(c->GetRefCount(), 0);
        g.Clear();
        c->Free();
      }
    }
  }
}

// A part whose leftmost point lies inside it is cut there as well: the
// searches start at the leftmost place of a group, which must lie on the
// group's outline.  Every part then reaches its leftmost x at an end, the
// parts follow one another and all name the one source.
TEST(CurveIntakeTest, PartsBulgingOutLeftOfTheirEndsAreCutAtTheLeftmostPoint) {
  // The number of parts is one more than the number of x extremes strictly inside the curve. The
  // circle from 1 to 1 + 2 pi passes pi and 2 pi, hence three parts; the arc from 0.0 to 3.5
  // passes only pi, as its rightmost point is its start, hence two.
  struct Case {
    const char* name;
    std::function<CCurve2d*()> make;
    unsigned parts;
  } cases[] = {
      {"circle starting at 1 rad", [] { return new CArc2d(P(3, 4), 2.0, 1.0, 1.0 + 2 * M_PI); }, 3},
      {"clockwise circle starting at 1 rad", [] { return new CArc2d(P(3, 4), 2.0, 1.0, 1.0 - 2 * M_PI, false); }, 3},
      {"tilted ellipse", [] { return new CEllipArc2d(P(-1, 2), P(3, 1), 0.4, 0.0, 2 * M_PI); }, 3},
      {"arc through +x and -x", [] { return new CArc2d(P(70, 0), 69.6, 1.105, 6.491); }, 3},
      {"arc from +x through -x", [] { return new CArc2d(P(0, 0), 2.0, 0.0, 3.5); }, 2},
  };
  for (const Case& k : cases) {
    for (bool bClone : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (bClone ? " cloned" : " handed over"));
      CSearchGraph g;
      CCurve2d* c = k.make();
      CGraphCurve* got = g.AddCurve(c, bClone);
      ASSERT_EQ(g.GetCurveCount(), k.parts);
      const std::vector<CGraphCurve*>& list = *g.GetCurveList();
      EXPECT_EQ(got, list.back());
      CCurve2d* source = Access::InputCurves(g)[0].curve;
      for (std::size_t i = 0; i < list.size(); ++i) {
        CCurve2d* part = list[i]->curve;
        // The box reaches no further left than the lower of the two end points exactly when no
        // inner point bulges out beyond them.
        EXPECT_NEAR(part->Box().minX, std::min(part->StartPoint().x, part->EndPoint().x), 1e-9) << "part " << i;
        EXPECT_EQ(Access::SplitPieceMap(g)[list[i]].sourceCurve, source);
        if (i > 0) {
          // Exact equality: the parts stand in the list in the direction of the curve, with
          // neither gap nor overlap in parameter.
          EXPECT_EQ(part->StartT(), list[i - 1]->curve->EndT());
        }
      }
      EXPECT_TRUE(IsValidGraph(g));
      if (bClone) {
        g.Clear();
        c->Free();
      }
    }
  }
}

// Unlike a line, an arc is never shared when cloning is asked for, even if it needs no cut and
// somebody holds it. The caller's count therefore stays at 1.
TEST(CurveIntakeTest, UncutArcSomeoneHoldsIsStillClonedWithClone) {
  CSearchGraph g;
  CArc2d* arc = new CArc2d(P(0, 0), 2.0, 2.0, 3.0);
  arc->Ref();
  CGraphCurve* got = g.AddCurve(arc, true);
  EXPECT_NE(got->curve, arc);
  EXPECT_EQ(arc->GetRefCount(), 1);
  g.Clear();
  arc->Unref();
}

// Covers a null argument, a pointer to a null curve and a curve of the wrong kind. A refusal
// leaves the output array as it was and the line in the test's hands, which is why the test frees
// it.
TEST(CurveIntakeTest, SplitArcEllipseRefusesWhatIsNotAnArc) {
  CSearchGraph g;
  CCurve2d* halves[2] = {nullptr, nullptr};
  CCurve2d* none = nullptr;
  EXPECT_FALSE(Access::SplitArcEllipse(g, nullptr, halves, true));
  EXPECT_FALSE(Access::SplitArcEllipse(g, &none, halves, true));
  CCurve2d* line = new CLine2d(P(0, 0), P(1, 0));
  EXPECT_FALSE(Access::SplitArcEllipse(g, &line, halves, true));
  line->Free();
  EXPECT_EQ(halves[0], nullptr);
}

}  // namespace
}  // namespace qel
