/*
 * Flattens each curve to a line string, gathers the strings into one collection, nodes it and
 * counts the polygons built from the result. Each stage's input is destroyed before its output is
 * checked for null, so the early returns after noding and polygonizing leave no input behind.
 */
#include "geos_polygons.h"

#include <geos_c.h>

namespace qel_bench {
namespace {

static_assert(sizeof(PeerPoint) == 2 * sizeof(double), "points are read as a buffer of x, y pairs");

// A GEOS context that keeps quiet: failures come back as null results.
class Context {
 public:
  Context() : handle_(GEOS_init_r()) {}
  ~Context() { GEOS_finish_r(handle_); }
  // A copy would finish the same handle twice.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  GEOSContextHandle_t handle_;
};

}  // namespace

long GeosPolygons(const std::vector<PeerCurve>& curves, double tol) {
  Context context;
  GEOSContextHandle_t h = context.get();
  std::vector<GEOSGeometry*> lines;
  lines.reserve(curves.size());
  std::vector<PeerPoint> points;
  for (const PeerCurve& c : curves) {
    // Flatten clears `points` first, so one buffer serves every curve.
    Flatten(c, tol, points);
    GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double*>(points.data()),
                                                           static_cast<unsigned>(points.size()), 0, 0);
    // The line string takes the sequence over, so `seq` is not destroyed here.
    if (GEOSGeometry* line = seq ? GEOSGeom_createLineString_r(h, seq) : nullptr) lines.push_back(line);
  }
  // The collection takes the lines over.
  GEOSGeometry* all =
      GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
  if (!all) return -1;
  // Polygonizing needs lines that meet only at their ends, so crossings are split first.
  GEOSGeometry* noded = GEOSNode_r(h, all);
  GEOSGeom_destroy_r(h, all);
  if (!noded) return -1;
  const GEOSGeometry* input[1] = {noded};
  GEOSGeometry* polygons = GEOSPolygonize_r(h, input, 1);
  GEOSGeom_destroy_r(h, noded);
  if (!polygons) return -1;
  const long count = GEOSGetNumGeometries_r(h, polygons);
  GEOSGeom_destroy_r(h, polygons);
  return count;
}

}  // namespace qel_bench
