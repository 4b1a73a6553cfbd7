#include "render/imaging/footprint_sampler.h"

#include <algorithm>
#include <cmath>

#include "platform/elementary_math.h"
#include "platform/float_convert.h"
#include "render/imaging/interpolation.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// Texels of one five-tap lookup at level li with fraction frac: 25, and as
// many again when the next level is blended in.
int64_t LookupTexels(const TiledImage* image, int32_t li, float frac) {
  return frac != 0.0f && li + 1 <= image->topLevel ? 50 : 25;
}

constexpr float kDeterminantFloor = 1e-6f;
constexpr float kEigenFloor = 1e-6f;
constexpr float kMinorRadiusFloor = 0.5f;

void Clear(float out[4]) { out[0] = out[1] = out[2] = out[3] = 0.0f; }

float FoldOnce(float d) {
  if (d > 0.5f) return d - 1.0f;
  if (d < -0.5f) return d + 1.0f;
  return d;
}

// The derivatives of the modes that lack a pair.
void FillMissing(int32_t mode, float& dudx, float& dvdx, float& dudy, float& dvdy) {
  if (mode == kFootprintNoX) {
    dudx = dudy;
    dvdx = dvdy;
  } else if (mode == kFootprintNoY) {
    dudy = dudx;
    dvdy = dvdx;
  }
}

FootprintRecord MakeFootprint(const TiledImage* image, float dudx, float dvdx, float dudy, float dvdy) {
  FootprintRecord record = {};
  record.scale = 1.0f;
  record.width = static_cast<float>(image->levelWidth[0]);
  record.height = static_cast<float>(image->levelHeight[0]);
  record.edgeMode = image->edgeMode;
  record.dudx = dudx;
  record.dvdx = dvdx;
  record.dudy = dudy;
  record.dvdy = dvdy;
  return record;
}

}  // namespace

float FootprintLevel(float minorRadius) {
  return static_cast<float>(PortableLogF(minorRadius) * 1.442695040888963);
}

float LastSampleLevel(SamplerSettings& settings) {
  if (settings.levelPending != 0) {
    settings.lastLevel = FootprintLevel(settings.lastMinorRadius);
    settings.levelPending = 0;
  }
  return settings.lastLevel;
}

void SampleLevelBlend(const TiledImage* image, int32_t level, float frac, float u, float v, float out[4]) {
  // A point inside the image needs no fold (the common case, tested here
  // as the fold itself tests it first).
  if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v < 1.0f)) {
    float f = static_cast<float>(level) + frac;
    const int32_t fold = FoldCoordinates(&u, &v, &f, image->edgeMode, image);
    if (fold & kFoldTransparent) {
      Clear(out);
      return;
    }
    if (fold & kFoldLevelRaised) {
      level = TruncToInt32(f);
      frac = f - static_cast<float>(level);
    }
  }
  float r, g, b, a;
  if (image->pixelType == kPixelRGBA8)
    LevelLookupRGBA8(image, level, frac, u, v, &r, &g, &b, &a);
  else
    ImageLevelRGBA(image, level, frac, u, v, &r, &g, &b, &a);
  out[0] = r * image->invMaxValue;
  out[1] = g * image->invMaxValue;
  out[2] = b * image->invMaxValue;
  out[3] = a * image->invMaxValue;
}

void FoldDerivatives(FootprintRecord& record) {
  record.seamFlag = 0;
  auto spans = [](float d) { return std::fabs(d) > 0.5f; };
  switch (record.edgeMode) {
    case kEdgeTransparent:
    case kEdgeMirrorFade:
    case kEdgeClamp:
      record.seamFlag = spans(record.dudx) || spans(record.dvdx) || spans(record.dudy) || spans(record.dvdy);
      break;
    case kEdgeTileU:
    case kEdgeOverPoles:
      record.dudx = FoldOnce(record.dudx);
      record.dudy = FoldOnce(record.dudy);
      record.seamFlag = spans(record.dvdx) || spans(record.dvdy);
      break;
    case kEdgeTileBoth:
    case kEdgeTileBothAlt:
      // Mode 6 tiles like mode 5 in the coordinate fold, so its derivatives
      // fold alike.
      record.dudx = FoldOnce(record.dudx);
      record.dvdx = FoldOnce(record.dvdx);
      record.dudy = FoldOnce(record.dudy);
      record.dvdy = FoldOnce(record.dvdy);
      break;
    default:
      break;
  }
  record.dudx *= record.width * record.scale;
  record.dudy *= record.width * record.scale;
  record.dvdx *= record.height * record.scale;
  record.dvdy *= record.height * record.scale;
}

