#include "render/imaging/blend_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/test_folder.h"
#include "render/imaging/colour_spaces.h"

namespace {

constexpr int32_t One = 32768;
constexpr int32_t kQuarter = 8192;

struct BlendRow {
  int32_t mode;
  int32_t a[3];  // rendered, 15-bit
  int32_t b[3];  // underlying, 15-bit
  int32_t r[3];  // expected result, 15-bit
  int32_t tolerance;
};

// The shared inputs of most rows: rendered (0.25, 0.75, 1.5) over underlying
// (0.5, 0.25, 0.75), so every row has a dark, a light and an over-bright channel.
#define AB {kQuarter, 3 * kQuarter, 6 * kQuarter}, {2 * kQuarter, kQuarter, 3 * kQuarter}

// Worked by hand from the mode formulas.  The float modes give exact binary
// fractions here; the HSL rows with trigonometry or non-dyadic ratios allow one
// unit for float rounding.
const BlendRow kRows[] = {
    {1, AB, {8192, 24576, 49152}, 0},
    {2, AB, {12288, 12288, 30720}, 0},
    {3, AB, {12288, 30720, 32768}, 0},
    {4, AB, {16384, 20480, 0}, 0},
    {5, AB, {16384, 24576, 49152}, 0},
    {6, AB, {8192, 8192, 24576}, 0},
    {7, AB, {24576, 32768, 32768}, 0},
    {8, AB, {0, 16384, 24576}, 0},
    {9, AB, {4096, 6144, 36864}, 0},
    {10, AB, {20480, 26624, 36864}, 0},
    {11, AB, {8192, 20480, 40960}, 0},
    {12, AB, {8192, 12288, 40960}, 0},
    {13, AB, {13200, 21489, 32752}, 0},
    {14, AB, {16384, 20480, 0}, 0},
    {17, AB, {0, 24576, 32768}, 0},
    {18, AB, {16384, 16384, 65536}, 0},
    {19, AB, {8192, 16384, 49152}, 0},
    {20, AB, {385, 16576, 32768}, 0},
    {21, AB, {0, 32768, 32768}, 0},
    {24, AB, {24576, 32768, 0}, 0},
    {25, AB, {24576, 32768, 0}, 0},
    {26, AB, {8192, 16384, 24576}, 0},
    {27, AB, {12288, 11264, 36864}, 0},
    {28, AB, {8192, 24576, 49152}, 0},
    {29, AB, {16384, 8192, 24576}, 0},
    {30, AB, {21845, 32768, 32768}, 0},
    {31, AB, {0, 2, 27307}, 0},
    {32, AB, {14336, 20480, 61440}, 0},
    {33, AB, {12288, 12288, 43008}, 0},
    {34, AB, {10240, 12288, 12288}, 0},
    {35, AB, {12288, 20480, 30720}, 0},
    {36, AB, {0, 8192, 16384}, 0},
    {37, AB, {24576, 24576, 57344}, 0},
    {38, AB, {24576, 16384, 40960}, 0},
    {39, AB, {7680, 11136, 32256}, 0},
    {40, AB, {16384, 8192, 65536}, 0},
    {41, AB, {16384, 24576, 98304}, 0},
    {42, AB, {16384, 4096, 49152}, 0},
    {43, AB, {16384, 8192, 16384}, 0},
    {44, AB, {8192, 12288, 49152}, 0},
    {45, AB, {8192, 20480, 49152}, 0},
    {48, AB, {14336, 0, 43008}, 0},
    {49, AB, {20480, 20480, 30720}, 0},
    {50, AB, {10240, 12288, 36864}, 0},
    {51, AB, {14336, 16384, 43008}, 0},
    {52, AB, {0, 0, 32768}, 0},
    {58, AB, {24576, 5461, 8192}, 0},
    {62, AB, {12800, 21632, 41472}, 0},
    {64, AB, {4096, 24576, 32768}, 0},
    {65, AB, {10922, 8192, 32768}, 0},
    {66, AB, {2048, 12288, 30947}, 0},
    {67, AB, {5461, 4096, 32768}, 0},
    {68, AB, {24576, 32768, 0}, 0},
    {69, AB, {24576, 24576, 0}, 0},

    // HSL modes.
    {15, {One, 0, 0}, {16384, 16384, 16384}, {32768, 9923, 9923}, 1},
    {16, {One, 0, 0}, {16384, 16384, 16384}, {9856, 9856, 9856}, 1},
    {22, {One, 0, 0}, {16384, 16384, 16384}, {32768, 10012, 10012}, 1},
    {23, {0, One, 0}, {One, 0, 0}, {0, 17644, 0}, 1},
    {46, {24576, 8192, 8192}, {16384, 16384, 16384}, {20480, 12288, 12288}, 0},
    {46, {49152, 8192, 8192}, {16384, 16384, 16384}, {49024, 8224, 8224}, 0},
    {47, {20480, 12288, 12288}, {16384, 16384, 16384}, {19456, 13312, 13312}, 0},
    {53, {One, 0, 0}, {16384, 0, 0}, {16384, 0, 0}, 1},
    {53, {One, 0, 0}, {8192, 16384, 4096}, {8624, 16230, 4249}, 1},
    {59, {24576, 8192, 8192}, {16384, 16384, 16384}, {27509, 16993, 16993}, 1},
    {60, {24576, 8192, 8192}, {8192, 24576, 16384}, {24519, 8173, 8173}, 1},
    {61, {24576, 8192, 8192}, {8192, 24576, 16384}, {5691, 17075, 11383}, 1},
    {60, {49152, 6000, 30000}, {30000, 2000, 9000}, {24708, 0, 22153}, 1},

    // Lab modes, through the tetrahedral lookups of the generated tables.  The
    // first row: black is Lab (0, 16444, 16444); L = 0 and a = b = HL(16444,
    // 16444) = 16504, which lies in the Lab cell (0, 7, 7) with fractions
    // (0, 1212, 1212): weights 972 for grid point (0, 7, 7), sRGB (0, 8, 19),
    // and 1212 for (0, 8, 8), sRGB (24, 0, 0); (972 x 0 + 1212 x 24) / 17 = 1711.
    {54, {0, 0, 0}, {0, 0, 0}, {1711, 457, 1086}, 0},
    {54, {20000, 12000, 6000}, {One, One, One}, {19990, 11917, 5924}, 0},
    {55, {20000, 12000, 6000}, {0, 0, 0}, {19995, 11921, 5927}, 0},
    {56, {24576, 8192, 16384}, {8192, 16384, 24576}, {6833, 16366, 24560}, 0},
    {57, {24576, 8192, 16384}, {8192, 16384, 24576}, {24626, 8097, 16316}, 0},
    {57, {49152, 8192, 16384}, {8192, 16384, 24576}, {32044, 8161, 16395}, 0},

    // Ids outside 2..69 return the rendered colour.
    {0, AB, {8192, 24576, 49152}, 0},
    {70, AB, {8192, 24576, 49152}, 0},
    {-3, AB, {8192, 24576, 49152}, 0},
};
#undef AB

void ToFloats(const int32_t fixed[3], float alpha, float out[4]) {
  for (int32_t c = 0; c < 3; ++c) out[c] = static_cast<float>(fixed[c]) / 32768.0f;
  out[3] = alpha;
}

TEST(BlendPixel, HandComputedRowsForEveryMode) {
  bool covered[kBlendModeCount + 1] = {};
  for (const BlendRow& row : kRows) {
    float rendered[4], underlying[4], out[4];
    ToFloats(row.a, 0.625f, rendered);
    ToFloats(row.b, 1.0f, underlying);
    BlendPixel(rendered, underlying, out, row.mode);
    for (int32_t c = 0; c < 3; ++c) {
      const double got = static_cast<double>(out[c]) * 32768.0;
      EXPECT_NEAR(got, row.r[c], row.tolerance) << "mode " << row.mode << " channel " << c;
      EXPECT_EQ(got, std::floor(got)) << "mode " << row.mode << ": result is not on the 15-bit grid";
    }
    EXPECT_EQ(out[3], 0.625f) << "mode " << row.mode << " keeps the rendered alpha";
    if (row.mode >= 1 && row.mode <= kBlendModeCount) covered[row.mode] = true;
  }
  for (int32_t mode = 1; mode <= kBlendModeCount; ++mode) {
    if (mode == 63) continue;  // below: it replaces the alpha
    EXPECT_TRUE(covered[mode]) << "no row for mode " << mode;
  }
}

TEST(BlendPixel, StarbrightTurnsBrightnessIntoAlpha) {
  struct Case {
    float rendered[4];
    float expected[4];
  } cases[] = {
      {{0.5f, 0.25f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.5f}},
      {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {{1.5f, 0.75f, 0.25f, 0.3f}, {1.5f, 0.75f, 0.25f, 1.0f}},  // brightest lowered to 1
  };
  const float under[4] = {0.3f, 0.6f, 0.9f, 1.0f};
  for (const Case& c : cases) {
    float out[4];
    BlendPixel(c.rendered, under, out, 63);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << i;
  }
}

TEST(BlendPixel, EdgeCasesOfTheFormulas) {
  struct Case {
    int32_t mode;
    float a;
    float b;
    float expected;
  } cases[] = {
      {30, 1.0f, 0.4f, 1.0f},   // dodge with white on top stays white
      {31, 0.0f, 0.99f, 0.0f},  // burn with black on top is black
      {20, 0.0f, 1.0f, 1.0f},   // vivid a: v = 0 x 256 / 1 + 255
      {68, 1.0f, 1.0f, 0.0f},
      {68, 0.6f, 0.6f, 0.8f},
      {68, 0.3f, 0.3f, 0.6f},
  };
  for (const Case& c : cases) {
    const float rendered[4] = {c.a, c.a, c.a, 1.0f};
    const float under[4] = {c.b, c.b, c.b, 1.0f};
    float out[4];
    BlendPixel(rendered, under, out, c.mode);
    // 0.6 and 0.3 are not on the 15-bit grid: allow the quantisation of A and B.
    EXPECT_NEAR(out[0], c.expected, 2.0f / 32768.0f) << "mode " << c.mode << " a " << c.a;
  }
}

TEST(BlendPixel, DifferenceAndExclusionAreOneFormulaAndOutMayAliasInput) {
  for (int32_t i = 0; i <= 16; ++i) {
    for (int32_t j = 0; j <= 16; ++j) {
      const float rendered[4] = {i / 16.0f, 1.0f - i / 16.0f, 0.37f, 0.5f};
      const float under[4] = {j / 16.0f, 0.81f, 1.0f - j / 16.0f, 1.0f};
      float out4[4], out14[4];
      BlendPixel(rendered, under, out4, 4);
      BlendPixel(rendered, under, out14, 14);
      float inPlace[4] = {rendered[0], rendered[1], rendered[2], rendered[3]};
      BlendPixel(inPlace, under, inPlace, 14);
      for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(out4[c], out14[c]);
        EXPECT_EQ(inPlace[c], out14[c]);
      }
    }
  }
}

// Over-bright rendered channels (sharpened edges, lit globes) and stray values
// must give finite, non-negative colours in every mode: no overflow, no
// division by zero, no read past a table.
TEST(BlendPixel, OverBrightAndStrayInputsStayFinite) {
  const float renderedValues[] = {0.0f, 0.5f, 1.0f, 1.0001f, 1.5f, 2.0f, 4.0f, 31.0f, 1.0e6f,
                                  -0.5f, INFINITY, NAN};
  const float underValues[] = {0.0f, 0.25f, 0.5f, 0.999f, 1.0f};
  for (int32_t mode = 0; mode <= kBlendModeCount + 1; ++mode) {
    for (float a : renderedValues) {
      for (float b : underValues) {
        const float rendered[4] = {a, 0.5f * a, 0.3f, 1.0f};
        const float under[4] = {b, 1.0f - b, 0.5f, 1.0f};
        float out[4];
        BlendPixel(rendered, under, out, mode);
        for (int32_t c = 0; c < 3; ++c) {
          EXPECT_TRUE(std::isfinite(out[c])) << "mode " << mode << " a " << a << " b " << b;
          EXPECT_GE(out[c], 0.0f) << "mode " << mode << " a " << a << " b " << b;
        }
      }
    }
  }
}

TEST(BlendPixel, OverBrightChannelsDoNotTurnBlack) {
  const float under[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  float out[4];
  // Dodge: white or brighter on top dodges to white.
  const float bright[4] = {1.5f, 2.0f, 1.0f, 1.0f};
  BlendPixel(bright, under, out, 30);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out[c], 1.0f) << c;
  // Vivid a works on 8-bit values: twice white must not wrap to black.
  BlendPixel(bright, under, out, 20);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out[c], 1.0f) << c;
  // Modes defined above 1 keep the over-bright value.
  BlendPixel(bright, under, out, 5);
  EXPECT_EQ(out[0], 1.5f);
  EXPECT_EQ(out[1], 2.0f);
}

