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

// The sample maximum of the host's depth.
float SampleMax() {
  if (Is16BitImage()) return 32768.0f;
  if (Is32BitImage()) return 1.0f;
  return 255.0f;
}

int32_t SampleBytes() {
  if (Is16BitImage()) return 2;
  if (Is32BitImage()) return 4;
  return 1;
}

float ReadSample(const uint8_t* p, int32_t index) {
  if (Is16BitImage()) {
    uint16_t s;
    std::memcpy(&s, p + index * 2, 2);
    return static_cast<float>(s);
  }
  if (Is32BitImage()) {
    float f;
    std::memcpy(&f, p + index * 4, 4);
    return f;
  }
  return static_cast<float>(p[index]);
}

// An integer sample of a colour channel in 0..1. Rounded to the nearest: the
// blend quantises to 1/32768 first, so truncation would take one unit off
// most 8-bit values (a flat grey 90 would come back 89).
int32_t IntegerSample(float c, float max) { return static_cast<int32_t>(c * max + 0.5f); }

// c x M stored as the host's sample type.
void WriteSample(uint8_t* p, int32_t index, float c, float max) {
  if (Is16BitImage()) {
    const uint16_t s = static_cast<uint16_t>(IntegerSample(c, max));
    std::memcpy(p + index * 2, &s, 2);
  } else if (Is32BitImage()) {
    const float value = c * max;
    std::memcpy(p + index * 4, &value, 4);
  } else {
    p[index] = static_cast<uint8_t>(IntegerSample(c, max));
  }
}

// The tile-relative position of (x, y); false outside the tile rect.
bool TileOffset(int32_t x, int32_t y, const TilingPlan& plan, int32_t& dx, int32_t& dy) {
  dx = x - plan.tileRect.left;
  dy = y - plan.tileRect.top;
  return x >= plan.tileRect.left && x < plan.tileRect.right && y >= plan.tileRect.top && y < plan.tileRect.bottom;
}

TiledImage* ExportTarget() {
  Workspace* workspace = gEngine != nullptr ? gEngine->workspace : nullptr;
  if (workspace == nullptr) return nullptr;
  return workspace->targetImage != nullptr ? workspace->targetImage : &workspace->internalImage;
}

void WritePreviewPixel(int32_t x, int32_t y, const float rgba[4]) {
  EngineState* engine = gEngine;
  if (engine == nullptr || engine->previewBuffer == nullptr || engine->previewWidth <= 0 ||
      engine->previewHeight <= 0)
    return;
  x = std::clamp(x, 0, engine->previewWidth - 1);
  y = std::clamp(y, 0, engine->previewHeight - 1);
  uint8_t* at = engine->previewBuffer + static_cast<int64_t>(y) * engine->previewWidth + x;
  const int64_t plane = engine->previewPlaneSize;
  if (engine->previewPlanes < 3) {
    at[0] = static_cast<uint8_t>(IntegerSample(rgba[1], 255.0f));
    return;
  }
  for (int32_t c = 0; c < 3; ++c) at[c * plane] = static_cast<uint8_t>(IntegerSample(rgba[c], 255.0f));
}

void WriteHostPixel(int32_t x, int32_t y, const float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  uint8_t* out = static_cast<uint8_t*>(HostOutData());
  int32_t dx, dy;
  if (out == nullptr || !TileOffset(x, y, plan, dx, dy)) return;
  const VRect outRect = GetOutRect();
  if (dx >= outRect.right - outRect.left || dy >= outRect.bottom - outRect.top) return;
  const int32_t planes = HostPlanes();
  const float max = SampleMax();
  uint8_t* pixel = out + static_cast<int64_t>(dx) * planes * SampleBytes() +
                   (rowMode == 1 ? static_cast<int64_t>(dy) * HostOutRowBytes() : 0);
  if (planes < 3) {
    WriteSample(pixel, 0, rgba[1], max);
  } else {
    for (int32_t c = 0; c < 3; ++c) WriteSample(pixel, c, rgba[c], max);
  }
  if (HasEditableTransparency()) WriteSample(pixel, HostInLayerPlanes(), rgba[3], max);
}

}  // namespace

