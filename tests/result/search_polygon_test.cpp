// The search-polygon record: its pointer-sharing ownership of the polygon,
// its piece lists, its text form, and piece curves cut from the graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/line2d.h"
#include "qel/kernel/polygon.h"
#include "support/search_graph_test_access.h"
#include "support/walk_drawing.h"

namespace qel {
namespace {

using qel_test::Arc;
using qel_test::Piece;
using qel_test::PlaceAt;
using qel_test::Pt;
using Access = SearchGraphTestAccess;

// A polygon that reports its destruction.
class CTrackedPolygon : public CPolygon {
 public:
  explicit CTrackedPolygon(bool* released) : released_(released) {}

 protected:
  ~CTrackedPolygon() override { *released_ = true; }

 private:
  bool* released_;
};

std::string TakeText(char* text) {
  std::string s = text ? text : "";
  delete[] text;
  return s;
}

// The triangle (0,0) (10,0) (0,10) walked anticlockwise, as a record with
// one inner loop (the same triangle backwards) and a tracked polygon.
struct TriangleRecord : ::testing::Test {
  CSearchGraph g;
  CGraphCurve* bottom = nullptr;
  CGraphCurve* slope = nullptr;
  CGraphCurve* side = nullptr;
  bool released = false;
  CSearchPolygon rec;