TEST(BlendPixel, ConversionModesReadOverBrightAsWhite) {
  const float under[4] = {0.2f, 0.6f, 0.4f, 1.0f};
  const float bright[4] = {1.75f, 0.3f, 3.0f, 1.0f};
  const float clamped[4] = {1.0f, 0.3f, 1.0f, 1.0f};
  const int32_t modes[] = {15, 16, 22, 23, 53, 54, 55, 56, 57, 59, 60, 61};
  for (int32_t mode : modes) {
    float outBright[4], outClamped[4];
    BlendPixel(bright, under, outBright, mode);
    BlendPixel(clamped, under, outClamped, mode);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(outBright[c], outClamped[c]) << "mode " << mode;
  }
}

// A Lab mode that should give back the rendered colour does so within the
// accuracy of the two 16-step tables.  That accuracy is good for mid-tones of
// moderate saturation; near the gamut's edge, where grid neighbours are
// clipped, a round trip can be off by a tenth or more.
TEST(BlendPixel, LabModesKeepTheColourWhereTheyShould) {
  const float kLabRoundTrip = 0.05f;  // a table in the wrong layout misses by 0.2 or more
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int32_t i = 0; i < 8; ++i) {
    const float rendered[4] = {0.3f + i / 20.0f, 0.45f + i / 60.0f, 0.65f - i / 20.0f, 1.0f};
    float out[4];
    BlendPixel(rendered, white, out, 54);  // multiply L with white
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out[c], rendered[c], kLabRoundTrip) << "54 " << i << " " << c;
    BlendPixel(rendered, black, out, 55);  // screen L with black
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out[c], rendered[c], kLabRoundTrip) << "55 " << i << " " << c;
    BlendPixel(rendered, rendered, out, 56);  // pin light of a colour with itself
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out[c], rendered[c], kLabRoundTrip) << "56 " << i << " " << c;
  }
}

