#include "projection/input_projections.h"

#include "nets/ray_cast.h"
#include "platform/elementary_math.h"

#include <cmath>

#include "nets/poly_net.h"
#include "projection/lazy_tables.h"
#include "projection/sphere/conformal_maps.h"

namespace {

void MarkOutside(InputPoint& p) {
  p.u = -1.0f;
  p.v = -1.0f;
  p.outside = 1;
}

bool OutsideUnitSquare(float u, float v) { return !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f); }

// The single-piece maps whose left and right edges meet at the back of the
// sphere: the right half gets its own region so the seam is never filtered.
void SplitAtBackSeam(InputPoint& p) {
  if (p.u > 0.5f) p.region = kRegionRightHalf;
}

void ProjectMirrorBall(const Vec3F& d, InputPoint& p) {
  const float k = static_cast<float>(1.0 / static_cast<double>(std::sqrt(2.0f * (d.z + 1.0f))));
  p.u = 1.0f - (k * d.x * 0.5f + 0.5f);
  p.v = 1.0f - (k * d.y * 0.5f + 0.5f);
}

// Polar (3), circular 180 (8) and full-frame 180 (9): the angle from the
// view axis grows linearly with the radius.
void ProjectFisheye(const Vec3F& d, float radiusScale, float aspect, bool fullFrame, InputPoint& p) {
  const float a = Atan2Plus180(d.x, d.y);
  const float r = FastAcos(d.z) / kPiF * radiusScale;
  p.u = PortableSin(a) * 0.5f * r + 0.5f;
  p.v = PortableCos(a) * 0.5f * r / (fullFrame ? aspect : 1.0f) + 0.5f;
}

void ProjectOrthographic(const Vec3F& d, InputPoint& p) {
  if (d.z < 0.0f || 1.0f - d.y * d.y < 0.0f) {
    MarkOutside(p);
    return;
  }
  p.u = 1.0f - (d.x + 1.0f) * 0.5f;
  p.v = 1.0f - (d.y + 1.0f) * 0.5f;
}

void ProjectCylindrical(float eu, float ev, float aspect, InputPoint& p) {
  p.u = 1.0f - eu;
  const double t = PortableTan((ev - 0.5f) * kPiF);
  p.v = static_cast<float>(t * 0.125 / static_cast<double>(aspect) + 0.5);
  if (p.v < 0.0f || p.v > 1.0f) {
    MarkOutside(p);
    return;
  }
  SplitAtBackSeam(p);
}

// Ellipsoid (6) and mylar (18): a mirror ball flattened by the factor m.
void ProjectFlattenedBall(const Vec3F& d, float m, InputPoint& p) {
  const float q = d.z + 1.0f;
  const float k = static_cast<float>(1.0 / static_cast<double>(std::sqrt(2.0f * q)));
  Vec3F w = {m * k * d.x, m * k * d.y, std::sqrt(q * 0.5f)};
  Normalize3fSafe(w);
  p.u = 1.0f - (w.x * 0.5f + 0.5f);
  p.v = 1.0f - (w.y * 0.5f + 0.5f);
}

void ProjectMollweide(float eu, float ev, float* table, InputPoint& p) {
  const float phi = (ev - 0.5f) * kPiF;
  const float lambda = (eu - 0.5f) * 2.0f * kPiF;
  const float t = MollweideTheta(phi, table);
  p.u = 1.0f - (PortableCos(t) * lambda / kPiF + 1.0f) * 0.5f;
  p.v = (PortableSin(t) + 1.0f) * 0.5f;
  SplitAtBackSeam(p);
}

void ProjectOneCubeFace(const Vec3F& d, InputPoint& p) {
  if (d.z < 0.3f) {
    p.u = 0.0f;
    p.v = 0.0f;
    p.outside = 1;
    return;
  }
  p.u = (-d.x / d.z) * 0.5f + 0.5f;
  p.v = (-d.y / d.z) * 0.5f + 0.5f;
  if (OutsideUnitSquare(p.u, p.v)) {
    MarkOutside(p);
    p.region = kRegionOutside;
  }
}

