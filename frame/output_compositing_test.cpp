/*
 * Checks how rendered float colours end up as samples in the host's output buffer or the preview
 * buffer, by compositing tiny images and reading the bytes back. The fixture points gFilterRecord,
 * gParams and gEngine at records it owns; the tests fill in buffers, row sizes, modes and the tile
 * rect before they composite. Expected values are worked out by hand, taken from BlendPixel
 * itself, or, for a prepared tile, taken from the per-pixel road, which it must match byte for
 * byte. Rects are written top, left, bottom, right.
 */
#include "frame/output_compositing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "projection/mapped_point.h"
#include "render/imaging/blend_modes.h"
#include "render/tile_job.h"

namespace {

// The globals of a call, for a host with an 8-bit RGB image.
class Compositing : public testing::Test {
 protected:
  // Both records start zeroed, so a buffer that a test does not set is null and counts as absent.
  // The globals point into this fixture, so later changes to record_ and params_ are seen by the
  // code under test at once.
  void SetUp() override {
    record_.imageMode = kImageModeRGB;
    record_.depth = 8;
    record_.planes = 3;
    record_.filterCase = kFilterCaseFlatImageWithSelection;
    params_.outputMode = kOutputModeFinal;
    params_.glue = 1;
    gFilterRecord = &record_;
    gParams = &params_;
    gEngine = engine_.get();
  }
  // The globals must not outlive the members they point to.
  void TearDown() override {
    gFilterRecord = nullptr;
    gParams = nullptr;
    gEngine = nullptr;
  }
  FilterRecord record_ = {};
  ParameterRecord params_ = {};
  std::unique_ptr<EngineState> engine_ = std::make_unique<EngineState>();
};

// The cases follow one rule: 0.234375 of the total excess is shared equally by the channels not
// above 1. For 1.4 the excess 0.4 gives 0.09375, which is 0.046875 for each of two receivers; for
// 1.2 and 1.1 the excess 0.3 gives 0.0703125 to the single receiver. Bright channels keep their
// value, and with all three above 1 nothing changes, as none can receive.
TEST_F(Compositing, SpillOverflowMovesTheExcessIntoTheOtherChannels) {
  const struct {
    float in[3];
    float out[3];
  } cases[] = {
      {{1.4f, 0.5f, 0.5f}, {1.4f, 0.546875f, 0.546875f}},
      {{1.2f, 1.1f, 0.2f}, {1.2f, 1.1f, 0.2703125f}},
      {{0.5f, 1.4f, 0.5f}, {0.546875f, 1.4f, 0.546875f}},
      {{0.2f, 1.1f, 1.2f}, {0.2703125f, 1.1f, 1.2f}},
      {{0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.9f}},
      {{1.5f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.5f}},
  };
  for (const auto& c : cases) {
    float rgba[4] = {c.in[0], c.in[1], c.in[2], 1.0f};
    SpillOverflow(rgba);
    for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(rgba[k], c.out[k], 1e-6f) << c.in[0] << " " << c.in[1];
  }
  // A float image keeps its over-bright channels.
  record_.depth = 32;
  record_.imageMode = kImageModeRGB96;
  // The colour of the first case, whose green rises to 0.546875 in an 8-bit image.
  float bright[4] = {1.4f, 0.5f, 0.5f, 1.0f};
  SpillOverflow(bright);
  EXPECT_EQ(bright[1], 0.5f);
}

TEST_F(Compositing, TheSelectionMixesTheRenderWithTheUnderlyingPixel) {
  // One pixel of a 2 x 1 tile at (4, 3): under it (100, 50, 0), the mask 64.
  uint8_t in[6] = {0, 0, 0, 100, 50, 0};
  uint8_t out[6] = {};
  uint8_t mask[2] = {255, 64};
  record_.inData = in;
  record_.outData = out;
  record_.maskData = mask;
  record_.inRowBytes = record_.outRowBytes = 6;
  record_.maskRowBytes = 2;
  record_.inLoPlane = 0;
  record_.inHiPlane = 2;
  TilingPlan plan = {};
  // One row, 3, with columns 4 and 5. Column 5 is therefore the second pixel: bytes 3 to 5 of the
  // buffers and byte 1 of the mask.
  plan.tileRect = VRect{3, 4, 4, 6};
  SetOutRect(VRect{3, 4, 4, 6});
  float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  CompositeOutputPixel(5, 3, rgba, 1, plan);
  // The mask byte times 1/255, about 0.251. Red moves that share of the way from 100 to 255, to
  // 138.9, and is stored as 139; green moves from 50 to 101.45 and is stored as 101.
  const float m = 64 * 0.003921568627451f;
  EXPECT_EQ(out[3], static_cast<uint8_t>((100.0f / 255 + (1.0f - 100.0f / 255) * m) * 255 + 0.5f));
  EXPECT_EQ(out[4], static_cast<uint8_t>((50.0f / 255 + (1.0f - 50.0f / 255) * m) * 255 + 0.5f));
  // Fully selected: the rendered colour; outside the tile nothing is written.
  float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  CompositeOutputPixel(4, 3, white, 1, plan);
  EXPECT_EQ(out[0], 255);
  float again[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  CompositeOutputPixel(7, 3, again, 1, plan);
  // Column 7 lies beyond the right edge 6, where the mask row has no byte; the selection counts as
  // 0 there.
  EXPECT_EQ(ReadMaskValue(7, 3, 1, plan), 0.0f);
}

TEST_F(Compositing, ThePreviewShowsTheCheckerboardWhereNothingIsSelected) {
  params_.outputMode = kOutputModePreview;
  // The preview is planar, unlike the host's interleaved buffers: 16 red bytes, then 16 green,
  // then 16 blue, so plane p of column x is at 16 x p + x.
  uint8_t buffer[3 * 16 * 1] = {};
  engine_->previewBuffer = buffer;
  engine_->previewWidth = 16;
  engine_->previewHeight = 1;
  engine_->previewPlaneSize = 16;
  engine_->previewPlanes = 3;
  // A selection of 0 everywhere hides the opaque red completely, so the stored bytes come from the
  // checkerboard alone.
  uint8_t mask[16] = {};
  record_.maskData = mask;
  record_.maskRowBytes = 16;
  TilingPlan plan = {};
  plan.tileRect = VRect{0, 0, 1, 16};
  for (int32_t x = 0; x < 16; ++x) {
    // Built anew for each pixel, because CompositeOutputPixel changes the colour it is given.
    float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    CompositeOutputPixel(x, 0, red, 1, plan);
  }
  EXPECT_EQ(buffer[0], 255);       // grey 1.0 at x = 0
  EXPECT_EQ(buffer[16 + 0], 255);
  EXPECT_EQ(buffer[8], 204);       // grey 0.8 from x = 8
  EXPECT_EQ(buffer[32 + 8], 204);
  // At (8, 8) both the column and the row have moved on by one square, which cancels out; at (8,
  // 0) only the column has, which gives the 0.8 stored above as 204.
  EXPECT_EQ(CheckerboardGrey(8, 8), 1.0f);
  EXPECT_EQ(CheckerboardGrey(8, 0), 0.8f);
  // The buffer is a local array, so the engine must not keep its address after the test.
  engine_->previewBuffer = nullptr;
}

TEST_F(Compositing, EditableTransparencyKeepsTheBoostedAlpha) {
  record_.filterCase = kFilterCaseEditableTransparencyNoSelection;
  record_.planes = 4;
  record_.inLayerPlanes = 3;
  // The pixel underneath is transparent black, with alpha as its fourth sample.
  uint8_t in[4] = {0, 0, 0, 0};
  uint8_t out[4] = {};
  record_.inData = in;
  record_.outData = out;
  record_.inRowBytes = record_.outRowBytes = 4;
  record_.inHiPlane = 3;
  TilingPlan plan = {};
  plan.tileRect = VRect{0, 0, 1, 1};
  SetOutRect(plan.tileRect);
  float rgba[4] = {0.2f, 0.4f, 0.6f, 0.995f};
  CompositeOutputPixel(0, 0, rgba, 1, plan);
  EXPECT_EQ(out[3], 255);  // 0.995 x 1.007, clamped to 1
  // 0.4 x 255 = 102: the transparent pixel underneath does not darken the colour.
  EXPECT_EQ(out[1], 102);
  // Channels that are not numbers store 0, like the negative ones.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN fails every ordered comparison, so a clamp has to be written to catch it; converting a
  // NaN to an integer is undefined in C++.
  float broken[4] = {nan, 0.4f, 0.6f, nan};
  CompositeOutputPixel(0, 0, broken, 1, plan);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 0);
}

// The expected samples come from BlendPixel, so a faster path for the normal mode may not differ
// from it by even one step of 1/32768.
TEST_F(Compositing, TheNormalModeStoresTheBlendsQuantisedColour) {
  // 16-bit samples show the blend's 15-bit steps one to one.
  record_.depth = 16;
  record_.imageMode = kImageModeRGB48;
  uint16_t in[3] = {1000, 2000, 3000};
  uint16_t out[3] = {};
  record_.inData = in;
  record_.outData = out;
  record_.inRowBytes = record_.outRowBytes = sizeof(in);
  record_.inHiPlane = 2;
  TilingPlan plan = {};
  plan.tileRect = VRect{0, 0, 1, 1};
  SetOutRect(plan.tileRect);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Values around the steps: 1e-6 is far below half a step, 2^-15 is exactly one, and 0.5 + 2^-17
  // lies a quarter of a step above 16384. A negative channel and a NaN are among them.
  const float colours[][3] = {
      {0.0f, 1e-6f, 0x1p-15f}, {0.3f, 0.5f + 0x1p-17f, 0.99999f}, {1.0f, -0.25f, nan}, {0.123456f, 0.654321f, 0.5f}};
  for (const auto& colour : colours) {
    float rgba[4] = {colour[0], colour[1], colour[2], 1.0f};
    // The conditioned colour (channels raised to 0) blended by the blend itself.
    float rendered[4] = {std::max(colour[0], 0.0f), std::max(colour[1], 0.0f), std::max(colour[2], 0.0f), 1.0f};
    const float under[4] = {1000 / 32768.0f, 2000 / 32768.0f, 3000 / 32768.0f, 1.0f};
    float blended[4];
    // The reference is computed from its own copy before the call below changes rgba.
    BlendPixel(rendered, under, blended, kBlendModeNormal);
    CompositeOutputPixel(0, 0, rgba, 1, plan);
    for (int32_t c = 0; c < 3; ++c)
      EXPECT_EQ(out[c], static_cast<uint16_t>(std::min(blended[c], 1.0f) * 32768.0f + 0.5f))
          << colour[0] << " " << colour[1] << " " << colour[2] << " channel " << c;
  }
}

// A tile whose colours the worker prepared is composited exactly as the
// whole per-pixel road would composite them, in every output mode, depth,
// blend mode and transparency, with a partial selection on some pixels.
TEST_F(Compositing, APreparedTileCompositesAsEveryPixelAlone) {
  constexpr int32_t kWidth = 6, kHeight = 2, kPixels = kWidth * kHeight;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The list includes channels above 1, below 0 and not a number, and alphas from 0 to 1, among
  // them 0.995, which the alpha boost lifts to the clamp.
  const float colours[kPixels][4] = {
      {0.2f, 0.4f, 0.6f, 1.0f},  {1.4f, 0.5f, 0.2f, 0.7f}, {-0.2f, 0.3f, 2.0f, 0.995f}, {nan, 0.5f, 0.5f, 0.4f},
      {0.5f, 0.5f, 0.5f, 0.0f},  {0.9f, 1.1f, 1.2f, 0.3f}, {0.1f, 0.1f, 0.1f, 1.0f},    {0.3f, 0.6f, 0.9f, 0.01f},
      {0.7f, 0.2f, 0.4f, 0.5f},  {1.0f, 1.0f, 1.0f, 1.0f}, {0.25f, 0.75f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.0f, 0.6f}};
  const struct {
    int32_t outputMode, depth, glue;
    bool transparency;
  } setups[] = {
      {kOutputModeFinal, 8, 1, false},   {kOutputModeFinal, 8, 1, true},   {kOutputModeFinal, 8, 5, false},
      {kOutputModeFinal, 8, 12, true},   {kOutputModeFinal, 16, 1, false}, {kOutputModeFinal, 16, 30, false},
      {kOutputModeFinal, 32, 1, false},  {kOutputModeFinal, 32, 7, true},  {kOutputModePreview, 8, 1, false},
      {kOutputModePreview, 8, 5, false}, {kOutputModePreview, 16, 1, true},
  };
  for (const auto& setup : setups) {
    SCOPED_TRACE(testing::Message() << "mode " << setup.outputMode << ", depth " << setup.depth << ", glue "
                                    << setup.glue << (setup.transparency ? ", transparency" : ""));
    params_.outputMode = setup.outputMode;
    params_.glue = setup.glue;
    record_.depth = static_cast<int16_t>(setup.depth);
    // Depth and image mode have to change together, since both describe the same samples.
    record_.imageMode = setup.depth == 8 ? kImageModeRGB : setup.depth == 16 ? kImageModeRGB48 : kImageModeRGB96;
    record_.filterCase = setup.transparency ? kFilterCaseEditableTransparencyWithSelection
                                            : kFilterCaseFlatImageWithSelection;
    record_.planes = setup.transparency ? 4 : 3;
    record_.inLayerPlanes = 3;
    record_.inHiPlane = static_cast<int16_t>(record_.planes - 1);
    const int32_t sampleBytes = setup.depth / 8;
    const int32_t rowBytes = kWidth * record_.planes * sampleBytes;
    // The pixels underneath and the selection: full on the first row, partial
    // and none on the second.
    std::vector<uint8_t> in(static_cast<size_t>(rowBytes * kHeight));
    // A repeatable pattern of bytes from 0 to 250, so that neighbouring samples differ and a wrong
    // offset shows.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 % 251);
    if (setup.depth == 32)
      for (size_t i = 0; i + 4 <= in.size(); i += 4) {
        // For 32-bit images the byte pattern is replaced by real floats from 0 to 1, as arbitrary
        // bytes could form huge values or NaNs.
        const float v = static_cast<float>(i % 97) / 96.0f;
        std::memcpy(&in[i], &v, 4);
      }
    uint8_t mask[kPixels] = {255, 255, 255, 255, 255, 255, 0, 40, 128, 200, 254, 255};
    record_.inData = in.data();
    record_.maskData = mask;
    record_.inRowBytes = record_.outRowBytes = rowBytes;
    record_.maskRowBytes = kWidth;
    TilingPlan plan = {};
    // Rows 3 and 4, columns 5 to 10. The columns cross the checkerboard's edge at 8, so both greys
    // take part in the preview cases.
    plan.tileRect = VRect{3, 5, 3 + kHeight, 5 + kWidth};
    // The out rect has the tile's size but starts at (0, 0), not at the tile's corner.
    SetOutRect(VRect{0, 0, kHeight, kWidth});
    uint8_t previewA[3 * 16 * 8] = {}, previewB[3 * 16 * 8] = {};
    engine_->previewWidth = 16;
    engine_->previewHeight = 8;
    engine_->previewPlaneSize = 16 * 8;
    engine_->previewPlanes = 3;
    // Every pixel alone.
    std::vector<uint8_t> outA(in.size()), outB(in.size());
    record_.outData = outA.data();
    engine_->previewBuffer = previewA;
    for (int32_t i = 0; i < kPixels; ++i) {
      // A copy, because the call changes it and the same colours are needed again for the tile.
      float rgba[4] = {colours[i][0], colours[i][1], colours[i][2], colours[i][3]};
      CompositeOutputPixel(5 + i % kWidth, 3 + i / kWidth, rgba, 1, plan);
    }
    // The tile, prepared as on its worker, then handed over.
    record_.outData = outB.data();
    engine_->previewBuffer = previewB;
    RenderSettings settings = {};
    // Taken only after the mode, blend, depth and planes of this case are set, since the rule is
    // derived from them.
    settings.colourRule = CurrentTileColourRule();
    float packed[kPixels * 4];
    // PrepareTileColours works in place, so it gets a copy and the table stays intact for the next
    // case.
    std::memcpy(packed, colours, sizeof packed);
    RenderTile tile = {};
    tile.plan = plan;
    tile.settings = &settings;
    tile.colours = packed;
    PrepareTileColours(tile);
    // Tells CompositeTile that the worker's share is done, so that the colours are not conditioned
    // twice.
    tile.coloursPrepared = true;
    CompositeTile(tile);
    // Both destinations are compared in every case. All four buffers start zeroed, so a write to
    // the destination that is not in use on just one road would show as well.
    EXPECT_EQ(outA, outB);
    EXPECT_EQ(std::memcmp(previewA, previewB, sizeof previewA), 0);
    engine_->previewBuffer = nullptr;
  }
}

TEST_F(Compositing, ARowStopsAtTheHostsOutRectAndLeavesItsCellsAlone) {
  // A tile of 4 x 2 pixels at (2, 5) whose out rect is 3 x 1.
  uint8_t in[2 * 12] = {};
  uint8_t out[2 * 12];
  // The marker 7 differs from the expected 128 and from a cleared 0, so any stray write is
  // visible.
  std::memset(out, 7, sizeof(out));
  record_.inData = in;
  record_.outData = out;
  record_.inRowBytes = record_.outRowBytes = 12;
  record_.inHiPlane = 2;
  TilingPlan plan = {};
  plan.tileRect = VRect{5, 2, 7, 6};
  // Columns 2 to 4 of row 5 only: the tile's last column and its second row fall outside.
  SetOutRect(VRect{5, 2, 6, 5});
  const CompositeSetup setup = CompositeSetupFor(plan);
  float colours[4][4];
  for (auto& colour : colours) {
    colour[0] = colour[1] = colour[2] = 1.0f;
    colour[3] = 0.5f;
  }
  // Four pixels are asked for but only three fit, so 9 bytes are written. The next call is for row
  // 6, below the out rect, and must write nothing.
  CompositeRow(setup, 2, 5, 4, colours[0]);
  CompositeRow(setup, 2, 6, 4, colours[0]);
  // 0.5 x 255 is 127.5, which rounds to 128; an alpha boosted by 1.007 gives 128.4 and the same
  // byte.
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(out[i], 128) << i;  // white at half alpha over black
  for (int32_t i = 9; i < 24; ++i) EXPECT_EQ(out[i], 7) << i;
  EXPECT_EQ(colours[3][3], 0.5f);
}

}  // namespace
