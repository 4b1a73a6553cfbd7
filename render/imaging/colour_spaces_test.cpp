/*
 * Checks the HSL conversions, the two 16x16x16 colour tables and the square-root mix against
 * hand-worked values, then the tables against outside sources. The Lab tests share one table
 * layout and one byte coding: L times 2.55, a and b plus 128. For the ImageMagick comparison, grid
 * colours are written as text in table order, converted by a shell command and parsed back, so the
 * position in the list is the table index. Tests that need an outside program skip when it is not
 * available.
 */
#include "platform/test_folder.h"
#include "render/imaging/colour_spaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Three bytes per entry with i running fastest, so a step in j is 16 * 3 = 48 bytes and one in k
// is 16 * 48 = 768. Entry (4, 9, 0) starts at byte 12 + 432 = 444. Indices must be 0..15; nothing
// here checks them.
const uint8_t* Entry(const uint8_t* table, int32_t i, int32_t j, int32_t k) {
  return table + 3 * i + 48 * j + 768 * k;
}

TEST(Hsl, RgbToHslOfPrimariesAndGreys) {
  // Red and its tint are expected at hue 1, not 0, while greys give hue 0 and saturation 0. For
  // (0.5, 0.75, 1), d is 0.5, so s = 0.5 / (2 - 1.5) = 1 and the hue is (4 - 0.5) / 6 = 0.5833.
  struct Case {
    float rgb[3];
    float h, s, l;
  } cases[] = {
      {{1, 0, 0}, 6 * 0.16666667f, 1, 0.5f},
      {{1, 1, 0}, 0.16666667f, 1, 0.5f},
      {{0, 1, 0}, 2 * 0.16666667f, 1, 0.5f},
      {{0, 1, 1}, 3 * 0.16666667f, 1, 0.5f},
      {{0, 0, 1}, 4 * 0.16666667f, 1, 0.5f},
      {{1, 0, 1}, 5 * 0.16666667f, 1, 0.5f},
      {{0.75f, 0.25f, 0.25f}, 1.0f, 0.5f, 0.5f},
      {{0.5f, 0.75f, 1.0f}, 0.5833333f, 1.0f, 0.75f},  // s = d / (2 - mx - mn) above half
      {{0.4f, 0.4f, 0.4f}, 0, 0, 0.4f},
      {{0, 0, 0}, 0, 0, 0},
      {{1, 1, 1}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const HslColour hsl = RgbToHsl(c.rgb);
    EXPECT_FLOAT_EQ(hsl.h, c.h) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    EXPECT_FLOAT_EQ(hsl.s, c.s) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    EXPECT_FLOAT_EQ(hsl.l, c.l) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
  }
}

TEST(Hsl, HslToRgbFoldsAFullTurnBackToRed) {
  float rgb[3];
  HslToRgb({1.0f, 1.0f, 0.5f}, rgb);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(rgb[1], 0.0f);
  EXPECT_EQ(rgb[2], 0.0f);
  HslToRgb({0.25f, 0.5f, 0.0f}, rgb);  // black at any hue
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f);
}

TEST(Hsl, PlainAndKeepConversionsRoundTrip) {
  // Only the worst channel error over the 11 * 11 * 11 colours is kept, so a failure gives one
  // message instead of thousands. The luminance-keeping pair is allowed ten times the error of the
  // plain one.
  double worstPlain = 0, worstKeep = 0;
  for (int32_t r = 0; r <= 10; ++r) {
    for (int32_t g = 0; g <= 10; ++g) {
      for (int32_t b = 0; b <= 10; ++b) {
        const float rgb[3] = {r / 10.0f, g / 10.0f, b / 10.0f};
        float back[3], backKeep[3];
        HslToRgb(RgbToHsl(rgb), back);
        HslToRgbKeepLuminance(RgbToHslKeepLuminance(rgb), backKeep);
        for (int32_t c = 0; c < 3; ++c) {
          worstPlain = std::max(worstPlain, std::fabs(double(back[c]) - rgb[c]));
          worstKeep = std::max(worstKeep, std::fabs(double(backKeep[c]) - rgb[c]));
        }
      }
    }
  }
  EXPECT_LT(worstPlain, 2e-6);
  EXPECT_LT(worstKeep, 2e-5);
}

