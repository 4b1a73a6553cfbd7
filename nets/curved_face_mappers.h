#pragma once
// The curved-face mappers: the nets whose faces are conformal images of the
// sphere (stars, Reuleaux triangles, sharks, sunbursts and the others with
// curvedFaces set) map a point of a face triangle to the sphere by a mapper
// of their shape: a lookup-table conformal map of the face, turned by the
// face's orientation and closed by a stereographic or conformal-power step,
// or a warp of the triangle's weights before the flat blend of its corners.
// The mappers run on the render workers and only read the net and the
// lookup table the net's shape names, which the host's thread loads before
// the workers start.

#include <cstdint>

#include "nets/poly_net.h"
#include "projection/sphere/sphere_math.h"

// The face code of a point a tetrahedral mapper finds off its curved face.
constexpr int32_t kCurvedFaceOutside = -5;

// The lookup table (a LutId) the curved-face mapper of a shape samples; 0
// for a shape that samples none or has no curved-face mapper.
int32_t CurvedFaceLutOf(int32_t shape);

// The direction a curved-face net shows at the point (x, y) of triangle t
// with the barycentric weights w0, w1, w2, by the mapper of the net's shape.
// Writes the direction and the face code; sets the outside flag (face code
// -5, direction (0, 0, 1)) for a point a mapper finds off its face, and for
// a shape without a mapper.
void MapCurvedFacePoint(const PolyNet* net, int32_t t, float w0, float w1, float w2, float x, float y,
                        float outDirection[3], uint8_t* outside, int32_t* faceCode);

// The face of the regular tetrahedron whose normal is nearest the direction
// (the largest dot product; on a tie the lower face).
int32_t TetraFaceOf(const Vec3& direction);
// Whether the flat blend of a triangle's corners at the weights lies off the
// three discs of the Octreleaux (its plane point farther than sqrt 3 from
// one of the three centres).
bool TetraDiscTest(int32_t t, float w0, float w1, float w2, const PolyNet* net);
