#pragma once
// Float-to-integer conversion for values that a setting can make as large as
// it likes (gore counts, angles from the field of view): the conversion is
// made only when the value fits, so a hostile setting cannot reach the
// undefined conversion of an out-of-range float.

#include <cstdint>

// The value truncated toward zero into out; false, out untouched, when the
// value is not a number or lies outside the range of int32_t.
inline bool CheckedTruncToInt32(double value, int32_t& out) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  out = static_cast<int32_t>(value);
  return true;
}
