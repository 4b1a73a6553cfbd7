#include "frame/output_compositing.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "platform/float_convert.h"
#include "platform/force_inline.h"
#include "projection/mapped_point.h"
#include "render/imaging/blend_modes.h"
#include "render/imaging/pixel_access.h"
#include "render/overlays.h"
#include "render/tile_job.h"

namespace {

// The steps of the pixel loop are inlined into it (OM_INLINE): the loop is
// instantiated for every sample type and output mode.

// An integer sample of a colour channel in 0..1. Rounded to the nearest: the
// blend quantises to 1/32768 first, so truncation would take one unit off
// most 8-bit values (a flat grey 90 would come back 89). A channel outside
// 0..1 (unblended floats, NaN) is held to the sample's range.
OM_INLINE int32_t IntegerSample(float c, float max) {
  return std::clamp(TruncToInt32(c * max + 0.5f), 0, static_cast<int32_t>(max));
}

// The host's sample types: uint8_t, uint16_t (0..32768) and float.
template <typename Sample>
OM_INLINE float LoadSample(const uint8_t* pixel, int32_t index) {
  Sample v;
  std::memcpy(&v, pixel + index * static_cast<int32_t>(sizeof(Sample)), sizeof(Sample));
  return static_cast<float>(v);
}

// c x M stored as the host's sample type.
template <typename Sample>
OM_INLINE void StoreSample(uint8_t* pixel, int32_t index, float c, float max) {
  Sample v;
  if constexpr (std::is_same_v<Sample, float>)
    v = c * max;
  else
    v = static_cast<Sample>(IntegerSample(c, max));
  std::memcpy(pixel + index * static_cast<int32_t>(sizeof(Sample)), &v, sizeof(Sample));
}

// The tile-relative position of (x, y); false outside the tile rect.
bool TileOffset(const CompositeSetup& s, int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
  const VRect& t = s.plan.tileRect;
  dx = x - t.left;
  dy = y - t.top;
  return x >= t.left && x < t.right && y >= t.top && y < t.bottom;
}

// Where a span of pixels on one row reads and writes: each pointer is that
// of the span's first pixel, null where the span reads or stores nothing.
struct SpanAccess {
  const uint8_t* in;    // the underlying pixels; null reads (0, 0, 0, 0)
  int32_t inPixelBytes;
  const uint8_t* mask;  // null: every pixel has the mask value maskAbsent
  float maskAbsent;     // 1 without mask data, 0 outside the tile
  uint8_t* out;         // the host's outData; its first outCount pixels lie in the out rect
  int32_t outPixelBytes;
  int32_t outCount;
  uint8_t* preview;     // plane 0 of the preview row, null without a buffer
  bool targetHasTiles;  // export renders read the target image
};

// The span of count pixels from (x, y) on; a span of more than one pixel
// lies inside the tile rect.
SpanAccess SpanAccessFor(const CompositeSetup& s, int32_t x, int32_t y, int32_t count) {
  SpanAccess a = {};
  a.maskAbsent = 1.0f;
  a.targetHasTiles = ImageHasTiles(s.target);
  if (s.preview != nullptr && s.previewWidth > 0 && s.previewHeight > 0)
    a.preview = s.preview + static_cast<int64_t>(std::clamp(y, 0, s.previewHeight - 1)) * s.previewWidth;
  int32_t dx, dy;
  const bool inside = TileOffset(s, x, y, dx, dy);
  assert((count == 1 || (inside && x + count <= s.plan.tileRect.right)) && "a span of pixels lies inside the tile");
  if (!inside) {
    if (s.mask != nullptr) a.maskAbsent = 0.0f;
    return a;
  }
  a.inPixelBytes = s.inPixelSamples * s.sampleBytes;
  if (s.in != nullptr)
    a.in = s.in + static_cast<int64_t>(dx) * a.inPixelBytes + static_cast<int64_t>(dy) * s.inRowBytes;
  if (s.mask != nullptr) a.mask = s.mask + dx + static_cast<int64_t>(dy) * s.maskRowBytes;
  a.outPixelBytes = s.outPixelSamples * s.sampleBytes;
  if (s.out != nullptr && dy < s.outHeight && dx < s.outWidth) {
    a.out = s.out + static_cast<int64_t>(dx) * a.outPixelBytes + static_cast<int64_t>(dy) * s.outRowBytes;
    a.outCount = std::min(count, s.outWidth - dx);
  }
  return a;
}

template <typename Sample>
OM_INLINE void ReadUnder(const CompositeSetup& s, const uint8_t* pixel, float rgba[4]) {
  rgba[0] = LoadSample<Sample>(pixel, 0) * s.inverseMax;
  if (s.grey) {
    rgba[1] = rgba[2] = rgba[0];
  } else {
    rgba[1] = LoadSample<Sample>(pixel, 1) * s.inverseMax;
    rgba[2] = LoadSample<Sample>(pixel, 2) * s.inverseMax;
  }
  rgba[3] = s.editableTransparency ? LoadSample<Sample>(pixel, s.inLayerPlane) * s.inverseMax : 1.0f;
}

template <typename Sample>
OM_INLINE void WriteHost(const CompositeSetup& s, uint8_t* pixel, const float rgba[4]) {
  if (s.grey) {
    StoreSample<Sample>(pixel, 0, rgba[1], s.sampleMax);
  } else {
    StoreSample<Sample>(pixel, 0, rgba[0], s.sampleMax);
    StoreSample<Sample>(pixel, 1, rgba[1], s.sampleMax);
    StoreSample<Sample>(pixel, 2, rgba[2], s.sampleMax);
  }
  if (s.editableTransparency) StoreSample<Sample>(pixel, s.inLayerPlane, rgba[3], s.sampleMax);
}

OM_INLINE void WritePreview(const CompositeSetup& s, uint8_t* row, int32_t x, const float rgba[4]) {
  uint8_t* at = row + std::clamp(x, 0, s.previewWidth - 1);
  if (s.previewPlanes < 3) {
    at[0] = static_cast<uint8_t>(IntegerSample(rgba[1], 255.0f));
    return;
  }
  for (int32_t c = 0; c < 3; ++c)
    at[static_cast<int64_t>(c) * s.previewPlaneSize] = static_cast<uint8_t>(IntegerSample(rgba[c], 255.0f));
}

// The spill of over-bright channels of an integer output.
OM_INLINE void SpillOverflowOf(float rgba[4]) {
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

// The store of the i-th pixel of the span a, at (x, y), into the
// destination of the output mode.
template <typename Sample, int32_t kMode>
OM_INLINE void Store(const CompositeSetup& s, const SpanAccess& a, int32_t i, int32_t x, int32_t y,
                     const float rgba[4]) {
  if constexpr (kMode == kOutputModeExport) {
    if (s.target != nullptr) ImagePutPixelF(x, y, s.target, 0, rgba);
  } else if constexpr (kMode == kOutputModePreview) {
    if (a.preview != nullptr) WritePreview(s, a.preview, x, rgba);
  } else {
    if (i < a.outCount) WriteHost<Sample>(s, a.out + static_cast<int64_t>(i) * a.outPixelBytes, rgba);
  }
}

// The normal blend mode: the rendered colour in the blend's 15-bit steps
// (truncated, NaN and negatives to 0, saturated at 32), its alpha kept.
// c x 32768 is exact in float as in the blend's double (a power of two;
// beyond float's range it is infinite, which saturates the same).
OM_INLINE float QuantiseChannel(float c) {
  const float v = c * 32768.0f;
  const int32_t fixed = v > 0.0f ? (v < 1048576.0f ? static_cast<int32_t>(v) : 1048576) : 0;
  return static_cast<float>(fixed) * 0x1p-15f;
}

OM_INLINE void QuantiseNormal(const float rendered[4], float out[4]) {
  out[0] = QuantiseChannel(rendered[0]);
  out[1] = QuantiseChannel(rendered[1]);
  out[2] = QuantiseChannel(rendered[2]);
  out[3] = rendered[3];
}

// The steps of one output pixel come in two parts. The first needs nothing
// of the host (the rendered colour conditioned, and blended and clamped when
// the blend mode is normal or the output holds floats, laid over the
// preview's checkerboard) and runs on the tile's worker; the second reads the
// pixel underneath and the selection and stores the pixel, on the host's
// thread. The output mode is the template's; the other choices of the tile
// are branches that go the same way for every pixel.

// Whether the blend itself needs the pixel underneath (every mode but the
// normal one, unless the output holds floats, which are not blended).
OM_INLINE bool BlendReadsUnder(const CompositeSetup& s) { return !s.isFloat && s.glue != kBlendModeNormal; }

// Whether a normally blended colour of this alpha is laid over the pixel
// underneath: the final render of a host without editable transparency.
template <int32_t kMode>
OM_INLINE bool LaidOverUnder(const CompositeSetup& s, float alpha) {
  return kMode == kOutputModeFinal && alpha < 1.0f && !s.editableTransparency;
}

// The first part, in place: conditioned (alpha scaled for integer hosts and
// clamped, colours not negative, overflow spilled, grey when asked), then,
// unless the blend reads the pixel underneath, blended, clamped and in the
// preview laid over the checkerboard; a colour to be laid over the pixel
// underneath is left unclamped for the second part.
template <int32_t kMode>
OM_INLINE void PrepareColour(const CompositeSetup& s, int32_t x, int32_t y, float rgba[4]) {
  if (!s.isFloat) rgba[3] = static_cast<float>(rgba[3] * 1.007);
  // Written so that a channel that is not a number becomes 0: it would
  // otherwise reach the integer stores unclamped.
  rgba[3] = rgba[3] > 0.0f ? std::min(rgba[3], 1.0f) : 0.0f;
  for (int32_t c = 0; c < 3; ++c) rgba[c] = rgba[c] > 0.0f ? rgba[c] : 0.0f;
  if (!s.isFloat) SpillOverflowOf(rgba);
  if (s.grey) rgba[0] = rgba[1] = rgba[2] = 0.3f * rgba[0] + 0.59f * rgba[1] + 0.11f * rgba[2];
  if (BlendReadsUnder(s)) return;
  float c[4];
  if (!s.isFloat) {
    QuantiseNormal(rgba, c);
    if (LaidOverUnder<kMode>(s, c[3])) {
      std::copy(c, c + 4, rgba);
      return;
    }
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(c[k], 1.0f);
  } else {
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(rgba[k], 65535.0f);
    c[3] = rgba[3];
  }
  if constexpr (kMode == kOutputModePreview) {
    const float grey = CheckerboardGrey(x, y);
    float board[4] = {grey, grey, grey, 1.0f};
    CompositeOver(c, board);
    std::copy(board, board + 4, c);
  }
  std::copy(c, c + 4, rgba);
}

// The second part, for the i-th pixel of the span a at (x, y), whose colour
// went through the first: the blend that reads the pixel underneath, the lay
// over it, the fade towards it (the checkerboard in the preview) where the
// selection is partial, and the store.
template <typename Sample, int32_t kMode>
OM_INLINE void FinishColour(const CompositeSetup& s, const SpanAccess& a, int32_t i, int32_t x, int32_t y,
                            const float prepared[4]) {
  // The pixel underneath, read lazily: an opaque, fully selected pixel in
  // the normal mode reads none.
  float under[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool underRead = false;
  auto readUnder = [&]() -> const float* {
    if (underRead) return under;
    underRead = true;
    if constexpr (kMode == kOutputModeExport) {
      if (a.targetHasTiles) ImageGetPixelF(x, y, s.target, 0, under);
    } else {
      if (a.in != nullptr) ReadUnder<Sample>(s, a.in + static_cast<int64_t>(i) * a.inPixelBytes, under);
    }
    return under;
  };
  float c[4] = {prepared[0], prepared[1], prepared[2], prepared[3]};
  const bool blended = BlendReadsUnder(s);
  if (blended) BlendPixel(prepared, readUnder(), c, s.glue);
  if (!s.isFloat && LaidOverUnder<kMode>(s, c[3])) {
    const float* o = readUnder();
    float over[4] = {o[0], o[1], o[2], o[3]};
    CompositeOver(c, over);
    std::copy(over, over + 4, c);
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(c[k], 1.0f);
  } else if (blended) {
    for (int32_t k = 0; k < 3; ++k) c[k] = std::min(c[k], 1.0f);
    if constexpr (kMode == kOutputModePreview) {
      const float grey = CheckerboardGrey(x, y);
      float board[4] = {grey, grey, grey, 1.0f};
      CompositeOver(c, board);
      std::copy(board, board + 4, c);
    }
  }
  const float m = a.mask != nullptr ? static_cast<float>(a.mask[i] * 0.003921568627451) : a.maskAbsent;
  if (m < 1.0f) {
    float base[4];
    if constexpr (kMode == kOutputModePreview) {
      base[0] = base[1] = base[2] = CheckerboardGrey(x, y);
      base[3] = 1.0f;
    } else {
      const float* o = readUnder();
      std::copy(o, o + 4, base);
    }
    for (int32_t k = 0; k < 4; ++k) c[k] = base[k] + (c[k] - base[k]) * m;
  }
  Store<Sample, kMode>(s, a, i, x, y, c);
}

// Every step of one output pixel, the i-th of the span a, at (x, y).
template <typename Sample, int32_t kMode>
OM_INLINE void CompositeInSpan(const CompositeSetup& s, const SpanAccess& a, int32_t i, int32_t x, int32_t y,
                                float rgba[4]) {
  PrepareColour<kMode>(s, x, y, rgba);
  FinishColour<Sample, kMode>(s, a, i, x, y, rgba);
}

// A row of count pixels from (x, y) on; prepared: their colours went
// through PrepareColour already.
template <typename Sample, int32_t kMode>
void CompositeRowOf(const CompositeSetup& setup, int32_t x, int32_t y, int32_t count, const float* colours,
                    bool prepared) {
  // Local copies: the byte stores into the host's buffers could alias the
  // caller's records, and would make every pixel read the setup again.
  const CompositeSetup s = setup;
  const SpanAccess a = SpanAccessFor(s, x, y, count);
  for (int32_t i = 0; i < count; ++i) {
    const float* colour = colours + static_cast<int64_t>(i) * 4;
    float rgba[4] = {colour[0], colour[1], colour[2], colour[3]};
    if (prepared)
      FinishColour<Sample, kMode>(s, a, i, x + i, y, rgba);
    else
      CompositeInSpan<Sample, kMode>(s, a, i, x + i, y, rgba);
  }
}

// The setup of the rule's render, as far as PrepareColour reads it.
CompositeSetup SetupOfRule(const TileColourRule& rule) {
  CompositeSetup s = {};
  s.outputMode = rule.outputMode;
  s.glue = rule.glue;
  s.isFloat = rule.isFloat;
  s.grey = rule.grey;
  s.editableTransparency = rule.editableTransparency;
  return s;
}

// The host's sample type of the tile, then its output mode, chosen once:
// call is a lambda templated on them.
template <typename Call>
void DispatchSample(const CompositeSetup& s, Call call) {
  switch (s.sampleBytes) {
    case 2: call.template operator()<uint16_t>(); break;
    case 4: call.template operator()<float>(); break;
    default: call.template operator()<uint8_t>(); break;
  }
}

template <typename Call>
void Dispatch(const CompositeSetup& s, Call call) {
  assert(s.outputMode >= kOutputModeFinal && s.outputMode <= kOutputModeExport);
  DispatchSample(s, [&]<typename Sample>() {
    switch (s.outputMode) {
      case kOutputModeExport: call.template operator()<Sample, kOutputModeExport>(); break;
      case kOutputModePreview: call.template operator()<Sample, kOutputModePreview>(); break;
      default: call.template operator()<Sample, kOutputModeFinal>(); break;
    }
  });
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
  s.inverseMax = 1.0f / s.sampleMax;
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
  // Export renders ask the host for no tiles, so its last mask buffer
  // belongs to none of their pixels: they count as fully selected.
  if (s.outputMode != kOutputModeExport) {
    s.mask = static_cast<const uint8_t*>(HostMaskData());
    s.maskRowBytes = HostMaskRowBytes();
  }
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
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
  const SpanAccess a = SpanAccessFor(s, x, y, 1);
  if (a.in == nullptr) return;
  DispatchSample(s, [&]<typename Sample>() { ReadUnder<Sample>(s, a.in, rgba); });
}

float ReadMaskValue(int32_t x, int32_t y, int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.maskRowBytes = 0;
  const SpanAccess a = SpanAccessFor(s, x, y, 1);
  return a.mask != nullptr ? static_cast<float>(a.mask[0] * 0.003921568627451) : a.maskAbsent;
}

void WritePixel(int32_t x, int32_t y, const float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.outRowBytes = 0;
  const SpanAccess a = SpanAccessFor(s, x, y, 1);
  Dispatch(s, [&]<typename Sample, int32_t kMode>() { Store<Sample, kMode>(s, a, 0, x, y, rgba); });
}

void CompositeOutputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan) {
  CompositeSetup s = CompositeSetupFor(plan);
  if (rowMode != 1) s.inRowBytes = s.outRowBytes = s.maskRowBytes = 0;
  const SpanAccess a = SpanAccessFor(s, x, y, 1);
  Dispatch(s, [&]<typename Sample, int32_t kMode>() { CompositeInSpan<Sample, kMode>(s, a, 0, x, y, rgba); });
}

void CompositeRow(const CompositeSetup& s, int32_t x, int32_t y, int32_t count, const float* colours) {
  if (count <= 0) return;
  Dispatch(s, [&]<typename Sample, int32_t kMode>() { CompositeRowOf<Sample, kMode>(s, x, y, count, colours, false); });
}

void CompositeTile(const RenderTile& tile) {
  if (tile.colours == nullptr) return;
  const VRect& rect = tile.plan.tileRect;
  const CompositeSetup setup = CompositeSetupFor(tile.plan);
  const int32_t width = rect.right - rect.left;
  if (width <= 0) return;
  // The worker packed the tile's colours row after row.
  const float* row = tile.colours;
  Dispatch(setup, [&]<typename Sample, int32_t kMode>() {
    for (int32_t y = rect.top; y < rect.bottom; ++y, row += static_cast<int64_t>(width) * 4)
      CompositeRowOf<Sample, kMode>(setup, rect.left, y, width, row, tile.coloursPrepared);
  });
}

TileColourRule CurrentTileColourRule() {
  TileColourRule rule = {};
  rule.outputMode = gParams->outputMode;
  rule.glue = gParams->glue;
  rule.isFloat = OutputIsFloat();
  rule.grey = IsGrayImage();
  rule.editableTransparency = HasEditableTransparency();
  return rule;
}

void PrepareTileColours(RenderTile& tile) {
  if (tile.colours == nullptr || tile.settings == nullptr) return;
  const CompositeSetup s = SetupOfRule(tile.settings->colourRule);
  const VRect& rect = tile.plan.tileRect;
  float* colour = tile.colours;
  Dispatch(s, [&]<typename, int32_t kMode>() {
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      for (int32_t x = rect.left; x < rect.right; ++x, colour += 4) PrepareColour<kMode>(s, x, y, colour);
  });
}
