// The steps of the pick-point search on their own: the start piece under
// the point, the leftmost walk with its dead ends and cut-off loops, the
// place corrections at a joint, and the marking that confines the hole
// search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qel/kernel/polygon.h"
#include "search/pick_region_test_access.h"
#include "support/walk_drawing.h"

namespace qel_test {
namespace {

using qel::CPolygon;
using qel::CSearchGraph;
using qel::CSearchPolygon;
using qel::PickRegionTestAccess;

// A null place counts as no match, so a piece that lacks a place fails its expectation instead of
// being dereferenced.
bool At(const CGraphPlace* p, Pt q) { return p && std::hypot(p->point.x - q.x, p->point.y - q.y) <= kPointMatch; }

// The four sides of [x0, x1] x [y0, y1], anticlockwise from the bottom.
std::vector<CGraphCurve*> AddBox(CSearchGraph& g, double x0, double y0, double x1, double y1) {
  // Callers index the result by this order: 0 is the bottom, 1 the right, 2 the top and 3 the left
  // side.
  return {g.AddLine(Pt(x0, y0), Pt(x1, y0)), g.AddLine(Pt(x1, y0), Pt(x1, y1)), g.AddLine(Pt(x1, y1), Pt(x0, y1)),
          g.AddLine(Pt(x0, y1), Pt(x0, y0))};
}

// The piece found has its left end as startPlace. The second case draws the bottom from (1, 0) to
// (0, 0) and still expects it to start at (0, 0). In the third, the pick (0.5, 2) is above the
// square, so the top side at y = 1 is the nearest below; it is drawn right to left, yet must start
// at (0, 1).
TEST(ClosestStartCurve, PieceUnderThePointRunsLeftToRightWhicheverWayTheSideIsDrawn) {
  struct Case {
    bool bottomDrawnLeftToRight;
    Pt pick;
    double y;  // of the side expected under the point
  };
  for (const Case& k : {Case{true, Pt(0.5, 0.5), 0.0}, Case{false, Pt(0.5, 0.5), 0.0}, Case{true, Pt(0.5, 2), 1.0}}) {
    CSearchGraph g;
    if (k.bottomDrawnLeftToRight) {
      g.AddLine(Pt(0, 0), Pt(1, 0));
    } else {
      g.AddLine(Pt(1, 0), Pt(0, 0));
    }
    g.AddLine(Pt(1, 0), Pt(1, 1));
    g.AddLine(Pt(1, 1), Pt(0, 1));
    g.AddLine(Pt(0, 1), Pt(0, 0));
    g.AddLine(Pt(0, 3), Pt(1, 3));  // widens the box above the square
    PickRegionTestAccess::PrepareWalk(g);
    CGraphCurveParam start;
    ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, k.pick, start));
    EXPECT_TRUE(At(start.startPlace, Pt(0, k.y)));
    EXPECT_TRUE(At(start.endPlace, Pt(1, k.y)));
    PickRegionTestAccess::ResetState(g);
  }
}

// Just the lone line lies below the pick (1, 1). It meets no other curve, so it has no places to
// bound a start piece; the search excludes it and finds nothing else. The mark outlives the call
// until ResetState takes it off.
TEST(ClosestStartCurve, LineWithoutPlacesIsSkippedAndStaysExcluded) {
  CSearchGraph g;
  CGraphCurve* lone = g.AddLine(Pt(0, 0), Pt(2, 0));
  g.AddLine(Pt(5, 0), Pt(5, 2));
  CGraphCurveParam start;
  EXPECT_FALSE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(1, 1), start));
  EXPECT_EQ(start.curve, nullptr);
  EXPECT_TRUE(lone->GetIsExcluded());
  PickRegionTestAccess::ResetState(g);
  EXPECT_FALSE(lone->GetIsExcluded());
}

// Below (2, 3.5) lie sides at y = 3, 1 and 0, and the highest is taken. Unlike a line without
// places, a curve that is hit is not excluded, so a caller that wants the next one down must
// exclude the hit itself.
TEST(ClosestStartCurve, CurveHitStaysFreeAndHigherHitWins) {
  CSearchGraph g;
  std::vector<CGraphCurve*> outer = AddBox(g, 0, 0, 4, 4);
  std::vector<CGraphCurve*> inner = AddBox(g, 1, 1, 3, 3);
  CGraphCurveParam start;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(2, 3.5), start));
  EXPECT_EQ(start.curve, inner[2]);
  EXPECT_FALSE(inner[2]->GetIsExcluded());
  EXPECT_FALSE(inner[0]->GetIsExcluded());
  EXPECT_FALSE(outer[0]->GetIsExcluded());
  // Excluding the hit curve brings the next one below.
  inner[2]->SetIsExcluded(true);
  CGraphCurveParam next;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(2, 3.5), next));
  EXPECT_EQ(next.curve, inner[0]);
  PickRegionTestAccess::ResetState(g);
}

