/*
 * Keeps the ordered coedges of a loop and derives its area, length, orientation, box, validity and
 * text from them. Geometry is reached through CurveOf, so a null coedge and one without a curve
 * look alike: the measuring methods leave them out, and IsValid is where they count as failures.
 * The joint tolerance distEpsilon_ is shared state: CalDistEpsilon widens it to the loop's own
 * gaps and IsValid judges the joints by it, so the order of those two calls can change the
 * verdict.
 */
#include "qel/kernel/coedge_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "qel/kernel/constants.h"
#include "qel/kernel/curve_text.h"
#include "kernel/chord_closed_area.h"

namespace qel {

namespace {

const CCurve2d* CurveOf(const CCoedge* coedge) { return coedge ? coedge->GetCurve() : nullptr; }

// Distance from the end of `a` to the start of `b`; NaN when either is missing.
double Gap(const CCoedge* a, const CCoedge* b) {
  const CCurve2d* ca = CurveOf(a);
  const CCurve2d* cb = CurveOf(b);
  if (!ca || !cb) return std::nan("");
  return (cb->StartPoint() - ca->EndPoint()).Length();
}

// Collects the failures of one IsValid call.
class CFailures {
 public:
  CFailures(std::ostream* report, int* count) : report_(report), count_(count) {}
  void Add(const char* what, int index) {
    ++failures_;
    // Added to the caller's counter, which is not reset, so one counter can total several IsValid
    // calls.
    if (count_) ++*count_;
    if (report_) {
      *report_ << what;
      if (index >= 0) *report_ << " at coedge " << index;
      *report_ << '\n';
    }
  }
  bool Any() const { return failures_ > 0; }

 private:
  std::ostream* report_;
  int* count_;
  int failures_ = 0;
};

}  // namespace

CCoedgeList::CCoedgeList() : distEpsilon_(g_DistEpsilon) {}

CCoedgeList::~CCoedgeList() {
  for (CCoedge* coedge : coedges_) {
    if (coedge) coedge->Unref();
  }
}

int CCoedgeList::AddCurve(CCurve2d* curve, bool borrow) {
  // A null curve still gets its coedge, so that the loop reports itself
  // invalid instead of silently closing over the missing piece.
  return AddCoedge(new CCoedge(curve, borrow));
}

int CCoedgeList::AddCoedge(CCoedge* coedge) {
  if (!coedge) return -1;
  // The list holds its own reference from here until the destructor's Unref.
  coedge->Ref();
  coedges_.push_back(coedge);
  return static_cast<int>(coedges_.size()) - 1;
}

void CCoedgeList::ReserveCoedges(int count) {
  if (count > 0) coedges_.reserve(static_cast<size_t>(count));
}

CCoedge* CCoedgeList::GetCoedge(int i) const {
  if (i < 0 || i >= CoedgeCount()) return nullptr;
  return coedges_[static_cast<size_t>(i)];
}

double CCoedgeList::CalDistEpsilon() {
  double largest = g_DistEpsilon;
  const size_t n = coedges_.size();
  for (size_t i = 0; i < n; ++i) {
    // The index wraps, so the closing joint counts too, and a single curve is measured from its
    // end to its own start. Joints of 1e-7 and 3e-4 give 3e-4; joints all below 1e-6 leave
    // g_DistEpsilon.
    const double gap = Gap(coedges_[i], coedges_[(i + 1) % n]);
    if (gap > largest) largest = gap;  // NaN gaps are left to IsValid
  }
  distEpsilon_ = largest;
  return largest;
}

double CCoedgeList::Area() const {
  return kernel_detail::ChordClosedArea(
      coedges_.size(), [this](std::size_t i) { return CurveOf(coedges_[i]); }, [](const CCurve2d*) {});
}

double CCoedgeList::Perimeter() const {
  double length = 0.0;
  for (const CCoedge* coedge : coedges_) {
    if (const CCurve2d* curve = CurveOf(coedge)) length += curve->Length();
  }
  return length;
}

int CCoedgeList::ClockSign() const {
  const double area = Area();
  // A NaN area fails both tests and gives 0, like a zero area.
  if (area > 0.0) return 1;
  if (area < 0.0) return -1;
  return 0;
}

void CCoedgeList::Reverse() {
  // Both steps are needed for the joints to meet again: A to B, B to C becomes C to B, B to A.
  std::reverse(coedges_.begin(), coedges_.end());
  for (CCoedge* coedge : coedges_) {
    if (coedge) coedge->Reverse();
  }
}

CBox2<double> CCoedgeList::Box() const {
  CBox2<double> box;
  for (const CCoedge* coedge : coedges_) {
    if (const CCurve2d* curve = CurveOf(coedge)) box.Extend(curve->Box());
  }
  return box;
}

bool CCoedgeList::IsValid(unsigned mask, std::ostream* report, int* errorCount) const {
  CFailures failures(report, errorCount);
  const int n = CoedgeCount();
  // A negative or NaN tolerance accepts only exact joints.
  const double tol = distEpsilon_ >= 0.0 ? distEpsilon_ : 0.0;

  if ((mask & kCheckNotEmpty) && n == 0) failures.Add("empty loop", -1);
  for (int i = 0; i < n; ++i) {
    const CCoedge* coedge = coedges_[static_cast<size_t>(i)];
    const CCurve2d* curve = CurveOf(coedge);
    if (mask & kCheckNoDegenerate) {
      if (!coedge) {
        failures.Add("null coedge", i);
      } else if (!curve) {
        failures.Add("coedge without curve", i);
      } else if (curve->IsDegenerate()) {
        failures.Add("degenerate curve", i);
      }
    }
    // A missing curve is passed over here; it fails the kCheckNoDegenerate test, and its NaN gaps
    // fail the joint tests.
    if ((mask & kCheckFinite) && curve) {
      const CBox2<double> box = curve->Box();
      if (!curve->StartPoint().IsFinite() || !curve->EndPoint().IsFinite() || !box.IsFinite()) {
        failures.Add("non-finite coordinates", i);
      }
    }
    // NaN gaps fail: !(gap <= tol).
    if ((mask & kCheckConnected) && i + 1 < n &&
        !(Gap(coedge, coedges_[static_cast<size_t>(i) + 1]) <= tol)) {
      failures.Add("gap to the next coedge", i);
    }
  }
  if ((mask & kCheckClosed) && n > 0 && !(Gap(coedges_.back(), coedges_.front()) <= tol)) {
    failures.Add("loop not closed", n - 1);
  }
  return !failures.Any();
}

char* CCoedgeList::AsString() const {
  char head[96];
  // Seventeen digits are enough to read the same double back; the line takes at most 54
  // characters.
  std::snprintf(head, sizeof head, "loop %d coedges tol %.17g\n", CoedgeCount(), distEpsilon_);
  std::string text(head);
  for (const CCoedge* coedge : coedges_) {
    text += "  ";
    text += coedge ? CurveAsText(coedge->GetCurve()) : std::string("null");
    text += '\n';
  }
  // Array memory with room for the terminator; the caller owns it and must release it with
  // delete[].
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

CLoop::~CLoop() = default;

CLoop* CLoop::Clone() const {
  CLoop* copy = new CLoop();
  copy->coedges_.reserve(coedges_.size());
  for (const CCoedge* coedge : coedges_) {
    // Cloned rather than shared, so that reversing the copy leaves this loop's curves as they are.
    if (coedge) copy->AddCoedge(coedge->Clone());
  }
  copy->distEpsilon_ = distEpsilon_;
  return copy;
}

}  // namespace qel
