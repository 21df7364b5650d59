/*
 * Turns a curve object into the plain record the intersection routines compute with, and bounds
 * that record by a box. The record keeps a pointer to the curve, which GeoBox follows for conics,
 * so the curve must outlive it. When MakeGeo returns false the record may be partly filled and
 * must not be used.
 */
#include "kernel/intersect/intersect_geom.h"

#include <typeinfo>

#include "qel/kernel/arc2d.h"
#include "qel/kernel/ellip_arc2d.h"
#include "qel/kernel/line2d.h"

namespace qel {
namespace isect {

namespace {

// Fields of the other kinds are tested too, so they must hold finite values before MakeGeo is
// called.
bool AllFinite(const Geo& g) {
  return std::isfinite(g.t0) && std::isfinite(g.t1) && g.base.IsFinite() && g.dir.IsFinite() && g.c.IsFinite() &&
         g.u.IsFinite() && g.v.IsFinite() && std::isfinite(g.A) && std::isfinite(g.B) && std::isfinite(g.phi0) &&
         std::isfinite(g.period);
}

}  // namespace

// Only the kernel's own curve classes (and classes derived from them, which
// keep their geometry) are understood, so the type code is confirmed by the class.
bool MakeGeo(const CCurve2d* curve, Geo& g) {
  if (curve == nullptr || curve->IsDegenerate()) return false;
  g.curve = curve;
  g.t0 = curve->StartT();
  g.t1 = curve->EndT();
  g.closed = curve->IsClosed();
  switch (curve->Type()) {
    case kCurveLine: {
      const CLine2d* line = dynamic_cast<const CLine2d*>(curve);
      if (line == nullptr) return false;
      g.kind = kGeoLine;
      g.base = line->BasePoint();
      g.dir = line->Direction();
      break;
    }
    case kCurveArc: {
      const CArc2d* arc = dynamic_cast<const CArc2d*>(curve);
      if (arc == nullptr) return false;
      g.kind = kGeoArc;
      g.c = arc->Center();
      // Fixed axes and equal radii let a circle go through the same frame formulas as an ellipse.
      g.u = Vec(1.0, 0.0);
      g.v = Vec(0.0, 1.0);
      g.A = g.B = arc->Radius();
      g.sense = arc->Sense();
      g.phi0 = arc->AngleAt(g.t0);
      g.period = arc->FullLength();
      break;
    }
    case kCurveEllipArc: {
      const CEllipArc2d* ell = dynamic_cast<const CEllipArc2d*>(curve);
      if (ell == nullptr) return false;
      g.kind = kGeoEllipse;
      g.c = ell->Center();
      g.u = ell->MajorDir();
      g.v = ell->MinorDir();
      g.A = ell->MajorRadius();
      g.B = ell->MinorRadius();
      g.sense = ell->Sense();
      // This is the eccentric angle, not the polar one: at ratio 0.5, eccentric 45 degrees is seen
      // from the centre at about 26.6.
      g.phi0 = ell->EccentricAt(g.t0);
      g.period = ell->FullRange();
      break;
    }
    default:
      return false;
  }
  if (!AllFinite(g) || !(g.t1 > g.t0)) return false;
  // IntersectConics divides by both radii.
  if (IsConic(g) && !(g.A > 0.0 && g.B > 0.0)) return false;
  return true;
}

CBox2<double> GeoBox(const Geo& g) {
  // A segment never leaves the box of its ends, but a conic can: a half circle from (1, 0) to (-1,
  // 0) reaches y = 1 or -1.
  if (g.kind == kGeoLine) return CBox2<double>(PointAt(g, g.t0), PointAt(g, g.t1));
  return g.curve->Box();
}

}  // namespace isect
}  // namespace qel
