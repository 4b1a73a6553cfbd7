/*
 * Checks the defaults, the presets, the random draws and the snapshots of the settings record,
 * plus the source width that depends on the output mode. Each test starts from a record filled
 * with a marker byte, so a field that a reset forgets shows up as garbage instead of a lucky zero.
 * The random tests seed the generator first, which makes them repeatable, and some compare against
 * exact sequences, so they also fix how many draws are used and in which order.
 */
#include "frame/parameter_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/test_fake_host.h"
#include "platform/crt_rand.h"

namespace {

class ParameterRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetImage(kImageModeRGB, 8, 640, 320, 3);
    // Each 32-bit integer field becomes 0x5A5A5A5A, which is none of the defaults.
    std::memset(params.get(), 0x5A, sizeof(ParameterRecord));  // a previous run's leftovers
  }

  // Must stay the first member: the references below bind to its parts, and members are
  // initialised in the order of their declaration.
  FrameUnderTest frame;
  FakeHost& host = frame.host;
  std::unique_ptr<ParameterRecord>& params = frame.params;
  std::unique_ptr<EngineState>& engine = frame.engine;
};

TEST_F(ParameterRecordTest, PrepareWritesEveryDefaultAndKeepsSpareFields) {
  // Read before the reset, to compare afterwards. The marker bytes form an ordinary finite float,
  // so spareFloat equals itself, which a NaN would not.
  const int32_t spare = params->spareInt7;
  const float spareFloat = params->spareFloat3;
  ResetForPrepare();
  const ParameterRecord& p = *params;
  // The expected values are written as plain numbers, so a changed constant is noticed here too.
  EXPECT_EQ(p.version, -999);
  EXPECT_EQ(p.zoomDivisor, 1);
  EXPECT_EQ(p.outputMode, 0);
  EXPECT_EQ(p.livePreview, 0);
  EXPECT_STREQ(p.settingsName, "Orbimap 2 settings");
  EXPECT_EQ(p.glue, 1);
  EXPECT_EQ(p.input, 1);
  EXPECT_EQ(p.output, 1);
  EXPECT_EQ(p.viewDefaults, 0);
  EXPECT_EQ(p.latitude, 0.0f);
  EXPECT_EQ(p.longitude, 0.0f);
  EXPECT_EQ(p.spin, 0.0f);
  EXPECT_EQ(p.latitudeInteger, 0);
  EXPECT_EQ(p.FOV, 120.0f);
  EXPECT_EQ(p.FOVInteger, 120);
  EXPECT_EQ(p.tabs, 33.0f);
  EXPECT_EQ(p.tabsInteger, 33);
  EXPECT_EQ(p.sharpen, 30.0f);
  EXPECT_EQ(p.sharpeningInteger, 30);
  EXPECT_EQ(p.tabRed, 55255);
  EXPECT_EQ(p.tabGreen, 44204);
  EXPECT_EQ(p.tabBlue, 56540);
  EXPECT_EQ(p.backdropRed, 65535);
  EXPECT_EQ(p.backdropBlue, 65535);
  EXPECT_EQ(p.lineColour[1], 0);
  EXPECT_EQ(p.spareInt1, 21);
  EXPECT_EQ(p.brickLayers, 20);
  EXPECT_EQ(p.brickColorset, 63);
  EXPECT_EQ(p.spherePlan, 1);
  EXPECT_EQ(p.sphereStats, 1);
  EXPECT_EQ(p.LDraw, 0);
  EXPECT_EQ(p.cubeSide, 256);
  EXPECT_EQ(p.faceSize, 500);
  EXPECT_EQ(p.transparentGaps, 1);
  EXPECT_EQ(p.grid2, 1);
  EXPECT_EQ(p.previewQuality, 3);
  // The number behind kOutputTetrahedron.
  EXPECT_EQ(p.altOutput, 6);
  EXPECT_EQ(p.forceTransparency, 0);
  // Fields no reset writes keep what they held.
  EXPECT_EQ(p.spareInt7, spare);
  EXPECT_EQ(p.spareFloat3, spareFloat);
  // The engine's old pointers are forgotten.
  EXPECT_EQ(engine->workspace, nullptr);
  EXPECT_EQ(engine->cellRowBuffer, nullptr);
}

TEST_F(ParameterRecordTest, RandomInRangeStaysInTheClosedRange) {
  // A fixed seed, so the 400 draws below either show all four values on every run or on none.
  CrtSrand(7);
  EXPECT_EQ(RandomInRange(5, 5), 5);
  bool seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    // The bounds are given in reverse on purpose; the result must still lie from 0 to 3.
    const int32_t r = RandomInRange(3, 0);
    // ASSERT rather than EXPECT: a value outside 0 to 3 has to end the test before it is used as
    // an index into seen.
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    seen[r] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  for (int i = 0; i < 200; ++i) {
    // The span of 180 is no power of two minus 1, so the draws from 181 to 255 have to be
    // rejected; letting one through would give up to 165.
    const int32_t r = RandomInRange(-90, 90);
    ASSERT_GE(r, -90);
    ASSERT_LE(r, 90);
  }
}

