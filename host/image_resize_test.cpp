/*
 * Checks ResizeImage on images small enough to work out by hand: a resize to the same size, a
 * two-pixel row enlarged and reduced, and a flat 16-bit image. Results are compared exactly, so a
 * change in rounding shows up here.
 */
#include "host/image_resize.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host/test_images.h"

namespace {

// The samples replace the buffer InitImage set up, so the caller must pass width * height values,
// or twice that with alpha.
HostImage Grey8(int32_t width, int32_t height, bool alpha, std::vector<uint8_t> samples) {
  HostImage image;
  InitImage(image, width, height, 1, alpha, 8);
  image.pixels = std::move(samples);
  return image;
}

TEST(HostImageResize, TheSameSizeIsAnExactCopyAtEveryDepth) {
  for (const int32_t depth : {8, 16, 32}) {
    const HostImage image = PatternImage(13, 7, 3, true, depth);
    const HostImage same = ResizeImage(image, 13, 7);
    EXPECT_TRUE(same.pixels == image.pixels) << depth;
  }
}

TEST(HostImageResize, EnlargingInterpolatesAndReducingAveragesWithAlphaWeights) {
  const struct {
    HostImage source;
    int32_t width;
    // Enlarging 2 to 4 puts the output centres at -0.25, 0.25, 0.75 and 1.25 of the source, so the
    // second sample is 255 * 0.25 = 63.75, rounded to 64.
    std::vector<uint8_t> expected;
  } cases[] = {
      // Bilinear between centres, edges clamped.
      {Grey8(2, 1, false, {0, 255}), 4, {0, 64, 191, 255}},
      // Two pixels into one: their mean.
      {Grey8(2, 1, false, {10, 30}), 1, {20}},
      // A transparent pixel lends no colour: grey 50 at half coverage.
      {Grey8(2, 1, true, {200, 0, 50, 255}), 1, {50, 128}},
  };
  for (const auto& c : cases) {
    const HostImage out = ResizeImage(c.source, c.width, 1);
    EXPECT_EQ(out.pixels, c.expected);
  }
}

TEST(HostImageResize, SixteenBitSamplesStayOnTheHostScale) {
  HostImage image;
  InitImage(image, 2, 2, 1, false, 16);
  const uint16_t values[4] = {32768, 32768, 32768, 32768};
  std::memcpy(image.pixels.data(), values, sizeof values);
  const HostImage out = ResizeImage(image, 5, 3);
  for (size_t i = 0; i < 15; ++i) {
    uint16_t v;
    std::memcpy(&v, out.pixels.data() + 2 * i, 2);
    ASSERT_EQ(v, 32768);
  }
}

}  // namespace
