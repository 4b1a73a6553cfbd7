// Cylindrical and pseudocylindrical output projections: the poles lie at the
// top and bottom of the picture, the output point becomes a longitude and a
// latitude (or an equirectangular point) and the direction is built on the
// equirectangular sphere. Outputs 18, 62, 81 and 138 read the raw output point
// and ignore the plane frame, so they always fill the output image.
#include <algorithm>
#include <cmath>

#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere/sphere_math.h"

// Single-precision values of pi and its fractions, as the formulas use them.
static constexpr float kPiSingle = 3.1415927410125732f;
static constexpr float kHalfPiSingle = 1.5707963705062866f;
static constexpr float kTwoPiSingle = 6.2831854820251465f;
static constexpr float kInvPiSingle = 0.31830987334251404f;
// 4 sqrt 2: the Hammer and Mollweide ellipses have semi-axes 2 sqrt 2 and
// sqrt 2, and their plane frame is 1 x 1/2.
static constexpr double kHammerScale = 5.656854249492384;

// 1 "equirectangular" and 299 "cosine falloff": the plane frame's 1 x 1/2
// rectangle is the whole sphere, longitude growing to the left.
void UnprojectEquirectangular(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                              HandlerResult& out) {
  const float p = static_cast<float>(pt.X + 0.5);
  const float q = static_cast<float>(2.0 * (pt.Y + 0.25));
  if (!(p >= 0.0f && p <= 1.0f && q >= 0.0f && q <= 1.0f)) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF(1.0f - p, q, d, view.uvMemo);
  out.direction = d;
}

// The shared outside test of Hammer and Mollweide: the point must lie inside
// the 2:1 ellipse q <= 2, and z y must be a sine. Hammer forms z from q
// passed through its square root and back (squaredRoot), Mollweide from q
// itself. Returns false when outside.
static bool InsideHammerEllipse(float x, float y, bool squaredRoot, float& q, float& z) {
  q = x * x * 0.25f + y * y;
  if (q > 2.0f) return false;
  if (squaredRoot) {
    const float r = std::sqrt(q);
    q = r * r;
  }
  z = std::sqrt(1.0f - q * 0.25f);
  return !(z * y < -1.0f || z * y > 1.0f);
}

// 11 "Hammer", the inverse of Hammer's equal-area projection.
void UnprojectHammer(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  // The plane point scaled to the ellipse of semi-axes 2 sqrt 2, sqrt 2.
  const float x = static_cast<float>(kHammerScale * pt.X);
  const float y = static_cast<float>(kHammerScale * pt.Y);
  // Inside the ellipse.
  float q, z;
  if (!InsideHammerEllipse(x, y, true, q, z)) {
    out.outside = true;
    return;
  }
  // Latitude, and half the longitude taken in [0, 2 pi].
  const float phi = PortableAsinF(z * y);
  const float a = static_cast<float>(std::sqrt(static_cast<double>(1.0f - q * 0.25f)) * (x * -0.5f));
  const float theta = Atan2Plus180(a, q * 0.5f - 1.0f);
  Vec3F d;
  UvToVectorF(1.0f - (2.0f * theta + kPiF) * 0.5f / kPiF, phi / kPiF + 0.5f, d);
  out.direction = d;
}

// 13 "sinusoidal", the inverse sinusoidal projection. Points on the pole
// rows themselves stay outside.
void UnprojectSinusoidal(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  // Latitude.
  const float phi = static_cast<float>(pt.Y * 2.0 * kPiSingle);
  if (phi >= kHalfPiSingle || phi <= -kHalfPiSingle) {
    out.outside = true;
    return;
  }
  // Longitude, the parallel shortened by cos phi.
  const float c = PortableCosF(phi);
  float lambda = 0.0f;
  if (c != 0.0f) {
    lambda = static_cast<float>(pt.X * 2.0 * -kPiSingle / c);
    if (lambda >= kPiF || lambda <= -kPiF) {
      out.outside = true;
      return;
    }
  }
  // Half a turn, brought back into [-pi, pi).
  lambda += kPiF;
  if (lambda >= kPiF) lambda -= 2.0f * kPiF;
  Vec3F d;
  UvToVectorF(lambda * 0.5f / kPiF, phi / kPiF + 0.5f, d);
  out.direction = d;
}

