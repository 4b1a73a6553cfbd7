// The overlays through whole renders of a flat grey source: the graticule
// against PROJ's meridians, and the line colour in both kinds of cell
// rendering and over transparent cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "projection/mapped_point.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "render/imaging/mipmap.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"
#include "render/render_settings.h"
#include "render/tile_job.h"

namespace {

struct MeridianReference {
  const char* projection;
  int32_t row;
  int32_t longitude;
  double x;
};

const MeridianReference kMeridians[] = {
#include "render/graticule_reference.inc"
};

// One render of a grey equirectangular source into width x height pixels,
// the whole picture in one tile.
class GreyRender {
 public:
  GreyRender(int32_t outputId, int32_t width, int32_t height) : width_(width), height_(height) {
    ImageInit(&source_, nullptr);
    EXPECT_TRUE(ImageCreate(&source_, 64, 32, kPixelRGBA8, kWrapColumns, false));
    source_.edgeMode = kEdgeOverPoles;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x) ImageSetRGBA8(x, y, &source_, 0, 128, 128, 128, 255);
    EXPECT_TRUE(BuildMipmaps(&source_));
    ImageInit(&frame_, nullptr);
    EXPECT_TRUE(ImageCreate(&frame_, width, height, kPixelRGBA8, kWrapClamp, false));
    ViewSettings& v = settings.view;
    v.outputId = outputId;
    v.inputId = 1;
    v.grid2 = 1;
    v.fov = 90.0f;
    v.outputMode = kOutputModeFinal;
    v.zoomDivisor = 1;
    v.outWidth = static_cast<float>(width);
    v.outHeight = static_cast<float>(height);
    v.inWidth = 64.0f;
    v.inHeight = 32.0f;
    v.source = &source_;
    settings.previewQuality = 3;
    settings.frameImage = &frame_;
  }
  ~GreyRender() {
    FreeRenderTile(tile_);
    ImageRelease(&frame_);
    ImageRelease(&source_);
  }
  void Render() {
    FreeRenderTile(tile_);
    TilingPlan plan = {};
    plan.width = width_;
    plan.height = height_;
    plan.tileCount = 1;
    plan.area = VRect{0, 0, height_, width_};
    plan.tileRect = plan.area;
    tile_ = MakeRenderTile(plan, &settings);
    ASSERT_NE(tile_, nullptr);
    RenderJobViews(tile_);
  }
  const ProjectionView* View() const { return &tile_->views[0]; }
  float GridWeight(int32_t x, int32_t y) const { return GetCellGridWeight(x, y, View()); }
  std::vector<float> Colour(int32_t x, int32_t y) const {
    std::vector<float> rgba(4);
    GetCellRGBA(x, y, View(), rgba.data());
    return rgba;
  }

  RenderSettings settings = {};

 private:
  int32_t width_, height_;
  TiledImage source_ = {}, frame_ = {};
  RenderTile* tile_ = nullptr;
};

TEST(Graticule, MeridiansLieWherePROJPutsThemHalfAPixelEarly) {
  // Plane width of each map in PROJ's units on the unit sphere.
  const struct {
    const char* projection;
    int32_t outputId;
    double planeWidth;
  } maps[] = {{"moll", kOutputMollweide, 4.0 * std::sqrt(2.0)}, {"sinu", kOutputSinusoidal, 2.0 * kPi}};
  constexpr int32_t kWidth = 512, kHeight = 256;
  for (const auto& map : maps) {
    GreyRender r(map.outputId, kWidth, kHeight);
    r.settings.view.grid2 = 5;  // every 15 degrees
    r.Render();
    std::map<int32_t, std::vector<double>> rows;
    for (const MeridianReference& m : kMeridians)
      if (std::strcmp(m.projection, map.projection) == 0) rows[m.row].push_back(m.x);
    ASSERT_GT(rows.size(), 10u) << map.projection;
    for (const auto& [row, xs] : rows) {
      // The peaks of the line weight along the sample row.
      std::vector<int32_t> peaks;
      for (int32_t c = 1; c + 1 < kWidth; ++c) {
        const float w = r.GridWeight(c, row);
        if (w > 0.25f && w >= r.GridWeight(c - 1, row) && w > r.GridWeight(c + 1, row)) peaks.push_back(c);
      }
      EXPECT_EQ(peaks.size(), xs.size()) << map.projection << " row " << row;
      // A line at output u lands on lattice column u x width - 1: its pixel
      // centre half a pixel before u, so the peak lies within half a pixel
      // of that column.
      for (const double x : xs) {
        const double column = (0.5 + x / map.planeWidth) * kWidth - 1.0;
        double nearest = 1e9;
        for (const int32_t c : peaks) nearest = std::fmin(nearest, std::fabs(c - column));
        EXPECT_LE(nearest, 0.55) << map.projection << " row " << row << " x " << x;
      }
    }
  }
}

