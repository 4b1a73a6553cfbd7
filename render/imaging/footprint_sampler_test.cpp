#include "render/imaging/footprint_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// A black RGBA8 image with one white column, levels 0 only in use.
struct ColumnImage {
  TiledImage image;
  int32_t column;
  ColumnImage(int32_t width, int32_t height, int32_t whiteColumn, int32_t edgeMode) : column(whiteColumn) {
    ImageInit(&image, nullptr);
    EXPECT_TRUE(ImageCreate(&image, width, height, kPixelRGBA8, kWrapClamp, false));
    image.edgeMode = edgeMode;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = x == whiteColumn ? 255 : 0;
        ImageSetRGBA8(x, y, &image, 0, v, v, v, 255);
      }
  }
  ~ColumnImage() { ImageRelease(&image); }
};

SamplerSettings Settings() {
  SamplerSettings s;
  InitSamplerSettings(s);
  return s;
}

TEST(FoldDerivatives, FoldsAcrossTiledEdgesAndFlagsUntiledOnes) {
  struct Case {
    int32_t edgeMode;
    float dudx, dvdy;
    float foldedDudx;  // in texture units, before the scale to pixels
    uint8_t seam;
  };
  const Case cases[] = {
      {kEdgeTileU, 0.9f, 0.1f, -0.1f, 0},    {kEdgeOverPoles, -0.8f, 0.1f, 0.2f, 0},
      {kEdgeClamp, 0.9f, 0.1f, 0.9f, 1},     {kEdgeTileU, 0.1f, 0.7f, 0.1f, 1},
      {kEdgeTileBoth, 0.9f, 0.9f, -0.1f, 0}, {kEdgeNone, 0.9f, 0.9f, 0.9f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edgeMode);
    FootprintRecord r = {1.0f, 100.0f, 50.0f, c.edgeMode, c.dudx, 0.0f, 0.0f, c.dvdy, 0};
    FoldDerivatives(r);
    EXPECT_NEAR(r.dudx, c.foldedDudx * 100.0f, 1e-4f);
    EXPECT_EQ(r.seamFlag, c.seam);
  }
}

