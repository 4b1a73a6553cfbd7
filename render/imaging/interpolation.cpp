#include "render/imaging/interpolation.h"

#include <cstring>

#include "platform/float_convert.h"
#include "platform/force_inline.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/imaging/pixel_access.h"

namespace {

// The steps of the 8-bit lookup are inlined into it (OM_INLINE): a blended
// anisotropic sample runs them up to 16 times a pixel.

// The pixel whose area holds a position and the kernel phase within it.
struct TapSpan {
  int32_t centre;  // n = trunc(x + 0.5)
  int32_t phase;   // trunc(128 f), held to 0..127
};

OM_INLINE TapSpan SpanOf(float x) {
  const float shifted = static_cast<float>(static_cast<double>(x) + 0.5);
  const int32_t n = TruncToInt32(shifted);
  const float f = shifted - static_cast<float>(n);
  int32_t phase = TruncToInt32(128.0 * static_cast<double>(f));
  // Positions left of the first pixel centre by more than half a pixel give a
  // negative fraction; callers fold coordinates first, so this only guards.
  if (phase < 0) phase = 0;
  if (phase > kKernelPhases - 1) phase = kKernelPhases - 1;
  return TapSpan{n, phase};
}

// Weights for the texels n - 2 .. n + 2: tap 4 - i weighs texel n - 2 + i.
template <typename W>
void WeightsOf(const W table[kKernelTaps][kKernelPhases], int32_t phase, W out[kKernelTaps]) {
  for (int32_t i = 0; i < kKernelTaps; ++i) out[i] = table[4 - i][phase];
}

// The five columns (or rows) of the window. Inside the level they are
// n - 2 .. n + 2; near a wrapping edge they are remapped by one period, so a
// window at column 0 of a panorama reads its last columns.
void WindowIndices(int32_t n, int32_t maxIndex, bool wrap, int32_t out[kKernelTaps]) {
  for (int32_t i = 0; i < kKernelTaps; ++i) out[i] = n - 2 + i;
  if (!wrap) return;
  const int32_t size = maxIndex + 1;
  const int32_t centre = n % size;
  for (int32_t i = 0; i < kKernelTaps; ++i) out[i] = centre - 2 + i;
  if (out[0] < 0) out[0] += size;
  if (out[1] < 0) out[1] += size;
  if (out[3] > maxIndex) out[3] -= size;
  if (out[4] > maxIndex) out[4] -= size;
}

// True when the 5 x 5 window lies inside the level and inside one tile.
OM_INLINE bool FastWindow(const TiledImage* image, int32_t l, int32_t n, int32_t m) {
  return n >= 2 && n <= image->levelMaxX[l] - 2 && m >= 2 && m <= image->levelMaxY[l] - 2 &&
         ((n - 2) & kTileMask) < kTileSide - 4 && ((m - 2) & kTileMask) < kTileSide - 4;
}

// Gathers the 25 texels of the window into texels[row][column][channel] as
// the pixel type's component values (floats for RGBA float).
template <typename T, int32_t Channels>
struct Window {
  T texels[kKernelTaps][kKernelTaps][Channels];
};

// Reads one texel's channels from its address.
template <typename Stored, typename T, int32_t Channels>
void LoadTexel(const uint8_t* p, T out[Channels]) {
  Stored c[Channels];
  std::memcpy(c, p, sizeof(c));
  for (int32_t k = 0; k < Channels; ++k) out[k] = static_cast<T>(c[k]);
}

void LoadRGBA8(const uint8_t* p, int32_t out[4]) {
  uint32_t word;
  std::memcpy(&word, p, sizeof(word));
  out[0] = static_cast<int32_t>(word >> 24);
  out[1] = static_cast<int32_t>((word >> 16) & 255u);
  out[2] = static_cast<int32_t>((word >> 8) & 255u);
  out[3] = static_cast<int32_t>(word & 255u);
}

// Fills the window of pixel (n, m). Load reads a texel at an in-level
// position; the slow path clamps remapped positions into the level (the RGBA
// 8-bit path instead reads through the wrapping getter).
template <typename T, int32_t Channels, typename Load>
void GatherWindow(const TiledImage* image, int32_t l, int32_t n, int32_t m, bool wrappingReads,
                  Window<T, Channels>* window, Load load) {
  if (image->tiles == nullptr) {
    // An empty image reads as zeros, as the getters do.
    std::memset(window, 0, sizeof(*window));
    return;
  }
  if (FastWindow(image, l, n, m)) {
    // Straight from one tile, rows 512 pixels apart.
    const uint8_t* origin = PixelAddress(image, n - 2, m - 2, l);
    const int64_t rowBytes = static_cast<int64_t>(kTileSide) * image->bytesPerPixel;
    for (int32_t j = 0; j < kKernelTaps; ++j) {
      const uint8_t* row = origin + j * rowBytes;
      for (int32_t i = 0; i < kKernelTaps; ++i) load(row + i * image->bytesPerPixel, window->texels[j][i]);
    }
    return;
  }
  // Texel by texel, remapped by the WrapMode near the edges.
  const bool wrapColumns = image->wrapMode != kWrapClamp;
  const bool wrapRows = wrapColumns && image->wrapMode != kWrapColumns;
  int32_t columns[kKernelTaps];
  int32_t rows[kKernelTaps];
  WindowIndices(n, image->levelMaxX[l], wrapColumns, columns);
  WindowIndices(m, image->levelMaxY[l], wrapRows, rows);
  for (int32_t j = 0; j < kKernelTaps; ++j) {
    for (int32_t i = 0; i < kKernelTaps; ++i) {
      if (wrappingReads) {
        uint32_t c[4];
        ImageGetRGBA8(columns[i], rows[j], image, l, &c[0], &c[1], &c[2], &c[3]);
        for (int32_t k = 0; k < Channels; ++k) window->texels[j][i][k] = static_cast<T>(c[k]);
      } else {
        const int32_t x = ClampIndex(columns[i], image->levelMaxX[l]);
        const int32_t y = ClampIndex(rows[j], image->levelMaxY[l]);
        load(PixelAddress(image, x, y, l), window->texels[j][i]);
      }
    }
  }
}

// 8-bit sums: weights in 1/2048 on both axes, so the total is in 2^-22.
template <int32_t Channels>
void Sum8(const KernelTable& table, TapSpan sx, TapSpan sy, const Window<int32_t, Channels>& window,
          float out[Channels]) {
  const int32_t* wx = table.texelWeights2048[sx.phase];
  const int32_t* wy = table.texelWeights2048[sy.phase];
  for (int32_t k = 0; k < Channels; ++k) {
    int64_t total = 0;
    for (int32_t j = 0; j < kKernelTaps; ++j) {
      int64_t row = 0;
      for (int32_t i = 0; i < kKernelTaps; ++i) row += static_cast<int64_t>(wx[i]) * window.texels[j][i][k];
      total += wy[j] * row;
    }
    out[k] = static_cast<float>(total) * (1.0f / 4194304.0f);
  }
}

// 16-bit sums: each row's sum is brought back to texel units (division toward
// zero) before the row weights apply.
template <int32_t Channels>
void Sum16(const KernelTable& table, TapSpan sx, TapSpan sy, const Window<int32_t, Channels>& window,
           float out[Channels]) {
  int32_t wx[kKernelTaps];
  int32_t wy[kKernelTaps];
  WeightsOf(table.weights32768, sx.phase, wx);
  WeightsOf(table.weights32768, sy.phase, wy);
  for (int32_t k = 0; k < Channels; ++k) {
    int64_t total = 0;
    for (int32_t j = 0; j < kKernelTaps; ++j) {
      int64_t row = 0;
      for (int32_t i = 0; i < kKernelTaps; ++i) row += static_cast<int64_t>(wx[i]) * window.texels[j][i][k];
      total += wy[j] * (row / kKernelUnit16);
    }
    out[k] = static_cast<float>(total) * (1.0f / 32768.0f);
  }
}

// The texel position of texture coordinate (u, v) at level l.
OM_INLINE void LevelPosition(const TiledImage* image, int32_t l, float u, float v, float* x, float* y) {
  *x = static_cast<float>(static_cast<double>(u * image->uScale[l]) - 0.5);
  *y = static_cast<float>(static_cast<double>(v * image->vScale[l]) - 0.5);
}

int32_t LookupLevel(const TiledImage* image, int32_t level) {
  int32_t l = level;
  if (l > image->topLevel - 1) l = image->topLevel - 1;
  if (l < 0) l = 0;
  return l;
}

// A level lookup: level l, blended toward l + 1 by frac.
template <int32_t Channels, typename Interp>
OM_INLINE void LevelLookup(const TiledImage* image, int32_t level, float frac, float u, float v, float out[Channels],
                 Interp interp) {
  const int32_t l = LookupLevel(image, level);
  float x, y;
  LevelPosition(image, l, u, v, &x, &y);
  interp(l, x, y, out);
  if (frac == 0.0f || l + 1 > image->topLevel) return;
  float coarse[Channels];
  LevelPosition(image, l + 1, u, v, &x, &y);
  interp(l + 1, x, y, coarse);
  for (int32_t k = 0; k < Channels; ++k) out[k] = (coarse[k] - out[k]) * frac + out[k];
}

#if defined(__SSE2__)

// The 32-bit products of four lanes: the low halves of the unsigned 64-bit
// products, which are the signed products where those fit in 32 bits.
__m128i MultiplyLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Two weights as the 16-bit pair that multiplies two interleaved texels.
__m128i WeightPair(int32_t first, int32_t second) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(second) << 16) |
                                             (static_cast<uint32_t>(first) & 0xFFFFu)));
}