TEST(Overlays, TheLineColourDarkensTheCellsInEveryRenderQuality) {
  const struct {
    int32_t outputMode, previewQuality;
  } qualities[] = {{kOutputModeFinal, 3}, {kOutputModePreview, 1}, {kOutputModePreview, 2}};
  for (const auto& q : qualities) {
    GreyRender r(kOutputEquirectangular, 128, 64);
    r.settings.view.outputMode = q.outputMode;
    r.settings.previewQuality = q.previewQuality;
    r.settings.view.grid2 = 6;
    r.settings.view.indicatrix = 1;
    r.Render();
    const ProjectionView* view = r.View();
    // The grey of a cell that no line touches.
    float grey = -1.0f;
    for (int32_t i = 0; i < 128 * 64 && grey < 0.0f; ++i)
      if (GetCellGridWeight(i % 128, i / 128, view) <= 0.0f && GetCellContourWeight(i % 128, i / 128, view) <= 0.0f)
        grey = r.Colour(i % 128, i / 128)[0];
    ASSERT_GT(grey, 0.4f);
    int32_t graticuleCells = 0, contourCells = 0;
    for (int32_t y = 0; y < 64; ++y) {
      for (int32_t x = 0; x < 128; ++x) {
        const float g = std::fmin(GetCellGridWeight(x, y, view), 1.0f);
        const float c = std::fmin(GetCellContourWeight(x, y, view), 1.0f);
        if (g <= 0.0f && c <= 0.0f) {
          EXPECT_NEAR(r.Colour(x, y)[0], grey, 2e-3f) << x << " " << y;
          continue;
        }
        graticuleCells += g > 0.0f;
        contourCells += c > 0.0f;
        // The black line over the grey: the graticule at half strength.
        const float want = grey * (1.0f - 0.5f * g) * (1.0f - c);
        EXPECT_NEAR(r.Colour(x, y)[0], want, 2e-3f) << q.previewQuality << ": " << x << " " << y;
        EXPECT_EQ(r.Colour(x, y)[3], 1.0f);
      }
    }
    EXPECT_GT(graticuleCells, 500) << q.previewQuality;
    EXPECT_GT(contourCells, 500) << q.previewQuality;
  }
}

TEST(Overlays, EdgeLinesRaiseTheAlphaOfTransparentCells) {
  GreyRender r(kOutputMollweide, 128, 64);
  r.settings.view.forceTransparency = 1;
  r.settings.view.outputMode = kOutputModeExport;
  r.Render();
  // The first cell of a row near the top inside the ellipse.
  constexpr int32_t kRow = 8;
  int32_t first = 0;
  while (first < 128 && r.Colour(first, kRow)[3] <= 0.0f) ++first;
  ASSERT_GT(first, 0);
  ASSERT_LT(first, 64);
  r.settings.view.edges = 1;
  r.Render();
  EXPECT_GT(r.Colour(first - 1, kRow)[3], 0.1f);  // outside, now under the edge line
  EXPECT_EQ(r.Colour(first - 1, kRow)[0], 0.0f);
  EXPECT_EQ(r.Colour(first - 4, kRow)[3], 0.0f);  // beyond the slanting line's reach
  EXPECT_GT(GetCellEdgeWeight(first, kRow, r.View()), 0.0f);
}

}  // namespace
