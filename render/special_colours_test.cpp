#include "render/special_colours.h"

#include <gtest/gtest.h>

#include <memory>

#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "render/overlays.h"

namespace {

TEST(ColourOperators, OverOpaqueOverAndTheAlphaWeightedMix) {
  float dst[4] = {0.2f, 0.4f, 0.6f, 0.5f};
  const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  CompositeOver(clear, dst);
  EXPECT_EQ(dst[0], 0.2f);
  EXPECT_EQ(dst[3], 0.5f);
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  CompositeOver(red, dst);
  EXPECT_FLOAT_EQ(dst[0], 1.0f);
  EXPECT_FLOAT_EQ(dst[1], 0.0f);
  EXPECT_FLOAT_EQ(dst[3], 1.0f);
  float half[4] = {0.0f, 0.0f, 0.0f, 0.25f};
  const float line[4] = {1.0f, 1.0f, 1.0f, 0.5f};
  CompositeOverOpaque(line, half);
  EXPECT_FLOAT_EQ(half[0], 0.5f);
  EXPECT_FLOAT_EQ(half[3], 0.25f);
  float out[4];
  MixRGBA(out, red, clear, 0.5f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 0.5f);
  MixRGBA(out, clear, clear, 0.5f);
  for (float c : out) EXPECT_EQ(c, 0.0f);
}

TEST(SpecialPointColour, OutsidePaperHolesAndFalseColourFaces) {
  auto view = std::make_unique<ProjectionView>();
  const float tab[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  for (int32_t c = 0; c < 4; ++c) view->tabColour[c] = view->holeColour[c] = tab[c];
  MappedPoint p = {};
  float out[4] = {9, 9, 9, 9};
  // A valid point is not special.
  p.status = kPointValid;
  EXPECT_FALSE(IsSpecialPoint(p, *view));
  EXPECT_EQ(p.special, 0);
  // Outside: transparent.
  p.status = kPointOutside;
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  EXPECT_EQ(p.special, 1);
  SpecialPointColour(p, *view, out);
  for (float c : out) EXPECT_EQ(c, 0.0f);
  // Net paper: the tab colour.
  p.status = kPointOnNetPage;
  SpecialPointColour(p, *view, out);
  EXPECT_EQ(out[2], 0.3f);
  EXPECT_EQ(out[3], 1.0f);
  // Holes: the hole colour, or nothing with transparent gaps.
  p.status = kPointHole - 4;
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  SpecialPointColour(p, *view, out);
  EXPECT_EQ(out[0], 0.1f);
  view->transparentGaps = 1;
  SpecialPointColour(p, *view, out);
  EXPECT_EQ(out[3], 0.0f);
  // A face code is special only in false colours; face 0 is (40, 74, 98).
  p.status = 0;
  EXPECT_FALSE(IsSpecialPoint(p, *view));
  view->falseColourFaces = 1;
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  SpecialPointColour(p, *view, out);
  EXPECT_FLOAT_EQ(out[0], 40.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[1], 74.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[2], 98.0f / 255.0f);
}

TEST(ShadeGlobe, CosineFalloffDarkensTowardThePoles) {
  auto view = std::make_unique<ProjectionView>();
  view->outputId = 299;
  view->frame.planeScale = 1.0;
  view->outAspect = 0.5f;
  MappedPoint p = {};
  p.status = kPointValid;
  const float v[] = {0.5f, 0.25f, 0.0f};
  const float k[] = {1.0f, 0.70710678f, 0.0f};
  for (int32_t i = 0; i < 3; ++i) {
    p.outputV = v[i];
    float colour[4] = {0.8f, 0.6f, 0.4f, 1.0f};
    ShadeGlobe(colour, *view, p);
    EXPECT_NEAR(colour[0], 0.8f * k[i], 1e-6f) << v[i];
    EXPECT_EQ(colour[3], 1.0f);
  }
  // Output 1 is left as sampled.
  view->outputId = 1;
  p.outputV = 0.0f;
  float colour[4] = {0.8f, 0.6f, 0.4f, 1.0f};
  ShadeGlobe(colour, *view, p);
  EXPECT_EQ(colour[0], 0.8f);
}

}  // namespace
