/*
 * Checks the image copies by comparing destination pixels with the source or with values computed
 * by hand. Packed 32-bit words are compared where a copy must be exact, and floats with a
 * tolerance where rounding or resampling comes in. Sources that are scaled get their pyramid built
 * first, because ResampleImage can read between mip levels. The cases also cover what must stay
 * unwritten: images whose bytes do not match, pixels outside the common rectangle, and empty
 * rectangles.
 */
#include "render/imaging/image_copy.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

namespace {

using Image = TestImage;

void Fill(TiledImage* im, const float c[4]) {
  for (int32_t y = 0; y < im->levelHeight[0]; ++y)
    for (int32_t x = 0; x < im->levelWidth[0]; ++x) ImagePutPixelF(x, y, im, 0, c);
}

void ExpectPixel(const TiledImage* im, int32_t x, int32_t y, int32_t l, const float c[4], float tolerance) {
  float p[4];
  ImageGetPixelF(x, y, im, l, p);
  for (int32_t k = 0; k < 4; ++k) EXPECT_NEAR(p[k], c[k], tolerance) << "(" << x << ", " << y << ") channel " << k;
}

// The whole packed pixel of level 0, red in the highest byte and alpha in the lowest, so one
// comparison covers the four channels without tolerance.
uint32_t Word(const TiledImage* im, int32_t x, int32_t y) {
  return static_cast<uint32_t>(ImageGetPixel32(x, y, im, 0));
}

TEST(PixelCentreToUnit, CentresOfThePixels) {
  float u, v;
  PixelCentreToUnit(0, 0, &u, &v, 1000.0f, 500.0f);
  EXPECT_FLOAT_EQ(u, 0.0005f);
  EXPECT_FLOAT_EQ(v, 0.001f);
  PixelCentreToUnit(999, 499, &u, &v, 1000.0f, 500.0f);
  EXPECT_FLOAT_EQ(u, 0.9995f);
  EXPECT_FLOAT_EQ(v, 0.999f);
}

}  // namespace

TEST(ImageCopy, SameSizeCopyIsExactAndBuildsThePyramid) {
  Image src(128, 128, kPixelRGBA8);
  Image dst(128, 128, kPixelRGBA8);
  FillTestPattern(src.im);
  // Equal sizes need only level 0 of src, whose pyramid is not built yet. It is built further down
  // to give a reference for level 1 of the copy.
  CopyImage(src.im, dst.im);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(Word(dst.im, x, y), Word(src.im, x, y)) << x << ", " << y;
  EXPECT_EQ(dst.im->mipState, kMipBuilt);
  // Level 1 of the copy is the reduction of the picture.
  ASSERT_TRUE(BuildMipmaps(src.im));
  for (int32_t y = 0; y < 64; y += 9)
    for (int32_t x = 0; x < 64; x += 7)
      EXPECT_EQ(ImageGetPixel32(x, y, dst.im, 1), ImageGetPixel32(x, y, src.im, 1)) << x << ", " << y;
}

TEST(ImageCopy, ScaledCopiesResampleThroughThePyramid) {
  // A one-pixel checkerboard halved reads between levels 0 and 1: mid grey.
  Image src(256, 256, kPixelRGBA8);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      const uint32_t c = ((x + y) & 1) ? 255 : 0;
      ImageSetRGBA8(x, y, src.im, 0, c, c, c, 255);
    }
  // Halving 256 to 128 with CopyImage's bias of 0.5 asks for level 0.5, so level 1 of src must
  // exist before the copy.
  ASSERT_TRUE(BuildMipmaps(src.im));
  Image dst(128, 128, kPixelRGBA8);
  CopyImage(src.im, dst.im);
  // Destination column 8 has its centre at 17 / 256, which is position 16.5 in the source, midway
  // between a black and a white pixel. The samples keep 8 pixels away from the border.
  for (int32_t y = 8; y < 120; y += 13)
    for (int32_t x = 8; x < 120; x += 11) {
      float p[4];
      ImageGetPixelF(x, y, dst.im, 0, p);
      EXPECT_NEAR(p[0], 0.5f, 0.12f) << x << ", " << y;
      EXPECT_FLOAT_EQ(p[3], 1.0f);
    }
  EXPECT_EQ(dst.im->mipState, kMipBuilt);

  // Magnified 3x: a uniform picture stays exactly uniform.
  Image small(100, 100, kPixelRGBA8);
  const float c[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  Fill(small.im, c);
  ASSERT_TRUE(BuildMipmaps(small.im));
  // The scale of 100 / 300 gives a negative level, which is clamped, so only level 0 of the small
  // image is sampled.
  Image big(300, 300, kPixelRGBA8);
  CopyImage(small.im, big.im);
  for (int32_t y = 0; y < 300; y += 37)
    for (int32_t x = 0; x < 300; x += 29) EXPECT_EQ(Word(big.im, x, y), Word(small.im, 0, 0));
}

