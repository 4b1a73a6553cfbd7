#include "render/special_colours.h"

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
  } else if (s == kPointOutside) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
  }
}

float GlobePixelScale(float v, const ProjectionView& view) {
  return static_cast<float>((v - 0.5) * view.frame.planeScale * view.outAspect);
}

void ShadeGlobe(float colour[4], const ProjectionView& view, const MappedPoint& point) {
  // The globe lighting comes first here once built.
  if (view.inputId == kInputZenithNadir && point.status == kPointValid) colour[3] *= point.inputWeight;
  switch (OutputRowOf(view.outputId).shading) {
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
