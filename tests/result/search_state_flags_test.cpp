// The per-search marks: bulk resets, markings over a record's outer loop,
// the closing of branches at the joints of a loop, and the piece count.
#include <gtest/gtest.h>

#include <vector>

#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::DealtPlaceCount;
using qel_test::Piece;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

// The square (0,0) (10,0) (10,10) (0,10) of four lines meeting end to end,
// optionally with the diagonal from (10,0) to (0,10).
struct Square {
  CSearchGraph g;
  CGraphCurve* bottom;
  CGraphCurve* right;
  CGraphCurve* top;
  CGraphCurve* left;
  CGraphCurve* diagonal = nullptr;

  explicit Square(bool withDiagonal) {
    bottom = g.AddLine(Pt(0, 0), Pt(10, 0));
    right = g.AddLine(Pt(10, 0), Pt(10, 10));
    top = g.AddLine(Pt(10, 10), Pt(0, 10));
    left = g.AddLine(Pt(0, 10), Pt(0, 0));
    if (withDiagonal) diagonal = g.AddLine(Pt(10, 0), Pt(0, 10));
  }
  // The square walked anticlockwise; each piece ends at the place that
  // crosses the next side.
  CSearchPolygon Anticlockwise() {
    CSearchPolygon rec;
    rec.curveParams = {
        CGraphCurveParam(bottom, PlaceAt(bottom, Pt(0, 0), left), PlaceAt(bottom, Pt(10, 0), right)),
        CGraphCurveParam(right, PlaceAt(right, Pt(10, 0), bottom), PlaceAt(right, Pt(10, 10), top)),
        CGraphCurveParam(top, PlaceAt(top, Pt(10, 10), right), PlaceAt(top, Pt(0, 10), left)),
        CGraphCurveParam(left, PlaceAt(left, Pt(0, 10), top), PlaceAt(left, Pt(0, 0), bottom)),
    };
    return rec;
  }
  void DealEverything() {
    for (CGraphCurve* c : *g.GetCurveList()) {
      c->SetIsDealed(true);
      c->SetIsExcluded(true);
      c->SetIsStartCurveDealed(true);
      c->SetIsOuterCurve(true);
      c->SetPlaceDealed(true);
    }
  }
};

TEST(SearchStateReset, ResetStateClearsSearchMarksAndKeepsOuterFlagAndCaches) {
  Square sq(true);
  // Fill the tangent and curvature caches.
  for (CGraphCurve* c : *sq.g.GetCurveList()) {
    for (CGraphPlace* p : *c->GetPlaceList()) {
      c->GetVector(p);
      c->GetCurvature(p);
    }
  }
  sq.DealEverything();
  Access::ResetState(sq.g);
  for (CGraphCurve* c : *sq.g.GetCurveList()) {
    EXPECT_FALSE(c->GetIsDealed());
    EXPECT_FALSE(c->GetIsExcluded());
    EXPECT_FALSE(c->GetIsStartCurveDealed());
    EXPECT_TRUE(c->GetIsOuterCurve());
    EXPECT_TRUE(c->GetIsCalBox());
    EXPECT_TRUE(c->GetIsCalCrsPlace());
    for (CGraphPlace* p : *c->GetPlaceList()) {
      EXPECT_FALSE(p->GetIsPlaceDealed());
      EXPECT_TRUE(p->GetIsTangentCached());
      EXPECT_TRUE(p->GetIsCurvatureCached());
      EXPECT_NEAR(p->tangent.Length(), 1.0, 1e-12);
    }
  }

  CSearchGraph empty;
  Access::ResetState(empty);
  empty.ResetPlaceState();
  EXPECT_EQ(empty.GetCurveCount(), 0u);
}

TEST(SearchStateReset, ResetPlaceStateLeavesCurveFlags) {
  Square sq(false);
  sq.DealEverything();
  sq.g.ResetPlaceState();
  EXPECT_EQ(DealtPlaceCount(sq.g), 0);
  for (CGraphCurve* c : *sq.g.GetCurveList()) {
    EXPECT_TRUE(c->GetIsDealed());
    EXPECT_TRUE(c->GetIsExcluded());
    EXPECT_TRUE(c->GetIsStartCurveDealed());
  }
}

TEST(SearchStateMarks, RecordMarkingsTouchTheOuterLoopOnly) {
  Square sq(true);
  CSearchPolygon rec;
  rec.loopCurveParams.push_back({Piece(sq.diagonal, Pt(10, 0), Pt(0, 10))});
  // An empty outer loop: nothing happens, whatever the inner loops hold.
  Access::SetPlaceState(sq.g, rec, true);
  sq.g.SetSearchPolygonCurveState(rec, true);
  EXPECT_EQ(DealtPlaceCount(sq.g), 0);
  EXPECT_FALSE(sq.diagonal->GetIsDealed());

  rec.curveParams = sq.Anticlockwise().curveParams;
  Access::SetPlaceState(sq.g, rec, true);
  sq.g.SetSearchPolygonCurveState(rec, true);
  EXPECT_EQ(DealtPlaceCount(sq.g), 8);
  for (const CGraphCurveParam& p : rec.curveParams) {
    EXPECT_TRUE(p.startPlace->GetIsPlaceDealed());
    EXPECT_TRUE(p.endPlace->GetIsPlaceDealed());
    EXPECT_TRUE(p.curve->GetIsDealed());
  }
  EXPECT_FALSE(sq.diagonal->GetIsDealed());
  for (CGraphPlace* p : *sq.diagonal->GetPlaceList()) EXPECT_FALSE(p->GetIsPlaceDealed());

  Access::SetPlaceState(sq.g, rec, false);
  sq.g.SetSearchPolygonCurveState(rec, false);
  EXPECT_EQ(DealtPlaceCount(sq.g), 0);
  EXPECT_FALSE(sq.bottom->GetIsDealed());
}

