#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#include "qel/kernel/vec2.h"

namespace qel {

/// An axis-aligned box.  The empty box has min = +infinity and
/// max = -infinity, so that extending it by anything gives that thing.
template <class T>
struct CBox2 {
  T minX;
  T minY;
  T maxX;
  T maxY;

  CBox2()
      : minX(std::numeric_limits<T>::infinity()),
        minY(std::numeric_limits<T>::infinity()),
        maxX(-std::numeric_limits<T>::infinity()),
        maxY(-std::numeric_limits<T>::infinity()) {}
  CBox2(T minX_, T minY_, T maxX_, T maxY_) : minX(minX_), minY(minY_), maxX(maxX_), maxY(maxY_) {}
  CBox2(const CVec2<T>& a, const CVec2<T>& b)
      : minX(std::min(a.x, b.x)), minY(std::min(a.y, b.y)), maxX(std::max(a.x, b.x)), maxY(std::max(a.y, b.y)) {}

  bool IsEmpty() const { return !(minX <= maxX && minY <= maxY); }
  bool IsFinite() const {
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
  }
  T Width() const { return maxX - minX; }
  T Height() const { return maxY - minY; }
  CVec2<T> Min() const { return CVec2<T>(minX, minY); }
  CVec2<T> Max() const { return CVec2<T>(maxX, maxY); }

  void Extend(const CVec2<T>& p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  void Extend(const CBox2& b) {
    minX = std::min(minX, b.minX);
    minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX);
    maxY = std::max(maxY, b.maxY);
  }
  /// Grows the box by d on every side.
  void Inflate(T d) {
    minX -= d;
    minY -= d;
    maxX += d;
    maxY += d;
  }
  /// True when the boxes share at least one point once this one is grown by tol.
  bool Overlaps(const CBox2& b, T tol = T(0)) const {
    return !(b.minX > maxX + tol || minX > b.maxX + tol || b.minY > maxY + tol || minY > b.maxY + tol);
  }
  bool Contains(const CVec2<T>& p, T tol = T(0)) const {
    return p.x >= minX - tol && p.x <= maxX + tol && p.y >= minY - tol && p.y <= maxY + tol;
  }
};

}  // namespace qel
