#include "render/source_prep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "nets/poly_net.h"
#include "platform/memory.h"
#include "render/imaging/kernels.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/tiled_image.h"
#include "render/render_settings.h"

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

// The render settings of a source of width x height, imported with input 1,
// and the engine's face images, tables and soccer slot.
class SourcePreparation : public ::testing::Test {
 protected:
  void Prepare(int32_t width, int32_t height) {
    for (TiledImage& image : images) ImageInit(&image, nullptr);
    ASSERT_TRUE(ImageCreate(&images[0], width, height, kPixelRGBA8, kWrapColumns, false));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) SetPixel8(&images[0], x, y, static_cast<uint32_t>(x) << 16 | y << 4 | 0xF);
    images[0].edgeMode = kEdgeOverPoles;
    images[0].mipState = kMipLevel0Loaded;
    BuildMipmaps(&images[0]);
    settings.view.inputId = 1;
    settings.view.inWidth = static_cast<float>(width);
    settings.view.inHeight = static_cast<float>(height);
    settings.view.source = &images[0];
    settings.view.curveTable = curveTable;
    settings.view.mollweideTable = mollweideTable;
    settings.faceImages = &images[1];
    settings.inputNetSlot = &inputNet;
    settings.inputNetHandle = &inputNetHandle;
  }
  void TearDown() override {
    for (TiledImage& image : images) ImageRelease(&image);
    if (inputNet != nullptr) FreeNetArrays(inputNet, nullptr);
    FreeBlock(&inputNet, &inputNetHandle, nullptr);
  }
  TiledImage* Face(int32_t face) { return &images[1 + face]; }

  // Face `face` holds the source's cell (column, row) of a w x h grid.
  void ExpectFaceFromCell(int32_t face, int32_t column, int32_t row, int32_t w, int32_t h) {
    const TiledImage* image = Face(face);
    ASSERT_TRUE(ImageHasTiles(image));
    ASSERT_EQ(image->levelWidth[0], w);
    ASSERT_EQ(image->levelHeight[0], h);
    for (int32_t y : {0, h / 2, h - 1}) {
      for (int32_t x : {0, w / 3, w - 1}) {
        EXPECT_EQ(Pixel8(image, x, y), Pixel8(&images[0], column * w + x, row * h + y))
            << "face " << face << " at " << x << ", " << y;
      }
    }
  }

  TiledImage images[7];  // the source, then the six faces
  float curveTable[401];
  float mollweideTable[400];
  PolyNet* inputNet = nullptr;
  int64_t inputNetHandle = -1;
  RenderSettings settings = {};
};

TEST_F(SourcePreparation, HorizontalCrossFacesAreCutOnceAndReleasedForOtherInputs) {
  Prepare(401, 301);
  settings.view.inputId = 27;
  ASSERT_TRUE(PrepareSource(settings));
  // The remainder column and row are ignored: six 100 x 100 faces.
  const int32_t cells[6][2] = {{3, 1}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}};
  for (int32_t f = 0; f < 6; ++f) {
    ExpectFaceFromCell(f, cells[f][0], cells[f][1], 100, 100);
    EXPECT_EQ(Face(f)->contentState, kFacesHorizontalCross);
    EXPECT_EQ(Face(f)->edgeMode, kEdgeClamp);
    EXPECT_EQ(Face(f)->mipState, kMipBuilt);
  }
  // The cube layouts leave the source's modes as they are.
  EXPECT_EQ(images[0].wrapMode, kWrapColumns);
  // A second render with the same layout cuts nothing.
  SetPixel8(Face(0), 5, 5, 0x12345678u);
  ASSERT_TRUE(PrepareSource(settings));
  EXPECT_EQ(Pixel8(Face(0), 5, 5), 0x12345678u);
  // Every face is part of the cache key: one face without its tag cuts anew.
  Face(4)->contentState = 0;
  ASSERT_TRUE(PrepareSource(settings));
  ExpectFaceFromCell(0, 3, 1, 100, 100);
  // Another input releases the faces.
  settings.view.inputId = 1;
  ASSERT_TRUE(PrepareSource(settings));
  for (int32_t f = 0; f < 6; ++f) {
    EXPECT_FALSE(ImageHasTiles(Face(f)));
    EXPECT_EQ(Face(f)->contentState, 0);
  }
}

TEST_F(SourcePreparation, VerticalCrossAndSixFrameStrip) {
  Prepare(300, 400);
  settings.view.inputId = 28;
  ASSERT_TRUE(PrepareSource(settings));
  const int32_t cross[6][2] = {{1, 3}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}};
  for (int32_t f = 0; f < 6; ++f) ExpectFaceFromCell(f, cross[f][0], cross[f][1], 100, 100);
  EXPECT_EQ(Face(5)->contentState, kFacesVerticalCross);
  // Switching layouts cuts anew at the new size.
  settings.view.inputId = 33;
  ASSERT_TRUE(PrepareSource(settings));
  const int32_t strip[6] = {5, 0, 3, 4, 1, 2};
  for (int32_t f = 0; f < 6; ++f) ExpectFaceFromCell(f, strip[f], 0, 50, 400);
  EXPECT_EQ(Face(5)->contentState, kFacesSixFrameStrip);
}

TEST_F(SourcePreparation, FacesThatCannotBeMadeFailThePreparation) {
  // A 3 x 2 source has no room for a face of a horizontal cross.
  Prepare(3, 2);
  settings.view.inputId = 27;
  EXPECT_FALSE(PrepareSource(settings));
  for (int32_t f = 0; f < 6; ++f) {
    EXPECT_FALSE(ImageHasTiles(Face(f)));
    EXPECT_EQ(Face(f)->contentState, 0);
  }
}

TEST_F(SourcePreparation, ModesPyramidKernelAndLazyMarks) {
  Prepare(640, 320);
  TiledImage* source = &images[0];
  // A different input sets its modes and rebuilds the pyramid with the
  // resampling reduction.
  settings.view.inputId = 11;
  mollweideTable[0] = 0.5f;
  curveTable[0] = 0.25f;
  ASSERT_TRUE(PrepareSource(settings));
  EXPECT_EQ(source->wrapMode, kWrapBoth);
  EXPECT_EQ(source->edgeMode, kEdgeClamp);
  EXPECT_EQ(source->resampleMips, 1);
  EXPECT_EQ(source->mipState, kMipBuilt);
  EXPECT_EQ(mollweideTable[0], 999.0f);
  EXPECT_EQ(curveTable[0], 999.0f);
  // The kernel follows dehalo at every render.
  auto gaussian = std::make_unique<KernelTable>();
  BuildKernelTable(gaussian.get(), kKernelGaussian);
  settings.dehalo = 1;
  ASSERT_TRUE(PrepareSource(settings));
  EXPECT_EQ(std::memcmp(&source->kernel, gaussian.get(), sizeof(KernelTable)), 0);
  settings.dehalo = 0;
  ASSERT_TRUE(PrepareSource(settings));
  EXPECT_NE(std::memcmp(&source->kernel, gaussian.get(), sizeof(KernelTable)), 0);
  // The soccer input gets its polyhedral model.
  settings.view.inputId = 29;
  ASSERT_TRUE(PrepareSource(settings));
  EXPECT_NE(inputNet, nullptr);
  EXPECT_EQ(settings.view.inputNet, inputNet);
}

}  // namespace
