/*
 * Checks the mip reductions by filling level 0 of small images with known pixels, computing the
 * levels above it and comparing them with values worked out by hand or summed tap by tap. Some
 * tests call DownsampleLevel or DownsampleLevelResampled on one level, others go through
 * BuildMipmaps and so through the tile scheduler's jobs. Level 0 has to be filled first, because
 * each level is computed from the one below it. The scheduler host is state shared by the whole
 * process, so the abort test at the end puts it back.
 */
#include "render/imaging/mipmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// An image that releases itself.
struct TestImage {
  TiledImage image{};
  // ImageInit has to come before ImageCreate. The destructor releases the image when the test's
  // scope ends, also when a failed ASSERT returns early.
  TestImage(int32_t width, int32_t height, int32_t type, int32_t wrap = kWrapClamp) {
    ImageInit(&image, nullptr);
    ok = ImageCreate(&image, width, height, type, wrap, false);
  }
  ~TestImage() { ImageRelease(&image); }
  TiledImage* operator->() { return &image; }
  TiledImage* get() { return &image; }
  // Holds the answer of ImageCreate: this initialiser runs first, then the constructor body
  // overwrites it. ASSERT_TRUE on it stops a test before it writes to an image that could not be
  // created.
  bool ok = false;
};

// ImageSetRGBAF takes each channel as the raw bits of a float, so 1.0f has to be passed as
// 0x3F800000. An ordinary conversion to uint32_t would pass 1.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Writes alpha as well as colour, so that all four channels of a reduced pixel can be expected to
// agree.
void FillRGBA8(TiledImage* image, int32_t level, uint32_t value) {
  for (int32_t y = 0; y < image->levelHeight[level]; ++y)
    for (int32_t x = 0; x < image->levelWidth[level]; ++x) ImageSetRGBA8(x, y, image, level, value, value, value, value);
}

void FillRGBAF(TiledImage* image, int32_t level, float value) {
  for (int32_t y = 0; y < image->levelHeight[level]; ++y)
    for (int32_t x = 0; x < image->levelWidth[level]; ++x) {
      uint32_t b = FloatBits(value);
      ImageSetRGBAF(x, y, image, level, b, b, b, b);
    }
}

float RedF(TiledImage* image, int32_t x, int32_t y, int32_t level) {
  float p[4];
  ImageGetPixelF(x, y, image, level, p);
  return p[0];
}

}  // namespace

TEST(MipKernel, IsTheOuterProductWithoutCornersSummingTo1640) {
  const double a[6] = {0.25, 4, 16, 16, 4, 0.25};
  int32_t sum = 0, taps = 0;
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) {
      bool corner = (r == 0 || r == 5) && (c == 0 || c == 5);
      EXPECT_EQ(kMipKernel[r][c], corner ? 0 : int32_t(a[r] * a[c])) << r << "," << c;
      sum += kMipKernel[r][c];
      taps += kMipKernel[r][c] != 0;
    }
  }
  EXPECT_EQ(sum, 1640);
  EXPECT_EQ(taps, 32);
}

