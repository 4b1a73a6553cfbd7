#pragma once
// Per-point mapping: an output lattice position to the source point it
// shows. MapPixel turns the lattice position into the normalised output
// point and fills one MappedPoint; MapOutputPoint runs the inverse of the
// view's output projection (or the net lookup), turns the direction by the
// view rotation and hands it to the input projection.

#include <cstdint>

#include "nets/poly_net.h"
#include "projection/sphere/sphere_math.h"
#include "render/imaging/tiled_image.h"

struct BrickModel;
struct MappedPoint;
struct ProjectionView;
struct Vec3F;

// What the mapping of one render job writes besides its records: the face
// lookups in the output net and in the net of a polyhedral input, where the
// reference-dot search starts, and the count of mapped points.
struct MappingScratch {
  FaceLookup outputLookup;
  FaceLookup inputLookup;
  int32_t lastDotIndex;
  int64_t mapCalls;
  UvSineMemo uvMemo;  // the tile's view points at it
};

// Lattice position (x, y) at zoom divisor step and pan to the normalised
// output point (u, v): lattice point x lies on the right edge of pixel
// column x, so u = (x step + panX + 1) / width. (cu, cv) is the same point
// centred on the image and scaled so that the shorter side spans 1. The
// frame image gives width and height.
inline void PixelToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                             float* u, float* v, float* cu, float* cv) {
  const float px = x * step + panX + 0.5f;
  const float py = y * step + panY + 0.5f;
  *u = (px + 1.0f + px) * frameImage->halfTexelU;
  *v = (py + 1.0f + py) * frameImage->halfTexelV;
  *cu = (*u - 0.5f) * frameImage->aspectU;
  *cv = (*v - 0.5f) * frameImage->aspectV;
}

// The same at the pixel centre (x + 1/2, y + 1/2).
void PixelCentreToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                            float* u, float* v, float* cu, float* cv);

// (x, y) is a lattice position of the render area (lattice point x lies on
// the right edge of pixel column x); step is the zoom divisor, panX and
// panY the preview pan; frameImage gives the output size. scratch may be
// null for a view without nets.
void MapPixel(float x, float y, int32_t step, int32_t panX, int32_t panY, const TiledImage* frameImage,
              ProjectionView* view, MappedPoint* record, MappingScratch* scratch);

// Fills the record for the normalised output point (u, v). The scratch's
// output lookup is written by every call; null for a view without nets.
void MapOutputPoint(float u, float v, ProjectionView* view, MappedPoint* record, MappingScratch* scratch);

// The brick preview: which of the four preview views the point lies in and
// the brick code its ray meets (status), or outside.
void MapBrickPoint(bool* outside, BrickModel* model, float u, float v, const ProjectionView* view,
                   MappedPoint* record);

// Every status above -9 becomes -7 (a valid point without a face code).
void MarkValidPoint(MappedPoint* record);

// (x/2, y/2, z/2 + 1/2) normalised: squeezes the sphere onto the front
// hemisphere.
void SquashHemisphere(Vec3F& direction);
