#include "render/imaging/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

namespace {

using Image = TestImage;

void FillLevel(TiledImage* im, int32_t l, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  for (int32_t y = 0; y <= im->levelMaxY[l]; ++y)
    for (int32_t x = 0; x <= im->levelMaxX[l]; ++x) ImageSetPixel(x, y, im, l, r, g, b, a);
}

// Positions across a level: edges, tile boundaries and every phase.
const float kPositions[] = {-0.5f, -0.49f, 0.0f, 0.3f, 1.0f, 2.7f, 509.2f, 510.5f, 511.0f,
                            511.99f, 512.5f, 513.01f, 597.6f, 598.5f, 599.0f, 599.49f};

}  // namespace

TEST(Interpolation, GaussianPeakAtAPixelCentre) {
  Image img(32, 32, kPixelRGBA8, kWrapClamp, kKernelGaussian);
  FillLevel(img.im, 0, 0, 0, 0, 0);
  ImageSetRGBA8(10, 10, img.im, 0, 100, 0, 0, 0);
  float r, g, b, a;
  Interpolate5TapRGBA8(img.im, 0, 10.0f, 10.0f, &r, &g, &b, &a);
  EXPECT_FLOAT_EQ(r, 100.0f * 1820.0f * 1820.0f / 4194304.0f);
  EXPECT_NEAR(r, 78.97f, 0.01f);
  EXPECT_EQ(g, 0.0f);
}

TEST(Interpolation, UniformIntegerLevelsComeBackExactly) {
  for (int32_t kernel : {kKernelLanczos, kKernelGaussian}) {
    for (int32_t wrap : {kWrapClamp, kWrapBoth, kWrapColumns}) {
      Image c8(600, 600, kPixelRGBA8, wrap, kernel);
      Image c16(600, 600, kPixelRGBA16, wrap, kernel);
      Image g8(600, 600, kPixelGrey8, wrap, kernel);
      Image g16(600, 600, kPixelGrey16, wrap, kernel);
      FillLevel(c8.im, 0, 17, 200, 255, 3);
      FillLevel(c16.im, 0, 32768, 12345, 1, 0);
      FillLevel(g8.im, 0, 99, 0, 0, 0);
      FillLevel(g16.im, 0, 30001, 0, 0, 0);
      for (float x : kPositions) {
        for (float y : {0.0f, 255.3f, 511.5f, 599.2f}) {
          float r, g, b, a;
          Interpolate5TapRGBA8(c8.im, 0, x, y, &r, &g, &b, &a);
          EXPECT_EQ(r, 17.0f);
          EXPECT_EQ(g, 200.0f);
          EXPECT_EQ(b, 255.0f);
          EXPECT_EQ(a, 3.0f);
          Interpolate5TapRGBA16(c16.im, 0, x, y, &r, &g, &b, &a);
          EXPECT_EQ(r, 32768.0f) << x << ", " << y;
          EXPECT_EQ(g, 12345.0f) << x << ", " << y;
          EXPECT_EQ(b, 1.0f) << x << ", " << y;
          EXPECT_EQ(a, 0.0f);
          EXPECT_EQ(Interpolate5TapGrey8(g8.im, 0, x, y), 99.0f);
          EXPECT_EQ(Interpolate5TapGrey16(g16.im, 0, x, y), 30001.0f);
        }
      }
    }
  }
}

TEST(Interpolation, FloatLevelsReproduceConstantsAndRamps) {
  // Away from the edges both kernels follow a linear ramp within a small
  // bias: the Lanczos box lies 1/21 pixel past the sample, the narrow
  // Gaussian pulls toward pixel centres by up to 0.065 pixel, and phases are
  // 1/128 pixel wide. At pixel centres the symmetric Gaussian is exact.
  for (int32_t kernel : {kKernelLanczos, kKernelGaussian}) {
    Image img(64, 16, kPixelRGBAF, kWrapClamp, kernel);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const float p[4] = {static_cast<float>(x), 0.25f, static_cast<float>(y) * 2.0f, 1.0f};
        ImagePutPixelF(x, y, img.im, 0, p);
      }
    for (float x = 3.0f; x < 60.0f; x += 0.37f) {
      float r, g, b, a;
      Interpolate5TapRGBAF(img.im, 0, x, 7.0f, &r, &g, &b, &a);
      EXPECT_NEAR(r, x, 0.075f) << "kernel " << kernel << " x " << x;
      EXPECT_NEAR(g, 0.25f, 1e-6f);
      EXPECT_NEAR(b, 14.0f, 0.15f);  // twice the ramp of red
      EXPECT_NEAR(a, 1.0f, 1e-6f);
    }
    if (kernel == kKernelGaussian) {
      float r, g, b, a;
      Interpolate5TapRGBAF(img.im, 0, 20.0f, 7.0f, &r, &g, &b, &a);
      EXPECT_NEAR(r, 20.0f, 1e-4f);
    }
  }
}

TEST(Interpolation, WindowAtTheLeftEdgeFollowsTheWrapMode) {
  // Column x holds red 10 x (x + 1); at x = -0.5 (phase 0) the window reaches
  // columns -2 and -1.
  for (int32_t wrap : {kWrapClamp, kWrapBoth, kWrapColumns}) {
    Image img(20, 8, kPixelRGBA8, wrap);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 20; ++x) ImageSetRGBA8(x, y, img.im, 0, 10 * (x + 1), 0, 0, 255);
    const int32_t columns[5] = {wrap == kWrapClamp ? 0 : 18, wrap == kWrapClamp ? 0 : 19, 0, 1, 2};
    int64_t expected = 0;
    for (int32_t i = 0; i < 5; ++i) {
      expected += static_cast<int64_t>(img.im->kernel.weights2048[4 - i][0]) * 10 * (columns[i] + 1);
    }
    float r, g, b, a;
    Interpolate5TapRGBA8(img.im, 0, -0.5f, 4.0f, &r, &g, &b, &a);
    // The row weights of phase 64 sum to 2048 over a uniform column.
    EXPECT_FLOAT_EQ(r, static_cast<float>(expected * 2048) / 4194304.0f) << "wrap " << wrap;
    EXPECT_FLOAT_EQ(a, 255.0f);
  }
}

