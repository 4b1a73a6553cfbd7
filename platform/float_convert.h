#pragma once
// Float-to-integer conversions for values that may be NaN, infinite or
// beyond the target's range, where a plain cast has no defined result: the
// value is truncated toward zero (or floored), pinned to the i32 range, and
// NaN gives 0. For every value inside the range they equal the plain cast.

#include <cmath>
#include <cstdint>

constexpr int32_t TruncToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

inline int32_t FloorToInt32(double value) { return TruncToInt32(std::floor(value)); }
