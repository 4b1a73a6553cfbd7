#pragma once
// Solids built from other data than a generator of their own: the duals of
// the point-set base solids (one face group per base vertex, through the
// generated points whose cells meet there) and the rhombic
// hexecontahedron of 60 golden rhombi. Host thread only.

#include <cstdint>

#include "nets/point_set.h"

// The dual of the base shape into net: the base is built in a temporary
// net, and every vertex of it becomes the polygon of the face points of
// the faces around it, cut into triangles about the vertex.
void BuildDualShape(PolyNet* net, BufferProcs* bufferProcs, int32_t baseShape, const PointSetOptions& options);
// The dual face group of the base vertex at the end of edge `corner` of
// `face`; marks, in every face the walk passes, the edge ending there.
// visited holds one mark per face corner of the base.
void WalkVertexFaces(const PolyNet* base, int32_t face, int32_t corner, PolyNet* net, const PointSetOptions& options,
                     int32_t dualIndex, uint8_t (*visited)[kNetMaxCorners]);
// The dual shape ids (211 to 230, 264 to 296) as BuildShape builds them:
// the dual with its piece settings and, for some, the solid moved off the
// centre.
void BuildDualShapeById(PolyNet* net, BufferProcs* bufferProcs, int32_t shapeId);

void BuildRhombicHexecontahedron(PolyNet* net, BufferProcs* bufferProcs, uint32_t cutMode);
