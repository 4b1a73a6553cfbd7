#include "projection/output_projections.h"

#include <array>
#include <cassert>
#include <cmath>

#include "export/brick_sphere.h"
#include "nets/poly_net.h"
#include "projection/input_projections.h"
#include "projection/mapped_point.h"
#include "projection/output_handlers.h"
#include "projection/projection_view.h"
#include "projection/rotation.h"
#include "projection/sphere_math.h"
#include "render/render_prep.h"
#include "render/tile_scheduler.h"

namespace {

// Handler slots of the menu ids 1..255, one per inverse. The closed-form
// families are computed by their family functions; the slots of the sector
// layouts, the quincunx and square-conformal outputs, the gores, stars,
// cylinders and view grids, and the folded and warped outputs name inverses
// that are not built yet: they answer outside (see DispatchSlot).
enum OutputSlot : uint8_t {
  kSlotEquirectangular, kSlotMirrorBall, kSlotPolar, kSlotHalfPolar, kSlotGlobe, kSlotHammer, kSlotWerner,
  kSlotSinusoidal, kSlotRectilinear, kSlotHyperbolic, kSlotStereographic, kSlotCylindrical, kSlotWetch,
  kSlotPinwheel, kSlotLozenge, kSlotCurvy, kSlotGoggles, kSlotQuasar, kSlotWinkelTripel, kSlotGores,
  kSlotLoop, kSlotTwoCircles, kSlotOmnimax, kSlotMollweide, kSlotStar, kSlotSector, kSlotSwoop, kSlotOculus,
  kSlotTriptych, kSlotMercator, kSlotHyperMulti, kSlotLagrange, kSlotViews, kSlotRobinson, kSlotEquiTall,
  kSlotSemistereo, kSlotThorn, kSlotSquoculus, kSlotUnfish, kSlotAdams, kSlotNCunx, kSlotPeirce, kSlotGuyou,
  kSlotDoubleGuyou, kSlotWideRect, kSlotSemicircle, kSlotEllipse, kSlotChevron, kSlotMalta, kSlotStereoPower,
  kSlotEqualAreaCylinder, kSlotEqualSquarea, kSlotSquareFish, kSlotTwoCylinders, kSlotThreeCylinders,
  kSlotZenithNadir, kSlotPanini,
  kSlotNone,  // no handler: the net lookup of the tail decides
};

struct SlotRow {
  OutputSlot slot;
  std::array<int16_t, 16> ids;  // 0 ends the list
};

// The menu ids of every handler.
constexpr SlotRow kSlotRows[] = {
    {kSlotEquirectangular, {1}},
    {kSlotMirrorBall, {2}},
    {kSlotPolar, {3, 50, 59}},
    {kSlotHalfPolar, {4}},
    {kSlotGlobe, {5, 134, 139, 143}},
    {kSlotHammer, {11}},
    {kSlotWerner, {12}},
    {kSlotSinusoidal, {13}},
    {kSlotRectilinear, {14, 60}},
    {kSlotHyperbolic, {15}},
    {kSlotStereographic, {16}},
    {kSlotCylindrical, {17}},
    {kSlotWetch, {18}},
    {kSlotPinwheel, {19}},
    {kSlotLozenge, {20}},
    {kSlotCurvy, {22}},
    {kSlotGoggles, {23}},
    {kSlotQuasar, {24}},
    {kSlotWinkelTripel, {35}},
    {kSlotGores, {36, 37, 38, 53, 61, 63, 73, 74}},
    {kSlotLoop, {39}},
    {kSlotTwoCircles, {40}},
    {kSlotOmnimax, {43}},
    {kSlotMollweide, {46}},
    {kSlotStar, {48, 49}},
    {kSlotSector, {51, 108, 109, 110, 111, 112, 146, 147, 148, 149, 164, 165, 251, 252}},
    {kSlotSwoop, {52}},
    {kSlotOculus, {56}},
    {kSlotTriptych, {57, 58}},
    {kSlotMercator, {62}},
    {kSlotHyperMulti, {65, 66, 67, 68}},
    {kSlotLagrange, {69, 84, 89}},
    {kSlotViews, {75, 76, 77, 78, 79}},
    {kSlotRobinson, {80}},
    {kSlotEquiTall, {81}},
    {kSlotSemistereo, {82}},
    {kSlotThorn, {83, 87}},
    {kSlotSquoculus, {85}},
    {kSlotUnfish, {88}},
    {kSlotAdams, {90, 91}},
    {kSlotNCunx, {92, 93, 95, 96}},
    {kSlotPeirce, {94}},
    {kSlotGuyou, {99}},
    {kSlotDoubleGuyou, {118}},
    {kSlotWideRect, {119}},
    {kSlotSemicircle, {120}},
    {kSlotEllipse, {121}},
    {kSlotChevron, {128}},
    {kSlotMalta, {130, 131, 132, 133}},
    {kSlotStereoPower, {135, 136}},
    {kSlotEqualAreaCylinder, {138}},
    {kSlotEqualSquarea, {140}},
    {kSlotSquareFish, {141, 142}},
    {kSlotTwoCylinders, {159}},
    {kSlotThreeCylinders, {160}},
    {kSlotZenithNadir, {171}},
    {kSlotPanini, {255}},
};

// The 255-byte table: menu id - 1 to its slot.
constexpr std::array<uint8_t, 255> BuildSlotTable() {
  std::array<uint8_t, 255> table{};
  for (auto& entry : table) entry = kSlotNone;
  for (const SlotRow& row : kSlotRows)
    for (int16_t id : row.ids)
      if (id > 0) table[id - 1] = row.slot;
  return table;
}
constexpr std::array<uint8_t, 255> kSlotOfId = BuildSlotTable();
static_assert(kSlotOfId[0] == kSlotEquirectangular && kSlotOfId[80] == kSlotEquiTall &&
              kSlotOfId[254] == kSlotPanini && kSlotOfId[5] == kSlotNone);

// The family function of a closed-form slot; null for the slots of
// inverses that are not built yet.
using FamilyFunction = bool (*)(int32_t, const OutputPoint&, const ProjectionView&, MappedPoint&, TileJob*,
                                HandlerOutput&);

FamilyFunction FamilyOfSlot(int32_t slot) {
  switch (slot) {
    case kSlotEquirectangular: case kSlotHammer: case kSlotSinusoidal: case kSlotWetch: case kSlotLozenge:
    case kSlotMollweide: case kSlotMercator: case kSlotEquiTall: case kSlotEqualAreaCylinder:
      return UnprojectCylindricalOutput;
    case kSlotMirrorBall: case kSlotPolar: case kSlotHalfPolar: case kSlotWerner: case kSlotHyperbolic:
    case kSlotPinwheel: case kSlotCurvy: case kSlotGoggles: case kSlotQuasar: case kSlotLoop:
    case kSlotTwoCircles: case kSlotOmnimax: case kSlotSwoop: case kSlotOculus:
      return UnprojectAzimuthalOutput;
    case kSlotRectilinear: case kSlotTriptych: case kSlotSemistereo: case kSlotSquoculus: case kSlotUnfish:
    case kSlotZenithNadir: case kSlotPanini:
      return UnprojectPerspectiveOutput;
    case kSlotStereographic: case kSlotHyperMulti: case kSlotLagrange: case kSlotRobinson:
    case kSlotDoubleGuyou: case kSlotSemicircle: case kSlotMalta: case kSlotStereoPower: case kSlotSquareFish:
      return UnprojectConformalOutput;
    default:
      // Sector layouts, quincunx and square-conformal outputs, gores, stars,
      // cylinders and view grids, folded and warped outputs: not built yet,
      // every point of theirs answers outside.
      return nullptr;
  }
}

// Runs the handler of the output id; false when the id has none (the tail's
// net lookup decides alone).
bool DispatchHandler(int32_t id, const OutputPoint& point, const ProjectionView& view, MappedPoint& record,
                     TileJob* job, HandlerOutput& out) {
  FamilyFunction family = nullptr;
  if (id > 337) {
    // 338 mirrors, 1042 unit disc, 1044 hidden gores: not built yet, they
    // answer outside; 100335 logarithmic is a conformal output.
    if (id == 100335) {
      family = UnprojectConformalOutput;
    } else if (id == 338 || id == 1042 || id == 1044) {
      out.outside = true;
      return true;
    } else {
      return false;
    }
  } else if (id > 288) {
    if (id == 299) {
      family = UnprojectCylindricalOutput;
    } else if (id == 297 || id == 298) {
      family = UnprojectConformalOutput;
    } else if (id == 337 || id == 300 || id == 301) {
      // Six frames and the disc spheres: not built yet, outside.
      out.outside = true;
      return true;
    } else {
      return false;
    }
  } else if (id == 288) {
    // Folding sphere: not built yet, outside.
    out.outside = true;
    return true;
  } else if (id >= 1 && id <= 255) {
    const int32_t slot = kSlotOfId[id - 1];
    if (slot == kSlotNone) return false;
    family = FamilyOfSlot(slot);
    if (family == nullptr) {
      out.outside = true;
      return true;
    }
  } else {
    return false;
  }
  // A family that does not compute this id yet answers outside.
  if (!family(id, point, view, record, job, out)) out.outside = true;
  return true;
}

// The face code of placed face f by the net's code rules, each replacing
// the one before.
int32_t FaceCode(int32_t face, PolyNet* net, const FaceLookup& lookup) {
  int32_t code = face;
  if (net->curvedFaceMode == 1) code = lookup.curvedFaceCode;
  const bool inNet = face >= 0 && face < kNetMaxFaces;
  if (net->codeIsPiece && inNet) code = static_cast<int16_t>(net->facePiece[face]);
  if (net->codeIsGroup && inNet) {
    const uint32_t solid = net->faceSolid[face];
    if (solid < static_cast<uint32_t>(kNetMaxFaces)) code = static_cast<int16_t>(net->faceGroup[solid]) + 1;
  }
  if (net->codeIsLayer) code = FaceGroupIndex(face, net);
  return code;
}

}  // namespace

