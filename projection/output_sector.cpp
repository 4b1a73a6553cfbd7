// The lobed outputs of the sector layouts: clovers, calyxes, sprockets,
// incurvates and, through their nets, the stars and the other net-drawn
// sector shapes.
#include <cmath>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/sector_mapping.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/square_conformal.h"
#include "projection/thorn_layout.h"

namespace {

constexpr double kEighthTurn = 0.78539816325;
constexpr double kThornTilt = -0.6154797086703873;
constexpr double kTurn210 = 3.6651914285982987;

// A stereographic disc: the point's chart shifted by -1/2 and doubled; the
// southern half is outside.
void SectorKind0(const Complex& p, bool& outside, Vec3& dir) {
  InverseStereographic({2.0 * p.re - 1.0, 2.0 * p.im}, dir);
  if (dir.z < 0.0) {
    outside = true;
    return;
  }
  dir = {-dir.y, dir.x, dir.z};
}

// The plane opened by 4/3; outside where the power overflows its sector.
void SectorKind1(const Complex& p, bool& outside, Vec3& dir) {
  const Complex q = {p.re * 2.0 / 1.2070313, p.im * 2.0 / 1.2070313};
  PlaneConformalPower(q, 4.0 / 3.0, outside, dir, true);
  dir = {dir.x, dir.z, -dir.y};
}

// The thorn face under the opened point, stood on its cube vertex.
void ThornBase(const Complex& p, bool& outside, Vec3& dir, TiledImage* lut) {
  Vec3F d = {0.0f, 0.0f, 1.0f};
  UnprojectThorn(static_cast<float>(p.re), static_cast<float>(p.im), 4, 4, d, outside, lut, false, false);
  dir = {d.x, d.y, d.z};
}

void StandOnVertex(Vec3& dir) {
  RotateAboutZ(dir, kEighthTurn);
  RotateAboutX(dir, kThornTilt);
}

// The net's direction at the page point q, or outside.
bool NetDirection(const Complex& q, const PolyNet* net, void* context, FaceLookup* lookup, Vec3& abc) {
  if (net == nullptr || lookup == nullptr) return false;
  float d[3] = {0.0f, 0.0f, 1.0f};
  uint8_t netOutside = 1;
  FindNetTriangle(d, net, context, static_cast<float>(q.re), static_cast<float>(q.im), &netOutside, lookup);
  abc = {d[0], d[1], d[2]};
  return netOutside == 0;
}

// Page position of the net's vertex 0.
Complex FirstPageVertex(const PolyNet* net) {
  if (net == nullptr || net->vertexCount2D < 1) return {0.0, 0.0};
  return {net->pageVertices[0].x, net->pageVertices[0].y};
}

// The net base mappings: the page point each hands to the net and the order
// in which it takes the net's direction (a, b, c).
bool NetBase(int32_t kind, const Complex& p, const PolyNet* net, void* context, FaceLookup* lookup, Vec3& dir) {
  Vec3 n;
  switch (kind) {
    case kSectorNetCurved1:
    case kSectorNetCurved2:
    case kSectorNetCurved3:
    case kSectorNetAstercurve:
    case kSectorNetStar:
      if (!NetDirection(p, net, context, lookup, n)) return false;
      dir = {n.x, n.z, -n.y};
      return true;
    case kSectorNetScaled:
      if (!NetDirection({1.2 * p.re, 1.2 * p.im}, net, context, lookup, n)) return false;
      dir = {n.x, n.z, -n.y};
      return true;
    case kSectorNetTrident:
      if (!NetDirection(Times(p, Cis(-kPi / 4.0)), net, context, lookup, n)) return false;
      dir = {-n.z, n.y, n.x};
      return true;
    case kSectorNetZag:
      if (!NetDirection(p, net, context, lookup, n)) return false;
      dir = {-n.y, n.z, -n.x};
      return true;
    case kSectorNetShark:
      if (!NetDirection(p, net, context, lookup, n)) return false;
      RotateAboutY(n, kPi / 10.0);
      dir = {n.x, n.z, -n.y};
      return true;
    case kSectorNetBurst: {
      const Complex q = Power(p, 0.8333333333333334);
      const Complex o = FirstPageVertex(net);
      if (!NetDirection({q.re + o.re, q.im + o.im}, net, context, lookup, n)) return false;
      dir = n;
      return true;
    }
    case kSectorNetShard:
      if (!NetDirection(p, net, context, lookup, n)) return false;
      RotateAboutZ(n, kPi / 4.0);
      dir = n;
      return true;
    case kSectorNetPhenyl:
      if (!NetDirection(Times(p, Cis(kTurn210)), net, context, lookup, n)) return false;
      dir = {n.x, n.z, -n.y};
      return true;
    case kSectorNetQuatretat:
      if (!NetDirection(Times(p, Cis(kTurn210)), net, context, lookup, n)) return false;
      dir = {n.y, n.z, n.x};
      return true;
    case kSectorNetSplat:
      if (!NetDirection(Times(Power(p, 0.75), Cis(-kPi / 4.0)), net, context, lookup, n)) return false;
      dir = {-n.x, -n.y, n.z};
      return true;
    default:
      return false;
  }
}

bool IsNetKind(int32_t kind) { return kind >= kSectorNetCurved1 && kind <= kSectorNetSplat && kind != kSectorThornQuadrants; }

}  // namespace

