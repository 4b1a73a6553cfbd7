#include "render/cell_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

// The equirectangular output framed so that the picture's edges cross the
// cell of pixel (64, cellY). Lattice point (x, y) shows output u = (x + 1) /
// 128 and v = (y + 1) / 64, so cell position (a, b) of that cell lies at
// u = (64 + a) / 128, v = (cellY + b) / 64. The picture is the rectangle
// |u - 1/2 - centreX| <= h, |v - 1/2| <= h with h = 1 / (2 planeScale);
// outside it every point is outside the projection (transparent).
struct SeamFixture {
  std::unique_ptr<ProjectionView> view = std::make_unique<ProjectionView>();
  TiledImage frame = {};
  TiledImage source = {};
  RenderTile job = {};
  CellGrid grid = {};
  MappedPoint cells[9];
  int32_t cellY = 10;

  // A horizontal edge at b = edgeB in row edgeRow: the picture's top edge
  // above the middle of the output, its bottom edge below it.
  explicit SeamFixture(double edgeB, int32_t edgeRow = 10) : cellY(edgeRow) {
    frame.halfTexelU = 0.5f / 128.0f;
    frame.halfTexelV = 0.5f / 64.0f;
    frame.aspectU = 2.0f;
    frame.aspectV = 1.0f;
    view->outputId = 1;
    view->inputId = 1;
    view->outAspect = 0.5f;
    view->inAspect = 0.5f;
    view->zoomDivisor = 1;
    view->frame.planeScale = 0.5 / std::fabs((edgeRow + edgeB) / 64.0 - 0.5);
    BuildRotationMatrix(0.0f, 0.0f, 0.0f, view->rotation);
    // An even, opaque source; below 163 an 8-bit value keeps its value on
    // every mip level.
    ImageInit(&source, nullptr);
    if (!ImageCreate(&source, 128, 64, kPixelRGBA8, kWrapColumns, false)) return;
    source.edgeMode = kEdgeOverPoles;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 128; ++x) ImageSetRGBA8(x, y, &source, 0, 150, 100, 50, 255);
    BuildMipmaps(&source);
    view->source = &source;
    InitSamplerSettings(view->samplerSettings);
  }
  ~SeamFixture() { ImageRelease(&source); }

  // A source whose colour changes from pixel to pixel.
  void VaryTheSource() {
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 128; ++x)
        ImageSetRGBA8(x, y, &source, 0, (x * 7 + y * 13) % 160, (x * 3) % 160, y * 2, 255);
    BuildMipmaps(&source);
  }

  // A vertical edge at a = edgeA of column 64: the picture's left edge when
  // the picture lies to its right, else its right edge.
  void VerticalEdge(double edgeA, bool pictureRight) {
    const double h = 0.5 / view->frame.planeScale;
    view->frame.centreX = (64.0 + edgeA) / 128.0 - 0.5 + (pictureRight ? h : -h);
  }

  float Key(double a, double b) {
    MappedPoint p;
    MapPixel(static_cast<float>(63 + a), static_cast<float>(cellY - 1 + b), 1, 0, 0, &frame, view.get(), &p, nullptr);
    return CornerKey(p);
  }

  // Maps the lattice points 63..65 x cellY - 1..cellY + 1: the corners of
  // the cells (64, cellY) and (65, cellY + 1).
  void MapGrid() {
    grid.cells = cells;
    grid.width = grid.height = 3;
    grid.left = 63;
    grid.top = cellY - 1;
    view->cells = &grid;
    for (int32_t y = cellY - 1; y <= cellY + 1; ++y)
      for (int32_t x = 63; x <= 65; ++x)
        MapPixel(static_cast<float>(x), static_cast<float>(y), 1, 0, 0, &frame, view.get(), CellAt(x, y, view.get()),
                 &job.mapping);
  }

  // The colour of cell (64, cellY) at quality q.
  std::array<float, 4> Render(int32_t q, CellContext& context) {
    std::array<float, 4> rgba = {};
    RenderCell(rgba.data(), 0.0f, &frame, 64, cellY, view.get(), q, context, &job);
    return rgba;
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

// Where six bisections of a unit segment end for an edge at d from its
// start (lo moves while the midpoint is before the edge, else hi): 0.3 ends
// at 19/64, 0.45 at 29/64, 0.55 at 35/64 and 0.7 at 45/64.
TEST(RenderCell, SeamCellsMixOneSampleOfEachSideByTheAreaOfTheSideInside) {
  // The picture side of every edge is opaque, the other side transparent,
  // so the cell's alpha is the share of the inside sample. In the corner
  // cases the inside corner is the odd one, and its share is the triangle
  // cut off by the line through the two crossings.
  struct Case {
    const char* name;
    int32_t row;  // of the horizontal edge
    double edgeB;
    int32_t cellRow;
    bool vertical;  // a vertical edge at a = edgeA as well
    double edgeA;
    bool pictureRight;
    int32_t cornerCase;
    float alpha;
    float CellContext::*crossing1;
    float crossing1At;
    float CellContext::*crossing2;
    float crossing2At;
  };
  const Case cases[] = {
      // Top edge at b = 0.45, picture below: B (bottom) gets 1 - 29/64.
      {"case 1", 10, 0.45, 10, false, 0.0, false, 1, 35.0f / 64, &CellContext::leftY, 29.0f / 64, &CellContext::rightY,
       29.0f / 64},
      // Left edge at a = 0.3 in a row inside the picture: B (right) gets
      // 1 - 19/64.
      {"case 2", 10, 0.45, 30, true, 0.3, true, 2, 45.0f / 64, &CellContext::topX, 19.0f / 64, &CellContext::bottomX,
       19.0f / 64},
      // The picture's bottom-right corner 0.3 right of and 0.3 below TL:
      // (19/64)^2 / 2.
      {"case 3, 0.3 and 0.3", 53, 0.3, 53, true, 0.3, false, 3, 361.0f / 8192, &CellContext::topX, 19.0f / 64,
       &CellContext::leftY, 19.0f / 64},
      // The odd corner 0.3 from the vertical edge and 0.45 from the
      // horizontal one: 19/64 x 29/64 / 2 = 551/8192 in every corner case.
      {"case 3", 53, 0.45, 53, true, 0.3, false, 3, 551.0f / 8192, &CellContext::topX, 19.0f / 64, &CellContext::leftY,
       29.0f / 64},
      {"case 4", 53, 0.45, 53, true, 0.7, true, 4, 551.0f / 8192, &CellContext::topX, 45.0f / 64, &CellContext::rightY,
       29.0f / 64},
      {"case 5", 10, 0.55, 10, true, 0.3, false, 5, 551.0f / 8192, &CellContext::bottomX, 19.0f / 64,
       &CellContext::leftY, 35.0f / 64},
      {"case 6", 10, 0.55, 10, true, 0.7, true, 6, 551.0f / 8192, &CellContext::bottomX, 45.0f / 64,
       &CellContext::rightY, 35.0f / 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeamFixture f(c.edgeB, c.row);
    f.cellY = c.cellRow;
    if (c.vertical) f.VerticalEdge(c.edgeA, c.pictureRight);
    f.MapGrid();
    CellContext context = {};
    const std::array<float, 4> rgba = f.Render(kQualityBest, context);
    EXPECT_EQ(context.cornerCase, c.cornerCase);
    EXPECT_FLOAT_EQ(rgba[3], c.alpha);
    EXPECT_NEAR(rgba[0], 150.0f / 255.0f, 1e-5f);  // the inside colour
    EXPECT_NEAR(rgba[1], 100.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(context.*c.crossing1, c.crossing1At);
    EXPECT_FLOAT_EQ(context.*c.crossing2, c.crossing2At);
  }
}

TEST(RenderCell, ASeamThatCannotBeTracedFallsBackToThePatternOfTheFlags) {
  // The records of some corners carry a region that mapping their position
  // does not give, so the seam search starts on a wrong key and gives up.
  // The pattern then counts the inside sub-samples: a row of 41 at
  // a = k/40, a column of 41 at b = k/40, or 7 x 7 at (i/6, j/6).
  struct Case {
    const char* name;
    int32_t row;
    double edgeB;
    int32_t cellRow;
    bool vertical;
    double edgeA;
    bool pictureRight;
    int32_t wrongCorners[2][2];  // lattice offsets from the BR corner
    int32_t cornerCase, flags;
    float alpha;
  };
  const Case cases[] = {
      // Top edge at b = 0.43: b = 18/40 .. 40/40 inside.
      {"column of 41", 10, 0.43, 10, false, 0.0, false, {{-1, -1}, {0, -1}}, 1, 2, 23.0f / 41},
      // Left edge at a = 0.33: a = 14/40 .. 40/40 inside.
      {"row of 41", 10, 0.45, 30, true, 0.33, true, {{-1, -1}, {-1, 0}}, 2, 1, 27.0f / 41},
      // The picture's top-left corner at (0.7, 0.55), the wrong region on
      // BR, where the bottom edge's search must end: a = 5/6, 1 and
      // b = 4/6, 5/6, 1 inside.
      {"7 x 7", 10, 0.55, 10, true, 0.7, true, {{0, 0}, {0, 0}}, 6, 3, 6.0f / 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeamFixture f(c.edgeB, c.row);
    f.cellY = c.cellRow;
    if (c.vertical) f.VerticalEdge(c.edgeA, c.pictureRight);
    f.MapGrid();
    for (const auto& offset : c.wrongCorners) CellAt(64 + offset[0], c.cellRow + offset[1], f.view.get())->region = 7;
    CellContext context = {};
    const std::array<float, 4> rgba = f.Render(kQualityBest, context);
    EXPECT_EQ(context.cornerCase, c.cornerCase);
    EXPECT_EQ(context.flags, c.flags);
    EXPECT_FLOAT_EQ(rgba[3], c.alpha);
  }
}

TEST(RenderCell, ACentreUnlikeTheAgreeingCornersIsSupersampledSevenBySeven) {
  // A picture smaller than the cell of pixel (64, 32), centred on it: on a
  // frame 65 rows high v = 1/2 is the cell's middle row. planeScale 160 gives
  // half-sizes 64/160 = 0.4 along a and 32.5/160 = 0.203125 along b, so all
  // four corners lie outside and the centre inside.
  SeamFixture f(0.45);
  f.frame.halfTexelV = 0.5f / 65.0f;
  f.view->frame.planeScale = 160.0;
  f.view->frame.centreX = 0.5 / 128.0;
  f.cellY = 32;
  f.MapGrid();
  // The view's promise that a centre between valid corners is valid too
  // says nothing of corners outside the picture.
  for (const bool centreFollows : {false, true}) {
    SCOPED_TRACE(centreFollows);
    CellContext context = {};
    context.centreFollowsCorners = centreFollows;
    const std::array<float, 4> rgba = f.Render(kQualityBest, context);
    EXPECT_EQ(context.flags, 3);
    EXPECT_EQ(context.cornerCase, 0);
    // a = 1/6 .. 5/6 and b = 2/6 .. 4/6 of the 7 x 7 grid lie inside: 15 of 49.
    EXPECT_FLOAT_EQ(rgba[3], 15.0f / 49);
  }
  // Without the centre check the cell would take one sample of its
  // (outside) corners; the better quality does just that.
  CellContext context = {};
  EXPECT_EQ(f.Render(kQualityBetter, context)[3], 0.0f);

  // Corners inside the picture whose records all carry a region or an
  // out-of-range flag that the centre does not have: 49 sub-samples are
  // mapped besides the centre, also where the view promises valid centres
  // between valid corners of the default region.
  for (const bool region : {true, false}) {
    SCOPED_TRACE(region ? "region" : "out of range");
    context.centreFollowsCorners = true;
    SeamFixture g(0.45);
    g.cellY = 20;
    g.MapGrid();
    for (const int32_t x : {63, 64})
      for (const int32_t y : {19, 20}) {
        MappedPoint* corner = CellAt(x, y, g.view.get());
        if (region)
          corner->region = 7;
        else
          corner->outOfRange = 1;
      }
    const int64_t maps = g.job.mapping.mapCalls;
    g.Render(kQualityBest, context);
    EXPECT_EQ(context.flags, 3);
    EXPECT_GE(g.job.mapping.mapCalls - maps, 1 + 49);
  }
}

TEST(RenderCell, AgreeingCornersAndCentreTakeTheBetterSample) {
  // A cell inside the picture, on a source that changes from pixel to
  // pixel: best maps the centre, finds it agrees and takes exactly the
  // anisotropic sample of better, not the isotropic one of good.
  SeamFixture f(0.45);
  f.cellY = 20;
  f.VaryTheSource();
  f.MapGrid();
  CellContext context = {};
  const std::array<float, 4> better = f.Render(kQualityBetter, context);
  const std::array<float, 4> good = f.Render(kQualityGood, context);
  int64_t maps = f.job.mapping.mapCalls;
  const std::array<float, 4> best = f.Render(kQualityBest, context);
  EXPECT_EQ(f.job.mapping.mapCalls, maps + 1);  // the centre only
  EXPECT_EQ(context.flags, 0);
  EXPECT_EQ(best, better);
  EXPECT_NE(good, better);
  EXPECT_EQ(best[3], 1.0f);
  // Where the view rules out a centre unlike valid corners, the same sample
  // without mapping the centre.
  context.centreFollowsCorners = true;
  maps = f.job.mapping.mapCalls;
  EXPECT_EQ(f.Render(kQualityBest, context), better);
  EXPECT_EQ(f.job.mapping.mapCalls, maps);
}

TEST(RenderCell, GoodAndBetterTakeOneSampleOfTheBottomRightCornerAtASeam) {
  // The seam of case 1: best mixes both sides (alpha 35/64), good and better
  // take the one opaque sample of the BR corner without mapping anything.
  // Good samples the seam cell in point mode; better does not.
  SeamFixture f(0.45);
  f.MapGrid();
  const struct {
    int32_t q;
    uint8_t pointSample;
  } cases[] = {{kQualityGood, 1}, {kQualityBetter, 0}, {kQualityBetterAlt, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    const int64_t maps = f.job.mapping.mapCalls;
    CellContext context = {};
    const std::array<float, 4> rgba = f.Render(c.q, context);
    EXPECT_EQ(f.job.mapping.mapCalls, maps);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
    EXPECT_NEAR(rgba[0], 150.0f / 255.0f, 1e-5f);
    EXPECT_EQ(f.view->samplerSettings.pointSample, c.pointSample);
  }
}

}  // namespace
