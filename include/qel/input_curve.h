#pragma once

namespace qel {

class CCurve2d;

/// The record of one `CSearchGraph::AddCurve` call: the curve as the caller
/// handed it (borrowed, `owned` false) or the graph's own intact clone of
/// it (`owned` true, released with the kernel's `Free` by `Clear`).  The
/// record holds no reference on a borrowed curve.
struct InputCurve {
  CCurve2d* curve = nullptr;
  bool owned = false;
};

/// For each half of an input curve that intake cut in two: the intact input
/// curve (the `curve` of its `InputCurve` record, borrowed) and the
/// parameter at which it was cut, which is the end parameter of the first
/// half and the start parameter of the second.
struct SplitPieceInfo {
  CCurve2d* sourceCurve = nullptr;
  double splitT = 0.0;
};

}  // namespace qel
