#include "render/imaging/hole_fill.h"

#include "render/imaging/interpolation.h"
#include "render/imaging/pixel_access.h"

namespace {

// Alpha below 1/63 (an 8-bit alpha of 4 or less) does not count in the push;
// alpha up to 0.02 (8-bit 5) is a hole for the pull.
constexpr double kPushAlphaFloor = 0.0158730159;
constexpr double kPullAlphaFloor = 0.02;

bool Fillable(const TiledImage* image) {
  return image != nullptr && ImageHasTiles(image) &&
         (image->pixelType == kPixelRGBA8 || image->pixelType == kPixelRGBA16 ||
          image->pixelType == kPixelRGBAF);
}

// Writes a colour rounded to the nearest integer step: the integer types
// store truncated values, and truncating at every level of the push and the
// pull would darken the filled colour by up to one step per level.
void PutRounded(TiledImage* image, int32_t x, int32_t y, int32_t l, const float c[4]) {
  if (image->pixelType == kPixelRGBAF) {
    ImagePutPixelF(x, y, image, l, c);
    return;
  }
  const float half = 0.5f * image->invMaxValue;
  const float rounded[4] = {c[0] + half, c[1] + half, c[2] + half, c[3] + half};
  ImagePutPixelF(x, y, image, l, rounded);
}

}  // namespace

void FillHolesReduceLevel(TiledImage* image, int32_t n) {
  if (!Fillable(image) || n < 0 || n + 1 > image->topLevel) return;
  const int32_t width = image->levelWidth[n + 1];
  const int32_t height = image->levelHeight[n + 1];
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The 3 x 3 block of level n around (2x, 2y), weighted by a
      // (1, 2, 1) tent on both axes and by alpha. Every pixel of level n
      // reaches level n + 1 with the same total weight (4), whether it lies
      // on even or odd coordinates, so no visible pixel is ever dropped.
      float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          float c[4];
          ImageGetPixelF(2 * x + dx, 2 * y + dy, image, n, c);
          float a = c[3];
          if (static_cast<double>(a) < kPushAlphaFloor) a = 0.0f;
          const float w = static_cast<float>((2 - dx * dx) * (2 - dy * dy)) * a;
          sum[0] += c[0] * w;
          sum[1] += c[1] * w;
          sum[2] += c[2] * w;
          sum[3] += w;
        }
      }
      // The mean colour, opaque when anything was visible.
      float out[4] = {sum[0], sum[1], sum[2], 0.0f};
      if (sum[3] > 0.0f) {
        out[0] = sum[0] / sum[3];
        out[1] = sum[1] / sum[3];
        out[2] = sum[2] / sum[3];
        out[3] = 1.0f;
      }
      PutRounded(image, x, y, n + 1, out);
    }
  }
}

void FillHolesExpandLevel(TiledImage* image, int32_t n) {
  if (!Fillable(image) || n < 0 || n + 1 > image->topLevel) return;
  const float colourMax = image->pixelType == kPixelRGBAF ? 65535.0f : 1.0f;
  const int32_t coarse = n + 1;
  for (int32_t y = 0; y < image->levelHeight[n]; ++y) {
    for (int32_t x = 0; x < image->levelWidth[n]; ++x) {
      float p[4];
      ImageGetPixelF(x, y, image, n, p);
      if (static_cast<double>(p[3]) > kPullAlphaFloor) {
        const float kept[4] = {p[0], p[1], p[2], 1.0f};
        PutRounded(image, x, y, n, kept);
        continue;
      }
      // A hole: the colour of the coarser level at this pixel's place. The
      // lookup reads level n + 1 itself, also when it is the top level, so a
      // sparse picture's holes are not darkened by the unfilled level n.
      const float u = (static_cast<float>(x) * 0.5f + 0.5f) * image->invLevelWidth[coarse];
      const float v = (static_cast<float>(y) * 0.5f + 0.5f) * image->invLevelHeight[coarse];
      float q[4];
      InterpolateLevelNorm(image, coarse, u, v, q);
      float filled[4];
      for (int32_t k = 0; k < 3; ++k) filled[k] = q[k] < 0.0f ? 0.0f : (q[k] > colourMax ? colourMax : q[k]);
      filled[3] = 1.0f;
      PutRounded(image, x, y, n, filled);
    }
  }
}

void FillHoles(TiledImage* image) {
  if (!Fillable(image)) return;
  const int32_t top = image->topLevel;
  for (int32_t n = 0; n < top; ++n) FillHolesReduceLevel(image, n);
  for (int32_t n = top - 1; n >= 0; --n) FillHolesExpandLevel(image, n);
}
