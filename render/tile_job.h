#pragma once
// Render tile jobs and cell grids: a render tile's views and its lattice of
// mapped samples, set up on the host's thread, mapped and rendered on the
// tile's worker, and handed to the output compositing on the host's thread.
//
// A tile's CellGrid covers lattice columns left - 1 .. right and rows
// top - 1 .. bottom of the tile rectangle (one cell of border on every
// side). Lattice point (x, y) lies at the bottom-right corner of output
// pixel (x, y), so pixel (x, y) has the corners (x - 1, y - 1), (x, y - 1),
// (x - 1, y) and (x, y); cell (x, y) also carries the pixel's overlay line
// weights and, once rendered, its colour. Coordinates are relative to the
// render area and counted in 32 bits.

#include <cstdint>

#include "host/plugin_api.h"
#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "render/tile_scheduler.h"

struct EngineState;

struct CellGrid {
  MappedPoint* cells;  // width x height records, row after row; null when not allocated
  BufferID buffer;     // the host buffer of the cells, null for a global block
  int32_t width;       // tile columns + 2
  int32_t height;      // tile rows + 2
};

int32_t ViewsPerJob(int32_t kind);

// The render job's JobSpec: no image, level -1, an empty rect.
void InitJobSpec(JobSpec* spec);

// The scheduler's hooks for render tiles (StartFullRender installs them).
void InstallRenderTileHooks();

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

// Host's thread: views, grids, lookups and tables of a new render tile.
// False when the views or a grid could not be allocated (the tile then
// renders nothing).
bool SetupRenderTile(TileJob* job);
bool AllocCellGrids(TileJob* job, int32_t firstView, int32_t viewCount);
void InitTileJob(TileJob* job, int32_t kind, int32_t firstView, int32_t viewCount, const JobSpec& spec);
void PrepareRenderJob(TileJob* job);
void SetupRenderViews(EngineState* engine, ProjectionView* views, int32_t viewCount, TiledImage* frameImage,
                      TileJob* job);
// Frees the grids and the views (the scheduler frees the job itself).
void FreeCellGrids(TileJob* job);
void FreeTileJob(TileJob* job);
void ReleaseTileCaches(TileJob* job);

// Worker.
void RunRenderJob(TileJob* job, int32_t kind);
void RenderJobViews(TileJob* job);
void MapTileLattice(EngineState* engine, ProjectionView* view, TileJob* job);
void ClearTileCells(TileJob* job);

// Host's thread: every pixel of the tile rectangle (not the border) to the
// output compositing.
void CompositeTile(TileJob* job);

// The cell of lattice point (x, y) of the view's tile; null outside the grid
// or without a grid. Inline: the renderer asks for every corner of every cell.
inline MappedPoint* CellAt(int32_t x, int32_t y, const ProjectionView* view) {
  if (view == nullptr || view->job == nullptr || view->cells == nullptr) return nullptr;
  const CellGrid* grid = view->cells;
  const VRect& tile = view->job->plan.tileRect;
  const int32_t column = x - tile.left + 1;
  const int32_t row = y - tile.top + 1;
  if (column < 0 || row < 0 || column >= grid->width || row >= grid->height) return nullptr;
  return &grid->cells[static_cast<int64_t>(row) * grid->width + column];
}

// Cell accessors: setters do nothing and getters answer the default given
// for a point without a cell.
void SetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, const float rgba[4]);
void GetCellRGBA(int32_t x, int32_t y, const ProjectionView* view, float rgba[4]);  // unchanged outside
float GetCellEdgeWeight(int32_t x, int32_t y, const ProjectionView* view);         // 0
void SetCellEdgeWeight(int32_t x, int32_t y, const ProjectionView* view, float w);
float GetCellGridWeight(int32_t x, int32_t y, const ProjectionView* view);  // 0
void SetCellGridWeight(int32_t x, int32_t y, const ProjectionView* view, float w);
float GetCellContourWeight(int32_t x, int32_t y, const ProjectionView* view);  // 0
void SetCellContourWeight(int32_t x, int32_t y, const ProjectionView* view, float w);
void ClearCellPlanes(int32_t x, int32_t y, const ProjectionView* view);
float GetCellGridU(int32_t x, int32_t y, const ProjectionView* view);           // 0
float GetCellGridV(int32_t x, int32_t y, const ProjectionView* view);           // 0
float GetCellDotDistance(int32_t x, int32_t y, const ProjectionView* view);     // 0
float GetCellVertexDistance(int32_t x, int32_t y, const ProjectionView* view);  // 0
int32_t GetCellVertexFlag(int32_t x, int32_t y, const ProjectionView* view);    // 0
float GetCellInputU(int32_t x, int32_t y, const ProjectionView* view);          // 0
float GetCellInputV(int32_t x, int32_t y, const ProjectionView* view);          // 0
int32_t GetCellStatus(int32_t x, int32_t y, const ProjectionView* view);        // -10003
int32_t GetCellRegion(int32_t x, int32_t y, const ProjectionView* view);        // -10002
int32_t GetCellOutOfRange(int32_t x, int32_t y, const ProjectionView* view);    // 0

constexpr int32_t kNoCellStatus = -10003;
constexpr int32_t kNoCellRegion = -10002;
