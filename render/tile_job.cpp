#include "render/tile_job.h"

#include <chrono>
#include <new>

#include "frame/engine_state.h"
#include "frame/memory.h"
#include "frame/output_compositing.h"
#include "frame/plugin_main.h"
#include "nets/poly_net.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "render/cell_renderer.h"
#include "render/render_prep.h"
#include "render/source_import.h"

namespace {

RenderStatistics gStatistics = {};

void RunTileHook(TileJob* job) { RunRenderJob(job, job->kind); }

// The counts of a handed-over tile, timed around its compositing.
void HandOverTileHook(TileJob* job) {
  const auto start = std::chrono::steady_clock::now();
  CompositeTile(job);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const VRect& tile = job->plan.tileRect;
  gStatistics.tiles += 1;
  gStatistics.pixels += static_cast<int64_t>(tile.right - tile.left) * (tile.bottom - tile.top);
  gStatistics.mapCalls += job->mapping.mapCalls;
  if (job->views != nullptr) gStatistics.texelReads += job->views[0].samplerSettings.texelReads;
  gStatistics.compositeSeconds += elapsed.count();
}

void ReleaseTileHook(TileJob* job) {
  ReleaseTileCaches(job);
  FreeTileJob(job);
}

}  // namespace

void ResetRenderStatistics() { gStatistics = {}; }
const RenderStatistics& CurrentRenderStatistics() { return gStatistics; }

int32_t ViewsPerJob(int32_t kind) { return 1; }

void InitJobSpec(JobSpec* spec) {
  spec->image = nullptr;
  spec->level = -1;
  spec->rect = VRect{0, 0, 0, 0};
}

void InstallRenderTileHooks() {
  const RenderTileHooks hooks = {SetupRenderTile, RunTileHook, HandOverTileHook, ReleaseTileHook};
  SetRenderTileHooks(&hooks);
}

bool SetupRenderTile(TileJob* job) {
  const int32_t count = ViewsPerJob(job->kind);
  job->views = new (std::nothrow) ProjectionView[count]();
  job->grids = new (std::nothrow) CellGrid[count]();
  if (job->views == nullptr || job->grids == nullptr) {
    FreeTileJob(job);
    return false;
  }
  job->viewCount = count;
  const bool grids = AllocCellGrids(job, 0, count);
  InitTileJob(job, job->kind, 0, count, job->spec);
  return grids;
}

bool AllocCellGrids(TileJob* job, int32_t firstView, int32_t viewCount) {
  bool all = true;
  job->plan.gridWidth = (job->plan.tileRect.right - job->plan.tileRect.left) + 2;
  job->plan.gridHeight = (job->plan.tileRect.bottom - job->plan.tileRect.top) + 2;
  const int64_t bytes = static_cast<int64_t>(job->plan.gridWidth) * job->plan.gridHeight *
                        static_cast<int64_t>(sizeof(MappedPoint));
  for (int32_t i = firstView; i < firstView + viewCount; ++i) {
    ProjectionView& view = job->views[i];
    CellGrid& grid = job->grids[i];
    view.viewIndex = i;
    view.viewTag = i + 1000;
    view.job = job;
    grid.width = job->plan.gridWidth;
    grid.height = job->plan.gridHeight;
    grid.cells = bytes > 0 && bytes <= INT32_MAX
                     ? static_cast<MappedPoint*>(HostAllocBuffer(static_cast<int32_t>(bytes), &grid.buffer))
                     : nullptr;
    view.cells = grid.cells != nullptr ? &grid : nullptr;
    all = all && grid.cells != nullptr;
  }
  return all;
}

void InitTileJob(TileJob* job, int32_t kind, int32_t firstView, int32_t viewCount, const JobSpec& spec) {
  job->kind = kind;
  job->engine = gEngine;
  job->frameImage = OutputFrameImage();
  job->viewCount = viewCount;
  job->spec = spec;
  if (kind == kJobRender) PrepareRenderJob(job);
}

void PrepareRenderJob(TileJob* job) {
  // Steps 1-4: the lookups start empty.
  InitLevelRecord(&job->mapping.outputLookup);
  job->mapping.outputLookup.preparedBandKey = -9999999;
  job->mapping.lastDotIndex = 0;
  InitGeomList(&job->mapping.outputLookup.sweepHead);
  InitGeomList(&job->mapping.inputLookup.sweepHead);
  InitLevelRecord(&job->mapping.inputLookup);
  // Steps 5-6: the views, then every table the output projection reads.
  SetupRenderViews(job->engine, job->views, job->viewCount, job->frameImage, job);
  PrepareProjectionTables(job);
}

void SetupRenderViews(EngineState* engine, ProjectionView* views, int32_t viewCount, TiledImage* frameImage,
                      TileJob* job) {
  if (views == nullptr || viewCount < 1) return;
  ProjectionView* view = &views[0];
  view->source = &engine->images[kSourceImage];
  view->job = job;
  SetViewOutputSize(engine, view);
  InitSamplerSettings(view->samplerSettings);
  SetupView(engine, view, &job->mapping.outputLookup);
}

