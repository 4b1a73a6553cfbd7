// Conformal and composite output projections: complex-plane maps (the
// inverse stereographic projection, powers, the exponential, conformal
// powers of the sphere) and pseudocylinders with a step of their own.
//
// Z is the scaled plane point (X t^2 / 2, Y t^2 / 2): with FOV 90 (t = 2)
// the frame's half-width reaches the stereographic equator.
#include <algorithm>
#include <cmath>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/lazy_tables.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sector_mapping.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/sphere_math.h"
#include "projection/square_conformal.h"

static constexpr double kEighthTurn = 0.78539816325;

static double LensSquareHalf(const ProjectionView& view) {
  return 0.5 * view.lensScale * view.lensScale;
}

static Complex ScaledPlanePoint(const OutputPoint& pt, const ProjectionView& view) {
  const double k = LensSquareHalf(view);
  return {pt.X * k, pt.Y * k};
}

// 16 "stereographic". Never outside.
void UnprojectStereographic(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                            HandlerResult& out) {
  Vec3 d;
  InverseStereographic(ScaledPlanePoint(pt, view), d);
  out.direction = ToVec3F(d);
}

// 135 "stereo twice", 136 "stereo thrice": the stereographic sphere opened
// by 2 or 3 about the view axis, so the plane holds the sphere twice or
// three times. The power's overflow is dropped: no outside points.
static void StereoPower(double power, const OutputPoint& pt, const ProjectionView& view, HandlerResult& out) {
  Vec3 d;
  InverseStereographic(ScaledPlanePoint(pt, view), d);
  Vec3 e = {d.x, d.z, -d.y};
  bool overflow = false;
  ConformalPower(e, power, overflow, 0.0);
  out.direction = Vec3F{static_cast<float>(e.x), static_cast<float>(-e.z), static_cast<float>(e.y)};
}

// 100335 "logarithmic": the exponential, then the stereographic sphere; the
// plane's vertical is the longitude about the view axis. Never outside.
void UnprojectLogarithmic(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  Complex w;
  ComplexExp(w, ScaledPlanePoint(pt, view));
  Vec3 d;
  InverseStereographic(w, d);
  out.direction = ToVec3F(d);
}

// 297 "above and below": two stereographic discs one above the other, each
// tilted by half the FOV; the upper half is the second part of the layout.
void UnprojectAboveAndBelow(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                            HandlerResult& out) {
  const double k = LensSquareHalf(view);
  const bool upper = pt.v <= 0.5f;
  const double centreV = upper ? 0.25 : 0.75;
  const double rowY = (static_cast<double>(pt.v) - centreV) * view.frame.planeScale * view.outAspect * k;
  Vec3 d;
  InverseStereographic({pt.X * k, rowY}, d);
  const double tilt = (view.fov / (upper ? -180.0 : 180.0)) * kPi * 0.5;
  RotateAboutX(d, tilt);
  record.status = upper ? kPointSecondHalf : kPointValid;
  out.direction = ToVec3F(d);
}

// 298 "up and down": one stereographic plane, its upper half looking up and
// its lower half (the second part) looking down.
void UnprojectUpAndDown(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                        HandlerResult& out) {
  Vec3 d;
  InverseStereographic(ScaledPlanePoint(pt, view), d);
  const bool upper = pt.v < 0.5f;
  RotateAboutX(d, upper ? -1.5707963267948966 : 1.5707963267948966);
  record.status = upper ? kPointValid : kPointSecondHalf;
  out.direction = ToVec3F(d);
}

// 65 "hyperdouble", 66 "hypertriple", 67 "Mercator cross", 68 "Mercator
// star": the plane point squared (halved) or cubed, then read as a
// stereographic plane (65, 66) or as a Mercator map (67, 68). Never outside.
enum class PlanePower { kSquareStereographic, kCubeStereographic, kSquareMercator, kCubeMercator };

