#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "qel/gap_bridge.h"
#include "qel/graph_curve.h"
#include "qel/graph_curve_param.h"
#include "qel/graph_place.h"
#include "qel/input_curve.h"
#include "qel/kernel/box2.h"
#include "qel/kernel/vec2.h"
#include "qel/search_export.h"
#include "qel/search_polygon.h"
#include "qel/spatial/rtree.h"

namespace qel {

class CCoedge;
class CCurve2d;
class CNurbs2d;
class PlaceMarkNotes;
class StartPtScan;
class CLoop;
class CPolygon;
struct DivisionScratch;
enum ValuePosition : int;  // qel/kernel/position_judge.h

/// The spatial index of the graph curves, keyed by their enlarged boxes.
using CGraphCurveTree = RTree<CGraphCurve*, double, 2, double, 8, 4>;

/// The search graph: the caller's curves cut at every place where they
/// cross, touch or overlap, ready for the region searches.
///
/// Use: create it, optionally set the tolerance and the two options, add
/// curves (crossings are computed at once, against the curves already
/// present), run searches, `Clear` and refill at will, destroy it.
///
/// Tolerance: `distEpsilon` (default g_DistEpsilon x 1000, i.e. 1e-3
/// drawing units) is a distance between points (compared squared and
/// inclusive) and, applied directly, a tolerance on curve parameters.
/// `SetDistEpsilon` on a graph that holds curves computes their crossings
/// again with the new tolerance, in intake order; the graph curves (and so
/// the handles `AddCurve` returned) stay, and so do curves accepted under
/// the old tolerance that the new one would have rejected.
///
/// Robustness of intake: a null curve is ignored; a line not longer than
/// `distEpsilon`, a curve that reports itself degenerate and a curve whose
/// box is not finite are recorded as input but rejected (null is returned
/// and nothing enters the graph).
///
/// Ownership: the graph owns its graph curves, which own their places and
/// hold one reference each on their kernel curves.  Curves handed in with
/// `bClone` false belong to the graph from then on; with `bClone` true the
/// caller keeps them and must keep them alive while it uses `AsString`.
///
/// Copying is not offered (the graph's curves, places, clones and index
/// nodes would be shared and released twice).  Moving is: the target takes
/// over everything (after releasing what it held) and the source is left
/// an empty graph with its tolerance and options.  Graph curves and places
/// keep their addresses, so pieces and result records stay valid.
///
/// Not thread-safe: one thread at a time per graph, searches included.
class QEL_SEARCH_API CSearchGraph {
 public:
  /// Flag bits of the graph.
  enum : uint8_t {
    kNeedRebuildBox = 1u << 0,  ///< the bounding box must be recomputed
    kIsAutoCrsPlace = 1u << 1,  ///< never set: crossings are always computed at intake
    kNeedPlaceRepair = 1u << 2,  ///< curves came or went since the close places were last repaired
    kBridgesStale = 1u << 3,     ///< curves came or went since the gap bridges were made
  };

  // ---- Lifecycle ---------------------------------------------------------

  /// An empty graph: tolerance g_DistEpsilon x 1000, both options false.
  CSearchGraph();
  CSearchGraph(const CSearchGraph&) = delete;
  CSearchGraph& operator=(const CSearchGraph&) = delete;
  /// Takes over `other`'s curves, input records, index and maps; `other` is
  /// left empty (tolerance and options kept).
  CSearchGraph(CSearchGraph&& other);
  /// Clears this graph, then takes over `other` as the move constructor.
  CSearchGraph& operator=(CSearchGraph&& other);
  /// Clears the graph and releases everything it holds.
  ~CSearchGraph();

  /// Destroys every graph curve (with its places and curve reference),
  /// releases the graph's own clones, empties the index, the curve list,
  /// the input records and the maps.  Keeps the tolerance and the options.
  void Clear();

  /// The default distance tolerance in kernel tolerances (g_DistEpsilon):
  /// 1e-3 drawing units.
  static constexpr double kDefaultToleranceFactor = 1000.0;
  /// The distance tolerance.
  double GetDistEpsilon() const;
  /// Stores `eps` (unchecked), computes the crossings of the curves already
  /// in the graph again when it differs from the tolerance in use, and
  /// returns the tolerance it replaces.  The tolerance in use, set again,
  /// changes nothing (the repaired places stay as they are).
  double SetDistEpsilon(double eps);

  /// The number of graph curves.
  unsigned int GetCurveCount() const;
  /// The live list of graph curves, in the order intake made them.
  std::vector<CGraphCurve*>* GetCurveList();
  /// The live map from the coedges of result polygons to the graph curves
  /// they were made from (filled by searches when `fillCoedgeMap` is set).
  /// Entries naming a deleted graph curve are removed with it.
  std::map<CCoedge*, CGraphCurve*>* GetResultPolyCoedgeMap();
  /// The tags of the curves a result coedge came from (with
  /// `fillCoedgeMap`): one, or none for a coedge the map does not hold or a
  /// gap bridge; a coedge joining the two halves of one cut curve names
  /// their tag once.
  std::vector<int64_t> GetCoedgeTags(CCoedge* coedge) const;
  /// The box of all graph curves (each grown by half the tolerance it was
  /// added with); the empty box for an empty graph.  Recomputed when curves
  /// were added or deleted since the last call.
  CBox2<double> GetBoundingBox();

  /// Text of the input curves in call order (rejected ones included), in
  /// the kernel's coedge-list text form.  The caller releases it with
  /// delete[].
  char* AsString();
  /// Text of the graph curves in curve-list order (cut halves separately),
  /// as `AsString`.
  char* AsCurveListString();

  // ---- Curve intake ------------------------------------------------------

