/*
 * Checks with fixed numbers how a mapped point gets its colour, from the blending operators up to
 * the shading of whole globes. The point's status and the view's settings decide in IsSpecialPoint
 * whether it has a colour of its own, which SpecialPointColour then writes. ShadeGlobe instead
 * changes an already sampled colour in place, by rules chosen from the view's output and input.
 * Tests that need a view create their own, so they share nothing but the constant key light.
 */
#include "render/special_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "projection/input_projections.h"
#include "projection/mapped_point.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "render/overlays.h"

namespace {

// A source with alpha 0 must leave the target exactly as it was, hence EXPECT_EQ, while an opaque
// one replaces it, alpha included. CompositeOverOpaque blends the colour, 0 * 0.5 + 1 * 0.5 = 0.5,
// but keeps the target's alpha of 0.25.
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
  // Colours count by their alpha here, so the clear input adds no colour and only lowers the
  // alpha: 1 * 0.5 + 0 * 0.5 = 0.5.
  MixRGBA(out, red, clear, 0.5f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 0.5f);
  // With a total alpha of 0 there is no weight to divide by; the result must be zeros, not the
  // white stored in the clear inputs.
  MixRGBA(out, clear, clear, 0.5f);
  for (float c : out) EXPECT_EQ(c, 0.0f);
}

