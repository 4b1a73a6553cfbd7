#include "projection/projection_view.h"
#include "platform/elementary_math.h"

#include <cmath>

#include "nets/poly_net.h"
#include "projection/input_projections.h"
#include "projection/output_registry.h"
#include "projection/sphere/sphere_math.h"

namespace {

// The strip of the folding sphere (one fold, t = 1): its page height and the
// width of the flap column left of the strip.
float FoldingSphereExtentY(float t) { return 0.5f / (2.0f * t + 1.0f) + 0.037f; }
float FoldingSphereExtentX(float gores, float t) { return t / ((2.0f * t + 1.0f) * gores); }

// The gore family's view fields: the squash after the rotation under
// anamorphosis, the curve parameter and the gore count.
void SetupGores(const OutputFrame& frame, ProjectionView* view, int32_t anamorphosis, float fov) {
  if (anamorphosis != 0) view->hemisphereMode = kHemisphereAfterRotation;
  view->curveParam = PortablePow(2.0f, fov / 90.0f - 1.0f);
  view->goreCount = frame.gores != 0 ? static_cast<float>(frame.gores) : std::fmax(3.0f, std::floor(fov / 5.0f));
}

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
  const OutputFrame& rule = OutputRowOf(view->outputId).frame;
  PlaneRect r = rule.rect;
  switch (rule.rule) {
    case kFrameSquare:
    case kFrameRect:
      break;
    case kFrameGrid: {
      int32_t columns = rule.columns, rows = rule.rows;
      if (columns == 0) {
        // One view per face of the page net, in rows of about the square root.
        int32_t faces = pageNet != nullptr ? pageNet->faceCount : 0;
        if (faces < 1) faces = 1;
        rows = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(faces))));
        columns = (faces + rows - 1) / rows;
      }
      view->gridColumns = columns;
      view->gridRows = rows;
      r = {-columns / 2.0, -rows / 2.0, columns / 2.0, rows / 2.0};
      break;
    }
    case kFrameSectorCanvas:
      SectorLayoutFor(view->outputId, view->sector);
      if (view->sector.kind != -1) {
        const double* c = view->sector.canvas;
        r = {c[0] * 0.001 - 0.5, c[1] * 0.001 - 0.5, c[2] * 0.001 - 0.5, c[3] * 0.001 - 0.5};
      }
      break;
    case kFrameGores:
      SetupGores(rule, view, anamorphosis, fov);
      break;
    case kFrameFoldingSphere: {
      SetupGores(rule, view, anamorphosis, fov);
      const double x = FoldingSphereExtentX(view->goreCount, 1.0f);
      const double y = FoldingSphereExtentY(1.0f);
      r = {-(x + 0.5), -y / 2, 0.5, y / 2};
      break;
    }
  }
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
  lookup->outputProjection = 0;
  lookup->tileScale = 5.656854249f;  // 2^2.5
  lookup->squashMode = 0;
  lookup->lastTriangle = 0;
  lookup->previousTriangle = -1;
  lookup->sweepBand = -9999999;
}

bool IsViewsLayout(int32_t outputId) { return OutputRowOf(outputId).viewsFrom != 0; }

bool CentreFollowsValidCorners(const ProjectionView& view) {
  // From the lattice position to the box test the centre stays between its
  // corners at every step while the scales are positive numbers.
  const bool positiveScales = view.frame.planeScale > 0.0 && std::isfinite(view.frame.planeScale) &&
                              view.outAspect > 0.0f && std::isfinite(view.outAspect) && view.zoomDivisor > 0;
  // The reference-dot search starts where the last mapping's ended, so a
  // mapping left out could move what a later one finds where dots overlap.
  return (OutputRowOf(view.outputId).flags & kOutputInsideIsBox) != 0 && InputRowOf(view.inputId).coversSphere &&
         view.hasNet == 0 && view.mappingMode == kMappingOrdinary && view.indicatrix == 0 && positiveScales;
}
