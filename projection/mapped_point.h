// One mapped output sample: where an output lattice point lands in the
// source, with its status, overlay weights and rendered colour. The cell
// renderer keeps a lattice of them per render tile.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

// Status values of a MappedPoint (0 and above: a face code).
constexpr int32_t kPointOnNetPage = -3;
constexpr int32_t kPointOutside = -5;
constexpr int32_t kPointValid = -7;
constexpr int32_t kPointSecondHalf = -9;
constexpr int32_t kPointHole = -10001;  // and below

struct MappedPoint {
  int32_t status;
  int32_t region;
  int32_t outOfRange;
  float inputU;
  float inputV;
  int32_t inputFloorU;
  int32_t inputFloorV;
  float outputU;
  float outputV;
  int32_t special;
  float lineWeight[3];  // edge, graticule, contour
  float gridU;
  float gridV;
  int32_t viewCell;
  float dotDistance;
  float discValue;
  float vertexDistance;
  int32_t netFace;
  int32_t discIndex;
  int32_t vertexFlag;
  float normal[3];
  float direction[3];
  float inputWeight;
  float pixelX;
  float pixelY;
  int32_t imageIndex;
  int32_t samplerHints[2];
  float rgba[4];
};

// A render tile's lattice of mapped samples: cells x from left, y from top,
// width x height of them row after row (one cell of border around the tile).
struct CellGrid {
  MappedPoint* cells;  // null when not allocated
  BufferID buffer;     // the host buffer of the cells, null for a global block
  int32_t width;       // tile columns + 2
  int32_t height;      // tile rows + 2
  int32_t left;        // lattice column and row of cells[0]
  int32_t top;
};

// The record's own steps of the per-point mapping: the start values of a
// sample, and the flag of an input point outside the source.
inline void InitMappedPoint(MappedPoint* point, float u, float v) {
  point->outputU = u;
  point->outputV = v;
  point->region = 0;
  point->special = 0;
  point->outOfRange = 0;
  point->samplerHints[0] = point->samplerHints[1] = 0;
  point->status = kPointValid;
}

// 1.0 itself is still inside the source.
inline void MarkOutOfRange(MappedPoint* point) {
  point->outOfRange =
      (point->inputU < 0.0f || point->inputU > 1.0f || point->inputV < 0.0f || point->inputV > 1.0f) ? 1 : 0;
}