// After CrtSrand(1) the C runtime draws 41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358; bits 4..14 of them (the draw >> 4) are 2, 1154, 395,
// 1656, 1198, 982, 717, 1834.
TEST_F(ParameterRecordTest, RandomInRangeDrawsFromTheRuntimesSequence) {
  const struct {
    int32_t a, b;
    std::vector<int32_t> draws;
  } cases[] = {
      // Mask 255: 2, 130, 139, 120, 174; then 214 and 205 lie above 180 and
      // are drawn again, and 42 fits.
      {0, 180, {2, 130, 139, 120, 174, 42}},
      {-90, 90, {-88, 40, 49, 30, 84, -48}},
      // Mask 3, in either order of the bounds.
      {3, 0, {2, 2, 3, 0, 2, 2, 1, 2}},
      // Mask 3 for a span of 2: the 3 of the third draw is drawn again.
      {0, 2, {2, 2, 0, 2, 2, 1, 2}},
      // Mask 1 for a span of 0: odd draws are drawn again.
      {5, 5, {5, 5, 5}},
      // Mask 0x7FFFFFFF: every draw fits, and the sum does not overflow.
      {INT32_MIN, INT32_MAX, {INT32_MIN + 2, INT32_MIN + 1154, INT32_MIN + 395}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    // Seeded again for each case, so that each list starts at the generator's first value, 41.
    CrtSrand(1);
    std::vector<int32_t> drawn;
    // The number of results is smaller than the number of generator values used when some are
    // rejected: 0 to 180 takes eight values for six results, and 5 to 5 takes four for three.
    for (size_t i = 0; i < c.draws.size(); ++i) drawn.push_back(RandomInRange(c.a, c.b));
    EXPECT_EQ(drawn, c.draws);
  }
}

TEST_F(ParameterRecordTest, DiceDrawTheAnglesInTheirOrder) {
  // Draws of R(0, 180) after CrtSrand(1): 2, 130, 139, 120, 174, so latitude
  // 2 - 90, longitude (130 - 180) + 139 and spin (120 - 180) + 174.
  CrtSrand(1);
  // Five draws, none of them rejected before the last angle is complete. Rolling the angles in
  // another order would give other values from the same seed.
  DiceOrientation();
  EXPECT_EQ(params->latitude, -88.0f);
  EXPECT_EQ(params->longitude, 89.0f);
  EXPECT_EQ(params->spin, 114.0f);
  EXPECT_EQ(params->latitudeInteger, -88);
  EXPECT_EQ(params->longitudeInteger, 89);
  EXPECT_EQ(params->spinInteger, 114);
  // R(0, 2) = 2, then R(0, 3) = 2 and 3: 90 x 2 - 90, 90 x (2 - 2), 90 x (3 - 2).
  CrtSrand(1);
  // One draw for each angle, so this uses only the first three generator values.
  DiceOrientationConstrained();
  EXPECT_EQ(params->latitude, 90.0f);
  EXPECT_EQ(params->longitude, 0.0f);
  EXPECT_EQ(params->spin, 90.0f);
  EXPECT_EQ(params->spinInteger, 90);
}

// Runs many rolls in a row without seeding again, to cover combinations that the exact sequences
// do not reach.
TEST_F(ParameterRecordTest, DiceKeepAnglesAndIntegerCopiesTogether) {
  CrtSrand(99);
  for (int i = 0; i < 300; ++i) {
    DiceOrientationConstrained();
    const ParameterRecord& p = *params;
    // 180 would be the same turn as -180, which the constrained dice already include.
    ASSERT_NE(p.longitude, 180.0f);
    ASSERT_TRUE(p.latitude == -90.0f || p.latitude == 0.0f || p.latitude == 90.0f);
    ASSERT_GE(p.spin, -180.0f);
    ASSERT_LE(p.spin, 90.0f);
    // The cast repeats the truncation by which the integer copy is defined.
    ASSERT_EQ(static_cast<int32_t>(p.longitude), p.longitudeInteger);
    ASSERT_EQ(static_cast<int32_t>(p.spin), p.spinInteger);
  }
  for (int i = 0; i < 300; ++i) {
    DiceOrientation();
    const ParameterRecord& p = *params;
    ASSERT_GE(p.latitude, -90.0f);
    ASSERT_LE(p.latitude, 90.0f);
    ASSERT_GE(p.longitude, -180.0f);
    // Unlike the constrained dice, this one can reach both -180 and 180, as its two draws may both
    // be at their upper end.
    ASSERT_LE(p.longitude, 180.0f);
    ASSERT_EQ(static_cast<int32_t>(p.latitude), p.latitudeInteger);
    ASSERT_EQ(static_cast<int32_t>(p.spin), p.spinInteger);
  }
}

TEST_F(ParameterRecordTest, LittlePlanetChangesTheViewOnly) {
  // Replaces the marker bytes by the defaults, so that the changes below are the only differences.
  ResetParameters();
  // None of these values is a default, so a preset that reset too much would be caught. The tabs,
  // sharpening, colour, gaps and brick layers must survive, while output and grid2 must be
  // overwritten.
  params->tabs = 12.0f;
  params->sharpen = 44.0f;
  params->tabRed = 1;
  params->transparentGaps = 0;
  params->brickLayers = 99;
  params->output = 200;
  params->grid2 = 5;
  ApplyLittlePlanet();
  EXPECT_EQ(params->output, 16);
  EXPECT_EQ(params->input, 1);
  EXPECT_EQ(params->latitude, -90.0f);
  EXPECT_EQ(params->latitudeInteger, -90);
  EXPECT_EQ(params->FOV, 110.0f);
  EXPECT_EQ(params->FOVInteger, 110);
  EXPECT_EQ(params->grid2, 1);
  EXPECT_EQ(params->tabs, 12.0f);
  EXPECT_EQ(params->sharpen, 44.0f);
  EXPECT_EQ(params->tabRed, 1);
  EXPECT_EQ(params->transparentGaps, 0);
  EXPECT_EQ(params->brickLayers, 99);
  NameRandomSettings();
  EXPECT_STREQ(params->settingsName, "random settings");
}

TEST_F(ParameterRecordTest, SettingsNamesKeepTheirFirst259Characters) {
  const std::string longName(300, 'n');
  // 300 characters go in and 259 stay, which leaves one place for the terminator.
  SetSettingsName(longName.c_str());
  EXPECT_EQ(std::string(params->settingsName), longName.substr(0, 259));
  // A null name is ignored, so the 259 characters from before are still there.
  SetSettingsName(nullptr);
  EXPECT_EQ(std::strlen(params->settingsName), 259u);
}

TEST_F(ParameterRecordTest, SnapshotsCopyTheSettingsFieldsOnly) {
  ResetParameters();
  params->latitude = 12.5f;
  params->output = 99;
  params->glue = 7;
  params->spareColour4[2] = 321;
  std::strcpy(params->settingsName, "mine");
  auto snapshot = std::make_unique<SettingsSnapshot>();
  // Zeroed first, so a field that the save does not copy reads as 0. The default cubeSide is 256,
  // so a copy of it would show.
  std::memset(snapshot.get(), 0, sizeof(SettingsSnapshot));
  SaveSettingsSnapshot(snapshot.get());
  EXPECT_EQ(snapshot->latitude, 12.5f);
  EXPECT_EQ(snapshot->output, 99);
  EXPECT_EQ(snapshot->spareColour4[2], 321);
  EXPECT_STREQ(snapshot->settingsName, "mine");
  EXPECT_EQ(snapshot->cubeSide, 0);  // not a snapshot field

  // The first three belong to the snapshot and must return to 12.5, 99 and 7. The four after them
  // do not, so the restore has to leave the new values in place.
  params->latitude = 0.0f;
  params->output = 1;
  params->glue = 1;
  params->cubeSide = 1024;
  params->brickLayers = 33;
  params->previewQuality = 1;
  params->zoomDivisor = 4;
  RestoreSettingsSnapshot(snapshot.get());
  EXPECT_EQ(params->latitude, 12.5f);
  EXPECT_EQ(params->output, 99);
  EXPECT_EQ(params->glue, 7);
  EXPECT_EQ(params->cubeSide, 1024);
  EXPECT_EQ(params->brickLayers, 33);
  EXPECT_EQ(params->previewQuality, 1);
  EXPECT_EQ(params->zoomDivisor, 4);
}

TEST_F(ParameterRecordTest, SourceWidthComesFromTheTargetImageInExportMode) {
  VRect out;
  // MakeVRect takes left, top, right, bottom, unlike the field order of VRect, so the width is 310
  // - 10 = 300.
  host.big.outRect32 = *MakeVRect(&out, 10, 0, 310, 20);
  params->outputMode = kOutputModeFinal;
  EXPECT_EQ(SourceImageWidth(), 300);
  auto workspace = std::make_unique<Workspace>();
  TiledImage target{};
  // A width different from the 300 of the out rect, so the result shows which of the two sources
  // was read.
  target.levelWidth[0] = 777;
  workspace->targetImage = &target;
  engine->workspace = workspace.get();
  params->outputMode = kOutputModeExport;
  EXPECT_EQ(SourceImageWidth(), 777);
  // The workspace is local to this test, so the engine must let go of it before it is destroyed.
  engine->workspace = nullptr;
}

}  // namespace
