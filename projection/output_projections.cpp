#include "projection/output_projections.h"

#include <cmath>

#include "nets/ray_cast.h"
#include "projection/brick_model.h"
#include "projection/input_projections.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/output_registry.h"
#include "projection/overlay_measures.h"
#include "projection/projection_view.h"
#include "projection/sector_mapping.h"
#include "projection/sphere/rotation.h"
#include "projection/sphere/sphere_math.h"
#include "projection/square_conformal.h"

namespace {

// The start values of every point: outside until a handler or the net
// lookup says otherwise.
void StartPoint(MappedPoint* record, FaceLookup* lookup) {
  record->dotDistance = 1.0f;
  record->vertexDistance = 1.0f;
  if (lookup != nullptr) {
    lookup->scratchA = 0;
    lookup->scratchB = -1;
  }
  record->status = kPointOutside;
  record->gridU = record->gridV = -1.0f;
  record->inputU = record->inputV = -1.0f;
  record->normal[0] = 0.0f;
  record->normal[1] = 0.0f;
  record->normal[2] = 1.0f;
}

// The inverse of the view's output projection at (u, v), when its row names
// one; an output without a handler keeps the zero direction for the net
// lookup to replace.
void RunOutputHandler(float u, float v, ProjectionView* view, MappedPoint* record, FaceLookup* lookup,
                      HandlerResult& result) {
  if (lookup != nullptr) lookup->onTab = 0;
  const OutputRow& row = OutputRowOf(view->outputId);
  if (row.handler == nullptr) return;
  OutputPoint point;
  point.u = u;
  point.v = v;
  point.X = ((u - 0.5) - view->frame.centreX) * view->frame.planeScale;
  point.Y = (v - 0.5) * view->frame.planeScale * view->outAspect;
  double frame[2];
  PlaneFromOutputPoint(u, v, frame, view->frame);
  point.Px = frame[0];
  point.Py = frame[1];
  row.handler(point, *view, *record, lookup, result);
  // A layout whose handler marks its paper shows the paper where it is
  // outside the sphere.
  if ((row.flags & kOutputHandlerMarksPage) != 0 && record->status == kPointOnNetPage && lookup != nullptr)
    lookup->onTab = 1;
}

// The net lookup replaces what the handler produced: a face under the page
// point (or, in the net view, the face that the turned ray meets) gives the
// direction; anything else is outside.
void LookUpNet(float u, float v, const ProjectionView* view, const PolyNet* net, FaceLookup* lookup,
               Vec3F& direction, bool& outside) {
  if (view->mappingMode == kMappingOrdinary) {
    if (net->sectorMapped) {
      // Sector nets map through their sector layout at the frame point.
      double frame[2];
      PlaneFromOutputPoint(u, v, frame, view->frame);
      MapSectorPointF({frame[0], frame[1]}, outside, direction, view->lut, net->netContext, view->sector, net, lookup);
    } else {
      float netDirection[3] = {direction.x, direction.y, direction.z};
      uint8_t netOutside = 1;
      // The page point in output widths, as the net's page is laid out.
      const float pageY = v * view->outAspect;
      FindNetTriangle(netDirection, net, net->netContext, u, pageY, &netOutside, lookup);
      outside = netOutside != 0;
      if (!outside) direction = {netDirection[0], netDirection[1], netDirection[2]};
      // The quincunx drawn on the triangle pairs of the geodesic square nets.
      MapQuincunxFace(direction, net, u, pageY, outside, lookup, view->lut);
    }
  }
  if (view->mappingMode == kMappingNetView) {
    // The output read as an equirectangular image, the ray cast against the
    // solid.
    UvToVectorF(u, v, direction);
    ApplyRotation3(view->rotation, -1, direction);
    // Faces run counter-clockwise seen from outside: the cast reaches
    // their outer side along the negated direction.
    const double ray[3] = {-direction.x, -direction.y, -direction.z};
    uint8_t rayOutside = 1;
    RayCastFaces(ray, net, &rayOutside, lookup);
    outside = rayOutside != 0;
  }
}

// The face code of placed face f by the net's code rules, each replacing
// the one before.
int32_t FaceCode(int32_t face, const PolyNet* net, const FaceLookup& lookup) {
  int32_t code = face;
  if (net->curvedFaces == 1) code = lookup.faceCode;
  if (net->statusIsPiece && face >= 0 && face < kNetMaxFaces) code = net->faces[face].piece;
  if (net->statusIsLayer) code = FaceGroupIndex(face, net);
  return code;
}

// The status of a point inside the projection: the face code of the net
// face under it where false colours or edges need it, the handler's cell
// override, else a valid point. Answers whether the source is sampled
// (false colours replace the sample unless an overlay needs it).
bool ApplyStatusRules(const ProjectionView* view, const PolyNet* net, const FaceLookup* lookup, bool hit,
                      int32_t statusOverride, MappedPoint* record) {
  bool sample = true;
  int32_t face = -1;
  if (hit && lookup->lastTriangle >= 0 && lookup->lastTriangle < net->triangleCount) {
    face = net->triangles[lookup->lastTriangle].placedFace;
    record->status = FaceCode(face, net, *lookup);
  }
  if (hit && view->falseColourFaces) sample = view->indicatrix || view->netVertices;
  if (!hit) MarkValidPoint(record);
  if (record->status >= 0 && !view->falseColourFaces && !view->edges) MarkValidPoint(record);
  if (statusOverride != -1) record->status = statusOverride;
  record->netFace = face;
  return sample;
}

// The turned direction looked up in the source by the input projection; a
// direction the source does not show is a hole.
void SampleInput(const ProjectionView* view, const PolyNet* net, const FaceLookup* lookup, bool hasNet, bool hit,
                 int32_t statusOverride, const Vec3F& direction, MappedPoint* record, MappingScratch* scratch) {
  if (!hasNet && statusOverride == -1) MarkValidPoint(record);
  if (hit && !view->falseColourFaces && !view->edges && lookup->hitCellTag != -1)
    record->status = lookup->hitCellTag;
  const InputProjection input = {view->inputId, view->flip, view->inAspect, view->mollweideTable, view->inputNet,
                                 scratch != nullptr ? &scratch->inputLookup : nullptr};
  InputPoint point;
  point.inputWeight = record->inputWeight;
  ProjectToInput(input, direction, point);
  record->inputU = point.u;
  record->inputV = point.v;
  record->imageIndex = point.imageIndex;
  record->region = point.region;
  record->inputWeight = point.inputWeight;
  if (point.outside) {
    if (hasNet && net->statusAsHole && record->status >= 0)
      record->status = kPointHole - record->status;
    else
      record->status = kPointHole;
  }
}

}  // namespace

