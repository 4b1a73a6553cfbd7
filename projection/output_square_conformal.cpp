// Quincunx and square-conformal outputs: Peirce's quincunx and its relatives
// with other lobe counts, chevron, Adams' squares, Guyou, wide rect and the
// ellipse, all on the square-to-disc table; equal squarea and Winkel Tripel
// on tables of their own.
#include <cmath>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/projection_lut.h"
#include "projection/square_conformal.h"

namespace {

constexpr double kHalfRoot2 = 0.7071067811865476;
// The -45-degree turn of the Guyou and wide-rect squares, stored a hair off.
constexpr Complex kTurnGuyou = {0.7071067811865476, -0.707106781186548};

bool InUnitSquare(const Complex& s) { return s.re >= 0.0 && s.re <= 1.0 && s.im >= 0.0 && s.im <= 1.0; }

// The disc point of the quincunx square s, raised and turned, on the sphere.
void QuincunxDirection(const Complex& s, TiledImage* lut, double p, double a, Vec3F& dir) {
  Complex w = Times(Power(SquareToDiscLut(s, lut), p), Cis(a));
  StereoPlaneToSphereF(static_cast<float>(2.0 * w.re), static_cast<float>(2.0 * w.im), dir);
}

// The page position of a net's page vertex; (0, 0) for an index it has not.
Complex PageVertexXY(const PolyNet* net, int32_t i) {
  if (i < 0 || i >= net->vertexCount2D) return {0.0, 0.0};
  return {net->pageVertices[i].x, net->pageVertices[i].y};
}

bool IsQuincunxNetShape(int32_t shape) { return shape == 184 || shape == 186 || shape == 188 || shape == 190; }

}  // namespace

Complex SquareToDiscLut(const Complex& s, TiledImage* lut) {
  Complex q = {2.0 * (s.re - 0.5), 2.0 * (s.im - 0.5)};
  int32_t flags;
  FoldOctant(q, flags);
  Complex w = LoadLut1(q, lut);
  UnfoldOctant(w, flags);
  return Times(w, {kHalfRoot2, kHalfRoot2});
}

void UnprojectPeirceQuincunx(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double p, double a) {
  if (x < -1.0 || x > 1.0 || y < -1.0 || y > 1.0) {
    outside = true;
    dir = {0.0f, 0.0f, 1.0f};
    return;
  }
  outside = false;
  // The diamond turned into the unit square (the constants stored a hair
  // above 1/2).
  Complex s = Times({x, y}, {0.5000000000000007, -0.5000000000000007});
  s = {s.re + 0.5, s.im + 0.5};
  if (InUnitSquare(s)) {
    QuincunxDirection(s, lut, p, a, dir);
    return;
  }
  // A corner triangle: reflected into the square, on the southern hemisphere.
  const double sum = s.re + s.im;
  const double difference = s.re - s.im;
  if (s.re >= 1.0 && sum < 2.0 && difference < 1.0) {
    s.re = 2.0 - s.re;
  } else if (s.re < 0.0 && sum > 0.0 && difference > -1.0) {
    s.re = -s.re;
  } else if (s.im >= 1.0 && sum < 2.0 && difference > -1.0) {
    s.im = 2.0 - s.im;
  } else if (s.im < 0.0 && difference < 1.0 && sum > 0.0) {
    s.im = -s.im;
  } else {
    // The rim of the corner triangles.
    outside = true;
    dir = {0.0f, 0.0f, 1.0f};
    return;
  }
  QuincunxDirection(s, lut, p, a, dir);
  dir.z = -dir.z;
}

void UnprojectNCunx(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double p, int32_t n, double a,
                    double scale, double ox, double oy) {
  Complex q = Times({(x + ox) / scale, (y + oy) / scale}, Cis(a));
  const double t = PortableAtan2(q.re, q.im);
  // The lobes that the power would lay over each other are turned apart.
  double b = 0.0;
  if (n == 5) {
    const double e = 6.283185307 / (p * 0.25);
    if (t > -2.1991148574948967 && t <= -kPi / 2.0) b = e;
    if (t > -kPi / 2.0 && t < -0.9424777960948966) b = -e;
  } else if (n == 6) {
    if (t > -2.6179938777948966 && t < -kPi / 2.0) b = 2.094395102;
    if (t > -kPi / 2.0 && t < -0.5235987757948966) b = -2.094395102;
  }
  q = Power(q, p);
  UnprojectPeirceQuincunx(q.re, q.im, outside, dir, lut, 1.0 / p, b);
}

void UnprojectChevron(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, double ox, double oy) {
  const Complex q = Times({x + ox, y + oy}, Cis(0.78539816325));
  const double t = PortableAtan2(q.re, q.im);
  UnprojectPeirceQuincunx(q.re, q.im, outside, dir, lut, 4.0 / 3.0, -0.5235987755);
  // The notch of the chevron.
  if (t > -1.5707963265 && t < 0.0) outside = true;
}

