#pragma once
// The procedural solids and surfaces that are laid over the sphere from
// (u, v) points or turned from a profile: spiral rinds, tattoos, the
// thirtysphere, surface 79 and the generalised sphericons. Each builder
// allocates the net's own tables, adds its 3D faces with the cut edges the
// unfolder follows, and ends with the face geometry and the solid links.
// Faces run counter-clockwise seen from outside. Host thread only.

#include <cstdint>

#include "nets/poly_net.h"

// Rinds of n = 2, 3 or 4 turns: caps of 49 triangles round each pole and a
// band of quads (as triangle pairs with their fourth corner) between
// consecutive turns, 300 quads with fineDetail, else (n - 1) x 100.
void BuildRind(PolyNet* net, BufferProcs* bufferProcs, int32_t n, uint8_t fineDetail);
// Tattoos of n turns that run round and back in turn (radius 1).
void BuildTattoo(PolyNet* net, BufferProcs* bufferProcs, int32_t n);
// The sphere cut by meridians and parallels every 30 degrees (radius 10).
void BuildThirtysphere(PolyNet* net, BufferProcs* bufferProcs);
// A fan of 20 triangles from the north pole over a spiral (radius 10).
void BuildSurface79(PolyNet* net, BufferProcs* bufferProcs);

// Corner i of the profile polygon of n corners (circumradius 1, centre at
// the origin, in the xy plane): corner 0 on top for odd n or with plus,
// else the left end of the top edge.
Vec3 PolygonCorner(int32_t i, int32_t n, bool plus);
// The n-gon turned about the y axis, cut in half by the plane z = 0 and the
// second half turned by k (plus a half with hVariant) steps of 1/n turn.
void BuildSphericon(PolyNet* net, BufferProcs* bufferProcs, int32_t n, int32_t k, bool plus, bool hVariant);
void BuildSphericonHalf(PolyNet* net, int32_t n, int32_t k, bool plus, int32_t half, bool halfStep);

// n, k and the variants of a sphericon shape id (106 to 153); false for
// other ids.
struct SphericonArgs {
  int32_t n;
  int32_t k;
  bool plus;
  bool hVariant;
};
bool SphericonArgsOf(int32_t shapeId, SphericonArgs& args);

// Builds the solid of a procedural shape id into an emptied net, by the
// builder the id names; false (the net untouched) for ids whose builder
// this tree does not hold.
bool BuildProceduralSolid(PolyNet* net, int32_t shapeId, BufferProcs* bufferProcs, uint8_t fineDetail);