  /// `AddCurve(curve, true)`.
  CGraphCurve* AddCurve(CCurve2d* curve);
  /// Adds one curve and computes its crossings with the curves present.
  ///
  /// bClone true: the caller keeps `curve`; the graph never changes it and
  /// works on a clone where it must cut it or cannot share it (a curve
  /// nobody holds a reference on is cloned; one with references is shared,
  /// the graph adding a reference of its own).  bClone false: `curve`
  /// belongs to the graph from now on, which may cut it and releases it
  /// (with `Free`) if it rejects it.
  ///
  /// Closed curves, and arcs and elliptic arcs that can be cut at their
  /// extreme point in +x, are cut in two; the result is then the graph
  /// curve of the second half.  Null for a null, too short, degenerate or
  /// non-finite curve; null changes nothing, the others are still recorded
  /// as input.
  CGraphCurve* AddCurve(CCurve2d* curve, bool bClone);
  /// Adds `curves` in order, each as `AddCurve(curve, bClone)` would, and
  /// returns what those calls would return, one entry per curve.  The graph
  /// comes out the same as from the single calls, place for place and in
  /// the same order on every curve; the crossings of the batch are computed
  /// on up to `intakeThreads` threads.
  std::vector<CGraphCurve*> AddCurves(const std::vector<CCurve2d*>& curves, bool bClone);
  /// `AddCurve(curve, bClone)`, the graph curves made carrying `tag` (see
  /// `CGraphCurve::tag`).
  CGraphCurve* AddCurve(CCurve2d* curve, bool bClone, int64_t tag);
  /// `AddCurves(curves, bClone)`, curve i carrying tags[i] (`kNoTag` where
  /// `tags` is shorter).
  std::vector<CGraphCurve*> AddCurves(const std::vector<CCurve2d*>& curves, bool bClone,
                                      const std::vector<int64_t>& tags);
  /// The deviation of a spline's arc chain from the spline, as a share of
  /// `distEpsilon`: small enough that where the spline's end meets another
  /// curve within the tolerance, so does the chain's.
  static constexpr double kSplineDeviationShare = 0.1;
  /// Adds `spline` as its chain of arcs and lines (`BiarcChain`) within
  /// kSplineDeviationShare x `distEpsilon`, each curve carrying `tag` (none
  /// when it is `kNoTag`), and returns what `AddCurves` returns for the
  /// chain, one entry per chain curve.  Empty, and nothing added, for a
  /// spline the conversion refuses.
  std::vector<CGraphCurve*> AddSpline(const CNurbs2d& spline, int64_t tag = CGraphCurve::kNoTag);
  /// Adds a new kernel line from p1 to p2 (`AddCurve(line, false)`).
  CGraphCurve* AddLine(const CVec2<double>& p1, const CVec2<double>& p2);
  /// Removes one graph curve and every place on other curves that names
  /// it; null and curves not in this graph are ignored.  The input record
  /// stays until `Clear`; the other half of a cut curve stays in the graph.
  void DeleteCurve(CGraphCurve* curve);

  // ---- Gaps --------------------------------------------------------------

  /// The gap size: the widest gap the graph closes by itself; 0 (the
  /// default) closes none.
  double GetGapTolerance() const { return gapTolerance; }
  /// Sets the gap size and returns the previous one.  0, a negative or a
  /// non-finite value turns bridging off; a size below `distEpsilon` is
  /// taken as `distEpsilon` (what the tolerance closes anyway).
  ///
  /// With a gap size set, every search first bridges the gaps of the
  /// drawing.  A free end is an end of a caller's curve that no other curve
  /// meets within `distEpsilon` (closed curves have none).  The rules:
  /// - a free end is bridged to another free end when they lie within the
  ///   gap size of each other, and failing that to the nearest point of
  ///   another curve within the gap size: end-to-end bridges win over
  ///   end-to-curve ones;
  /// - each free end takes at most one bridge;
  /// - the candidates are taken shortest first, ties broken by the
  ///   coordinates of their ends, so the bridges do not depend on the order
  ///   in which the curves came;
  /// - a bridge never runs along an existing curve;
  /// - a bridge is a line graph curve flagged `GetIsBridge()`: the searches
  ///   walk it as any curve, and a result's coedge map names it, so a
  ///   caller tells a bridged edge from a drawn one by that flag.
  /// Adding, deleting curves or changing the tolerance drops the bridges,
  /// and the next search (or `GetBridges`) makes them again from the
  /// curves as they are then.  A bridge deleted by the caller stays deleted
  /// until the curves change.
  double SetGapTolerance(double gap);
  /// The bridges, made first if the curves changed since they were made;
  /// empty when the gap size is 0.
  const std::vector<GapBridge>& GetBridges();
  /// Every free end of the caller's curves, each with the nearest other
  /// free end (or failing that the nearest point of another curve) within
  /// `radius`, ordered by position.  Bridges are made first as in
  /// `GetBridges`; an end a bridge closes is listed with `bridged` set.
  std::vector<FreeEnd> GetFreeEnds(double radius);
  /// Where a region around `pt` leaks, for a pick that found none: the free
  /// ends (bridged ones left out) of the groups of curves met by rays from
  /// the point along both axes, that is the curves a pick tries to close a
  /// loop with, each with its nearest other free end or curve point within
  /// `radius`; the narrowest gap first (ends with nothing within `radius`
  /// last, by position).  A gap between two listed ends is listed once, at
  /// the first of them.  Empty for a point that is not finite.
  std::vector<FreeEnd> GetLeaks(const CVec2<double>& pt, double radius);

  // ---- Place merging -----------------------------------------------------

  /// A tolerance that covers the spread of the crossings: the largest
  /// distance between the points of the two places of one crossing, and at
  /// least `distEpsilon`.  Changes nothing (the dealt marks it uses are all
  /// clear again afterwards).
  double GetPlaceEpsilon();

  // ---- Searches ----------------------------------------------------------

  // Region around a pick point.
  /// Finds the smallest closed region around `pt`, with the free-standing
  /// groups of curves inside it as holes, and returns whether one was found.
  /// On true `rec.polygon` is a new kernel polygon: loop 0 the outline,
  /// anticlockwise, then the loops the walk cut off where the outline
  /// touches itself, then the holes (running clockwise).  When `pt` lies in
  /// one of the holes the region is returned without holes.  The caller
  /// owns the polygon and releases it with `CSearchPolygon::Free`.
  /// `rec` is emptied first and its previous polygon is dropped without
  /// being released (free it before reusing the record).  With
  /// `keepPieceLists` the record keeps the outline and the inner loops as
  /// piece lists; otherwise both lists come back empty.
  /// False, `rec` empty, with fewer than two curves, for a point outside the
  /// graph's box or with a NaN or infinite coordinate (these return at once
  /// and touch nothing), or when no closed loop around the point exists.
  /// Close places are repaired first, as by the other searches, when curves
  /// came or went since the last repair (the repair stays), so that a pick
  /// finds the region that `SearchPolygons` lists there.  Every per-search
  /// flag is clear afterwards except `IsOuterCurve`, which the hole search
  /// may set.
  bool SearchPolygon(const CVec2<double>& pt, CSearchPolygon& rec);

  /// How a hatch around a pick point treats the islands inside the region.
  enum class IslandStyle : uint8_t {
    kOuter,   ///< the region, with the outer boundaries of the groups inside as holes (`SearchPolygon`)
    kNormal,  ///< nested islands alternate: also every group inside a hole of an island, minus its own islands, and so on in depth
    kIgnore,  ///< the region's outline alone (with the loops cut off where it touches itself), no holes
  };
  /// The hatch around `pt` in an island style: appends its polygons, the
  /// pick region first (as `SearchPolygon` finds it, holes as the style
  /// wants), then for `kNormal` the regions of the groups that lie inside
  /// a hole of an island, every other level of nesting, outer levels first,
  /// each with the groups directly inside it as holes; filled even-odd,
  /// they make the hatch.  The caller owns the polygons (`FreePolygon`).
  /// The coedge map is filled, when asked, for the pick region only.
  /// False, nothing appended, where `SearchPolygon` finds no region.
  bool SearchHatch(const CVec2<double>& pt, IslandStyle style, std::vector<CPolygon*>& polygons);