void UnprojectAdams(double x, double y, bool& outside, Vec3& dir, TiledImage* lut, int32_t mode, Complex* planeOut) {
  const Complex s = {x + 0.5, y + 0.5};
  if (!InUnitSquare(s)) {
    outside = true;
    if (planeOut != nullptr) *planeOut = {0.0, 0.0};
    return;
  }
  outside = false;
  Complex w = SquareToDiscLut(s, lut);
  if (mode == 2 || mode == 3) w = Times(w, {kHalfRoot2, -kHalfRoot2});
  // The disc opened to the whole sphere; a sector overflow is outside.
  PlaneConformalPower(w, 2.0, outside, dir, true);
  if (planeOut != nullptr) *planeOut = w;
}

void UnprojectGuyou(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut, Complex* planeOut) {
  Complex s = {x + 1.0, y + 0.5};
  if (s.re < 0.0 || s.re > 2.0 || s.im < 0.0 || s.im > 1.0) {
    outside = true;
    if (planeOut != nullptr) *planeOut = {0.0, 0.0};
    return;
  }
  outside = false;
  const bool left = s.re < 1.0;
  if (!left) s.re -= 1.0;
  const Complex w = Times(SquareToDiscLut(s, lut), kTurnGuyou);
  Vec3F d;
  StereoPlaneToSphereF(static_cast<float>(2.0 * w.re), static_cast<float>(2.0 * w.im), d);
  // Each square is one hemisphere, turned a quarter turn about y.
  dir = left ? Vec3F{d.z, d.y, -d.x} : Vec3F{-d.z, d.y, d.x};
  if (planeOut != nullptr) *planeOut = w;
}

void UnprojectWideRect(double x, double y, bool& outside, Vec3& dir, TiledImage* lut) {
  const Complex s = {(y + 0.25) + 0.5, 0.5 - x};
  dir = {0.0, 0.0, 1.0};
  if (InUnitSquare(s)) {
    outside = false;
    const Complex w = Times(SquareToDiscLut(s, lut), kTurnGuyou);
    PlaneConformalPower(w, 2.0, outside, dir, true);
  } else {
    outside = true;
  }
  dir = {-dir.y, dir.z, -dir.x};
  ConformalPower(dir, 0.5, outside, 0.0);
  MobiusShift(dir, 0.17162937594758676);
}

void EllipseCore(double x, double y, bool& outside, Vec3& dir, TiledImage* lut) {
  dir = {0.0, 0.0, 1.0};
  UnprojectAdams(y, -x, outside, dir, lut, 3, nullptr);
  dir = {-dir.y, dir.z, -dir.x};
  MobiusShift(dir, 0.08645612373948097);
  ConformalPowerYZ(dir, 0.5, outside);
  dir = {dir.x, -dir.z, dir.y};
}

void UnprojectEllipse(double x, double y, bool& outside, Vec3& dir, TiledImage* lut) {
  Complex q;
  ComplexAsin(q, {2.0 * x, 2.0 * y});
  EllipseCore(q.re * 0.3183098861837907, q.im * 0.3183098861837907, outside, dir, lut);
}

void UnprojectEqualSquarea(double x, double y, bool& outside, Vec3F& dir, TiledImage* lut) {
  if (x < -1.0 || x > 1.0 || y < -1.0 || y > 1.0) {
    outside = true;
    dir = {0.0f, 0.0f, 1.0f};
    return;
  }
  outside = false;
  const double sx = x < 0.0 ? -1.0 : 1.0;
  const double sy = y < 0.0 ? -1.0 : 1.0;
  Vec3 d = LoadLut12({std::fabs(x), std::fabs(y)}, lut);
  Normalize3d(d);
  dir = ToVec3F(Vec3{sx * d.x, sy * d.y, d.z});
}

void UnprojectWinkelTripel(Complex& point, TiledImage* lut, Vec3F& dir, bool& outside) {
  point.re = point.re / 2.570796326312263;
  point.im = point.im / (kPi / 2.0);
  if (point.re < -1.0 || point.re > 1.0 || point.im < -1.0 || point.im > 1.0) {
    outside = true;
    return;
  }
  const float sx = point.re < 0.0 ? -1.0f : 1.0f;
  const float sy = point.im < 0.0 ? -1.0f : 1.0f;
  const Complex lonLat = LoadLut10({std::fabs(point.re), std::fabs(point.im)}, lut);
  const float lambda = -sx * static_cast<float>(lonLat.re);
  const float phi = static_cast<float>(lonLat.im);
  // Beyond the outline the table's longitude passes +-pi.
  if (lambda < -3.141592653f || lambda > 3.141592653f) {
    outside = true;
    return;
  }
  outside = false;
  UvToVectorF(static_cast<float>(lambda * 0.15915494309189535 + 0.5),
              static_cast<float>(sy * phi * 0.3183098861837907 + 0.5), dir);
}

