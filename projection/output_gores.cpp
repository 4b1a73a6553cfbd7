// Gores, stars, globes, cylinders and view grids: outputs that cut the sphere
// into pieces and lay the pieces out flat, each with an inverse of its own.
//
// Notation: P the frame point (Px, Py), X, Y the inline plane point (both
// doubles); directions and most of the arithmetic are single precision.
#include <algorithm>
#include <cmath>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/checked_trunc.h"
#include "projection/lazy_tables.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/sphere_math.h"

namespace {

constexpr float kTwoPiF = 6.2831855f;
constexpr float kHalfPiF = 1.5707964f;
constexpr double kEighthTurn = 0.78539816325;
constexpr float kPiStoredF = 3.141592653f;  // pi as the cylinder layouts store it

// The plane turn of a gore: a little more than 2 pi, so that neighbouring
// gores leave a hairline between them.
constexpr float kGoreTurn = 6.2846084f;

Vec3F Normalized(Vec3F d) {
  Normalize3fSafe2(d);
  return d;
}

// A direction built about the +y pole, with the pole turned onto the view
// axis +z.
Vec3F PoleToViewAxis(const Vec3F& d) { return {d.x, -d.z, d.y}; }

// ---- Gores ----------------------------------------------------------------

// The latitude of the polyconic plane point (b across, a along the central
// meridian), by Newton's method from the central meridian's latitude a.
float PolyconicLatitude(float a, float b) {
  if (a == 0.0f) return 5e-5f;
  float phi = a;
  for (int32_t n = 0; n < 10; ++n) {
    const float T = PortableTanF(phi);
    const float d = -((T * phi + 1.0f) * a - phi - (phi * phi + a * a + b * b) * 0.5f * T) / ((phi - a) / T - 1.0f);
    phi += d;
    if (std::fabs(d) < 5e-6f || std::fabs(d) > 10.0f) break;
  }
  return phi;
}

// The gores' layout: which gores are shown, the latitude they end at, and
// the plane point (A down the gores, B across them, in gore units after the
// scaling) of the frame point.
struct GoreLayout {
  float A, B;
  int32_t first, end;  // gores first .. end - 1 are drawn
  float latitudeLimit;
};

// The umbrella's panels: eight gores around the centre, each turned onto
// its sector and reaching from the north pole at the centre out to the
// latitude that the FOV gives. False for a point no panel can show.
bool UmbrellaPanel(float x, float y, float gores, float fov, GoreLayout& layout) {
  float t, r;
  PolarFromXY(x, y, t, r);
  int32_t sector;
  if (!CheckedTruncToInt32(std::floor((kPi / gores + t) * 8.0 / 6.2831854820251465), sector)) return false;
  const int32_t j = (18 - sector) % 8;
  const float c0 = (2.0f * j - gores + 1.0f) / (2.0f * gores);
  const float g = (j * 0.125f) * kTwoPiF;
  float f = fov / 180.0f;
  if (f > 0.5f && f < 1.0f) f = f + (0.0625f - (f - 0.75f) * (f - 0.75f)) * 0.3f;
  const float A = layout.A, B = layout.B;
  const float sg = PortableSinF(g), cg = PortableCosF(g);
  layout.A = f * (sg * B + cg * A) - 0.5f;
  layout.B = f * (cg * B - sg * A) + 2.0f * c0;
  layout.first = j;
  layout.end = j + 1;
  layout.latitudeLimit = fov * kPiF / 180.0f - kHalfPiF;
  return true;
}

// The ellipsoid's and the egg's width at the height v of the map: the
// profile's radius at the arc length v against the sphere's cos(latitude).
double EggWidthFactor(double v, float phi, const ProjectionView& view) {
  const int32_t kind = view.outputId == kOutputTunableEgg ? 1 : 0;
  const float q = EggParamForArc(static_cast<float>(v), view.curveTable, view.curveParam, kind);
  Vec3F profile;
  EggProfile(q, profile, view.curveParam, kind);
  const float c = PortableCosF(phi);
  const float s = c == 0.0f ? 1.0f : profile.x / c;
  return s / (view.curveTable[kCurveTableSize - 1] / kPi);
}

}  // namespace

