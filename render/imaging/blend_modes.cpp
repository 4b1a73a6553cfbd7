#include "render/imaging/blend_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/elementary_math.h"
#include "render/imaging/colour_spaces.h"

namespace {

// Fixed-point arithmetic runs in 64 bits: a rendered channel above 1 must not
// overflow a product.  Rendered channels saturate at +-32 on entry, far beyond
// any colour the renderer makes, so that even the fourth powers of superlay
// stay inside 64 bits.
constexpr int64_t One = 32768;
constexpr int64_t Half = 16384;
constexpr int64_t kFixedLimit = int64_t{1} << 20;
constexpr int64_t kResultLimit = int64_t{1} << 40;  // bound of the float modes' results
constexpr float kQ = 0x1p-15f;
constexpr float kTwoPi = 6.2831855f;

int64_t Truncate(double v, int64_t limit) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(limit)) return limit;
  if (v <= -static_cast<double>(limit)) return -limit;
  return static_cast<int64_t>(v);
}

int64_t ToFixed(float x) { return Truncate(static_cast<double>(x) * 32768.0, kFixedLimit); }

// A float result of a mode, 0..1 for in-range inputs, to 15 bits.
int64_t FromUnit(float t) { return Truncate(static_cast<double>(t * 32768.0f), kResultLimit); }

int64_t ClampOne(int64_t x) { return std::clamp<int64_t>(x, 0, One); }

// Hard light of t over u.
int64_t HL(int64_t t, int64_t u) {
  return t >= Half ? One - (((One - t) * (One - u)) >> 14) : (t * u) >> 14;
}

// Pin light of t over u.
int64_t PL(int64_t t, int64_t u) { return t >= Half ? std::max(2 * t - One, u) : std::min(u, 2 * t); }

int64_t VividA(int64_t A, int64_t B) {
  // Works on 8-bit values; with both inputs within 0..One the shifted values
  // are at most 256, so no high bit is lost before the cap at 255.
  const int64_t a8 = std::min<int64_t>((ClampOne(A) + 1) >> 7, 255);
  const int64_t b8 = std::min<int64_t>((ClampOne(B) + 1) >> 7, 255);
  const int64_t v = a8 < 128 ? (b8 - 255) * 256 / (2 * a8 + 1) + 255 : b8 * 256 / (511 - 2 * a8);
  if (v < 0) return 0;
  if (v >= 255) return One;
  return (v << 7) | (v >> 1);
}

int64_t SoftLight(int64_t A, int64_t B) {
  if (A < Half) return (B * A + (B * B / 32768) * (Half - A)) >> 14;
  // The upper half in 8-bit steps: n is the inverted underlying byte, m the rendered one.
  const int64_t n = 255 - B / 128;
  const int64_t m = A / 128;
  return (255 - ((((n * n) / 256) * (m - 130) + (258 - m) * n) >> 7)) * 128;
}

int64_t Superlay(int64_t A, int64_t B) {
  const int64_t p = One - ((B * A) >> 15);
  const int64_t Q = (p * p) >> 15;
  const int64_t S = One - Q;
  const int64_t u = One - (((One - A) * B) >> 15) - A;
  const int64_t W = (u * u) >> 15;
  return S >= Half ? One - ((W * Q) >> 14) : ((One - W) * S) >> 14;
}

float DextrousRatio(float y, float x) {
  if (x > y && x > 0.0f) return std::min(y * 0.5f / x, 1.0f);
  if (x <= y && y > 0.0f) return std::min(1.0f - x * 0.5f / y, 1.0f);
  return 1.0f;
}

// Modes 64 to 67 on the unquantised channels: a over b.
float Glow(float a, float b) { return 1.0f - b > 0.0f ? std::min(a * a / (1.0f - b), 1.0f) : 1.0f; }

float Shimmer(float a, float b) {
  if (!(1.0f - b > 0.0f)) return 1.0f;
  const float t = a * a * 0.5f / (1.0f - b);
  return t > 0.5f ? 1.0f - 0.25f / t : t;
}