// 18 "Wetch": latitude linear in the height, scaled by the FOV; longitude
// saturating towards the left and right edges.
void UnprojectWetch(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float t = view.lensScale;
  const float a = view.outAspect;
  float x = 2.0f * (pt.u - 0.5f);
  float sign = 1.0f;
  if (x < 0.0f) {
    sign = -1.0f;
    x = -x;
  }
  const double dv = pt.v - 0.5f;
  const float yw = static_cast<float>(dv * view.frame.planeScale * a * t);
  if (yw < -0.5f || yw > 0.5f) {
    out.outside = true;
    return;
  }
  const float p = 0.5f - ((1.0f - 1.0f / (t * x + 1.0f)) * sign / a) * 0.3333333432674408f;
  Vec3F d;
  UvToVectorF(p, yw + 0.5f, d);
  out.direction = d;
}

// 20 "lozenge": an equirectangular image squeezed row by row into a diamond.
void UnprojectLozenge(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float y2 = static_cast<float>(2.0 * pt.Y);
  const float q = y2 + 0.5f;
  if (q >= 1.0f || q <= 0.0f) {
    out.outside = true;
    return;
  }
  const float p0 = static_cast<float>(pt.X * 2.0 * 0.5 + 0.5);
  const float w = y2 >= 0.0f ? 1.0f - y2 : y2 + 1.0f;
  if (w <= 0.0f) {
    out.outside = true;
    return;
  }
  const float p = (p0 - 0.5f) / w + 0.5f;
  if (p >= 1.0f || p <= 0.0f) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF(1.0f - p, q, d);
  out.direction = d;
}

// 46 "Mollweide", the inverse Mollweide projection.
void UnprojectMollweide(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  // The same ellipse as Hammer's.
  const float x = static_cast<float>(kHammerScale * pt.X);
  const float y = static_cast<float>(kHammerScale * pt.Y);
  float q, z;
  if (!InsideHammerEllipse(x, y, false, q, z)) {
    out.outside = true;
    return;
  }
  // The auxiliary angle.
  const float theta = static_cast<float>(PortableAsin(static_cast<double>(y) * 0.707106781186548));
  // Latitude, from 2 theta + sin 2 theta = pi sin phi.
  const float phi = PortableAsinF((PortableSinF(2.0f * theta) + 2.0f * theta) / kPiF);
  // Longitude; 2 sqrt 2 as a double, so the product is rounded once.
  const float c = static_cast<float>(PortableCosF(theta) * 2.82842712474619);
  const float lambda = c > 0.0f ? x * kPiSingle / c + kPiSingle : 0.0f;
  Vec3F d;
  UvToVectorF(1.0f - lambda * 0.5f / kPiF, phi / kPiF + 0.5f, d);
  out.direction = d;
}

// 62 "Mercator", the inverse Mercator projection on the raw output point:
// the image width is one full turn. Never outside.
void UnprojectMercator(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                       HandlerResult& out) {
  const float dv = pt.v - 0.5f;
  const float phi = PortableAtanF(PortableSinhF(dv * view.outAspect * kTwoPiSingle));
  Vec3F d;
  UvToVectorF(1.0f - pt.u, (phi + kHalfPiSingle) * kInvPiSingle, d);
  out.direction = d;
}

// 81 "equi tall": the equirectangular image stretched to any aspect,
// mirrored left to right. Never outside.
void UnprojectEquiTall(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float sigma = PortableSinF((pt.v - 0.5f) * -kPiSingle);
  const float c = std::sqrt(1.0f - sigma * sigma);
  const float lambda = (pt.u - 0.5f) * 2.0f * kPiF;
  out.direction = {-PortableSinF(lambda) * c, sigma, PortableCosF(lambda) * c};
}

// 138 "equal-area cylinder", the inverse of Lambert's cylindrical equal-area
// projection on the raw output point. Never outside: the lattice points just
// beyond the top and bottom rows take the poles rather than no direction.
void UnprojectEqualAreaCylinder(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*,
                                HandlerResult& out) {
  const double dv = pt.v - 0.5f;
  const float q = static_cast<float>(PortableAsin(std::clamp(2.0 * dv, -1.0, 1.0)) / 3.141592653 + 0.5);
  Vec3F d;
  UvToVectorF(-pt.u, q, d);
  out.direction = d;
}