TEST(ImageCopy, ResampleIntoFloatKeepsBrightColours) {
  Image src(64, 64, kPixelRGBAF);
  const float bright[4] = {3.0f, 70000.0f, 0.5f, 2.0f};
  Fill(src.im, bright);
  ASSERT_TRUE(BuildMipmaps(src.im));
  Image dst(32, 32, kPixelRGBAF);
  ResampleImage(src.im, dst.im, ImageLevelRect(src.im, 0), ImageLevelRect(dst.im, 0), 0.5f);
  // Green is cut from 70000 to 65535 and alpha from 2 to 1, while red at 3 lies inside the float
  // range and passes.
  const float expected[4] = {3.0f, 65535.0f, 0.5f, 1.0f};
  ExpectPixel(dst.im, 10, 20, 0, expected, 1e-3f);
  // Into an 8-bit image the colour is held to 0..1.
  Image dst8(32, 32, kPixelRGBA8);
  ResampleImage(src.im, dst8.im, ImageLevelRect(src.im, 0), ImageLevelRect(dst8.im, 0), 0.5f);
  // Red and green are held to 1 and give FF, blue is 0.5 * 255 = 127.5 cut to 7F, and alpha is
  // held to 1 and gives FF.
  EXPECT_EQ(Word(dst8.im, 3, 3), 0xFFFF7FFFu);
}

TEST(ImageCopy, RawCopyNeedsTheSameLayout) {
  Image a(300, 200, kPixelRGBA8);
  Image b(300, 200, kPixelRGBA8);
  Image c(300, 200, kPixelRGBA16);
  FillTestPattern(a.im);
  // Set by hand so that the last check can tell that the raw copy takes the state along with the
  // bytes.
  a.im->mipState = kMipLevel0Loaded;
  const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  Fill(c.im, grey);
  ImageCopyPixels(a.im, c.im);  // 4 and 8 bytes per pixel: nothing
  // Zero tolerance works because 0.5 is stored as 16384 of 32768, with no rounding.
  ExpectPixel(c.im, 17, 19, 0, grey, 0.0f);
  ImageCopyPixels(a.im, b.im);
  for (int32_t y = 0; y < 200; y += 9)
    for (int32_t x = 0; x < 300; x += 7) EXPECT_EQ(Word(b.im, x, y), Word(a.im, x, y));
  EXPECT_EQ(b.im->mipState, kMipLevel0Loaded);
}

