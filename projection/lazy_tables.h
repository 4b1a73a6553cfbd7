#pragma once
// Lazy lookup tables for the projections whose inverse has no closed form:
// the Mollweide auxiliary angle, the Robinson latitude of a height and the
// arc length along the ellipsoid and egg profiles.
//
// A table is built on first use after it has been marked: entry 0 holding
// kLazyTableMark means "not built". Builds run on the host's thread before
// the workers of a render start; the workers only read the tables.

#include <cstdint>

#include "projection/sphere/sphere_math.h"

constexpr float kLazyTableMark = 999.0f;
// Entries of the Mollweide table and of the curve table's lookup part; the
// curve table has one more entry (the egg profile's whole length).
constexpr int32_t kLazyTableSize = 400;
constexpr int32_t kCurveTableSize = 401;

// Writes the unbuilt mark into entry 0.
void MarkLazyTable(float* table);
bool IsLazyTableBuilt(const float* table);

// The Mollweide auxiliary angle theta of phi (radians, -pi/2..pi/2), solving
// 2 theta + sin 2 theta = pi sin phi; builds the table when it is marked.
float MollweideTheta(float phi, float* table);

// Robinson's table of his projection at the latitude fraction t in [-1, 1]
// (latitude / 90 degrees): returns the height Y of the parallel (1 at the
// pole, signed like t) and writes X, the parallel's length relative to the
// equator.
float RobinsonLookup(float t, float& X);
// The latitude fraction in [0, 1] whose Robinson height is Y in [0, 1].
float RobinsonLatForY(float Y);
// The signed latitude fraction of a signed Robinson height y in [-1, 1];
// builds the table when it is marked.
float RobinsonInverse(float y, float* table);

// The profile point (z = 0) at parameter t in [0, 1] of the tunable ellipse
// (egg 0) or egg (egg non-zero) of width w.
void EggProfile(float t, Vec3F& point, float w, int32_t egg);
// The normalised arc length from the start of the profile to parameter t;
// builds the table when it is marked.
float EggArcTable(float t, float* table, float w, int32_t egg);
// The parameter whose normalised arc length is s.
float EggParamForArc(float s, float* table, float w, int32_t egg);
