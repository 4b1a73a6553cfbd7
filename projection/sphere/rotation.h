#pragma once
// The view rotation: latitude, longitude and spin turn every output
// direction before the input projection looks it up. Built on the host's
// thread, read by the workers.

#include <cstdint>

#include "projection/sphere/sphere_math.h"

struct ViewRotation {
  Mat4F aboutX;         // about the x axis by the latitude
  Mat4F aboutY;         // about the y axis by the longitude
  Mat4F aboutSpinAxis;  // about spinAxis by the spin
  Vec3F xAxis;          // (1, 0, 0)
  Vec3F yAxis;          // (0, 1, 0)
  Vec3F zAxis;          // (0, 0, 1)
  Vec3F spinAxis;       // the z axis turned by aboutX, then by aboutY
  float latitudeRad;
  float longitudeRad;
  float spinRad;
};

// Angles in degrees, in the order longitude, latitude, spin.
void BuildRotationMatrix(float longitude, float latitude, float spin, ViewRotation& rotation);
// Angles in radians.
void SetupRotation3(ViewRotation& rotation, float latitude, float longitude, float spin);
// Turns a direction in place (not normalised again). The outputs whose
// directions are opened by a conformal square root first (134, 142, 143) take
// that step before the turn; outputId -1 takes none.
void ApplyRotation3(const ViewRotation& rotation, int32_t outputId, Vec3F& direction);
