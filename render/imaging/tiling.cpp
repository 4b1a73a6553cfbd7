#include "render/imaging/tiling.h"

#include <cassert>

int32_t CeilDiv(int32_t a, int32_t b) {
  assert(b != 0);
  // Widened so that a length near the 32-bit limit does not overflow.
  return static_cast<int32_t>((static_cast<int64_t>(a) + b - 1) / b);
}

int32_t TileCount(int32_t width, int32_t height, int32_t side) {
  return CeilDiv(width, side) * CeilDiv(height, side);
}

int32_t TileSpan(int32_t i, int32_t length, int32_t side) {
  const int32_t last = CeilDiv(length, side) - 1;
  if (i < last) return side;
  return length - last * side;
}
