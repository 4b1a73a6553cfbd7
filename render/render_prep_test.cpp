#include "render/render_prep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "nets/poly_net.h"
#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/lazy_tables.h"
#include "projection/output_ids.h"
#include "projection/output_projections.h"
#include "projection/output_test_support.h"
#include "projection/projection_view.h"
#include "projection/sphere/projection_lut.h"
#include "projection/sphere/rotation.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/test_image.h"
#include "render/imaging/tiled_image.h"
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

int32_t gTableBuilds = 0;
void CountBuild(int32_t) { ++gTableBuilds; }

// Every output's mapping samples only the table that the preparation of its
// render brought into the lookup image: mapping a grid of its points builds
// no table (a build there would be a worker rebuilding the image that the
// other workers read).
TEST(PrepareProjectionTables, NoOutputNeedsATableThatItsPreparationDidNotLoad) {
  SetLutBuildObserver(CountBuild);
  for (const OutputRow& row : OutputRows()) {
    SCOPED_TRACE(row.id);
    TiledImage lut;
    ImageInit(&lut, nullptr);
    ASSERT_TRUE(ImageCreate(&lut, 50, 50, kPixelRGBAF, kWrapClamp, false));
    ProjectionView view = MakeOutputView(row.id, 0.5f, 90.0f);
    view.lut = &lut;
    view.inputId = kInputEquirectangular;
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, view.rotation);
    RenderSettings settings = {};
    RenderTile tile = {};
    tile.settings = &settings;
    tile.views = &view;
    tile.viewCount = 1;
    gTableBuilds = 0;
    PrepareProjectionTables(&tile);
    const int32_t prepared = gTableBuilds;
    EXPECT_LE(prepared, 1);
    for (int32_t j = 0; j < 30; ++j)
      for (int32_t i = 0; i < 60; ++i) {
        MappedPoint record = {};
        MapOutputPoint((i + 0.5f) / 60, (j + 0.5f) / 30, &view, &record, nullptr);
      }
    EXPECT_EQ(gTableBuilds, prepared);
    // A second tile's preparation finds the table in place.
    PrepareProjectionTables(&tile);
    EXPECT_EQ(gTableBuilds, prepared);
    ImageRelease(&lut);
  }
  SetLutBuildObserver(nullptr);
}

// A net view's rows share one sweep per band of eight rows: rows 0 to 7,
// and row -1 with them; row 8 builds the next. The sweep holds only the
// triangles that reach into the band.
TEST(PrepareTileRow, OneSweepPerBandOfEightRows) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), 0.75f, 0.165f);
  BuildNet(net.get(), 18, kNetModeWhole, kFitToPage, 0.0, nullptr, 1);
  TiledImage frame = {};
  frame.halfTexelU = 0.5f / 400.0f;
  frame.halfTexelV = 0.5f / 300.0f;
  RenderSettings settings = {};
  settings.frameImage = &frame;
  ProjectionView view = {};
  view.outputId = kOutputCube;
  view.hasNet = 1;
  view.pageNet = net.get();
  view.zoomDivisor = 1;
  view.outAspect = 0.75f;
  view.invOutHeight = 1.0f / 300.0f;
  RenderTile tile = {};
  tile.settings = &settings;
  tile.views = &view;
  tile.viewCount = 1;
  tile.plan.tileRect = {0, 0, 128, 400};
  InitLevelRecord(&tile.mapping.outputLookup);
  InitGeomList(&tile.mapping.outputLookup.sweep);
  InitGeomList(&tile.mapping.inputLookup.sweep);
  PrepareTileRow(&tile, &view, -1);
  FaceLookup& lookup = tile.mapping.outputLookup;
  EXPECT_EQ(lookup.sweepBand, 0);
  // The top band of the cross meets only the top face and its tabs.
  const int32_t topBand = GeomListCount(&lookup.sweep);
  EXPECT_GT(topBand, 2);
  EXPECT_LT(topBand, 2 + 2 * net->triangleCount);
  lookup.listMinX = -5.0f;
  PrepareTileRow(&tile, &view, 7);
  EXPECT_EQ(lookup.listMinX, -5.0f);
  PrepareTileRow(&tile, &view, 8);
  EXPECT_EQ(lookup.sweepBand, 1);
  EXPECT_NE(lookup.listMinX, -5.0f);
  // The middle row of the cross meets more faces.
  PrepareTileRow(&tile, &view, 150);
  EXPECT_GT(GeomListCount(&lookup.sweep), topBand);
  FreeFaceSweeps(&tile.mapping.outputLookup, &tile.mapping.inputLookup);
  EXPECT_EQ(GeomListCount(&lookup.sweep), 0);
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
