#pragma once
#include <vector>

#include "qel/graph_curve_param.h"
#include "qel/search_export.h"

namespace qel {

class CPolygon;

/// A region found by a search: its outer loop and its inner loops as lists
/// of directed pieces in walking order, and the kernel polygon built from
/// them.
///
/// Each list is a closed loop: every piece ends where the next one starts,
/// and the last ends where the first starts.  The outer loop of a record
/// that carries a polygon runs anticlockwise.  The pieces borrow the graph's
/// curves and places: the record is stale once the graph is cleared or those
/// curves or places are deleted.
///
/// Ownership of `polygon` (callers rely on this exactly):
/// - The record does not own the polygon through its special members.
///   Copying (construction or assignment) copies the pointer, so both
///   records then refer to the same polygon; moving copies the pointer too,
///   and the moved-from record keeps it.  The destructor never releases it.
/// - Only `Free` releases it (with the kernel object's `Free`).  Of two
///   records that share a polygon, at most one may be freed: the other must
///   be cleared with `Clear` (which forgets the pointer) or left to go out
///   of scope.
/// - A polygon handed out by a search belongs to the caller, who releases it
///   by calling `Free` on one record that holds it.
struct QEL_SEARCH_API CSearchPolygon {
  /// The kernel polygon of the region; null until a search stores one, and
  /// after `Clear` or `Free`.  Shared by copies; see above.
  CPolygon* polygon = nullptr;
  /// The outer loop, piece by piece in walking order.
  std::vector<CGraphCurveParam> curveParams;
  /// One piece list per inner loop, each in walking order.
  std::vector<std::vector<CGraphCurveParam>> loopCurveParams;

  /// No polygon, empty lists.
  CSearchPolygon();
  /// Copies the polygon pointer (now shared) and both lists.
  CSearchPolygon(const CSearchPolygon& other);
  /// Copies the polygon pointer (the source keeps it) and takes both lists,
  /// leaving the source's lists empty.
  CSearchPolygon(CSearchPolygon&& other) noexcept;
  /// As the copy constructor; on an allocation failure the record is left
  /// as it was.
  CSearchPolygon& operator=(const CSearchPolygon& other);
  /// As the move constructor; assigning a record to itself changes nothing.
  CSearchPolygon& operator=(CSearchPolygon&& other) noexcept;
  /// Releases the lists only; the polygon is left alone.
  ~CSearchPolygon();

  /// Forgets the polygon without releasing it, empties the outer list
  /// (keeping its capacity) and drops every inner list.
  void Clear();
  /// Releases the polygon (when there is one), then does what `Clear` does.
  void Free();

  /// The outer loop list itself.
  std::vector<CGraphCurveParam>& CurveParams() { return curveParams; }
  /// The inner loop lists themselves.
  std::vector<std::vector<CGraphCurveParam>>& LoopCurveParams() { return loopCurveParams; }

  /// The kernel's text form of a coedge list made of the outer loop's piece
  /// curves (inner loops are not included).  The caller owns the text and
  /// releases it with delete[], as for every kernel `AsString` text.
  char* CurveParamAsString();
};

}  // namespace qel