// One channel of a per-channel mode; a and b are the unquantised floats.
int64_t BlendChannel(int32_t mode, int64_t A, int64_t B, float a, float b) {
  switch (mode) {
    case 2: {  // procedural +
      const int64_t k = B < Half ? B / 2 : Half - B / 2;
      return (k * A + (Half - k) * B) >> 14;
    }
    case 3: return std::min(A + ((A * B) >> 15), One);                 // procedural -
    case 4:                                                            // difference
    case 14: return ((One - B) * A + (One - A) * B) >> 15;             // exclusion
    case 5: return std::max(A, B);                                     // lighten
    case 6: return std::min(A, B);                                     // darken
    case 7: return std::min(A + B, One);                               // add
    case 8: return std::max<int64_t>(A - B, 0);                        // subtract
    case 9: return (A * B) >> 15;                                      // multiply
    case 10: return A + (((One - A) * B) >> 15);                       // screen
    case 11: return HL(A, B);                                          // hard light
    case 12: return HL(B, A);                                          // overlay
    case 13: return Superlay(A, B);                                    // superlay
    case 17: {                                                         // linear light
      const int64_t v = B + 2 * A - One;
      return A < Half ? std::max<int64_t>(v, 0) : std::min(v, One);
    }
    case 18: return PL(A, B);                                          // pin light
    case 19: return PL(B, A);                                          // spin light
    case 20: return VividA(A, B);                                      // vivid a
    case 21: return ClampOne(2 * A - B);                               // vivid b
    case 24: return One - std::abs(A + B - One);                       // similarity
    case 25: {                                                         // cross
      const int64_t d = std::abs((A - Half) * (A - Half) / 8192 - (B - Half) * (B - Half) / 8192);
      return std::max<int64_t>(One - d, 0);
    }
    case 26: return std::abs(A - B);                                   // hard diff
    case 27: return SoftLight(A, B);                                   // soft light
    case 30:                                                           // dodge
      // A rendered channel at or above white dodges to white.
      return A >= One ? One : ClampOne((B * 32768) / (One - A));
    case 31:                                                           // burn
      return ClampOne(((B - One) * 32768) / (std::max<int64_t>(A, 0) + 1) + One);
    case 32: return (A * A + (One - A) * B) >> 15;                     // ace
    case 33: return ((A - B + One) * B) >> 15;                         // king
    case 34: return ((B - A + One) * A) >> 15;                         // queen
    case 35: return (B * B + (One - B) * A) >> 15;                     // jack
    case 36: return A & B;                                             // and
    case 37: return A | B;                                             // or
    case 38: return A ^ B;                                             // xor
    case 39: {                                                         // multibright
      const float f = static_cast<float>(A * B) * 0x1p-30f;
      return Truncate(static_cast<double>((2.0f - f) * 32768.0f * f), kResultLimit);
    }
    case 40: return PL(PL(B, A), PL(B, One - A));                      // hot
    case 41: return PL(PL(A, B), PL(A, One - B));                      // cold
    case 42: return PL(HL(B, A), One - HL(A, One - B));                // wet
    case 43: return PL(HL(B, One - A), One - HL(One - A, One - B));    // dry
    case 44: return PL(HL(A, B), HL(B, A));                            // up
    case 45: return PL(HL(B, A), HL(A, B));                            // down
    case 52: return A + B <= One ? 0 : One;                            // hard mix
    case 58:                                                           // dextrous
      return FromUnit(DextrousRatio(static_cast<float>(B) * kQ, static_cast<float>(A) * kQ));
    case 62: {                                                         // screendim
      const double f = 1.0 - static_cast<double>((One - B) * (One - A)) * 0x1p-30;
      return Truncate(f * f * 32768.0, kResultLimit);
    }
    case 64: return FromUnit(Glow(a, b));                              // glow
    case 65: return FromUnit(Glow(b, a));                              // reflect
    case 66: return FromUnit(Shimmer(a, b));                           // shimmer
    case 67: return FromUnit(Shimmer(b, a));                           // lustre
    case 68: {                                                         // negation
      const int64_t s = A + B;
      return s > One ? 2 * One - s : s;
    }
    case 69: {                                                         // contrast negate
      const int64_t t = A > Half ? One - A : A;
      return B <= Half ? One - t : t;
    }
    default: return A;                                                 // normal
  }
}

int64_t Luma(const int64_t c[3]) { return 150 * c[1] + 77 * c[0] + 28 * c[2]; }

// Luminance in 8-bit steps, as a float 0..1.
float Y8(const int64_t c[3]) { return static_cast<float>(Luma(c) >> 8) * kQ; }

// 1 - (1 - x)^4 for x = 2 l folded back at the middle: 0 at black and white, 1 at l = 0.5.
float MidtoneWeight(float l) {
  float x = 2.0f * l;
  if (x > 1.0f) x = 2.0f - x;
  const float y = 1.0f - x;
  return 1.0f - y * y * y * y;
}