// The integer types normalise by 1/1630: values above 162 gain one per level
// up to 255, smaller ones keep their value; the float types keep theirs.
TEST(MipPyramid, UniformImagesThroughEveryLevel) {
  struct Case {
    int32_t type;
    uint32_t value;
    uint32_t expected[3];  // levels 1..3
  };
  // Each level multiplies by 1640/1630 and truncates: 200 gives 201.2, so 201, then 202 and 203,
  // while 100 gives 100.6 and stays 100. 1000 gains six per level. 255 and 32768 are already at
  // their format's ceiling and are held there.
  const Case cases[] = {
      {kPixelRGBA8, 200, {201, 202, 203}}, {kPixelRGBA8, 255, {255, 255, 255}},
      {kPixelRGBA8, 100, {100, 100, 100}}, {kPixelGrey8, 200, {201, 202, 203}},
      {kPixelGrey16, 1000, {1006, 1012, 1018}}, {kPixelRGBA16, 32768, {32768, 32768, 32768}},
  };
  for (const Case& c : cases) {
    TestImage img(300, 200, c.type);
    ASSERT_TRUE(img.ok);
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 300; ++x) ImageSetPixel(x, y, img.get(), 0, c.value, c.value, c.value, c.value);
    ASSERT_TRUE(BuildMipmaps(img.get()));
    EXPECT_EQ(img->mipState, kMipBuilt);
    for (int32_t level = 1; level <= 3; ++level) {
      uint32_t px[4] = {};
      // The last column is the demanding one: at level 1, x = 149 reads source columns 296 to 301,
      // although level 0 ends at 299. The expected value comes out only if the taps beyond the
      // edge still read image pixels.
      const int32_t x = img->levelMaxX[level], y = img->levelMaxY[level] / 2;
      if (c.type == kPixelGrey8) px[0] = uint32_t(ImageGetGrey8(x, y, img.get(), level));
      else if (c.type == kPixelGrey16) px[0] = uint32_t(ImageGetGrey16(x, y, img.get(), level));
      else ImageGetComponents(x, y, img.get(), level, &px[0], &px[1], &px[2], &px[3]);
      EXPECT_EQ(px[0], c.expected[level - 1]) << "type " << c.type << " value " << c.value << " level " << level;
      // Alpha goes through the same sum, normaliser and ceiling as the colours, so it gains at the
      // same rate.
      if (c.type == kPixelRGBA8 || c.type == kPixelRGBA16) {
        EXPECT_EQ(px[3], c.expected[level - 1]);
      }
    }
  }

  TestImage f(64, 48, kPixelRGBAF);
  // The float types divide by the full 1640, so a uniform value is kept at every level. The
  // tolerance covers only the rounding of the single-precision sums.
  FillRGBAF(f.get(), 0, 0.37f);
  ASSERT_TRUE(BuildMipmaps(f.get()));
  for (int32_t level = 1; level <= f->topLevel; ++level) EXPECT_NEAR(RedF(f.get(), 0, 0, level), 0.37f, 1e-6f) << level;

  // Over-bright floats are held at 65535, alpha included.
  FillRGBAF(f.get(), 0, 70000.0f);
  // BuildMipmaps does not look at mipState, so a second call recomputes all levels from the new
  // level 0.
  ASSERT_TRUE(BuildMipmaps(f.get()));
  float p[4];
  ImageGetPixelF(3, 3, f.get(), 1, p);
  EXPECT_EQ(p[0], 65535.0f);
  EXPECT_EQ(p[3], 65535.0f);
}

// Source column 10 is tap 12 - 2x of output column x: tap 4 for x = 4, tap 2 for x = 5 and tap 0
// for x = 6, with factors 4, 16 and 0.25. Rows work the same way, so pixel (5, 5) gets 16 x 16 =
// 256, and pixel (6, 6) meets a zeroed corner and gets nothing.
TEST(MipPyramid, SinglePixelSpreadsByTheKernel) {
  // Weights of level-1 pixels (4..6, 4..6) from source pixel (10, 10).
  const int32_t share[3][3] = {{16, 64, 1}, {64, 256, 4}, {1, 4, 0}};
  TestImage f(32, 32, kPixelRGBAF);
  FillRGBAF(f.get(), 0, 0.0f);
  uint32_t one = FloatBits(1.0f);
  ImageSetRGBAF(10, 10, f.get(), 0, one, one, one, one);
  TestImage b(32, 32, kPixelRGBA8);
  FillRGBA8(b.get(), 0, 0);
  ImageSetRGBA8(10, 10, b.get(), 0, 255, 255, 255, 255);
  VRect all = ImageLevelRect(f.get(), 1);
  DownsampleLevel(f.get(), 0, &all);
  // The rect is clamped in place by the call, so it is taken afresh for the second image.
  all = ImageLevelRect(b.get(), 1);
  DownsampleLevel(b.get(), 0, &all);

  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      bool near = x >= 4 && x <= 6 && y >= 4 && y <= 6;
      int32_t weight = near ? share[y - 4][x - 4] : 0;
      EXPECT_FLOAT_EQ(RedF(f.get(), x, y, 1), float(weight) / 1640.0f) << x << "," << y;
      uint32_t r, g, bl, a;
      ImageGetRGBA8(x, y, b.get(), 1, &r, &g, &bl, &a);
      // The integer result is truncated, not rounded: weight 16 gives 2.5 and is stored as 2, and
      // weights 4 and 1 vanish to 0.
      EXPECT_EQ(r, uint32_t(255 * weight / 1630.0f)) << x << "," << y;  // 40 at the centre
    }
  }
}