// ImageMagick's compose operators as an outside reference.

struct ImageMagickOperator {
  int32_t mode;
  const char* compose;
  int32_t tolerance;  // at 8 bits
};

// Soft light works in 8-bit steps in its upper half (2 units).  Vivid a is an
// 8-bit variant of vivid light whose divisors are one step wider (2 a8 + 1 and
// 511 - 2 a8), which keeps them from reaching zero and moves dark and bright
// results by up to 12 units.
const ImageMagickOperator kImageMagickOperators[] = {
    {4, "Exclusion", 1},    {5, "Lighten", 1},      {6, "Darken", 1},       {7, "LinearDodge", 1},
    {8, "MinusDst", 1},     {9, "Multiply", 1},     {10, "Screen", 1},      {11, "HardLight", 1},
    {12, "Overlay", 1},     {14, "Exclusion", 1},   {17, "LinearLight", 1}, {18, "PinLight", 1},
    {20, "VividLight", 12}, {26, "Difference", 1},  {27, "PegtopLight", 2}, {30, "ColorDodge", 1},
    {31, "ColorBurn", 1},   {52, "HardMix", 1},
};

// Pairs where the two definitions part on purpose: hard mix sends a + b = 1
// to black (ImageMagick to white); vivid light of white over black and of
// black over white is 0 / 0.
bool DefinitionsDiffer(int32_t mode, int32_t a8, int32_t b8) {
  if (mode == 52) return a8 + b8 == 255;
  if (mode == 20) return (a8 == 255 && b8 == 0) || (a8 == 0 && b8 == 255);
  return false;
}