  /// The regions around many points at once: each distinct region is
  /// appended to `regions` once, and `regionOfPoint[i]` becomes the index
  /// (into the records appended) of the region around `points[i]`, or -1
  /// when none was found.  A point strictly inside a region found for an
  /// earlier point takes that region without a walk of its own.  Records
  /// as `SearchPolygon` gives them; the caller owns their polygons.
  void SearchPickRegions(const std::vector<CVec2<double>>& points, std::vector<CSearchPolygon>& regions,
                         std::vector<int>& regionOfPoint);

  // Outer boundaries.
  /// Appends one record per outermost boundary of the connected groups of
  /// curves: the closed, anticlockwise loop that parts the group from the
  /// unbounded plane, with its kernel polygon.  Boundaries that lie inside
  /// or on another boundary are dropped (of two that coincide the earlier
  /// one stays).  The caller owns the polygons and releases them with
  /// `CSearchPolygon::Free`; the piece lists are emptied unless
  /// `keepPieceLists` is set.  Records already in the vector are left alone.
  /// Repairs close places first when curves came or went since the last
  /// repair (the repair stays, and is not made again: a repair of repaired
  /// places can move them once more, and a search of the same graph would
  /// then find other regions); every per-search flag is clear afterwards
  /// except `IsOuterCurve`.
  void SearchOutPolygons(std::vector<CSearchPolygon>& polygons);
  /// As the record form; appends the polygons, in record order, to
  /// `polygons` (not emptied first).  The caller owns and releases them
  /// with `Free`.
  void SearchOutPolygons(std::vector<CPolygon*>& polygons);

  // All regions.
  /// Appends one record per smallest closed region the curves divide the
  /// plane into, in the order the regions were finished: its anticlockwise
  /// outer loop and, as holes, the outer boundaries of the groups of curves
  /// that lie directly inside it (holes exist only in the polygon, not in
  /// the piece lists).  Dangling curves bound no region.  With
  /// `fillCoedgeMap` every coedge of every returned polygon, holes included,
  /// is entered in the result coedge map.  The caller owns the polygons and
  /// releases them with `CSearchPolygon::Free`; the piece lists are emptied
  /// unless `keepPieceLists` is set.  Records already in the vector are
  /// left alone.  Repairs close places first, as the outer boundary search
  /// does; every per-search flag is clear afterwards except `IsOuterCurve`.
  void SearchPolygons(std::vector<CSearchPolygon>& polygons);
  /// As the record form; appends the polygons, in record order, to
  /// `polygons` (not emptied first).  The caller owns and releases them
  /// with `Free`.
  void SearchPolygons(std::vector<CPolygon*>& polygons);

  // ---- Work bound --------------------------------------------------------

  /// How the last search ended.
  enum class SearchStatus : uint8_t {
    kComplete,          ///< the search finished all it set out to do
    kWorkBoundReached,  ///< it stopped at its work bound: the result holds
                        ///< only what was finished before (see below)
  };
  /// Steps one search may take per unit of the graph's size n (its places
  /// plus its curves, see `GetSearchWorkBound`).
  static constexpr int64_t kSearchStepsPerUnit = 256;
  /// The status of the last search; kComplete before the first.
  SearchStatus GetSearchStatus() const { return searchStatus; }
  /// The steps the last search took: every step of a walk or a chord, every
  /// scan step and every division of the all-regions search.
  int64_t GetSearchWork() const { return searchWork; }
  /// The most steps one search of the graph may take, for the graph's size
  /// n (places plus curves) as the last search found it:
  /// kSearchStepsPerUnit × (n + 2) × (1 + ⌊√n⌋).  Sound drawings stay far
  /// below it: the searches take a few steps per unit on the real drawings
  /// and on grids of 10^5 units, where a runaway walk inside a runaway
  /// division would take of the order of (64 n)^3.  A search that reaches
  /// it stops and says so in `GetSearchStatus`: the all-regions and outer
  /// boundary searches keep the records they had finished, a pick finds
  /// nothing (a region whose holes were not all found would cover them).
  /// A single walk longer than 64 steps per unit is given up on its own and
  /// reported the same way.
  int64_t GetSearchWorkBound() const { return searchWorkBound; }

  // ---- Progress ----------------------------------------------------------

  /// Told the share of an all-regions search done, in [0, 1], on the
  /// searching thread; it must not touch the graph.
  using ProgressCallback = void (*)(double share, void* user);
  /// Sets the callback `SearchPolygons` tells its progress to (null: none).
  /// It is told 0 when the division starts, then each time the share has
  /// grown by at least `kProgressStep`, and 1 at the end.
  void SetProgressCallback(ProgressCallback callback, void* user) {
    progressCallback = callback;
    progressUser = user;
  }
  /// The smallest growth of the share between two calls of the callback.
  static constexpr double kProgressStep = 0.01;
  /// The share of the running (or last) all-regions search done: the pieces
  /// of the regions it has finished or dropped over the pieces all its
  /// regions will hold, which is known once the outer boundaries are found
  /// (every piece borders two regions, or one and the outside).  Readable
  /// from the callback, or from another thread as a rough figure.
  double GetSearchProgress() const { return searchProgress; }

  // ---- Search state ------------------------------------------------------

  /// Clears the dealt mark of every place of the graph; the curves' flags
  /// stay as they are.
  void ResetPlaceState();
  /// Sets (`on`) or clears `IsDealed` on the curve of every piece of the
  /// record's outer loop; inner loops are ignored.
  void SetSearchPolygonCurveState(CSearchPolygon& rec, bool on);

  // ---- Result polygons (polygon output) ----------------------------------

  /// True when `pt` lies strictly inside `polygon` and in none of its holes,
  /// judged with the graph's tolerance; a point on the boundary is not
  /// contained.
  bool PolygonContainPoint(CPolygon* polygon, const CVec2<double>& pt);
  /// True when `pt` lies inside `polygon` or on its boundary, within the
  /// graph's tolerance.
  bool PolygonIncludePoint(CPolygon* polygon, const CVec2<double>& pt);
  /// Releases `polygon` with `Free` and sets the pointer to null; a null
  /// pointer is left alone.  The result coedge map is not touched.
  void FreePolygon(CPolygon*& polygon);

  // ---- Checks ------------------------------------------------------------

