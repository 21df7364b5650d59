// Reference counts: who holds what, and that containers release it all.
// Run under the sanitizer build, LeakSanitizer shows that nothing is left.
#include <gtest/gtest.h>

#include "kernel/curve_cases.h"

namespace qel {
namespace {

using V = CVec2<double>;

// A line that counts its destructions.
class CCountedLine : public CLine2d {
 public:
  // Keeps the address of the caller's counter, which must outlive the line because the destructor
  // writes to it.
  explicit CCountedLine(int* destroyed) : CLine2d(V(0, 0), V(1, 0)), destroyed_(destroyed) {}

 protected:
  // Being protected, it cannot be reached by a plain delete from a test; the line goes through
  // Free or the last Unref.
  ~CCountedLine() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(Ownership, NewAndClonedObjectsStartAtZero) {
  CCurve2d* curve = new CArc2d(V(0, 0), 1.0);
  EXPECT_EQ(curve->GetRefCount(), 0);
  curve->Ref();
  curve->Ref();
  EXPECT_EQ(curve->GetRefCount(), 2);
  CCurve2d* clone = curve->Clone();
  // The clone starts at 0 although its source stands at 2: references belong to the object and are
  // not copied.
  EXPECT_EQ(clone->GetRefCount(), 0);
  clone->Unref();  // count 0: destroyed
  curve->Unref();
  EXPECT_EQ(curve->GetRefCount(), 1);
  curve->Unref();  // destroyed

  CLoop* loop = new CLoop();
  loop->AddCurve(new CLine2d(V(0, 0), V(1, 0)));
  CLoop* copy = loop->Clone();
  EXPECT_EQ(copy->GetRefCount(), 0);
  EXPECT_NE(copy->GetCoedge(0), loop->GetCoedge(0));
  EXPECT_NE(copy->GetCoedge(0)->GetCurve(), loop->GetCoedge(0)->GetCurve());
  // Reverse changes curves in place, so a curve shared with the copy would show up as a moved
  // start point in the original.
  copy->Reverse();
  EXPECT_EQ(loop->GetCoedge(0)->GetCurve()->StartPoint(), V(0, 0)) << "a clone shares no curve";
  copy->Free();
  loop->Free();
}

TEST(Ownership, FreeDestroysWhateverTheCount) {
  int destroyed = 0;
  CCurve2d* line = new CCountedLine(&destroyed);
  line->Ref();
  line->Ref();
  line->Free();
  EXPECT_EQ(destroyed, 1);
}

TEST(Ownership, CoedgeHoldsOrBorrowsItsCurve) {
  int destroyed = 0;
  CCurve2d* held = new CCountedLine(&destroyed);
  CCurve2d* borrowed = new CCountedLine(&destroyed);
  CCoedge* coedge = new CCoedge(held);
  // The second argument marks the curve as borrowed, so the coedge takes no reference and leaves
  // the curve alone when it goes.
  CCoedge* borrower = new CCoedge(borrowed, true);
  EXPECT_EQ(held->GetRefCount(), 1);
  EXPECT_EQ(borrowed->GetRefCount(), 0);
  EXPECT_FALSE(coedge->IsBorrowed());
  EXPECT_TRUE(borrower->IsBorrowed());
  // At count 0 an Unref destroys the coedge itself; the borrowed curve stays and is freed by the
  // test below.
  borrower->Unref();
  EXPECT_EQ(destroyed, 0);
  coedge->Unref();
  EXPECT_EQ(destroyed, 1) << "the held curve goes with its coedge";
  borrowed->Free();
  EXPECT_EQ(destroyed, 2);
}

TEST(Ownership, SetCurveReleasesTheOldCurveOnly) {
  int destroyed = 0;
  CCurve2d* first = new CCountedLine(&destroyed);
  CCurve2d* second = new CCountedLine(&destroyed);
  CCoedge* coedge = new CCoedge(first);
  // The coedge holds the sole reference here. Releasing the old curve before taking the new one
  // would destroy the very curve being set.
  coedge->SetCurve(coedge->GetCurve());  // the same curve again
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(first->GetRefCount(), 1);
  coedge->SetCurve(second);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(coedge->GetCurve(), second);
  EXPECT_EQ(second->GetRefCount(), 1);
  coedge->SetCurve(nullptr);
  EXPECT_EQ(destroyed, 2);
  coedge->Free();
}

// A polygon releases its loops, a loop its coedges, a coedge its curve; a
// curve someone else still holds survives.
TEST(Ownership, ContainersReleaseWhatTheyHold) {
  // Five counted lines are made: one shared, one added directly, one through a coedge, one in the
  // hole and one in the kept loop.
  int destroyed = 0;
  CCurve2d* shared = new CCountedLine(&destroyed);
  shared->Ref();  // the test's own reference
  CPolygon* polygon = new CPolygon();
  CLoop* outer = polygon->GetLoop(polygon->AddLoop());
  outer->AddCurve(new CCountedLine(&destroyed));
  outer->AddCurve(shared);
  CCoedge* coedge = new CCoedge(new CCountedLine(&destroyed));
  outer->AddCoedge(coedge);
  EXPECT_EQ(coedge->GetRefCount(), 1);
  CLoop* hole = new CLoop();
  hole->AddCurve(new CCountedLine(&destroyed));
  // With true the polygon holds this very object and its count becomes 1; with false, further
  // down, it stores a clone and the caller still has to free the original.
  polygon->AddLoop(hole, true);
  EXPECT_EQ(hole->GetRefCount(), 1);
  CLoop* kept = new CLoop();
  kept->AddCurve(new CCountedLine(&destroyed));
  polygon->AddLoop(kept, false);  // the polygon takes a copy
  EXPECT_EQ(kept->GetRefCount(), 0);
  EXPECT_NE(polygon->GetLoop(2), kept);

  // CCountedLine does not override Clone, so the copies are not counted and freeing this polygon
  // leaves the counter as it is.
  CPolygon* copy = polygon->Clone();
  polygon->Free();
  EXPECT_EQ(destroyed, 3) << "all counted lines of the polygon but the shared one";
  EXPECT_EQ(shared->GetRefCount(), 1);
  copy->Free();  // its curves are plain clones
  kept->Free();
  EXPECT_EQ(destroyed, 4);
  shared->Unref();
  EXPECT_EQ(destroyed, 5);
}

TEST(Ownership, BorrowingListLeavesCurvesToTheirOwner) {
  int destroyed = 0;
  CCurve2d* curve = new CCountedLine(&destroyed);
  CCoedgeList* list = new CCoedgeList();
  // The same curve may be borrowed twice, since neither entry takes a reference or will release
  // it.
  list->AddCurve(curve, true);
  list->AddCurve(curve, true);
  // The text comes in an array that the caller has to delete.
  char* text = list->AsString();
  delete[] text;
  list->Free();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(curve->GetRefCount(), 0);
  curve->Free();
}

}  // namespace
}  // namespace qel
