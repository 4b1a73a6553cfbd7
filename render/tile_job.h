#pragma once
// Render tile jobs and cell grids: a render tile's views and its lattice of
// mapped samples, set up on the host's thread, mapped and rendered on the
// tile's worker, and handed to the frame's compositing on the host's thread.
//
// A tile's CellGrid covers lattice columns left - 1 .. right and rows
// top - 1 .. bottom of the tile rectangle (one cell of border on every
// side). Lattice point (x, y) lies at the bottom-right corner of output
// pixel (x, y), so pixel (x, y) has the corners (x - 1, y - 1), (x, y - 1),
// (x - 1, y) and (x, y); cell (x, y) also carries the pixel's overlay line
// weights and, once rendered, its colour. Coordinates are relative to the
// render area and counted in 32 bits.

#include <cstdint>

#include "projection/mapped_point.h"
#include "projection/output_projections.h"
#include "projection/projection_view.h"
#include "render/imaging/tile_scheduler.h"
#include "render/render_settings.h"

// The scheduler's job kind of render tiles.
constexpr int32_t kJobRender = 2;

// One render tile: the renderer's record behind a scheduler tile of kind
// kJobRender.
struct RenderTile {
  TilingPlan plan;  // the job's plan with this tile's index and rectangle
  const RenderSettings* settings;
  MappingScratch mapping;  // the face lookups and counts of the tile's mapping
  ProjectionView* views;   // owned; viewCount of them
  CellGrid* grids;         // owned; one per view
  int32_t viewCount;
  // The finished colour of every pixel of the tile rectangle, four floats
  // (RGBA) per pixel, row after row: what the worker hands over, stored by
  // the cell renderer beside the cells' own. Owned; may be null.
  float* colours;
  bool coloursPrepared;  // the settings' prepareTileColours has run on them
};

int32_t ViewsPerJob();

// The render tile behind a scheduler tile of kind kJobRender.
inline RenderTile* RenderTileOf(const TileJob* job) { return static_cast<RenderTile*>(job->work); }

// Runs one render job (128 x 128 tiles) over the render area with the
// settings, which must outlive the call. Returns false when the job failed
// (a tile or its thread could not be started).
bool StartFullRender(const RenderSettings& settings);

// What the render tiles handed over since the last reset: the benchmark's
// counts. Host's thread.
struct RenderStatistics {
  int64_t tiles;
  int64_t pixels;
  int64_t mapCalls;
  int64_t texelReads;
  double compositeSeconds;
};
void ResetRenderStatistics();
const RenderStatistics& CurrentRenderStatistics();

// Host's thread: a new render tile for the scheduler's tile, with its views,
// grids, lookups and tables. Null when the tile or its views or a grid could
// not be allocated (the tile then renders nothing).
RenderTile* MakeRenderTile(const TilingPlan& plan, const RenderSettings* settings);
bool AllocCellGrids(RenderTile* tile, int32_t firstView, int32_t viewCount);
void PrepareRenderJob(RenderTile* tile);
void SetupRenderViews(RenderTile* tile);
// Frees the grids, the views and the tile.
void FreeCellGrids(RenderTile* tile);
void FreeRenderTile(RenderTile* tile);

// Worker.
void RenderJobViews(RenderTile* tile);
void MapTileLattice(ProjectionView* view, RenderTile* tile);
void ClearTileCells(RenderTile* tile);

// The cell of lattice point (x, y) of the view's grid; null outside the grid
// or without a grid. Inline: the renderer asks for every corner of every cell.
inline MappedPoint* CellAt(int32_t x, int32_t y, const ProjectionView* view) {
  if (view == nullptr || view->cells == nullptr) return nullptr;
  const CellGrid* grid = view->cells;
  const int32_t column = x - grid->left;
  const int32_t row = y - grid->top;
  if (column < 0 || row < 0 || column >= grid->width || row >= grid->height) return nullptr;
  return &grid->cells[static_cast<int64_t>(row) * grid->width + column];
}

constexpr int32_t kNoCellStatus = -10003;
constexpr int32_t kNoCellRegion = -10002;

// Cell accessors: setters do nothing and getters answer the default given
// for a point without a cell. Inline, as CellAt: the renderer reads the
// corners of every pixel through them.
inline void SetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, const float rgba[4]) {
  if (MappedPoint* cell = CellAt(x, y, view))
    for (int32_t c = 0; c < 4; ++c) cell->rgba[c] = rgba[c];
}
// Leaves rgba unchanged outside.
inline void GetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, float rgba[4]) {
  if (const MappedPoint* cell = CellAt(x, y, view))
    for (int32_t c = 0; c < 4; ++c) rgba[c] = cell->rgba[c];
}
inline void SetCellLineWeight(int32_t x, int32_t y, const ProjectionView* view, int32_t line, float w) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[line] = w;
}
inline void ClearCellPlanes(int32_t x, int32_t y, const ProjectionView* view) {
  if (MappedPoint* cell = CellAt(x, y, view)) cell->lineWeight[0] = cell->lineWeight[1] = cell->lineWeight[2] = 0.0f;
}
inline void SetCellEdgeWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  SetCellLineWeight(x, y, view, 0, w);
}
inline void SetCellGridWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  SetCellLineWeight(x, y, view, 1, w);
}
inline void SetCellContourWeight(int32_t x, int32_t y, const ProjectionView* view, float w) {
  SetCellLineWeight(x, y, view, 2, w);
}

#define OM_CELL_GETTER(name, type, field, fallback)                     \
  inline type name(int32_t x, int32_t y, const ProjectionView* view) {  \
    const MappedPoint* cell = CellAt(x, y, view);                       \
    return cell != nullptr ? cell->field : (fallback);                  \
  }
OM_CELL_GETTER(GetCellEdgeWeight, float, lineWeight[0], 0.0f)
OM_CELL_GETTER(GetCellGridWeight, float, lineWeight[1], 0.0f)
OM_CELL_GETTER(GetCellContourWeight, float, lineWeight[2], 0.0f)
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