// The start piece is entry 0 of the record, here the bottom side, so entry 1 is the first piece
// the walk chose.
TEST(CloseRegion, SquareClosesWithFourPiecesAllDealt) {
  CSearchGraph g;
  AddBox(g, 0, 0, 1, 1);
  PickRegionTestAccess::PrepareWalk(g);
  CGraphCurveParam start;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(0.5, 0.5), start));
  CSearchPolygon rec;
  ASSERT_TRUE(PickRegionTestAccess::GetCloseRegion(g, start, rec));
  ASSERT_EQ(rec.curveParams.size(), 4u);
  EXPECT_TRUE(rec.loopCurveParams.empty());
  EXPECT_TRUE(At(rec.curveParams[1].endPlace, Pt(1, 1)));  // the first turn is to the left
  for (const CGraphCurveParam& q : rec.curveParams) {
    EXPECT_TRUE(q.startPlace->GetIsPlaceDealed());
    EXPECT_TRUE(q.endPlace->GetIsPlaceDealed());
  }
  PickRegionTestAccess::ResetState(g);
}

// Both posts end without meeting anything else, so neither way on from the bar closes. The failed
// walk must leave no pieces in the record, not even the start piece, but the start place stays
// dealt.
TEST(CloseRegion, BarOfAnHLeadsNowhere) {
  CSearchGraph g;
  g.AddLine(Pt(0, 0), Pt(0, 2));
  g.AddLine(Pt(2, 0), Pt(2, 2));
  CGraphCurve* bar = g.AddLine(Pt(0, 1), Pt(2, 1));
  PickRegionTestAccess::PrepareWalk(g);
  CGraphCurveParam start;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(1, 1.5), start));
  ASSERT_EQ(start.curve, bar);
  CSearchPolygon rec;
  EXPECT_FALSE(PickRegionTestAccess::GetCloseRegion(g, start, rec));
  EXPECT_TRUE(rec.curveParams.empty());
  EXPECT_TRUE(start.startPlace->GetIsPlaceDealed());
  PickRegionTestAccess::ResetState(g);
}

// The call must refuse a piece without a curve before it deals any place, so this test has no
// state to reset.
TEST(CloseRegion, EmptyStartPieceFailsAtOnce) {
  CSearchGraph g;
  AddBox(g, 0, 0, 1, 1);
  CSearchPolygon rec;
  EXPECT_FALSE(PickRegionTestAccess::GetCloseRegion(g, CGraphCurveParam(), rec));
  EXPECT_TRUE(rec.curveParams.empty());
  EXPECT_EQ(DealtPlaceCount(g), 0);
}

// The four lines form a diamond touching the left side at (0, 2). The walk comes down that side
// from (0, 4), goes round the diamond and is back at (0, 2) before reaching its start. The
// diamond's four pieces go to loopCurveParams, and the outline keeps five: bottom, right, top and
// the left side in two parts.
TEST(CloseRegion, LoopClosedOnItsOwnPathIsCutOff) {
  CSearchGraph g;
  AddBox(g, 0, 0, 4, 4);
  g.AddLine(Pt(0, 2), Pt(1, 1));
  g.AddLine(Pt(1, 1), Pt(2, 2));
  g.AddLine(Pt(2, 2), Pt(1, 3));
  g.AddLine(Pt(1, 3), Pt(0, 2));
  PickRegionTestAccess::PrepareWalk(g);
  CGraphCurveParam start;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(3, 0.5), start));
  CSearchPolygon rec;
  ASSERT_TRUE(PickRegionTestAccess::GetCloseRegion(g, start, rec));
  EXPECT_EQ(rec.curveParams.size(), 5u);
  ASSERT_EQ(rec.loopCurveParams.size(), 1u);
  const std::vector<CGraphCurveParam>& loop = rec.loopCurveParams[0];
  ASSERT_EQ(loop.size(), 4u);
  // It begins and ends at the touching corner, and meets there through
  // the places of one crossing.
  EXPECT_TRUE(At(loop.front().startPlace, Pt(0, 2)));
  EXPECT_TRUE(At(loop.back().endPlace, Pt(0, 2)));
  // Three curves meet at (0, 2), so a diamond line has one place there for the left side and
  // another for its neighbour. Position cannot tell them apart; otherCurve can.
  EXPECT_EQ(loop.back().endPlace->otherCurve, loop.front().curve);
  for (const CGraphCurveParam& q : loop) {
    EXPECT_TRUE(q.startPlace->GetIsPlaceDealed());
    EXPECT_TRUE(q.endPlace->GetIsPlaceDealed());
  }
  PickRegionTestAccess::ResetState(g);
}

