// The trim that cuts a copy of a graph curve down to one piece of it.
#include "result/piece_trim.h"

namespace qel {

void TrimToPiece(CCurve2d* piece, double s, double e) {
  // Only a strictly increasing pair is forward; equal parameters take the
  // reversed branch.
  const bool forward = e > s;
  if (piece->CanUseRange()) {
    if (forward) {
      piece->SetStartT(s);
      piece->SetEndT(e);
    } else {
      piece->SetStartT(e);
      piece->SetEndT(s);
      piece->Reverse();
    }
    return;
  }
  // A cut the curve refuses is skipped: that end stays the curve's own end.
  if (forward) {
    if (piece->CanSubdivide(s)) piece->Subdivide(s, false);
    if (piece->CanSubdivide(e)) piece->Subdivide(e, true);
  } else {
    if (piece->CanSubdivide(e)) piece->Subdivide(e, false);
    if (piece->CanSubdivide(s)) piece->Subdivide(s, true);
    piece->Reverse();
  }
}

}  // namespace qel