TEST(SampleAnisotropic, LevelOfTheFootprintAndThePointModeHandOver) {
  ColumnImage img(64, 64, 10, kEdgeClamp);
  SamplerSettings s = Settings();
  float out[4];
  // One texel per pixel: radii 1, level 0.
  SampleAnisotropic(1.0f / 64, 0, 0, 1.0f / 64, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_NEAR(s.lastLevel, 0.0f, 1e-6f);
  // Zero derivatives: the floors give radii of sqrt(2e6), level 10.47.
  SampleAnisotropic(0, 0, 0, 0, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_NEAR(s.lastLevel, std::log2(std::sqrt(2.0f / 1e-6f)), 1e-3f);
  // Point mode reads lastLevel and leaves the sharpening in its place.
  SampleFromNeighbours(-1.0f, 0, -1.0f, 0, 0.5f, 0.5f, 0.5f, 0.5f, &img.image, out, 0.3f, s);
  EXPECT_FLOAT_EQ(s.lastLevel, 0.3f);
  SampleFromNeighbours(-1.0f, 0, -1.0f, 0, 0.5f, 0.5f, 0.5f, 0.5f, &img.image, out, -0.5f, s);
  EXPECT_FLOAT_EQ(s.lastLevel, 0.0f);
}

// A footprint below one texel reads level 0 without its logarithm, which
// holds only while every radius from the floor of 0.5 up to 1 has a level
// below 0; the level it hands over is still its own.
TEST(SampleAnisotropic, FootprintsBelowOneTexelReadLevelZeroAndHandTheirLevelOver) {
  int32_t notBelowZero = 0;
  for (float r = 0.5f; r < 1.0f; r = std::nextafter(r, 2.0f))
    if (!(FootprintLevel(r) < 0.0f)) ++notBelowZero;
  EXPECT_EQ(notBelowZero, 0);
  EXPECT_EQ(FootprintLevel(1.0f), 0.0f);
  ColumnImage img(64, 64, 10, kEdgeClamp);
  SamplerSettings s = Settings();
  float out[4];
  // Radii of 0.75 texel, then the point mode's level from them, and the next
  // footprint's own level.
  SampleAnisotropic(0.75f / 64, 0, 0, 0.75f / 64, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_NEAR(LastSampleLevel(s), std::log2(0.75f), 1e-5f);
  SampleAnisotropic(0.6f / 64, 0, 0, 0.6f / 64, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  SampleAnisotropic(4.0f / 64, 0, 0, 4.0f / 64, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_NEAR(LastSampleLevel(s), 2.0f, 1e-5f);
  // The isotropic sampler in point mode takes the handed-over level too
  // (and leaves it in place).
  SampleAnisotropic(0.6f / 64, 0, 0, 0.6f / 64, 0.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  s.pointSample = 1;
  float mip[4];
  SampleMip(0, 0, 0, 0, 0.5f, 0.5f, kFootprintFull, &img.image, mip, 0.0f, s);
  EXPECT_EQ(s.levelPending, 0);
  EXPECT_NEAR(s.lastLevel, std::log2(0.6f), 1e-5f);
}

TEST(SampleAnisotropic, ElongatedFootprintsTapAlongTheMajorAxis) {
  // The white column two pixels left of the sample: one lookup there sees
  // nothing of it, four taps at -2, -2/3, 2/3 and 2 pixels catch it once.
  ColumnImage img(64, 64, 30, kEdgeClamp);
  SamplerSettings s = Settings();
  const float u = (32.0f + 0.5f) / 64.0f;
  const float v = 0.5f;
  float round[4], long4[4];
  SampleAnisotropic(1.0f / 64, 0, 0, 1.0f / 64, u, v, kFootprintFull, &img.image, round, 0.0f, s);
  SampleAnisotropic(4.0f / 64, 0, 0, 1.0f / 64, u, v, kFootprintFull, &img.image, long4, 0.0f, s);
  EXPECT_LT(round[0], 0.02f);
  EXPECT_GT(long4[0], 0.15f);  // about a quarter of the kernel's centre weight
  EXPECT_LT(long4[0], 0.3f);
  EXPECT_FLOAT_EQ(long4[3], 1.0f);
  // The same footprint along v does not reach the column.
  float tall[4];
  SampleAnisotropic(1.0f / 64, 0, 0, 4.0f / 64, u, v, kFootprintFull, &img.image, tall, 0.0f, s);
  EXPECT_LT(tall[0], 0.02f);
  // A footprint that steps across the untiled edge takes one lookup.
  float seam[4];
  SampleAnisotropic(0.9f, 0, 0, 1.0f / 64, u, v, kFootprintFull, &img.image, seam, 0.0f, s);
  EXPECT_FLOAT_EQ(seam[3], 1.0f);
}

TEST(SampleAnisotropic, NaNAndTransparentPositionsGiveNothing) {
  ColumnImage img(16, 16, 3, kEdgeClamp);
  SamplerSettings s = Settings();
  float out[4] = {1, 1, 1, 1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SampleAnisotropic(0.1f, 0, 0, 0.1f, nan, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  for (float c : out) EXPECT_EQ(c, 0.0f);
  // The isotropic sampler likewise, also in point mode: no texel is read.
  for (int32_t mode : {kFootprintFull, kFootprintPoint}) {
    float mip[4] = {1, 1, 1, 1};
    SampleMip(0.1f, 0, 0, 0.1f, 0.5f, nan, mode, &img.image, mip, 0.0f, s);
    for (float c : mip) EXPECT_EQ(c, 0.0f);
  }
  img.image.edgeMode = kEdgeTransparent;
  out[3] = 1.0f;
  SampleAnisotropic(0.1f, 0, 0, 0.1f, 1.5f, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_EQ(out[3], 0.0f);
}

TEST(SampleMip, ReadsTheNearestTexelOfTheLevel) {
  ColumnImage img(32, 32, 7, kEdgeClamp);
  SamplerSettings s = Settings();
  float out[4];
  SampleMip(1.0f / 32, 0, 0, 1.0f / 32, (7.0f + 0.9f) / 32, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  SampleMip(1.0f / 32, 0, 0, 1.0f / 32, (8.0f + 0.1f) / 32, 0.5f, kFootprintFull, &img.image, out, 0.0f, s);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

}  // namespace