TEST(ImageCopy, LevelConversionBetweenColourAndGrey) {
  Image colour(8, 8, kPixelRGBAF);
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  Fill(colour.im, red);
  Image grey(6, 10, kPixelGrey8);
  // 9 marks untouched pixels. The common part of 8 x 8 and 6 x 10 is 6 x 8, so row 7 is the last
  // one converted and row 8 must still hold the mark.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 6; ++x) ImageSetGrey8(x, y, grey.im, 0, 9);
  CopyLevelConvert(colour.im, grey.im, 0, 0);
  // Pure red gives 0.3 * 255 = 76.5, stored as 76.
  EXPECT_EQ(ImageGetGrey8(5, 7, grey.im, 0), 76);
  EXPECT_EQ(ImageGetGrey8(5, 8, grey.im, 0), 9);  // outside the common rectangle

  Image g16(8, 8, kPixelGrey16);
  // 8192 of 32768 is 0.25. In 8 bits that is 63.75, cut to 63, hence the tolerance of one step
  // below; the float image holds it exactly.
  ImageSetGrey16(2, 3, g16.im, 0, 8192);
  Image rgba(8, 8, kPixelRGBA8);
  CopyLevelConvert(g16.im, rgba.im, 0, 0);
  const float quarter[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  ExpectPixel(rgba.im, 2, 3, 0, quarter, 1.0f / 255.0f);

  Image gf(8, 8, kPixelGreyF);
  CopyLevelConvert(g16.im, gf.im, 0, 0);
  EXPECT_FLOAT_EQ(ImageLevelValue(2, 3, gf.im, 0), 0.25f);
}

TEST(ImageCopy, RectangleCopyCutsAFace) {
  // A 400 x 300 cross: the cell at column 300, row 100 goes to a 100 x 100 face.
  Image cross(400, 300, kPixelRGBA8);
  FillTestPattern(cross.im);
  Image face(100, 100, kPixelRGBA8);
  const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Fill(face.im, black);
  // The fields run top, left, bottom, right, so this is rows 100 to 199 and columns 300 to 399;
  // the lower and right bounds are excluded.
  CopyImageRect(cross.im, VRect{100, 300, 200, 400}, face.im, 0, 0, 0);
  EXPECT_EQ(Word(face.im, 0, 0), Word(cross.im, 300, 100));
  EXPECT_EQ(Word(face.im, 99, 99), Word(cross.im, 399, 199));
  EXPECT_EQ(Word(face.im, 42, 17), Word(cross.im, 342, 117));

  // An empty rectangle writes nothing; writes past the face are dropped.
  Image other(100, 100, kPixelRGBA8);
  Fill(other.im, black);
  // Left and right are both 10, so the width is 0 although the height is 50.
  CopyImageRect(cross.im, VRect{0, 10, 50, 10}, other.im, 0, 0, 0);
  EXPECT_EQ(Word(other.im, 0, 0), 0u);
  // From column and row 95 only five pixels fit before the edge at 99, and the last one comes from
  // source position 99 - 95 = 4.
  CopyImageRect(cross.im, VRect{0, 0, 10, 10}, other.im, 95, 95, 0);
  EXPECT_EQ(Word(other.im, 99, 99), Word(cross.im, 4, 4));
}

TEST(ImageCopy, TestPatternIsOpaqueInEveryType) {
  Image c8(8, 8, kPixelRGBA8);
  FillTestPattern(c8.im);
  uint32_t r, g, b, a;
  ImageGetRGBA8(0, 0, c8.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(g, 85u);
  EXPECT_EQ(b, 170u);
  EXPECT_EQ(a, 255u);
  // 3 XOR 5 is 6, so green is 6 + 85 = 91 and blue is 6 - 86 = -80, which is 176 modulo 256.
  ImageGetRGBA8(3, 5, c8.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 6u);
  EXPECT_EQ(g, 91u);
  EXPECT_EQ(b, 176u);
  EXPECT_EQ(a, 255u);

  Image c16(8, 8, kPixelRGBA16);
  FillTestPattern(c16.im);
  ImageGetRGBA16(0, 0, c16.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 0u);
  // The 8-bit values times 128: 85 gives 10880, 170 gives 21760 and 255 gives 32640.
  EXPECT_EQ(g, 10880u);
  EXPECT_EQ(b, 21760u);
  EXPECT_EQ(a, 32640u);

  Image cf(8, 8, kPixelRGBAF);
  FillTestPattern(cf.im);
  const float expected[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
  ExpectPixel(cf.im, 0, 0, 0, expected, 1e-6f);
  const float at35[4] = {6.0f / 255.0f, 91.0f / 255.0f, 176.0f / 255.0f, 1.0f};
  ExpectPixel(cf.im, 3, 5, 0, at35, 1e-6f);

  Image gf(8, 8, kPixelGreyF);
  FillTestPattern(gf.im);
  // At (1, 0) t is 1, and the grey image holds the red component, 1 / 255.
  EXPECT_NEAR(ImageLevelValue(1, 0, gf.im, 0), 1.0f / 255.0f, 1e-7f);
}