// A band of 255 in the two rightmost columns of a 64-pixel-wide level.
// RGBA 8-bit follows WrapMode 2 and brings it into the left edge of level 1
// (column weights 10 + 162 of the 1640); RGBA 16-bit repeats the edge pixel.
TEST(MipPyramid, WrapModeReachesAcrossTheSeamOnlyForRGBA8) {
  // The kernel's columns sum to 10, 162, 648, 648, 162 and 10. Output column 0 reads source
  // columns -2 to 3, and wrapping turns -2 and -1 into the lit columns 62 and 63, hence 10 + 162.
  TestImage b(64, 16, kPixelRGBA8, kWrapColumns);
  TestImage s(64, 16, kPixelRGBA16, kWrapColumns);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      uint32_t on = x >= 62;
      ImageSetRGBA8(x, y, b.get(), 0, on * 255, 0, 0, 255);
      ImageSetRGBA16(x, y, s.get(), 0, on * 32768, 0, 0, 32768);
    }
  }
  VRect rect = ImageLevelRect(b.get(), 1);
  DownsampleLevel(b.get(), 0, &rect);
  rect = ImageLevelRect(s.get(), 1);
  DownsampleLevel(s.get(), 0, &rect);
  uint32_t r, g, bl, a;
  // Row 4 reads source rows 6 to 11, well inside the 16 rows, so only the treatment of columns
  // affects the result.
  ImageGetRGBA8(0, 4, b.get(), 1, &r, &g, &bl, &a);
  EXPECT_EQ(r, uint32_t(255 * 172 / 1630.0f));  // 26
  ImageGetRGBA8(31, 4, b.get(), 1, &r, &g, &bl, &a);
  // Output column 31 reads columns 60 to 65. The lit columns 62 and 63 fall on the two middle
  // taps, 648 + 648 = 1296; columns 64 and 65 wrap to the dark columns 0 and 1.
  EXPECT_EQ(r, uint32_t(255 * 1296 / 1630.0f));  // columns 62, 63 and two wrapped dark ones
  ImageGetRGBA16(0, 4, s.get(), 1, &r, &g, &bl, &a);
  EXPECT_EQ(r, 0u);
  ImageGetRGBA16(31, 4, s.get(), 1, &r, &g, &bl, &a);
  // Here columns 64 and 65 are clamped to the lit column 63, which adds 162 + 10 to the 1296.
  EXPECT_EQ(r, uint32_t(32768 * 1468 / 1630.0f));  // the edge column read three times
}

TEST(MipPyramid, SignedChannelsUseATwoByTwoBox) {
  TestImage img(8, 8, kPixelRGB16S);
  ASSERT_TRUE(img.ok);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ImageSetRGB16S(x, y, img.get(), 0, 30000, -30000, x == 0 ? 7 : 1);
  ASSERT_TRUE(BuildMipmaps(img.get()));
  int32_t r, g, b;
  ImageGetRGB16S(0, 0, img.get(), 1, &r, &g, &b);
  EXPECT_EQ(r, 32767);   // 120000 / 2, held
  EXPECT_EQ(g, -32767);
  EXPECT_EQ(b, (7 + 1 + 7 + 1) / 4);
  ImageGetRGB16S(1, 0, img.get(), 1, &r, &g, &b);
  // Output column 1 reads only columns 2 and 3, so the 7 in column 0 does not reach it, as it
  // would with the 6 x 6 kernel.
  EXPECT_EQ(b, 1);
}