void MapQuincunxFace(Vec3F& dir, const PolyNet* net, double px, double py, bool& outside, const FaceLookup* lookup,
                     TiledImage* lut) {
  if (net == nullptr || lookup == nullptr || !lookup->hit || !IsQuincunxNetShape(net->shapeId)) return;
  const int32_t t = lookup->lastTriangle;
  if (t < 0 || t >= net->triangleCount) return;
  // The two halves of the square are the net's pieces 1 and 2.
  const int32_t half = net->triangles[t].piece;
  if (half != 1 && half != 2) {
    outside = true;
    return;
  }
  // The 2D vertices where the piece's three anchor vertices landed.
  const int32_t first = half == 1 ? kNetAnchorLanded : kNetAnchorLanded + 3;
  const Complex a = PageVertexXY(net, net->anchors[first]);
  const Complex b = PageVertexXY(net, net->anchors[first + 1]);
  const Complex c = PageVertexXY(net, net->anchors[first + 2]);
  // Barycentric weights of the page point; A goes to (0, 1), B to (-1, 0)
  // and C to (0, -1) of the quincunx square.
  const double d = (b.im - c.im) * (a.re - c.re) + (c.re - b.re) * (a.im - c.im);
  const double w0 = ((b.im - c.im) * (px - c.re) + (c.re - b.re) * (py - c.im)) / d;
  const double w1 = ((c.im - a.im) * (px - c.re) + (a.re - c.re) * (py - c.im)) / d;
  const double w2 = 1.0 - w0 - w1;
  UnprojectPeirceQuincunx(-w1, w0 - w2, outside, dir, lut, 1.0, 0.0);
  if (half == 2) {
    dir.x = -dir.x;
    dir.z = -dir.z;
  }
  dir = {dir.x, dir.z, -dir.y};
}

// 35 "Winkel Tripel".
void UnprojectWinkelTripelOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                                 HandlerResult& out) {
  Complex point = {pt.X, pt.Y};
  UnprojectWinkelTripel(point, view.lut, out.direction, out.outside);
}

// 90 "Adams 1" and 91 "Adams 2": the two differ by a 45-degree turn of the
// disc point before the power.
static void AdamsOutput(int32_t mode, const OutputPoint& pt, const ProjectionView& view, HandlerResult& out) {
  Vec3 d = {0.0, 0.0, 1.0};
  UnprojectAdams(pt.X, pt.Y, out.outside, d, view.lut, mode, nullptr);
  out.direction = ToVec3F(d);
}

void UnprojectAdams1(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                     HandlerResult& out) {
  AdamsOutput(1, pt, view, out);
}

void UnprojectAdams2(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                     HandlerResult& out) {
  AdamsOutput(2, pt, view, out);
}

// 92 "trecunx", 93 "quadracunx", 95 "sexacunx", 96 "septecunx".
void UnprojectTrecunx(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                      HandlerResult& out) {
  UnprojectNCunx(pt.X, pt.Y, out.outside, out.direction, view.lut, 0.5, 2, 1.5707963267948966, 0.5, 0.0, 0.0);
}

void UnprojectQuadracunx(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                         HandlerResult& out) {
  UnprojectNCunx(pt.X, pt.Y, out.outside, out.direction, view.lut, 0.75, 3, 0.5235987755, 0.727802037845706, 0.0,
                 -0.21398305084745764);
}

void UnprojectSexacunx(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                       HandlerResult& out) {
  UnprojectNCunx(pt.X, pt.Y, out.outside, out.direction, view.lut, 1.25, 5, -0.3141592653, 0.7955812101910829, 0.0,
                 -0.101);
}

void UnprojectSeptecunx(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                        HandlerResult& out) {
  UnprojectNCunx(pt.X, pt.Y, out.outside, out.direction, view.lut, 1.5, 6, 0.5235987755, 0.7911392405063291, 0.0,
                 0.0);
}

// 94 "Peirce quincunx".
void UnprojectPeirceQuincunxOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                                   HandlerResult& out) {
  UnprojectPeirceQuincunx(pt.X, pt.Y, out.outside, out.direction, view.lut, 1.0, 0.0);
}

// 99 "Guyou".
void UnprojectGuyouOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                          HandlerResult& out) {
  UnprojectGuyou(pt.X, pt.Y, out.outside, out.direction, view.lut, nullptr);
}

// 119 "wide rect".
void UnprojectWideRectOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                             HandlerResult& out) {
  Vec3 d;
  UnprojectWideRect(pt.X, pt.Y, out.outside, d, view.lut);
  out.direction = ToVec3F(d);
}

// 121 "ellipse".
void UnprojectEllipseOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                            HandlerResult& out) {
  Vec3 d;
  UnprojectEllipse(pt.X, pt.Y, out.outside, d, view.lut);
  out.direction = ToVec3F(d);
}

// 128 "chevron": its frame is not centred vertically, so the offset is
// carried here.
void UnprojectChevronOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                            HandlerResult& out) {
  UnprojectChevron(pt.X, pt.Y, out.outside, out.direction, view.lut, 0.0, -0.35355339059327373);
}

// 140 "equal squarea".
void UnprojectEqualSquareaOutput(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup*,
                                 HandlerResult& out) {
  UnprojectEqualSquarea(pt.X, pt.Y, out.outside, out.direction, view.lut);
}