float CheckerboardGrey(int32_t x, int32_t y) { return ((x ^ y) & 8) == 0 ? 1.0f : 0.8f; }

void SpillOverflow(float rgba[4]) {
  if (OutputIsFloat()) return;
  float& r = rgba[0];
  float& g = rgba[1];
  float& b = rgba[2];
  const int32_t mask = (r > 1.0f ? 1 : 0) + (g > 1.0f ? 2 : 0) + (b > 1.0f ? 4 : 0);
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
    case 6: r += s; break;
    default: break;
  }
}

void ReadInputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
  const uint8_t* in = static_cast<const uint8_t*>(HostInData());
  int32_t dx, dy;
  if (in == nullptr || !TileOffset(x, y, plan, dx, dy)) return;
  const int32_t delivered = HostInHiPlane() - HostInLoPlane() + 1;
  const float max = SampleMax();
  const uint8_t* pixel = in + static_cast<int64_t>(dx) * delivered * SampleBytes() +
                         (rowMode == 1 ? static_cast<int64_t>(dy) * HostInRowBytes() : 0);
  rgba[0] = ReadSample(pixel, 0) / max;
  if (HostPlanes() < 3) {
    rgba[1] = rgba[2] = rgba[0];
  } else {
    rgba[1] = ReadSample(pixel, 1) / max;
    rgba[2] = ReadSample(pixel, 2) / max;
  }
  rgba[3] = HasEditableTransparency() ? ReadSample(pixel, HostInLayerPlanes()) / max : 1.0f;
}

float ReadMaskValue(int32_t x, int32_t y, int32_t rowMode, const TilingPlan& plan) {
  const uint8_t* mask = static_cast<const uint8_t*>(HostMaskData());
  if (mask == nullptr) return 1.0f;
  int32_t dx, dy;
  if (!TileOffset(x, y, plan, dx, dy)) return 0.0f;
  const int64_t offset = dx + (rowMode == 1 ? static_cast<int64_t>(dy) * HostMaskRowBytes() : 0);
  return static_cast<float>(mask[offset] * 0.003921568627451);
}

void WritePixel(int32_t x, int32_t y, const float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  switch (gParams->outputMode) {
    case kOutputModeExport:
      if (TiledImage* target = ExportTarget()) ImagePutPixelF(x, y, target, 0, rgba);
      break;
    case kOutputModePreview:
      WritePreviewPixel(x, y, rgba);
      break;
    default:
      WriteHostPixel(x, y, rgba, rowMode, plan);
      break;
  }
}

void CompositeOutputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  const bool isFloat = OutputIsFloat();
  const int32_t mode = gParams->outputMode;
  // Steps 1-4: condition the rendered colour.
  if (!isFloat) rgba[3] = static_cast<float>(rgba[3] * 1.007);
  rgba[3] = std::clamp(rgba[3], 0.0f, 1.0f);
  for (int32_t c = 0; c < 3; ++c) rgba[c] = std::max(rgba[c], 0.0f);
  SpillOverflow(rgba);
  if (IsGrayImage()) rgba[0] = rgba[1] = rgba[2] = 0.3f * rgba[0] + 0.59f * rgba[1] + 0.11f * rgba[2];
  // Step 5: the pixel underneath.
  float under[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (mode == kOutputModeExport) {
    if (const TiledImage* target = ExportTarget(); target != nullptr && ImageHasTiles(target))
      ImageGetPixelF(x, y, target, 0, under);
  } else {
    ReadInputPixel(x, y, under, rowMode, plan);
  }
  // Step 6: blend and transparency, or the float colour as it is.
  float c[4];
  if (!isFloat) {
    BlendPixel(rgba, under, c, gParams->glue);
    if (c[3] < 1.0f && mode == kOutputModeFinal && !HasEditableTransparency()) {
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
  const float m = ReadMaskValue(x, y, rowMode, plan);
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
  WritePixel(x, y, c, rowMode, plan);
}
