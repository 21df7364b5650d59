/*
 * Holds a polygon as a list of reference-counted loops and answers for the whole by asking the
 * loops in turn. The polygon takes one reference to each loop it stores and drops it in the
 * destructor, so GetLoop hands out a borrowed pointer.
 */
#include "qel/kernel/polygon.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

namespace qel {

CPolygon::~CPolygon() {
  for (CLoop* loop : loops_) loop->Unref();
}

int CPolygon::AddLoop() {
  CLoop* loop = new CLoop();
  loop->Ref();
  loops_.push_back(loop);
  return LoopCount() - 1;
}

// With own false a clone is stored and the caller's loop is left alone. A null loop gives -1,
// otherwise the result is the new loop's index.
int CPolygon::AddLoop(CLoop* loop, bool own) {
  if (!loop) return -1;
  CLoop* added = own ? loop : loop->Clone();
  added->Ref();
  loops_.push_back(added);
  return LoopCount() - 1;
}

CLoop* CPolygon::GetLoop(int i) const {
  if (i < 0 || i >= LoopCount()) return nullptr;
  return loops_[static_cast<size_t>(i)];
}

void CPolygon::CalLoopDistEpsilon() {
  double largest = 0.0;
  for (const CLoop* loop : loops_) {
    if (loop->DistEpsilon() > largest) largest = loop->DistEpsilon();
  }
  distEpsilon_ = largest;
}

// A plain sum: a hole lowers the total only if its loop reports a negative area.
double CPolygon::Area() const {
  double area = 0.0;
  for (const CLoop* loop : loops_) area += loop->Area();
  return area;
}

CBox2<double> CPolygon::Box() const {
  CBox2<double> box;
  for (const CLoop* loop : loops_) box.Extend(loop->Box());
  return box;
}

// Goes on after a failure so that the report covers every loop; errorCount is added to, not reset.
bool CPolygon::IsValid(unsigned mask, std::ostream* report, int* errorCount) const {
  bool valid = true;
  if ((mask & kCheckLoops) && loops_.empty()) {
    valid = false;
    if (errorCount) ++*errorCount;
    if (report) *report << "polygon without loops\n";
  }
  // The loop checks apply to every loop; each reported line names its loop.
  const unsigned loopMask = mask & ~static_cast<unsigned>(kCheckLoops);
  for (size_t i = 0; i < loops_.size(); ++i) {
    // Without a report there is nothing to prefix; a stream per loop would
    // cost more than the checks of a small loop.
    if (!report) {
      if (!loops_[i]->IsValid(loopMask, nullptr, errorCount)) valid = false;
      continue;
    }
    std::ostringstream lines;
    if (loops_[i]->IsValid(loopMask, &lines, errorCount)) continue;
    valid = false;
    std::istringstream in(lines.str());
    for (std::string line; std::getline(in, line);) *report << "loop " << i << ": " << line << '\n';
  }
  return valid;
}

CPolygon* CPolygon::Clone() const {
  CPolygon* copy = new CPolygon();
  copy->loops_.reserve(loops_.size());
  // The fresh clone is handed over with own true; false would copy it again and leak the first
  // copy.
  for (const CLoop* loop : loops_) copy->AddLoop(loop->Clone(), true);
  copy->distEpsilon_ = distEpsilon_;
  return copy;
}

// The caller frees the result with delete[].
char* CPolygon::AsString() const {
  char head[64];
  std::snprintf(head, sizeof head, "polygon %d loops\n", LoopCount());
  std::string text(head);
  for (const CLoop* loop : loops_) {
    char* part = loop->AsString();
    text += part;
    delete[] part;
  }
  char* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

}  // namespace qel