#endif

// The 5 x 5 window of RGBA 8-bit texels from origin (rows a tile's width
// apart), weighted by wx along rows and wy across them, in 2^-22. Every
// product and sum is an exact integer (255 x 2048 x 2048 is below 2^31 also
// with the Lanczos lobes, and every weight fits in 16 bits), so the order in
// which the vector lanes add them up gives the same total.
void WindowSumRGBA8(const uint8_t* origin, const int32_t wx[kKernelTaps], const int32_t wy[kKernelTaps],
                    float out[4]) {
#if defined(__SSE2__)
  // A texel's bytes in memory are alpha, blue, green, red (the packed word's
  // low byte first), so the lanes hold the channels in that order.
  const __m128i zero = _mm_setzero_si128();
  const __m128i w01 = WeightPair(wx[0], wx[1]);
  const __m128i w23 = WeightPair(wx[2], wx[3]);
  const __m128i w4 = WeightPair(wx[4], 0);
  __m128i total = zero;
  for (int32_t j = 0; j < kKernelTaps; ++j) {
    const uint8_t* row = origin + static_cast<int64_t>(j) * kTileSide * 4;
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    uint32_t last;
    std::memcpy(&last, row + 16, sizeof(last));
    // Texels 0 and 1, then 2 and 3, channel by channel side by side as 16-bit
    // lanes; texel 4 beside zeros.
    const __m128i pair01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(texels, _mm_srli_si128(texels, 4)), zero);
    const __m128i high = _mm_srli_si128(texels, 8);
    const __m128i pair23 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(high, _mm_srli_si128(high, 4)), zero);
    const __m128i single4 =
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(last)), zero), zero);
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pair01, w01), _mm_madd_epi16(pair23, w23)),
                                      _mm_madd_epi16(single4, w4));
    total = _mm_add_epi32(total, MultiplyLow32(sum, _mm_set1_epi32(wy[j])));
  }
  float lanes[4];
  _mm_storeu_ps(lanes, _mm_mul_ps(_mm_cvtepi32_ps(total), _mm_set1_ps(1.0f / 4194304.0f)));
  out[0] = lanes[3];
  out[1] = lanes[2];
  out[2] = lanes[1];
  out[3] = lanes[0];
