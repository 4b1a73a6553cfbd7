#pragma once
// Render preparation: the call that runs a render job over the RenderArea,
// the tables the output projection reads (built on the host's thread before
// any worker of a tile starts, so workers never write a shared table), the
// per-band face sweep of a net, and the conversions from output pixels to
// normalised output points.

#include <cstdint>

#include "render/tiled_image.h"

struct EngineState;
struct ProjectionView;
struct TileJob;

// Runs one render job (128 x 128 tiles) over the RenderArea. Returns false
// when the job failed (a tile or its thread could not be started).
bool StartFullRender();

// Host's thread, once per tile before its worker starts.
void PrepareProjectionTables(TileJob* job);

// Worker: before the lattice points or cells of row y are mapped.
void PrepareTileRow(EngineState* engine, ProjectionView* view, int32_t y);

// Lattice position (x, y) at zoom divisor step and pan to the normalised
// output point (u, v): lattice point x lies on the right edge of pixel
// column x, so u = (x step + panX + 1) / width. (cu, cv) is the same point
// centred on the image and scaled so that the shorter side spans 1. The
// frame image gives width and height.
inline void PixelToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                             float* u, float* v, float* cu, float* cv, const ProjectionView* view) {
  const float px = x * step + panX + 0.5f;
  const float py = y * step + panY + 0.5f;
  *u = (px + 1.0f + px) * frameImage->halfTexelU;
  *v = (py + 1.0f + py) * frameImage->halfTexelV;
  *cu = (*u - 0.5f) * frameImage->aspectU;
  *cv = (*v - 0.5f) * frameImage->aspectV;
}

// The same at the pixel centre (x + 1/2, y + 1/2).
void PixelCentreToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                            float* u, float* v, float* cu, float* cv, const ProjectionView* view);

// Centre of pixel (x, y) in 0..1.
void PixelCentreToUnit(int32_t x, int32_t y, float* u, float* v, float width, float height);

// The host's filter rectangle as taken at prepare.
void GetSourceRectSize(EngineState* engine, float* width, float* height, float* aspect);
// The output image: the filter rectangle, or in export renders the export
// image.
void GetOutputSize(EngineState* engine, float* width, float* height, float* aspect);
