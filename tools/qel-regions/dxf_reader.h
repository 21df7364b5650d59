#pragma once
#include <string_view>
#include <vector>

#include "drawing.h"
#include "qel/kernel/nurbs2d.h"
#include "read_error.h"

namespace qel_regions {

/// Bounds that keep a hostile file from making the reader loop for ever or
/// exhaust memory through blocks inserted in blocks.
struct DxfLimits {
  /// Inserts nested deeper than this are skipped.
  int maxInsertDepth = 16;
  /// Work of the expansion in all: every entity read, every curve made and
  /// every array cell of an insert entered, counting every copy an insert
  /// makes; what lies beyond is skipped with a warning.
  long maxEntities = 1000000;
  /// The search tolerance the splines' arc chains are made for: each chain
  /// keeps within the search graph's share of it (`kSplineDeviationShare`).
  /// 0 takes the tool's default tolerance for the drawing's extent.
  double splineTolerance = 0.0;
  /// When set, receives every spline read, in model-space coordinates, as
  /// well (for measuring the conversion on real drawings).
  std::vector<qel::CNurbs2d>* splinesOut = nullptr;
};

/// Reads an ASCII DXF drawing into `drawing`: the curves of the model
/// space (the ENTITIES section and the *Model_Space block), with the blocks
/// they insert expanded.
///
/// LINE, ARC, CIRCLE, ELLIPSE, LWPOLYLINE and 2-D POLYLINE (bulges become
/// arcs, the closed flag adds the closing segment), SPLINE (from its
/// control points, knots and weights, else from its fit points and end
/// tangents; it becomes a chain of arcs and lines) and INSERT (position,
/// scale, rotation, column and row arrays, nesting) are read; entities
/// mirrored through their extrusion direction (0, 0, -1) are mirrored.
/// Zero-length polyline segments are dropped; a segment whose bulge is not
/// finite (or huge) is skipped alone, an entity with such a coordinate
/// whole.  Other entities are counted in the drawing's skip counts under
/// their type name, unusable ones under a reason.  A file that ends early gives what it
/// held, its unfinished entity counted as truncated, and a warning.
///
/// False, with a message, when the text is not a DXF file or holds a
/// malformed number (then with its line).
bool ReadDxf(std::string_view text, Drawing& drawing, ReadError& error, const DxfLimits& limits = DxfLimits());

}  // namespace qel_regions
