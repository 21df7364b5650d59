/*
 * Finds where two curves cross, touch or overlap and appends one heap record for each result to
 * the caller's list. Intersect turns both curves into Geo form, settles the tolerance, rejects
 * pairs whose boxes lie apart, and puts the two in a fixed order before Compute collects hits and
 * spans in a Found. The results are then sorted by parameter on c1 and written out in the caller's
 * curve order. The swap flag links the two orders, so every read of a hit or span must honour it.
 */
#include "qel/kernel/curv_curv_int.h"

#include <cmath>
#include <limits>
#include <utility>

#include "kernel/intersect/intersect_geom.h"
#include "kernel/intersect/intersect_hits.h"
#include "kernel/intersect/intersect_pairs.h"
#include "qel/kernel/constants.h"

namespace qel {

namespace {

using isect::Found;
using isect::Geo;

// A fixed order of curves, so that both argument orders run the same
// computation and agree exactly: by kind, then by the defining numbers.
bool GeoLess(const Geo& x, const Geo& y) {
  // Comparing the kind first also gives Compute its precondition a.kind <= b.kind.
  if (x.kind != y.kind) return x.kind < y.kind;
  double kx[10];
  double ky[10];
  int n;
  if (x.kind == isect::kGeoLine) {
    const double lx[6] = {x.base.x, x.base.y, x.dir.x, x.dir.y, x.t0, x.t1};
    const double ly[6] = {y.base.x, y.base.y, y.dir.x, y.dir.y, y.t0, y.t1};
    n = 6;
    for (int i = 0; i < n; ++i) {
      kx[i] = lx[i];
      ky[i] = ly[i];
    }
  } else {
    const double cx[10] = {x.c.x, x.c.y, x.A, x.B, x.u.x, x.u.y, double(x.sense), x.phi0, x.t0, x.t1};
    const double cy[10] = {y.c.x, y.c.y, y.A, y.B, y.u.x, y.u.y, double(y.sense), y.phi0, y.t0, y.t1};
    n = 10;
    for (int i = 0; i < n; ++i) {
      kx[i] = cx[i];
      ky[i] = cy[i];
    }
  }
  for (int i = 0; i < n; ++i) {
    if (kx[i] != ky[i]) return kx[i] < ky[i];
  }
  return false;
}

double Magnitude(const CBox2<double>& b) {
  return std::fmax(std::fmax(std::fabs(b.minX), std::fabs(b.maxX)), std::fmax(std::fabs(b.minY), std::fabs(b.maxY)));
}

void Compute(const Geo& a, const Geo& b, const CBox2<double>& boxA, const CBox2<double>& boxB, double tol, Found& f) {
  const int pair = a.kind * 3 + b.kind;  // a.kind <= b.kind
  switch (pair) {
    case isect::kGeoLine * 3 + isect::kGeoLine:
      isect::IntersectLineLine(a, b, tol, f);
      break;
    case isect::kGeoLine * 3 + isect::kGeoArc:
      isect::IntersectLineCircle(a, b, tol, f);
      break;
    case isect::kGeoLine * 3 + isect::kGeoEllipse:
      isect::IntersectLineEllipse(a, b, tol, f);
      break;
    case isect::kGeoArc * 3 + isect::kGeoArc:
      isect::IntersectCircleCircle(a, b, tol, f);
      break;
    default:
      // The pairs left are those of an ellipse with an arc or with another ellipse.
      isect::IntersectConics(a, b, tol, f);
      break;
  }
  // End hits go in before the filter and the merge so that they pass through both.
  isect::AddEndHits(a, b, boxA, boxB, tol, f);
  isect::DropHitsOnSpans(a, tol, f);
  isect::MergeHits(a, b, tol, f);
}

void Fill(CCurveIntInfo& info, const CCurve2d* curve, double t) {
  info = CCurveIntInfo();
  info.t = t;
  // Evaluated on this curve itself, so the two points of one record may differ slightly within the
  // tolerance.
  info.point = curve->GetPoint(t);
  info.tangent = curve->GetFirstDer(t).Normalized();
}

}  // namespace

CCurvCurvIntersector::CCurvCurvIntersector() : distEpsilon(g_DistEpsilon) {}

CCurvCurvIntersector::~CCurvCurvIntersector() = default;

int CCurvCurvIntersector::Intersect(CCurve2d* c1, CCurve2d* c2, CCurvCurvInt** list) {
  if (list == nullptr) return 0;
  Geo g1;
  Geo g2;
  if (!isect::MakeGeo(c1, g1) || !isect::MakeGeo(c2, g2)) return 0;
  const CBox2<double> box1 = isect::GeoBox(g1);
  const CBox2<double> box2 = isect::GeoBox(g2);
  if (!box1.IsFinite() || !box2.IsFinite()) return 0;
  double tol = distEpsilon;
  // The negated test also catches NaN, which would fail every later comparison.
  if (!(tol >= 0.0) || !std::isfinite(tol)) tol = g_DistEpsilon;
  // Below the rounding of the coordinates no tolerance is meaningful.
  const double noise = 64.0 * std::numeric_limits<double>::epsilon() * std::fmax(Magnitude(box1), Magnitude(box2));
  // At coordinates near 1e9 the noise is about 1.4e-5, so a tolerance of 1e-6 is raised to that.
  if (tol < noise) tol = noise;
  if (!box1.Overlaps(box2, tol)) return 0;

  const bool swap = GeoLess(g2, g1);
  const Geo& a = swap ? g2 : g1;
  const Geo& b = swap ? g1 : g2;
  Found f;
  Compute(a, b, swap ? box2 : box1, swap ? box1 : box2, tol, f);
  const int total = f.nHits + f.nSpans;
  if (total == 0) return 0;

  // Records in increasing parameter on c1 (insertion sort of a few items).
  struct Item {
    double key;
    int index;  // < nSpans: a span, else a hit
  };
  Item items[Found::kMaxHits + Found::kMaxSpans];
  int n = 0;
  for (int i = 0; i < f.nSpans; ++i) {
    const isect::Span& s = f.spans[i];
    // In a span, a and b name its two ends, and 1 and 2 the curves as computed. After a swap c1 is
    // curve 2, on which the ends may run backwards, so the smaller one is the key.
    items[n++] = Item{swap ? std::fmin(s.a2, s.b2) : s.a1, i};
  }
  for (int i = 0; i < f.nHits; ++i) items[n++] = Item{swap ? f.hits[i].t2 : f.hits[i].t1, f.nSpans + i};
  for (int i = 1; i < n; ++i) {
    const Item it = items[i];
    int j = i;
    // The strict comparison keeps equal keys in their order, spans ahead of hits.
    for (; j > 0 && items[j - 1].key > it.key; --j) items[j] = items[j - 1];
    items[j] = it;
  }

  // Appended behind the last record (linked through the member: in the
  // packed record the address of `next` is not pointer-aligned).
  CCurvCurvInt* last = *list;
  while (last != nullptr && last->next != nullptr) last = last->next;
  for (int i = 0; i < n; ++i) {
    // Value-initialised, so next is null and ends the list, and a hit's unused second blocks stay
    // zero.
    CCurvCurvInt* r = new CCurvCurvInt();
    if (items[i].index < f.nSpans) {
      const isect::Span& s = f.spans[items[i].index];
      // Ends on (c1, c2); the first end has the smaller parameter on c1.
      double u1 = s.a1, u2 = s.a2, v1 = s.b1, v2 = s.b2;
      if (swap) {
        u1 = s.a2;
        u2 = s.a1;
        v1 = s.b2;
        v2 = s.b1;
        // With a1=0, a2=5, b1=2, b2=3 the ends on (c1, c2) are (5, 0) and (3, 2); they trade
        // places, so the record starts at 3 on c1, matching its sort key.
        if (u1 > v1) {
          std::swap(u1, v1);
          std::swap(u2, v2);
        }
      }
      r->overlap = 1;
      r->kind = kIntOverlap;
      Fill(r->first1, c1, u1);
      Fill(r->first2, c2, u2);
      Fill(r->second1, c1, v1);
      Fill(r->second2, c2, v2);
    } else {
      const isect::Hit& h = f.hits[items[i].index - f.nSpans];
      r->overlap = 0;
      r->kind = h.crossing ? kIntCrossing : kIntTouch;
      Fill(r->first1, c1, swap ? h.t2 : h.t1);
      Fill(r->first2, c2, swap ? h.t1 : h.t2);
    }
    if (last == nullptr) {
      *list = r;
    } else {
      last->next = r;
    }
    last = r;
  }
  // Counts the records added by this call, not those already in the list.
  return n;
}

void CCurvCurvIntersector::ClearCurvCurvInt(CCurvCurvInt* list) {
  while (list != nullptr) {
    // Read before the delete, since the link lives inside the record.
    CCurvCurvInt* next = list->next;
    delete list;
    list = next;
  }
}

}  // namespace qel
