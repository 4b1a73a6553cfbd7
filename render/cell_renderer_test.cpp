#include "render/cell_renderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "projection/mapped_point.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "projection/sphere/rotation.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"
#include "render/tile_job.h"

namespace {

CellContext WithKeys(float tl, float tr, float bl, float br) {
  CellContext c = {};
  c.keyTL = tl;
  c.keyTR = tr;
  c.keyBL = bl;
  c.keyBR = br;
  return c;
}

TEST(ClassifyCellCorners, EveryPatternOfTheFourKeys) {
  const struct {
    float tl, tr, bl, br;
    int32_t cornerCase;
  } cases[] = {
      {1, 1, 1, 1, 0}, {1, 1, 2, 2, 1}, {1, 2, 1, 2, 2}, {2, 1, 1, 1, 3}, {1, 2, 1, 1, 4},
      {1, 1, 2, 1, 5}, {1, 1, 1, 2, 6}, {1, 2, 2, 1, 7}, {1, 2, 3, 3, 7}, {1, 2, 3, 4, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyCellCorners(WithKeys(c.tl, c.tr, c.bl, c.br)), c.cornerCase)
        << c.tl << " " << c.tr << " " << c.bl << " " << c.br;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ClassifyCellCorners(WithKeys(nan, nan, nan, nan)), 7);
}

TEST(AverageWrapped, MeansAcrossTheWrapOfTheImage) {
  EXPECT_FLOAT_EQ(AverageWrappedU(0.95f, 0.05f, kWrapBoth), 0.0f);
  EXPECT_NEAR(AverageWrappedU(0.9f, 0.2f, kWrapColumns), 0.05f, 1e-7f);
  EXPECT_FLOAT_EQ(AverageWrappedU(0.95f, 0.05f, kWrapClamp), 0.5f);
  EXPECT_FLOAT_EQ(AverageWrappedU(-1.0f, 0.3f, kWrapBoth), 0.3f);
  EXPECT_FLOAT_EQ(AverageWrappedU(0.3f, -1.0f, kWrapBoth), 0.3f);
  EXPECT_FLOAT_EQ(AverageWrappedV(0.95f, 0.05f, kWrapBoth), 1.0f);
  EXPECT_FLOAT_EQ(AverageWrappedV(0.95f, 0.05f, kWrapColumns), 0.5f);
  EXPECT_FLOAT_EQ(WrapDelta(0.75f, kWrapBoth), -0.25f);
  EXPECT_FLOAT_EQ(WrapDelta(-0.75f, kWrapBoth), 0.25f);
  EXPECT_FLOAT_EQ(WrapDelta(0.75f, kWrapColumns), 0.75f);
}

TEST(RenderQuality, PreviewsTakeTheirQualityAndEverythingElseTheBest) {
  EXPECT_EQ(RenderQuality(0, 1), kQualityBest);
  EXPECT_EQ(RenderQuality(2, 2), kQualityBest);
  for (const int32_t q : {1, 2, 3, 5}) EXPECT_EQ(RenderQuality(1, q), q);
  EXPECT_EQ(RenderQuality(1, 4), kQualityBest);
  EXPECT_EQ(RenderQuality(1, -7), kQualityBest);
}

// The equirectangular output on a plane frame whose top edge lies at
// lattice row top: lattice positions above it are outside the projection.
struct SeamFixture {
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  TiledImage frame = {};
  RenderTile job = {};
  SeamFixture(double edgeB) {
    // Output v = (y + 1) / 64 for lattice row y on a 64-row frame image; the
    // picture's top edge (q = 0) lies where (v - 1/2) s a = -1/4.
    frame.halfTexelU = 0.5f / 128.0f;
    frame.halfTexelV = 0.5f / 64.0f;
    frame.aspectU = 2.0f;
    frame.aspectV = 1.0f;
    view->outputId = 1;
    view->inputId = 1;
    view->outAspect = 0.5f;
    view->inAspect = 0.5f;
    view->zoomDivisor = 1;
    // The cell of pixel (64, 10) spans lattice rows 9..10, output v from
    // 10/64 to 11/64, around the middle column; the edge at b = edgeB
    // inside it.
    const double vEdge = (10.0 + edgeB) / 64.0;
    view->frame.planeScale = -0.25 / ((vEdge - 0.5) * 0.5);
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, view->rotation);
  }
  float Key(double a, double b) {
    MappedPoint p;
    MapPixel(static_cast<float>(63 + a), static_cast<float>(9 + b), 1, 0, 0, &frame, view.get(), &p, nullptr);
    return CornerKey(p);
  }
};