void FreeCellGrids(TileJob* job) {
  if (job->views == nullptr || job->grids == nullptr) return;
  for (int32_t i = 0; i < job->viewCount; ++i) {
    CellGrid& grid = job->grids[i];
    if (grid.cells != nullptr) HostFreeBuffer(&grid.cells, &grid.buffer);
    job->views[i].cells = nullptr;
  }
}

void FreeTileJob(TileJob* job) {
  FreeCellGrids(job);
  delete[] job->views;
  delete[] job->grids;
  job->views = nullptr;
  job->grids = nullptr;
  job->viewCount = 0;
}

void ReleaseTileCaches(TileJob* job) {
  // The nets' sweep lists are emptied here once the nets build them.
}

void RunRenderJob(TileJob* job, int32_t kind) {
  if (job != nullptr && kind == kJobRender) RenderJobViews(job);
}

void RenderJobViews(TileJob* job) {
  if (job->views == nullptr || job->views[0].cells == nullptr) return;
  for (int32_t i = 0; i < ViewsPerJob(job->kind); ++i) MapTileLattice(job->engine, &job->views[i], job);
  RenderTile(job);
}

void MapTileLattice(EngineState* engine, ProjectionView* view, TileJob* job) {
  const VRect& tile = job->plan.tileRect;
  for (int32_t y = tile.top - 1; y <= tile.bottom; ++y) {
    PrepareTileRow(engine, view, y);
    for (int32_t x = tile.left - 1; x <= tile.right; ++x)
      MapPixel(static_cast<float>(x), static_cast<float>(y), view->zoomDivisor, view->panX, view->panY,
               job->frameImage, view, CellAt(x, y, view), &job->mapping);
  }
}

void ClearTileCells(TileJob* job) {
  const VRect& tile = job->plan.tileRect;
  for (int32_t y = tile.top; y < tile.bottom; ++y)
    for (int32_t x = tile.left; x < tile.right; ++x) ClearCellPlanes(x, y, &job->views[0]);
}

void CompositeTile(TileJob* job) {
  if (job->views == nullptr || job->views[0].cells == nullptr) return;
  const VRect& tile = job->plan.tileRect;
  const CompositeSetup setup = CompositeSetupFor(job->plan);
  const int32_t width = tile.right - tile.left;
  if (width <= 0) return;
  for (int32_t y = tile.top; y < tile.bottom; ++y) {
    // The row's cells lie side by side in the grid.
    const MappedPoint* first = CellAt(tile.left, y, &job->views[0]);
    if (first == nullptr || CellAt(tile.right - 1, y, &job->views[0]) == nullptr) continue;
    CompositeRow(setup, tile.left, y, width, first);
  }
}

void SetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, const float rgba[4]) {
  if (MappedPoint* cell = CellAt(x, y, view))
    for (int32_t c = 0; c < 4; ++c) cell->rgba[c] = rgba[c];
}

void GetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, float rgba[4]) {
  if (const MappedPoint* cell = CellAt(x, y, view))
    for (int32_t c = 0; c < 4; ++c) rgba[c] = cell->rgba[c];
}

float GetCellEdgeWeight(int32_t x, int32_t y, const ProjectionView* view) {
  const MappedPoint* cell = CellAt(x, y, view);
  return cell != nullptr ? cell->lineWeight[0] : 0.0f;
}
void SetCellEdgeWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[0] = w;
}
float GetCellGridWeight(int32_t x, int32_t y, const ProjectionView* view) {
  const MappedPoint* cell = CellAt(x, y, view);
  return cell != nullptr ? cell->lineWeight[1] : 0.0f;
}
void SetCellGridWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[1] = w;
}
float GetCellContourWeight(int32_t x, int32_t y, const ProjectionView* view) {
  const MappedPoint* cell = CellAt(x, y, view);
  return cell != nullptr ? cell->lineWeight[2] : 0.0f;
}
void SetCellContourWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[2] = w;
}
void ClearCellPlanes(int32_t x, int32_t y, const ProjectionView* view) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[0] = cell->lineWeight[1] = cell->lineWeight[2] = 0.0f;
}

#define OM_CELL_GETTER(name, type, field, fallback)                           \
  type name(int32_t x, int32_t y, const ProjectionView* view) {               \
    const MappedPoint* cell = CellAt(x, y, view);                             \
    return cell != nullptr ? cell->field : (fallback);                        \
  }
OM_CELL_GETTER(GetCellGridU, float, gridU, 0.0f)
OM_CELL_GETTER(GetCellGridV, float, gridV, 0.0f)
OM_CELL_GETTER(GetCellDotDistance, float, dotDistance, 0.0f)
OM_CELL_GETTER(GetCellVertexDistance, float, vertexDistance, 0.0f)
OM_CELL_GETTER(GetCellVertexFlag, int32_t, vertexFlag, 0)
OM_CELL_GETTER(GetCellInputU, float, inputU, 0.0f)
OM_CELL_GETTER(GetCellInputV, float, inputV, 0.0f)
OM_CELL_GETTER(GetCellStatus, int32_t, status, kNoCellStatus)
OM_CELL_GETTER(GetCellRegion, int32_t, region, kNoCellRegion)
OM_CELL_GETTER(GetCellOutOfRange, int32_t, outOfRange, 0)
#undef OM_CELL_GETTER