#else
  int32_t total[4] = {0, 0, 0, 0};
  for (int32_t j = 0; j < kKernelTaps; ++j) {
    const uint8_t* row = origin + static_cast<int64_t>(j) * kTileSide * 4;
    int32_t sum[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < kKernelTaps; ++i) {
      uint32_t word;
      std::memcpy(&word, row + 4 * i, sizeof(word));
      sum[0] += wx[i] * static_cast<int32_t>(word >> 24);
      sum[1] += wx[i] * static_cast<int32_t>((word >> 16) & 255u);
      sum[2] += wx[i] * static_cast<int32_t>((word >> 8) & 255u);
      sum[3] += wx[i] * static_cast<int32_t>(word & 255u);
    }
    for (int32_t k = 0; k < 4; ++k) total[k] += wy[j] * sum[k];
  }
  for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<float>(total[k]) * (1.0f / 4194304.0f);
#endif
}

}  // namespace

float Interpolate5TapGrey8(const TiledImage* image, int32_t l, float x, float y) {
  const TapSpan sx = SpanOf(x);
  const TapSpan sy = SpanOf(y);
  Window<int32_t, 1> window;
  GatherWindow<int32_t, 1>(image, l, sx.centre, sy.centre, false, &window,
                           [](const uint8_t* p, int32_t out[1]) { out[0] = *p; });
  float out[1];
  Sum8<1>(image->kernel, sx, sy, window, out);
  return out[0];
}