void MarkValidPoint(MappedPoint* record) {
  if (record->status > kPointSecondHalf) record->status = kPointValid;
}

void SquashHemisphere(Vec3F& direction) {
  direction = {direction.x * 0.5f, direction.y * 0.5f, direction.z * 0.5f + 0.5f};
  Normalize3fSafe(direction);
}

void PixelCentreToViewPoint(float x, float y, float step, float panX, float panY, const TiledImage* frameImage,
                            float* u, float* v, float* cu, float* cv) {
  PixelToViewPoint(static_cast<float>(x + 0.5), static_cast<float>(y + 0.5), step, panX, panY, frameImage, u, v, cu,
                   cv);
}

void MapPixel(float x, float y, int32_t step, int32_t panX, int32_t panY, const TiledImage* frameImage,
              ProjectionView* view, MappedPoint* record, MappingScratch* scratch) {
  float u, v, cu, cv;
  PixelToViewPoint(x, y, static_cast<float>(step), static_cast<float>(panX), static_cast<float>(panY), frameImage,
                   &u, &v, &cu, &cv);
  InitMappedPoint(record, u, v);
  record->pixelX = x;
  record->pixelY = y;
  record->gridU = record->gridV = -1.0f;
  record->imageIndex = -1;
  record->viewCell = -1;
  record->discIndex = -1;
  record->discValue = -1.0f;
  record->region = 0;
  if (scratch != nullptr) ++scratch->mapCalls;
  MapOutputPoint(u, v, view, record, scratch);
  MarkOutOfRange(record);
}

