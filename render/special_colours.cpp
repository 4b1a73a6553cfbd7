#include "render/special_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/elementary_math.h"
#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/mapped_point.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"

namespace {

bool IsHole(int32_t status) { return status < -10000; }

void SetOpaque(float out[4], const float colour[4]) {
  out[0] = colour[0];
  out[1] = colour[1];
  out[2] = colour[2];
  out[3] = 1.0f;
}

float Pow4(float x) {
  const float s = x * x;
  return s * s;
}

// The sky-to-ground colours, 0..255: entry 0 straight up, 20 straight down.
constexpr uint8_t kSkyGround[21][3] = {
    {49, 107, 156},  {51, 113, 162},  {70, 133, 176},  {86, 144, 185},  {109, 159, 196}, {135, 178, 211},
    {162, 196, 225}, {189, 214, 238}, {208, 226, 243}, {220, 232, 245}, {218, 226, 240}, {200, 200, 202},
    {168, 166, 158}, {137, 132, 119}, {113, 107, 92},  {94, 88, 72},    {72, 67, 54},    {50, 46, 37},
    {30, 27, 22},    {13, 11, 10},    {13, 11, 10},
};

// The light ramps, red, green and blue.
constexpr float kLightRamps[3][201] = {
#include "render/light_ramps.inc"
};

// The globe's two lights (unit vectors, z toward the viewer): a key light
// from the upper right in front and a fill light from the upper left behind.
constexpr float kGlobeLights[2][3] = {{0.54f, 0.42f, 0.7293833f}, {-0.48f, 0.66f, -0.5779273f}};

// The fill light's extra share of blue.
constexpr float kFillBlue = 1.7f;

// A lit glossy ball: each channel darkened by how far the two lights turn
// away from the normal, the highlights added, and the sky reflected by the
// Fresnel share.
void LightGlobe(float colour[4], const float n[3]) {
  float ramp[2][3];
  float highlight[2];
  for (int32_t k = 0; k < 2; ++k) {
    const float* light = kGlobeLights[k];
    // Clamped so that a dot product rounded past 1 keeps its arc cosine.
    const float d = std::fmin(std::fmax(n[0] * light[0] + n[1] * light[1] + n[2] * light[2], -1.0f), 1.0f);
    const float s = static_cast<float>(1.0 - PortableAcos(static_cast<double>(d)) / (kPi / 2.0));
    for (int32_t c = 0; c < 3; ++c) ramp[k][c] = Ramp201(s, kLightRamps[c]);
    highlight[k] = SpecularHighlight(d);
  }
  ramp[1][2] *= kFillBlue;
  for (int32_t c = 0; c < 3; ++c) {
    const float lit = static_cast<float>(ramp[0][c] + (1.0 - ramp[0][c]) * ramp[1][c]);
    const float fill = c == 2 ? kFillBlue * highlight[1] : highlight[1];
    colour[c] = (lit * 0.76f + 0.24f) * colour[c] + highlight[0] + fill;
  }
  // The sky and the ground mirrored in the glaze.
  const float f = FresnelReflectance(n);
  float sky[3];
  SkyGroundRamp(n[1], sky);
  for (int32_t c = 0; c < 3; ++c) colour[c] = colour[c] + (sky[c] * 0.5f - colour[c]) * f;
}

}  // namespace

bool IsSpecialPoint(MappedPoint& point, const ProjectionView& view) {
  const int32_t s = point.status;
  const bool special = view.mappingMode == kMappingBrickPreview || s == kPointOutside || s == kPointOnNetPage ||
                       IsHole(s) || (s >= 0 && view.falseColourFaces);
  point.special = special ? 1 : 0;
  return special;
}

void SpecialPointColour(const MappedPoint& point, const ProjectionView& view, float out[4]) {
  const int32_t s = point.status;
  // Transparent unless a rule below gives a colour.
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  if (s == kPointOnNetPage) {
    SetOpaque(out, view.tabColour);
  } else if (IsHole(s)) {
    if (view.transparentGaps) {
      out[0] = out[1] = out[2] = out[3] = 0.0f;
    } else {
      SetOpaque(out, view.holeColour);
    }
  } else if (view.mappingMode == kMappingBrickPreview && s >= 0) {
    BrickPreviewColour(s, out);
  } else if (s >= 0 && view.falseColourFaces) {
    // A colour of its own per face code, from the low 8 bits of products
    // that differ from face to face.
    const uint32_t u = static_cast<uint32_t>(s);
    out[0] = static_cast<float>((((u + 1) * 5 + 5) * 4) & 255u) / 255.0f;
    out[1] = static_cast<float>(((u + 2) * 37) & 255u) / 255.0f;
    out[2] = static_cast<float>(((u + 2) * 49) & 255u) / 255.0f;
    out[3] = 1.0f;
  }
}

