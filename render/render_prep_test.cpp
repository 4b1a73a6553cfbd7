#include "render/render_prep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "projection/lazy_tables.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "render/tile_job.h"

namespace {

// The two mirror tables as one flat copy.
struct MirrorTables {
  double values[2][kMirrorOffsetCount][2];
};
MirrorTables CopyMirrorTables(const MirrorOffsets& mirrors) {
  MirrorTables copy;
  std::memcpy(copy.values, mirrors.offsets, sizeof copy.values);
  return copy;
}
bool SameTables(const MirrorTables& a, const MirrorTables& b) {
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

TEST(PrepareProjectionTables, MirrorTablesAreDrawnForTheFirstSpinAndRedrawnWhenItChanges) {
  // A fresh workspace's key is one that no spin integer takes.
  MirrorOffsets mirrors = {};
  mirrors.key = INT32_MIN;
  RenderSettings settings = {};
  settings.view.mirrors = &mirrors;
  ProjectionView view = {};
  view.outputId = kOutputMirrors;
  RenderTile tile = {};
  tile.settings = &settings;
  tile.views = &view;
  tile.viewCount = 1;
  // The default spin of a fresh workspace: the tables must still be drawn.
  settings.spinInteger = 0;
  PrepareProjectionTables(&tile);
  const MirrorTables first = CopyMirrorTables(mirrors);
  EXPECT_EQ(mirrors.key, 0);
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
  PrepareProjectionTables(&tile);
  EXPECT_TRUE(SameTables(first, CopyMirrorTables(mirrors)));
  // A new spin integer draws new ones.
  settings.spinInteger = 15;
  PrepareProjectionTables(&tile);
  EXPECT_EQ(mirrors.key, 15);
  EXPECT_FALSE(SameTables(first, CopyMirrorTables(mirrors)));
}

// The width tables of the tunable ellipsoid and egg are built on the host's
// thread for the view's curve parameter, each for its own curve; a later
// tile of the job finds them built and leaves them alone.
TEST(PrepareProjectionTables, EggTablesAreBuiltForTheViewsCurve) {
  for (int32_t id : {kOutputTunableEllipsoid, kOutputTunableEgg}) {
    float table[kCurveTableSize];
    MarkLazyTable(table);
    RenderSettings settings = {};
    ProjectionView view = {};
    view.outputId = id;
    view.curveTable = table;
    view.curveParam = 1.5f;
    RenderTile tile = {};
    tile.settings = &settings;
    tile.views = &view;
    tile.viewCount = 1;
    PrepareProjectionTables(&tile);
    ASSERT_TRUE(IsLazyTableBuilt(table)) << id;
    float reference[kCurveTableSize];
    MarkLazyTable(reference);
    EggArcTable(0.0f, reference, 1.5f, id == kOutputTunableEgg ? 1 : 0);
    EXPECT_EQ(std::memcmp(table, reference, sizeof table), 0) << id;
    view.curveParam = 2.0f;
    PrepareProjectionTables(&tile);
    EXPECT_EQ(std::memcmp(table, reference, sizeof table), 0) << id;
  }
}

}  // namespace