float Interpolate5TapGrey16(const TiledImage* image, int32_t l, float x, float y) {
  const TapSpan sx = SpanOf(x);
  const TapSpan sy = SpanOf(y);
  Window<int32_t, 1> window;
  GatherWindow<int32_t, 1>(image, l, sx.centre, sy.centre, false, &window,
                           [](const uint8_t* p, int32_t out[1]) { LoadTexel<uint16_t, int32_t, 1>(p, out); });
  float out[1];
  Sum16<1>(image->kernel, sx, sy, window, out);
  return out[0];
}

namespace {

// The 8-bit RGBA five-tap lookup at level position (x, y) into out.
OM_INLINE void Interpolate5TapRGBA8Into(const TiledImage* image, int32_t l, float x, float y, float out[4]) {
  const TapSpan sx = SpanOf(x);
  const TapSpan sy = SpanOf(y);
  if (image->tiles != nullptr && FastWindow(image, l, sx.centre, sy.centre)) {
    // The common case, read straight from one tile: row sums per channel,
    // then the row weights. Both passes stay within 32 bits (255 x 2048 x
    // 2048 is below 2^31 also with the Lanczos lobes).
    const uint8_t* origin = PixelAddress(image, sx.centre - 2, sy.centre - 2, l);
    WindowSumRGBA8(origin, image->kernel.texelWeights2048[sx.phase], image->kernel.texelWeights2048[sy.phase], out);
  } else {
    Window<int32_t, 4> window;
    GatherWindow<int32_t, 4>(image, l, sx.centre, sy.centre, true, &window, LoadRGBA8);
    Sum8<4>(image->kernel, sx, sy, window, out);
  }
}

}  // namespace

