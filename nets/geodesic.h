#pragma once
// Solids derived from the faces of another shape, built first in a
// temporary net of their own: the geodesic spheres (a platonic base's faces
// cut into triangles and subdivided onto the unit sphere), the devtet and
// the conictet (fans of thin triangles over great-circle arcs between the
// tetrahedron's corners); and the copy of a companion net's tab triangles.
// Host thread only.

#include <cstdint>

#include "nets/poly_net.h"

// Frequency and base shape of a geodesic shape id (84 to 105); false for
// other ids.
bool GeodesicArgsOf(int32_t shapeId, int32_t& frequency, int32_t& baseShape);
void BuildGeodesic(PolyNet* net, BufferProcs* bufferProcs, int32_t frequency, int32_t baseShape);
// Triangle `face` of source into f x f triangles of target on the unit
// sphere (f below 1 counts as 1).
void SubdivideTriangle(const PolyNet* source, PolyNet* target, int32_t f, int32_t face);
// Face `face` of source into one triangle per edge, meeting at the face's
// centre direction.
void FanFace(const PolyNet* source, PolyNet* target, int32_t face);

void BuildDevtet(PolyNet* net, BufferProcs* bufferProcs);
void BuildConictet(PolyNet* net, BufferProcs* bufferProcs);

// Sweep modes: a devtet fan (turned by a half turn about (1, -1, 0)) and a
// conictet fan (arc points moved onto a cone about the apex).
constexpr int32_t kSweepDevtet = 1;
constexpr int32_t kSweepConictet = 4;
// Triangle i of the fan of N from P over the great-circle arc from Q to R.
void SweepTriangle(PolyNet* net, const Vec3& P, const Vec3& Q, const Vec3& R, int32_t i, int32_t N, int32_t mode,
                   int32_t control);
// X moved along its own direction onto the cone with apex P, axis towards
// the origin and the given half-angle (radians); X itself when the lines
// do not meet.
Vec3 ConeProjectPoint(const Vec3& P, double angle, const Vec3& X);

// The tab triangles of the companion's net, added to net at the same page
// positions.
void CopyCompanionTriangles(const PolyNet* companion, PolyNet* net);