void ProjectTilingCubeFace(const Vec3F& d, InputPoint& p) {
  float a, b;
  const int32_t face = CubeFaceOf(d, a, b);
  p.u = a * 0.5f + 0.5f;
  p.v = b * 0.5f + 0.5f;
  if (OutsideUnitSquare(p.u, p.v)) MarkOutside(p);
  p.region = face + 1;
}

// Gores 12 (12), 12 radial (19) and 6 (25): each gore is drawn in the
// polyconic projection about its own central meridian.
void ProjectGores(int32_t n, bool radial, float eu, float ev, InputPoint& p) {
  const float h = static_cast<float>(n) * 0.5f - 0.5f;
  const float nf = static_cast<float>(n);

  // The gore under the direction, counted from the left.
  const float w = 1.0f - eu;
  // Clamped as a float before the cast: w = 1 lies on the right edge of the
  // last gore, and a direction that is not a number must not become an index.
  const int32_t gore = static_cast<int32_t>(std::fmin(std::fmax(std::floor(nf * w), 0.0f), nf - 1.0f));
  const float c = static_cast<float>(gore) - h;

  // Longitude, latitude and the gore's central meridian.
  const float lambda = static_cast<float>((static_cast<double>(w) - 0.5) * 6.283185307);
  const float phi = static_cast<float>((static_cast<double>(ev) - 0.5) * 3.141592653);
  const double lambda0 = static_cast<double>(c) * 6.283185307 / n;

  // Polyconic about lambda0. On the equator the cotangent is
  // infinite; the limit there is px = lambda - lambda0, py = 0.
  double px, py;
  const double dl = static_cast<double>(lambda) - lambda0;
  if (phi == 0.0f) {
    px = dl;
    py = 0.0;
  } else {
    const double e = PortableSin(static_cast<double>(phi)) * dl;
    const double cot = 1.0 / PortableTan(static_cast<double>(phi));
    px = PortableSin(e) * cot;
    py = static_cast<double>(phi) + (1.0 - PortableCos(e)) * cot;
  }

  // Back to the image.
  float u = static_cast<float>((px + lambda0) / 6.283185307 + 0.5);
  float v = static_cast<float>(py / 3.141592653 + 0.5);

  // The radial layout turns each northern gore into a petal of a
  // star around the north pole; the southern half is not drawn.
  if (radial) {
    if (v > 0.5f) {
      v = -1.0f;
    } else {
      const float j = std::floor(nf * u);
      const float a = (nf * u - j - 0.5f) * 2.0f / nf;
      const float t = static_cast<float>(-(static_cast<double>(c) + 0.5) * 6.2831854820251465 / n);
      const float ru = a * PortableCos(t) - v * PortableSin(t) + 0.5f;
      const float rv = a * PortableSin(t) + v * PortableCos(t) + 0.5f;
      u = ru;
      v = rv;
    }
  }

  // Every gore is its own part of the image.
  p.u = u;
  p.v = v;
  p.region = kRegionFirstGore + gore;
  if (OutsideUnitSquare(u, v)) {
    MarkOutside(p);
    p.region = kRegionOutside;
  }
}

void ProjectStrip(float eu, float ev, double centreOffset, double widthScale, InputPoint& p) {
  p.u = 1.0f - static_cast<float>((static_cast<double>(eu) - 0.5 + centreOffset) * widthScale + 0.5);
  if (p.u < 0.0f || p.u > 1.0f) {
    MarkOutside(p);
    return;
  }
  p.v = ev;
}

