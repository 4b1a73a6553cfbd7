#include "render/imaging/colour_spaces.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/float_convert.h"
#include "render/imaging/lab_tables.inc"

HslColour RgbToHsl(const float rgb[3]) {
  const float r = rgb[0], g = rgb[1], b = rgb[2];
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  HslColour hsl = {0.0f, 0.0f, (mx + mn) / 2.0f};
  if (hsl.l <= 0.0f) return hsl;
  const float d = mx - mn;
  if (d <= 0.0f) return hsl;
  hsl.s = hsl.l <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);

  // Hue in sixths of a turn: which channel is largest picks the sextant pair,
  // which is smallest picks the half of it.
  const float rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  float h;
  if (r == mx)
    h = g == mn ? 5.0f + bc : 1.0f - gc;
  else if (g == mx)
    h = b == mn ? 1.0f + rc : 3.0f - bc;
  else
    h = r == mn ? 3.0f + gc : 5.0f - rc;
  hsl.h = h * 0.16666667f;
  return hsl;
}

void HslToRgb(HslColour hsl, float rgb[3]) {
  const float l = hsl.l, s = hsl.s;
  const float v = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  if (v <= 0.0f) {
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    return;
  }
  const float m = 2.0f * l - v;
  const float h6 = 6.0f * hsl.h;
  int32_t k = TruncToInt32(h6);
  // The fraction is taken before a full turn folds back to red, so h = 1 is red.
  const float f = h6 - static_cast<float>(k);
  if (k > 5 || k < 0) k = 0;
  const float mid1 = v - (v - m) * f;
  const float mid2 = m + (v - m) * f;
  float r, g, b;
  switch (k) {
    case 0: r = v; g = mid2; b = m; break;
    case 1: r = mid1; g = v; b = m; break;
    case 2: r = m; g = v; b = mid2; break;
    case 3: r = m; g = mid1; b = v; break;
    case 4: r = mid2; g = m; b = v; break;
    default: r = v; g = m; b = mid1; break;
  }
  rgb[0] = r;
  rgb[1] = g;
  rgb[2] = b;
}

float HueLuminance(float h, float s) {
  float rgb[3];
  HslToRgb({h, s, 0.5f}, rgb);
  return static_cast<float>(0.28 * rgb[0] + 0.52 * rgb[1] + 0.2 * rgb[2]);
}

float RemapLightness(float p, float y) {
  p = std::clamp(p, 0.0f, 1.0f);
  if (y >= 1.0f) return 1.0f;
  if (y <= 0.0f) return 0.0f;
  // Here 0 < y < 1, so y <= p means p > 0 and y > p means p < 1.
  if (y <= p) return 0.5f * y / p;
  return 0.5f + 0.5f * (y - p) / (1.0f - p);
}

HslColour RgbToHslKeepLuminance(const float rgb[3]) {
  HslColour hsl = RgbToHsl(rgb);
  const float p = HueLuminance(hsl.h, hsl.s);
  hsl.l = hsl.l <= 0.5f ? 2.0f * hsl.l * p : (hsl.l - 0.5f) * 2.0f * (1.0f - p) + p;
  return hsl;
}

void HslToRgbKeepLuminance(HslColour hsl, float rgb[3]) {
  hsl.l = RemapLightness(HueLuminance(hsl.h, hsl.s), hsl.l);
  HslToRgb(hsl, rgb);
}

void LookupColourLut16(const int32_t in[3], int32_t out[3], const uint8_t table[kColourLutBytes],
                       float step) {
  const int32_t top = static_cast<int32_t>(step * static_cast<float>(kColourLutSize - 1));

  // Grid cell and fraction (in input units) per channel.
  int32_t index[3];
  int32_t frac[3];
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t v = std::clamp(in[c], 0, top);
    index[c] = std::min(static_cast<int32_t>(static_cast<float>(v) / step), kColourLutSize - 1);
    frac[c] = std::max(static_cast<int32_t>(static_cast<float>(v) - static_cast<float>(index[c]) * step), 0);
  }

  // Channels by fraction, ascending; ties keep red, green, blue order.
  int32_t order[3] = {0, 1, 2};
  std::stable_sort(order, order + 3, [&](int32_t x, int32_t y) { return frac[x] < frac[y]; });
  const int32_t lo = order[0], mid = order[1], hi = order[2];

  // Walk from the base corner to the far corner, largest fraction first.
  const int32_t weights[4] = {
      static_cast<int32_t>(step - static_cast<float>(frac[hi])),
      frac[hi] - frac[mid],
      frac[mid] - frac[lo],
      frac[lo],
  };
  const int32_t walk[4] = {-1, hi, mid, lo};
  int32_t corner[3] = {index[0], index[1], index[2]};
  int64_t sum[3] = {0, 0, 0};
  for (int32_t k = 0; k < 4; ++k) {
    if (walk[k] >= 0) ++corner[walk[k]];
    if (weights[k] <= 0) continue;
    // A step past the last grid point happens only along a channel whose
    // fraction is 0, and every corner beyond it has weight 0.
    assert(corner[0] < kColourLutSize && corner[1] < kColourLutSize && corner[2] < kColourLutSize);
    const uint8_t* entry = table + 3 * (corner[0] + kColourLutSize * corner[1] +
                                        kColourLutSize * kColourLutSize * corner[2]);
    for (int32_t c = 0; c < 3; ++c) sum[c] += static_cast<int64_t>(weights[k]) * entry[c];
  }

  // Divide by 17: a byte of 255 over the full weight of 2184 gives about 32760.
  for (int32_t c = 0; c < 3; ++c) out[c] = static_cast<int32_t>(sum[c] / 17);
}

void RgbToLabLut(const int32_t rgb[3], int32_t lab[3]) {
  LookupColourLut16(rgb, lab, RgbToLabTable, kColourLutStep15);
}

void LabToRgbLut(const int32_t lab[3], int32_t rgb[3]) {
  LookupColourLut16(lab, rgb, LabToRgbTable, kColourLutStep15);
}

void MixSqrtSpace(float out[3], const float c1[3], const float c2[3], float t) {
  for (int32_t c = 0; c < 3; ++c) {
    const float r1 = std::sqrt(std::max(c1[c], 0.0f));
    const float r2 = std::sqrt(std::max(c2[c], 0.0f));
    const float r = r1 + t * (r2 - r1);
    out[c] = r * r;
  }
}