void Interpolate5TapRGBA8(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                          float* a) {
  float out[4];
  Interpolate5TapRGBA8Into(image, l, x, y, out);
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

void Interpolate5TapRGBA16(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                           float* a) {
  const TapSpan sx = SpanOf(x);
  const TapSpan sy = SpanOf(y);
  Window<int32_t, 4> window;
  GatherWindow<int32_t, 4>(image, l, sx.centre, sy.centre, false, &window,
                           [](const uint8_t* p, int32_t out[4]) { LoadTexel<uint16_t, int32_t, 4>(p, out); });
  float out[4];
  Sum16<4>(image->kernel, sx, sy, window, out);
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

void Interpolate5TapRGBAF(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                          float* a) {
  const TapSpan sx = SpanOf(x);
  const TapSpan sy = SpanOf(y);
  Window<float, 4> window;
  GatherWindow<float, 4>(image, l, sx.centre, sy.centre, false, &window,
                         [](const uint8_t* p, float out[4]) { std::memcpy(out, p, 4 * sizeof(float)); });
  float wx[kKernelTaps];
  float wy[kKernelTaps];
  WeightsOf(image->kernel.weightsF, sx.phase, wx);
  WeightsOf(image->kernel.weightsF, sy.phase, wy);
  float out[4];
  for (int32_t k = 0; k < 4; ++k) {
    float total = 0.0f;
    for (int32_t j = 0; j < kKernelTaps; ++j) {
      float row = 0.0f;
      for (int32_t i = 0; i < kKernelTaps; ++i) row += wx[i] * window.texels[j][i][k];
      total += wy[j] * row;
    }
    out[k] = total;
  }
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

float LevelLookupGrey8(const TiledImage* image, int32_t level, float frac, float u, float v) {
  float out[1];
  LevelLookup<1>(image, level, frac, u, v, out, [image](int32_t l, float x, float y, float o[1]) {
    o[0] = Interpolate5TapGrey8(image, l, x, y);
  });
  return out[0];
}

float LevelLookupGrey16(const TiledImage* image, int32_t level, float frac, float u, float v) {
  float out[1];
  LevelLookup<1>(image, level, frac, u, v, out, [image](int32_t l, float x, float y, float o[1]) {
    o[0] = Interpolate5TapGrey16(image, l, x, y);
  });
  return out[0];
}

void LevelLookupRGBA8(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                      float* b, float* a) {
  float out[4];
  LevelLookup<4>(image, level, frac, u, v, out,
                 [image](int32_t l, float x, float y, float o[4]) { Interpolate5TapRGBA8Into(image, l, x, y, o); });
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

void LevelLookupRGBA16(const TiledImage* image, int32_t level, float frac, float u, float v, float* r,
                       float* g, float* b, float* a) {
  float out[4];
  LevelLookup<4>(image, level, frac, u, v, out, [image](int32_t l, float x, float y, float o[4]) {
    Interpolate5TapRGBA16(image, l, x, y, &o[0], &o[1], &o[2], &o[3]);
  });
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

void LevelLookupRGBAF(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                      float* b, float* a) {
  float out[4];
  LevelLookup<4>(image, level, frac, u, v, out, [image](int32_t l, float x, float y, float o[4]) {
    Interpolate5TapRGBAF(image, l, x, y, &o[0], &o[1], &o[2], &o[3]);
  });
  *r = out[0];
  *g = out[1];
  *b = out[2];
  *a = out[3];
}

void InterpolateLevelNorm(const TiledImage* image, int32_t l, float u, float v, float out[4]) {
  float x, y;
  LevelPosition(image, l, u, v, &x, &y);
  switch (image->pixelType) {
    case kPixelRGBA8: Interpolate5TapRGBA8(image, l, x, y, &out[0], &out[1], &out[2], &out[3]); break;
    case kPixelRGBA16: Interpolate5TapRGBA16(image, l, x, y, &out[0], &out[1], &out[2], &out[3]); break;
    case kPixelRGBAF: Interpolate5TapRGBAF(image, l, x, y, &out[0], &out[1], &out[2], &out[3]); break;
    case kPixelGrey8:
      out[0] = out[1] = out[2] = Interpolate5TapGrey8(image, l, x, y);
      out[3] = 255.0f;
      break;
    case kPixelGrey16:
      out[0] = out[1] = out[2] = Interpolate5TapGrey16(image, l, x, y);
      out[3] = 32768.0f;
      break;
    default:
      out[0] = out[1] = out[2] = out[3] = 0.0f;
      return;
  }
  for (int32_t k = 0; k < 4; ++k) out[k] *= image->invMaxValue;
}
