#pragma once
// Test support for the output projection handlers: a view set up for one
// output id, the output point in both plane forms as the per-point mapping
// builds it, and the handler the registry names behind one call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/elementary_math.h"
#include "projection/lazy_tables.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
#include "projection/sphere/sphere_math.h"

// A view of the output id on an output of the given aspect (height / width)
// and FOV (degrees), with its plane frame and lens scales as the view set-up
// makes them. The view's curve table is the caller's (marked unbuilt here).
inline ProjectionView MakeOutputView(int32_t outputId, float aspect, float fov, float* curveTable = nullptr) {
  ProjectionView view{};
  view.outputId = outputId;
  view.outWidth = 1000.0f;
  view.outHeight = 1000.0f * aspect;
  view.inWidth = 1000.0f;
  view.inHeight = 1000.0f * aspect;
  view.outAspect = aspect;
  view.fov = fov;
  view.lensScale = 2.0f * PortableTanF(std::fmin(fov / 180.0f, 0.999f) * kPiF / 2.0f);
  view.lensScaleHalf = 2.0f * PortableTanF(std::fmin(fov / 360.0f, 0.999f) * kPiF / 2.0f);
  view.curveTable = curveTable;
  if (curveTable != nullptr) MarkLazyTable(curveTable);
  SetupProjectionFrame(nullptr, view.frame, aspect, &view, 0, fov);
  return view;
}

// The output point (u, v) in the two plane forms the handlers receive.
inline OutputPoint MakeOutputPoint(float u, float v, const ProjectionView& view) {
  OutputPoint p;
  p.u = u;
  p.v = v;
  p.X = ((static_cast<double>(u) - 0.5) - view.frame.centreX) * view.frame.planeScale;
  p.Y = (static_cast<double>(v) - 0.5) * view.frame.planeScale * view.outAspect;
  double frame[2];
  PlaneFromOutputPoint(u, v, frame, view.frame);
  p.Px = frame[0];
  p.Py = frame[1];
  return p;
}

// The output point whose inline plane point is (X, Y).
inline OutputPoint OutputPointOfPlane(double X, double Y, const ProjectionView& view) {
  const double u = X / view.frame.planeScale + view.frame.centreX + 0.5;
  const double v = Y / (view.frame.planeScale * view.outAspect) + 0.5;
  return MakeOutputPoint(static_cast<float>(u), static_cast<float>(v), view);
}

// The output point whose frame point (PlaneFromOutputPoint) is (Px, Py).
inline OutputPoint OutputPointOfFramePoint(double Px, double Py, const ProjectionView& view) {
  const double u = (Px - view.frame.centreX) / view.frame.planeScale + 0.5;
  const double v = (Py - view.frame.centreY) / (view.frame.pageBottom * view.frame.planeScale) + 0.5;
  return MakeOutputPoint(static_cast<float>(u), static_cast<float>(v), view);
}

struct HandlerRun {
  bool built;  // the output's row names an inverse that is built
  bool outside;
  Vec3F direction;
  int32_t status;
  int32_t statusOverride;
  MappedPoint record;  // as the handler left it
};

// Runs the handler that the registry names for view.outputId on the point,
// with the record and result initialised as the per-point mapping
// initialises them.
inline HandlerRun RunOutputHandler(const OutputPoint& point, const ProjectionView& view) {
  MappedPoint record{};
  record.status = kPointOutside;
  record.viewCell = -1;
  record.discIndex = -1;
  record.discValue = -1.0f;
  HandlerResult out = {{0.0f, 0.0f, 0.0f}, false, -1};
  const OutputHandler handler = OutputRowOf(view.outputId).handler;
  const bool built = handler != nullptr && handler != AnswerOutside;
  if (handler != nullptr) handler(point, view, record, nullptr, out);
  return {built, out.outside, out.direction, record.status, out.statusOverride, record};
}

// The direction of a geographic longitude and latitude (degrees) as the
// outputs show it: longitude 0 on the view axis +z, east to the right of the
// picture (towards -x, since the sphere is seen from inside), north +y.
inline Vec3F DirectionOfLonLat(double lonDegrees, double latDegrees) {
  const double lon = lonDegrees * kPi / 180.0;
  const double lat = latDegrees * kPi / 180.0;
  return {static_cast<float>(-std::sin(lon) * std::cos(lat)), static_cast<float>(std::sin(lat)),
          static_cast<float>(std::cos(lon) * std::cos(lat))};
}

inline double DirectionDistance(const Vec3F& a, const Vec3F& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  const double dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A component of an expected direction that is not checked.
constexpr float kAnyComponent = 99.0f;

// The direction is a unit vector with the given components (each within
// 2e-4, kAnyComponent unchecked).
inline void ExpectUnitDirectionNear(const Vec3F& got, float x, float y, float z) {
  const float expected[3] = {x, y, z};
  const float components[3] = {got.x, got.y, got.z};
  for (int32_t k = 0; k < 3; ++k) {
    if (expected[k] != kAnyComponent) {
      EXPECT_NEAR(components[k], expected[k], 2e-4f) << "component " << k;
    }
  }
  EXPECT_NEAR(std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z), 1.0f, 1e-5f);
}
