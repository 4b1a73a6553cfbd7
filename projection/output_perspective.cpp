// Perspective and panoramic output projections: views out from the centre
// of the sphere through a flat or curved picture. A rectilinear ray
// (x, y, 1) looks along +z with +x to the left and +y upwards of the picture,
// so picture coordinates enter negated. Outputs 14, 60, 57 and 58 read the
// raw output point: their picture always fills the output and the FOV
// decides how much of the sphere it holds.
#include <cmath>

#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/sphere_math.h"

static Vec3F Normalized(Vec3F d) {
  Normalize3fSafe2(d);
  return d;
}

// 14 "rectilinear", 60 "shift lens": the gnomonic projection; the FOV spans
// the shorter side, and the shift lens moves the picture by lensShift.
// Never outside.
void UnprojectRectilinear(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                          HandlerResult& out) {
  record.status = kPointValid;
  const float t = view.lensScale;
  const float a = view.outAspect;
  const float h = view.lensShift;
  const float du = pt.u - 0.5f;
  const float dv = pt.v - 0.5f;
  if (a <= 1.0f) {
    out.direction = Normalized({-(du / a) * t, -(dv - h) * t, 1.0f});
  } else {
    out.direction = Normalized({-du * t, -((dv - h) * a) * t, 1.0f});
  }
}

// 57 "triptych" (three 120-degree panels) and 58 "tetraptych" (four
// 90-degree panels): rectilinear views side by side, each side panel turned
// about the vertical by its share of the turn. Never outside.
static void Panels(int32_t panels, const OutputPoint& pt, const ProjectionView& view, HandlerResult& out) {
  const float t = view.lensScale;
  const float a = view.outAspect;
  const float x = (pt.u - 0.5f) * t + 0.5f;
  const float y = (pt.v - 0.5f) * t + 0.5f;
  Vec3F d;
  float turn;
  if (panels == 3) {
    constexpr float kThird = 0.3333333432674408f;
    // 6 sqrt 3: a third of the picture width spans 120 degrees.
    constexpr float kPanelScale = 10.392304420471191f;
    int32_t k = 0;
    if (x < kThird) k = -1;
    if (x > 0.6666666865348816f) k = 1;
    d = Normalized({-(x - (k * kThird + 0.5f)) * kPanelScale, -((y - 0.5f) * a) * kPanelScale, 1.0f});
    if (k == 0) {
      out.direction = d;
      return;
    }
    turn = k * kThird;
  } else {
    int32_t k = 0;
    if (x > 0.25f) k = 1;
    if (x > 0.5f) k = 2;
    if (x > 0.75f) k = 3;
    const double c = k * 0.25;
    d = Normalized({static_cast<float>(-(x - (c + 0.125)) * 8.0), -((y - 0.5f) * a) * 8.0f, 1.0f});
    if (k == 0) {
      out.direction = d;
      return;
    }
    turn = static_cast<float>(c);
  }
  float p, q;
  VectorToUvF(d, p, q);
  Vec3F e;
  UvToVectorF(p - turn, q, e);
  out.direction = e;
}

// 171 "zenith & nadir": two 90-degree rectilinear squares side by side, the
// left looking up to the zenith +y, the right down to the nadir -y; their
// points carry the cell codes 1 and 2.
void UnprojectZenithNadir(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  out.outside = true;
  const double X = pt.X;
  const double Y = pt.Y;
  if (!(Y >= -0.25 && Y <= 0.25)) return;
  const float y = static_cast<float>(-Y * 4.0);
  if (X >= -0.5 && X <= 0.0) {
    const Vec3F d = Normalized({static_cast<float>(-(X + 0.25) * 4.0), y, 1.0f});
    out.direction = {d.x, d.z, -d.y};
    out.outside = false;
    out.statusOverride = 1;
  } else if (X > 0.0 && X <= 0.5) {
    const Vec3F d = Normalized({static_cast<float>(-(X - 0.25) * 4.0), y, 1.0f});
    out.direction = {d.x, -d.z, d.y};
    out.outside = false;
    out.statusOverride = 2;
  }
}

