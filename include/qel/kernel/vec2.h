#pragma once
#include <cmath>

namespace qel {

/// A 2-D point or vector.
template <class T>
struct CVec2 {
  T x;
  T y;

  constexpr CVec2() : x(0), y(0) {}
  constexpr CVec2(T x_, T y_) : x(x_), y(y_) {}

  constexpr CVec2 operator+(const CVec2& o) const { return CVec2(x + o.x, y + o.y); }
  constexpr CVec2 operator-(const CVec2& o) const { return CVec2(x - o.x, y - o.y); }
  constexpr CVec2 operator-() const { return CVec2(-x, -y); }
  constexpr CVec2 operator*(T s) const { return CVec2(x * s, y * s); }
  constexpr CVec2 operator/(T s) const { return CVec2(x / s, y / s); }
  CVec2& operator+=(const CVec2& o) { x += o.x; y += o.y; return *this; }
  CVec2& operator-=(const CVec2& o) { x -= o.x; y -= o.y; return *this; }
  CVec2& operator*=(T s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const CVec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const CVec2& o) const { return !(*this == o); }

  /// Dot product.
  constexpr T Dot(const CVec2& o) const { return x * o.x + y * o.y; }
  /// z of the cross product: positive when o lies anticlockwise of this.
  constexpr T Cross(const CVec2& o) const { return x * o.y - y * o.x; }
  constexpr T SqLength() const { return x * x + y * y; }
  T Length() const { return std::hypot(x, y); }
  /// The vector turned a quarter anticlockwise.
  constexpr CVec2 Perp() const { return CVec2(-y, x); }
  /// Unit vector in the same direction; the zero vector stays zero.
  CVec2 Normalized() const {
    T l = Length();
    return l > T(0) ? CVec2(x / l, y / l) : CVec2();
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

template <class T>
constexpr CVec2<T> operator*(T s, const CVec2<T>& v) { return v * s; }

}  // namespace qel
