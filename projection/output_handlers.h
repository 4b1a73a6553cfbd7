#pragma once
// The inverses of the output projections that the per-point mapping computes
// itself, one function per family of projections, each in a file of its own
// (output_azimuthal.cpp, output_cylindrical.cpp, output_perspective.cpp,
// output_conformal.cpp). MapOutputPoint's dispatch chooses the family by the
// output id; the family's own switch then picks the projection.
//
// A handler receives the output point in its two plane forms and writes the
// working direction (a unit vector, y up, +z the centre of an equirectangular
// image) and the outside flag. It may write the record's status (-3, -5, -7,
// -9) and normal, and, for the layouts that number their cells, a status
// override. A handler that reports outside leaves the direction undefined.

#include <cstdint>

struct MappedPoint;
struct ProjectionView;
struct TileJob;

struct OutputPoint {
  float u, v;     // normalised output point, u to the right, v downward
  double X, Y;    // inline plane point: (((u - 1/2) - centreX) * planeScale,
                  //                      (v - 1/2) * planeScale * outAspect)
  double Px, Py;  // frame point: PlaneFromOutputPoint(u, v)
};

struct HandlerOutput {
  float direction[3];
  bool outside;
  int32_t statusOverride;  // -1 none
};

// Each answers false when the id is not one of its family (nothing written).
bool UnprojectAzimuthalOutput(int32_t outputId, const OutputPoint& point, const ProjectionView& view,
                              MappedPoint& record, TileJob* job, HandlerOutput& out);
bool UnprojectCylindricalOutput(int32_t outputId, const OutputPoint& point, const ProjectionView& view,
                                MappedPoint& record, TileJob* job, HandlerOutput& out);
bool UnprojectPerspectiveOutput(int32_t outputId, const OutputPoint& point, const ProjectionView& view,
                                MappedPoint& record, TileJob* job, HandlerOutput& out);
bool UnprojectConformalOutput(int32_t outputId, const OutputPoint& point, const ProjectionView& view,
                              MappedPoint& record, TileJob* job, HandlerOutput& out);
