#pragma once
#include <map>
#include <string>
#include <vector>

#include "qel/kernel/curve2d.h"

namespace qel_regions {

/// Largest coordinate magnitude a drawing may use, in drawing units.  Far
/// beyond any real drawing, and small enough that the graph's default
/// tolerance (1e-3) still spans thousands of representable steps there.
constexpr double kMaxCoordinate = 1e9;

/// Reasons under which the readers count what they could not use.  Entities
/// of kinds that are no curves are counted under their own type name
/// ("TEXT", "HATCH", ...).
namespace skip {
constexpr const char* kNonFinite = "non-finite number";
constexpr const char* kTooLarge = "number beyond 1e9";
constexpr const char* kDegenerate = "degenerate curve";
constexpr const char* kPaperSpace = "paper space entity";
constexpr const char* kNotPlanar = "not in the drawing plane";
constexpr const char* kPolyline3d = "3-D polyline";
constexpr const char* kMesh = "polygon or polyface mesh";
constexpr const char* kUnknownBlock = "insert of an undefined block";
constexpr const char* kExternalBlock = "insert of an external reference";
constexpr const char* kRecursiveBlock = "insert of a block inside itself";
constexpr const char* kTooDeep = "insert nested too deep";
constexpr const char* kExpansionLimit = "insert beyond the expansion limit";
constexpr const char* kTruncated = "truncated entity";
}  // namespace skip

/// Where a curve of a drawing came from: the DXF entity's handle (of the
/// model-space entity, an INSERT for a curve of a block) and its layer (a
/// block's curves on layer "0" take the INSERT's).  Empty for text files.
struct CurveSource {
  std::string handle;
  std::string layer;
};

/// What a reader made of a drawing file: the curves it could use, each a
/// kernel curve in model-space coordinates, and counts of what it skipped.
///
/// The drawing owns its curves (one reference each, released with it).
/// Users that hand curves on (to a search graph) hand on clones.
class Drawing {
 public:
  Drawing() = default;
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  /// Takes `curve` (a fresh kernel curve, reference count 0) and returns
  /// true when it is usable: finite, not degenerate, within kMaxCoordinate.
  /// Otherwise releases it, counts it under the reason and returns false.
  /// Null is counted as degenerate.
  bool AddCurve(qel::CCurve2d* curve);
  /// `AddCurve(curve)`, remembering where the curve came from.
  bool AddCurve(qel::CCurve2d* curve, const CurveSource& source);
  /// Counts `count` items skipped for `reason`.
  void Skip(const std::string& reason, long count = 1);
  /// Records a remark about the file (kept once per distinct text, at most
  /// kMaxWarnings of them).
  void Warn(const std::string& text);

  const std::vector<qel::CCurve2d*>& Curves() const { return curves_; }
  /// One per curve, in the same order.
  const std::vector<CurveSource>& Sources() const { return sources_; }
  const std::map<std::string, long>& Skipped() const { return skipped_; }
  long SkippedCount() const;
  const std::vector<std::string>& Warnings() const { return warnings_; }
  /// Box of all curves; empty without curves.
  qel::CBox2<double> Box() const;

  /// "dxf" or "text", set by the reader.
  std::string format;

  static constexpr size_t kMaxWarnings = 20;

 private:
  std::vector<qel::CCurve2d*> curves_;
  std::vector<CurveSource> sources_;
  std::map<std::string, long> skipped_;
  std::vector<std::string> warnings_;
};

/// Why `curve` cannot be used (one of the skip reasons), or null when it can.
const char* CurveProblem(const qel::CCurve2d& curve);

/// Why a coordinate or length read from a file cannot be used (kNonFinite
/// or kTooLarge), or null when it can.
const char* NumberProblem(double value);

}  // namespace qel_regions