  /// Checks the graph's invariants: curve count and list agree with the
  /// index (each curve indexed once under its stored box), every curve has
  /// a kernel curve, a valid box and computed crossings, place lists are
  /// sorted (within the tolerance), and every place names another curve of
  /// the graph and has a twin on that curve that names this curve back.
  /// Writes the first failure to `*report` when it is not null.  Costs a
  /// pass over all curves and places; meant for tests and debugging.
  bool Validate(std::string* report = nullptr) const;

 private:
  // The project's own tests reach private members through this one friend.
  template <typename Part>
  friend struct TestAccess;

  // ---- Work meter --------------------------------------------------------

  /// Starts the meter of a search: counts the graph's size into
  /// `pieceCount`, sets the bound and a clear status.
  void BeginSearchWork();
  /// Takes one step; false, and the status set, once the bound is reached.
  bool SpendSearchStep() {
    if (searchWork >= searchWorkBound) {
      searchStatus = SearchStatus::kWorkBoundReached;
      return false;
    }
    ++searchWork;
    return true;
  }
  /// A walk ran out of its own step bound and was given up.
  void NoteWalkGivenUp() { searchStatus = SearchStatus::kWorkBoundReached; }
  bool SearchWorkLeft() const { return searchWork < searchWorkBound; }

  // ---- Lifecycle helpers -------------------------------------------------

  bool GetIsAutoCrsPlace();
  void SetIsAutoCrsPlace(bool on);
  bool GetNeedRebuildBox();
  void SetNeedRebuildBox(bool on);
  /// `c`'s place list; `c` must not be null.
  std::vector<CGraphPlace*>* GetPlaceList(CGraphCurve* c);

  // ---- Curve intake helpers ----------------------------------------------

  /// Wraps `c` in a new graph curve (the only place graph curves are made),
  /// counts it and, as crossings are computed at intake, computes its
  /// crossings and indexes it.  The caller appends it to `curveList`.
  CGraphCurve* AddRefCurve(CCurve2d* c);
  /// Cuts the arc or elliptic arc `*src` at its extreme point in +x (a clone
  /// of it when `bClone`); `halves` receives the first and the second half.
  /// False, and nothing changed, when it is not such a curve or cannot be
  /// cut there.
  bool SplitArcEllipse(CCurve2d** src, CCurve2d** halves, bool bClone);
  /// Cuts the arc or elliptic arc `part` (the graph's own) where it is
  /// farthest in -x, when that point lies inside it: `part` keeps the first
  /// piece and the second comes back.  Null, nothing changed, otherwise.
  /// The walks start at the leftmost place of a group, which is on the
  /// group's outer boundary only when no curve bulges out left of its ends.
  CCurve2d* CutAtLeftmostPoint(CCurve2d* part);
  /// Wraps the parts of a cut input curve (two or more, in order), lists
  /// them and records their source, each with the end parameter of the
  /// first part; returns the last part's graph curve.
  CGraphCurve* AddSplitParts(const std::vector<CCurve2d*>& parts, CCurve2d* intact);

  // ---- Crossing places ---------------------------------------------------

  /// Grows the new curve's box by half the tolerance, intersects it with
  /// every indexed curve whose box overlaps, then indexes it.  The bool is
  /// not used.
  void CalCurvePlace(CGraphCurve* curve, bool);
  /// Grows the new curve's box by half the tolerance, hands every indexed
  /// curve whose box overlaps it to `meet`, in the index's order, then
  /// indexes it and marks its crossings computed.
  template <typename Meet>
  void IndexCurve(CGraphCurve* curve, Meet meet) {
    CBox2<double> b = curve->GetBox();
    b.Inflate(distEpsilon * 0.5);
    curve->SetBox(b);
    const double bmin[2] = {b.minX, b.minY};
    const double bmax[2] = {b.maxX, b.maxY};
    rtree.FindOverlapping(bmin, bmax, [&meet](CGraphCurve* e) {
      meet(e);
      return true;
    });
    rtree.AddEntry(bmin, bmax, curve);
    curve->SetIsCalCrsPlace(true);
  }
  /// The crossings of the graph curves a batch made (in intake order):
  /// indexed one by one as single intake does, the candidate pairs then
  /// intersected on worker threads and their places added in that order.
  void AddBatchCrossings(const std::vector<CGraphCurve*>& made);
  /// The batch intake, with or without tags.
  std::vector<CGraphCurve*> AddCurves(const std::vector<CCurve2d*>& curves, bool bClone,
                                      const std::vector<int64_t>* tags);
  /// Drops every place and index entry and computes the crossings of every
  /// curve that had them again, in list order, with the tolerance in use.
  void RecomputeCrossings();

  // ---- Place merging helpers ----------------------------------------------

  /// Repairs close places over the whole graph (run before the enumerating
  /// searches; the changes stay): crossings of one pair of curves lying
  /// outside either curve's range are removed (and replaced by one at
  /// touching ends), a missing crossing of two curves that both cross
  /// a third one at the same point is added, and each junction is made one
  /// position on every curve through it.
  void CheckPlacesInDisEpsilon();
  /// What every search does first: the close places repaired and, with a
  /// gap size set, the bridges made again if the curves changed.
  void PrepareForSearch();
  /// Drops the bridges and makes them again from the caller's curves.
  void RebuildBridges();
  /// The free ends of the caller's curves (bridges ignored), in curve order.
  std::vector<FreeEnd> FindFreeEnds();
  /// The points of the other caller's curves nearest to a free end, farther
  /// than the tolerance and within `radius`, nearest first (as `FreeEnd`s
  /// of that end with the nearest fields filled).
  std::vector<FreeEnd> NearestCurvePoints(const FreeEnd& end, double radius);
  /// Whether the line from a to b overlaps a caller's curve along a stretch.
  bool RunsAlongACurve(const CVec2<double>& a, const CVec2<double>& b);
  /// Fills the nearest fields and the bridged flag of each free end.
  void FillNearest(std::vector<FreeEnd>& ends, double radius);
  /// Sorts, by parameter, every place list that is out of order by more
  /// than the tolerance somewhere.
  void SortDisorderedPlaceLists();
  /// Makes every junction one position on each curve through it.  Where
  /// curves cross within the tolerance of each other but not at one point,
  /// a curve can meet the junction at two positions a little more than the
  /// tolerance apart, and the tiny piece between them would join the
  /// junction to itself: the walks would take it for a loop.  Such
  /// positions (at most 2 x `distEpsilon` apart, see `MeetAtOneJunction`)
  /// become one, as do two positions of a curve that curls between them
  /// without leaving the tolerance of either (a small circle round a
  /// corner), and on every curve through the junction its places move to
  /// the curve's point nearest the mean of their points (within the stretch
  /// they span, so the order of places stays); two curves through it that
  /// cross neither there nor within 2 x `distEpsilon` of it are given a
  /// crossing there.  Junctions are found before anything moves, so the
  /// outcome depends neither on the order nor on the direction of the curves.
  void UniteJunctionPositions();
  /// Moves the two places of every crossing whose points lie farther apart
  /// than `distEpsilon` (ends of two curves running side by side, each end
  /// within the tolerance of the other curve but not of the other end) to
  /// where their curves pass nearest the middle of the two, when that keeps
  /// every place in its position and the two within the tolerance; so that
  /// consecutive pieces of a loop meet within the tolerance.
  void BringTwinsTogether();
  /// Whether the positions of `before` and `after` on `c` belong to one
  /// junction: two curves crossing `c` clearly there (or ending on it,
  /// along it), one at each, cross each other clearly within 2 x
  /// `distEpsilon` of where they cross `c`, at one position with one of
  /// those crossings; and no curve but a copy of `c` crosses `c` at both
  /// positions (that is a lens of two crossings).
  bool MeetAtOneJunction(CGraphCurve* c, CGraphPlace* before, CGraphPlace* after);
  /// Range repair of two places `*a` before `*b` of `c` within `tol` that
  /// cross the same curve; sets `*a` / `*b` to null for places it destroyed
  /// (each with its twin) and returns true when it destroyed any.
  bool ProcessPlacesIn2DisEpsilonFromSameCurve(CGraphCurve* c, CGraphPlace** a, CGraphPlace** b, double tol);
  /// True when `tB` lies within `tol` of an end of `c1` and `tAt` within
  /// `tol` of an end of `c2`; `tA` and `tBt` are not used.
  bool IsBoundaryPts(CCurve2d* c1, CCurve2d* c2, double tA, double tB, double tAt, double tBt, double tol);
  /// Adds one crossing pair at the end points of `c1` and `c2` when exactly
  /// one pair of their ends lies within `distEpsilon`; true when added.
  bool AddNewBoundaryPlaceToCurve(CGraphCurve* c1, CGraphCurve* c2);