TEST(MipPyramid, RectsAreClampedAndLevelsBeyondTheTopChangeNothing) {
  TestImage img(40, 40, kPixelRGBA8);
  FillRGBA8(img.get(), 0, 200);
  // The 7 marks level 1 pixels that the reduction has not written.
  FillRGBA8(img.get(), 1, 7);
  // VRect lists top, left, bottom, right. The right edge of 1000 is cut to the level's width of
  // 20, while the bottom of 3 is kept.
  VRect rect = {-5, -5, 3, 1000};
  DownsampleLevel(img.get(), 0, &rect);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 3);
  EXPECT_EQ(rect.right, 20);
  uint32_t r, g, b, a;
  ImageGetRGBA8(19, 2, img.get(), 1, &r, &g, &b, &a);
  EXPECT_EQ(r, 201u);
  // The bottom edge is exclusive, so row 2 is the last one written and row 3 keeps its marker.
  ImageGetRGBA8(0, 3, img.get(), 1, &r, &g, &b, &a);
  EXPECT_EQ(r, 7u);  // outside the rect: untouched

  const int32_t top = img->topLevel;
  const uint32_t before = uint32_t(ImageGetPixel32(0, 0, img.get(), top));
  rect = ImageLevelRect(img.get(), top);
  // There is no level above the top one, so both calls return before touching a pixel. Whatever
  // the top level held only has to be the same afterwards.
  DownsampleLevel(img.get(), top, &rect);
  DownsampleLevelResampled(img.get(), top, &rect);
  EXPECT_EQ(uint32_t(ImageGetPixel32(0, 0, img.get(), top)), before);
}

TEST(MipPyramid, JobKinds) {
  TileJob job{};
  for (int32_t kind : {kJobMipReduce, kJobMipResample}) {
    job.kind = kind;
    EXPECT_TRUE(IsMipJob(&job));
  }
  // RunMipJob checks its kind argument before it reads the job, so a job without image or plan is
  // enough for the rejected kinds.
  for (int32_t kind : {2, -2000, 0}) {
    job.kind = kind;
    EXPECT_FALSE(IsMipJob(&job));
    EXPECT_FALSE(RunMipJob(&job, kind));
  }
  EXPECT_FALSE(IsMipJob(nullptr));
}

