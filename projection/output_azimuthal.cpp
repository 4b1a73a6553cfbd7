// Azimuthal output projections: the plane point is read as an angle and a
// radius, the angle becomes a longitude and the radius a distance from a
// pole; the direction is built on the equirectangular sphere and, for most
// of them, turned so that the pole looks along the view axis +z.
//
// Notation: X, Y the inline plane point (doubles); the radius, the angle and
// the arguments of UvToVectorF are single precision.
#include <cmath>

#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere/sphere_math.h"

static constexpr float kTwoPiF = 2.0f * kPiF;

// The quarter turn about x that brings the +y pole of a direction built on
// the equirectangular sphere onto the view axis +z.
static Vec3F PoleToViewAxis(const Vec3F& d) { return {d.x, -d.z, d.y}; }

// The equirectangular direction at longitude fraction -theta / 2 pi and
// polar distance fraction r, with the pole turned onto the view axis.
static Vec3F PolarDirection(float theta, float r) {
  Vec3F d;
  UvToVectorF(-theta / kTwoPiF, r, d);
  return PoleToViewAxis(d);
}

// The angle in [0, 2 pi] brought back into [0, 2 pi] after rounding.
static float WrapTurn(float theta) {
  if (theta < 0.0f) return theta + kTwoPiF;
  if (theta > kTwoPiF) return theta - kTwoPiF;
  return theta;
}

// 2 "mirror ball": the ray seen in a mirror sphere that fills the unit disc
// (Lambert's azimuthal equal-area projection of the whole sphere, the rim
// the direction straight behind). Returns false when outside.
static bool MirrorBallDirection(float x, float y, Vec3F& d) {
  const float z = 2.0f * (1.0f - x * x - y * y) - 1.0f;
  if (z < -1.0f) return false;
  const float k = std::sqrt(2.0f * (z + 1.0f));
  d = {-k * x, -k * y, z};
  return true;
}

void UnprojectMirrorBall(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  Vec3F d;
  if (!MirrorBallDirection(static_cast<float>(2.0 * pt.X), static_cast<float>(2.0 * pt.Y), d)) {
    out.outside = true;
    return;
  }
  out.direction = d;
}

// 3 "polar", 50 "magnipolar", 59 "annulus": the azimuthal equidistant
// projection of the whole sphere in the unit disc, the rim the antipode.
enum class PolarKind { kPlain, kMagnifying, kAnnulus };

static void Polar(PolarKind kind, const OutputPoint& pt, const ProjectionView& view, HandlerResult& out) {
  const float x = static_cast<float>(2.0 * pt.X);
  const float y = static_cast<float>(2.0 * pt.Y);
  float r2 = x * x + y * y;
  // The annulus spreads the ring between radius sqrt h and 1 over
  // the whole sphere.
  if (kind == PolarKind::kAnnulus) {
    const float h = 1.0f - view.fov / 180.0f;
    if (h == 1.0f) {
      out.outside = true;
      return;
    }
    r2 = (r2 - h) / (1.0f - h);
  }
  // Outside the unit disc.
  if (r2 > 1.0f || r2 < 0.0f) {
    out.outside = true;
    return;
  }
  // The angle about the centre and the distance from it.
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  float r = std::sqrt(r2);
  // The magnifying radius, 0 at the centre and 1 at the rim.
  if (kind == PolarKind::kMagnifying) r = static_cast<float>((1.0 / (1.2 - r) - 0.8333333333333334) * 6.0 / 25.0);
  // The annulus reads its radius as the colatitude of an equirectangular
  // point; the others are azimuthal.
  if (kind == PolarKind::kAnnulus) {
    Vec3F d;
    UvToVectorF(-theta / kTwoPiF, r, d);
    out.direction = d;
  } else {
    out.direction = PolarDirection(theta, r);
  }
}

// 4 "half-polar" and 12 "Werner": the pole at (xc, yc) of the scaled plane,
// the angle about it spread over the longitudes so that a half disc (4) or
// a heart (12) holds the whole sphere. spread is the factor from angle to
// longitude; werner shortens the parallels towards the pole as 1 - r.
static void PoleOffCentre(float x, float y, float spread, bool werner, HandlerResult& out) {
  const float r = std::sqrt(x * x + y * y);
  const float theta = WrapTurn(Atan2Plus180(x, y));
  float phi;
  if (werner) {
    if (r == 1.0f) {
      out.outside = true;
      return;
    }
    phi = (theta - kPiF) * -1.0f / (1.0f - r);
  } else {
    phi = (theta - kPiF) * spread;
  }
  if (!(phi >= -kPiF && phi <= kPiF && r >= 0.0f && r <= 1.0f)) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF((phi + kPiF) / kTwoPiF, r, d);
  out.direction = d;
}