// Lightness measured against the hue's own luminance p.
float LightnessAgainst(float l, float p) {
  return l <= 0.5f ? 2.0f * l * p : (l - 0.5f) * 2.0f * (1.0f - p) + p;
}

void ToUnit(const int64_t c[3], float out[3]) {
  for (int32_t i = 0; i < 3; ++i) out[i] = static_cast<float>(c[i]) * kQ;
}

// The HSL modes.  The conversions read A clamped to 0..One; wax and wane mix
// the rendered channels themselves back in, unclamped.
void BlendHsl(int32_t mode, const int64_t clampedA[3], const int64_t A[3], const int64_t B[3], int64_t R[3]) {
  float ca[3], cb[3], rgb[3];
  ToUnit(clampedA, ca);
  ToUnit(B, cb);
  switch (mode) {
    case 15: {  // color
      const HslColour hA = RgbToHslKeepLuminance(ca);
      HslToRgbKeepLuminance({hA.h, hA.s, Y8(B)}, rgb);
      break;
    }
    case 16: {  // luminance
      const HslColour hB = RgbToHslKeepLuminance(cb);
      HslToRgbKeepLuminance({hB.h, hB.s, Y8(clampedA)}, rgb);
      break;
    }
    case 22: {  // saturation
      const HslColour hA = RgbToHslKeepLuminance(ca), hB = RgbToHslKeepLuminance(cb);
      HslToRgbKeepLuminance({hB.h, hA.s, hB.l}, rgb);
      break;
    }
    case 23: {  // hue
      const HslColour hA = RgbToHslKeepLuminance(ca), hB = RgbToHslKeepLuminance(cb);
      HslToRgbKeepLuminance({hA.h, hB.s, hB.l}, rgb);
      break;
    }
    case 46:    // wax
    case 47: {  // wane
      const HslColour hA = RgbToHsl(ca);
      const float sat = mode == 46 ? hA.s : 1.0f - hA.s;
      const float w = sat * MidtoneWeight(hA.l);
      float a[3];
      ToUnit(A, a);
      for (int32_t c = 0; c < 3; ++c) rgb[c] = cb[c] * (1.0f - w) + a[c] * w;
      break;
    }
    case 53: {  // frontal
      const HslColour hA = RgbToHsl(ca), hB = RgbToHsl(cb);
      const float w = MidtoneWeight(hA.l) * MidtoneWeight(hB.l);
      // Hue and saturation as a point of the colour disc; A's point moves toward B's.
      float xA, yA, xB, yB;
      XYFromPolar(xA, yA, hA.h * kTwoPi, hA.s);
      XYFromPolar(xB, yB, hB.h * kTwoPi, hB.s);
      float angle, radius;
      PolarFromXY(xA + w * (xB - xA), yA + w * (yB - yA), angle, radius);
      HslToRgb({angle / kTwoPi, radius, std::min(hA.l, hB.l)}, rgb);
      break;
    }
    case 59: {  // sinister
      const HslColour hA = RgbToHsl(ca);
      const float p = HueLuminance(hA.h, hA.s);
      const float l = LightnessAgainst(hA.l, p);
      HslToRgb({hA.h, hA.s, RemapLightness(p, DextrousRatio(Y8(B), l))}, rgb);
      break;
    }
    default: {  // 60 anterior, 61 posterior
      const HslColour hA = RgbToHsl(ca), hB = RgbToHsl(cb);
      const float pA = HueLuminance(hA.h, hA.s), pB = HueLuminance(hB.h, hB.s);
      const float lA = LightnessAgainst(hA.l, pA), lB = LightnessAgainst(hB.l, pB);
      const float P = lA * lB;
      float t = (2.0f - P) * P;
      // Near black and white the result eases back toward the chosen lightness.
      const float x = mode == 60 ? lA : lB;
      if (x > 0.8f) t = (x - 0.8f) * 5.0f * (x - t) + t;
      if (x < 0.2f) t = (0.2f - x) * 5.0f * (x - t) + t;
      t = std::clamp(t, 0.0f, 1.0f);
      if (mode == 60)
        HslToRgb({hA.h, hA.s, RemapLightness(pA, t)}, rgb);
      else
        HslToRgb({hB.h, hB.s, RemapLightness(pB, t)}, rgb);
      break;
    }
  }
  for (int32_t c = 0; c < 3; ++c) R[c] = FromUnit(rgb[c]);
}