// The 2:1 reduction of the integer types against the 32 taps read one by one
// through the getters (which wrap RGBA 8-bit by its WrapMode and clamp the
// others), on noise, across both seams and the corners.
TEST(MipPyramid, IntegerReductionEqualsTheThirtyTwoTapSum) {
  struct Case {
    int32_t type;
    int32_t wrap;
    // Serves both as the largest noise value and as the clamp applied to the expected result.
    float ceiling;
  };
  for (const Case& c : {Case{kPixelRGBA8, kWrapBoth, 255.0f}, Case{kPixelRGBA8, kWrapColumns, 255.0f},
                        Case{kPixelRGBA16, kWrapBoth, 32768.0f}}) {
    TestImage img(150, 70, c.type, c.wrap);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < 70; ++y) {
      for (int32_t x = 0; x < 150; ++x) {
        uint32_t v[4];
        for (uint32_t& k : v) {
          // The fixed seed makes the noise repeatable, and unsigned overflow wraps by definition.
          // The shift drops the low bits, which repeat with short periods in such a generator; the
          // modulus lets the ceiling itself occur.
          seed = seed * 1103515245u + 12345u;
          k = (seed >> 8) % (uint32_t(c.ceiling) + 1);
        }
        ImageSetPixel(x, y, img.get(), 0, v[0], v[1], v[2], v[3]);
      }
    }
    VRect rect = ImageLevelRect(img.get(), 1);
    DownsampleLevel(img.get(), 0, &rect);
    int32_t differing = 0;
    for (int32_t y = 0; y < img->levelHeight[1]; ++y) {
      for (int32_t x = 0; x < img->levelWidth[1]; ++x) {
        // At most 1640 x 32768, about 54 million, so 32 bits are ample.
        uint32_t sum[4] = {};
        for (int32_t r = 0; r < 6; ++r) {
          for (int32_t k = 0; k < 6; ++k) {
            uint32_t t[4];
            if (c.type == kPixelRGBA8)
              ImageGetRGBA8(2 * x - 2 + k, 2 * y - 2 + r, img.get(), 0, &t[0], &t[1], &t[2], &t[3]);
            else
              ImageGetRGBA16(2 * x - 2 + k, 2 * y - 2 + r, img.get(), 0, &t[0], &t[1], &t[2], &t[3]);
            for (int32_t ch = 0; ch < 4; ++ch) sum[ch] += uint32_t(kMipKernel[r][k]) * t[ch];
          }
        }
        uint32_t got[4];
        ImageGetComponents(x, y, img.get(), 1, &got[0], &got[1], &got[2], &got[3]);
        for (int32_t ch = 0; ch < 4; ++ch) {
          // Sums above 2^24 are rounded when converted to float. The reduction converts the same
          // integer and multiplies by the same reciprocal, so the results match exactly; dividing
          // by 1630 here could differ in the last bit.
          float v = float(sum[ch]) * (1.0f / 1630.0f);
          if (v > c.ceiling) v = c.ceiling;
          differing += got[ch] != uint32_t(v);
        }
      }
    }
    // Mismatches are counted and reported once, rather than with one failure message per channel.
    EXPECT_EQ(differing, 0) << "type " << c.type << " wrap " << c.wrap;
  }
}

// The tiled jobs give exactly what one reduction over each whole level gives,
// also for levels of many tiles with remainders.
TEST(MipPyramid, TiledBuildMatchesWholeLevelReduction) {
  for (int32_t type : {kPixelRGBA8, kPixelRGBAF}) {
    TestImage tiled(1000, 600, type, kWrapColumns);
    TestImage whole(1000, 600, type, kWrapColumns);
    ASSERT_TRUE(tiled.ok && whole.ok);
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 1000; ++x) {
        float p[4] = {float((x * 7 + y * 3) % 256) / 255.0f, float((x ^ y) & 255) / 255.0f,
                      float((x * y) % 251) / 255.0f, 1.0f};
        ImagePutPixelF(x, y, tiled.get(), 0, p);
        ImagePutPixelF(x, y, whole.get(), 0, p);
      }
    }
    ASSERT_TRUE(BuildMipmaps(tiled.get()));
    // Levels are reduced in ascending order, since each one reads the level finished just before.
    // A misplaced tile rect in the jobs, or a level started too early, would show up as a
    // difference between the two images.
    for (int32_t level = 0; level < whole->topLevel; ++level) {
      VRect rect = ImageLevelRect(whole.get(), level + 1);
      DownsampleLevel(whole.get(), level, &rect);
    }
    int32_t differing = 0;
    for (int32_t level = 1; level <= whole->topLevel; ++level)
      for (int32_t y = 0; y < whole->levelHeight[level]; ++y)
        for (int32_t x = 0; x < whole->levelWidth[level]; ++x)
          differing += ImageGetPixel32(x, y, tiled.get(), level) != ImageGetPixel32(x, y, whole.get(), level);
    EXPECT_EQ(differing, 0) << "type " << type;
  }
}

