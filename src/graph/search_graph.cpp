// The search graph's lifecycle, accessors, bounding box and text dumps.
#include "qel/search_graph.h"

#include <utility>

#include "qel/kernel/coedge_list.h"
#include "qel/kernel/constants.h"
#include "qel/kernel/curve2d.h"
#include "search/division_scratch.h"

namespace qel {

CSearchGraph::CSearchGraph() : distEpsilon(g_DistEpsilon * kDefaultToleranceFactor), splitPieceMap(8) {
  splitPieceMap.max_load_factor(1.0f);
}

CSearchGraph::CSearchGraph(CSearchGraph&& other)
    : distEpsilon(other.distEpsilon),
      gapTolerance(other.gapTolerance),
      keepPieceLists(other.keepPieceLists),
      fillCoedgeMap(other.fillCoedgeMap),
      intakeThreads(other.intakeThreads),
      flags(other.flags),
      curveCount(other.curveCount),
      pieceCount(other.pieceCount),
      searchWork(other.searchWork),
      searchWorkBound(other.searchWorkBound),
      searchStatus(other.searchStatus),
      box(other.box),
      // The index goes first: its move is the only step that allocates.
      rtree(std::move(other.rtree)),
      splitPieceMap(8) {
  splitPieceMap.max_load_factor(1.0f);
  inputCurves.swap(other.inputCurves);
  curveList.swap(other.curveList);
  bridges.swap(other.bridges);
  pathCurveSet.swap(other.pathCurveSet);
  resultCoedgeMap.swap(other.resultCoedgeMap);
  splitPieceMap.swap(other.splitPieceMap);
  other.curveCount = 0;
  other.box = CBox2<double>();
  other.SetNeedRebuildBox(true);
}

CSearchGraph& CSearchGraph::operator=(CSearchGraph&& other) {
  if (this == &other) return *this;
  Clear();
  rtree = std::move(other.rtree);
  distEpsilon = other.distEpsilon;
  gapTolerance = other.gapTolerance;
  keepPieceLists = other.keepPieceLists;
  fillCoedgeMap = other.fillCoedgeMap;
  intakeThreads = other.intakeThreads;
  flags = other.flags;
  curveCount = other.curveCount;
  pieceCount = other.pieceCount;
  searchWork = other.searchWork;
  searchWorkBound = other.searchWorkBound;
  searchStatus = other.searchStatus;
  box = other.box;
  inputCurves.swap(other.inputCurves);
  curveList.swap(other.curveList);
  bridges.swap(other.bridges);
  pathCurveSet.swap(other.pathCurveSet);
  resultCoedgeMap.swap(other.resultCoedgeMap);
  splitPieceMap.swap(other.splitPieceMap);
  // This graph was cleared, so what the swaps gave back is empty.
  other.pathCurveSet.clear();
  other.curveCount = 0;
  other.box = CBox2<double>();
  other.SetNeedRebuildBox(true);
  return *this;
}

CSearchGraph::~CSearchGraph() { Clear(); }

void CSearchGraph::Clear() {
  SetNeedRebuildBox(true);
  // Every graph curve is in curveList (intake lists each one it makes), so
  // the list, not the index, is the complete set to destroy.
  for (CGraphCurve* c : curveList) delete c;
  curveList.clear();
  bridges.clear();
  resultCoedgeMap.clear();
  rtree.EraseAll();
  placeExchanges.clear();
  curveCount = 0;
  box = CBox2<double>();
  for (InputCurve& in : inputCurves) {
    if (in.owned && in.curve != nullptr) in.curve->Free();
  }
  splitPieceMap.clear();
  inputCurves.clear();
}

double CSearchGraph::GetDistEpsilon() const { return distEpsilon; }

double CSearchGraph::SetDistEpsilon(double eps) {
  const double previous = distEpsilon;
  distEpsilon = eps;
  // The same tolerance again changes nothing: the places stay repaired,
  // and a second repair could move them once more.
  if (eps == previous) return previous;
  flags = static_cast<uint8_t>(flags | kNeedPlaceRepair | kBridgesStale);
  // Crossings found with another tolerance would be wrong for this one: a
  // lowered tolerance leaves junctions spread over the old one, which the
  // walks cannot close.
  if (!curveList.empty()) RecomputeCrossings();
  return previous;
}

bool CSearchGraph::GetIsAutoCrsPlace() { return (flags & kIsAutoCrsPlace) != 0; }

void CSearchGraph::SetIsAutoCrsPlace(bool on) {
  flags = static_cast<uint8_t>(on ? (flags | kIsAutoCrsPlace) : (flags & ~kIsAutoCrsPlace));
}

bool CSearchGraph::GetNeedRebuildBox() { return (flags & kNeedRebuildBox) != 0; }

void CSearchGraph::SetNeedRebuildBox(bool on) {
  flags = static_cast<uint8_t>(on ? (flags | kNeedRebuildBox) : (flags & ~kNeedRebuildBox));
}

unsigned int CSearchGraph::GetCurveCount() const { return curveCount; }

std::vector<CGraphCurve*>* CSearchGraph::GetCurveList() { return &curveList; }

std::vector<CGraphPlace*>* CSearchGraph::GetPlaceList(CGraphCurve* c) { return c->GetPlaceList(); }

std::map<CCoedge*, CGraphCurve*>* CSearchGraph::GetResultPolyCoedgeMap() { return &resultCoedgeMap; }

CBox2<double> CSearchGraph::GetBoundingBox() {
  if (!GetNeedRebuildBox()) return box;
  box = CBox2<double>();
  bool first = true;
  for (CGraphCurveTree::Iterator it = rtree.Begin(); !it.AtEnd(); it.Advance()) {
    const CBox2<double> b = it.Current()->GetBox();
    if (first) {
      box = b;
      first = false;
      continue;
    }
    if (b.minX < box.minX) box.minX = b.minX;
    if (b.minY < box.minY) box.minY = b.minY;
    if (b.maxX > box.maxX) box.maxX = b.maxX;
    if (b.maxY > box.maxY) box.maxY = b.maxY;
  }
  SetNeedRebuildBox(false);
  return box;
}

namespace {

// The kernel's text of a coedge list that borrows the given curves.
template <class Range, class GetCurve>
char* CurvesAsString(const Range& range, GetCurve get) {
  CCoedgeList* list = new CCoedgeList();
  for (const auto& item : range) list->AddCurve(get(item), true);
  char* text = list->AsString();
  list->Free();
  return text;
}

}  // namespace

char* CSearchGraph::AsString() {
  return CurvesAsString(inputCurves, [](const InputCurve& in) { return in.curve; });
}

char* CSearchGraph::AsCurveListString() {
  return CurvesAsString(curveList, [](CGraphCurve* g) { return g->curve; });
}

}  // namespace qel
