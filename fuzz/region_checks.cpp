/*
 * Validates the polygons a search returned and describes the first failure as text, with an empty
 * string meaning success. CheckPolygons and CheckPick both pass polygons through CheckOne, which
 * tests one polygon by itself. CheckPolygons then adds up totals and compares polygons pairwise
 * for duplicates, while CheckPick tests a point against the outline. The order matters: NetArea
 * and the later steps dereference polygons and loops without checks, relying on CheckOne having
 * passed.
 */
#include "region_checks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "qel/kernel/coedge.h"
#include "qel/kernel/coedge_list.h"
#include "qel/kernel/curve2d.h"
#include "qel/kernel/polygon.h"
#include "qel/kernel/position_judge.h"

namespace qel_fuzz {
namespace {

// Green's sums over coordinates of this size round to about this much
// (relative to the area of the drawing's box), as in the property tests.
constexpr double kRoundingRelTol = 1e-12;
constexpr double kSameAreaRelTol = 1e-9;

template <class... Parts>
std::string Say(const Parts&... parts) {
  std::ostringstream s;
  // Seventeen significant digits are enough to tell any two different doubles apart, so a tiny gap
  // or area difference stays visible in the message.
  s.precision(17);
  (s << ... << parts);
  return s.str();
}

double Gap(const qel::CVec2<double>& a, const qel::CVec2<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Loop 0 counts with its sign and further loops are subtracted by absolute value, so the direction
// of a hole does not matter here: areas 10 and -3 give 7, as do 10 and 3.
double NetArea(const qel::CPolygon* p) {
  double a = 0.0;
  for (int i = 0; i < p->LoopCount(); ++i) a += i == 0 ? p->GetLoop(i)->Area() : -std::fabs(p->GetLoop(i)->Area());
  return a;
}

std::string CheckOne(const char* what, size_t index, const qel::CPolygon* p, bool holes, double jointTol,
                     const qel::CPositionJudge& judge) {
  if (!p || p->LoopCount() == 0) return Say(what, " ", index, " has no polygon or no loop");
  for (int i = 0; i < p->LoopCount(); ++i) {
    qel::CLoop* loop = p->GetLoop(i);
    const int n = loop->CoedgeCount();
    if (n == 0) return Say(what, " ", index, " loop ", i, " is empty");
    for (int k = 0; k < n; ++k) {
      const qel::CCurve2d* a = loop->GetCoedge(k)->GetCurve();
      // The modulo wraps the last edge round to the first, so closure is tested too; a loop of one
      // edge compares that curve's end with its own start.
      const qel::CCurve2d* b = loop->GetCoedge((k + 1) % n)->GetCurve();
      if (!a || !b) return Say(what, " ", index, " loop ", i, " has an edge without curve");
      const double g = Gap(a->EndPoint(), b->StartPoint());
      // Written as a negated comparison so that a NaN gap fails as well; the area tests below do
      // the same.
      if (!(g <= jointTol)) {
        return Say(what, " ", index, " loop ", i, ": edges ", k, " and ", (k + 1) % n, " are ", g, " apart");
      }
    }
    const double area = loop->Area();
    if (i == 0 && !(area > 0)) {
      return Say(what, " ", index, " outer loop runs clockwise or has no area (", area, ")");
    }
    if (i > 0 && !holes) return Say(what, " ", index, " has ", p->LoopCount(), " loops");
    if (i > 0 && !(area < 0)) {
      return Say(what, " ", index, " hole ", i, " runs anticlockwise or has no area (", area, ")");
    }
    if (i > 0 && judge.DisjointLoopLoopPosition(loop, p->GetLoop(0)) != qel::kPosInside) {
      return Say(what, " ", index, " hole ", i, " (area ", area, ") is not inside the outer loop");
    }
  }
  const double net = NetArea(p);
  if (!(net > 0)) return Say(what, " ", index, " has no net area (", net, ")");
  return {};
}

bool Near(const qel::CBox2<double>& a, const qel::CBox2<double>& b, double tol) {
  return std::fabs(a.minX - b.minX) <= tol && std::fabs(a.minY - b.minY) <= tol &&
         std::fabs(a.maxX - b.maxX) <= tol && std::fabs(a.maxY - b.maxY) <= tol;
}

// As many outer edges, each starting where one of the other's does: two
// regions of equal area and box can still differ (the halves of a square
// cut along its diagonal).
bool SameOutline(const qel::CPolygon* a, const qel::CPolygon* b, double tol) {
  const qel::CLoop* la = a->GetLoop(0);
  const qel::CLoop* lb = b->GetLoop(0);
  if (la->CoedgeCount() != lb->CoedgeCount()) return false;
  // Start and middle points: the two halves of a lens share their ends.
  auto mid = [](const qel::CCurve2d* c) { return c->GetPoint(0.5 * (c->StartT() + c->EndT())); };
  for (int i = 0; i < la->CoedgeCount(); ++i) {
    const qel::CCurve2d* ca = la->GetCoedge(i)->GetCurve();
    bool found = false;
    for (int k = 0; k < lb->CoedgeCount() && !found; ++k) {
      const qel::CCurve2d* cb = lb->GetCoedge(k)->GetCurve();
      // Comparing start with start is enough because CheckOne has already required both outer
      // loops to run anticlockwise.
      found = Gap(ca->StartPoint(), cb->StartPoint()) <= tol && Gap(mid(ca), mid(cb)) <= tol;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

// With a = 100, b = 100.00000005, boxArea = 1000 and no slack, the allowance is 1e-7 + 1e-9, so
// the difference of 5e-8 agrees.
bool AreasAgree(double a, double b, double boxArea, double slack) {
  return std::fabs(a - b) <= kSameAreaRelTol * std::max(std::fabs(a), std::fabs(b)) + kRoundingRelTol * boxArea + slack;
}

std::string CheckPolygons(const std::vector<qel::CPolygon*>& polygons, bool holes, double tol, double jointTol,
                          Totals& totals) {
  const char* what = holes ? "region" : "outer boundary";
  qel::CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  // Cleared first, so after a failure the totals cover just the polygons accepted before it, with
  // boxArea still 0.
  totals = Totals();
  qel::CBox2<double> all;
  std::vector<double> net(polygons.size());
  for (size_t i = 0; i < polygons.size(); ++i) {
    const std::string fault = CheckOne(what, i, polygons[i], holes, jointTol, judge);
    if (!fault.empty()) return fault;
    net[i] = NetArea(polygons[i]);
    totals.area += net[i];
    for (int k = 0; k < polygons[i]->LoopCount(); ++k) totals.perimeter += polygons[i]->GetLoop(k)->Perimeter();
    all.Extend(polygons[i]->Box());
  }
  if (!all.IsEmpty()) totals.boxArea = all.Width() * all.Height();

  std::vector<size_t> order(polygons.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices rather than polygons, so messages can still name positions in the caller's list.
  // CheckOne has refused NaN net areas, which would break the ordering.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return net[a] < net[b]; });
  for (size_t k = 0; k < order.size(); ++k) {
    // Net areas ascend and are positive, so the difference outgrows the relative allowance: after
    // the first mismatch no later polygon can agree, and the scan stops.
    for (size_t m = k + 1; m < order.size() && AreasAgree(net[order[k]], net[order[m]], totals.boxArea, 0.0); ++m) {
      const qel::CPolygon* a = polygons[order[k]];
      const qel::CPolygon* b = polygons[order[m]];
      if (Near(a->Box(), b->Box(), tol) && SameOutline(a, b, tol)) {
        return Say(what, "s ", order[k], " and ", order[m], " (net area ", net[order[k]], ") are the same");
      }
    }
  }
  return {};
}

std::string CheckPick(qel::CPolygon* polygon, const qel::CVec2<double>& pt, double tol, double jointTol) {
  qel::CPositionJudge judge;
  judge.SetDistEpsilon(tol);
  std::string fault = CheckOne("picked region", 0, polygon, true, jointTol, judge);
  // Any answer but kPosOutside passes, and just loop 0 is consulted, so holes play no part.
  if (fault.empty() && judge.GetPointLoopPosition(pt, polygon->GetLoop(0)) == qel::kPosOutside) {
    fault = Say("the region picked at (", pt.x, ", ", pt.y, ") lies elsewhere: its outline has area ",
                polygon->GetLoop(0)->Area(), " and box (", polygon->Box().minX, ", ", polygon->Box().minY, ")-(",
                polygon->Box().maxX, ", ", polygon->Box().maxY, ")");
  }
  return fault;
}

}  // namespace qel_fuzz
