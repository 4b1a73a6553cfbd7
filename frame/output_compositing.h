#pragma once
// Output compositing: one rendered RGBA colour (floats, normally 0..1) to
// what the user sees. The colour is conditioned (alpha boost, clamps,
// spilling of over-bright channels, grey for grey images), blended over the
// unfiltered pixel by the blend mode, laid over the layer's transparency and
// the selection mask, and stored into the destination of the output mode:
// the host's outData, the PreviewBuffer, or the export target image. Host's
// thread only, while a render job hands over its tiles.

#include <cstdint>

#include "render/imaging/tiling.h"
#include "render/render_settings.h"

struct RenderTile;
struct TiledImage;

// What every pixel of one tile reads of the host's request and the output
// state, gathered once per tile (CompositeSetupFor); host's thread.
struct CompositeSetup {
  TilingPlan plan;
  int32_t outputMode;
  int32_t glue;
  bool isFloat;                // the output holds floats: no blend, no spill
  bool grey;                   // fewer than 3 planes
  bool editableTransparency;
  float sampleMax;             // 255, 32768 or 1
  float inverseMax;            // 1 / sampleMax
  int32_t sampleBytes;         // 1, 2 or 4
  const uint8_t* in;           // the host's buffers, null when absent
  int32_t inRowBytes, inPixelSamples, inLayerPlane;
  uint8_t* out;
  int32_t outRowBytes, outPixelSamples, outWidth, outHeight;
  const uint8_t* mask;
  int32_t maskRowBytes;
  TiledImage* target;          // export renders
  uint8_t* preview;            // preview renders
  int32_t previewWidth, previewHeight, previewPlaneSize, previewPlanes;
};

CompositeSetup CompositeSetupFor(const TilingPlan& plan);
// CompositeOutputPixel for count pixels of the tile's row y from column x
// on, with the tile's setup; their rendered colours are count RGBA
// quadruples side by side, which are left unchanged.
void CompositeRow(const CompositeSetup& setup, int32_t x, int32_t y, int32_t count, const float* colours);

// Every pixel of a handed-over render tile (not its border), with the
// colours the worker packed and, when it did, prepared.
void CompositeTile(const RenderTile& tile);

// The rule of PrepareTileColours for the render that starts: the output
// mode, the blend mode and what the host's image holds. Host's thread.
TileColourRule CurrentTileColourRule();
// On the tile's worker: the part of CompositeOutputPixel that needs nothing
// of the host, done to the tile's packed colours in place (conditioned, and
// unless the blend reads the pixel underneath blended, clamped and laid over
// the preview's checkerboard); the hand-over does the rest.
void PrepareTileColours(RenderTile& tile);

// (x, y) in the render area's coordinates, inside the plan's tile rect,
// which is the host's current request; rowMode 1 applies the row offsets
// (every caller passes 1). rgba is changed.
void CompositeOutputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan);
// Moves the excess of channels above 1 into the others.
void SpillOverflow(float rgba[4]);
// The unfiltered pixel under (x, y) from the host's inData; (0, 0, 0, 0)
// without data.
void ReadInputPixel(int32_t x, int32_t y, float rgba[4], int32_t rowMode, const TilingPlan& plan);
// The selection 0..1 at (x, y): 1 without mask data, 0 outside the tile.
float ReadMaskValue(int32_t x, int32_t y, int32_t rowMode, const TilingPlan& plan);
// The store into the destination of the current output mode.
void WritePixel(int32_t x, int32_t y, const float rgba[4], int32_t rowMode, const TilingPlan& plan);
// The preview's checkerboard grey at (x, y): squares of 8 pixels.
float CheckerboardGrey(int32_t x, int32_t y);
