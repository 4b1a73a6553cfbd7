#include "render/render_prep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"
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

TEST(PrepareProjectionTables, TheFirstTileOfABrickPreviewJobBuildsTheModelLaterTilesReuseIt) {
  TestImage source(64, 32, kPixelRGBA8);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) ImageSetPixel(x, y, source.im, 0, 0, 143, 81, 255);
  BrickModel model = {};
  RenderSettings settings = {};
  settings.brickLayers = 12;
  settings.brickPlates = 1;
  settings.brickColorset = 63;
  ProjectionView view = {};
  view.outputId = kOutputBrickPreview;
  view.inputId = kInputEquirectangular;
  view.inAspect = 0.5f;
  view.source = source.im;
  view.brick = &model;
  RenderTile tile = {};
  tile.settings = &settings;
  tile.views = &view;
  tile.viewCount = 1;
  // A later tile of a job never builds it: workers of earlier tiles may be
  // reading the model.
  tile.plan.tileIndex = 3;
  PrepareProjectionTables(&tile);
  EXPECT_EQ(model.cells, nullptr);
  tile.plan.tileIndex = 0;
  PrepareProjectionTables(&tile);
  ASSERT_NE(model.cells, nullptr);
  EXPECT_EQ(model.layers, 12);
  EXPECT_EQ(model.width, 4);  // plates
  int32_t code = 0;
  EXPECT_FALSE(RayMarchBrickModel(&model, {0, 0.0f, 0.0f}, &code));
  EXPECT_EQ(code / 6, 3);  // green, from the source
  // The built model stays for the job's other tiles and later jobs.
  const BrickCell* cells = model.cells;
  settings.brickLayers = 40;
  tile.plan.tileIndex = 1;
  PrepareProjectionTables(&tile);
  tile.plan.tileIndex = 0;
  PrepareProjectionTables(&tile);
  EXPECT_EQ(model.cells, cells);
  EXPECT_EQ(model.layers, 12);
  FreeBrickModel(&model);
}

}  // namespace
