/*
 * Checks the pixel accessors against small images whose contents encode their own position or hold
 * values that are easy to work out by hand. The tests go from single reads and writes, through
 * wrapping, packing, scaling and sign handling, to coordinate folding and the bilinear lookup.
 * Expected numbers follow from the formulas in the accessors, so a change of rounding, scale
 * factor or edge rule shows up here.
 */
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Image = TestImage;

// Column x of row 0 holds red = x % 256, green = x / 256; row y holds blue = y.
void FillColumnsAndRows(TiledImage* im) {
  // The column needs two channels because it can exceed 255: column 999 is stored as red 231 and
  // green 3.
  for (int32_t y = 0; y < im->levelHeight[0]; ++y)
    for (int32_t x = 0; x < im->levelWidth[0]; ++x) ImageSetRGBA8(x, y, im, 0, x & 255, x >> 8, y & 255, 255);
}

// Joins the two channels again, so 231 + 256 * 3 gives 999. It reads through ImageGetRGBA8 because
// that getter follows the wrapMode under test.
int32_t ColumnRead(TiledImage* im, int32_t x, int32_t y) {
  uint32_t r, g, b, a;
  ImageGetRGBA8(x, y, im, 0, &r, &g, &b, &a);
  return static_cast<int32_t>(r + 256 * g);
}

int32_t RowRead(TiledImage* im, int32_t x, int32_t y) {
  uint32_t r, g, b, a;
  ImageGetRGBA8(x, y, im, 0, &r, &g, &b, &a);
  return static_cast<int32_t>(b);
}

}  // namespace

