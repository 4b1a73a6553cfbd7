#include "frame/output_compositing.h"

#include <algorithm>
#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "render/blend_modes.h"
#include "render/overlays.h"
#include "render/pixel_access.h"

namespace {

float ReadSample(const CompositeSetup& s, const uint8_t* p, int32_t index) {
  switch (s.sampleBytes) {
    case 2: {
      uint16_t v;
      std::memcpy(&v, p + index * 2, 2);
      return static_cast<float>(v);
    }
    case 4: {
      float f;
      std::memcpy(&f, p + index * 4, 4);
      return f;
    }
    default:
      return static_cast<float>(p[index]);
  }
}

// An integer sample of a colour channel in 0..1. Rounded to the nearest: the
// blend quantises to 1/32768 first, so truncation would take one unit off
// most 8-bit values (a flat grey 90 would come back 89).
int32_t IntegerSample(float c, float max) { return static_cast<int32_t>(c * max + 0.5f); }

// c x M stored as the host's sample type.
void WriteSample(const CompositeSetup& s, uint8_t* p, int32_t index, float c) {
  switch (s.sampleBytes) {
    case 2: {
      const uint16_t v = static_cast<uint16_t>(IntegerSample(c, s.sampleMax));
      std::memcpy(p + index * 2, &v, 2);
      break;
    }
    case 4: {
      const float value = c * s.sampleMax;
      std::memcpy(p + index * 4, &value, 4);
      break;
    }
    default:
      p[index] = static_cast<uint8_t>(IntegerSample(c, s.sampleMax));
      break;
  }
}

// The tile-relative position of (x, y); false outside the tile rect.
bool TileOffset(const CompositeSetup& s, int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
  const VRect& t = s.plan.tileRect;
  dx = x - t.left;
  dy = y - t.top;
  return x >= t.left && x < t.right && y >= t.top && y < t.bottom;
}

void ReadInput(const CompositeSetup& s, int32_t x, int32_t y, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
  int32_t dx, dy;
  if (s.in == nullptr || !TileOffset(s, x, y, dx, dy)) return;
  const uint8_t* pixel = s.in + static_cast<int64_t>(dx) * s.inPixelSamples * s.sampleBytes +
                         static_cast<int64_t>(dy) * s.inRowBytes;
  const float inverse = 1.0f / s.sampleMax;
  rgba[0] = ReadSample(s, pixel, 0) * inverse;
  if (s.grey) {
    rgba[1] = rgba[2] = rgba[0];
  } else {
    rgba[1] = ReadSample(s, pixel, 1) * inverse;
    rgba[2] = ReadSample(s, pixel, 2) * inverse;
  }
  rgba[3] = s.editableTransparency ? ReadSample(s, pixel, s.inLayerPlane) * inverse : 1.0f;
}

float ReadMask(const CompositeSetup& s, int32_t x, int32_t y) {
  if (s.mask == nullptr) return 1.0f;
  int32_t dx, dy;
  if (!TileOffset(s, x, y, dx, dy)) return 0.0f;
  return static_cast<float>(s.mask[dx + static_cast<int64_t>(dy) * s.maskRowBytes] * 0.003921568627451);
}

void WritePreviewPixel(const CompositeSetup& s, int32_t x, int32_t y, const float rgba[4]) {
  if (s.preview == nullptr || s.previewWidth <= 0 || s.previewHeight <= 0) return;
  x = std::clamp(x, 0, s.previewWidth - 1);
  y = std::clamp(y, 0, s.previewHeight - 1);
  uint8_t* at = s.preview + static_cast<int64_t>(y) * s.previewWidth + x;
  if (s.previewPlanes < 3) {
    at[0] = static_cast<uint8_t>(IntegerSample(rgba[1], 255.0f));
    return;
  }
  for (int32_t c = 0; c < 3; ++c)
    at[static_cast<int64_t>(c) * s.previewPlaneSize] = static_cast<uint8_t>(IntegerSample(rgba[c], 255.0f));
}

void WriteHostPixel(const CompositeSetup& s, int32_t x, int32_t y, const float rgba[4]) {
  int32_t dx, dy;
  if (s.out == nullptr || !TileOffset(s, x, y, dx, dy)) return;
  if (dx >= s.outWidth || dy >= s.outHeight) return;
  uint8_t* pixel = s.out + static_cast<int64_t>(dx) * s.outPixelSamples * s.sampleBytes +
                   static_cast<int64_t>(dy) * s.outRowBytes;
  if (s.grey) {
    WriteSample(s, pixel, 0, rgba[1]);
  } else {
    for (int32_t c = 0; c < 3; ++c) WriteSample(s, pixel, c, rgba[c]);
  }
  if (s.editableTransparency) WriteSample(s, pixel, s.inLayerPlane, rgba[3]);
}

// The spill of over-bright channels of an integer output.
void SpillOverflowOf(float rgba[4]) {
  float& r = rgba[0];
  float& g = rgba[1];
  float& b = rgba[2];
  const int32_t mask = (r > 1.0f ? 1 : 0) + (g > 1.0f ? 2 : 0) + (b > 1.0f ? 4 : 0);
  if (mask == 0 || mask == 7) return;
  float excess = 0.0f;
  if (r > 1.0f) excess += r - 1.0f;
  if (g > 1.0f) excess += g - 1.0f;
  if (b > 1.0f) excess += b - 1.0f;
  const float s = excess * 60.0f * 0.00390625f;
  // One channel over: half of the spill to each of the others, and what
  // overflows there on to the last.
  auto spillTwo = [s](float& first, float& second) {
    second += s / 2.0f;
    first += s / 2.0f;
    if (first > 1.0f) second += first - 1.0f;
    if (second > 1.0f) first += second - 1.0f;
  };
  switch (mask) {
    case 1: spillTwo(g, b); break;
    case 2: spillTwo(r, b); break;
    case 3: b += s; break;
    case 4: spillTwo(r, g); break;
    case 5: g += s; break;
    default: r += s; break;  // 6: green and blue over
  }
}

void Store(const CompositeSetup& s, int32_t x, int32_t y, const float rgba[4]) {
  switch (s.outputMode) {
    case kOutputModeExport:
      if (s.target != nullptr) ImagePutPixelF(x, y, s.target, 0, rgba);
      break;
    case kOutputModePreview:
      WritePreviewPixel(s, x, y, rgba);
      break;
    default:
      WriteHostPixel(s, x, y, rgba);
      break;
  }
}

}  // namespace