// Three lines through the origin: a (horizontal) has two places there, one
// crossing b (vertical) and one crossing c (diagonal).
struct Star {
  CSearchGraph g;
  CGraphCurve* a;
  CGraphCurve* b;
  CGraphCurve* c;
  Star() {
    a = g.AddLine(Pt(-1, 0), Pt(1, 0));
    b = g.AddLine(Pt(0, -1), Pt(0, 1));
    c = g.AddLine(Pt(-1, -1), Pt(1, 1));
  }
};

// The place of b that crosses a has viaB as its twin on a, so a piece of a followed by one of b
// must end at viaB, not viaC. Both sit at the origin, so the exchange moves no geometry.
TEST(PlaceCorrection, PieceEndMovesToThePlaceWhoseTwinStartsTheNext) {
  Star s;
  CGraphPlace* viaB = PlaceAt(s.a, Pt(0, 0), s.b);
  CGraphPlace* viaC = PlaceAt(s.a, Pt(0, 0), s.c);
  ASSERT_TRUE(viaB && viaC);
  std::vector<CGraphPlace*>& places = *s.a->GetPlaceList();
  const auto indexOf = [&](CGraphPlace* p) { return std::find(places.begin(), places.end(), p) - places.begin(); };
  const auto bAt = indexOf(viaB);
  const auto cAt = indexOf(viaC);

  CGraphCurveParam onA(s.a, nullptr, viaC);
  CGraphCurveParam onB(s.b, PlaceAt(s.b, Pt(0, 0), s.a), nullptr);
  PickRegionTestAccess::CorrectTheNextPlace(s.g, onA, onB);
  EXPECT_EQ(onA.endPlace, viaB);
  // viaB takes the slot viaC held, so the piece's end keeps its position in the order along a.
  EXPECT_EQ(indexOf(viaB), cAt);  // the two entries changed places
  EXPECT_EQ(indexOf(viaC), bAt);

  // Meeting already: nothing changes.
  PickRegionTestAccess::CorrectTheNextPlace(s.g, onA, onB);
  EXPECT_EQ(onA.endPlace, viaB);
  EXPECT_EQ(indexOf(viaB), cAt);
}

// The piece to correct is still the first argument, but the second is now the piece before it. The
// place of c that crosses a has viaC as its twin, so the start moves there.
TEST(PlaceCorrection, PieceStartMovesToThePlaceWhoseTwinEndsThePrevious) {
  Star s;
  CGraphPlace* viaB = PlaceAt(s.a, Pt(0, 0), s.b);
  CGraphPlace* viaC = PlaceAt(s.a, Pt(0, 0), s.c);
  CGraphCurveParam onA(s.a, viaB, nullptr);
  CGraphCurveParam onC(s.c, nullptr, PlaceAt(s.c, Pt(0, 0), s.a));
  PickRegionTestAccess::CorrectThePlace(s.g, onA, onC);
  EXPECT_EQ(onA.startPlace, viaC);
  // A curve not crossing here: nothing to move to.
  CSearchGraph other;
  CGraphCurve* far = other.AddLine(Pt(5, 5), Pt(6, 5));
  CGraphCurveParam none(far, nullptr, nullptr);
  CGraphCurveParam onA2(s.a, viaB, nullptr);
  PickRegionTestAccess::CorrectThePlace(s.g, onA2, none);
  EXPECT_EQ(onA2.startPlace, viaB);
}