void UnprojectHalfPolar(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  PoleOffCentre(static_cast<float>(2.0 * pt.X), static_cast<float>(2.0 * pt.Y + 0.5), -2.0f, false, out);
}

void UnprojectWerner(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  PoleOffCentre(static_cast<float>(0.6 * 2.0 * pt.X), static_cast<float>(0.6 * 2.0 * pt.Y + 0.4166666666666667),
                -1.0f, true, out);
}

// 15 "hyperbolic": the unbounded plane maps into the open sphere; t sets how
// much of it the frame shows. Never outside.
static Vec3F HyperbolicDirection(const OutputPoint& pt, float t) {
  const float x = static_cast<float>(2.0 * pt.X);
  const float y = static_cast<float>(2.0 * pt.Y);
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  const float r = std::sqrt(x * x + y * y);
  return PolarDirection(theta, 1.0f - 1.0f / (r * t + 1.0f));
}

void UnprojectHyperbolic(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  out.direction = HyperbolicDirection(pt, view.lensScale);
}

// 19 "pinwheel": longitudes turn by pi r^2 towards the rim.
void UnprojectPinwheel(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float x = static_cast<float>(2.0 * pt.X);
  const float y = static_cast<float>(2.0 * pt.Y);
  const float r2 = x * x + y * y;
  if (r2 > 1.0f) {
    out.outside = true;
    return;
  }
  const float r = std::sqrt(r2);
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  float alpha = -theta + r * r * kPiF;
  if (alpha > kTwoPiF) alpha -= kTwoPiF;
  Vec3F d;
  UvToVectorF(alpha / kTwoPiF, 1.0f - std::sqrt(1.0f - r), d);
  out.direction = PoleToViewAxis(d);
}

// 22 "curvy": the mirror ball's equirectangular point stretched by 7/4
// about the centre.
void UnprojectCurvy(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  Vec3F m;
  if (!MirrorBallDirection(static_cast<float>(2.0 * pt.X), static_cast<float>(2.0 * pt.Y), m)) {
    out.outside = true;
    return;
  }
  float p, q;
  VectorToUvF(m, p, q);
  const float ps = (p - 0.5f) * 7.0f * 0.25f + 0.5f;
  const float qs = (q - 0.5f) * 7.0f * 0.25f + 0.5f;
  if (!(ps >= 0.0f && ps <= 1.0f && qs >= 0.0f && qs <= 1.0f)) {
    out.outside = true;
    return;
  }
  Vec3F d;
  UvToVectorF(ps, qs, d);
  out.direction = d;
}

// 23 "goggles": a hyperbolic view squeezed vertically and widened so that
// only the middle longitudes are shown.
void UnprojectGoggles(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  constexpr float kStretch = 1.399999976158142f;
  out.outside = true;
  const float x = static_cast<float>(2.0 * pt.X);
  const float yq = static_cast<float>(2.0 * pt.Y / kStretch);
  const float y = 2.0f * yq;
  const float theta = Atan2Plus180(static_cast<float>(pt.X), yq);
  const float r = std::sqrt(x * x + y * y);
  const Vec3F h = PolarDirection(theta, 1.0f - 1.0f / (2.700000047683716f * r + 1.0f));
  float p, q;
  VectorToUvF(h, p, q);
  const float ps = (p - 0.5f) * kStretch + 0.5f;
  if (ps >= 0.0f && ps <= 1.0f) {
    Vec3F d;
    UvToVectorF(ps, q, d);
    out.direction = d;
    out.outside = false;
  }
}

// 24 "quasar": the polar distance grows as the fourth root of the radius.
// Never outside.
void UnprojectQuasar(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float x = static_cast<float>(2.0 * pt.X);
  const float y = static_cast<float>(2.0 * pt.Y);
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  const float r = std::sqrt(std::sqrt(std::sqrt(x * x + y * y)));
  Vec3F d;
  UvToVectorF(-theta * 0.15915493667125702f, r, d);
  out.direction = PoleToViewAxis(d);
}

// 39 "loop": the disc filled by the circles through the point (0, 1), each
// circle a meridian.
void UnprojectLoop(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float p = static_cast<float>(-2.0 * pt.Y);
  const float q = static_cast<float>(2.0 * pt.X);
  const float r2 = q * q + p * p;
  if (r2 > 1.0f || p == 1.0f) {
    out.outside = true;
    return;
  }
  // The centre on the p axis of the circle through the point and (0, 1).
  const float c = (r2 - 1.0f) / (2.0f * p - 2.0f);
  if (c > 0.5f) {
    out.outside = true;
    return;
  }
  const float radius = std::sqrt(q * q + (p - c) * (p - c));
  const float m = (1.0f - p) / q;
  const float d2 = std::sqrt((m * (c - p)) * (m * (c - p)) + (p - 1.0f) * (p - 1.0f));
  float g = 0.0f;
  if (d2 != 0.0f) g = q > 0.0f ? 0.5f - 0.5f / d2 : 0.5f + 0.5f / d2;
  const float h = radius != 0.0f ? 0.5f / (radius * 0.5f) : 0.0f;
  Vec3F d;
  UvToVectorF(g, h, d);
  out.direction = d;
}

