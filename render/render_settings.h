#pragma once
// What one render needs besides its views: gathered by the frame once per
// render from the settings and the engine, and read by the renderer, which
// reaches nothing of the frame.

#include <cstdint>

#include "projection/view_settings.h"

struct PolyNet;
struct RenderTile;
struct TiledImage;

// What the frame's preparation of a finished tile's colours depends on,
// taken on the host's thread when the render starts (the renderer only
// passes it on).
struct TileColourRule {
  int32_t outputMode;
  int32_t glue;
  bool isFloat;
  bool grey;
  bool editableTransparency;
};

struct RenderSettings {
  ViewSettings view;
  int32_t previewQuality;
  float sharpen;  // percent
  int32_t dehalo;
  int32_t spinInteger;  // the mirrors' offsets are drawn anew when it changes
  int32_t brickLayers, brickPlates, brickDiffusion, brickColorset;
  TiledImage* frameImage;  // its size turns lattice points into output points
  TiledImage* faceImages;  // the six face images of the cube layouts, in face order
  // The polyhedral model of the soccer input: the engine's slot for it and
  // the handle word of its block.
  PolyNet** inputNetSlot;
  int64_t* inputNetHandle;
  // The frame's part of a finished tile that the host delivered: its cells
  // composited into the image the render writes. Host's thread.
  void (*handOverTile)(const RenderTile& tile);
  // The frame's part of a finished tile that needs nothing of the host, on
  // the tile's worker before the hand-over: its packed colours prepared by
  // colourRule. Null: the hand-over does all of it.
  void (*prepareTileColours)(RenderTile& tile);
  TileColourRule colourRule;
};
