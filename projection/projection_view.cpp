#include "projection/projection_view.h"
#include "projection/elementary_math.h"

#include <cmath>
#include <initializer_list>

#include "nets/poly_net.h"
#include "projection/sphere_math.h"

namespace {

bool IdIn(int32_t id, std::initializer_list<int32_t> ids) {
  for (int32_t i : ids) {
    if (i == id) return true;
  }
  return false;
}

struct PlaneRect {
  double xMin, yMin, xMax, yMax;
};

// The strip of the folding sphere (one fold, t = 1): its page height and the
// width of the flap column left of the strip.
float FoldingSphereExtentY(float t) { return 0.5f / (2.0f * t + 1.0f) + 0.037f; }
float FoldingSphereExtentX(float gores, float t) { return t / ((2.0f * t + 1.0f) * gores); }

bool IsGoreFamily(int32_t id) { return IdIn(id, {36, 37, 38, 53, 61, 63, 73, 74, 288, 300, 301, 1044}); }

}  // namespace

void SetPlaneFrame(PlaneFrame& frame, double aspect, double xMin, double yMin, double xMax, double yMax) {
  frame.pageLeft = 0.0;
  frame.pageRight = 1.0;
  frame.pageTop = 0.0;
  frame.pageBottom = aspect;
  frame.xMin = xMin;
  frame.xMax = xMax;
  frame.yMin = yMin;
  frame.yMax = yMax;
  frame.centreX = (xMin + xMax) * 0.5;
  frame.centreY = (yMin + yMax) * 0.5;
  const double byHeight = aspect / (yMax - yMin);
  const double byWidth = 1.0 / (xMax - xMin);
  frame.fit = byHeight <= byWidth ? byHeight : byWidth;
  frame.planeScale = 1.0 / frame.fit;
}

void PlaneFromOutputPoint(float u, float v, double out[2], const PlaneFrame& frame) {
  out[0] = (static_cast<double>(u) - 0.5) * frame.planeScale + frame.centreX;
  out[1] = (static_cast<double>(v) - 0.5) * frame.pageBottom * frame.planeScale + frame.centreY;
}