static void PoweredPlane(PlanePower power, const OutputPoint& pt, const ProjectionView& view, HandlerResult& out) {
  const double t = view.lensScale;
  // The plane point squared (halved) or cubed.
  const Complex z0 = {pt.X, pt.Y};
  Complex z;
  ComplexSquare(z, z0);
  if (power == PlanePower::kSquareStereographic || power == PlanePower::kSquareMercator) {
    z = {z.re * 0.5, z.im * 0.5};
  } else {
    ComplexMul(z, z, z0);
  }
  // The Mercator of output 62 laid on the powered plane.
  if (power == PlanePower::kSquareMercator || power == PlanePower::kCubeMercator) {
    const float p = static_cast<float>(z.re * t * t + 0.5);
    const float q = static_cast<float>(z.im * t * t);
    const float phi = PortableAtanF(PortableSinhF(q * 6.2831854820251465f));
    Vec3F d;
    UvToVectorF(1.0f - p, (phi + 1.5707963705062866f) * 0.31830987334251404f, d);
    out.direction = d;
    return;
  }
  // Or the stereographic plane.
  Vec3F d;
  StereoPlaneToSphereF(static_cast<float>(t * z.re * 5.0), static_cast<float>(t * z.im * 5.0), d);
  out.direction = d;
}

// 69 "Lagrange", 84 "Lagrange 3-4", 89 "Lagrange plus": the stereographic
// plane with its angle about the view axis multiplied by k (Lagrange's
// conformal projection of the sphere into a disc for k = 2).
static void Lagrange(double k, bool keepOverflow, const OutputPoint& pt, HandlerResult& out) {
  Vec3F d;
  bool outside = false;
  PlaneConformalPowerF(pt.X, pt.Y, k, outside, d, keepOverflow);
  out.outside = outside;
  out.direction = d;
}

// The final turn of output 120: x mirrored, then the (z, y) pair turned by
// an eighth of a turn.
static void SemicircleTilt(Vec3F& d) {
  d.x = -d.x;
  Complex w = {d.z, -static_cast<double>(d.y)};
  Complex c;
  ComplexCis(c, -kEighthTurn);
  ComplexMul(w, w, c);
  d.z = static_cast<float>(w.re);
  d.y = static_cast<float>(w.im);
}

// 120 "semicircle": the upper half plane of the turned point, squared and
// opened by a conformal power, fills a half disc.
void UnprojectSemicircle(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  Complex z = {0.5 - pt.Y, pt.X};
  if (z.re <= 0.0) {
    out.outside = true;
    return;
  }
  Complex c;
  ComplexCis(c, kEighthTurn);
  ComplexMul(z, z, c);
  ComplexSquare(z, z);
  Vec3F d;
  bool outside = false;
  PlaneConformalPowerF(z.re, z.im, 2.0, outside, d, true);
  SemicircleTilt(d);
  out.outside = outside;
  out.direction = d;
}

// The inverse of Robinson's pseudocylindrical projection on the 2 x 1 frame:
// (x, y) becomes the unit equirectangular point (-1..1 each); false outside
// the outline.
static bool UnprojectRobinson(float& x, float& y, float* curveTable) {
  // The outline's bounding box.
  y = 2.0f * y;
  if (std::fabs(y) > 1.0f || std::fabs(x) > 1.0f) return false;
  // The latitude of the height and the length of its parallel.
  const float phi = RobinsonInverse(y, curveTable);
  float halfWidth = 0.0f;
  RobinsonLookup(phi, halfWidth);
  // Inside the parallel; x becomes the longitude's share of its half.
  if (!(std::fabs(x) <= halfWidth)) return false;
  x = x / -halfWidth;
  y = phi;
  return true;
}

// 80 "Robinson".
void UnprojectRobinsonOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                             HandlerResult& out) {
  float x = static_cast<float>(pt.X);
  float y = static_cast<float>(pt.Y);
  if (view.curveTable == nullptr || !UnprojectRobinson(x, y, view.curveTable)) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF(x * 0.5f + 0.5f, y * 0.5f + 0.5f, d);
  out.direction = d;
}