TEST(Interpolation, TileBoundaryMatchesTheFastPath) {
  // The same picture content at two offsets: one window crosses column 512
  // (texel by texel), the other lies inside one tile (direct reads).
  auto pattern = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 37 + y * 11) % 256); };
  for (int32_t type : {kPixelRGBA8, kPixelRGBA16, kPixelRGBAF}) {
    Image a(1100, 600, type);
    Image b(1100, 600, type);
    const int32_t shift = 300;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 1100; ++x) {
        // Four different channels, so that a channel read into another's
        // place shows.
        const float pa[4] = {pattern(x, y) / 255.0f, pattern(y, x) / 255.0f, pattern(2 * x, y + 5) / 255.0f,
                             pattern(x + 9, 3 * y) / 255.0f};
        const int32_t xb = x + shift, yb = y + shift;
        const float pb[4] = {pattern(xb, yb) / 255.0f, pattern(yb, xb) / 255.0f, pattern(2 * xb, yb + 5) / 255.0f,
                             pattern(xb + 9, 3 * yb) / 255.0f};
        ImagePutPixelF(x, y, a.im, 0, pa);
        ImagePutPixelF(x, y, b.im, 0, pb);
      }
    // Positions across every kernel phase, so that the weights of both signs
    // and the zero taps all meet the texels.
    for (int32_t step = 0; step < 300; ++step) {
      const float p = 509.0f + static_cast<float>(step) * (5.0f / 300.0f);
      float ra[4], rb[4];
      auto interp = [type](TiledImage* im, float x, float y, float out[4]) {
        if (type == kPixelRGBA8) Interpolate5TapRGBA8(im, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
        if (type == kPixelRGBA16) Interpolate5TapRGBA16(im, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
        if (type == kPixelRGBAF) Interpolate5TapRGBAF(im, 0, x, y, &out[0], &out[1], &out[2], &out[3]);
      };
      interp(a.im, p, p, ra);
      interp(b.im, p - shift, p - shift, rb);
      for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(ra[k], rb[k]) << "type " << type << " at " << p;
    }
  }
}

TEST(Interpolation, LanczosOvershootsAtASharpStep) {
  Image img(32, 8, kPixelRGBA8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 32; ++x) ImageSetRGBA8(x, y, img.im, 0, x < 16 ? 0 : 255, 0, 0, 255);
  float lowest = 0.0f, highest = 0.0f;
  for (float x = 12.0f; x < 20.0f; x += 0.125f) {
    float r, g, b, a;
    Interpolate5TapRGBA8(img.im, 0, x, 4.0f, &r, &g, &b, &a);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_LT(lowest, 0.0f);
  EXPECT_GT(highest, 255.0f);
}

TEST(Interpolation, LevelLookupsBlendNeighbouringLevels) {
  Image img(64, 64, kPixelRGBA8);
  const int32_t top = img.im->topLevel;
  ASSERT_EQ(top, 6);
  for (int32_t l = 0; l <= top; ++l) FillLevel(img.im, l, 10 * l, 0, 0, 255);
  float r, g, b, a;
  LevelLookupRGBA8(img.im, 2, 0.0f, 0.3f, 0.7f, &r, &g, &b, &a);
  EXPECT_EQ(r, 20.0f);
  LevelLookupRGBA8(img.im, 2, 0.25f, 0.3f, 0.7f, &r, &g, &b, &a);
  EXPECT_FLOAT_EQ(r, 22.5f);
  // The top level itself is reached only as the upper level of a blend.
  LevelLookupRGBA8(img.im, top, 0.0f, 0.5f, 0.5f, &r, &g, &b, &a);
  EXPECT_EQ(r, 50.0f);
  LevelLookupRGBA8(img.im, top, 0.5f, 0.5f, 0.5f, &r, &g, &b, &a);
  EXPECT_FLOAT_EQ(r, 55.0f);
  LevelLookupRGBA8(img.im, -3, 0.0f, 0.5f, 0.5f, &r, &g, &b, &a);
  EXPECT_EQ(r, 0.0f);

  // The dispatcher answers in the unit of the type, the normalised form in 0..1.
  float out[4];
  ImageLevelRGBANorm(img.im, 1, 0.0f, 0.5f, 0.5f, out);
  EXPECT_FLOAT_EQ(out[0], 10.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);

  Image grey(16, 16, kPixelGrey16);
  FillLevel(grey.im, 0, 16384, 0, 0, 0);
  ImageLevelRGBA(grey.im, 0, 0.0f, 0.5f, 0.5f, &r, &g, &b, &a);
  EXPECT_EQ(r, 16384.0f);
  EXPECT_EQ(b, 16384.0f);
  EXPECT_EQ(a, 32768.0f);

  Image s(4, 4, kPixelRGB16S);
  ImageLevelRGBA(s.im, 0, 0.0f, 0.5f, 0.5f, &r, &g, &b, &a);
  EXPECT_EQ(r + g + b + a, 0.0f);
}
