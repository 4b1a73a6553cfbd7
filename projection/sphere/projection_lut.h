#pragma once
// The projection lookup tables: maps without a closed form (Schwarz-
// Christoffel maps, inverses with no formula, numerically built face maps),
// each kept as a small grid of nodes and loaded on demand into one shared
// image of four f32 channels, the ProjectionLut (the engine's image 1).
// Its content state names the table in it (a LutId, 0 none).
//
// One table at a time: a loader whose table is in place only samples; one
// that finds another table rebuilds the image first. Tables are built on the
// host's thread before the workers of a render start; workers only sample.

#include <cstdint>

#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"

struct TiledImage;

// LutId: what the ProjectionLut holds (its content state).
enum LutId : int32_t {
  kLutNone = 0,
  kLutQuincunx = 1,        // the unit square's quarter onto the quarter disc (conformal)
  kLutCubeFace = 2,        // the square onto one face of the cube on the sphere (conformal)
  kLutSector36 = 3,        // a right triangle onto a 36-degree sector
  kLutSector60 = 4,        // onto a 60-degree sector
  kLutSector30 = 5,        // onto a 30-degree sector
  kLutFace6 = 6,           // curved triangular face maps of the nets
  kLutFace7 = 7,
  kLutFace8 = 8,
  kLutQuincunxTurned = 9,  // table 1 turned onto the quarter disc between -45 and 45 degrees
  kLutWinkelTripel = 10,   // the inverse Winkel Tripel
  kLutEqualSquarea = 12,   // the square onto a quarter of the sphere, equal area
  kLutFace13 = 13,
  kLutFace14 = 14,
  kLutFace15 = 15,
};

// The nodes along each side of a table's image (50, 51 or 30).
int32_t LutSide(int32_t lut);

// Loaders: bring the table into the image unless it is in place, then
// sample it at the unit-square point p (node (i, j) at p = (i, j) / (side
// - 1)). (0, 0) when the image holds no pixels or the table cannot be built.
// A failed re-creation leaves the content state 0, never a table that is
// gone.
Complex LoadLut1(const Complex& p, TiledImage* lut);
Complex LoadLut3(const Complex& p, TiledImage* lut);
Complex LoadLut4(const Complex& p, TiledImage* lut);
Complex LoadLut5(const Complex& p, TiledImage* lut);
Complex LoadLut6(const Complex& p, TiledImage* lut);
Complex LoadLut7(const Complex& p, TiledImage* lut);
Complex LoadLut8(const Complex& p, TiledImage* lut);
Complex LoadLut9(const Complex& p, TiledImage* lut);
Complex LoadLut10(const Complex& p, TiledImage* lut);
// Three channels; (0, 0, 0) without a table.
Vec3 LoadLut12(const Complex& p, TiledImage* lut);
Complex LoadLut13(const Complex& p, TiledImage* lut);
Complex LoadLut14(const Complex& p, TiledImage* lut);
Complex LoadLut15(const Complex& p, TiledImage* lut);

// Brings the table with the LutId into the image unless it is in place,
// without sampling it; true when the image holds it afterwards (false for
// kLutNone and ids without a table).
bool LoadLutTable(int32_t id, TiledImage* lut);

// Table 2 into the image (every node zeroed, then the mirrored fill); true
// when the image holds it afterwards.
bool FillSquareHemisphereLut(TiledImage* lut);

// The square [-1, 1]^2 conformally onto the face of the cube centred on +z,
// through table 2: dir = (a, b, sqrt(1 - a^2 - b^2)) of the table's value
// (a, b), unfolded into p's octant; the result is (-a / z, -b / z), the
// gnomonic coordinates of the face point. Without a table dir = (0, 0, 1)
// and (0, 0).
Complex SquareToHemisphere(const Complex& p, Vec3F& dir, TiledImage* lut);
// The same for the barycentric weights of a triangle: (r, s) =
// SquareToHemisphere((1 - a, c)); a = 1 - r, c = s, b = 1 - a - c.
void SquareToHemisphereBary(float& a, float& b, float& c, TiledImage* lut);

// FoldOctant flags.
constexpr int32_t kFoldNegX = 1;
constexpr int32_t kFoldNegY = 2;
constexpr int32_t kFoldSwap = 4;
// Into the first octant 0 <= y <= x: negate x, negate y, swap, each flagged.
void FoldOctant(Complex& p, int32_t& flags);
// Undoes FoldOctant in the reverse order.
void UnfoldOctant(Complex& p, int32_t flags);

// Interpolators on level 0 at the node position (u, v), node reads clamped
// to the image, all in f32. LutTriangle cuts each cell along the diagonal
// from (i0 + 1, j0) to (i0, j0 + 1); a point on the diagonal takes the lower
// left triangle.
void LutBilinear(float u, float v, const TiledImage* lut, float out[2]);
void LutTriangle(float u, float v, const TiledImage* lut, float out[2]);
void LutTriangle3(float u, float v, const TiledImage* lut, float out[3]);

// Test seam: called with the LutId after every table the loaders build.
using LutBuildObserver = void (*)(int32_t lut);
void SetLutBuildObserver(LutBuildObserver observer);