// The globular projection of the front hemisphere: each meridian is a
// circular arc through both poles.
void ProjectNicolosi(float eu, float ev, InputPoint& p) {
  // Only the front hemisphere is drawn.
  if (eu < 0.25f || eu > 0.75f) {
    MarkOutside(p);
    return;
  }
  // Near the central meridian the arc degenerates into a line;
  // compute at 0.01 and scale back linearly.
  const float phi = (ev - 0.5f) * kPiF;
  float lambda = (eu - 0.5f) * 6.2831855f;
  const bool west = lambda < 0.0f;
  lambda = std::fabs(lambda);
  float raisedFrom = -1.0f;
  if (lambda < 0.01f) {
    raisedFrom = lambda;
    lambda = 0.01f;
  }
  // The meridian's equator crossing, the arc's centre and radius.
  const float b = 2.0f * lambda / kPiF;
  const float c = lambda / kPiF - kPiF / (4.0f * lambda);
  const float r = std::fabs(c - b);
  // The point at its share of the angle from the equator to the pole.
  const float alpha = FastAcos(-c / std::sqrt(c * c + 1.0f));
  const float t = alpha * phi * 2.0f / kPiF;
  const float px = PortableCos(t) * r + c;
  const float py = PortableSin(t) * r;
  // To the image, the western half mirrored back.
  p.u = 1.0f - (px * 0.5f + 0.5f);
  p.v = py * 0.5f + 0.5f;
  if (raisedFrom >= 0.0f) p.u = 0.5f + (p.u - 0.5f) * raisedFrom / 0.01f;
  if (west) p.u = 1.0f - p.u;
}

void ProjectStereographic(const Vec3F& d, InputPoint& p) {
  if (d.z < 0.0f) {
    MarkOutside(p);
    return;
  }
  const float t = FastAcos(d.z);
  const float k = PortableTan(t / 2.0f) * 0.5f;
  float nx = d.x, ny = d.y;
  Normalize2f(nx, ny);  // the exact centre has no direction and yields no number
  p.u = 0.5f - nx * k;
  p.v = 0.5f - ny * k;
}

void ProjectRobinson(float eu, float ev, InputPoint& p) {
  const float px = ((1.0f - eu) - 0.5f) * 2.0f;
  const float py = (ev - 0.5f) * 2.0f;
  float X;
  const float Y = RobinsonLookup(py, X);
  const float qx = px * X;
  if (qx < -1.0f || qx > 1.0f) p.outside = 1;
  p.u = qx * 0.5f + 0.5f;
  p.v = Y * 0.5f + 0.5f;
  SplitAtBackSeam(p);
}

void ProjectMercator(float eu, float ev, float aspect, InputPoint& p) {
  p.u = 1.0f - eu;
  const double t = PortableTan((ev - 0.5f) * kPiF);
  const double m = PortableLog(t + std::sqrt(t * t + 1.0));
  // The height of the strip, A x 2 pi, is an f32 product; only m is f64.
  p.v = static_cast<float>(m / static_cast<double>(aspect * 6.2831855f) + 0.5);
  if (p.v < 0.0f || p.v > 1.0f) p.outside = 1;
}

void ProjectLagrangeInput(const Vec3F& d, InputPoint& p) {
  Vec3 v = {d.x, d.y, d.z};
  Complex q;
  ProjectLagrange(v, q, 0.5);
  p.u = static_cast<float>(q.re * 0.5 + 0.5);
  p.v = static_cast<float>(q.im * 0.5 + 0.5);
  SplitAtBackSeam(p);
}

void ProjectWinkelInput(float eu, float ev, InputPoint& p) {
  const Complex lonLat = {(static_cast<double>(eu) - 0.5) * 6.283185307179586,
                          (static_cast<double>(ev) - 0.5) * 3.141592653589793};
  Complex q;
  ProjectWinkelTripel(q, lonLat);
  p.u = static_cast<float>(0.5 - 0.5 * q.re / 2.570796326312263);
  p.v = static_cast<float>(0.5 * q.im / 1.5707963267948966 + 0.5);
  SplitAtBackSeam(p);
}

