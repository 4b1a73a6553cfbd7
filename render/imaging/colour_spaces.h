#pragma once
// Colour conversions behind the HSL and Lab blend modes and the square-root
// colour mix of the special-point colours.
//
// HSL works on floats 0..1; hue counts in turns from red (0) through yellow,
// green, cyan, blue and magenta.  The Lab conversions go through two
// 16 x 16 x 16 tables with tetrahedral interpolation and work on 15-bit
// integers (32768 stands for 1.0).

#include <cstdint>

struct HslColour {
  float h;
  float s;
  float l;
};

// Three bytes per grid point, the entry of (i, j, k) at byte 3 i + 48 j + 768 k.
// RgbToLabTable: sRGB (i/15, j/15, k/15) to L* x 2.55, a* + 128, b* + 128.
// LabToRgbTable: the Lab bytes (17 i, 17 j, 17 k) to sRGB bytes.
constexpr int32_t kColourLutSize = 16;
constexpr int32_t kColourLutBytes = kColourLutSize * kColourLutSize * kColourLutSize * 3;
extern const uint8_t RgbToLabTable[kColourLutBytes];
extern const uint8_t LabToRgbTable[kColourLutBytes];

// Grid spacing of the tables in 15-bit units: 32768 / 15, rounded.
constexpr float kColourLutStep15 = 2184.5334f;

HslColour RgbToHsl(const float rgb[3]);
void HslToRgb(HslColour hsl, float rgb[3]);

// Luminance of the colour of hue h and saturation s at lightness 0.5.
float HueLuminance(float h, float s);

// Piecewise-linear map of 0..1 onto itself that sends the pivot p to 0.5.
float RemapLightness(float p, float y);

// The HSL pair whose lightness is replaced by a luminance-like value that
// follows the hue's own luminance; the two are inverse up to rounding.
HslColour RgbToHslKeepLuminance(const float rgb[3]);
void HslToRgbKeepLuminance(HslColour hsl, float rgb[3]);

// Tetrahedral interpolation in a 16 x 16 x 16 table of bytes.  Inputs are
// clamped to the table's range 0..15 step; each output is about byte x step / 17.
void LookupColourLut16(const int32_t in[3], int32_t out[3], const uint8_t table[kColourLutBytes],
                       float step);

// 15-bit RGB to 15-bit Lab (a and b neutral at the middle of 0..32768) and back.
void RgbToLabLut(const int32_t rgb[3], int32_t lab[3]);
void LabToRgbLut(const int32_t lab[3], int32_t rgb[3]);

// out = (sqrt(c1) + t (sqrt(c2) - sqrt(c1)))^2 per channel.
void MixSqrtSpace(float out[3], const float c1[3], const float c2[3], float t);
