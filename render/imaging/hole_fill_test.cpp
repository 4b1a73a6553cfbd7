/*
 * Runs FillHoles on small RGBA images of 8-bit, 16-bit and float type, and on one grey image that
 * must stay as it is. A case writes level 0, runs the whole push and pull, then reads level 0
 * back, so the coarser levels show only through the colour they lend to holes. Visible pixels must
 * come out with their own colour and full alpha, and holes with colour from the pixels around
 * them. Filled 8-bit colours are mostly held to within one step, since they pass through rounding
 * at several levels.
 */
#include "render/imaging/hole_fill.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"

namespace {

using Image = TestImage;

// Sets level 0 alone; the push overwrites the coarser levels from it, so they need no setup.
void FillRGBA8(TiledImage* im, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  for (int32_t y = 0; y < im->levelHeight[0]; ++y)
    for (int32_t x = 0; x < im->levelWidth[0]; ++x) ImageSetRGBA8(x, y, im, 0, r, g, b, a);
}

struct RGBA {
  uint32_t r, g, b, a;
};

RGBA Read8(const TiledImage* im, int32_t x, int32_t y) {
  RGBA p;
  ImageGetRGBA8(x, y, im, 0, &p.r, &p.g, &p.b, &p.a);
  return p;
}

}  // namespace

TEST(HoleFill, PicturesWithoutHolesKeepTheirColourAndBecomeOpaque) {
  Image img(40, 30, kPixelRGBA8);
  // x + y reaches at most 68, so alpha runs from 6 to 74. Even 6 / 255 = 0.0235 is above the
  // pull's limit of 0.02, so no pixel counts as a hole and colours must match exactly.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) ImageSetRGBA8(x, y, img.im, 0, x * 6, y * 8, 77, 6 + (x + y) % 250);
  FillHoles(img.im);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const RGBA p = Read8(img.im, x, y);
      ASSERT_EQ(p.r, static_cast<uint32_t>(x * 6));
      ASSERT_EQ(p.g, static_cast<uint32_t>(y * 8));
      ASSERT_EQ(p.b, 77u);
      ASSERT_EQ(p.a, 255u);
    }
}

TEST(HoleFill, OnePixelHoleInAUniformAreaTakesItsColourExactly) {
  Image img(300, 200, kPixelRGBA8);
  FillRGBA8(img.im, 200, 100, 50, 255);
  ImageSetRGBA8(150, 77, img.im, 0, 0, 0, 0, 0);
  FillHoles(img.im);
  const RGBA p = Read8(img.im, 150, 77);
  EXPECT_EQ(p.r, 200u);
  EXPECT_EQ(p.g, 100u);
  EXPECT_EQ(p.b, 50u);
  EXPECT_EQ(p.a, 255u);
}

TEST(HoleFill, AlphaThresholdsOfPushAndPull) {
  // One visible pixel of alpha a in an empty picture: alpha 4 counts nowhere
  // (all black), 5 counts in the push but is itself a hole, 6 keeps its colour.
  struct Case {
    uint32_t alpha;
    uint32_t redEverywhere;
  };
  // As fractions, 4 / 255 = 0.0157 is under the push floor of 0.01587, 5 / 255 = 0.0196 lies
  // between the two floors, and 6 / 255 = 0.0235 is above the pull floor of 0.02.
  for (const Case& c : {Case{4, 0}, Case{5, 200}, Case{6, 200}}) {
    Image img(32, 32, kPixelRGBA8);
    FillRGBA8(img.im, 0, 0, 0, 0);
    ImageSetRGBA8(10, 10, img.im, 0, 200, 0, 0, c.alpha);
    FillHoles(img.im);
    // Steps of 3 pass from 9 to 12 and miss the pixel at (10, 10), so the values compared are
    // filled ones.
    for (int32_t y = 0; y < 32; y += 3)
      for (int32_t x = 0; x < 32; x += 3) {
        const RGBA p = Read8(img.im, x, y);
        EXPECT_NEAR(static_cast<double>(p.r), c.redEverywhere, 1.0) << "alpha " << c.alpha << " at " << x << ", " << y;
        EXPECT_EQ(p.a, 255u);
      }
  }
}