// 255 "Panini": the picture plane seen from the back of the unit cylinder
// about z: the ray from (0, -1, 0) meets the cylinder again at the direction
// shown.
void UnprojectPanini(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const double t = view.lensScale;
  const Ray ray = {{0.0, -1.0, 0.0}, {pt.X * -0.5 * t, 1.0, pt.Y * 0.5 * t}};
  SurfaceHit nearHit, farHit;
  if (!IntersectRayQuadric(ray, {0.0, 0.0, 0.0}, 1.0, nearHit, &farHit, kQuadricCylinderZ)) {
    out.outside = true;
    return;
  }
  Vec3 p = farHit.point;
  Normalize3d(p);
  out.direction = {static_cast<float>(p.x), static_cast<float>(-p.z), static_cast<float>(p.y)};
}

// 82 "semistereo": the perspective from halfway between the centre
// (gnomonic) and the far pole (stereographic). Never outside.
void UnprojectSemistereo(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  const double tt = static_cast<double>(view.lensScale) * view.lensScale;
  Vec3F d;
  PerspectiveToSphereF(static_cast<float>(pt.X * tt), static_cast<float>(pt.Y * tt), d, -0.5f);
  out.direction = d;
}

// 85 "squoculus": a stereographic view whose scale grows from 1 at the top
// row to 2 at the bottom row. Never outside.
void UnprojectSquoculus(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                        HandlerResult& out) {
  const double tt = static_cast<double>(view.lensScale) * view.lensScale;
  const double k = static_cast<double>(pt.v) + 1.0;
  Vec3F d;
  StereoPlaneToSphereF(static_cast<float>(pt.X * tt * k), static_cast<float>(pt.Y * tt * k), d);
  out.direction = d;
}

// The unFish plane point of a scaled output point: the latitude compressed
// by a sine, both coordinates by arc tangents. False (and (-1, -1)) beyond
// the range of the latitude.
static bool UnfishPoint(float x, float y, float& px, float& py) {
  const float a = 3.0f * y;
  if (a < -1.5707964f || a > 1.5707964f) {
    px = -1.0f;
    py = -1.0f;
    return false;
  }
  const float wy = 2.1f * 2.0f * x;
  const float wx = 1.55f * 2.0f * x;
  py = PortableSinF(a) / 3.0f * (x == 0.0f ? 1.0f : PortableAtanF(wy) / wy);
  px = x == 0.0f ? x : x * PortableAtanF(wx) / wx;
  return true;
}

// The unFish plane point read as an equirectangular point about the view
// axis; false outside |px|, |py| <= 1/2.
static bool UnfishToDirection(float px, float py, Vec3F& d) {
  if (!(std::fabs(px) <= 0.5f && std::fabs(py) <= 0.5f)) return false;
  const float s = PortableSinF(-kPiF * py);
  const float c = std::sqrt(1.0f - s * s);
  d = {-PortableSinF(2.0f * kPiF * px) * c, s, PortableCosF(2.0f * kPiF * px) * c};
  return true;
}

// 88 "unFish".
void UnprojectUnfish(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  // The raw point scaled by the quarter-FOV lens and, for the
  // internal export image, by its height against the source's.
  const float t4 = view.lensScaleHalf;
  const float heightRatio = view.outHeight / view.inHeight;
  const float xa = ((pt.u - 0.5f) * 0.5f * 1.039501f) * t4;
  const float ya = ((pt.v - 0.5f) * 0.5f * heightRatio * view.outAspect * 2.0204333f) * t4;
  // The unFish plane point and its direction.
  float px, py;
  Vec3F d;
  if (!UnfishPoint(xa, ya, px, py) || !UnfishToDirection(px, py, d)) {
    out.outside = true;
    return;
  }
  out.direction = d;
}

void UnprojectTriptych(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                       HandlerResult& out) {
  Panels(3, pt, view, out);
}

void UnprojectTetraptych(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  Panels(4, pt, view, out);
}