// The diagonal and the spur both reach from the outline into the region. The diagonal stays free
// because it passes through the first position; the spur, attached at (4, 2), is dealt although it
// lies inside.
TEST(CurveMarking, OnlyTheFreeStandingAndTheInnerPartsAtTheFirstPositionStayFree) {
  CSearchGraph g;
  std::vector<CGraphCurve*> square = AddBox(g, 0, 0, 4, 4);
  CGraphCurve* diagonal = g.AddLine(Pt(-1, -1), Pt(1, 1));      // through the first position (0, 0)
  CGraphCurve* crossInside = g.AddLine(Pt(0.2, 0.8), Pt(0.8, 0.2));  // crosses it inside
  CGraphCurve* crossOutside = g.AddLine(Pt(-1, 0), Pt(0, -1));       // crosses it outside
  CGraphCurve* spur = g.AddLine(Pt(4, 2), Pt(3, 2));                 // leaves the right side inwards
  std::vector<CGraphCurve*> island = AddBox(g, 1.5, 1.5, 2.5, 2.5);
  CGraphCurve* outside = g.AddLine(Pt(6, 0), Pt(6, 1));
  PickRegionTestAccess::PrepareWalk(g);

  CGraphCurveParam start;
  ASSERT_TRUE(PickRegionTestAccess::GetClosestStartCurve(g, Pt(3, 3), start));
  CSearchPolygon rec;
  ASSERT_TRUE(PickRegionTestAccess::GetCloseRegion(g, start, rec));
  ASSERT_TRUE(At(rec.curveParams.front().startPlace, Pt(0, 0)));
  // Clears what the walk marked, so that the expectations below do not pick up the marks of
  // GetCloseRegion.
  PickRegionTestAccess::ResetState(g);
  rec.polygon = PickRegionTestAccess::GetPolygon(g, rec);
  ASSERT_NE(rec.polygon, nullptr);
  PickRegionTestAccess::SetOutPlaceDealed(g, rec);

  for (CGraphCurve* c : square) EXPECT_TRUE(c->GetIsDealed());
  EXPECT_TRUE(spur->GetIsDealed());
  EXPECT_TRUE(PlaceAt(spur, Pt(4, 2))->GetIsPlaceDealed());
  EXPECT_TRUE(outside->GetIsDealed());
  EXPECT_TRUE(crossOutside->GetIsDealed());
  EXPECT_TRUE(PlaceAt(crossOutside, Pt(-0.5, -0.5))->GetIsPlaceDealed());
  // The diagonal reaches into the region: its inner place stays free, its
  // outer one is dealt.
  EXPECT_FALSE(diagonal->GetIsDealed());
  EXPECT_FALSE(PlaceAt(diagonal, Pt(0.5, 0.5))->GetIsPlaceDealed());
  EXPECT_TRUE(PlaceAt(diagonal, Pt(-0.5, -0.5))->GetIsPlaceDealed());
  EXPECT_FALSE(crossInside->GetIsDealed());
  for (CGraphCurve* c : island) {
    EXPECT_FALSE(c->GetIsDealed());
    for (CGraphPlace* p : *c->GetPlaceList()) EXPECT_FALSE(p->GetIsPlaceDealed());
  }
  PickRegionTestAccess::ResetState(g);
  rec.Free();
}

// The record comes in without a polygon and must go out without one; its pieces are enough to
// decide what lies inside.
TEST(CurveMarking, CurvesInsideAnIslandAreMarkedWithATemporaryPolygon) {
  CSearchGraph g;
  std::vector<CGraphCurve*> outer = AddBox(g, 0, 0, 6, 6);
  std::vector<CGraphCurve*> island = AddBox(g, 1, 1, 5, 5);
  std::vector<CGraphCurve*> inner = AddBox(g, 2, 2, 4, 4);
  CSearchPolygon rec;
  rec.curveParams = {Piece(island[0], Pt(1, 1), Pt(5, 1)), Piece(island[1], Pt(5, 1), Pt(5, 5)),
                     Piece(island[2], Pt(5, 5), Pt(1, 5)), Piece(island[3], Pt(1, 5), Pt(1, 1))};
  PickRegionTestAccess::SetInnerCurveDealed(g, rec);
  EXPECT_EQ(rec.polygon, nullptr);
  for (CGraphCurve* c : inner) EXPECT_TRUE(c->GetIsDealed());
  for (CGraphCurve* c : island) EXPECT_FALSE(c->GetIsDealed());  // they start on its outline
  for (CGraphCurve* c : outer) EXPECT_FALSE(c->GetIsDealed());
  // The second half expects the inner box unmarked, so the marks just made must go first.
  PickRegionTestAccess::ResetState(g);

  // No polygon can be built from a clockwise outline: nothing is marked.
  std::vector<CGraphCurveParam> clockwise(rec.curveParams.rbegin(), rec.curveParams.rend());
  // Reversing the order alone would leave the pieces disconnected. With its ends swapped, the left
  // side runs from (1, 1) to (1, 5), where the top side now starts.
  for (CGraphCurveParam& q : clockwise) std::swap(q.startPlace, q.endPlace);
  CSearchPolygon back;
  back.curveParams = clockwise;
  PickRegionTestAccess::SetInnerCurveDealed(g, back);
  for (CGraphCurve* c : inner) EXPECT_FALSE(c->GetIsDealed());
}

}  // namespace
}  // namespace qel_test