void ProjectHammer(float eu, float ev, InputPoint& p) {
  const float phi = static_cast<float>((static_cast<double>(ev) - 0.5) * 3.141592653);
  const float lambda = static_cast<float>((static_cast<double>(eu) - 0.5) * 6.283185307);
  const float c = PortableCos(phi);
  // The denominator and px are formed in f64 (sine and cosine of the half
  // longitude included) and rounded to f32.
  const double halfLambda = static_cast<double>(lambda) / 2.0;
  const float s = static_cast<float>(std::sqrt(PortableCos(halfLambda) * static_cast<double>(c) + 1.0));
  float px, py;
  if (s == 0.0f) {
    px = 0.0f;
    py = phi < 0.0f ? -1.0f : 1.0f;
  } else {
    px = static_cast<float>(PortableSin(halfLambda) * static_cast<double>(c) / static_cast<double>(s));
    py = PortableSin(phi) / s;
  }
  p.u = 0.5f - px * 0.5f;
  p.v = py * 0.5f + 0.5f;
  SplitAtBackSeam(p);
}

void ProjectEqualAreaCylinder(float eu, float ev, InputPoint& p) {
  p.u = 1.0f - eu;
  p.v = static_cast<float>(PortableSin((static_cast<double>(ev) - 0.5) * 3.141592653) * 0.5 + 0.5);
}

// Zenith and nadir: two 90-degree squares side by side, the view up (face 5)
// on the left and the view down (face 2) on the right, as the output of the
// same name lays them out; the weight fades each square's border.
void ProjectZenithNadir(const Vec3F& d, InputPoint& p) {
  p.inputWeight = 1.0f;
  float a, b;
  const int32_t face = CubeFaceOf(d, a, b);
  if (face == 2) {
    p.region = kRegionDefault;
    p.u = a * 0.25f + 0.75f;
  } else {
    p.region = kRegionRightHalf;
    p.u = a * 0.25f + 0.25f;
  }
  p.v = b * 0.5f + 0.5f;
  float w = 1.0f;
  w = std::fmin(w, 15.0f * p.v);
  w = std::fmin(w, 15.0f * (1.0f - p.v));
  w = std::fmin(w, 30.0f * p.u);
  w = std::fmin(w, 30.0f * (1.0f - p.u));
  w = std::fmin(w, 30.0f * std::fabs(0.5f - p.u));
  p.inputWeight = std::fmax(0.0f, std::fmin(w, 1.0f));
  if (OutsideUnitSquare(p.u, p.v) || (face != 2 && face != 5)) {
    MarkOutside(p);
    p.region = kRegionOutside;
  }
}

// The horizontal and vertical crosses and the six-frame strip are read from
// six face images; the vertical cross holds face 0 upside down.
void ProjectCubeLayout(bool faceZeroTurned, const Vec3F& d, InputPoint& p) {
  float a, b;
  const int32_t face = CubeFaceOf(d, a, b);
  if (faceZeroTurned && face == 0) {
    a = -a;
    b = -b;
  }
  p.u = a * 0.5f + 0.5f;
  p.v = b * 0.5f + 0.5f;
  p.region = face + 1;
  p.imageIndex = face;
}

void ProjectOrtelius(float eu, float ev, InputPoint& p) {
  p.v = ev;
  const float phi = static_cast<float>((static_cast<double>(ev) - 0.5) * 3.1415927410125732);
  const float lambda = static_cast<float>((static_cast<double>(eu) - 0.5) * 6.2831854820251465);
  const float s = lambda >= 0.0f ? 1.0f : -1.0f;
  const float l = std::fabs(lambda);
  const double phi2 = static_cast<double>(phi) * phi;
  if (l == 0.0f) {
    p.u = 0.5f;
  } else {
    double px;
    if (l >= 1.5707964f) {
      // Beyond 90 degrees the meridians are semicircles shifted outward.
      px = std::sqrt(2.46740110027234 - phi2) + (static_cast<double>(l) - 1.5707964f);
    } else {
      const double f = (2.46740110027234 / l + l) * 0.5;
      px = std::sqrt(f * f - phi2) + (static_cast<double>(l) - f);
    }
    p.u = static_cast<float>(0.5 - s * px * 0.15915494f);
  }
  SplitAtBackSeam(p);
}