void SetupProjectionFrame(const PolyNet* pageNet, PlaneFrame& frame, float aspect, ProjectionView* view,
                          int32_t anamorphosis, float fov) {
  const int32_t id = view->outputId;
  // Rules in order; a later rule replaces the rectangle of an earlier one.
  PlaneRect r = {-0.5, -0.5, 0.5, 0.5};

  if (IsViewsLayout(id)) {
    int32_t columns, rows;
    if (id == 78) {
      columns = 10;
      rows = 6;
    } else {
      // One view per face of the page net, in rows of about the square root.
      int32_t faces = pageNet != nullptr ? pageNet->placedFaceCount : 0;
      if (faces < 1) faces = 1;
      rows = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(faces))));
      columns = (faces + rows - 1) / rows;
    }
    view->gridColumns = columns;
    view->gridRows = rows;
    r = {-columns / 2.0, -rows / 2.0, columns / 2.0, rows / 2.0};
  }
  if (id == 337) {
    r = {-3, -0.5, 3, 0.5};
    view->gridColumns = 6;
    view->gridRows = 1;
  }
  if (IdIn(id, {83, 87})) {
    r = {-2, -2, 2, 2};
    view->gridColumns = 4;
    view->gridRows = 4;
  }
  if (IdIn(id, {1, 4, 11, 13, 20, 40, 46, 81, 138, 299, 171, 119})) r = {-0.5, -0.25, 0.5, 0.25};
  if (id == 338) r = {-6, -6, 6, 6};
  if (IdIn(id, {43, 1042})) r = {-0.5, -0.5, 0.5, 0.23};
  if (IdIn(id, {69, 89, 94, 140, 141, 142})) r = {-1, -1, 1, 1};
  if (IdIn(id, {120, 92, 99, 80})) r = {-1, -0.5, 1, 0.5};
  if (id == 93) r = {-1, -0.944, 1, 0.944};
  if (id == 95) r = {-1, -0.95, 1, 0.95};
  if (id == 96) r = {-1, -0.867, 1, 0.867};
  if (id == 128) r = {-std::sqrt(2.0), -std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0) / 2.0};
  if (IdIn(id, {90, 91, 85, 88})) r = {-0.5, -0.5, 0.5, 0.5};
  if (id == 118) r = {-2, -0.5, 2, 0.5};
  if (id == 121) r = {-0.662304544626003, -0.4343354807430048, 0.662304544626003, 0.4343354807430048};
  if (id == 35) r = {-2.570796326312263, -kPi / 2, 2.570796326312263, kPi / 2};
  if (HasSectorLayout(id)) {
    SectorLayoutFor(id, view->sector);
    const double* c = view->sector.canvas;
    r = {c[0] * 0.001 - 0.5, c[1] * 0.001 - 0.5, c[2] * 0.001 - 0.5, c[3] * 0.001 - 0.5};
  }
  if (id == 84) r = {-2.416, -1.416, 2.416, 1.416};
  if (IsGoreFamily(id)) {
    r = {-0.5, -0.25, 0.5, 0.25};
    if (IdIn(id, {53, 63})) r = {-0.5, -0.5, 0.5, 0.5};
    if (id == 61) r = {-0.5, -1, 0.5, 1};
    if (anamorphosis != 0) view->hemisphereMode = kHemisphereAfterRotation;
    view->curveParam = PortablePow(2.0f, fov / 90.0f - 1.0f);
    if (IdIn(id, {36, 53, 61, 73, 74})) view->goreCount = 12.0f;
    if (id == 37) view->goreCount = 24.0f;
    if (id == 63) view->goreCount = 8.0f;
    if (id == 1044) view->goreCount = 18.0f;
    if (IdIn(id, {38, 288, 300, 301})) view->goreCount = std::fmax(3.0f, std::floor(fov / 5.0f));
  }
  if (id == 22) r = {-0.391, -0.298, 0.391, 0.298};
  if (id == 23) r = {-0.4625, -0.1855, 0.4625, 0.1855};
  if (id == 48) r = {-0.434, -0.5, 0.434, 0.308};
  if (id == 288) {
    const double x = FoldingSphereExtentX(view->goreCount, 1.0f);
    const double y = FoldingSphereExtentY(1.0f);
    r = {-(x + 0.5), -y / 2, 0.5, y / 2};
  }
  if (IdIn(id, {300, 301})) r = {-1, -1, 1, 1};
  if (id == 49) r = {-0.477, -0.5, 0.477, 0.405};
  if (id == 159) r = {-2.221441468662136, -2.221441468662136, 2.221441468662136, 2.221441468662136};
  if (id == 160) r = {-3.141592653, -1.5707963265, 3.92699081625, 1.5707963265};

  SetPlaneFrame(frame, aspect, r.xMin, r.yMin, r.xMax, r.yMax);
}

void BuildReferenceDots(ProjectionView* view) {
  // Latitudes 70 .. -70 every 20 degrees, longitudes every 20 degrees (every
  // 40 in the two outer rows), then the two poles.
  int32_t n = 0;
  for (int32_t k = 1; k <= 8; ++k) {
    for (int32_t j = 0; j < 18; ++j) {
      if ((k == 1 || k == 8) && (j & 1) != 0) continue;
      Vec3F d;
      UvToVectorF(static_cast<float>(j) / 18.0f, static_cast<float>(k) / 9.0f, d);
      view->dots[n][0] = d.x;
      view->dots[n][1] = d.y;
      view->dots[n][2] = d.z;
      ++n;
    }
  }
  for (float v : {0.0f, 1.0f}) {
    Vec3F d;
    UvToVectorF(0.0f, v, d);
    view->dots[n][0] = d.x;
    view->dots[n][1] = d.y;
    view->dots[n][2] = d.z;
    ++n;
  }
  view->dotCount = n;
}

void InitLevelRecord(FaceLookup* lookup) {
  lookup->projectionId = 0;
  lookup->scale = 5.656854249f;  // 2^2.5
  lookup->hemisphereMode = 0;
  lookup->lastTriangle[0] = 0;
  lookup->preparedBandKey = -9999999;
}

bool IsViewsLayout(int32_t outputId) { return outputId >= 75 && outputId <= 79; }