// Levels that halve exactly put every resampling tap on a source pixel
// centre, so away from the edges both reductions agree; with sizes rounded
// up a uniform image still stays uniform.
TEST(MipPyramid, ResamplingReduction) {
  // For output column 5, tap 0 lies at (5 - 1.25 + 0.5) / 32 of the width. That is 8.5 of 64
  // source columns, the centre of column 8, the same 2x - 2 that the direct reduction reads.
  TestImage a(64, 64, kPixelRGBAF);
  TestImage b(64, 64, kPixelRGBAF);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      float p[4] = {float((x * 13 + y * 5) % 64) / 64.0f, float(y) / 64.0f, 0.5f, 1.0f};
      ImagePutPixelF(x, y, a.get(), 0, p);
      ImagePutPixelF(x, y, b.get(), 0, p);
    }
  }
  // PostMipJob picks the resampling job by this flag; image a is reduced directly and serves as
  // the reference.
  b->resampleMips = 1;
  VRect rect = ImageLevelRect(a.get(), 1);
  DownsampleLevel(a.get(), 0, &rect);
  ASSERT_TRUE(BuildMipmaps(b.get()));
  // Pixels 2 to 29 read source positions well inside the level, so the different edge rules of the
  // two reductions play no part. The tolerance allows for tap positions computed in single
  // precision.
  for (int32_t y = 2; y < 30; ++y)
    for (int32_t x = 2; x < 30; ++x) EXPECT_NEAR(RedF(b.get(), x, y, 1), RedF(a.get(), x, y, 1), 1e-5f) << x << "," << y;

  TestImage odd(37, 23, kPixelRGBA16);
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x) ImageSetRGBA16(x, y, odd.get(), 0, 16384, 16384, 16384, 32768);
  odd->resampleMips = 1;
  ASSERT_TRUE(BuildMipmaps(odd.get()));
  for (int32_t level = 1; level <= odd->topLevel; ++level) {
    uint32_t r, g, bl, al;
    // In row 0 the first taps have a negative v, so this pixel takes the ImageSampleQuad path for
    // edges.
    ImageGetRGBA16(odd->levelMaxX[level], 0, odd.get(), level, &r, &g, &bl, &al);
    // The resampling reduction divides by 1640 for integer images too, so 16384 stays put. The
    // direct reduction would already raise it to 16484 at level 1.
    EXPECT_NEAR(double(r), 16384.0, 1.0) << level;
    EXPECT_NEAR(double(al), 32768.0, 1.0) << level;
  }
}