// 40 "two circles": two hyperbolic discs side by side, the right one turned
// half a turn about the vertical so that the two show the two hemispheres.
void UnprojectTwoCircles(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float x0 = static_cast<float>(pt.X);
  const bool left = x0 < 0.0f;
  const float x1 = left ? x0 + 0.25f : x0 - 0.25f;
  const float x = 4.0f * x1;
  const float y = static_cast<float>(4.0 * pt.Y);
  const float r2 = x * x + y * y;
  const float theta = Atan2Plus180(x1, static_cast<float>(pt.Y));
  if (static_cast<double>(r2) > 1.001) {
    out.outside = true;
    return;
  }
  const float r = std::sqrt(r2);
  Vec3F d = PolarDirection(theta, 1.0f - 1.0f / (r + 1.0f));
  if (!left) {
    d.x = -d.x;
    d.z = -d.z;
  }
  out.direction = d;
}

// 43 "Omnimax": a fisheye dome cut below the centre line by an ellipse of
// half-height 0.46, its frame centred 0.135 above the picture's middle.
void UnprojectOmnimax(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float x = static_cast<float>(2.0 * pt.X);
  const double y0 = pt.Y - 0.135;
  const float y = static_cast<float>(2.0 * y0);
  const float r2 = x * x + y * y;
  // The cut's half-height and the lens polynomial's constants are doubles
  // (the single-precision ones are written out exactly), so the cut and the
  // polar distance are formed in double.
  if (r2 > 1.0f || (y > 0.0f && (y / 0.46) * (y / 0.46) + x * x > 1.0)) {
    out.outside = true;
    return;
  }
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(y0));
  const float r = std::sqrt(r2);
  const double alpha = 1.411268949508667f * r - 0.094389 * PortablePowF(r, 3.0f) +
                       0.256740003824234f * PortablePowF(r, 5.0f);
  out.direction = PolarDirection(theta, static_cast<float>(alpha * 0.6366197723675814));
}

// The rectilinear ray of the raw output point without lens shift; the FOV
// spans the shorter side.
static Vec3F RectilinearRay(float du, float dv, float a, float t) {
  Vec3F b = a <= 1.0f ? Vec3F{-(du / a) * t, -dv * t, 1.0f} : Vec3F{-du * t, -(a * dv) * t, 1.0f};
  Normalize3fSafe2(b);
  return b;
}

// 52 "swoop": rectilinear in the centre column, hyperbolic at the left and
// right edges. Never outside.
void UnprojectSwoop(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float du = pt.u - 0.5f;
  const float dv = pt.v - 0.5f;
  const Vec3F h = HyperbolicDirection(pt, view.lensScale);
  const Vec3F b = RectilinearRay(du, dv, view.outAspect, view.lensScale);
  const float w = (2.0f * du) * (2.0f * du);
  Vec3F d = {b.x + (h.x - b.x) * w, b.y + (h.y - b.y) * w, b.z + (h.z - b.z) * w};
  Normalize3fSafe2(d);
  out.direction = d;
}

// 56 "oculus": rectilinear at the centre, hyperbolic towards the rim.
// Never outside.
void UnprojectOculus(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float t = view.lensScale;
  const float a = view.outAspect;
  const float du = pt.u - 0.5f;
  const float dv = pt.v - 0.5f;
  const float theta = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  const float x = static_cast<float>(2.0 * pt.X);
  const float y = static_cast<float>(2.0 * pt.Y);
  const float r = std::sqrt(x * x + y * y);
  const float h = 1.0f - 1.0f / (r * t + 1.0f);
  // A rectilinear ray about the +y pole and its polar distance fraction.
  Vec3F b = a <= 1.0f ? Vec3F{-(du / a) * t, 1.0f, dv * t} : Vec3F{-du * t, 1.0f, a * dv * t};
  Normalize3fSafe2(b);
  const float rho = FastAcos(b.y) * 0.31830987334251404f;
  const float w = std::sqrt(du * du + dv * dv);
  out.direction = PolarDirection(theta, rho + (h - rho) * w);
}

void UnprojectPolar(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                    HandlerResult& out) {
  Polar(PolarKind::kPlain, pt, view, out);
}

void UnprojectMagnipolar(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  Polar(PolarKind::kMagnifying, pt, view, out);
}

void UnprojectAnnulus(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                      HandlerResult& out) {
  Polar(PolarKind::kAnnulus, pt, view, out);
}