  void SetUp() override {
    bottom = g.AddLine(Pt(0, 0), Pt(10, 0));
    slope = g.AddLine(Pt(10, 0), Pt(0, 10));
    side = g.AddLine(Pt(0, 10), Pt(0, 0));
    rec.curveParams = {Piece(bottom, Pt(0, 0), Pt(10, 0)), Piece(slope, Pt(10, 0), Pt(0, 10)),
                       Piece(side, Pt(0, 10), Pt(0, 0))};
    for (const CGraphCurveParam& p : rec.curveParams) ASSERT_NE(p.endPlace, nullptr);
    rec.loopCurveParams.push_back({Piece(side, Pt(0, 0), Pt(0, 10)), Piece(slope, Pt(0, 10), Pt(10, 0)),
                                   Piece(bottom, Pt(10, 0), Pt(0, 0))});
    rec.polygon = new CTrackedPolygon(&released);
  }
  void TearDown() override {
    if (!released && rec.polygon) rec.Free();
  }
};

TEST_F(TriangleRecord, CopySharesThePolygonAndFreeOnTheCopyReleasesIt) {
  CSearchPolygon copy(rec);
  EXPECT_EQ(copy.polygon, rec.polygon);
  EXPECT_EQ(copy.curveParams.size(), 3u);
  ASSERT_EQ(copy.loopCurveParams.size(), 1u);
  // The lists are deep copies.
  copy.curveParams.pop_back();
  copy.loopCurveParams[0].clear();
  EXPECT_EQ(rec.curveParams.size(), 3u);
  EXPECT_EQ(rec.loopCurveParams[0].size(), 3u);

  copy.Free();
  EXPECT_TRUE(released);
  EXPECT_EQ(copy.polygon, nullptr);
  EXPECT_TRUE(copy.curveParams.empty());
  EXPECT_TRUE(copy.loopCurveParams.empty());
  // The original still names the released polygon: it must be cleared, not freed.
  EXPECT_NE(rec.polygon, nullptr);
  rec.Clear();
  EXPECT_EQ(rec.polygon, nullptr);
}

TEST_F(TriangleRecord, CopyAssignmentSharesThePolygonToo) {
  CSearchPolygon other;
  other.curveParams.push_back(rec.curveParams[0]);
  other = rec;
  EXPECT_EQ(other.polygon, rec.polygon);
  EXPECT_EQ(other.curveParams.size(), 3u);
  EXPECT_EQ(other.loopCurveParams.size(), 1u);
  other.Clear();  // the polygon is still rec's
  EXPECT_FALSE(released);
  rec.Free();
  EXPECT_TRUE(released);
}

TEST_F(TriangleRecord, MovedFromRecordKeepsThePointerAndLosesItsLists) {
  CPolygon* poly = rec.polygon;
  CSearchPolygon moved(std::move(rec));
  EXPECT_EQ(moved.polygon, poly);
  EXPECT_EQ(moved.curveParams.size(), 3u);
  EXPECT_EQ(moved.loopCurveParams.size(), 1u);
  EXPECT_EQ(rec.polygon, poly);
  EXPECT_TRUE(rec.curveParams.empty());
  EXPECT_TRUE(rec.loopCurveParams.empty());

  CSearchPolygon target;
  target = std::move(moved);
  EXPECT_EQ(target.polygon, poly);
  EXPECT_EQ(target.curveParams.size(), 3u);
  EXPECT_EQ(moved.polygon, poly);
  EXPECT_TRUE(moved.curveParams.empty());
  EXPECT_TRUE(moved.loopCurveParams.empty());

  // Assigning a record to itself changes nothing.
  CSearchPolygon& alias = target;
  target = std::move(alias);
  EXPECT_EQ(target.polygon, poly);
  EXPECT_EQ(target.curveParams.size(), 3u);
  EXPECT_EQ(target.loopCurveParams.size(), 1u);

  target.Free();
  EXPECT_TRUE(released);
  rec.Clear();
  moved.Clear();
}

TEST_F(TriangleRecord, ClearForgetsThePolygonWithoutReleasingIt) {
  CPolygon* poly = rec.polygon;
  const std::size_t capacity = rec.curveParams.capacity();
  rec.Clear();
  EXPECT_FALSE(released);
  EXPECT_EQ(rec.polygon, nullptr);
  EXPECT_TRUE(rec.curveParams.empty());
  EXPECT_EQ(rec.curveParams.capacity(), capacity);
  EXPECT_TRUE(rec.loopCurveParams.empty());
  // Free on a record without a polygon releases nothing.
  rec.Free();
  EXPECT_FALSE(released);
  poly->Free();
  EXPECT_TRUE(released);
}

TEST_F(TriangleRecord, TextFormIsTheOuterLoopOnly) {
  // Three coedges, one per outer piece; the inner loop's three are absent.
  const std::string text = TakeText(rec.CurveParamAsString());
  EXPECT_EQ(text.rfind("loop 3 coedges", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;

  CSearchPolygon empty;
  CCoedgeList* none = new CCoedgeList();
  EXPECT_EQ(TakeText(empty.CurveParamAsString()), TakeText(none->AsString()));
  none->Free();
}

TEST_F(TriangleRecord, FirstPointIsTheStartOfTheFirstOuterPiece) {
  Pt pt(-1, -1);
  CSearchPolygon empty;
  empty.loopCurveParams = rec.loopCurveParams;  // inner loops do not count
  EXPECT_FALSE(Access::SearchGonFirstPoint(g, empty, pt));
  EXPECT_EQ(pt, Pt(-1, -1));
  EXPECT_TRUE(Access::SearchGonFirstPoint(g, rec, pt));
  EXPECT_NEAR(pt.x, 0.0, 1e-12);
  EXPECT_NEAR(pt.y, 0.0, 1e-12);
  rec.Free();
}

// A line that refuses parameter ranges, so that piece curves are cut out
// of it by subdivision.
class CUnrangedLine : public CLine2d {
 public:
  using CLine2d::CLine2d;
  CCurve2d* Clone() const override { return new CUnrangedLine(*this); }
  bool CanUseRange() const override { return false; }

 protected:
  ~CUnrangedLine() override = default;
};

void ExpectEnds(CCurve2d* c, Pt start, Pt end) {
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->StartPoint().x, start.x, 1e-9);
  EXPECT_NEAR(c->StartPoint().y, start.y, 1e-9);
  EXPECT_NEAR(c->EndPoint().x, end.x, 1e-9);
  EXPECT_NEAR(c->EndPoint().y, end.y, 1e-9);
  c->Free();
}

// A line from (0,0) to (10,0) (ranged or not) crossed at x = 3 and x = 7,
// and an arc over the top crossed by the same two verticals.
TEST(PieceCurve, RunsBetweenThePlacesInThePiecesDirection) {
  CSearchGraph g;
  CGraphCurve* ranged = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* unranged = g.AddCurve(new CUnrangedLine(Pt(0, 1), Pt(10, 1)), false);
  CGraphCurve* arc = g.AddCurve(Arc(5, 0, 5, 30, 150, true), false);
  g.AddLine(Pt(3, -1), Pt(3, 6));
  g.AddLine(Pt(7, -1), Pt(7, 6));
  const Pt a3(3, std::sqrt(21.0)), a7(7, std::sqrt(21.0));  // on the arc of radius 5 about (5, 0)

  struct Case {
    const char* name;
    CGraphCurve* curve;
    Pt from, to;
  } cases[] = {
      {"ranged forward", ranged, Pt(3, 0), Pt(7, 0)},
      {"ranged reversed", ranged, Pt(7, 0), Pt(3, 0)},
      {"cut forward", unranged, Pt(3, 1), Pt(7, 1)},
      {"cut reversed: end place first, then start, then reversed", unranged, Pt(7, 1), Pt(3, 1)},
      {"arc against its parameter", arc, a7, a3},
      {"arc with its parameter", arc, a3, a7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphCurveParam piece = Piece(c.curve, c.from, c.to);
    ASSERT_NE(piece.startPlace, nullptr);
    ASSERT_NE(piece.endPlace, nullptr);
    ExpectEnds(piece.GetPieceCurve(), c.from, c.to);
  }
}

// Equal parameters are not forward: the reversed branch ends the curve at
// the place (the forward branch would start it there).
TEST(PieceCurve, PieceWithoutDirectionTakesTheReversedBranch) {
  CSearchGraph g;
  CGraphCurve* ranged = g.AddLine(Pt(0, 0), Pt(10, 0));
  CGraphCurve* unranged = g.AddCurve(new CUnrangedLine(Pt(0, 1), Pt(10, 1)), false);
  g.AddLine(Pt(3, -1), Pt(3, 2));
  for (CGraphCurve* c : {ranged, unranged}) {
    CGraphPlace* p = c->GetPlaceList()->front();
    CCurve2d* piece = CGraphCurveParam(c, p, p).GetPieceCurve();
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->EndPoint().x, 3.0, 1e-9);
    piece->Free();
  }
  EXPECT_EQ(CGraphCurveParam().GetPieceCurve(), nullptr);
}

}  // namespace
}  // namespace qel