void UnprojectStereoTwice(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  StereoPower(0.5, pt, view, out);
}

void UnprojectStereoThrice(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                           HandlerResult& out) {
  StereoPower(0.3333333333333333, pt, view, out);
}

void UnprojectHyperdouble(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  PoweredPlane(PlanePower::kSquareStereographic, pt, view, out);
}

void UnprojectHypertriple(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  PoweredPlane(PlanePower::kCubeStereographic, pt, view, out);
}

void UnprojectMercatorCross(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                            HandlerResult& out) {
  PoweredPlane(PlanePower::kSquareMercator, pt, view, out);
}

void UnprojectMercatorStar(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                           HandlerResult& out) {
  PoweredPlane(PlanePower::kCubeMercator, pt, view, out);
}

void UnprojectLagrange(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  Lagrange(2.0, true, pt, out);
}

void UnprojectLagrange34(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  Lagrange(1.3333333333333333, true, pt, out);
}

void UnprojectLagrangePlus(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*,
                           HandlerResult& out) {
  Lagrange(2.0, false, pt, out);
}

// 118 "double Guyou": two Guyou squares side by side, each opened to the
// whole sphere and turned a quarter turn the other way about the vertical.
void UnprojectDoubleGuyou(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  const bool left = pt.X < 0.0;
  Vec3F d = {0.0f, 0.0f, 1.0f};
  UnprojectGuyou(left ? pt.X + 1.0 : pt.X - 1.0, pt.Y, out.outside, d, view.lut, nullptr);
  ConformalPowerF(d, 2.0, out.outside);
  out.direction = left ? Vec3F{d.z, d.y, -d.x} : Vec3F{-d.z, d.y, d.x};
}

// 130 "3-malta" .. 133 "6-malta": the clover layout at the frame point,
// opened by the conformal square.
void UnprojectMalta(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup* lookup,
                    HandlerResult& out) {
  void* context = view.pageNet != nullptr ? view.pageNet->netContext : nullptr;
  Vec3 d = {0.0, 0.0, 1.0};
  MapSectorPoint({pt.Px, pt.Py}, out.outside, d, view.lut, context, view.sector, view.pageNet, lookup);
  ConformalPower(d, 0.5, out.outside, 0.0);
  out.direction = ToVec3F(d);
}

// 141 "square fish 1": Adams' disc point read as a mirror ball.
void UnprojectSquareFish1(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  Vec3 adamsDirection;  // not used: only the disc point is
  Complex w;
  UnprojectAdams(pt.X * 0.5, pt.Y * 0.5, out.outside, adamsDirection, view.lut, 2, &w);
  if (out.outside) return;
  const float p = static_cast<float>(w.re);
  const float q = static_cast<float>(w.im);
  const float z = 2.0f * (1.0f - p * p - q * q) - 1.0f;
  if (z < -1.0f) {
    out.outside = true;
    return;
  }
  const float k = std::sqrt(2.0f * (z + 1.0f));
  out.direction = {-k * p, -k * q, z};
}

// 142 "square fish 2": Adams' disc point read as an orthographic hemisphere,
// whose normal shades it.
void UnprojectSquareFish2(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                          HandlerResult& out) {
  Vec3 adamsDirection;  // not used: only the disc point is
  Complex w;
  UnprojectAdams(pt.X * 0.5, pt.Y * 0.5, out.outside, adamsDirection, view.lut, 2, &w);
  if (out.outside) return;
  const float p = static_cast<float>(-w.re);
  const float q = static_cast<float>(-w.im);
  const float m = 1.0f - p * p - q * q;
  if (m < 0.0f) {
    out.outside = true;
    return;
  }
  const float z = std::sqrt(m);
  record.normal[0] = p;
  record.normal[1] = q;
  record.normal[2] = z;
  out.outside = false;
  out.direction = {p, q, z};
}