// A strip from a rotating slit camera: longitude along u, the tangent of the
// latitude along v.
void ProjectSpinner(bool guessWidth, const Vec3F& d, float eu, float aspect, InputPoint& p) {
  float s = eu;
  if (guessWidth) {
    // (eu - 0.5) A in f32; the division by the f64 constant in f64.
    s = static_cast<float>(static_cast<double>((eu - 0.5f) * aspect) / 0.222563115884176 + 0.5);
  }
  p.u = 1.0f - s;
  float r = std::sqrt(d.x * d.x + d.z * d.z);
  if (r == 0.0f) r = 1e-8f;
  p.v = 0.5f - 0.5f * static_cast<float>(1.430781245109842 * d.y) / r;
  if (OutsideUnitSquare(p.u, p.v)) {
    MarkOutside(p);
    return;
  }
  SplitAtBackSeam(p);
}

// The soccer input samples a polyhedral model built by the nets: the face
// the direction passes through, and its point on the model's flat page.
// The model's faces run counter-clockwise seen from outside, so the ray is
// cast along the negated direction.
void ProjectSoccer(const Vec3F& d, const PolyNet* net, FaceLookup* lookup, InputPoint& p) {
  p.u = 0.0f;
  p.v = 0.0f;
  p.outside = 1;
  if (net == nullptr || lookup == nullptr) return;
  const double ray[3] = {-static_cast<double>(d.x), -static_cast<double>(d.y), -static_cast<double>(d.z)};
  uint8_t outside = 1;
  double w0 = 0.0, w1 = 0.0, w2 = 0.0;
  RayCastFacesWeights(ray, net, &outside, lookup, &w0, &w1, &w2);
  if (outside || !lookup->hit) return;
  double page[3];
  TrianglePagePoint(lookup->lastTriangle, w0, w1, w2, page, net);
  p.u = static_cast<float>((page[0] - net->pageRect[0]) * net->pageNormX);
  p.v = static_cast<float>((page[1] - net->pageRect[2]) * net->pageNormY);
  p.outside = 0;
  p.region = lookup->lastTriangle + 3;
}

