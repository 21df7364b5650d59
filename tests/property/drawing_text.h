#pragma once
// Drawings of lines, arcs and circles as the command-line tool's text
// format writes them (`L x1 y1 x2 y2`, `A cx cy r a0 a1` anticlockwise in
// degrees, `C cx cy r`), and the kernel curves they stand for, made as the
// tool's reader makes them, so that a drawing printed by a failing test
// reproduces the failure in the tool.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/line2d.h"

namespace qel_test {

/// One curve of a drawing: kind 'L', 'A' or 'C' and its numbers.
struct CurveRecord {
  char kind;
  double v[5];
};

using DrawingRecords = std::vector<CurveRecord>;

inline int NumberCount(char kind) { return kind == 'L' ? 4 : kind == 'A' ? 5 : 3; }

/// The drawing, one curve a line, numbers written so that they read back
/// exactly.
inline std::string DrawingText(const DrawingRecords& d) {
  std::string s;
  char buf[40];
  for (const CurveRecord& c : d) {
    s += c.kind;
    for (int i = 0; i < NumberCount(c.kind); ++i) {
      std::snprintf(buf, sizeof buf, " %.17g", c.v[i]);
      s += buf;
    }
    s += '\n';
  }
  return s;
}

/// Parses curves separated by new lines or by '/'.  Unknown kinds and
/// missing numbers end the parse with false.
inline bool ParseDrawingText(const std::string& text, DrawingRecords& out) {
  std::string flat = text;
  for (char& ch : flat) {
    if (ch == '/') ch = '\n';
  }
  std::istringstream lines(flat);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) continue;
    CurveRecord c{kind[0], {0, 0, 0, 0, 0}};
    if (kind.size() != 1 || (c.kind != 'L' && c.kind != 'A' && c.kind != 'C')) return false;
    for (int i = 0; i < NumberCount(c.kind); ++i) {
      if (!(in >> c.v[i])) return false;
    }
    out.push_back(c);
  }
  return true;
}

inline DrawingRecords ParseDrawing(const std::string& text) {
  DrawingRecords d;
  ParseDrawingText(text, d);
  return d;
}

/// The kernel curve of a record, as the tool's text reader makes it.
inline qel::CCurve2d* MakeCurve(const CurveRecord& c) {
  constexpr double kDegree = qel::kPi / 180.0;
  const qel::CVec2<double> p(c.v[0], c.v[1]);
  switch (c.kind) {
    case 'L':
      return new qel::CLine2d(p, qel::CVec2<double>(c.v[2], c.v[3]));
    case 'A':
      return new qel::CArc2d(p, c.v[2], c.v[3] * kDegree, c.v[4] * kDegree, true);
    default:
      return new qel::CArc2d(p, c.v[2]);
  }
}

/// Kernel curves owned for the length of a test.
class KernelCurves {
 public:
  KernelCurves() = default;
  explicit KernelCurves(const DrawingRecords& d) {
    for (const CurveRecord& c : d) curves_.push_back(MakeCurve(c));
  }
  KernelCurves(const KernelCurves&) = delete;
  KernelCurves& operator=(const KernelCurves&) = delete;
  ~KernelCurves() {
    for (qel::CCurve2d* c : curves_) c->Free();
  }
  const std::vector<qel::CCurve2d*>& Get() const { return curves_; }

 private:
  std::vector<qel::CCurve2d*> curves_;
};

}  // namespace qel_test
