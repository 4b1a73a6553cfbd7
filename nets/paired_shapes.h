#pragma once
// The paired shapes: a unit platonic solid or a dihedron whose every face
// is replaced by one curved pattern, designed once on a reference polygon
// and placed on each face by the transform that takes the pattern's strip
// tips onto the face's corners: a central polygon, and for each of its
// edges a corner strip and a lens strip grown in 15 bent steps, the lens
// strip carrying one disc. Both members of a pair build the same solid.
// Host thread only.

#include <cstdint>

#include "nets/face_pattern.h"
#include "nets/shape_build_context.h"

enum SolidKind : int32_t {
  kSolidTetrahedron = 0,
  kSolidCube = 1,
  kSolidOctahedron = 2,
  kSolidDodecahedron = 3,
  kSolidIcosahedron = 4,
  kSolidTriangleDihedron = 5,
  kSolidSquareDihedron = 6,
  kSolidPentagonDihedron = 8,
};

// The pattern on every face of the base: faceCount faces of n corners from
// the 1-based vertex table (x, y, z rows) and the face table (n corner
// numbers and a 0 per face).
void BuildPlatonicNet(ShapeBuildContext& context, SolidKind kind, int32_t faceCount, int32_t n,
                      const double* vertexTable, const int16_t* faceTable, uint32_t variant);
// One face pattern on the reference corners R, placed by the transform;
// the n strip tips, untransformed.
void BuildFacePattern(const Vec3* R, int32_t n, ShapeBuildContext& context, const PlacementTransform& transform,
                      Vec3* tips, int32_t faceIndex, SolidKind kind);
// The clusters of groups that share two or more recorded vertices, and the
// base faces each group touches.
void BuildGroupClusters(PolyNet* net);
// Up to two disc records per cluster.
void CollectClusterDiscs(PolyNet* net);

// The entry point of a paired shape id (165 to 190): the net's tables, the
// builder of its solid, face geometry and links; false for other ids.
bool BuildPairShape(ShapeBuildContext& context, int32_t shapeId);