// The input projections by id, each as the handler its registry row names.
// ProjectToInput gives every handler the direction and its equirectangular
// point (eu, ev).
void Equirectangular(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  p.u = 1.0f - eu;
  p.v = ev;
}
void MirrorBall(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectMirrorBall(d, p); }
void Polar(const InputProjection& in, const Vec3F& d, float, float, InputPoint& p) {
  ProjectFisheye(d, 1.0f, in.aspect, false, p);
}
void Orthographic(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectOrthographic(d, p); }
void Cylindrical(const InputProjection& in, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectCylindrical(eu, ev, in.aspect, p);
}
void Ellipsoid(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) {
  ProjectFlattenedBall(d, 1.1490611f, p);
}
void Mollweide(const InputProjection& in, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectMollweide(eu, ev, in.mollweideTable, p);
}
void Circular180(const InputProjection& in, const Vec3F& d, float, float, InputPoint& p) {
  ProjectFisheye(d, 2.0f, in.aspect, false, p);
  if (FastAcos(d.z) / kPiF * 2.0f > 1.0f) MarkOutside(p);
}
void FullFrame180(const InputProjection& in, const Vec3F& d, float, float, InputPoint& p) {
  ProjectFisheye(d, 2.0f * std::sqrt(in.aspect * in.aspect + 1.0f), in.aspect, true, p);
  if (OutsideUnitSquare(p.u, p.v)) MarkOutside(p);
}
void OneCubeFace(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectOneCubeFace(d, p); }
void TilingCubeFace(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) {
  ProjectTilingCubeFace(d, p);
}
void Gores12(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectGores(12, false, eu, ev, p);
}
void HalfEqui(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectStrip(eu, ev, 0.0, 2.0, p);
}
void Nicolosi(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) { ProjectNicolosi(eu, ev, p); }
void Stereographic(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) {
  ProjectStereographic(d, p);
}
// The image covers 90 degrees of longitude centred 15 degrees to the -x side
// of the front (eu from 1/3 to 7/12).
void QuarterEqui(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectStrip(eu, ev, 0.041666666666666664, 4.0, p);
}
void Robinson(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) { ProjectRobinson(eu, ev, p); }
void Mylar(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectFlattenedBall(d, 1.55f, p); }
void Gores12Radial(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectGores(12, true, eu, ev, p);
}
void Mercator(const InputProjection& in, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectMercator(eu, ev, in.aspect, p);
}
void Lagrange(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectLagrangeInput(d, p); }
void WinkelTripel(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectWinkelInput(eu, ev, p);
}
void Hammer(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) { ProjectHammer(eu, ev, p); }
void EqualAreaCylinder(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectEqualAreaCylinder(eu, ev, p);
}
void Gores6(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectGores(6, false, eu, ev, p);
}
void ZenithNadir(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) { ProjectZenithNadir(d, p); }
void CubeLayout(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) {
  ProjectCubeLayout(false, d, p);
}
void VerticalCross(const InputProjection&, const Vec3F& d, float, float, InputPoint& p) {
  ProjectCubeLayout(true, d, p);
}
void Soccer(const InputProjection& in, const Vec3F& d, float, float, InputPoint& p) {
  ProjectSoccer(d, in.net, in.faceLookup, p);
}
void OrteliusOval(const InputProjection&, const Vec3F&, float eu, float ev, InputPoint& p) {
  ProjectOrtelius(eu, ev, p);
}
void Spinner360(const InputProjection& in, const Vec3F& d, float eu, float, InputPoint& p) {
  ProjectSpinner(false, d, eu, in.aspect, p);
}
void SpinnerGuessWidth(const InputProjection& in, const Vec3F& d, float eu, float, InputPoint& p) {
  ProjectSpinner(true, d, eu, in.aspect, p);
}

// One row per input id, in id order.
constexpr InputRow kInputRows[kInputProjectionCount] = {
    {kInputEquirectangular, "equirectangular", Equirectangular, kWrapColumns, kEdgeOverPoles, kInputFacesNone,
     kInputTableNone, true},
    {kInputMirrorBall, "mirror ball", MirrorBall},
    {kInputPolar, "polar", Polar},
    {kInputOrthographic, "orthographic", Orthographic},
    {kInputCylindrical, "cylindrical", Cylindrical, kWrapColumns, kEdgeTileU},
    {kInputEllipsoid, "ellipsoid", Ellipsoid},
    {kInputMollweide, "Mollweide", Mollweide, kWrapClamp, kEdgeClamp, kInputFacesNone, kInputTableMollweide},
    {kInputCircular180, "circular 180", Circular180},
    {kInputFullFrame180, "full-frame 180", FullFrame180},
    {kInputOneCubeFace, "one cube face", OneCubeFace},
    {kInputTilingCubeFace, "tiling cube face", TilingCubeFace, kWrapBoth},
    {kInputGores12, "gores: 12", Gores12, kWrapColumns, kEdgeTileU},
    {kInputHalfEqui, "half-equi", HalfEqui},
    {kInputNicolosi, "Nicolosi", Nicolosi},
    {kInputStereographic, "stereographic", Stereographic},
    {kInputQuarterEqui, "quarter-equi", QuarterEqui},
    {kInputRobinson, "Robinson", Robinson},
    {kInputMylar, "mylar", Mylar},
    {kInputGores12Radial, "gores: 12 radial", Gores12Radial},
    {kInputMercator, "Mercator", Mercator, kWrapColumns, kEdgeTileU},
    {kInputLagrange, "Lagrange", Lagrange},
    {kInputWinkelTripel, "Winkel Tripel", WinkelTripel},
    {kInputHammer, "Hammer", Hammer},
    {kInputEqualAreaCylinder, "equal-area cylinder", EqualAreaCylinder, kWrapColumns, kEdgeOverPoles},
    {kInputGores6, "gores: 6", Gores6, kWrapColumns, kEdgeTileU},
    {kInputZenithNadir, "zenith & nadir", ZenithNadir},
    {kInputHorizontalCross, "horizontal cross", CubeLayout, kWrapClamp, kEdgeClamp, kInputFacesHorizontalCross},
    {kInputVerticalCross, "vertical cross", VerticalCross, kWrapClamp, kEdgeClamp, kInputFacesVerticalCross},
    {kInputSoccer, "soccer", Soccer, kWrapClamp, kEdgeClamp, kInputFacesNone, kInputTableSoccerNet},
    {kInputOrteliusOval, "Ortelius oval", OrteliusOval},
    {kInputSpinner360, "spinner 360", Spinner360},
    {kInputSpinnerGuessWidth, "spinner guess width", SpinnerGuessWidth},
    {kInputUnitySixFrames, "Unity 6 frames", CubeLayout, kWrapClamp, kEdgeClamp, kInputFacesSixFrameStrip},
};