  // ---- Walking: turn classification and ordering -------------------------

  /// Classifies the direction L (curvature kL) leaving a place against the
  /// direction R (curvature kR) back along the arriving piece into `vp`.
  /// False, `vp` untouched, when R or L is missing; false with side 2 when
  /// both directions and curvatures are the same.
  bool VectorsMult(double kR, CVec2<double> R, double kL, CVec2<double> L, CGraphVectorParam& vp);
  /// Classifies the turn from `arriving` (ending at the place) to `leaving`
  /// (starting there); pieces that leave in the same direction with the same
  /// curvature are told apart by their far ends.  False when they cannot be.
  bool VectorsMult(CGraphCurveParam& arriving, CGraphCurveParam& leaving, CGraphVectorParam& vp);
  /// Ranks candidates `a` and `b` from their records: with `order` true 2
  /// when `a` ranks first, 1 when `b` does (exchanged with `order` false), 0
  /// when they cannot be told apart.
  int CompareVecAngle(CGraphCurveParam& a, CGraphCurveParam& b, CGraphVectorParam& vpA, CGraphVectorParam& vpB,
                      bool order);
  /// With `order` true: whether `c1` ranks before `c2` as seen from the
  /// arriving piece `p` (records already filled); negated with `order` false.
  bool CompareItem(CGraphCurveParam& p, CGraphCurveParam& c1, CGraphVectorParam& vp1,
                   CGraphCurveParam& c2, CGraphVectorParam& vp2, bool order);
  /// Classifies both candidates against `p`; 1 when `c1` ranks first, -1
  /// when `c2` does (ties included), 0 when neither could be classified.
  /// The bool is not used.
  int CompareCurveParam(CGraphCurveParam& p, CGraphCurveParam& c1, CGraphCurveParam& c2, bool);

  // ---- Walking: navigation ------------------------------------------------

  /// The first free place of the position after `place`'s along `curve`
  /// (places within `distEpsilon` of each other, chained, are one
  /// position); null when that position is all dealt or there is none.
  CGraphPlace* GetForwardsPlace(CGraphCurve* curve, CGraphPlace* place);
  /// As `GetForwardsPlace`, towards decreasing parameter.
  CGraphPlace* GetBackwardsPlace(CGraphCurve* curve, CGraphPlace* place);
  /// Appends the places of `place`'s position: `place`, the later ones,
  /// then the earlier ones nearest first.
  void GetSamePlaceList(CGraphCurve* curve, CGraphPlace* place, std::vector<CGraphPlace*>& places);
  /// Appends the places of the junction at `place`: those of its position
  /// on `curve` (as `GetSamePlaceList`), then for each of them with a twin
  /// the places of the twin's position on the crossed curve.  With `curves`,
  /// the curve each appended place lies on is appended there.
  void GetJunctionPlaceList(CGraphCurve* curve, CGraphPlace* place, std::vector<CGraphPlace*>& places,
                            std::vector<CGraphCurve*>* curves = nullptr);
  /// Appends the points of the places of the junction at `place` (those
  /// `GetJunctionPlaceList` gathers) that lie farther than `reach` from
  /// `place`'s own point, a point repeated in a row once.  At a junction of
  /// n copies of one curve the list holds n^2 places, nearly all at one
  /// point: a walk asking where the junction reaches needs only the others.
  void GetJunctionPointsApart(CGraphCurve* curve, CGraphPlace* place, double reach, std::vector<CVec2<double>>& points);
  /// The place of `curve` at `place`'s parameter that crosses `other`, or null.
  CGraphPlace* GetCrsPlace(CGraphCurve* curve, CGraphPlace* place, CGraphCurve* other);
  /// `place`'s crossed curve and twin; `curve` is not used.
  void GetOtherPlace(CGraphCurve* curve, CGraphPlace* place, CGraphCurve** otherCurve, CGraphPlace** otherPlace);
  /// The first piece of `pieces` that starts at `place`'s point (within
  /// `distEpsilon`), or `pieces.end()`.
  std::vector<CGraphCurveParam>::iterator FindSamePoint(CGraphCurve* curve, CGraphPlace* place,
                                                        std::vector<CGraphCurveParam>& pieces);
  /// Chooses the piece that follows `cur` into `next`: with `order` true the
  /// leftmost turn, with false the rightmost.  Candidates that would close a
  /// negligible two-piece loop with `cur` are refused; crossings that lead
  /// nowhere are marked dealt.  May move `cur.endPlace` to the place of the
  /// same position whose twin starts `next`.  False, `next` unchanged, when
  /// no candidate is found.  Allocates only to test a closing candidate.
  bool GetNextCurve(CGraphCurveParam& cur, CGraphCurveParam& next, bool order);
  /// As `GetNextCurve`, with every candidate that runs from `avoid`'s start
  /// point to its end point (both within `distEpsilon`) left out before the
  /// ranking, so that the next best turn is taken instead; a null `avoid`
  /// leaves nothing out.
  bool GetNextCurveAvoiding(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                            const CGraphCurveParam* avoid);
  /// As `GetNextCurveAvoiding`, noting in `notes` (when given) each mark it
  /// changes, as it changes it.
  bool NextCurveNoting(CGraphCurveParam& cur, CGraphCurveParam& next, bool order, const CGraphCurveParam* avoid,
                       PlaceMarkNotes* notes);
  /// As `GetNextCurve`, the candidates taken from the whole junction at
  /// `cur`'s end (`GetJunctionPlaceList`): a curve met there only through a
  /// crossed curve competes too, unless it leaves back along `cur` or the
  /// way of the piece already chosen, closes a lens thinner than the
  /// tolerance with `cur` either way out, or crosses `cur`'s curve or the
  /// chosen piece's curve near the arrival at a place outside the junction;
  /// nor when `cur` itself starts in that junction.  When such a piece wins,
  /// `cur` keeps the end place it arrived at.  `junction` is scratch.  With
  /// `nearArrivalOnly`, such a piece competes only when it starts within the
  /// junction's reach of the arrival.
  bool GetNextCurveOverJunction(CGraphCurveParam& cur, CGraphCurveParam& next, bool order,
                                std::vector<CGraphPlace*>& junction, bool nearArrivalOnly = false);
  /// As `GetNextCurve`, noting in `notes` the marks it changes.
  bool GetNextCurveNoted(CGraphCurveParam& cur, CGraphCurveParam& next, bool order, PlaceMarkNotes& notes);
  /// Closes the loop `x` that a walk has just cut off where it came back to
  /// its own path (in walking order, met from outside, so that its inside
  /// lies on its right), for the rest of the walk; every mark goes through
  /// `notes`.  Dealing the ends of its pieces is not enough: where more
  /// than two curves meet, another place of the same junction builds the
  /// same piece again, and the walk, going on from the joint, would run
  /// into the loop and take its inner faces.  So every junction of the loop
  /// but the joint is closed on every curve meeting there, and the branches
  /// that leave the joint into the loop's inside are closed at their far
  /// ends; the branches on its outside stay open.
  void CloseCutOffLoop(const std::vector<CGraphCurveParam>& x, PlaceMarkNotes& notes);

