#pragma once
// Cutting a rectangular area into square tiles: the plan of a tiled job and
// the integer helpers that also cut image levels into their 512 x 512 tiles.

#include <cstdint>

#include "host/plugin_api.h"

// The layout of one tiled job; each TileJob carries its own copy with its
// tile's index and rectangle filled in.
struct TilingPlan {
  int32_t width;        // area width in pixels (right - left)
  int32_t height;       // area height in pixels (bottom - top)
  int32_t tilesPerRow;  // tiles in one row of the layout
  int32_t tileCount;    // tiles in the whole area
  int32_t tileIndex;    // the current tile (0 in the job's plan)
  int32_t gridWidth;    // cell grid width of the tile (tile columns + 2)
  int32_t gridHeight;   // cell grid height of the tile (tile rows + 2)
  int32_t mode;         // tiling mode; 0 (square tiles) for every job
  VRect area;           // the job's area
  VRect tileRect;       // the current tile relative to the area's top-left
  int32_t side;         // tile side in pixels
};

// (a + b - 1) / b, dividing toward zero: the ceiling for positive operands.
int32_t CeilDiv(int32_t a, int32_t b);

// Tiles of side x side covering width x height.
int32_t TileCount(int32_t width, int32_t height, int32_t side);

// Extent of tile i along an axis of the given length: side for every tile
// but the last, which takes the remainder.
int32_t TileSpan(int32_t i, int32_t length, int32_t side);