void SampleAnisotropic(float dudx, float dvdx, float dudy, float dvdy, float u, float v, int32_t mode,
                       const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings) {
  // A position that is not a number yields nothing.
  if (std::isnan(u) || std::isnan(v)) {
    Clear(out);
    return;
  }
  // Sharpening not below 0; a missing derivative pair copies the other.
  const float s = sharpen < 0.0f ? 0.0f : sharpen;
  FillMissing(mode, dudx, dvdx, dudy, dvdy);
  float level, rMajor, rMinor;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  bool seam = false;
  if (mode == kFootprintPoint || settings.pointSample == 1) {
    // Point mode at the level the last footprint left.
    float offset = 0.0f;
    if (FoldCoordinates(&u, &v, &offset, image->edgeMode, image) & kFoldTransparent) {
      Clear(out);
      return;
    }
    level = LastSampleLevel(settings) + offset;
    rMajor = rMinor = 1.0f;
    settings.lastLevel = s;
  } else {
    // The derivatives in level-0 pixels, folded across the image's seams;
    // a footprint that still spans a seam is flagged.
    FootprintRecord record = MakeFootprint(image, dudx, dvdx, dudy, dvdy);
    FoldDerivatives(record);
    seam = record.seamFlag != 0;
    const float p0 = record.dudx, p1 = record.dvdx, p2 = record.dudy, p3 = record.dvdy;
    // The footprint ellipse in level-0 pixels.
    const float A = p0 * p0 + p2 * p2;
    const float C = p1 * p1 + p3 * p3;
    const float B = -2.0f * (p0 * p1 + p2 * p3);
    const float ac = A * C;
    const float bb = B * B / 4.0f;
    // The difference in double, so a near-degenerate footprint keeps its
    // bits until the reciprocal is rounded.
    const double det = std::max(static_cast<double>(ac) - static_cast<double>(bb),
                                static_cast<double>(kDeterminantFloor));
    const float F = static_cast<float>(1.0 / det);
    a = F * A;
    c = F * C;
    b = F * B;
    const float root = std::sqrt((c - a) * (c - a) + b * b);
    const float lambda1 = std::max(a + c - root, kEigenFloor);
    const float lambda2 = std::max(a + c + root, kEigenFloor);
    const float k = 1.0f - s / 2.0f;
    rMajor = std::sqrt(2.0f / lambda1) * k;
    rMinor = std::max(std::sqrt(2.0f / lambda2) * k, kMinorRadiusFloor);
    if (rMinor < 1.0f) {
      // A radius below one texel has a level below 0, which reads level 0:
      // its logarithm waits until a point-mode sample asks for it.
      level = 0.0f;
      settings.lastMinorRadius = rMinor;
      settings.levelPending = 1;
    } else {
      level = FootprintLevel(rMinor);
      settings.lastLevel = level;
      settings.levelPending = 0;
    }
  }
  // The level clamped to the mip chain, split into level and fraction (a
  // level that is not a number reads level 0).
  level = std::isnan(level) ? 0.0f : std::max(std::min(level, static_cast<float>(image->topLevel)), 0.0f);
  const int32_t li = TruncToInt32(level);
  const float frac = level - static_cast<float>(li);
  const float ratio = rMajor / rMinor;
  // Round, seam-crossing and small footprints take one lookup.
  if (ratio < 1.25f || seam || rMajor <= 1.0f) {
    SampleLevelBlend(image, li, frac, u, v, out);
    settings.texelReads += LookupTexels(image, li, frac);
    return;
  }
  // Taps along the major axis over half its diameter.
  int32_t n = FloorToInt32(ratio + 0.5f);
  float w = 1.0f;
  if (ratio > 1.25f && ratio < 1.5f) {
    n = 2;
    w = (ratio - 1.25f) * 4.0f;
  }
  n = std::max(std::min(n, settings.maxTaps), 2);
  float theta = static_cast<float>(PortableAtan(b / (c - a))) / 2.0f;
  if (c > a) theta += 1.5707964f;
  const float gaps = static_cast<float>(n - 1);
  const float du = PortableCosF(theta) * w * rMajor / gaps * image->invLevelWidth[0];
  const float dv = PortableSinF(theta) * w * rMajor / gaps * image->invLevelHeight[0];
  float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f;
    float tap[4];
    SampleLevelBlend(image, li, frac, u + t * du, v + t * dv, tap);
    for (int32_t ch = 0; ch < 4; ++ch) sum[ch] += tap[ch];
  }
  settings.texelReads += n * LookupTexels(image, li, frac);
  const float inv = 1.0f / static_cast<float>(n);
  for (int32_t ch = 0; ch < 4; ++ch) out[ch] = sum[ch] * inv;
}

