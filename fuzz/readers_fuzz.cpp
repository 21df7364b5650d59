// qel_fuzz_readers: the input is a drawing file.  Both readers get it as it
// is (the DXF one and the curve text one, whatever the format guess says),
// and what they read goes through the tool's region search and its writers
// when it is small enough to keep the runs quick.  Nothing may crash, hang
// or leak; a reader that refuses the text is fine.
//
// QEL_FUZZ_TRACE=1: the curves each reader read are printed in the curve
// text format, so that a finding can be read and handed to qel-regions.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "drawing.h"
#include "drawing_file.h"
#include "dxf_reader.h"
#include "json_writer.h"
#include "options.h"
#include "progress.h"
#include "qel/kernel/arc2d.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"
#include "read_error.h"
#include "region_result.h"
#include "region_search.h"
#include "svg_writer.h"
#include "text_reader.h"

namespace {

// Drawings beyond this many curves are only read: a search on them would
// slow every run down (dozens of copies of one curve, from an array insert,
// take seconds under the sanitizers; the graph target searches copies).
constexpr size_t kMaxSearchedCurves = 50;
using qel::kPi;

bool g_trace = false;

void Append(std::string& s, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s += ' ';
  s.append(buf, r.ptr);
}

// Clockwise arcs become the same arcs anticlockwise, as the format has them
// (noted, as a closed one then runs the other way).
std::string CurveText(const qel::CCurve2d* c) {
  std::string s;
  if (const auto* l = dynamic_cast<const qel::CLine2d*>(c)) {
    s = "L";
    for (double v : {l->StartPoint().x, l->StartPoint().y, l->EndPoint().x, l->EndPoint().y}) Append(s, v);
  } else if (const auto* a = dynamic_cast<const qel::CArc2d*>(c)) {
    // A circle keeps its start, where the graph may cut it.
    const bool circle = a->IsClosed() && a->IsCCW() && a->StartAngle() == 0.0;
    s = circle ? "C" : "A";
    for (double v : {a->Center().x, a->Center().y, a->Radius()}) Append(s, v);
    const double deg = 180.0 / kPi, a0 = a->StartAngle() * deg;
    const double a1 = a->IsClosed() ? a0 + (a->IsCCW() ? 360.0 : -360.0) : a->EndAngle() * deg;
    if (!circle) {
      Append(s, a->IsCCW() ? a0 : a1);
      Append(s, a->IsCCW() ? a1 : a0);
    }
    if (!a->IsCCW()) s += "  # clockwise";
  } else if (const auto* e = dynamic_cast<const qel::CEllipArc2d*>(c)) {
    s = "E";
    for (double v : {e->Center().x, e->Center().y, e->MajorAxis().x, e->MajorAxis().y, e->Ratio()}) Append(s, v);
    Append(s, e->IsCCW() ? e->StartParam() : e->EndParam());
    Append(s, e->IsCCW() ? e->EndParam() : e->StartParam());
    if (!e->IsCCW()) s += "  # clockwise";
  } else {
    s = "# a curve of type " + std::to_string(c->Type());
  }
  return s;
}

void Print(const char* reader, const qel_regions::Drawing& drawing) {
  std::fprintf(stderr, "# %s reader: %zu curves\n", reader, drawing.Curves().size());
  for (const qel::CCurve2d* c : drawing.Curves()) std::fprintf(stderr, "%s\n", CurveText(c).c_str());
}

void Search(const qel_regions::Drawing& drawing) {
  if (drawing.Curves().empty() || drawing.Curves().size() > kMaxSearchedCurves) return;
  qel_regions::Options options;
  qel_regions::RegionResult result;
  qel_regions::Progress quiet(false);
  qel_regions::FindRegions(drawing, options, result, quiet);
  std::ostringstream json, svg;
  qel_regions::WriteRegionsJson(json, "fuzz", drawing, result);
  qel_regions::WriteRegionsSvg(svg, drawing, result);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_trace = std::getenv("QEL_FUZZ_TRACE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qel_regions::GuessFormat("", text);
  {
    qel_regions::Drawing drawing;
    qel_regions::ReadError error;
    if (qel_regions::ReadDxf(text, drawing, error)) {
      if (g_trace) Print("DXF", drawing);
      Search(drawing);
    }
  }
  {
    qel_regions::Drawing drawing;
    qel_regions::ReadError error;
    if (qel_regions::ReadCurveText(text, drawing, error)) {
      if (g_trace) Print("text", drawing);
      Search(drawing);
    }
  }
  return 0;
}