// 36 "gores 12", 37 "gores 24", 38 "gores multi", 53 "gores 6 of 12",
// 61 "gores 3 of 12", 63 "umbrella", 73 "tunable ellipsoid", 74 "tunable
// egg" and the hidden 1044 (18 gores): each gore is one longitude band in
// the polyconic projection about its own central meridian.
void UnprojectGores(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  out.outside = true;
  const int32_t id = view.outputId;
  const float G = view.goreCount;
  int32_t goreCount;
  if (!CheckedTruncToInt32(G, goreCount) || goreCount < 1) return;
  const bool egg = id == kOutputTunableEllipsoid || id == kOutputTunableEgg;
  // The egg's width table is built before the workers start; without it
  // the point is not shown (a worker never builds a shared table).
  if (egg && (view.curveTable == nullptr || !IsLazyTableBuilt(view.curveTable))) return;

  const float x = static_cast<float>(pt.Px);
  const float y = static_cast<float>(pt.Py);
  const float k = id == kOutputGores3Of12 ? 0.5f : (id == kOutputGores6Of12 ? 1.0f : 2.0f);
  GoreLayout layout = {k * y, k * x, 0, goreCount, kHalfPiF};
  if (id == kOutputGores6Of12) {
    layout.first = 3;
    layout.end = 9;
  } else if (id == kOutputGores3Of12) {
    layout.first = 5;
    layout.end = 8;
  } else if (id == kOutputUmbrella && !UmbrellaPanel(x, y, G, view.fov, layout)) {
    return;
  }

  // The gore under the point.
  float B = (layout.B + 1.0f) * 0.5f * G;
  if (id == kOutputGores3Of12) B += 0.5f;
  int32_t gi;
  if (!CheckedTruncToInt32(B < 0.0f ? B - 1.0f : B, gi) || gi < layout.first || gi >= layout.end) return;

  // The polyconic plane point of the gore, widened for the ellipsoid and
  // the egg as their curve parameter grows.
  float a = layout.A * 0.5f * kGoreTurn;
  float b = (B - static_cast<float>(gi) - 0.5f) / G * kGoreTurn;
  if (egg) {
    const float e = std::clamp(view.curveParam - 1.0f, 0.0f, 1.0f);
    const float m = 1.0f - (1.0f - e) * (1.0f - e);
    a *= m * 0.38f + 1.0f;
    b *= m * 0.38f + 1.0f;
  }

  // Latitude and longitude within the gore.
  const float phi = PolyconicLatitude(a, b);
  if (!(phi > -kHalfPiF && phi < layout.latitudeLimit)) return;
  const float sinPhi = PortableSinF(phi);
  float lambda = sinPhi == 0.0f ? 0.0f : PortableAsinF(PortableTanF(phi) * b) / sinPhi;
  if (std::isnan(lambda)) lambda = 0.0f;
  const double v = phi / kPi + 0.5;
  double w = lambda / 6.283185307 + 0.5;
  if (egg) w = (w - 0.5) / EggWidthFactor(v, phi, view) + 0.5;

  const double halfGore = 1.0 / (2.0 * G);
  if (!(w >= 0.5 - halfGore && w <= 0.5 + halfGore)) return;
  out.outside = false;
  const double U = gi / static_cast<double>(G) + 0.5 + w + 0.5 / G;
  Vec3F d;
  UvToVectorF(static_cast<float>(1.0 - (U - std::floor(U))), static_cast<float>(v), d);
  out.direction = d;
}

