#pragma once
// Render preparation: the tables the output projection reads, built on the
// host's thread before any worker of a tile starts (so workers never write a
// shared table), and the per-band face sweep of a net.

#include <cstdint>

struct ProjectionView;
struct RenderTile;

// Host's thread, once per tile before its worker starts.
void PrepareProjectionTables(RenderTile* tile);

// Worker: before the lattice points or cells of row y are mapped.
void PrepareTileRow(RenderTile* tile, ProjectionView* view, int32_t y);
