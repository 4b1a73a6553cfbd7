#pragma once
// Tests only: a coarse grid of cells on the sphere, for checking that a
// page or a plane reaches every part of the sphere it should.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "projection/sphere/sphere_math.h"

// The cell of a direction: the cube face it points through and an 8 x 8
// cell on that face, 0..383.
inline int32_t SphereCell(const Vec3& d) {
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  int32_t face;
  double u, v;
  if (ax >= ay && ax >= az) {
    face = d.x > 0 ? 0 : 1;
    u = d.y / ax;
    v = d.z / ax;
  } else if (ay >= az) {
    face = d.y > 0 ? 2 : 3;
    u = d.x / ay;
    v = d.z / ay;
  } else {
    face = d.z > 0 ? 4 : 5;
    u = d.x / az;
    v = d.y / az;
  }
  const auto cell = [](double s) { return std::min(7, static_cast<int32_t>((s + 1.0) * 4.0)); };
  return face * 64 + cell(u) * 8 + cell(v);
}
