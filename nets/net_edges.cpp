// The 3D edge measures and edge-flag predicates that the unfolder, the
// join-edge choice and the cut strategies read. A bit counts as set on an
// edge when it is set on either of its two sides.
#include <cmath>

#include "nets/poly_net.h"

namespace {

// The flags of both sides of edge k of face f; false for a missing face or
// edge or an edge without neighbour.
bool BothSides(const PolyNet* net, int32_t f, int32_t k, uint32_t& mine, uint32_t& theirs) {
  if (f < 0 || f >= kNetMaxFaces || k < 0 || k >= kNetMaxCorners) return false;
  int32_t g, e;
  if (!EdgeNeighbour(f, k, g, e, net) || e < 0 || e >= kNetMaxCorners) return false;
  mine = net->faces[f].edgeFlags[k];
  theirs = net->faces[g].edgeFlags[e];
  return true;
}

bool EitherSideHas(const PolyNet* net, int32_t f, int32_t k, uint32_t mask) {
  uint32_t mine = 0, theirs = 0;
  return BothSides(net, f, k, mine, theirs) && ((mine | theirs) & mask) != 0;
}

}  // namespace

double LongestEdge3D(const PolyNet* net, int32_t f) {
  if (f < 0) return 1.0;
  double longest = 0.0;
  for (int32_t k = 0; k < net->faces[f].cornerCount3D; ++k) longest = std::fmax(longest, EdgeLength3D(net, f, k));
  return longest;
}

double EdgeFoldCosine(const PolyNet* net, int32_t f, int32_t k) {
  const int32_t g = net->faces[f].solidNeighbour[k];
  if (g < 0 || net->faces[f].cornerCount3D < 3 || net->faces[g].cornerCount3D < 3) return 1.0;
  GeomPlane a, b;
  auto corner = [net](int32_t face, int32_t i) { return GetVertex3D(static_cast<int32_t>(net->faces[face].corners3D[i]), net); };
  PlaneFrom3Points(corner(f, 0), corner(f, 1), corner(f, 2), a);
  PlaneFrom3Points(corner(g, 0), corner(g, 1), corner(g, 2), b);
  return a.unitNormal[0] * b.unitNormal[0] + a.unitNormal[1] * b.unitNormal[1] + a.unitNormal[2] * b.unitNormal[2];
}

bool EdgeJoinLast(const PolyNet* net, int32_t f, int32_t k) { return EitherSideHas(net, f, k, kEdgeJoinLast); }

bool EdgeHasCurveStart(const PolyNet* net, int32_t f, int32_t k) { return EitherSideHas(net, f, k, kEdgeCurveStart); }

bool EdgeHasCurveMiddle(const PolyNet* net, int32_t f, int32_t k) {
  return EitherSideHas(net, f, k, kEdgeCurveMiddle);
}

bool EdgeJoinNormal(const PolyNet* net, int32_t f, int32_t k) {
  uint32_t mine = 0, theirs = 0;
  if (!BothSides(net, f, k, mine, theirs)) {
    if (f < 0 || f >= kNetMaxFaces || k < 0 || k >= kNetMaxCorners) return true;
    mine = net->faces[f].edgeFlags[k];
  }
  return ((mine | theirs) & (kEdgeJoinLast | kEdgeJoinSpare)) == 0;
}

int32_t CountMarkedEdges(const PolyNet* net, int32_t f) {
  if (f < 0) return 0;
  int32_t count = 0;
  for (int32_t k = 0; k < net->faces[f].cornerCount3D; ++k)
    if (EitherSideHas(net, f, k, kEdgeCurveStart | kEdgeCurveEnd)) ++count;
  return count;
}

bool UncutEdge(PolyNet* net, int32_t f, int32_t k) {
  if (f < 0 || k < 0) return false;
  ClearEdgeBits(net, f, k, kEdgeCut);
  return true;
}