TEST(FindSeamCrossing, BisectsToASixtyFourthOfTheSegment) {
  SeamFixture f(0.45);
  const float outsideKey = f.Key(0.5, 0.0);
  const float insideKey = f.Key(0.5, 1.0);
  ASSERT_NE(outsideKey, insideKey);
  const double p0[2] = {0.5, 0.0}, p1[2] = {0.5, 1.0};
  double t = 0.0, crossing[2] = {0.0, 0.0};
  ASSERT_TRUE(FindSeamCrossing(64, 10, p0, p1, outsideKey, insideKey, f.view.get(), &f.frame, nullptr, &t, crossing));
  EXPECT_DOUBLE_EQ(t, 29.0 / 64.0);
  EXPECT_DOUBLE_EQ(crossing[1], 29.0 / 64.0);
  // A key that is neither end's gives up.
  EXPECT_FALSE(FindSeamCrossing(64, 10, p0, p1, outsideKey, outsideKey + 100.0f, f.view.get(), &f.frame, nullptr,
                                &t, crossing));
}

TEST(RenderCell, AStraightSeamMixesBothSidesByTheirAreas) {
  // The lower side shows an even colour, the upper side lies outside the
  // projection (transparent); the seam crosses at b = 0.45.
  SeamFixture f(0.45);
  TiledImage source;
  ImageInit(&source, nullptr);
  ASSERT_TRUE(ImageCreate(&source, 128, 64, kPixelRGBA8, kWrapColumns, false));
  source.edgeMode = kEdgeOverPoles;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 128; ++x) ImageSetRGBA8(x, y, &source, 0, 200, 100, 50, 255);
  ASSERT_TRUE(BuildMipmaps(&source));
  f.view->source = &source;
  InitSamplerSettings(f.view->samplerSettings);
  f.job.plan.tileRect = VRect{10, 64, 11, 65};
  CellGrid grid = {};
  MappedPoint cells[9];
  grid.cells = cells;
  grid.width = grid.height = 3;
  grid.left = 63;
  grid.top = 9;
  f.view->cells = &grid;
  for (int32_t y = 9; y <= 11; ++y)
    for (int32_t x = 63; x <= 65; ++x)
      MapPixel(static_cast<float>(x), static_cast<float>(y), 1, 0, 0, &f.frame, f.view.get(),
               CellAt(x, y, f.view.get()), &f.job.mapping);
  CellContext context = {};
  float rgba[4];
  RenderCell(rgba, 0.0f, &f.frame, 64, 10, f.view.get(), kQualityBest, context, &f.job);
  EXPECT_EQ(context.cornerCase, 1);
  // B, the lower side, has the share 1 - 29/64.
  EXPECT_FLOAT_EQ(rgba[3], 35.0f / 64.0f);
  EXPECT_NEAR(rgba[0], 200.0f / 255.0f, 5e-3f);  // the kernel rings a little at the pole
  EXPECT_NEAR(rgba[1], 100.0f / 255.0f, 5e-3f);
  EXPECT_FLOAT_EQ(context.leftY, 29.0f / 64.0f);
  EXPECT_FLOAT_EQ(context.rightY, 29.0f / 64.0f);
  // A cell wholly inside takes one sample of the colour, opaque.
  RenderCell(rgba, 0.0f, &f.frame, 64, 11, f.view.get(), kQualityBest, context, &f.job);
  EXPECT_EQ(context.flags, 0);
  EXPECT_FLOAT_EQ(rgba[3], 1.0f);
  ImageRelease(&source);
}

}  // namespace