// 48 "star 3", 49 "star 5": a polar disc of radius 0.4 around the view
// axis, and beyond it n arms that narrow linearly to a point at radius 1,
// the antipode.
void UnprojectStar(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*, HandlerResult& out) {
  out.outside = true;
  const int32_t n = view.outputId == kOutputStar3 ? 3 : 5;
  const float c = n == 3 ? 0.616f : 0.81f;
  const float X = 2.0f * static_cast<float>(pt.X);
  const float Y = (c - 1.0f) * 0.5f + 2.0f * static_cast<float>(pt.Y);
  const float r = std::sqrt(X * X + Y * Y);
  const float h = kPiF / static_cast<float>(n);
  const float t = Atan2Plus180(X, Y);

  // The arm's offset angle e, from the arm the angle falls in.
  const float k = (t + h) / kTwoPiF * static_cast<float>(n);
  float e = 0.0f;
  if (r > 0.4f) {
    const int32_t i = static_cast<int32_t>(k < 0.0f ? k - 1.0f : k);
    e = static_cast<float>(i - (n == 3 ? 1 : 2)) * kTwoPiF / static_cast<float>(n);
  }
  float a = t + h - e;
  for (int32_t round = 0; round < 3; ++round) {
    if (a < 0.0f) a += kTwoPiF;
    if (a > kTwoPiF) a -= kTwoPiF;
  }
  a += e;

  // Beyond the disc the arm narrows by the squeeze s.
  float s = 1.0f;
  if (r > 0.4f) {
    s = 1.0f - (r - 0.4f) / 0.6f;
    if (s == 0.0f) return;
  }
  a = -((a - kPiF - e) / s + e);
  float lo = -kPiF, hi = kPiF;
  if (r > 0.4f) {
    lo = -kPiF / static_cast<float>(n) - e;
    hi = h - e;
  }
  if (!(a >= lo && a <= hi && r >= 0.0f && r <= 1.0f)) return;
  out.outside = false;
  Vec3F d;
  UvToVectorF((a + kPiF + h) / kTwoPiF, r, d);
  out.direction = PoleToViewAxis(d);
}

// 5 "orthographic", 134 "Gilbert", 139 "Quick globe", 143 "Gilbert globe":
// the ball seen from far away, filling the unit disc; the direction is also
// the ball's surface normal for the globe lighting.
void UnprojectGlobe(const OutputPoint& pt, const ProjectionView&, MappedPoint& record, FaceLookup*,
                    HandlerResult& out) {
  const float x = -2.0f * static_cast<float>(pt.Px);
  const float y = -2.0f * static_cast<float>(pt.Py);
  const float q = 1.0f - x * x - y * y;
  if (!(q >= 0.0f)) {
    out.outside = true;
    return;
  }
  out.direction = {x, y, std::sqrt(q)};
  record.normal[0] = out.direction.x;
  record.normal[1] = out.direction.y;
  record.normal[2] = out.direction.z;
}

// 17 "cylindrical": the central cylindrical projection, a full turn across
// the page when it is twice as wide as high. Never outside.
void UnprojectCylindrical(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  const double a = std::min(view.outAspect, 1.0f);
  const double x = 2.0 * a * pt.Px * 3.1415927410125732;
  out.direction = Normalized({static_cast<float>(-PortableSin(x)), static_cast<float>(-8.0 * a * pt.Py),
                              static_cast<float>(PortableCos(x))});
}

// 159 "two cylinders": the two perpendicular cylinders of a Steinmetz solid
// unrolled, the layout turned an eighth of a turn. Each point takes the
// cylinder whose unrolled band it lies nearer the middle of.
void UnprojectTwoCylinders(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*,
                           HandlerResult& out) {
  out.outside = true;
  Complex turn, point;
  ComplexMul(point, Complex{pt.Px, pt.Py}, ComplexCis(turn, -kEighthTurn));
  const float p = static_cast<float>(-point.re);
  const float q = static_cast<float>(-point.im);
  const float sp = PortableSinF(p), cp = PortableCosF(p);
  const float sq = PortableSinF(q), cq = PortableCosF(q);
  Vec3F candidate = {sp, q, cp};  // on the cylinder about y
  if (sp * sp + q * q + cp * cp >= sq * sq + p * p + cq * cq) {
    if (q >= -kPiStoredF && q <= kPiStoredF && cq * cq + p * p < 1.0f) {
      candidate = {p, sq, cq};  // on the cylinder about x
      out.outside = false;
    }
  } else if (p >= -kPiStoredF && p <= kPiStoredF && cp * cp + q * q < 1.0f) {
    out.outside = false;
  }
  Vec3 turned = {candidate.x, candidate.y, candidate.z};
  RotateAboutZ(turned, kEighthTurn);
  out.direction = Normalized(ToVec3F(turned));
}

