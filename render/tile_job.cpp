/*
 * Runs a full render as a set of tile jobs. StartFullRender registers four hooks and passes the
 * settings along as the job's context; for a tile, setup builds a RenderTile with its buffers and
 * tables, run maps the lattice and colours the cells, hand-over gives the result to the
 * compositing callback, and release frees it. The RenderTile travels between the hooks in
 * job->work. Hand-over adds to one set of global counters, which the reset and read functions also
 * use.
 */
#include "render/tile_job.h"

#include <chrono>
#include <new>

#include "nets/poly_net.h"
#include "platform/memory.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "render/cell_renderer.h"
#include "render/render_prep.h"

namespace {

// No lock guards these counters, so hand-over, reset and reading must stay on one thread.
RenderStatistics gStatistics = {};

bool SetupTileHook(TileJob* job) {
  job->work = MakeRenderTile(job->plan, static_cast<const RenderSettings*>(job->spec.context));
  return job->work != nullptr;
}

void RunTileHook(TileJob* job) {
  if (RenderTile* tile = RenderTileOf(job)) RenderJobViews(tile);
}

// The frame composites a handed-over tile; the counts are taken around it.
void HandOverTileHook(TileJob* job) {
  RenderTile* tile = RenderTileOf(job);
  // A tile without views, cells or colours is neither composited nor counted.
  if (tile == nullptr || tile->views == nullptr || tile->views[0].cells == nullptr || tile->colours == nullptr) return;
  const auto start = std::chrono::steady_clock::now();
  if (tile->settings->handOverTile != nullptr) tile->settings->handOverTile(*tile);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const VRect& rect = tile->plan.tileRect;
  gStatistics.tiles += 1;
  gStatistics.pixels += static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
  gStatistics.mapCalls += tile->mapping.mapCalls;
  gStatistics.texelReads += tile->views[0].samplerSettings.texelReads;
  gStatistics.compositeSeconds += elapsed.count();
}

void ReleaseTileHook(TileJob* job) {
  FreeRenderTile(RenderTileOf(job));
  job->work = nullptr;
}

}  // namespace

void ResetRenderStatistics() { gStatistics = {}; }
const RenderStatistics& CurrentRenderStatistics() { return gStatistics; }

// SetupRenderViews and the texel count deal with view 0 alone, so a larger number here needs both
// extended.
int32_t ViewsPerJob() { return 1; }

bool StartFullRender(const RenderSettings& settings) {
  const TileHooks hooks = {SetupTileHook, RunTileHook, HandOverTileHook, ReleaseTileHook, true};
  SetTileHooks(kJobRender, &hooks);
  const JobSpec spec = {nullptr, -1, VRect{0, 0, 0, 0}, &settings};
  // A cancelled job still returns true; only kJobFailed yields false.
  return RunTiledJob(kJobRender, spec, 0) != kJobFailed;
}

RenderTile* MakeRenderTile(const TilingPlan& plan, const RenderSettings* settings) {
  // The braces null the pointers and viewCount, so FreeRenderTile can clean up after a failure at
  // the steps below.
  RenderTile* tile = new (std::nothrow) RenderTile{};
  if (tile == nullptr) return nullptr;
  tile->plan = plan;
  tile->settings = settings;
  const int32_t count = ViewsPerJob();
  tile->views = new (std::nothrow) ProjectionView[count]();
  tile->grids = new (std::nothrow) CellGrid[count]();
  if (tile->views == nullptr || tile->grids == nullptr) {
    FreeRenderTile(tile);
    return nullptr;
  }
  tile->viewCount = count;
  const VRect& rect = plan.tileRect;
  const int64_t pixels = static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
  // Four floats take 16 bytes, so the limit keeps the buffer's byte size within 32 bits: a 128 x
  // 128 tile needs 16384 * 16 = 262144. An empty rectangle gets no buffer and fails the tile.
  tile->colours = pixels > 0 && pixels <= INT32_MAX / 16 ? new (std::nothrow) float[pixels * 4] : nullptr;
  if (tile->colours == nullptr || !AllocCellGrids(tile, 0, count)) {
    FreeRenderTile(tile);
    return nullptr;
  }
  PrepareRenderJob(tile);
  return tile;
}

