#pragma once

namespace qel {

/// A closed interval of parameters, [low, high].
template <class T>
struct CInterval {
  T low;
  T high;

  constexpr CInterval() : low(0), high(0) {}
  constexpr CInterval(T low_, T high_) : low(low_), high(high_) {}
  constexpr T Length() const { return high - low; }
  constexpr bool Contains(T t, T tol = T(0)) const { return t >= low - tol && t <= high + tol; }
};

}  // namespace qel