void MarkValidPoint(MappedPoint* record) {
  if (record->status > kPointSecondHalf) record->status = kPointValid;
}

void SquashHemisphere(Vec3F& direction) {
  direction = {direction.x * 0.5f, direction.y * 0.5f, direction.z * 0.5f + 0.5f};
  Normalize3fSafe(direction);
}

void MapPixel(float x, float y, int32_t step, int32_t panX, int32_t panY, const TiledImage* frameImage,
              ProjectionView* view, MappedPoint* record, TileJob* job) {
  // Step 1: the output point.
  float u, v, cu, cv;
  PixelToViewPoint(x, y, static_cast<float>(step), static_cast<float>(panX), static_cast<float>(panY), frameImage,
                   &u, &v, &cu, &cv, view);
  // Steps 2-3: the record's start values.
  InitMappedPoint(record, u, v);
  record->pixelX = x;
  record->pixelY = y;
  record->gridU = record->gridV = -1.0f;
  record->imageIndex = -1;
  record->viewCell = -1;
  record->discIndex = -1;
  record->discValue = -1.0f;
  record->region = 0;
  // Steps 4-5.
  if (job != nullptr) ++job->mapCalls;
  MapOutputPoint(u, v, view, record, job);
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

void MapOutputPoint(float u, float v, ProjectionView* view, MappedPoint* record, TileJob* job) {
  FaceLookup* lookup = job != nullptr ? &job->outputLookup : nullptr;
  // Prologue.
  record->dotDistance = 1.0f;
  record->vertexDistance = 1.0f;
  if (lookup != nullptr) {
    lookup->scratchA = 0;
    lookup->scratchB = -1;
  }
  Vec3F direction = {0.0f, 0.0f, 0.0f};
  record->status = kPointOutside;
  record->gridU = record->gridV = -1.0f;
  record->inputU = record->inputV = -1.0f;
  record->normal[0] = 0.0f;
  record->normal[1] = 0.0f;
  record->normal[2] = 1.0f;
  bool outside = false;

  // The brick preview: the ray march alone decides.
  if (view->mappingMode == kMappingBrickPreview) {
    MapBrickPoint(&outside, view->brick, record->outputU, record->outputV, view, record);
    return;
  }

  // Dispatch.
  if (lookup != nullptr) lookup->page = 0;
  const int32_t id = view->outputId;
  OutputPoint point;
  point.u = u;
  point.v = v;
  point.X = ((u - 0.5) - view->frame.centreX) * view->frame.planeScale;
  point.Y = (v - 0.5) * view->frame.planeScale * view->outAspect;
  double frame[2];
  PlaneFromOutputPoint(u, v, frame, view->frame);
  point.Px = frame[0];
  point.Py = frame[1];
  HandlerOutput handler = {{0.0f, 0.0f, 0.0f}, false, -1};
  if (DispatchHandler(id, point, *view, *record, job, handler)) {
    direction = {handler.direction[0], handler.direction[1], handler.direction[2]};
    outside = handler.outside;
    if ((id == 288 || id == 300 || id == 301) && record->status == kPointOnNetPage && lookup != nullptr)
      lookup->page = 1;
  }
  const int32_t statusOverride = handler.statusOverride;

  // Tail, step 1: the net lookup replaces what the handler produced.
  PolyNet* net = view->pageNet;
  const bool hasNet = view->hasNet != 0 && net != nullptr && lookup != nullptr;
  if (hasNet && view->mappingMode == kMappingOrdinary) {
    if (net->sectorNet) {
      // Sector nets map through their sector layout, which is not built
      // yet: every point lies outside.
      outside = true;
    } else {
      float netDirection[3] = {direction.x, direction.y, direction.z};
      uint8_t netOutside = 1;
      FindNetTriangle(netDirection, net, net->context, u, v * view->outAspect, &netOutside, lookup);
      // The quincunx faces' own mapping follows here once it exists.
      outside = netOutside != 0;
      if (!outside) direction = {netDirection[0], netDirection[1], netDirection[2]};
    }
  }
  // Step 2: the net view reads the output as an equirectangular image and
  // casts the turned ray against the solid.
  if (hasNet && view->mappingMode == kMappingNetView) {
    UvToVectorF(u, v, direction);
    ApplyRotation3(view->rotation, -1, direction);
    const double ray[3] = {direction.x, direction.y, direction.z};
    uint8_t rayOutside = 1;
    RayCastFaces(ray, net, &rayOutside, lookup);
    outside = rayOutside != 0;
  }
  // Step 3: outside points end here.
  if (outside) {
    record->status = (hasNet && lookup->page) ? kPointOnNetPage : kPointOutside;
    return;
  }
  // Step 4: the face under the point.
  bool sample = true;
  int32_t face = -1;
  const bool hit = hasNet && lookup->hit;
  if (hit && lookup->lastTriangle[0] >= 0 && lookup->lastTriangle[0] < net->triangleCount &&
      net->triangles != nullptr) {
    face = net->triangles[lookup->lastTriangle[0]].face;
    record->status = FaceCode(face, net, *lookup);
  }
  // Step 5: false colours replace the sample unless an overlay needs it.
  if (hit && view->falseColourFaces) sample = view->indicatrix || view->netVertices;
  // Steps 6-9: status rules.
  if (!hit) MarkValidPoint(record);
  if (record->status >= 0 && !view->falseColourFaces && !view->edges) MarkValidPoint(record);
  if (statusOverride != -1) record->status = statusOverride;
  record->netFace = face;
  // Step 10: turn the direction and look it up in the source.
  if (sample || view->graticule) {
    if (view->hemisphereMode == kHemisphereBeforeRotation) SquashHemisphere(direction);
    ApplyRotation3(view->rotation, id, direction);
    if (view->hemisphereMode == kHemisphereAfterRotation) SquashHemisphere(direction);
    if (sample) {
      if (!hasNet && statusOverride == -1) MarkValidPoint(record);
      if (hit && !view->falseColourFaces && !view->edges && lookup->triangleCode != -1)
        record->status = lookup->triangleCode;
      uint8_t inputOutside = 0;
      ProjectToInput(view->inputId, view->flip, view->inAspect, direction, record->inputU, record->inputV,
                     inputOutside, view->mollweideTable, record->imageIndex, record->region, record->inputWeight,
                     view->inputNet, job != nullptr ? &job->inputLookup : nullptr);
      if (inputOutside) {
        if (hasNet && net->holeCodes && record->status >= 0)
          record->status = kPointHole - record->status;
        else
          record->status = kPointHole;
      }
    }
  }
  // Step 11: the second graticule's equirectangular point.
  if (view->graticule) {
    float gu, gv;
    VectorToUvF(direction, gu, gv);
    record->gridU = view->flip ? gu : 1.0f - gu;
    record->gridV = gv;
  }
  // Steps 12-13: the indicatrix dots and the net vertices are measured here
  // once their overlays exist.
  // Step 14.
  if (std::isnan(record->inputU)) record->inputU = 0.0f;
  if (std::isnan(record->inputV)) record->inputV = 0.0f;
  // Step 15.
  record->direction[0] = direction.x;
  record->direction[1] = direction.y;
  record->direction[2] = direction.z;
}
