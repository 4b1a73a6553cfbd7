#pragma once
// The quincunx and square-conformal maps: the sphere drawn conformally into
// squares, diamonds, rectangles and ellipses, all built on the conformal map
// of the unit square onto the unit disc kept in lookup table 1, and two
// non-conformal relatives on tables of their own (equal squarea, Winkel
// Tripel). Each takes a framed plane point and gives a direction and an
// outside flag; the lookup image must hold the function's table (the render
// preparation loads it before the workers start).

#include <cstdint>

#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"

struct FaceLookup;
struct PolyNet;
struct TiledImage;

// The unit square [0, 1]^2 onto the unit disc: corners to +-1 and +-i, the
// centre to 0. (0, 0) without a table.
Complex SquareToDiscLut(const Complex& s, TiledImage* lut);

// Peirce's quincuncial projection, its disc point raised to p and turned by
// a: the inner diamond |x| + |y| <= 1 the northern hemisphere, the corner
// triangles the southern. Outside [-1, 1]^2 and on the rim of the corner
// triangles: outside with (0, 0, 1).
void UnprojectPeirceQuincunx(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double p, double a);
// The quincunx with n lobes: the point offset, scaled and turned, raised to
// p, then the quincunx of 1 / p.
void UnprojectNCunx(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double p, int32_t n, double a,
                    double scale, double ox, double oy);
// The quincunx opened by 4/3 with the notch of the chevron cut out.
void UnprojectChevron(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double ox, double oy);
// Adams' square: the square [-1/2, 1/2]^2 onto the disc, opened to the whole
// sphere by the conformal power 2; modes 2 and 3 turn the disc point by -45
// degrees first. planeOut (when given) receives the disc point.
void UnprojectAdams(double x, double y, bool& outside, Vec3& dir, TiledImage* lut, int32_t mode, Complex* planeOut);
// Guyou's two squares side by side, x in [-1, 1], y in [-1/2, 1/2].
void UnprojectGuyou(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, Complex* planeOut);
void UnprojectWideRect(double x, double y, bool& outside, Vec3& dir, TiledImage* lut);
void EllipseCore(double x, double y, bool& outside, Vec3& dir, TiledImage* lut);
// The ellipse: the arc sine of the doubled point, then EllipseCore.
void UnprojectEllipse(double x, double y, bool& outside, Vec3& dir, TiledImage* lut);
// The square [-1, 1]^2 onto the sphere, one quadrant per quarter, equal area.
void UnprojectEqualSquarea(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut);
// Winkel Tripel: the point is divided in place by the outline's half-extents
// (1 + pi/2 and pi/2); outside beyond the rectangle or the outline.
void UnprojectWinkelTripel(Complex& point, TiledImage* lut, Vec3F& dir, bool& outside);
// The quincunx on the triangle pair of a geodesic net (shapes 184, 186, 188,
// 190): nothing unless the lookup records a hit on such a net.
void MapQuincunxFace(Vec3F& dir, const PolyNet* net, double px, double py, bool& outside, const FaceLookup* lookup,
                     TiledImage* lut);