  // ---- Search record -----------------------------------------------------

  /// The start point of the record's first outer piece; false, `pt`
  /// unchanged, for an empty outer loop.
  bool SearchGonFirstPoint(CSearchPolygon& rec, CVec2<double>& pt);

  // ---- Search state helpers ----------------------------------------------

  /// Clears `IsDealed`, `IsExcluded`, `IsStartCurveDealed` and every
  /// place's dealt mark over the whole graph; `IsOuterCurve`, the box and
  /// crossing bits and the tangent and curvature caches stay.
  void ResetState();
  /// Sets `IsDealed` on every curve of `pathCurveSet`.
  void SetPathDealed();
  /// Sets (`on`) or clears the dealt mark of both places of every piece of
  /// the record's outer loop.
  void SetPlaceState(CSearchPolygon& rec, bool on);
  /// Marks dealt the twins of both places of every piece of `pieces` (the
  /// places of the same crossings on the other curves); the record is not
  /// consulted.
  void SetRelatedCurveParamsInSearchGonDealed(std::vector<CGraphCurveParam>& pieces, CSearchPolygon& rec);
  /// At every joint of the record's outer loop, closes the branches that
  /// leave the joint before the loop's own continuation.
  void SetCurveParamsInSelfIntSearchPolygonDealed(CSearchPolygon& rec);
  /// One joint of `SetCurveParamsInSelfIntSearchPolygonDealed`, from the
  /// piece `prev` arriving to the piece `cur` leaving.
  void SetSelfIntPlaceDealed(CGraphCurveParam& prev, CGraphCurveParam& cur);
  /// The number of places plus one, summed over all graph curves: an upper
  /// bound on the number of pieces.
  int CalcAllCurveParamCount();

  // ---- Results: polygon output, loop orientation, inner loops -----------

  /// A new kernel polygon from the record's piece lists (outer list first,
  /// then the inner lists; lists of fewer than two pieces give no loop),
  /// one coedge per piece except where the two halves of a curve that
  /// intake cut meet at the cut: those become one coedge on the joined
  /// curve.  Loop tolerances are the loops' own, capped at 0.1 and never
  /// below `distEpsilon`.  With `fillMap` every coedge is entered in
  /// `resultCoedgeMap` against its piece's graph curve, replacing an entry
  /// already there for the same address.  Null (and nothing entered) when
  /// the first loop runs clockwise or the polygon is invalid.  The record is
  /// not changed; the caller owns the polygon.
  CPolygon* GetPolygon(CSearchPolygon& rec, bool fillMap);
  /// True when `q` ends exactly at the cut of an input curve that intake
  /// halved, `next` is the other half starting there, and no other curve
  /// crosses `q`'s curve at the cut.
  bool CanMergeSplitPieces(CGraphCurveParam& q, CGraphCurveParam& next);
  /// Removes the map entries of every coedge of `polygon`; null is ignored.
  void EraseMapInfoBeforDeletePoly(CPolygon* polygon);
  /// Position of `pt` against `polygon` (holes included) with the graph's
  /// tolerance: kPosInside, kPosOnBoundary or kPosOutside.
  ValuePosition GetPointPolygonPosition(const CVec2<double>& pt, CPolygon* polygon);

  /// True when the pieces enclose no area: their mean width (area over
  /// perimeter) is below the kernel's `g_DistEpsilon`, as where they run out
  /// and back along each other.  No region, whatever way they run.
  bool EnclosesNoArea(const std::vector<CGraphCurveParam>& pieces);
  /// True when the pieces form a valid loop of real extent (area above
  /// `distEpsilon` squared, mean width above `distEpsilon`) running
  /// anticlockwise.  The list is not changed.
  bool IsAnticlosewiseCurveParam(std::vector<CGraphCurveParam>& pieces);
  /// Removes spurs (two consecutive pieces that close on themselves with no
  /// real area), then, when the rest is a valid loop of real extent (mean
  /// width at least a quarter of `distEpsilon`), turns it anticlockwise and
  /// returns true.  False leaves the list pruned but not reversed.
  bool AdjustToAnticlosewiseCurveParam(std::vector<CGraphCurveParam>& pieces);
  /// The spur removal of `AdjustToAnticlosewiseCurveParam` alone: removes
  /// every two consecutive pieces that close on themselves with no real
  /// area (the last piece and the first count as consecutive).
  void RemoveSpurs(std::vector<CGraphCurveParam>& pieces);
  /// Appends to `to` the pieces of `from` from last to first, each with its
  /// places exchanged; `to` is not emptied first.
  void ReverseCurveParams(std::vector<CGraphCurveParam>& from, std::vector<CGraphCurveParam>& to);