const char* kConvert = "/usr/bin/convert";

constexpr int32_t kSide = 16;

// Every pair of 16 levels meets once per channel, with a different pairing in
// each channel.
void GradientPair(std::vector<uint8_t>& rendered, std::vector<uint8_t>& under) {
  rendered.clear();
  under.clear();
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      const int32_t lx = x * 17, ly = y * 17;
      rendered.insert(rendered.end(), {uint8_t(lx), uint8_t(255 - ly), uint8_t((lx + ly) / 2)});
      under.insert(under.end(), {uint8_t(ly), uint8_t(lx), uint8_t(255 - (lx + 3 * ly) / 4)});
    }
  }
}

void WritePpm(const std::filesystem::path& path, const std::vector<uint8_t>& pixels) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << kSide << " " << kSide << "\n255\n";
  f.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

bool ReadPpm(const std::filesystem::path& path, std::vector<uint8_t>& pixels) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int32_t w = 0, h = 0, maxval = 0;
  f >> magic >> w >> h >> maxval;
  f.get();
  if (magic != "P6" || w != kSide || h != kSide || maxval != 255) return false;
  pixels.resize(static_cast<size_t>(kSide) * kSide * 3);
  f.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(f);
}

bool ConvertAvailable() {
#ifdef _WIN32
  return false;  // not reachable from the Windows build under wine
#else
  return std::filesystem::exists(kConvert) &&
         std::system((std::string(kConvert) + " -version > /dev/null 2>&1").c_str()) == 0;
#endif
}

