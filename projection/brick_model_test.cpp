#include "projection/brick_model.h"

#include <gtest/gtest.h>

namespace {

TEST(BrickSphereTest, PreviewColourShadesThePaletteColour) {
  const struct {
    int32_t code;
    int32_t r, g, b;
  } cases[] = {
      {0, 255, 255, 255},      // colour 0, full light
      {4 * 6 + 1, 216, 0, 0},  // red at 0.85
      {7 * 6 + 2, 147, 147, 147},
      {2 * 6 + 3, 0, 0, 63},  // blue at 0.25
      {12 * 6 + 5, 76, 94, 82},
      {40 * 6 + 0, 139, 172, 150},  // beyond the palette: its last colour
  };
  for (const auto& c : cases) {
    float out[4] = {-1, -1, -1, -1};
    BrickPreviewColour(c.code, out);
    EXPECT_FLOAT_EQ(out[0], c.r / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(out[1], c.g / 255.0f) << c.code;
    EXPECT_FLOAT_EQ(out[2], c.b / 255.0f) << c.code;
    EXPECT_EQ(out[3], 1.0f);
  }
  float untouched[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  BrickPreviewColour(-5, untouched);
  EXPECT_EQ(untouched[0], 0.5f);
}

}  // namespace
