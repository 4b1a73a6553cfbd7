/*
 * Computes window positions and colour conversions in plain integer arithmetic without system
 * calls; the callers measure the windows and the screen.
 */
#include "dialog/window_utils.h"

#include <algorithm>

DialogPoint CentredOverOwner(DialogRect reference, int32_t width, int32_t height, int32_t captionHeight,
                             bool systemMenu, int32_t screenWidth, int32_t screenHeight) {
  int32_t k = captionHeight;
  if (!systemMenu) k -= k / 3;
  // For a reference from 100 to 900, width 400 and k 19, x is 400 / 2 - 19 + 100 = 281. A window
  // wider than the reference starts k left of it.
  int32_t x = std::max(reference.right - reference.left - width, 0) / 2 - k + reference.left;
  if (x + width > screenWidth) x = std::max(screenWidth - width, 0);
  int32_t y = reference.top + std::max(reference.bottom - reference.top - height, 0) / 3;
  if (y + height > screenHeight) y = std::max(screenHeight - height, 0);
  return DialogPoint{x, y};
}

DialogPoint CentredOverParent(DialogRect reference, int32_t width, int32_t height) {
  const int32_t x = std::max((reference.right - reference.left - width) / 2 + reference.left, 0);
  const int32_t y = std::max((reference.bottom - reference.top - height) / 2 + reference.top, 0);
  return DialogPoint{x, y};
}

uint32_t RGBColor16ToColorref(const uint16_t colour[3]) {
  return static_cast<uint32_t>(colour[0] >> 8) | static_cast<uint32_t>(colour[1] >> 8) << 8 |
         static_cast<uint32_t>(colour[2] >> 8) << 16;
}

void ColorrefToRGBColor16(uint32_t colourref, uint16_t colour[3]) {
  // Byte c of the value is channel c, so red comes first; 0xFF becomes 0xFF00, not 0xFFFF.
  for (int32_t c = 0; c < 3; ++c) colour[c] = static_cast<uint16_t>(((colourref >> (8 * c)) & 0xFF) << 8);
}