  /// Gives each island (an anticlockwise outline) to the region that
  /// contains it directly, as a reversed hole loop of the region's polygon;
  /// an island inside another island of the same region is left for a
  /// region nearer to it.  Every island record is emptied and its polygon
  /// released; the regions' piece lists are not changed.
  void MatchInnerLoop(std::vector<CSearchPolygon>& regions, std::vector<CSearchPolygon>& islands);
  /// Enters for coedge n-1-k of `reversed` (the reversed clone of `loop`)
  /// the graph curve mapped to coedge k of `loop`, replacing an entry
  /// already there.
  void CopyLoopCoedgeMap(CLoop* loop, CLoop* reversed);

  // ---- Pick-point search: start curve and closed region -----------------

  /// Makes `a` end at the place of its curve, at its end position, that
  /// crosses `b`'s curve where `b` starts (exchanging two entries of the
  /// place list within the tolerance); nothing when none is found or `a`
  /// already meets `b` there.
  void CorrectTheNextPlace(CGraphCurveParam& a, CGraphCurveParam& b);
  /// The same for the start of `a` and the end of `b`.
  void CorrectThePlace(CGraphCurveParam& a, CGraphCurveParam& b);
  /// Undoes, last first, the exchanges the two corrections above made since
  /// the last call, so that every search starts from the lists as the place
  /// repair left them.
  void UndoPlaceExchanges();

  /// Chooses the start piece for `pt`: on the curve hit highest by the
  /// vertical ray from `pt` downwards, the piece containing the hit,
  /// directed so that `pt` lies on its left.  Curves whose boxes lie under
  /// `pt` but that are not hit (or are unusable) are marked `IsExcluded`
  /// for the rest of the search; excluded curves are skipped.  True when a
  /// curve was hit; `start`'s places stay as they were when the hit lies
  /// within the tolerance of the curve's last place.  A hit on a junction
  /// (within `g_DistEpsilon`) starts on the piece leaving the junction first
  /// clockwise from straight up (`StartAtJunctionBelow`); any other hit on
  /// the piece that holds it.
  /// The region stage of a pick: the first loop that a walk from a curve
  /// below `pt` closes around it, as a new polygon (its pieces and cut-off
  /// loops in `rec`), or null.
  CPolygon* FindPickRegion(const CVec2<double>& pt, CSearchPolygon& rec);
  /// The hole stage of a pick: the outer boundaries of the groups left free
  /// inside `rec.polygon` become its holes, unless `pt` lies in one of them.
  void AddPickRegionHoles(const CVec2<double>& pt, CSearchPolygon& rec);
  bool GetClosestStartCurve(const CVec2<double>& pt, CGraphCurveParam& start);
  /// The start piece for a point straight above the junction at `place` of
  /// `curve`: of the pieces leaving the junction on curves not excluded,
  /// the one met first turning clockwise from +y, so that the region above
  /// the junction lies on its left.  False, `start` unchanged, when no
  /// piece leaves it.
  bool StartAtJunctionBelow(CGraphCurve* curve, CGraphPlace* place, CGraphCurveParam& start);
  /// Walks leftmost turns from `start` until the walk is back at its start
  /// and appends the loop to `rec.curveParams` (all its places dealt); true
  /// when it closed.  Dead ends are backed out of (their places dealt), and
  /// loops the walk closes on its own path are cut off into
  /// `rec.loopCurveParams`.  Every curve the walk stands on is added to
  /// `pathCurveSet`.  `nearArrivalOnly` as for `GetNextCurveOverJunction`.
  bool GetCloseRegion(CGraphCurveParam start, CSearchPolygon& rec, bool nearArrivalOnly = false);
  /// Closes `loop`, the stretch a walk cut off its path where `cur` came
  /// back to it, with `cur` appended: their places and twins are dealt and
  /// the joint from `cur` into the loop's first piece meets through twins.
  void CloseOwnLoop(std::vector<CGraphCurveParam>& loop, const CGraphCurveParam& cur);

  // ---- Pick-point search: marking of inner and outer curves -------------

  /// Before the hole search in the region `rec` (polygon set, outline in
  /// `curveParams`): marks used (`IsDealed`, places dealt) every curve that
  /// lies outside the region or meets its outline, so that only curves
  /// that start inside and touch the outline nowhere stay free; of the
  /// curves meeting at the outline's first position, only the places
  /// inside the region and at that position stay (or become) free, so that
  /// a loop hanging into the region there is found as an island.
  void SetOutPlaceDealed(CSearchPolygon& rec);
  /// Marks `IsDealed` every free curve that starts inside the record's
  /// polygon (or, when it has none, inside a polygon built from its lists
  /// for this call); nothing when no polygon can be built.
  void SetInnerCurveDealed(CSearchPolygon& rec);

  // ---- Start point and start piece of the outer walks -------------------

  /// True when place `p` comes before place `q`: farther left by more than
  /// `distEpsilon`, or level in x (within `distEpsilon`) and lower.
  bool IsLeftLowerPlace(const CGraphPlace* p, const CGraphPlace* q) const;
  /// The curve holding the leftmost, lowest place over the curves that are
  /// neither `IsDealed` nor `IsStartCurveDealed`; writes the place's
  /// parameter to `t`.  Null, `t` unchanged, when no curve qualifies.
  /// Curves that can never start a walk (fewer than two places, or all at
  /// one parameter) are marked `IsDealed` on the way.
  CGraphCurve* GetStartPt(double& t);
  /// As `GetStartPt(t)`, visiting only the curves of `scan` that can hold a
  /// place coming first, with the same result and the same marks.  `scan`
  /// is made from the index at the start of a search's passes and serves
  /// all of them; a curve found `IsDealed` or `IsStartCurveDealed` is
  /// dropped from it, so no curve may lose both marks while it is in use.
  CGraphCurve* GetStartPt(double& t, StartPtScan& scan);
  /// Fills `piece` with the piece that leaves the place of `curve` at `t`
  /// first anticlockwise from -x (on `curve` or on a curve crossing there),
  /// marks its curve `IsDealed` and `IsStartCurveDealed`, and returns true.
  /// False, with `curve` marked `IsDealed` and `piece` unchanged, when no
  /// piece leaves there.
  bool GetStartCurve(CGraphCurve* curve, const double& t, CGraphCurveParam& piece);

  // ---- Outer boundary search ----------------------------------------------