TEST(BlendPixel, MatchesImageMagickComposeOperators) {
  if (!ConvertAvailable()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const std::filesystem::path dir = TestFolder();
  std::vector<uint8_t> rendered, under;
  GradientPair(rendered, under);
  WritePpm(dir / "rendered.ppm", rendered);
  WritePpm(dir / "under.ppm", under);
  for (const ImageMagickOperator& op : kImageMagickOperators) {
    // convert's first image is the destination (underlying), the second the source.
    const std::filesystem::path result = dir / (std::string(op.compose) + ".ppm");
    const std::string command = std::string(kConvert) + " '" + (dir / "under.ppm").string() + "' '" +
                                (dir / "rendered.ppm").string() + "' -compose " + op.compose +
                                " -composite -depth 8 '" + result.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ReadPpm(result, reference)) << result;
    int32_t worst = 0;
    for (size_t i = 0; i < rendered.size(); i += 3) {
      float a[4] = {rendered[i] / 255.0f, rendered[i + 1] / 255.0f, rendered[i + 2] / 255.0f, 1.0f};
      float b[4] = {under[i] / 255.0f, under[i + 1] / 255.0f, under[i + 2] / 255.0f, 1.0f};
      float out[4];
      BlendPixel(a, b, out, op.mode);
      for (int32_t c = 0; c < 3; ++c) {
        if (DefinitionsDiffer(op.mode, rendered[i + c], under[i + c])) continue;
        const int32_t ours = static_cast<int32_t>(std::lround(std::min(out[c], 1.0f) * 255.0f));
        const int32_t diff = std::abs(ours - reference[i + c]);
        worst = std::max(worst, diff);
        EXPECT_LE(diff, op.tolerance) << op.compose << " (mode " << op.mode << ") rendered "
                           << int32_t(rendered[i + c]) << " under " << int32_t(under[i + c]);
      }
    }
    RecordProperty(op.compose, worst);
  }
}

}  // namespace
