// Piece curves made in reused slots, and loop measures taken from them, are
// those of the kernel objects the pieces make, to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve_text.h"
#include "qel/kernel/ellip_arc2d.h"
#include "result/kernel_hold.h"
#include "result/piece_curve_slot.h"
#include "result/piece_loop.h"
#include "result/piece_loop_measure.h"
#include "result/result_drawing.h"

namespace qel_test {
namespace {

using qel::CCurve2d;
using qel::KernelHold;
using Pieces = std::vector<CGraphCurveParam>;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lines, a circle, an arc and an ellipse crossing each other; every piece
// between neighbouring places, each way, and one from a place to itself.
Pieces EveryPiece(CSearchGraph& g) {
  AddPolyline(g, Rect(0, 0, 4, 3));
  g.AddCurve(new qel::CArc2d(Pt(2, 1.5), 1.8), false);
  g.AddCurve(Arc(4, 3, 1.5, 3.0, 5.0, false), false);
  g.AddCurve(new qel::CEllipArc2d(Pt(1, 1), Pt(2.5, 0.8), 0.4, 0.0, 5.5, true), false);
  Pieces out;
  for (CGraphCurve* c : *g.GetCurveList()) {
    const std::vector<CGraphPlace*>& places = *c->GetPlaceList();
    for (size_t i = 0; i + 1 < places.size(); ++i) {
      out.push_back(CGraphCurveParam(c, places[i], places[i + 1]));
      out.push_back(CGraphCurveParam(c, places[i + 1], places[i]));
    }
    if (!places.empty()) out.push_back(CGraphCurveParam(c, places[0], places[0]));
  }
  return out;
}

TEST(PieceCurveSlot, GivesTheCurveOfGetPieceCurveWhateverTheSlotHeldBefore) {
  CSearchGraph g;
  const Pieces pieces = EveryPiece(g);
  ASSERT_GT(pieces.size(), 40u);
  // One slot for all, so that each kind is copied over what another piece
  // of it left.
  qel::PieceCurveSlot slot;
  for (const CGraphCurveParam& q : pieces) {
    const KernelHold<CCurve2d> want(q.GetPieceCurve());
    const CCurve2d* got = slot.Make(q);
    ASSERT_TRUE(got && want);
    EXPECT_EQ(qel::CurveAsText(got), qel::CurveAsText(want.get()));
    EXPECT_TRUE(SameBits(got->StartT(), want->StartT()) && SameBits(got->EndT(), want->EndT()));
    EXPECT_TRUE(SameBits(got->Length(), want->Length()));
  }
  EXPECT_EQ(slot.Make(CGraphCurveParam()), nullptr);
}

TEST(PieceCurveSlot, LoopMeasureIsTheKernelLoopsAreaAndPerimeter) {
  CSearchGraph g;
  const Pieces pieces = EveryPiece(g);
  // Runs of pieces as they come (joints with gaps, reversals), a closed
  // rectangle, and runs with a piece that has no curve at the front, in
  // the middle and alone.
  std::vector<Pieces> loops;
  for (size_t i = 0; i + 5 <= pieces.size(); i += 3) loops.emplace_back(pieces.begin() + i, pieces.begin() + i + 5);
  loops.push_back(LoopThrough(g, Rect(0, 0, 4, 3)));
  loops.push_back({CGraphCurveParam(), pieces[0], pieces[7]});
  loops.push_back({pieces[3], CGraphCurveParam(), pieces[9], pieces[20]});
  loops.push_back({CGraphCurveParam()});
  for (const Pieces& loop : loops) {
    const KernelHold<qel::CLoop> kernel = qel::PieceLoop(loop);
    const qel::PieceLoopMeasure m = qel::MeasurePieceLoop(loop);
    EXPECT_TRUE(SameBits(m.area, kernel->Area())) << m.area << " vs " << kernel->Area();
    EXPECT_TRUE(SameBits(m.perimeter, kernel->Perimeter())) << m.perimeter << " vs " << kernel->Perimeter();
  }
  EXPECT_NE(qel::MeasurePieceLoop(loops[loops.size() - 4]).area, 0.0);
}

}  // namespace
}  // namespace qel_test