void MapBrickPoint(bool* outside, BrickModel* model, float u, float v, const ProjectionView* view,
                   MappedPoint* record) {
  *outside = false;
  const double s = view->frame.planeScale;
  const float x2 = static_cast<float>(((u - 0.5) - view->frame.centreX) * s * 2.0);
  const float y2 = static_cast<float>((v - 0.5) * s * view->outAspect * 2.0);
  // The quadrant's preview view: 0 top left, 1 top right, 2 bottom left, 3
  // bottom right; each quadrant's plane unit maps onto [-1, 1].
  int32_t quadrant = 0;
  if (x2 > 0.0f) quadrant = 1;
  if (y2 > 0.0f) quadrant += 2;
  const float ox = x2 > 0.0f ? 0.0f : -1.0f;
  const float oy = y2 > 0.0f ? 0.0f : -1.0f;
  const BrickRay ray = {quadrant, (x2 - ox) * 2.0f - 1.0f, (y2 - oy) * 2.0f - 1.0f};
  *outside = RayMarchBrickModel(model, ray, &record->status);
}

void MapOutputPoint(float u, float v, ProjectionView* view, MappedPoint* record, MappingScratch* scratch) {
  FaceLookup* lookup = scratch != nullptr ? &scratch->outputLookup : nullptr;
  StartPoint(record, lookup);

  // The brick preview: the ray march alone decides.
  if (view->mappingMode == kMappingBrickPreview) {
    bool outside = false;
    MapBrickPoint(&outside, view->brick, record->outputU, record->outputV, view, record);
    return;
  }

  HandlerResult handler = {{0.0f, 0.0f, 0.0f}, false, -1};
  RunOutputHandler(u, v, view, record, lookup, handler);
  Vec3F direction = handler.direction;
  bool outside = handler.outside;

  PolyNet* net = view->pageNet;
  const bool hasNet = view->hasNet != 0 && net != nullptr && lookup != nullptr;
  if (hasNet) LookUpNet(u, v, view, net, lookup, direction, outside);
  // Outside points end here, with their direction and input point unset.
  if (outside) {
    record->status = (hasNet && lookup->onTab) ? kPointOnNetPage : kPointOutside;
    return;
  }

  const bool hit = hasNet && lookup->hit;
  const bool sample = ApplyStatusRules(view, net, lookup, hit, handler.statusOverride, record);
  // Hemisphere squash, the view rotation and the input lookup; the
  // graticule needs the turned direction even where false colours replace
  // the sample.
  if (sample || view->graticule) {
    if (view->hemisphereMode == kHemisphereBeforeRotation) SquashHemisphere(direction);
    ApplyRotation3(view->rotation, view->outputId, direction);
    if (view->hemisphereMode == kHemisphereAfterRotation) SquashHemisphere(direction);
    if (sample) SampleInput(view, net, lookup, hasNet, hit, handler.statusOverride, direction, record, scratch);
  }
  // The second graticule's equirectangular point.
  if (view->graticule) {
    float gu, gv;
    VectorToUvF(direction, gu, gv);
    record->gridU = view->flip ? gu : 1.0f - gu;
    record->gridV = gv;
  }
  // The contour overlays' distances: to the reference dots, and to the
  // marked vertices of the net at the 3-D point the lookup hit.
  if (sample || view->graticule) {
    if (view->indicatrix) NearestReferenceDot(*view, direction, *record, scratch);
    if (view->netVertices && lookup != nullptr) NearestNetVertex(*view, lookup->direction, *record);
  }
  if (std::isnan(record->inputU)) record->inputU = 0.0f;
  if (std::isnan(record->inputV)) record->inputV = 0.0f;
  record->direction[0] = direction.x;
  record->direction[1] = direction.y;
  record->direction[2] = direction.z;
}