TEST(SpecialPointColour, OutsidePaperHolesAndFalseColourFaces) {
  auto view = std::make_unique<ProjectionView>();
  const float tab[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  for (int32_t c = 0; c < 4; ++c) view->tabColour[c] = view->holeColour[c] = tab[c];
  MappedPoint p = {};
  // The nines are no possible result, so a channel the call fails to write shows up.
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
  // Codes below kPointHole count as holes too, not just the constant itself.
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  SpecialPointColour(p, *view, out);
  EXPECT_EQ(out[0], 0.1f);
  view->transparentGaps = 1;
  SpecialPointColour(p, *view, out);
  EXPECT_EQ(out[3], 0.0f);
  // A face code is special only in false colours; face 0 is (40, 74, 98).
  p.status = 0;
  EXPECT_FALSE(IsSpecialPoint(p, *view));
  // Only the view changes here: the same status 0 turns special, and its colour is written
  // although transparentGaps is still set.
  view->falseColourFaces = 1;
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  SpecialPointColour(p, *view, out);
  EXPECT_FLOAT_EQ(out[0], 40.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[1], 74.0f / 255.0f);
  EXPECT_FLOAT_EQ(out[2], 98.0f / 255.0f);
}

// The expected factors are cos(pi * (0.5 - v)): 1 at v = 0.5, cos(45 degrees) = 0.7071 at 0.25 and
// 0 at v = 0. Alpha must come out untouched.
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

TEST(SpecialPointColour, AStatusNoRuleColoursIsTransparent) {
  // The brick preview marks every point special; a valid point there has no
  // colour of its own.
  auto view = std::make_unique<ProjectionView>();
  view->mappingMode = kMappingBrickPreview;
  MappedPoint p = {};
  p.status = kPointValid;
  EXPECT_TRUE(IsSpecialPoint(p, *view));
  float out[4] = {9, 9, 9, 9};
  SpecialPointColour(p, *view, out);
  for (float c : out) EXPECT_EQ(c, 0.0f);
}

// The first light of the globes.
constexpr float kKeyLight[3] = {0.54f, 0.42f, 0.7293833f};

TEST(GlobeShading, TheValuesOfTheRampsTheGlazeAndTheHighlight) {
  const float toViewer[3] = {0.0f, 0.0f, 1.0f};
  const float sideways[3] = {1.0f, 0.0f, 0.0f};
  const float behind[3] = {0.0f, 0.6f, -0.8f};
  const float keyDot = kKeyLight[0] * kKeyLight[0] + kKeyLight[1] * kKeyLight[1] + kKeyLight[2] * kKeyLight[2];
  // One scratch array serves the sky rows: a row's comma expression fills it and copies one
  // channel out before the next row runs, since a braced list is evaluated left to right.
  float sky[3];
  // The cosine of 8 degrees is about 0.9903, so 0.989 lies just outside the highlight. 0.7293833
  // is the light's z, its cosine with a normal facing the viewer.
  const struct {
    const char* what;
    float got, want, tolerance;
  } cases[] = {
      // Normal incidence: ((1.58 - 1) / (1.58 + 1))^2; edge-on and behind, 0.3364.
      {"Fresnel facing the viewer", FresnelReflectance(toViewer), 0.0505f, 1e-4f},
      {"Fresnel edge-on", FresnelReflectance(sideways), 0.3364f, 0.0f},
      {"Fresnel behind", FresnelReflectance(behind), 0.3364f, 0.0f},
      {"highlight of the light itself", SpecularHighlight(keyDot), 0.7f, 1e-5f},
      {"no highlight beyond 8 degrees", SpecularHighlight(0.989f), 0.0f, 0.0f},
      {"no highlight facing the viewer", SpecularHighlight(0.7293833f), 0.0f, 0.0f},
      {"ramp at 1: entry 0", Ramp201(1.0f, LightRamp(0)), 0.9821f, 1e-6f},
      {"ramp at 1.5: entry 0", Ramp201(1.5f, LightRamp(1)), 0.9908f, 1e-6f},
      {"ramp at -1: entry 200", Ramp201(-1.0f, LightRamp(2)), 0.0f, 0.0f},
      {"ramp between entries", Ramp201(0.995f, LightRamp(0)), (LightRamp(0)[0] + LightRamp(0)[1]) / 2, 1e-6f},
      {"sky straight up", (SkyGroundRamp(1.0f, sky), sky[2]), 156.0f / 255.0f, 1e-6f},
      {"sky at the horizon", (SkyGroundRamp(0.0f, sky), sky[1]), 226.0f / 255.0f, 1e-6f},
      {"ground straight down", (SkyGroundRamp(-1.0f, sky), sky[0]), 13.0f / 255.0f, 1e-6f},
      {"between the first two entries", (SkyGroundRamp(0.95f, sky), sky[1]), 110.0f / 255.0f, 1e-6f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

TEST(GlobeShading, TheLightRampsThroughTheirGivenEntries) {
  // Every tenth entry, 0 .. 130, of red, green and blue.
  const float given[3][14] = {
      {0.9821f, 0.9700f, 0.9340f, 0.8750f, 0.7945f, 0.6944f, 0.5772f, 0.4460f, 0.3069f, 0.1756f, 0.0760f, 0.0219f,
       0.0034f, 0.0002f},
      {0.9908f, 0.9786f, 0.9423f, 0.8828f, 0.8016f, 0.7006f, 0.5824f, 0.4498f, 0.3064f, 0.1631f, 0.0545f, 0.0081f,
       0.0002f, 0.0000f},
      {0.9980f, 0.9857f, 0.9492f, 0.8892f, 0.8074f, 0.7057f, 0.5866f, 0.4531f, 0.3084f, 0.1562f, 0.0252f, 0.0000f,
       0.0000f, 0.0000f},
  };
  // From this index on a channel stays 0. With entry i at cosine 1 - i / 100, blue ends at -0.12
  // and red at -0.4, so red reaches furthest onto the side turned from the light.
  const int32_t end[3] = {140, 128, 112};
  for (int32_t c = 0; c < 3; ++c) {
    const float* ramp = LightRamp(c);
    for (int32_t i = 0; i < 14; ++i) EXPECT_FLOAT_EQ(ramp[10 * i], given[c][i]) << c << " " << 10 * i;
    for (int32_t i = 0; i < 200; ++i) EXPECT_GE(ramp[i], ramp[i + 1]) << c << " " << i;
    for (int32_t i = end[c]; i <= 200; ++i) EXPECT_EQ(ramp[i], 0.0f) << c << " " << i;
  }
}

TEST(GlobeShading, ALitGlobeIsBrighterTowardItsFirstLight) {
  auto view = std::make_unique<ProjectionView>();
  view->outputId = kOutputQuickGlobe;
  // Captures the view by reference, so the outputId changes further down apply to later calls.
  auto shade = [&](float nx, float ny, float nz, int32_t status = kPointValid) {
    MappedPoint p = {};
    p.status = status;
    p.normal[0] = nx, p.normal[1] = ny, p.normal[2] = nz;
    std::array<float, 4> colour = {0.5f, 0.5f, 0.5f, 0.75f};
    ShadeGlobe(colour.data(), *view, p);
    return colour;
  };
  auto brightness = [](const std::array<float, 4>& c) { return c[0] + c[1] + c[2]; };
  const auto lit = shade(kKeyLight[0], kKeyLight[1], kKeyLight[2]);
  const auto facing = shade(0.0f, 0.0f, 1.0f);
  // Mirrored in x and y but with the same z, this normal leans toward the viewer as much as the
  // lit one; its cosine to the light is only -0.468 + 0.532 = 0.064.
  const auto away = shade(-kKeyLight[0], -kKeyLight[1], kKeyLight[2]);
  EXPECT_GT(brightness(lit), brightness(facing));
  EXPECT_GT(brightness(facing), brightness(away));
  EXPECT_GT(lit[0], 0.7f);  // the highlight
  EXPECT_EQ(lit[3], 0.75f);
  // A normal a rounding longer than the light keeps the light's own shade.
  const auto rounded = shade(kKeyLight[0] * 1.0001f, kKeyLight[1] * 1.0001f, kKeyLight[2] * 1.0001f);
  // The cosine slightly exceeds 1 here and must be held at the ramp's first entry for the shade to
  // stay the same.
  for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(rounded[c], lit[c], 1e-3f) << c;
  // Only valid points of the two globes are lit.
  EXPECT_EQ(shade(0.0f, 0.0f, 1.0f, kPointSecondHalf)[0], 0.5f);
  view->outputId = kOutputGilbertGlobe;
  EXPECT_EQ(shade(0.0f, 0.0f, 1.0f)[0], facing[0]);
  view->outputId = kOutputOrthographic;
  EXPECT_EQ(shade(0.0f, 0.0f, 1.0f)[0], 0.5f);
}

TEST(ShadeGlobe, FlapsDiscsAndTheZenithInputsFade) {
  auto view = std::make_unique<ProjectionView>();
  const float tab[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  std::copy(tab, tab + 4, view->tabColour);
  // The folded flap fits 0.6 + 0.4 * c, so 0.1 becomes 0.64. For the discs, 0.84089642 to the
  // fourth power is 0.5, the t of its row, where each channel is squared: 0.4 becomes 0.16. The
  // second disc's flap takes the whole tab colour with its alpha, and the zenith fade scales only
  // alpha, 0.5 * 0.25 = 0.125.
  const struct {
    const char* what;
    int32_t outputId, inputId, status, discIndex;
    float discValue, inputWeight;
    float want[4];
  } cases[] = {
      {"folded flap lightened", kOutputFoldingSphere, 1, kPointSecondHalf, -1, -1, 1, {0.64f, 0.76f, 0.84f, 0.5f}},
      {"folding sphere front", kOutputFoldingSphere, 1, kPointValid, -1, -1, 1, {0.1f, 0.4f, 0.6f, 0.5f}},
      {"disc at value 0: white", kOutputDiscSphereA, 1, kPointSecondHalf, 0, 0.0f, 1, {1, 1, 1, 0.5f}},
      {"disc at t = 1/2: squared", kOutputDiscSphereA, 1, kPointSecondHalf, 0, 0.84089642f, 1,
       {0.01f, 0.16f, 0.36f, 0.5f}},
      {"disc at value 1: black", kOutputDiscSphereA, 1, kPointSecondHalf, 0, 1.0f, 1, {0, 0, 0, 0.5f}},
      {"second disc's flap", kOutputDiscSphere2, 1, -500, 1, -1, 1, {0.1f, 0.2f, 0.3f, 1}},
      {"second disc's sphere", kOutputDiscSphere2, 1, kPointValid, 1, -1, 1, {0.1f, 0.4f, 0.6f, 0.5f}},
      {"zenith and nadir fade", kOutputEquirectangular, kInputZenithNadir, kPointValid, -1, -1, 0.25f,
       {0.1f, 0.4f, 0.6f, 0.125f}},
  };
  for (const auto& c : cases) {
    view->outputId = c.outputId;
    view->inputId = c.inputId;
    MappedPoint p = {};
    p.status = c.status;
    p.discIndex = c.discIndex;
    p.discValue = c.discValue;
    p.inputWeight = c.inputWeight;
    float colour[4] = {0.1f, 0.4f, 0.6f, 0.5f};
    ShadeGlobe(colour, *view, p);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(colour[i], c.want[i], 1e-5f) << c.what << " " << i;
  }
}

}  // namespace