  /// Walks rightmost turns from `start` and appends a record for the closed
  /// outer boundary (when it closes anticlockwise) and one for every loop
  /// cut off where the walk came back to a place it had passed.  True when
  /// the boundary closed anticlockwise, or when the walk ended without
  /// closing after cutting off a loop (the start curve is then marked
  /// `IsOuterCurve`).  The records carry no polygon.
  bool GetOutPolygons(const CGraphCurveParam& start, std::vector<CSearchPolygon>& out);
  /// The start passes of the outer boundary search: one walk per group of
  /// curves, each closed boundary appended to `out` (no polygons built, no
  /// nesting filter), each finished group marked used.
  void RunOuterBoundaryPasses(std::vector<CSearchPolygon>& out);
  /// The outer boundary of every connected group, nested ones included, as
  /// new polygons: the outer search without its nesting filter.
  void GroupBoundaries(std::vector<CPolygon*>& out);
  /// Marks `curve` and the group of curves connected to it through places
  /// `IsDealed`.  Curves marked `IsOuterCurve` stop the marking and lose
  /// the mark; a start curve that carries it is marked alone and keeps it.
  void SetRelaDealed(CGraphCurve* curve);
  /// Marks dealt the places around every joint of the record's outer loop
  /// and sets `IsOuterCurve` on the curves that meet its closing joint from
  /// outside.
  void SetCurveParamsOutOfSearchPolygonOutFlag(CSearchPolygon& polygon);
  /// The nesting filter over the records from `first` on: removes (and
  /// frees the polygon of) every record without polygon, every record whose
  /// outer loop lies inside another's, and of records whose outer loops
  /// coincide all but the earliest.  The records before `first` are neither
  /// changed nor compared.
  void RemoveNestedOutPolygons(std::vector<CSearchPolygon>& polygons, std::size_t first);

  // ---- All regions: division of a loop into its smallest regions --------

  friend class RegionDivision;    // the working state of one DividePolygon call
  friend class StartPieceChoice;  // the start piece choice of GetStartCurve
  friend class OuterWalk;         // the working state of one GetOutPolygons walk
  friend class OutlineMarking;    // the marking of SetOutPlaceDealed
  friend class IslandMatching;    // the matching of MatchInnerLoop
  friend class WalkPath;          // the step back of every walk

  /// Cuts the anticlockwise loop `rec` (its outer list) one step further:
  /// a chord that leaves the loop into its inside and lands on it again
  /// splits off the part beyond the chord, which is appended to `work`;
  /// loops hanging inside on a stick become inner lists of `rec` and are
  /// appended to `work` as regions of their own; a loop with a spike
  /// removed is appended to `work` for a fresh start.  When no chord is
  /// left, `rec` is a smallest region and is appended to `regions`; a
  /// two-piece loop that covers itself is dropped.
  void DividePolygon(CSearchPolygon rec, std::vector<CSearchPolygon>& regions, std::list<CSearchPolygon>& work);
  /// Of the regions from `first` on (with their polygons, before the holes)
  /// whose outlines are the same edge for edge (start and middle points
  /// within the tolerance; curves drawn twice give such), the later goes,
  /// its polygon released.  The others keep their order.  `outerBoxes[i]`
  /// is the box of the outer loop of region `first + i`, worked out while
  /// its polygon was built.
  void DropRepeatedRegions(std::vector<CSearchPolygon>& polygons, std::size_t first,
                           const std::vector<CBox2<double>>& outerBoxes);
  /// True when piece `b` runs back over piece `a` (opposite directions, no
  /// farther apart than `tol`); `kind` becomes 2 when they cover each other,
  /// 3 when `a` lies within `b`, 4 when `b` lies within `a`.
  bool IsCurveParamOverlap(CGraphCurveParam& a, CGraphCurveParam& b, int& kind, double tol);
  /// A copy of the piece's kernel curve trimmed to the piece, keeping the
  /// curve's own direction.  The caller owns it and releases it with `Free`.
  static CCurve2d* GetPieceSubCurve(const CGraphCurveParam& piece);
  /// The place of `curve`'s list naming `other` at the crossing of the two
  /// curves nearest `x`, or null when there is none: two curves can cross
  /// more than once (the halves of a circle meet at both ends).  Of the
  /// places of that crossing, those within `tol` of the nearest, the first
  /// in the list.
  static CGraphPlace* CrossPlaceNear(CGraphCurve* curve, const CGraphCurve* other, const CVec2<double>& x, double tol);
  /// Makes `a` end and `b` start at the crossing of their two curves
  /// nearest `x` (CrossPlaceNear, each way); false, and nothing changed,
  /// when either curve has no place naming the other.
  static bool JoinAtCrossPlaces(CGraphCurveParam& a, CGraphCurveParam& b, const CVec2<double>& x, double tol);

  // ---- Data, in this order -----------------------------------------------

  double distEpsilon;
  double gapTolerance = 0.0;

 public:
  /// Option: when false the searches empty the piece lists of their result
  /// records before they return.
  bool keepPieceLists = false;
  /// Option: when true every search records each coedge of the polygons it
  /// returns (the pick's and the outer boundaries' too) with its graph curve
  /// in the result coedge map; polygons a search makes and drops on the way
  /// leave no entries.
  bool fillCoedgeMap = false;
  /// Option: the threads `AddCurves` may compute crossings on; 0 (the
  /// default) takes as many as the hardware runs at once, 1 computes them
  /// on the calling thread only.
  unsigned int intakeThreads = 0;

 private:
  uint8_t flags = kNeedRebuildBox | kNeedPlaceRepair;
  // False while a hatch that ignores islands runs its pick: no holes.
  bool pickFindsHoles = true;
  uint32_t curveCount = 0;
  int32_t pieceCount = 0;
  // The work meter of the current (or last) search.
  int64_t searchWork = 0;
  int64_t searchWorkBound = 0;
  SearchStatus searchStatus = SearchStatus::kComplete;
  // Progress of the all-regions search.
  ProgressCallback progressCallback = nullptr;
  void* progressUser = nullptr;
  double searchProgress = 0.0;
  CBox2<double> box;
  std::vector<InputCurve> inputCurves;
  std::vector<CGraphCurve*> curveList;
  // The gap bridges, each also a graph curve in curveList.
  std::vector<GapBridge> bridges;
  CGraphCurveTree rtree;
  std::set<CGraphCurve*> pathCurveSet;
  std::map<CCoedge*, CGraphCurve*> resultCoedgeMap;
  std::unordered_map<CGraphCurve*, SplitPieceInfo> splitPieceMap;
  // The place list exchanges of the current search (curve, the two indices).
  struct PlaceExchange {
    CGraphCurve* curve;
    std::size_t i, k;
  };
  std::vector<PlaceExchange> placeExchanges;
  // The tag the curves being taken in get.
  int64_t intakeTag = CGraphCurve::kNoTag;
  // While a batch is taken in: the graph curves whose crossings wait.
  std::vector<CGraphCurve*>* deferredCrossings = nullptr;
  // The region division's working lists, made by the first division.
  std::unique_ptr<DivisionScratch> divisionScratch;
};

}  // namespace qel
