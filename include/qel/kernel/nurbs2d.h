#pragma once
#include <vector>

#include "qel/kernel/box2.h"
#include "qel/kernel/export.h"
#include "qel/kernel/vec2.h"

namespace qel {

/// A plane NURBS curve: degree p, control points P_i with weights w_i (all 1
/// when none are given) and a non-decreasing knot vector u_0 .. u_{n+p}, n
/// the number of control points.  The curve is
///   C(u) = sum N_i,p(u) w_i P_i / sum N_i,p(u) w_i,   u in [u_p, u_n],
/// so clamped knots (the first and last p + 1 equal) make it start at P_0
/// and end at P_{n-1}; unclamped ones (periodic splines) do not.
///
/// A value type: it holds its numbers and nothing else.  `Problem()` says
/// why a description cannot be used; the evaluations of such a one return
/// NaN.
class QEL_KERNEL_API CNurbs2d {
 public:
  /// Degrees above this are refused (the evaluation's work grows with the
  /// square of the degree).
  static constexpr int kMaxDegree = 15;

  CNurbs2d() = default;
  /// `weights` empty for a polynomial spline, else one positive weight per
  /// control point.
  CNurbs2d(int degree, std::vector<CVec2<double>> controlPoints, std::vector<double> knots,
           std::vector<double> weights = std::vector<double>());

  /// The closed periodic spline of `degree` over the control polygon
  /// `points` (not repeated at its end): the first `degree` points are
  /// appended again and the knots are uniform, so that the curve closes
  /// with all its derivatives continuous.  `weights` as for the
  /// constructor, one per point of `points`.
  static CNurbs2d Periodic(int degree, const std::vector<CVec2<double>>& points,
                           const std::vector<double>& weights = std::vector<double>());

  /// The cubic spline through `fitPoints` (consecutive repeats dropped),
  /// parametrised by chord length, twice continuously differentiable.  At
  /// each end the given tangent direction (its length does not matter) or,
  /// for a null pointer or a zero vector, a natural end (no curvature).  A
  /// description whose `Problem()` is set when fewer than two distinct
  /// points or non-finite numbers are given.
  static CNurbs2d Interpolate(const std::vector<CVec2<double>>& fitPoints, const CVec2<double>* startTangent,
                              const CVec2<double>* endTangent);

  int Degree() const { return degree_; }
  const std::vector<CVec2<double>>& ControlPoints() const { return points_; }
  const std::vector<double>& Knots() const { return knots_; }
  /// Empty for a polynomial spline.
  const std::vector<double>& Weights() const { return weights_; }
  bool IsRational() const { return !weights_.empty(); }

  /// Why the description cannot be used, or null when it can: a degree
  /// below 1 or above kMaxDegree, fewer than degree + 1 control points, a
  /// knot count other than points + degree + 1, decreasing knots, an empty
  /// parameter range, an inner knot repeated more than `degree` times (the
  /// curve would break apart), a non-finite number, a weight count other
  /// than the point count, a weight that is not positive.
  const char* Problem() const { return problem_; }
  bool IsValid() const { return problem_ == nullptr; }

  /// The parameter range [u_p, u_n].
  double StartU() const;
  double EndU() const;

  /// Point, first and second derivative at u (clamped to the range).  Where
  /// u is a knot, `fromLeft` takes the derivatives of the span ending there
  /// instead of the one starting there (they differ at a kink).  Any of the
  /// outputs may be null.
  void Evaluate(double u, CVec2<double>* point, CVec2<double>* firstDer, CVec2<double>* secondDer,
                bool fromLeft = false) const;
  CVec2<double> GetPoint(double u) const;
  CVec2<double> GetFirstDer(double u) const;
  CVec2<double> GetSecondDer(double u) const;

  /// The distinct knots inside and at the ends of the range, increasing:
  /// the curve is one polynomial (or rational) piece between neighbours.
  std::vector<double> SpanBreaks() const;
  /// The knots inside the range repeated `degree` times or more: there the
  /// curve is only continuous, and may have a corner.
  std::vector<double> Kinks() const;
  /// The box of the control points, which holds the curve (weights are
  /// positive).  Empty for an invalid description.
  CBox2<double> ControlBox() const;

 private:
  void Validate();
  // The index s of the knot span [u_s, u_s+1) used at u.
  int Span(double u, bool fromLeft) const;

  int degree_ = 0;
  std::vector<CVec2<double>> points_;
  std::vector<double> knots_;
  std::vector<double> weights_;
  const char* problem_ = "no control points";
};

}  // namespace qel