bool AllocCellGrids(RenderTile* tile, int32_t firstView, int32_t viewCount) {
  bool all = true;
  tile->plan.gridWidth = (tile->plan.tileRect.right - tile->plan.tileRect.left) + 2;
  tile->plan.gridHeight = (tile->plan.tileRect.bottom - tile->plan.tileRect.top) + 2;
  const int64_t bytes = static_cast<int64_t>(tile->plan.gridWidth) * tile->plan.gridHeight *
                        static_cast<int64_t>(sizeof(MappedPoint));
  BufferProcs* procs = tile->settings != nullptr ? tile->settings->view.bufferProcs : nullptr;
  // A failed grid does not end the loop; the grids after it are still set up, and MakeRenderTile
  // frees them together on false.
  for (int32_t i = firstView; i < firstView + viewCount; ++i) {
    ProjectionView& view = tile->views[i];
    CellGrid& grid = tile->grids[i];
    view.viewIndex = i;
    view.viewTag = i + 1000;
    grid.width = tile->plan.gridWidth;
    grid.height = tile->plan.gridHeight;
    grid.left = tile->plan.tileRect.left - 1;
    grid.top = tile->plan.tileRect.top - 1;
    grid.cells = bytes > 0 && bytes <= INT32_MAX
                     ? static_cast<MappedPoint*>(HostAllocBuffer(static_cast<int32_t>(bytes), &grid.buffer, procs))
                     : nullptr;
    // Without cells the view gets no grid at all, so CellAt answers null instead of indexing a
    // null array.
    view.cells = grid.cells != nullptr ? &grid : nullptr;
    all = all && grid.cells != nullptr;
  }
  return all;
}

// SetupRenderViews hands the output lookup to SetupView, so the lookups must be initialised before
// it runs.
void PrepareRenderJob(RenderTile* tile) {
  // The lookups start empty.
  InitLevelRecord(&tile->mapping.outputLookup);
  tile->mapping.lastDotIndex = 0;
  InitGeomList(&tile->mapping.outputLookup.sweep);
  InitGeomList(&tile->mapping.inputLookup.sweep);
  InitLevelRecord(&tile->mapping.inputLookup);
  // The views, then every table the output projection reads.
  SetupRenderViews(tile);
  PrepareProjectionTables(tile);
}

void SetupRenderViews(RenderTile* tile) {
  if (tile->views == nullptr || tile->viewCount < 1 || tile->settings == nullptr) return;
  ProjectionView* view = &tile->views[0];
  view->source = tile->settings->view.source;
  SetViewOutputSize(tile->settings->view, view);
  InitSamplerSettings(view->samplerSettings);
  SetupView(tile->settings->view, tile->plan.tileIndex == 0, view, &tile->mapping.outputLookup);
  // Points into the tile itself, so a RenderTile must not be copied or moved once its views are
  // set up.
  view->uvMemo = &tile->mapping.uvMemo;
}

void FreeCellGrids(RenderTile* tile) {
  if (tile->views == nullptr || tile->grids == nullptr) return;
  // Must be the same procs AllocCellGrids used, so the settings have to outlive the tile.
  BufferProcs* procs = tile->settings != nullptr ? tile->settings->view.bufferProcs : nullptr;
  for (int32_t i = 0; i < tile->viewCount; ++i) {
    CellGrid& grid = tile->grids[i];
    if (grid.cells != nullptr) HostFreeBuffer(&grid.cells, &grid.buffer, procs);
    tile->views[i].cells = nullptr;
  }
}

// The settings are borrowed and stay. The cells go before the arrays, since FreeCellGrids walks
// both views and grids to find them.
void FreeRenderTile(RenderTile* tile) {
  if (tile == nullptr) return;
  // The sweep entries the tile's lookups built on its worker.
  FreeFaceSweeps(&tile->mapping.outputLookup, &tile->mapping.inputLookup);
  FreeCellGrids(tile);
  delete[] tile->colours;
  delete[] tile->views;
  delete[] tile->grids;
  delete tile;
}

void RenderJobViews(RenderTile* tile) {
  if (tile->views == nullptr || tile->views[0].cells == nullptr) return;
  // The whole lattice is mapped before any cell is coloured, because a pixel's four corners
  // include points of the row above and, at the edge, of the border.
  for (int32_t i = 0; i < ViewsPerJob(); ++i) MapTileLattice(&tile->views[i], tile);
  RenderTileCells(tile);
  // The frame's part that needs nothing of the host, here on the worker.
  if (tile->colours != nullptr && tile->settings->prepareTileColours != nullptr) {
    tile->settings->prepareTileColours(*tile);
    tile->coloursPrepared = true;
  }
}

void MapTileLattice(ProjectionView* view, RenderTile* tile) {
  const VRect& rect = tile->plan.tileRect;
  // Both ends are included: rows -1 to 128 for a tile from 0 to 128, exactly the 130 rows of the
  // grid, so CellAt finds a cell for each point.
  for (int32_t y = rect.top - 1; y <= rect.bottom; ++y) {
    PrepareTileRow(tile, view, y);
    for (int32_t x = rect.left - 1; x <= rect.right; ++x)
      MapPixel(static_cast<float>(x), static_cast<float>(y), view->zoomDivisor, view->panX, view->panY,
               tile->settings->frameImage, view, CellAt(x, y, view), &tile->mapping);
  }
}

void ClearTileCells(RenderTile* tile) {
  const VRect& rect = tile->plan.tileRect;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) ClearCellPlanes(x, y, &tile->views[0]);
}
