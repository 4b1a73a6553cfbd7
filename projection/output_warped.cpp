// Folded spheres: gores laid out with flaps that fold over their
// neighbours, as a disc (the disc spheres) or as a strip (the folding
// sphere). Besides the direction their handlers write the point's status
// (-7 a gore, -9 a folded flap, -3 the page beside the strip, -301 - k gore
// k of the disc, -500 - k a flap of gore k) and the disc fields that the
// shading reads.
#include <cmath>

#include "platform/elementary_math.h"
#include "projection/checked_trunc.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/output_ids.h"
#include "projection/projection_view.h"
#include "projection/sphere/complex.h"
#include "projection/sphere/sphere_math.h"

namespace {

constexpr float kPiStoredF = 3.141592653f;  // pi as the folded layouts store it
// Status of gore k of the disc: kDiscGoreStatus - k; of a flap of gore k:
// kDiscFlapStatus - k.
constexpr int32_t kDiscGoreStatus = -301;
constexpr int32_t kDiscFlapStatus = -500;

// The start of every point: outside, no disc part.
void StartFolded(MappedPoint& record, HandlerResult& out) {
  out.outside = true;
  record.status = kPointOutside;
  out.direction = {1.0f, 0.0f, 0.0f};
  record.discIndex = -1;
}

// The mirror image of p across the line through the origin and the unit
// vector m.
Complex MirrorAcrossOriginLine(const Complex& p, const Complex& m) {
  const double t = p.re * m.re + p.im * m.im;
  return {2.0 * t * m.re - p.re, 2.0 * t * m.im - p.im};
}

// One gore c (1..n) of the disc sphere, its point (x, y) turned upright:
// y runs from the disc's centre (0, the north pole) to its rim, and the gore
// is w wide on either side of x = 0. Mode 0 folds the point right of the
// gore back as a flap of the gore before; mode 1 marks the points beside
// the gore as flaps of this gore or the next.
void DiscSphereGore(float x, float y, float G, int32_t goreCount, int32_t c, float s, int32_t mode, MappedPoint& record,
                    Vec3F& direction) {
  record.discIndex = mode;
  const float w = PortableCosF((y - 0.5f) * kPiStoredF) / G;
  Complex P = {-x, y};
  record.status = kPointValid;
  if (mode == 1) {
    if (x < -w) record.status = kDiscFlapStatus - (c - 1) % goreCount;
    if (x > w) record.status = kDiscFlapStatus - c % goreCount;
  }
  if (mode == 0 && x > w) {
    c = c - 1;
    Complex turn, turned;
    ComplexMul(turned, P, ComplexCis(turn, -2.0 * kPi / G));
    Complex axis;
    ComplexCis(axis, kPi / 2.0 - kPi / G);
    P = MirrorAcrossOriginLine(turned, axis);
    record.status = kPointSecondHalf;
    record.discValue = static_cast<float>(ComplexAbs(P) / s);
  }
  Vec3F d;
  UvToVectorF(P.im < 0.0 || P.im > 1.0 ? 0.5f : 0.0f, static_cast<float>(1.0 - P.im), d);
  d.x = static_cast<float>(P.re * kPi);
  Normalize3fSafe(d);
  Vec3 turned = {d.x, d.y, d.z};
  RotateAboutY(turned, -c * 2.0 * kPi / G);
  direction = {static_cast<float>(-turned.x), static_cast<float>(-turned.y), static_cast<float>(turned.z)};
}

}  // namespace

// 300 "disc sphere A", 301 "disc sphere 2": the unit disc cut into G gores
// around its centre, each scaled by the tab size so that its flaps overlap
// the next gore.
void UnprojectDiscSphere(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                         HandlerResult& out) {
  const float x = static_cast<float>(pt.Px);
  const float y = static_cast<float>(pt.Py);
  const float G = view.goreCount;
  const float s = view.tabs * 0.01f + 1.0f;
  const int32_t mode = view.outputId == kOutputDiscSphereA ? 0 : 1;
  StartFolded(record, out);
  if (x * x + y * y > 1.0f) return;
  // Gore counts below 1 are not served.
  int32_t goreCount, sector;
  if (!CheckedTruncToInt32(G, goreCount) || goreCount < 1) return;
  float t, r;
  PolarFromXY(x, y, t, r);
  if (!CheckedTruncToInt32(std::floor((kPiF / G + t) * G / (2.0f * kPiF)), sector)) return;
  out.outside = false;
  record.status = kPointValid;

  // The gore k under the point, turned upright and scaled.
  const int32_t k = (goreCount - sector) % goreCount;
  const float g = static_cast<float>(k / G * (2.0f * kPiF)) + kPiF / 2.0f;
  const float cg = PortableCosF(g), sg = PortableSinF(g);
  DiscSphereGore((cg * x - sg * y) * s, (sg * x + cg * y) * s, G, goreCount, goreCount - k, s, mode, record,
                 out.direction);
  const bool flap = mode == 0 ? record.status == kPointSecondHalf : record.status <= kDiscFlapStatus;
  if (!flap) record.status = kDiscGoreStatus - k;
}

// 288 "folding sphere": a strip of G gores, each with a flap left of its
// curved edge that folds over the gore before, and flaps above and below
// that fold over the poles; the page left of the strip is marked.
void UnprojectFoldingSphere(const OutputPoint& pt, const ProjectionView& view, MappedPoint& record, FaceLookup*,
                            HandlerResult& out) {
  const float x = static_cast<float>(pt.X);
  const float y = static_cast<float>(pt.Y);
  const float G = view.goreCount;
  constexpr float t = 1.0f;  // one fold
  StartFolded(record, out);

  // The strip's height and its pole flaps.
  const float k = 2.0f * t + 1.0f;
  const float h = 0.5f / k;
  const float H = h + 0.037f;
  if (y < -H / 2.0f || y > H / 2.0f) return;
  const bool poleFlap = y < -h / 2.0f || y > h / 2.0f;

  // The flap column left of the strip is page; then the gore under x.
  const float a = t / (G * k);
  const float u = (x - a / 2.0f) + 0.5f;
  if (-a < u && u < 0.0f) {
    record.status = kPointOnNetPage;
    return;
  }
  const float q = G * u;
  const float column = std::floor(q);
  int32_t gi;
  if (!(column >= 0.0f && column <= G - 1.0f) || !CheckedTruncToInt32(column, gi)) return;
  out.outside = false;
  record.status = kPointValid;

  // Across the gore f runs from -t to t + 1; left of the curved edge the
  // point lies on the flap of the gore before.
  float f = ((q - column) * k) - t;
  const float Y = y / h;
  const float e = PortableCosF(Y * kPiStoredF);
  int32_t shift = 0;
  if (0.5f - 0.5f * e > f) {
    record.status = kPointSecondHalf;
    record.discIndex = 1;
    f = 1.0f - f;
    shift = -1;
  }
  Vec3F d;
  UvToVectorF(poleFlap ? 0.5f : 0.0f, Y + 0.5f, d);
  d.x = (f - 0.5f) * 2.0f * PortableTanF(kPiStoredF / G);
  Normalize3fSafe(d);
  Vec3 turned = {d.x, d.y, d.z};
  RotateAboutY(turned, -(gi + shift) * 2.0 * kPi / G);
  out.direction = ToVec3F(turned);
}
