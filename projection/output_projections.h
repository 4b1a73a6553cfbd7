#pragma once
// Per-point mapping: an output lattice position to the source point it
// shows. MapPixel turns the lattice position into the normalised output
// point and fills one MappedPoint; MapOutputPoint runs the inverse of the
// view's output projection (or the net lookup), turns the direction by the
// view rotation and hands it to the input projection.

#include <cstdint>

struct BrickModel;
struct MappedPoint;
struct ProjectionView;
struct TiledImage;
struct TileJob;

// (x, y) is a lattice position of the render area (lattice point x lies on
// the right edge of pixel column x); step is the zoom divisor, panX and
// panY the preview pan; frameImage gives the output size.
void MapPixel(float x, float y, int32_t step, int32_t panX, int32_t panY, const TiledImage* frameImage,
              ProjectionView* view, MappedPoint* record, TileJob* job);

// Fills the record for the normalised output point (u, v). The job gives
// the two face lookups (the first is written by every call); it may be null
// for a view without nets.
void MapOutputPoint(float u, float v, ProjectionView* view, MappedPoint* record, TileJob* job);

// The brick preview: which of the four preview views the point lies in and
// the brick code its ray meets (status), or outside.
void MapBrickPoint(bool* outside, BrickModel* model, float u, float v, const ProjectionView* view,
                   MappedPoint* record);

// Every status above -9 becomes -7 (a valid point without a face code).
void MarkValidPoint(MappedPoint* record);

// (x/2, y/2, z/2 + 1/2) normalised: squeezes the sphere onto the front
// hemisphere.
struct Vec3F;
void SquashHemisphere(Vec3F& direction);
