#include "render/source_prep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/test_images.h"
#include "render/kernels.h"
#include "render/source_test_host.h"

namespace {

uint32_t Pixel8(const TiledImage* image, int32_t x, int32_t y) {
  const ImageTile& tile =
      image->tiles[image->firstTile[0] + (y >> kTileShift) * image->tilesPerRow[0] + (x >> kTileShift)];
  return static_cast<const uint32_t*>(tile.pixels)[static_cast<int64_t>(y & kTileMask) * kTileSide + (x & kTileMask)];
}

void SetPixel8(TiledImage* image, int32_t x, int32_t y, uint32_t value) {
  ImageTile& tile =
      image->tiles[image->firstTile[0] + (y >> kTileShift) * image->tilesPerRow[0] + (x >> kTileShift)];
  static_cast<uint32_t*>(tile.pixels)[static_cast<int64_t>(y & kTileMask) * kTileSide + (x & kTileMask)] = value;
}

TiledImage* Face(EngineState* engine, int32_t face) { return &engine->images[kFirstFaceImage + face]; }

// Face `face` holds the source's cell (column, row) of a w x h grid.
void ExpectFaceFromCell(EngineState* engine, int32_t face, int32_t column, int32_t row, int32_t w, int32_t h) {
  const TiledImage* image = Face(engine, face);
  ASSERT_TRUE(ImageHasTiles(image));
  ASSERT_EQ(image->levelWidth[0], w);
  ASSERT_EQ(image->levelHeight[0], h);
  const TiledImage* source = &engine->images[kSourceImage];
  for (int32_t y : {0, h / 2, h - 1}) {
    for (int32_t x : {0, w / 3, w - 1}) {
      EXPECT_EQ(Pixel8(image, x, y), Pixel8(source, column * w + x, row * h + y))
          << "face " << face << " at " << x << ", " << y;
    }
  }
}

HostRunResult RunPrepared(int32_t width, int32_t height, std::function<void(EngineState*)> body) {
  HostSession session;
  session.image = PatternImage(width, height, 3, false, 8, 5);
  return RunSourceTest(session, [&](EngineState* engine) {
    EXPECT_TRUE(ImportSourceImage(engine));
    body(engine);
    return true;
  });
}

TEST(SourcePreparation, HorizontalCrossFacesAreCutOnceAndReleasedForOtherInputs) {
  const HostRunResult run = RunPrepared(401, 301, [](EngineState* engine) {
    gParams->input = 27;
    ASSERT_TRUE(PrepareSource(engine));
    // The remainder column and row are ignored: six 100 x 100 faces.
    const int32_t cells[6][2] = {{3, 1}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}};
    for (int32_t f = 0; f < 6; ++f) {
      ExpectFaceFromCell(engine, f, cells[f][0], cells[f][1], 100, 100);
      EXPECT_EQ(Face(engine, f)->contentState, kFacesHorizontalCross);
      EXPECT_EQ(Face(engine, f)->edgeMode, kEdgeClamp);
      EXPECT_EQ(Face(engine, f)->mipState, kMipBuilt);
    }
    // The cube layouts leave the source's modes as they are.
    EXPECT_EQ(engine->images[kSourceImage].wrapMode, kWrapColumns);
    // A second render with the same layout cuts nothing.
    SetPixel8(Face(engine, 0), 5, 5, 0x12345678u);
    ASSERT_TRUE(PrepareSource(engine));
    EXPECT_EQ(Pixel8(Face(engine, 0), 5, 5), 0x12345678u);
    // Every face is part of the cache key: one face without its tag cuts anew.
    Face(engine, 4)->contentState = 0;
    ASSERT_TRUE(PrepareSource(engine));
    ExpectFaceFromCell(engine, 0, 3, 1, 100, 100);
    // Another input releases the faces.
    gParams->input = 1;
    ASSERT_TRUE(PrepareSource(engine));
    for (int32_t f = 0; f < 6; ++f) {
      EXPECT_FALSE(ImageHasTiles(Face(engine, f)));
      EXPECT_EQ(Face(engine, f)->contentState, 0);
    }
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST(SourcePreparation, VerticalCrossAndSixFrameStrip) {
  const HostRunResult run = RunPrepared(300, 400, [](EngineState* engine) {
    gParams->input = 28;
    ASSERT_TRUE(PrepareSource(engine));
    const int32_t cross[6][2] = {{1, 3}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}};
    for (int32_t f = 0; f < 6; ++f) ExpectFaceFromCell(engine, f, cross[f][0], cross[f][1], 100, 100);
    EXPECT_EQ(Face(engine, 5)->contentState, kFacesVerticalCross);
    // Switching layouts cuts anew at the new size.
    gParams->input = 33;
    ASSERT_TRUE(PrepareSource(engine));
    const int32_t strip[6] = {5, 0, 3, 4, 1, 2};
    for (int32_t f = 0; f < 6; ++f) ExpectFaceFromCell(engine, f, strip[f], 0, 50, 400);
    EXPECT_EQ(Face(engine, 5)->contentState, kFacesSixFrameStrip);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST(SourcePreparation, FacesThatCannotBeMadeFailThePreparation) {
  // A 3 x 2 source has no room for a face of a horizontal cross.
  const HostRunResult run = RunPrepared(3, 2, [](EngineState* engine) {
    gParams->input = 27;
    EXPECT_FALSE(PrepareSource(engine));
    for (int32_t f = 0; f < 6; ++f) {
      EXPECT_FALSE(ImageHasTiles(Face(engine, f)));
      EXPECT_EQ(Face(engine, f)->contentState, 0);
    }
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST(SourcePreparation, ModesPyramidKernelAndLazyMarks) {
  const HostRunResult run = RunPrepared(640, 320, [](EngineState* engine) {
    TiledImage* source = &engine->images[kSourceImage];
    Workspace* ws = engine->workspace;
    // A different input sets its modes and rebuilds the pyramid with the
    // resampling reduction.
    gParams->input = 11;
    ws->mollweideTable[0] = 0.5f;
    ws->curveTable[0] = 0.25f;
    engine->sourcePrepared = 0;
    ASSERT_TRUE(PrepareSource(engine));
    EXPECT_EQ(source->wrapMode, kWrapBoth);
    EXPECT_EQ(source->edgeMode, kEdgeClamp);
    EXPECT_EQ(source->resampleMips, 1);
    EXPECT_EQ(source->mipState, kMipBuilt);
    EXPECT_EQ(ws->mollweideTable[0], 999.0f);
    EXPECT_EQ(ws->curveTable[0], 999.0f);
    EXPECT_EQ(engine->importRow, 0);
    EXPECT_EQ(engine->sourcePrepared, 1);
    // The kernel follows dehalo at every render.
    auto gaussian = std::make_unique<KernelTable>();
    BuildKernelTable(gaussian.get(), kKernelGaussian);
    gParams->dehalo = 1;
    ASSERT_TRUE(PrepareSource(engine));
    EXPECT_EQ(std::memcmp(&source->kernel, gaussian.get(), sizeof(KernelTable)), 0);
    gParams->dehalo = 0;
    ASSERT_TRUE(PrepareSource(engine));
    EXPECT_NE(std::memcmp(&source->kernel, gaussian.get(), sizeof(KernelTable)), 0);
    // The soccer input gets its polyhedral model.
    gParams->input = 29;
    ASSERT_TRUE(PrepareSource(engine));
    EXPECT_NE(engine->polyModel, nullptr);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

}  // namespace