// 160 "three cylinders": the three cylinders of a tricylinder solid unrolled
// in five pieces; of the pieces that hold the point, the last tested wins.
void UnprojectThreeCylinders(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*,
                             HandlerResult& out) {
  out.outside = true;
  const float P = static_cast<float>(pt.Px);
  const float p = -P;
  const float q = static_cast<float>(-pt.Py);
  const float sp = PortableSinF(p), cp = PortableCosF(p);
  const float sq = PortableSinF(q), cq = PortableCosF(q);
  Vec3F candidate = {sp, q, cp};
  // A piece holds the point when both squared sums stay below 1.
  const auto holds = [](float c, float s, float m) { return c * c + m * m < 1.0f && s * s + m * m < 1.0f; };
  if (p >= -kPiStoredF && p <= kPiStoredF && holds(cp, sp, q)) {
    candidate = {sp, q, cp};
    out.outside = false;
  }
  if (q >= -kHalfPiF && q <= kHalfPiF) {
    if (holds(cq, sq, p)) {
      candidate = {p, sq, cq};
      out.outside = false;
    }
    float m = P - kPiStoredF;
    if (holds(cq, sq, m)) {
      candidate = {m, sq, -cq};
      out.outside = false;
    }
    m = kHalfPiF - P;
    if (holds(cq, sq, m)) {
      candidate = {-cq, sq, m};
      out.outside = false;
    }
    m = P + kHalfPiF;
    if (holds(cq, sq, m)) {
      candidate = {cq, sq, m};
      out.outside = false;
    }
  }
  out.direction = Normalized(candidate);
}

// The view of one grid cell: the rectilinear ray through the cell's point
// (cell-centred, t the lens scale), turned from +z onto the cell's centre.
static Vec3F CellRay(float cu, float cv, float t, const Vec3F& centre) {
  const Vec3F d = Normalized({-cu * t, -cv * t, 1.0f});
  Mat4F m;
  RotationBetweenF({0.0f, 0.0f, 1.0f}, centre, m);
  Vec3F turned;
  Vec3TimesMat4F(d, m, turned);
  return turned;
}

// The grid cell under the frame point of a columns x rows layout: cells count
// down the columns first. False outside the grid.
static bool GridCell(const OutputPoint& pt, const ProjectionView& view, int32_t& cell, float& cu, float& cv) {
  const int32_t columns = view.gridColumns, rows = view.gridRows;
  const float u = static_cast<float>(columns) * 0.5f + static_cast<float>(pt.Px);
  const float v = static_cast<float>(rows) * 0.5f + static_cast<float>(pt.Py);
  if (!(u > 0.0f && u < static_cast<float>(columns) && v > 0.0f && v < static_cast<float>(rows))) return false;
  const int32_t i = static_cast<int32_t>(u), j = static_cast<int32_t>(v);
  cell = i * rows + j;
  cu = u - static_cast<float>(i) - 0.5f;
  cv = v - static_cast<float>(j) - 0.5f;
  return true;
}