void SampleMip(float dudx, float dvdx, float dudy, float dvdy, float u, float v, int32_t mode,
               const TiledImage* image, float out[4], float, SamplerSettings& settings) {
  // A position that is not a number yields nothing, as in the anisotropic
  // sampler, instead of a texel index cast from NaN.
  if (std::isnan(u) || std::isnan(v)) {
    Clear(out);
    return;
  }
  float offset = 0.0f;
  if (FoldCoordinates(&u, &v, &offset, image->edgeMode, image) & kFoldTransparent) {
    Clear(out);
    return;
  }
  // The mip level: the last footprint's in point mode, else this one's.
  float level;
  if (mode == kFootprintPoint || settings.pointSample == 1) {
    level = LastSampleLevel(settings);
  } else {
    FootprintRecord record = MakeFootprint(image, dudx, dvdx, dudy, dvdy);
    FoldDerivatives(record);
    level = MipLevelForFootprint(std::fabs(record.dudx), std::fabs(record.dvdx), std::fabs(record.dudy),
                                 std::fabs(record.dvdy), image);
  }
  // The nearest texel of the level, by its actual size (a level that is not
  // a number reads level 0).
  level = std::isnan(level) ? 0.0f : std::max(std::min(level, static_cast<float>(image->topLevel)), 0.0f);
  const int32_t li = TruncToInt32(level);
  const int32_t x = TruncToInt32(u * static_cast<float>(image->sampleWidth[li]));
  const int32_t y = TruncToInt32(v * static_cast<float>(image->sampleHeight[li]));
  ImageGetPixelF(x, y, image, li, out);
  settings.texelReads += 1;
}

namespace {

// The derivatives of a lattice point from its two neighbours, and the mode
// that says which are missing.
int32_t NeighbourDerivatives(float uX, float vX, float uY, float vY, float u, float v, float d[4]) {
  d[0] = u - uX;
  d[1] = v - vX;
  d[2] = u - uY;
  d[3] = v - vY;
  const int32_t mode = (uX == -1.0f ? 1 : 0) + (uY == -1.0f ? 2 : 0);
  if (mode == kFootprintNoX) {
    d[0] = u - uY;
    d[1] = v - vY;
  } else if (mode == kFootprintNoY) {
    d[2] = u - uX;
    d[3] = v - vX;
  }
  return mode;
}

}  // namespace

void SampleFromNeighbours(float uX, float vX, float uY, float vY, float u, float v, float us, float vs,
                          const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings) {
  float d[4];
  const int32_t mode = NeighbourDerivatives(uX, vX, uY, vY, u, v, d);
  SampleAnisotropic(d[0], d[1], d[2], d[3], us, vs, mode, image, out, sharpen, settings);
}

void SampleMipFromNeighbours(float uX, float vX, float uY, float vY, float u, float v, float us, float vs,
                             const TiledImage* image, float out[4], float sharpen, SamplerSettings& settings) {
  float d[4];
  const int32_t mode = NeighbourDerivatives(uX, vX, uY, vY, u, v, d);
  SampleMip(d[0], d[1], d[2], d[3], us, vs, mode, image, out, sharpen, settings);
}