TEST(HoleFill, SparsePicturesAreNotDarkened) {
  // A single visible pixel fills the whole picture with its colour, at even
  // and odd coordinates alike: every pixel reaches the coarser levels, and
  // the pull into the second-highest level reads the top level, not its own
  // holes.
  const int32_t positions[][2] = {{20, 40}, {9, 9}, {21, 40}, {20, 41}, {63, 63}};
  // Level 1 pixel x reads columns 2x - 1 to 2x + 1, so an odd column is reached as a neighbour: 63
  // is 2 * 31 + 1, at the tent's outer weight.
  for (const auto& at : positions) {
    Image img(64, 64, kPixelRGBA8);
    FillRGBA8(img.im, 0, 0, 0, 0);
    ImageSetRGBA8(at[0], at[1], img.im, 0, 180, 90, 30, 255);
    FillHoles(img.im);
    for (int32_t y = 0; y < 64; y += 5)
      for (int32_t x = 0; x < 64; x += 5) {
        const RGBA p = Read8(img.im, x, y);
        EXPECT_NEAR(static_cast<double>(p.r), 180.0, 1.0) << "visible " << at[0] << ", " << at[1] << " at " << x << ", " << y;
        EXPECT_NEAR(static_cast<double>(p.g), 90.0, 1.0) << "visible " << at[0] << ", " << at[1] << " at " << x << ", " << y;
        EXPECT_NEAR(static_cast<double>(p.b), 30.0, 1.0) << "visible " << at[0] << ", " << at[1] << " at " << x << ", " << y;
      }
  }
}

TEST(HoleFill, HolesBetweenColoursBlendThem) {
  Image img(64, 16, kPixelRGBA16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      if (x < 31) ImageSetRGBA16(x, y, img.im, 0, 32768, 0, 0, 32768);
      else if (x > 32) ImageSetRGBA16(x, y, img.im, 0, 0, 0, 32768, 32768);
      else ImageSetRGBA16(x, y, img.im, 0, 0, 0, 0, 0);
    }
  FillHoles(img.im);
  // Level 1 pixel 15 averages columns 29 to 31 and finds only red; pixel 16 averages 31 to 33 and
  // finds only blue. Both colours in a hole therefore come from interpolating level 1 during the
  // pull.
  for (int32_t x : {31, 32}) {
    uint32_t r, g, b, a;
    ImageGetRGBA16(x, 8, img.im, 0, &r, &g, &b, &a);
    // Some of each side, not a copy of the nearest visible pixel.
    EXPECT_GT(r, 500u) << x;
    EXPECT_GT(b, 500u) << x;
    EXPECT_EQ(a, 32768u);
  }
  uint32_t r, g, b, a;
  ImageGetRGBA16(10, 8, img.im, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 32768u);
  EXPECT_EQ(b, 0u);
}

TEST(HoleFill, FloatImagesKeepBrightColours) {
  Image img(32, 32, kPixelRGBAF);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const float visible[4] = {5.0f, 70000.0f, 0.25f, 1.0f};
      const float hole[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      ImagePutPixelF(x, y, img.im, 0, (x % 4 == 0) ? visible : hole);
    }
  FillHoles(img.im);
  // Column 2 is a hole, and level 1 pixel 1 above it covers columns 1 to 3, all holes too, so its
  // colour has to come down from level 2. The pull caps filled float colour at 65535, which bounds
  // green although the visible value is 70000.
  float p[4];
  ImageGetPixelF(2, 5, img.im, 0, p);
  EXPECT_NEAR(p[0], 5.0f, 0.3f);
  EXPECT_LE(p[1], 65535.0f);
  EXPECT_GT(p[1], 60000.0f);
  EXPECT_EQ(p[3], 1.0f);
  ImageGetPixelF(4, 5, img.im, 0, p);
  EXPECT_EQ(p[0], 5.0f);
  EXPECT_EQ(p[1], 70000.0f);  // visible pixels keep their colour
}

TEST(HoleFill, OtherTypesAreLeftAlone) {
  Image grey(8, 8, kPixelGrey8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ImageSetGrey8(x, y, grey.im, 0, x + y);
  FillHoles(grey.im);
  // 3 + 4 = 7, the value written before the call: FillHoles returns at its type check without
  // touching a level.
  EXPECT_EQ(ImageGetGrey8(3, 4, grey.im, 0), 7);
}