void MapSectorPoint(const Complex& point, bool& outside, Vec3& dir, TiledImage* lut, void* netContext,
                    const SectorLayout& layout, const PolyNet* net, FaceLookup* lookup) {
  if (lookup != nullptr) lookup->sector = -1;
  const int32_t n = layout.sectors;
  const double d = layout.powerDivisor;
  Complex p = Times(point, {layout.inputCis[0], layout.inputCis[1]});
  // The sector of the point; sector k is centred on the angle -2 pi k / n.
  const double angle = PortableAtan2(p.re, p.im);
  double t = (angle - kPi / 2.0) * n / (2.0 * kPi) + (n + 0.5);
  if (!(t >= 0.0 && t < 2.0 * n + 2.0)) {
    // A point that is not a number lies in no sector.
    outside = true;
    return;
  }
  int32_t k = static_cast<int32_t>(t);
  if (k >= n) k -= n;
  p = Times(p, Cis(2.0 * kPi * k / n));
  outside = true;
  if (lookup != nullptr) lookup->sector = 0;
  // Opened up by the power and scaled.
  p = Power(p, n / (2.0 * d));
  p = {p.re * layout.scale, p.im * layout.scale};
  double e = n / 2.0;
  dir = {0.0, 0.0, 1.0};
  const double x = p.re;
  const double y = p.im;
  switch (layout.kind) {
    case kSectorStereographic:
      outside = false;
      SectorKind0(p, outside, dir);
      break;
    case kSectorConformalPower:
      outside = false;
      SectorKind1(p, outside, dir);
      break;
    case kSectorEllipse:
      outside = false;
      UnprojectEllipse(-y, x - 0.4343354807430048, outside, dir, lut);
      e = 2.0 * e;
      break;
    case kSectorGuyou: {
      outside = false;
      Vec3F g = {0.0f, 0.0f, 1.0f};
      UnprojectGuyou(x, y, outside, g, lut, nullptr);
      dir = {g.x, g.z, -g.y};
      break;
    }
    case kSectorEllipseTurned: {
      outside = false;
      Vec3 g;
      UnprojectEllipse(x, y, outside, g, lut);
      dir = {g.x, g.z, -g.y};
      break;
    }
    case kSectorThorn:
      ThornBase(p, outside, dir, lut);
      if (outside) return;
      StandOnVertex(dir);
      break;
    default:
      if (IsNetKind(layout.kind)) {
        outside = !NetBase(layout.kind, p, net, netContext, lookup, dir);
        if (lookup != nullptr) lookup->sector = k;
        break;
      }
      // The thorn without its early stop, with the quadrant of the point.
      ThornBase(p, outside, dir, lut);
      if (lookup != nullptr) lookup->quadrant = (x > 0.0 ? 0 : 2) + (y > 0.0 ? 0 : 1);
      StandOnVertex(dir);
      break;
  }
  if (outside) return;
  // Closed by the inverse power and turned back into the sector.
  bool overflow = false;
  ConformalPower(dir, e / d, overflow, layout.moebiusShift);
  RotateAboutY(dir, layout.sectorTurnFactor * (-2.0 * kPi) * k / n);
  dir = {dir.x, -dir.z, dir.y};
  if (layout.turn != 0.0) RotateAboutZ(dir, layout.turn);
  if (layout.tilt != 0.0) RotateAboutY(dir, layout.tilt);
}

void MapSectorPointF(const Complex& point, bool& outside, Vec3F& dir, TiledImage* lut, void* netContext,
                     const SectorLayout& layout, const PolyNet* net, FaceLookup* lookup) {
  Vec3 d = {0.0, 0.0, 1.0};
  MapSectorPoint(point, outside, d, lut, netContext, layout, net, lookup);
  dir = ToVec3F(d);
}

// 51, 108-112, 146-149, 164, 165, 251, 252: the view's sector layout at the
// frame point.
void UnprojectSector(const OutputPoint& pt, const ProjectionView& view, MappedPoint&, FaceLookup* lookup,
                     HandlerResult& out) {
  void* context = view.pageNet != nullptr ? view.pageNet->netContext : nullptr;
  MapSectorPointF({pt.Px, pt.Py}, out.outside, out.direction, view.lut, context, view.sector, view.pageNet, lookup);
}