TEST(Hsl, HueLuminanceAndRemapLightness) {
  // Hues 0, 1/3 and 2/3 are red, green and blue; their three weights add up to 1.
  EXPECT_FLOAT_EQ(HueLuminance(0.0f, 1.0f), 0.28f);
  EXPECT_FLOAT_EQ(HueLuminance(1.0f / 3.0f, 1.0f), 0.52f);
  EXPECT_FLOAT_EQ(HueLuminance(2.0f / 3.0f, 1.0f), 0.2f);
  EXPECT_FLOAT_EQ(HueLuminance(0.3f, 0.0f), 0.5f);

  // The pivot p maps to 0.5 and each side is stretched linearly, with y held to 0..1. For p =
  // 0.25, y = 0.625 gives 0.5 + 0.5 * 0.375 / 0.75 = 0.75, and y = 0.125 gives 0.5 * 0.125 / 0.25
  // = 0.25.
  struct Case {
    float p, y, expected;
  } cases[] = {
      {0.25f, 0.25f, 0.5f}, {0.25f, 0.625f, 0.75f}, {0.25f, 0.125f, 0.25f},
      {0.25f, 1.0f, 1.0f},  {0.25f, 1.5f, 1.0f},    {0.25f, 0.0f, 0.0f},
      {0.25f, -1.0f, 0.0f}, {0.0f, 0.5f, 0.75f},    {1.0f, 0.5f, 0.25f},
      {-3.0f, 0.5f, 0.75f},  // the pivot is clamped to 0..1
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RemapLightness(c.p, c.y), c.expected) << c.p << " " << c.y;
}

TEST(ColourLut, LookupIsExactOnGridPointsAndLinearBetween) {
  int32_t out[3];
  const int32_t black[3] = {0, 0, 0};
  RgbToLabLut(black, out);
  EXPECT_EQ(out[0], 0);
  // A table byte b comes out as b * 2184 / 17, so 255 becomes 32760. The neutral byte 128 gives
  // 279552 / 17, cut to 16444.
  EXPECT_EQ(out[1], 128 * 2184 / 17);
  EXPECT_EQ(out[2], 128 * 2184 / 17);

  for (int32_t i = 0; i < 16; i += 3) {
    for (int32_t j = 0; j < 16; j += 5) {
      for (int32_t k = 0; k < 16; k += 7) {
        // The first whole number at or above each grid point.
        const int32_t in[3] = {int32_t(std::ceil(i * kColourLutStep15)), int32_t(std::ceil(j * kColourLutStep15)),
                               int32_t(std::ceil(k * kColourLutStep15))};
        // Rounding the input down instead would land just below the grid point and blend in the
        // entry before it. The rounded-up input may overshoot by less than one unit, which must
        // not change the result.
        LookupColourLut16(in, out, LabToRgbTable, kColourLutStep15);
        const uint8_t* e = Entry(LabToRgbTable, i, j, k);
        // Multiply before dividing: byte 10 gives 21840 / 17 = 1284, while 10 * (2184 / 17) would
        // give only 1280.
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out[c], e[c] * 2184 / 17) << i << " " << j << " " << k;
      }
    }
  }

  // Halfway along one axis: the mean of the two grid points.
  const int32_t half[3] = {int32_t(std::ceil(4.5 * kColourLutStep15)), int32_t(std::ceil(9 * kColourLutStep15)), 0};
  LookupColourLut16(half, out, RgbToLabTable, kColourLutStep15);
  const uint8_t* e0 = Entry(RgbToLabTable, 4, 9, 0);
  const uint8_t* e1 = Entry(RgbToLabTable, 5, 9, 0);
  // Dividing by 34 is the scale's 17 times 2 for the mean. The tolerance of 128 is about one step
  // of a table byte.
  for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out[c], (e0[c] + e1[c]) * 2184 / 34.0, 128) << c;

  // Inputs outside 0..One read the edge of the table, never past it.
  const int32_t wild[3] = {-500, 40000, 1 << 30};
  const int32_t edge[3] = {0, 32768, 32768};
  int32_t outEdge[3];
  LookupColourLut16(wild, out, RgbToLabTable, kColourLutStep15);
  LookupColourLut16(edge, outEdge, RgbToLabTable, kColourLutStep15);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out[c], outEdge[c]);
  // Equal results alone would not show which entry was read, so this pins the clamped input to
  // entry (0, 15, 15).
  EXPECT_EQ(outEdge[0], Entry(RgbToLabTable, 0, 15, 15)[0] * 2184 / 17);
}