// 75-79 "4 views" .. "72 views": one rectilinear view per face of the page
// net, looking along the face's normal; the cell number is the point's
// status. Without the net's faces nothing is shown.
void UnprojectViews(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                    HandlerResult& out) {
  out.outside = true;
  int32_t cell;
  float cu, cv;
  if (!GridCell(pt, view, cell, cu, cv)) return;
  const PolyNet* net = view.pageNet;
  const int32_t faces = net != nullptr ? std::min(net->faceCount, kNetMaxFaces) : 0;
  if (cell < 0 || cell >= faces) return;
  out.outside = false;
  const double* n = net->faces[cell].normal;
  out.direction = CellRay(cu, cv, view.lensScale,
                          {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])});
  out.statusOverride = cell;
  record.viewCell = cell;
}

// 337 "Unity 6 frames": six 90-degree views side by side, the faces of a
// cube map in the order -x, +x, +y, -y, +z, -z.
void UnprojectSixFrames(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                        HandlerResult& out) {
  static constexpr Vec3F kCentres[6] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                        {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
  out.outside = true;
  int32_t cell;
  float cu, cv;
  if (!GridCell(pt, view, cell, cu, cv) || cell < 0 || cell >= 6) return;
  out.outside = false;
  if (cell == 5) {
    // The back view is the front view turned half a turn about y.
    const Vec3F d = Normalized({-2.0f * cu, -2.0f * cv, 1.0f});
    out.direction = {-d.x, d.y, -d.z};
  } else {
    out.direction = CellRay(cu, cv, 2.0f, kCentres[cell]);
  }
  out.statusOverride = cell;
  record.viewCell = cell;
}

// Which side of the line through a and b the point p lies on: negative when
// a, b, p turn clockwise.
static float SideOfLine(const Complex& a, const Complex& b, const Complex& p) {
  return static_cast<float>((b.im - p.im) * (a.re - p.re) - (a.im - p.im) * (b.re - p.re));
}

// The mirror image of p across the line through a and b (a and b distinct).
static Complex MirrorAcrossLine(const Complex& a, const Complex& b, const Complex& p) {
  const double dx = b.re - a.re, dy = b.im - a.im;
  const double t = ((p.re - a.re) * dx + (p.im - a.im) * dy) / (dx * dx + dy * dy);
  const double fx = a.re + t * dx, fy = a.im + t * dy;
  return {2.0 * fx - p.re, 2.0 * fy - p.im};
}

// 338 "mirrors": a kaleidoscope of 150 random mirror lines; the point is
// reflected across every line it lies on the negative side of, in order,
// and the final point, scaled by 0.1, is read as an equirectangular point.
void UnprojectMirrors(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                      HandlerResult& out) {
  // The offsets are drawn before the workers start; without them the point
  // is not shown.
  if (view.mirrors == nullptr) {
    out.outside = true;
    return;
  }
  record.status = kPointValid;
  Complex p = {pt.Px, pt.Py};
  for (int32_t k = 0; k < kMirrorOffsetCount; ++k) {
    const Complex a = {view.mirrors->offsets[0][k][0], view.mirrors->offsets[0][k][1]};
    const Complex b = {view.mirrors->offsets[1][k][0], view.mirrors->offsets[1][k][1]};
    if (SideOfLine(a, b, p) < 0.0f) p = MirrorAcrossLine(a, b, p);
  }
  Vec3F d;
  UvToVectorF(static_cast<float>(p.re * 0.1), static_cast<float>(p.im * 0.1), d);
  out.direction = d;
}

// The hidden 1042: the unit disc with the north pole at its centre and the
// south pole on its rim, the radius linear in latitude.
void UnprojectDisc(const OutputPoint& pt, const ProjectionView&, MappedPoint&, FaceLookup*, HandlerResult& out) {
  const float x = 2.0f * static_cast<float>(pt.X);
  const float y = 2.0f * static_cast<float>(pt.Y);
  const float r2 = x * x + y * y;
  if (!(r2 <= 1.0f && r2 >= 0.0f)) {
    out.outside = true;
    return;
  }
  const float t = Atan2Plus180(static_cast<float>(pt.X), static_cast<float>(pt.Y));
  Vec3F d;
  UvToVectorF(-t / kTwoPiF, std::sqrt(r2), d);
  out.direction = d;
}
