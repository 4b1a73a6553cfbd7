#pragma once
// Angle-preserving maps between the unit sphere and the plane.
//
// The stereographic chart is centred on +z and projects from the south pole
// (0, 0, -1), with x and y negated: the chart point (x, y) and the direction
// (-2x, -2y, 1 - r^2) / (1 + r^2) correspond. The origin is the north pole
// (0, 0, 1), the unit circle the equator. Angles are radians; all functions
// are pure (vectors changed in place where stated).

#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"

// Turns the pair (x, y), read as x + i y, by cis(a); z unchanged.
void RotateAboutZ(Vec3& v, double a);
// Turns the pair (z, y), read as z + i y, by cis(a); x unchanged.
void RotateAboutX(Vec3& v, double a);

// Chart point to direction.
void InverseStereographic(const Complex& q, Vec3& v);
// Direction to chart point. The south pole has no image: q = (0, 0) and true;
// otherwise false.
bool Stereographic(const Vec3& v, Complex& q);

// The far intersection with the unit sphere of the ray from the viewpoint
// (0, 0, d) through the tangent-plane point (-x, -y, 1).
void PerspectiveToSphere(double x, double y, Vec3& v, double d);
void PerspectiveToSphereF(float x, float y, Vec3F& v, float d);
// The perspective cast from the south pole: the tangent-plane point (x, y)
// lands where InverseStereographic(x / 2, y / 2) does.
void StereoPlaneToSphere(double x, double y, Vec3& v);
void StereoPlaneToSphereF(float x, float y, Vec3F& v);

// Moves each hemisphere (z >= 0, z < 0) within itself by the disc
// automorphism taking the chart point i t to the pole; t = 0 changes nothing.
void MobiusShift(Vec3& v, double t);
// Adds c to the direction's chart point; the south pole stays where it is.
void StereographicTranslate(Vec3& v, const Complex& c);

// Opens or closes the sphere around the y axis: angles about y are multiplied
// by 1 / P in each hemisphere (y > 0, y <= 0) separately, then MobiusShift by
// t. Directions whose angle would pass +-pi set overflow (never cleared).
void ConformalPower(Vec3& v, double P, bool& overflow, double t);
void ConformalPower0(Vec3& v, double P, bool& overflow);
void ConformalPowerF(Vec3F& v, double P, bool& overflow);
// The same power about the z axis.
void ConformalPowerYZ(Vec3& v, double P, bool& overflow);
// Chart point to direction with its chart angle about y multiplied by p; the
// overflow flag is cleared afterwards unless keepOverflow.
void PlaneConformalPower(const Complex& q, double p, bool& overflow, Vec3& v, bool keepOverflow);
void PlaneConformalPowerF(double x, double y, double p, bool& overflow, Vec3F& v, bool keepOverflow);
// The Lagrange projection of order k: ConformalPower by 1 / k (v changed in
// place), then the stereographic chart; true only at the south pole.
bool ProjectLagrange(Vec3& v, Complex& q, double k);