// The Lab modes; A is already clamped to 0..One (it feeds the table).
void BlendLab(int32_t mode, const int64_t A[3], const int64_t B[3], int64_t R[3]) {
  const int32_t rgbA[3] = {static_cast<int32_t>(A[0]), static_cast<int32_t>(A[1]), static_cast<int32_t>(A[2])};
  const int32_t rgbB[3] = {static_cast<int32_t>(B[0]), static_cast<int32_t>(B[1]), static_cast<int32_t>(B[2])};
  int32_t la[3], lb[3];
  RgbToLabLut(rgbA, la);
  RgbToLabLut(rgbB, lb);
  int64_t lab[3];
  switch (mode) {
    case 54:  // parietal
    case 55:  // temporal
      lab[0] = mode == 54 ? (int64_t{la[0]} * lb[0]) >> 15
                          : One - (((One - la[0]) * (One - lb[0])) >> 15);
      lab[1] = HL(lb[1], la[1]);
      lab[2] = HL(lb[2], la[2]);
      break;
    case 56:  // occipital
      for (int32_t c = 0; c < 3; ++c) lab[c] = PL(la[c], lb[c]);
      break;
    default:  // 57 limbic
      for (int32_t c = 0; c < 3; ++c) lab[c] = PL(lb[c], la[c]);
      break;
  }
  const int32_t labIn[3] = {static_cast<int32_t>(ClampOne(lab[0])), static_cast<int32_t>(ClampOne(lab[1])),
                            static_cast<int32_t>(ClampOne(lab[2]))};
  int32_t rgb[3];
  LabToRgbLut(labIn, rgb);
  for (int32_t c = 0; c < 3; ++c) R[c] = rgb[c];
}

}  // namespace

void BlendPixel(const float rendered[4], const float underlying[4], float out[4], int32_t mode) {
  float ren[4], und[4];
  std::copy(rendered, rendered + 4, ren);
  std::copy(underlying, underlying + 4, und);

  // Quantise to 15-bit fixed point.  The underlying pixel comes from an
  // integer image; its clamp only guards the arithmetic.  The rendered
  // channels keep values above One.
  int64_t A[3], B[3], clampedA[3];
  for (int32_t c = 0; c < 3; ++c) {
    A[c] = ToFixed(ren[c]);
    B[c] = ClampOne(ToFixed(und[c]));
    clampedA[c] = ClampOne(A[c]);
  }

  // Blend by the mode.
  int64_t R[3];
  float alpha = ren[3];
  switch (mode) {
    case 28:    // bright
    case 29: {  // dim
      // Luma on the integer channels, its low byte dropped.
      const int64_t yA = Luma(A) & ~int64_t{255}, yB = Luma(B) & ~int64_t{255};
      const bool takeUnder = mode == 28 ? yA < yB : yA > yB;
      std::copy(takeUnder ? B : A, (takeUnder ? B : A) + 3, R);
      break;
    }
    case 48: case 49: case 50: case 51: {  // north, south, east, west
      // Each channel moves toward the underlying one by the weight of another
      // channel, of the rendered pixel (48, 49) or of the underlying one (50, 51).
      const int64_t* weights = mode <= 49 ? A : B;
      const int32_t shift = mode == 48 || mode == 50 ? 1 : 2;
      for (int32_t c = 0; c < 3; ++c) {
        const int64_t w = weights[(c + shift) % 3];
        R[c] = ((One - w) * A[c] + w * B[c]) >> 15;
      }
      break;
    }
    case 63: {  // starbright
      // Brightness becomes coverage: the brightest channel (at most 1) is the
      // alpha and the colour is scaled up to full brightness.
      const float m = std::min(std::max({ren[0], ren[1], ren[2]}), 1.0f);
      if (!(m > 0.0f)) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
      }
      for (int32_t c = 0; c < 3; ++c) out[c] = std::max(0.0f, static_cast<float>(A[c]) * kQ / m);
      out[3] = m;
      return;
    }
    case 15: case 16: case 22: case 23: case 46: case 47: case 53: case 59: case 60: case 61:
      BlendHsl(mode, clampedA, A, B, R);
      break;
    case 54: case 55: case 56: case 57:
      BlendLab(mode, clampedA, B, R);
      break;
    default:
      for (int32_t c = 0; c < 3; ++c) R[c] = BlendChannel(mode, A[c], B[c], ren[c], und[c]);
      break;
  }

  // Back to floats; a colour channel never goes below zero.
  for (int32_t c = 0; c < 3; ++c) out[c] = static_cast<float>(std::max<int64_t>(R[c], 0)) * kQ;
  out[3] = alpha;
}