float GlobePixelScale(float v, const ProjectionView& view) {
  return static_cast<float>((v - 0.5) * view.frame.planeScale * view.outAspect);
}

void ShadeGlobe(float colour[4], const ProjectionView& view, const MappedPoint& point) {
  const OutputShading shading = OutputRowOf(view.outputId).shading;
  if (shading == kShadeGlobe && point.status == kPointValid) LightGlobe(colour, point.normal);
  // The zenith-and-nadir input fades the border of its two squares.
  if (view.inputId == kInputZenithNadir && point.status == kPointValid) colour[3] *= point.inputWeight;
  switch (shading) {
    case kShadeFoldedFlaps:
      if (point.status == kPointSecondHalf) {
        for (int c = 0; c < 3; ++c) colour[c] = colour[c] + (1.0f - colour[c]) * 0.6f;
      }
      break;
    case kShadeDiscA:
      if (point.discIndex == 0 && point.status == kPointSecondHalf) {
        // From white toward the colour, then toward black, by the disc value.
        const float t = Pow4(point.discValue);
        for (int c = 0; c < 3; ++c) {
          const float root = std::sqrt(colour[c]);
          if (t < 0.5f) {
            colour[c] = Pow4(1.0f + (root - 1.0f) * (2.0f * t));
          } else {
            const float s = (t - 0.5f) * 2.0f;
            colour[c] = Pow4(root * (1.0f - s * s));
          }
        }
      }
      break;
    case kShadeDiscTwo:
      if (point.discIndex == 1 && point.status < -499) SetOpaque(colour, view.tabColour);
      break;
    case kShadeCosineFalloff:
      if (point.status == kPointValid) {
        // Full brightness at the equator, fading to black at the poles.
        const float k = static_cast<float>(
            PortableCos(((GlobePixelScale(point.outputV, view) + 0.25) * 2.0 - 0.5) * 3.141592653));
        for (int c = 0; c < 3; ++c) colour[c] *= k;
      }
      break;
    case kShadeNone:
    case kShadeGlobe:
      break;
  }
}

void ColourRamp21(float v, const uint8_t table[21][3], float out[3]) {
  const double p = (1.0 - std::fmin(std::fmax(v, -1.0f), 1.0f)) * 10.0;
  const int32_t i = static_cast<int32_t>(std::floor(p));
  const int32_t j = std::min(i + 1, 20);
  const double f = p - i;
  for (int32_t c = 0; c < 3; ++c)
    out[c] = static_cast<float>((table[i][c] + (table[j][c] - table[i][c]) * f) * 0.003921568627451);
}

void SkyGroundRamp(float v, float out[3]) { ColourRamp21(v, kSkyGround, out); }

float Ramp201(float v, const float table[201]) {
  const double p = (1.0 - std::fmin(std::fmax(v, -1.0f), 1.0f)) * 100.0;
  const int32_t i = static_cast<int32_t>(std::floor(p));
  const int32_t j = std::min(i + 1, 200);
  return static_cast<float>(table[i] + (table[j] - table[i]) * (p - i));
}

const float* LightRamp(int32_t channel) { return kLightRamps[std::clamp(channel, 0, 2)]; }

float FresnelReflectance(const float n[3]) {
  const double c = n[2];
  if (c <= 0.0) return 0.3364f;
  // Unpolarised light on glass of index 1.58, the cosine and g scaled by
  // 1 / 1.58.
  constexpr double kInverseIndexSquared = 0.40057683063611593;  // 1 / 1.58^2
  const double cs = c / 1.58;
  const double gs = std::sqrt(cs * cs + 1.0 - kInverseIndexSquared);
  const double a = (gs - cs) / (gs + cs);
  const double b = (cs * (gs + cs) - kInverseIndexSquared) / (cs * (gs - cs) + kInverseIndexSquared);
  return static_cast<float>(0.5 * a * a * (1.0 + b * b));
}

float SpecularHighlight(float d) {
  const double m = std::fmax(0.0, (d - 0.99) * 100.0);
  const double m2 = m * m;
  return static_cast<float>(0.7 * m2 * m2 * m);
}
