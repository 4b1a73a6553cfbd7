#pragma once
// Render preparation: the tables the output projection reads, built on the
// host's thread before any worker of a tile starts (so workers never write a
// shared table), and the per-band face sweep of a net.

#include <cstdint>

struct BrickModel;
struct ProjectionView;
struct RenderSettings;
struct RenderTile;

// Host's thread, once per tile before its worker starts.
void PrepareProjectionTables(RenderTile* tile);

// The brick sphere of the render's brick settings in the model: its cells
// allocated, shaped and coloured from the source that the view samples,
// turned by the view's longitude, latitude and spin (the view's rotation is
// built from them). False when the cells could not be allocated (the model
// then has none). Host's thread.
bool BuildBrickModel(BrickModel* model, ProjectionView* view, const RenderSettings& settings);

// Worker: before the lattice points or cells of row y are mapped.
void PrepareTileRow(RenderTile* tile, ProjectionView* view, int32_t y);