TEST(PixelAccess, WrapModesOutsideTheLevel) {
  struct Case {
    int32_t wrap, x, y, column, row;
  };
  // Wrapping happens once only: 2000 less 1000 is still outside and ends at column 999, and -3000
  // ends at column 0. The last case uses a mode number without a case of its own and expects
  // clamping.
  const Case cases[] = {
      {kWrapClamp, -1, 0, 0, 0},      {kWrapBoth, -1, 0, 999, 0},      {kWrapColumns, -1, 0, 999, 0},
      {kWrapBoth, 2000, 0, 999, 0},   {kWrapBoth, 1005, 0, 5, 0},      {kWrapClamp, 1005, 0, 999, 0},
      {kWrapColumns, 0, -1, 0, 0},    {kWrapBoth, 0, -1, 0, 9},        {kWrapBoth, 0, 12, 0, 2},
      {kWrapColumns, 0, 12, 0, 9},    {kWrapBoth, -3000, -50, 0, 0},   {7, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // The wrap mode is given at construction, so each case builds and fills its own image.
    Image img(1000, 10, kPixelRGBA8, c.wrap);
    FillColumnsAndRows(img.im);
    EXPECT_EQ(ColumnRead(img.im, c.x, c.y), c.column) << "wrap " << c.wrap << " at " << c.x << ", " << c.y;
    EXPECT_EQ(RowRead(img.im, c.x, c.y), c.row) << "wrap " << c.wrap << " at " << c.x << ", " << c.y;
  }
}

TEST(PixelAccess, SixteenBitAndFloatGettersClampWhateverTheWrapMode) {
  Image i16(20, 4, kPixelRGBA16, kWrapBoth);
  // Each column holds a different red, so a read at x = -1 tells clamping (1000, column 0) from
  // wrapping (1019, column 19).
  for (int32_t x = 0; x < 20; ++x) ImageSetRGBA16(x, 0, i16.im, 0, 1000 + x, 0, 0, 32768);
  uint32_t r, g, b, a;
  ImageGetRGBA16(-1, 0, i16.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 1000u);
  float f[4];
  ImageGetPixelF(-1, 0, i16.im, 0, f);
  EXPECT_FLOAT_EQ(f[0], 1000.0f / 32768.0f);
  EXPECT_FLOAT_EQ(f[3], 1.0f);

  Image i8(20, 4, kPixelRGBA8, kWrapBoth);
  // Only the last column is written, and 51 / 255 is 0.2, so the value can reach x = -1 only by
  // wrapping.
  ImageSetRGBA8(19, 0, i8.im, 0, 51, 0, 0, 255);
  ImageGetPixelF(-1, 0, i8.im, 0, f);  // the RGBA 8-bit path follows the WrapMode
  EXPECT_FLOAT_EQ(f[0], 0.2f);
}

TEST(PixelAccess, SettersPackAndGuard) {
  Image img(600, 600, kPixelRGBA8);
  // In hexadecimal these are 12, 34, 56 and 78, so a swapped channel is visible in the packed
  // word.
  ImageSetRGBA8(513, 2, img.im, 0, 18, 52, 86, 120);
  EXPECT_EQ(static_cast<uint32_t>(ImageGetPixel32(513, 2, img.im, 0)), 0x12345678u);
  uint32_t r, g, b, a;
  ImageGetRGBA8(513, 2, img.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 18u);
  EXPECT_EQ(g, 52u);
  EXPECT_EQ(b, 86u);
  EXPECT_EQ(a, 120u);

  // Outside the level nothing is written (the clamped read shows the edge).
  ImageSetRGBA8(599, 2, img.im, 0, 1, 1, 1, 1);
  // Column 600 is one past the end. Had the setter clamped like the getters, column 599 would now
  // hold 9s instead of 1s.
  ImageSetRGBA8(600, 2, img.im, 0, 9, 9, 9, 9);
  ImageSetRGBA8(5, -1, img.im, 0, 9, 9, 9, 9);
  EXPECT_EQ(static_cast<uint32_t>(ImageGetPixel32(599, 2, img.im, 0)), 0x01010101u);

  // Components keep their low 8 bits.
  ImageSetPixel(0, 0, img.im, 0, 300, 0, 0, 0);
  ImageGetRGBA8(0, 0, img.im, 0, &r, &g, &b, &a);
  // 300 - 256 = 44.
  EXPECT_EQ(r, 44u);

  // Levels above 0 address their own tiles.
  ImageSetRGBA8(299, 299, img.im, 1, 7, 7, 7, 7);
  EXPECT_EQ(static_cast<uint32_t>(ImageGetPixel32(299, 299, img.im, 1)), 0x07070707u);
  // Reads the first pixel again to show that the write to level 1 did not land on it.
  EXPECT_EQ(static_cast<uint32_t>(ImageGetPixel32(513, 2, img.im, 0)), 0x12345678u);
}

TEST(PixelAccess, NormalisedPutAndGet) {
  const float in[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  uint32_t r, g, b, a;
  Image i8(4, 4, kPixelRGBA8);
  ImagePutPixelF(1, 1, i8.im, 0, in);
  ImageGetRGBA8(1, 1, i8.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 255u);
  // 0.5 * 255 is 127.5 and is truncated, not rounded. The 16-bit case below comes out even, at
  // 16384.
  EXPECT_EQ(g, 127u);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(a, 255u);

  Image i16(4, 4, kPixelRGBA16);
  ImagePutPixelF(1, 1, i16.im, 0, in);
  ImageGetRGBA16(1, 1, i16.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 32768u);
  EXPECT_EQ(g, 16384u);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(a, 32768u);

  // Components beyond 32 bits saturate and NaN stores 0, so a stray float
  // channel never makes an undefined conversion.
  const float stray[4] = {INFINITY, NAN, -INFINITY, 1.0f};
  ImagePutPixelF(2, 2, i8.im, 0, stray);
  ImageGetRGBA8(2, 2, i8.im, 0, &r, &g, &b, &a);
  // Infinity saturates to the largest 32-bit integer, whose low byte is 255; minus infinity goes
  // to the smallest, whose low byte is 0.
  EXPECT_EQ(r, 255u);
  EXPECT_EQ(g, 0u);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(a, 255u);

  Image f(4, 4, kPixelRGBAF);
  // Values above 1 and below 0 are chosen on purpose: float images store the bits unscaled, so
  // exact equality is expected.
  const float bright[4] = {3.5f, -0.25f, 0.125f, 0.5f};
  ImagePutPixelF(2, 3, f.im, 0, bright);
  float out[4];
  ImageGetPixelF(2, 3, f.im, 0, out);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(out[k], bright[k]);

  Image grey(4, 4, kPixelGrey8);
  ImageSetGrey8(0, 0, grey.im, 0, 51);
  ImagePutPixelF(0, 0, grey.im, 0, in);  // colour into a grey image: nothing
  ImageGetPixelF(0, 0, grey.im, 0, out);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[2], 0.2f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
  ImagePutGreyF(1, 0, grey.im, 0, 0.5f);
  EXPECT_EQ(ImageGetGrey8(1, 0, grey.im, 0), 127);
  EXPECT_FLOAT_EQ(ImageLevelValue(0, 0, grey.im, 0), 0.2f);

  Image g16(4, 4, kPixelGrey16);
  ImagePutGreyF(3, 3, g16.im, 0, 0.25f);
  EXPECT_EQ(ImageGetGrey16(3, 3, g16.im, 0), 8192);
  // Position (9, 9) clamps to (3, 3), the pixel just written.
  EXPECT_EQ(ImageGetGrey16Short(9, 9, g16.im, 0), 8192);

  Image gf(4, 4, kPixelGreyF);
  ImagePutGreyF(0, 0, gf.im, 0, 7.5f);
  EXPECT_EQ(ImageLevelValue(0, 0, gf.im, 0), 7.5f);
}

TEST(PixelAccess, SignedAndComponentAccess) {
  Image s(3, 3, kPixelRGB16S);
  ImageSetRGB16S(1, 1, s.im, 0, -5, 32767, -32768);
  int32_t r, g, b;
  ImageGetRGB16S(1, 1, s.im, 0, &r, &g, &b);
  EXPECT_EQ(r, -5);
  EXPECT_EQ(g, 32767);
  EXPECT_EQ(b, -32768);
  // 77 is a marker that shows whether the fourth output gets written.
  uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 77;
  ImageGetComponents(1, 1, s.im, 0, &c0, &c1, &c2, &c3);
  EXPECT_EQ(static_cast<int32_t>(c0), -5);
  EXPECT_EQ(c3, 77u);  // three channels: the fourth stays as it was
  // The typed setter stores one 16-bit value into the first channel.
  ImageSetPixel(2, 2, s.im, 0, static_cast<uint32_t>(-7), 1, 2, 3);
  ImageGetRGB16S(2, 2, s.im, 0, &r, &g, &b);
  EXPECT_EQ(r, -7);

  Image grey(3, 3, kPixelGrey8);
  ImageSetGrey8(0, 0, grey.im, 0, 200);
  ImageGetComponents(0, 0, grey.im, 0, &c0, &c1, &c2, &c3);
  // The OR is 0 only if all four are 0, although the pixel itself holds 200.
  EXPECT_EQ(c0 | c1 | c2 | c3, 0u);
}

TEST(PixelAccess, ImagesWithoutTilesReadZeroAndTakeNoWrites) {
  Image img(8, 8, kPixelRGBA8);
  ImageSetRGBA8(1, 1, img.im, 0, 1, 2, 3, 4);
  // After the release the image structure is still used; only its pixels are expected to be gone.
  // The write that follows must be ignored without touching memory.
  ImageRelease(img.im);
  EXPECT_EQ(ImageGetPixel32(1, 1, img.im, 0), 0);
  ImageSetRGBA8(1, 1, img.im, 0, 1, 2, 3, 4);
  float out[4];
  ImageGetPixelF(1, 1, img.im, 0, out);
  EXPECT_EQ(out[0], 0.0f);
}

TEST(PixelAccess, FoldCoordinatesByEdgeMode) {
  Image img(128, 64, kPixelRGBA8);
  // Set by hand so that the raised levels in the mirror cases can be worked out: from level 0 at d
  // = 1/3, half of 6 is 3.
  img.im->topLevel = 6;
  struct Case {
    int32_t mode;
    float u, v;
    float level;
    int32_t flags;
    float u2, v2, level2;
  };
  // The fifth value is the sum of the flags: 4 is outside, 5 outside with a raised level, 6
  // outside and transparent. The three after it are u, v and level as they should be left behind.
  const Case cases[] = {
      // Inside 0..1 (u = 1 inside, v = 1 outside) nothing changes.
      {kEdgeTileBoth, 1.0f, 0.5f, 0, 0, 1.0f, 0.5f, 0},
      {kEdgeTileBoth, -0.25f, 0.5f, 0, 4, 0.75f, 0.5f, 0},
      {kEdgeTileBoth, -1.0f, 0.5f, 0, 4, 1.0f, 0.5f, 0},
      {kEdgeTileBoth, 0.5f, 1.0f, 0, 4, 0.5f, 0.0f, 0},
      {kEdgeTileBothAlt, 1.25f, -0.5f, 0, 4, 0.25f, 0.5f, 0},
      {kEdgeTransparent, -0.5f, 0.5f, 0, 6, -0.5f, 0.5f, 0},
      {kEdgeClamp, -0.5f, 1.5f, 0, 4, 0.0f, 1.0f, 0},
      {kEdgeTileU, 1.25f, -0.5f, 0, 4, 0.25f, 0.0f, 0},
      // Over the poles: every odd period of v runs back, half a turn away.
      {kEdgeOverPoles, 0.1f, 1.2f, 0, 4, 0.6f, 0.8f, 0},
      {kEdgeOverPoles, 0.1f, -0.2f, 0, 4, 0.6f, 0.2f, 0},
      {kEdgeOverPoles, 0.1f, 2.2f, 0, 4, 0.1f, 0.2f, 0},
      {kEdgeOverPoles, 0.75f, 1.1f, 0, 4, 0.25f, 0.9f, 0},
      {kEdgeOverPoles, -0.25f, 0.5f, 0, 4, 0.75f, 0.5f, 0},
      // Mirror and fade: coarser below v = 0.
      {kEdgeMirrorFade, 0.5f, -1.0f, 1, 5, 0.5f, 0.0f, 5.375f},
      {kEdgeMirrorFade, 0.5f, -1.0f / 3.0f, 0, 5, 0.5f, 0.0f, 3.0f},
      {kEdgeMirrorFade, 0.5f, 1.5f, 1, 4, 0.5f, 1.0f, 1},
      {kEdgeMirrorFade, -0.25f, 0.5f, 0, 4, 0.25f, 0.5f, 0},
      {kEdgeMirrorFade, 1.25f, 0.5f, 0, 4, 0.75f, 0.5f, 0},
      {kEdgeNone, -3.0f, 7.0f, 0, 0, -3.0f, 7.0f, 0},
      {9, -3.0f, 7.0f, 0, 0, -3.0f, 7.0f, 0},
  };
  for (const Case& c : cases) {
    // Works on copies, since the function changes its arguments and the messages below print the
    // original input.
    float u = c.u, v = c.v, level = c.level;
    const int32_t flags = FoldCoordinates(&u, &v, &level, c.mode, img.im);
    EXPECT_EQ(flags, c.flags) << "mode " << c.mode << " (" << c.u << ", " << c.v << ")";
    // A tolerance is needed because folding values such as 1.2 leaves a float rounding error; the
    // flags are compared exactly.
    EXPECT_NEAR(u, c.u2, 1e-6f) << "mode " << c.mode << " (" << c.u << ", " << c.v << ")";
    EXPECT_NEAR(v, c.v2, 1e-6f) << "mode " << c.mode << " (" << c.u << ", " << c.v << ")";
    EXPECT_NEAR(level, c.level2, 1e-5f) << "mode " << c.mode << " (" << c.u << ", " << c.v << ")";
  }
}

TEST(PixelAccess, SampleQuadBlendsAndFoldsEachCorner) {
  Image img(4, 4, kPixelRGBAF);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // Red is the column and green the row, so a blended result reads directly as a position
      // between texel centres.
      const float p[4] = {static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f};
      ImagePutPixelF(x, y, img.im, 0, p);
    }
  float out[4];
  // Half-way between the centres of columns 1 and 2 and rows 0 and 1.
  ImageSampleQuad(0.5f, 0.25f, img.im, 0, out);
  // 0.5 * 4 - 0.5 = 1.5 for the column and 0.25 * 4 - 0.5 = 0.5 for the row.
  EXPECT_NEAR(out[0], 1.5f, 1e-6f);
  EXPECT_NEAR(out[1], 0.5f, 1e-6f);
  EXPECT_NEAR(out[3], 1.0f, 1e-6f);
  // Tiled u: the right-hand corners wrap to column 0.
  img.im->edgeMode = kEdgeTileBoth;
  ImageSampleQuad(1.0f - 0.125f, 0.375f, img.im, 0, out);
  EXPECT_NEAR(out[0], 3.0f, 1e-6f);  // the texel at column 3 exactly
  ImageSampleQuad(1.0f - 0.0625f, 0.375f, img.im, 0, out);
  EXPECT_NEAR(out[0], 2.25f, 1e-5f);  // a quarter of the way from column 3 to column 0
  // u = 1 counts as inside, so the left corner stays at column 3 with a fraction of 0.5, while the
  // right one at 1.25 folds to 0.25 and reads column 0.
  ImageSampleQuad(1.0f, 0.375f, img.im, 0, out);
  EXPECT_NEAR(out[0], 1.5f, 1e-5f);  // half of column 3, half of column 0
}