CompositeSetup CompositeSetupFor(const TilingPlan& plan) {
  CompositeSetup s = {};
  s.plan = plan;
  s.outputMode = gParams->outputMode;
  s.glue = gParams->glue;
  s.isFloat = OutputIsFloat();
  s.grey = IsGrayImage();
  s.editableTransparency = HasEditableTransparency();
  s.sampleMax = Is16BitImage() ? 32768.0f : Is32BitImage() ? 1.0f : 255.0f;
  s.sampleBytes = Is16BitImage() ? 2 : Is32BitImage() ? 4 : 1;
  s.in = static_cast<const uint8_t*>(HostInData());
  s.inRowBytes = HostInRowBytes();
  s.inPixelSamples = HostInHiPlane() - HostInLoPlane() + 1;
  s.inLayerPlane = HostInLayerPlanes();
  s.out = static_cast<uint8_t*>(HostOutData());
  s.outRowBytes = HostOutRowBytes();
  s.outPixelSamples = HostPlanes();
  const VRect outRect = GetOutRect();
  s.outWidth = outRect.right - outRect.left;
  s.outHeight = outRect.bottom - outRect.top;
  s.mask = static_cast<const uint8_t*>(HostMaskData());
  s.maskRowBytes = HostMaskRowBytes();
  Workspace* workspace = gEngine != nullptr ? gEngine->workspace : nullptr;
  if (workspace != nullptr)
    s.target = workspace->targetImage != nullptr ? workspace->targetImage : &workspace->internalImage;
  if (gEngine != nullptr) {
    s.preview = gEngine->previewBuffer;
    s.previewWidth = gEngine->previewWidth;
    s.previewHeight = gEngine->previewHeight;
    s.previewPlaneSize = gEngine->previewPlaneSize;
    s.previewPlanes = gEngine->previewPlanes;
  }
  return s;
}

float CheckerboardGrey(int32_t x, int32_t y) { return ((x ^ y) & 8) == 0 ? 1.0f : 0.8f; }

void SpillOverflow(float rgba[4]) {
  if (OutputIsFloat()) return;
  SpillOverflowOf(rgba);
}

void ReadInputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.inRowBytes = 0;
  ReadInput(s, x, y, rgba);
}

float ReadMaskValue(int32_t x, int32_t y, int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.maskRowBytes = 0;
  return ReadMask(s, x, y);
}

void WritePixel(int32_t x, int32_t y, const float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.outRowBytes = 0;
  Store(s, x, y, rgba);
}

void CompositeOutputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.inRowBytes = s.outRowBytes = s.maskRowBytes = 0;
  CompositePixel(s, x, y, rgba);
}

void CompositePixel(const CompositeSetup& s, int32_t x, int32_t y, float rgba[4]) {
  const int32_t mode = s.outputMode;
  // Steps 1-4: condition the rendered colour.
  if (!s.isFloat) rgba[3] = static_cast<float>(rgba[3] * 1.007);
  rgba[3] = std::clamp(rgba[3], 0.0f, 1.0f);
  for (int32_t c = 0; c < 3; ++c) rgba[c] = std::max(rgba[c], 0.0f);
  if (!s.isFloat) SpillOverflowOf(rgba);
  if (s.grey) rgba[0] = rgba[1] = rgba[2] = 0.3f * rgba[0] + 0.59f * rgba[1] + 0.11f * rgba[2];
  // Step 5: the pixel underneath.
  float under[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (mode == kOutputModeExport) {
    if (s.target != nullptr && ImageHasTiles(s.target)) ImageGetPixelF(x, y, s.target, 0, under);
  } else {
    ReadInput(s, x, y, under);
  }
  // Step 6: blend and transparency, or the float colour as it is.
  float c[4];
  if (!s.isFloat) {
    BlendPixel(rgba, under, c, s.glue);
    if (c[3] < 1.0f && mode == kOutputModeFinal && !s.editableTransparency) {
      float over[4] = {under[0], under[1], under[2], under[3]};
      CompositeOver(c, over);
      std::copy(over, over + 4, c);
    }
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(c[k], 1.0f);
  } else {
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(rgba[k], 65535.0f);
    c[3] = rgba[3];
  }
  // Step 7: the preview shows transparency over the checkerboard.
  const float grey = CheckerboardGrey(x, y);
  if (mode == kOutputModePreview) {
    float board[4] = {grey, grey, grey, 1.0f};
    CompositeOver(c, board);
    std::copy(board, board + 4, c);
  }
  // Step 8: the selection.
  const float m = ReadMask(s, x, y);
  if (m < 1.0f) {
    float base[4];
    if (mode == kOutputModePreview) {
      base[0] = base[1] = base[2] = grey;
      base[3] = 1.0f;
    } else {
      std::copy(under, under + 4, base);
    }
    for (int32_t k = 0; k < 4; ++k) c[k] = base[k] + (c[k] - base[k]) * m;
  }
  // Step 9.
  Store(s, x, y, c);
}
