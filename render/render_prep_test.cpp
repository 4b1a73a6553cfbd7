#include "render/render_prep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/test_images.h"
#include "projection/projection_view.h"
#include "render/source_test_host.h"
#include "render/tile_scheduler.h"

namespace {

// The two mirror tables as one flat copy.
struct MirrorTables {
  double values[2][kMirrorOffsetCount][2];
};
MirrorTables CopyMirrorTables(const Workspace* workspace) {
  MirrorTables copy;
  std::memcpy(copy.values, workspace->mirrorOffsets, sizeof copy.values);
  return copy;
}
bool SameTables(const MirrorTables& a, const MirrorTables& b) {
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

TEST(PrepareProjectionTables, MirrorTablesAreDrawnForTheFirstSpinAndRedrawnWhenItChanges) {
  HostSession session;
  session.image = PatternImage(64, 32, 3, false, 8);
  const HostRunResult run = RunSourceTest(session, [](EngineState* engine) {
    ProjectionView view = {};
    view.outputId = 338;
    TileJob job = {};
    job.engine = engine;
    job.views = &view;
    job.viewCount = 1;
    // The default spin of a fresh workspace: the tables must still be drawn.
    gParams->spinInteger = 0;
    PrepareProjectionTables(&job);
    const MirrorTables first = CopyMirrorTables(engine->workspace);
    EXPECT_EQ(engine->workspace->mirrorOffsetsKey, 0);
    int32_t zeros = 0;
    for (const auto& table : first.values)
      for (const auto& point : table)
        for (double c : point) {
          // ((rand() & 1023) - 512) / 80: multiples of 1/80 in -6.4 .. 6.3875.
          EXPECT_GE(c, -6.4);
          EXPECT_LE(c, 6.3875);
          EXPECT_EQ(c * 80.0, std::round(c * 80.0));
          zeros += c == 0.0 ? 1 : 0;
        }
    EXPECT_LT(zeros, 10);
    // The same spin again (a later tile or render): the tables stay.
    PrepareProjectionTables(&job);
    EXPECT_TRUE(SameTables(first, CopyMirrorTables(engine->workspace)));
    // A new spin integer draws new ones.
    gParams->spinInteger = 15;
    PrepareProjectionTables(&job);
    EXPECT_EQ(engine->workspace->mirrorOffsetsKey, 15);
    EXPECT_FALSE(SameTables(first, CopyMirrorTables(engine->workspace)));
    gParams->spinInteger = 0;
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST(PixelToViewPoint, LatticePointsPixelCentresAndUnitCentres) {
  TiledImage frame = {};
  frame.halfTexelU = 0.5f / 1000.0f;
  frame.halfTexelV = 0.5f / 500.0f;
  frame.aspectU = 2.0f;
  frame.aspectV = 1.0f;
  float u, v, cu, cv;
  PixelToViewPoint(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, &frame, &u, &v, &cu, &cv, nullptr);
  EXPECT_FLOAT_EQ(u, 0.001f);
  EXPECT_FLOAT_EQ(v, 0.002f);
  EXPECT_FLOAT_EQ(cu, (0.001f - 0.5f) * 2.0f);
  PixelCentreToViewPoint(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, &frame, &u, &v, &cu, &cv, nullptr);
  EXPECT_FLOAT_EQ(u, 0.0015f);
  PixelToViewPoint(10.0f, 0.0f, 4.0f, 100.0f, 0.0f, &frame, &u, &v, &cu, &cv, nullptr);
  EXPECT_FLOAT_EQ(u, 141.0f / 1000.0f);
  PixelCentreToUnit(0, 0, &u, &v, 1000.0f, 500.0f);
  EXPECT_FLOAT_EQ(u, 0.0005f);
  EXPECT_FLOAT_EQ(v, 0.001f);
}

}  // namespace
