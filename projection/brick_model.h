// The brick sphere: a voxel model of the sphere of directions built from
// bricks or plates. It lives with the projection engine because the live
// "brick preview" output maps its points by marching rays through it; the
// exports write it as a plan, an LDraw model and a statistics page.
#pragma once

#include <cstdint>

struct ProjectionView;
struct ViewRotation;

// One cell: bits 0-4 the palette colour (0 empty), bit 5 coloured, bit 6
// near the surface, bit 7 visible; the diffusion fields.
struct BrickCell {
  uint8_t state;
  uint8_t openFaces;
  int16_t errorRed, errorGreen, errorBlue;
};

constexpr int32_t kBrickPreviewViews = 4;
constexpr int32_t kBrickPaletteSize = 13;

struct BrickModel {
  BrickCell* cells;  // null when not built
  int64_t blockHandle;
  int32_t layerCount;
  int32_t width;
  int32_t depth;
  int32_t layers;
  float centreX, centreY, centreZ;
  float viewDirection[kBrickPreviewViews][3];
  float viewRight[kBrickPreviewViews][3];
  float viewUp[kBrickPreviewViews][3];
  uint8_t diffuse;
  uint8_t plates;
  int32_t sampleRed, sampleGreen, sampleBlue, sampleAlpha;
  uint32_t colourMask;
  int32_t layerHeight;
  int32_t currentLayer;
  int32_t originX, originZ, originY;
  void* ldrawFile;
};

// The ray of the brick preview: one of the four views and a point on its
// picture plane in [-1, 1].
struct BrickRay {
  int32_t view;
  float x;
  float y;
};

void CreateBrickModel(BrickModel* model, int32_t layers, uint8_t plates, uint8_t diffusion, uint32_t colourMask);
// Shapes and colours the model from the source that the view samples, seen
// through the rotation.
void FillBrickModel(BrickModel* model, const ProjectionView& view, const ViewRotation& rotation);
void FreeBrickModel(BrickModel* model);

// Marches the ray through the model; false and code = colour x 6 + shade on
// the first filled cell, true (code -5) when nothing is hit.
bool RayMarchBrickModel(BrickModel* model, BrickRay ray, int32_t* code);

// The preview colour of a ray-march code: palette colour min(code / 6, 12)
// shaded by code mod 6. Nothing for a negative code.
void BrickPreviewColour(int32_t code, float out[4]);