// Rows of the tables that a standard sRGB (D65) conversion fixes; the
// primaries against the published L*a*b* values of sRGB red, green and blue
// (53.24, 80.09, 67.20), (87.73, -86.18, 83.18), (32.30, 79.19, -107.86).
TEST(ColourLut, TablesHoldTheStandardConversion) {
  // Red shows the coding: 53.24 * 2.55 = 135.8 rounds to 136, 80.09 + 128 to 208 and 67.20 + 128
  // to 195. The LabToRgb row has L at 100 with a and b at -128, far outside sRGB, so its channels
  // sit at the ends of the byte range.
  struct Row {
    const uint8_t* table;
    int32_t i, j, k;
    int32_t bytes[3];
  } rows[] = {
      {RgbToLabTable, 0, 0, 0, {0, 128, 128}},     {RgbToLabTable, 15, 15, 15, {255, 128, 128}},
      {RgbToLabTable, 15, 0, 0, {136, 208, 195}},  {RgbToLabTable, 0, 15, 0, {224, 42, 211}},
      {RgbToLabTable, 0, 0, 15, {82, 207, 20}},    {LabToRgbTable, 15, 0, 0, {0, 255, 255}},
  };
  for (const Row& row : rows) {
    const uint8_t* e = Entry(row.table, row.i, row.j, row.k);
    for (int32_t c = 0; c < 3; ++c)
      EXPECT_EQ(e[c], row.bytes[c]) << row.i << " " << row.j << " " << row.k << " channel " << c;
  }
  // Greys are neutral (a and b bytes 128) and grow lighter.
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t* e = Entry(RgbToLabTable, i, i, i);
    EXPECT_EQ(e[1], 128);
    EXPECT_EQ(e[2], 128);
    if (i > 0) {
      EXPECT_GT(e[0], Entry(RgbToLabTable, i - 1, i - 1, i - 1)[0]);
    }
  }
}