TEST(SearchStateMarks, RelatedMarkingDealsTheTwinsNotThePiecesOwnPlaces) {
  Square sq(false);
  CSearchPolygon unused;
  std::vector<CGraphCurveParam> pieces = {sq.Anticlockwise().curveParams[0]};  // the bottom side
  Access::SetRelatedCurveParamsInSearchGonDealed(sq.g, pieces, unused);
  EXPECT_FALSE(pieces[0].startPlace->GetIsPlaceDealed());
  EXPECT_FALSE(pieces[0].endPlace->GetIsPlaceDealed());
  EXPECT_TRUE(pieces[0].startPlace->twin->GetIsPlaceDealed());
  EXPECT_TRUE(pieces[0].endPlace->twin->GetIsPlaceDealed());
  EXPECT_EQ(DealtPlaceCount(sq.g), 2);
}

TEST(SearchStateMarks, PathDealtMarksThePathCurvesOnly) {
  Square sq(false);
  Access::PathCurveSet(sq.g) = {sq.bottom, sq.top};
  Access::SetPathDealed(sq.g);
  EXPECT_TRUE(sq.bottom->GetIsDealed());
  EXPECT_TRUE(sq.top->GetIsDealed());
  EXPECT_FALSE(sq.left->GetIsDealed());
  EXPECT_FALSE(sq.right->GetIsDealed());
  Access::PathCurveSet(sq.g).clear();
}

// At (10, 0) the diagonal leaves the square's corner inside the loop, to
// the left of the loop's own continuation up the right side: a leftmost
// walk would take it.  Marking the loop closes it at both of its ends.
TEST(SelfIntersectionMarks, BranchLeavingBeforeTheLoopsContinuationIsClosed) {
  Square sq(true);
  CGraphCurveParam arriving(sq.bottom, PlaceAt(sq.bottom, Pt(0, 0)), PlaceAt(sq.bottom, Pt(10, 0), sq.right));
  CGraphCurveParam cur = arriving;
  CGraphCurveParam next;
  ASSERT_TRUE(Access::GetNextCurve(sq.g, cur, next, true));
  EXPECT_EQ(next.curve, sq.diagonal);

  CSearchPolygon rec = sq.Anticlockwise();
  Access::SetCurveParamsInSelfIntSearchPolygonDealed(sq.g, rec);
  for (CGraphPlace* p : *sq.diagonal->GetPlaceList()) EXPECT_TRUE(p->GetIsPlaceDealed());
  // With the loop's own places open again, the walk goes up the right side.
  for (CGraphCurve* c : {sq.bottom, sq.right, sq.top, sq.left}) c->SetPlaceDealed(false);
  cur = arriving;
  ASSERT_TRUE(Access::GetNextCurve(sq.g, cur, next, true));
  EXPECT_EQ(next.curve, sq.right);
}

TEST(SelfIntersectionMarks, PlainCrossingsOfTwoCurvesAreLeftAlone) {
  Square sq(false);
  CSearchPolygon rec = sq.Anticlockwise();
  Access::SetCurveParamsInSelfIntSearchPolygonDealed(sq.g, rec);
  EXPECT_EQ(DealtPlaceCount(sq.g), 0);
}

// A loop of one piece is its own successor: the joint is on one curve, so
// it is treated (and its places end up dealt) although only one curve
// crosses there.
TEST(SelfIntersectionMarks, LoopOfOnePieceIsItsOwnSuccessor) {
  Square sq(false);
  CSearchPolygon rec;
  rec.curveParams = {sq.Anticlockwise().curveParams[0]};
  Access::SetCurveParamsInSelfIntSearchPolygonDealed(sq.g, rec);
  EXPECT_TRUE(rec.curveParams[0].startPlace->GetIsPlaceDealed());
  EXPECT_TRUE(rec.curveParams[0].endPlace->GetIsPlaceDealed());
}

TEST(PieceCount, IsPlacesPlusOnePerCurve) {
  CSearchGraph apart;
  for (double y : {0.0, 5.0, 10.0}) apart.AddLine(Pt(0, y), Pt(10, y));
  EXPECT_EQ(Access::CalcAllCurveParamCount(apart), 3);

  // Each side has 3 places (two corners, one of them shared with the
  // diagonal), the diagonal 4 (two curves at each of its ends).
  Square sq(true);
  EXPECT_EQ(Access::CalcAllCurveParamCount(sq.g), 4 * (3 + 1) + (4 + 1));
}

}  // namespace
}  // namespace qel
