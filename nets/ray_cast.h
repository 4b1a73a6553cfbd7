#pragma once
// Ray casts against a net's solid: the face triangle that the ray from the
// centre along a direction passes through, with its barycentric weights and
// its page point. The candidates are the entries of a lookup's sweep list,
// its last two hits tried first. Runs on the render workers; reads the net
// and writes only the lookup.
//
// A triangle answers the rays of the side its corner directions run
// clockwise around, seen from the origin: the outer side of a solid whose
// faces run counter-clockwise seen from outside is reached along the
// negated direction.

#include <cstdint>

#include "nets/poly_net.h"

// The face triangle hit (lookup->hit, lookup->lastTriangle), the outside
// flag cleared on a hit.
void RayCastFaces(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup);
// The same, and on a hit the weights of corners 0, 1, 2 at the hit point.
void RayCastFacesWeights(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                         double* outW0, double* outW1, double* outW2);
// Both; the weight pointers may be null.
void RayCastFacesCore(const double direction[3], const PolyNet* net, uint8_t* outside, FaceLookup* lookup,
                      double* outW0, double* outW1, double* outW2);
// Tests one triangle and remembers it when the ray passes through it.
bool TryRayTriangle(int32_t t, const PolyNet* net, FaceLookup* lookup, uint8_t* outside, const double direction[3]);
// Whether the ray from the origin along d passes through the cone of a, b, c
// (boundaries included). A degenerate triangle (a zero corner, two equal
// corners, or corners in one plane with the origin) takes no ray.
bool RayThroughTriangleCone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
// -(p . (q x r)), narrowed to f32.
float NegTripleProduct(const Vec3& p, const Vec3& q, const Vec3& r);
// The intersection of the whole line origin + t direction with the triangle
// q0, q1, q2 (either winding): 1 with t and the weights u of q1 and v of q2,
// or 0 with t, u and v set to 0.
int32_t RayTriangleIntersect(const Vec3& origin, const Vec3& direction, const Vec3& q0, const Vec3& q1,
                             const Vec3& q2, double& outT, double& outU, double& outV);
// The page point w0 p0 + w1 p1 + w2 p2 of the triangle's page corners, z 0.
void TrianglePagePoint(int32_t t, double w0, double w1, double w2, double out[3], const PolyNet* net);
