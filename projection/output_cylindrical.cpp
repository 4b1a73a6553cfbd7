// Cylindrical and pseudocylindrical output projections: the poles at the top
// and bottom of the picture, the direction built on the equirectangular
// sphere.
#include <cmath>

#include "projection/elementary_math.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere_math.h"

namespace {

constexpr float kPiF = 3.1415927410125732f;

void SetDirection(HandlerOutput& out, const Vec3F& d) {
  out.direction[0] = d.x;
  out.direction[1] = d.y;
  out.direction[2] = d.z;
}

// 1 "equirectangular" and 299 "cosine falloff": the plane point read as an
// equirectangular image of the full turn, mirrored so that the view looks
// out from the centre of the sphere.
void UnprojectEquirectangular(const OutputPoint& point, HandlerOutput& out) {
  const float p = static_cast<float>(point.X + 0.5);
  const float q = static_cast<float>(2.0 * (point.Y + 0.25));
  if (!(p >= 0.0f && p <= 1.0f && q >= 0.0f && q <= 1.0f)) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF(1.0f - p, q, d);
  SetDirection(out, d);
}

// 81 "equi tall": the raw output point as an equirectangular image of any
// aspect, mirrored left to right against UvToVectorF(u, v).
void UnprojectEquiTall(const OutputPoint& point, HandlerOutput& out) {
  const float du = point.u - 0.5f;
  const float dv = point.v - 0.5f;
  const float sigma = PortableSinF(dv * -kPiF);
  const float c = std::sqrt(1.0f - sigma * sigma);
  const float lambda = du * 2.0f * kPiF;
  const Vec3F d = {-PortableSinF(lambda) * c, sigma, PortableCosF(lambda) * c};
  SetDirection(out, d);
}

}  // namespace

bool UnprojectCylindricalOutput(int32_t outputId, const OutputPoint& point, const ProjectionView& view,
                                MappedPoint& record, TileJob* job, HandlerOutput& out) {
  switch (outputId) {
    case 1:
    case 299:
      UnprojectEquirectangular(point, out);
      return true;
    case 81:
      UnprojectEquiTall(point, out);
      return true;
    default:
      return false;
  }
}