// The resampling reduction against its definition: 32 bilinear lookups of
// ImageSampleQuad, summed in kernel order, on noise, for each RGBA type and
// for edge modes that clamp, tile and continue over the poles, with sizes
// that halve and sizes that were rounded up.
TEST(MipPyramid, ResamplingEqualsTheThirtyTwoLookupSum) {
  // Has to hold the same values as the reduction's own offsets. They are in pixels of the upper
  // level, so steps of 0.5 are about one source pixel.
  const float offsets[6] = {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f};
  for (int32_t type : {kPixelRGBA8, kPixelRGBA16, kPixelRGBAF}) {
    for (int32_t edge : {kEdgeClamp, kEdgeTileU, kEdgeOverPoles}) {
      // Given as bottom, then right: the images are 37 x 23, 128 x 64 and 301 x 130 pixels, width
      // first.
      for (VRect size : {VRect{0, 0, 23, 37}, VRect{0, 0, 64, 128}, VRect{0, 0, 130, 301}}) {
        TestImage img(size.right, size.bottom, type, kWrapColumns);
        TestImage ref(size.right, size.bottom, type, kWrapColumns);
        img->edgeMode = ref->edgeMode = edge;
        uint32_t seed = 777;
        for (int32_t y = 0; y < size.bottom; ++y) {
          for (int32_t x = 0; x < size.right; ++x) {
            float p[4];
            for (float& k : p) {
              seed = seed * 1664525u + 1013904223u;
              // The shift leaves 23 bits, which a float holds exactly, so the values lie in 0 up
              // to but not including 1.
              k = float(seed >> 9) / float(1u << 23);
            }
            ImagePutPixelF(x, y, img.get(), 0, p);
            ImagePutPixelF(x, y, ref.get(), 0, p);
          }
        }
        VRect rect = ImageLevelRect(img.get(), 1);
        DownsampleLevelResampled(img.get(), 0, &rect);
        for (int32_t y = 0; y < ref->levelHeight[1]; ++y) {
          for (int32_t x = 0; x < ref->levelWidth[1]; ++x) {
            float sum[4] = {};
            for (int32_t r = 0; r < 6; ++r) {
              for (int32_t c = 0; c < 6; ++c) {
                if (kMipKernel[r][c] == 0) continue;
                float tap[4];
                // The position is computed with the same operations in the same order as in the
                // reduction. Float arithmetic depends on that order, and the comparison below
                // allows no difference.
                ImageSampleQuad((float(x) + offsets[c] + 0.5f) * ref->invLevelWidth[1],
                                (float(y) + offsets[r] + 0.5f) * ref->invLevelHeight[1], ref.get(), 0, tap);
                for (int32_t k = 0; k < 4; ++k) sum[k] += float(kMipKernel[r][c]) * tap[k];
              }
            }
            float out[4];
            for (int32_t k = 0; k < 4; ++k) {
              out[k] = sum[k] * (1.0f / 1640.0f);
              // Colours are held to 65535 but alpha to 1, unlike the direct float reduction, which
              // lets alpha reach 65535 as well.
              out[k] = out[k] < 0.0f ? 0.0f : (out[k] > (k == 3 ? 1.0f : 65535.0f) ? (k == 3 ? 1.0f : 65535.0f) : out[k]);
            }
            // Writes level 1 while the lookups read level 0, so earlier results do not feed into
            // later ones. ImagePutPixelF also stores the reduction's pixels, so both images
            // convert to the pixel type alike.
            ImagePutPixelF(x, y, ref.get(), 1, out);
          }
        }
        int32_t differing = 0;
        for (int32_t y = 0; y < ref->levelHeight[1]; ++y) {
          for (int32_t x = 0; x < ref->levelWidth[1]; ++x) {
            uint32_t a[4], b[4];
            ImageGetComponents(x, y, img.get(), 1, &a[0], &a[1], &a[2], &a[3]);
            ImageGetComponents(x, y, ref.get(), 1, &b[0], &b[1], &b[2], &b[3]);
            differing += std::memcmp(a, b, sizeof a) != 0;
          }
        }
        EXPECT_EQ(differing, 0) << "type " << type << " edge " << edge << " width " << size.right;
      }
    }
  }
}

namespace {
bool AlwaysAbort() { return true; }
int32_t FinalRender() { return 0; }
}  // namespace

TEST(MipPyramid, AbortedBuildIsNotMarkedBuilt) {
  SchedulerHost host{};
  host.outputMode = FinalRender;
  host.abortRequested = AlwaysAbort;
  SetSchedulerHost(&host);
  TestImage img(2000, 1000, kPixelRGBA8);
  FillRGBA8(img.get(), 0, 9);
  // EXPECT rather than ASSERT, so that a failure here still reaches the line that resets the host.
  EXPECT_FALSE(BuildMipmaps(img.get()));
  EXPECT_EQ(img->mipState, kMipCreated);
  // The host is a local variable, so the scheduler must let go of it before the test returns;
  // otherwise later jobs would call through a dangling pointer.
  SetSchedulerHost(nullptr);
  // An aborted build leaves level 0 intact, and the next call starts again from level 1, so the
  // same image can still be completed.
  EXPECT_TRUE(BuildMipmaps(img.get()));
  EXPECT_EQ(img->mipState, kMipBuilt);
}