// The mix is linear in square roots: 0 and 1 at one half give 0.5 squared, 0.25, where a plain mix
// would give 0.5.
TEST(ColourLut, MixSqrtSpace) {
  const float c1[3] = {0.0f, 0.25f, 1.0f};
  const float c2[3] = {1.0f, 0.25f, 0.0f};
  float out[3];
  MixSqrtSpace(out, c1, c2, 0.5f);
  for (int32_t c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(out[c], 0.25f);
  MixSqrtSpace(out, c1, c2, 0.0f);
  for (int32_t c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(out[c], c1[c]);
  EXPECT_EQ(c1[0], 0.0f);  // inputs untouched
}

// ImageMagick's colour-space conversions as an outside reference for every
// grid point of both tables.

const char* kConvert = "/usr/bin/convert";

bool ConvertAvailable() {
#ifdef _WIN32
  return false;
#else
  // The file check comes first, so no shell starts when the program is absent; the trial run then
  // catches an installed copy that cannot run.
  return std::filesystem::exists(kConvert) &&
         std::system((std::string(kConvert) + " -version > /dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs convert on the 4096 grid colours given as xc: images in table order and
// reads back three values per pixel of its text output: for Lab the values of
// "cielab(L,a,b)", for sRGB the 16-bit samples "(r,g,b)" scaled to 0..255.
bool ConvertGrid(const std::string& colours, const std::string& target, const std::string& name,
                 double values[4096][3]) {
  // The name goes into the file name, so the two conversions keep separate outputs, and it also
  // selects how lines are parsed and scaled below.
  const std::filesystem::path out = std::filesystem::path(TestFolder()) / ("grid_" + name + ".txt");
  // +append joins the one-pixel images left to right into a single row, so the text lists pixels
  // in the order the colours were given.
  const std::string command = std::string(kConvert) + " " + colours + " +append -colorspace " + target +
                              " -depth 16 txt:- > '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream f(out);
  std::string line;
  int32_t n = 0;
  while (std::getline(f, line)) {
    // The text output starts with a header line marked by #.
    if (line.empty() || line[0] == '#') continue;
    const std::string opening = name == "cielab" ? "cielab(" : ": (";
    const size_t at = line.find(opening);
    // The count is tested before the write, so a surplus pixel fails the call instead of running
    // past the array.
    if (at == std::string::npos || n >= 4096) return false;
    std::string inside = line.substr(at + opening.size());
    inside = inside.substr(0, inside.find(')'));
    // Separators and percent signs become spaces, so the stream can read three bare numbers.
    for (char& ch : inside)
      if (ch == ',' || ch == ')' || ch == '%') ch = ' ';
    std::istringstream s(inside);
    s >> values[n][0] >> values[n][1] >> values[n][2];
    // Fewer than three readable numbers leave the stream failed.
    if (!s) return false;
    if (name == "srgb")
      for (double& v : values[n]) v *= 255.0 / 65535.0;
    ++n;
  }
  // Too few pixels would leave old or unset rows in values, so a short output fails too.
  return n == 4096;
}

TEST(ColourLut, TablesMatchImageMagick) {
  if (!ConvertAvailable()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // Static keeps these 96 KB off the stack. The second conversion overwrites the results of the
  // first.
  static double values[4096][3];
  char buffer[96];

  std::string rgbColours;
  // With i innermost, colour n is i + 16 * j + 256 * k, which is the table's own order, so entry n
  // starts at byte 3 * n.
  for (int32_t k = 0; k < 16; ++k)
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i) {
        // The quotes keep the shell from interpreting the parentheses. Index 15 gives 17 * 15 =
        // 255.
        std::snprintf(buffer, sizeof buffer, " 'xc:rgb(%d,%d,%d)'", 17 * i, 17 * j, 17 * k);
        rgbColours += buffer;
      }
  ASSERT_TRUE(ConvertGrid(rgbColours, "Lab", "cielab", values));
  for (int32_t n = 0; n < 4096; ++n) {
    const uint8_t* e = RgbToLabTable + 3 * n;
    EXPECT_NEAR(e[0], values[n][0] * 2.55, 1.0) << "rgb grid point " << n;
    EXPECT_NEAR(e[1], values[n][1] + 128.0, 1.0) << "rgb grid point " << n;
    EXPECT_NEAR(e[2], values[n][2] + 128.0, 1.0) << "rgb grid point " << n;
  }

  std::string labColours;
  for (int32_t k = 0; k < 16; ++k)
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i) {
        // Undoes the byte coding: index 15 gives L = 255 / 2.55 = 100, and index 0 gives a or b =
        // -128.
        std::snprintf(buffer, sizeof buffer, " 'xc:cielab(%.6f,%d,%d)'", 17 * i / 2.55, 17 * j - 128, 17 * k - 128);
        labColours += buffer;
      }
  ASSERT_TRUE(ConvertGrid(labColours, "sRGB", "srgb", values));
  int32_t compared = 0;
  for (int32_t n = 0; n < 4096; ++n) {
    // The inverse is defined inside the sRGB gamut only; outside it the
    // clipping strategies differ (ImageMagick clips XYZ, the tables clip
    // linear RGB), so grid points that come back clipped are left out.
    bool clipped = false;
    for (double v : values[n]) clipped = clipped || v < 0.5 || v > 254.5;
    if (clipped) continue;
    ++compared;
    const uint8_t* e = LabToRgbTable + 3 * n;
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(e[c], values[n][c], 1.0) << "lab grid point " << n;
  }
  // Without a minimum count, the loop could skip its way to a pass with almost nothing compared.
  EXPECT_GT(compared, 300);
}

// The committed tables are the generator's output, byte for byte.
TEST(ColourLut, TablesAreTheGeneratorsOutput) {
#ifdef _WIN32
  GTEST_SKIP() << "the generator runs on the build machine";
#else
  // The path comes from compile time, so the source folder must still be there when the test runs;
  // otherwise the test skips.
  const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
  if (!std::filesystem::exists(here / "lab_tables_gen.py") || std::system("python3 -c pass 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 or the generator is not available";
  const std::filesystem::path fresh = std::filesystem::path(TestFolder()) / "lab_tables.inc";
  const std::string command =
      "python3 '" + (here / "lab_tables_gen.py").string() + "' > '" + fresh.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
  // hence the check that the committed text is not empty.
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::string committed = slurp(here / "lab_tables.inc");
  EXPECT_FALSE(committed.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files.
  EXPECT_TRUE(committed == slurp(fresh)) << "render/lab_tables.inc is stale: rerun render/lab_tables_gen.py";
#endif
}

}  // namespace