constexpr bool InputRowsInIdOrder() {
  for (int32_t i = 0; i < kInputProjectionCount; ++i)
    if (kInputRows[i].id != i + 1) return false;
  return true;
}
static_assert(InputRowsInIdOrder(), "input rows are indexed by id - 1");

constexpr InputRow kUnknownInput = {};

}  // namespace

const InputRow& InputRowOf(int32_t id) {
  return id >= 1 && id <= kInputProjectionCount ? kInputRows[id - 1] : kUnknownInput;
}

void ProjectToInput(const InputProjection& input, const Vec3F& direction, InputPoint& point) {
  float eu, ev;
  VectorToUvF(direction, eu, ev);
  const InputRow& row = InputRowOf(input.id);
  if (row.handler != nullptr) row.handler(input, direction, eu, ev, point);
  if (input.flip != 0) point.u = 1.0f - point.u;
}

int32_t CubeFaceOf(const Vec3F& d, float& a, float& b) {
  const float ax = std::fabs(d.x);
  const float ay = std::fabs(d.y);
  const float az = std::fabs(d.z);
  // Ties go to the z axis.
  if (ax > az && ax > ay) {
    if (d.x <= 0.0f) {
      a = d.z / d.x;
      b = d.y / d.x;
      return 1;
    }
    a = d.z / d.x;
    b = -d.y / d.x;
    return 4;
  }
  if (ay > ax && ay > az) {
    if (d.y <= 0.0f) {
      a = d.x / d.y;
      b = d.z / d.y;
      return 2;
    }
    a = -d.x / d.y;
    b = d.z / d.y;
    return 5;
  }
  if (d.z <= 0.0f) {
    a = -d.x / d.z;
    b = d.y / d.z;
    return 0;
  }
  a = -d.x / d.z;
  b = -d.y / d.z;
  return 3;
}

void ProjectWinkelTripel(Complex& out, const Complex& lonLat) {
  const double lambda = lonLat.re;
  const double phi = lonLat.im;
  const double alpha = PortableAcos(PortableCos(phi) * PortableCos(lambda / 2.0));
  const double k = alpha == 0.0 ? 1.0 : alpha / PortableSin(alpha);
  out.re = (PortableSin(lambda / 2.0) * 2.0 * k * PortableCos(phi) + lambda * 0.6366197723675814) / 2.0;
  out.im = (PortableSin(phi) * k + phi) / 2.0;
}

