// SetupView and its helpers: the part of the view set-up that reads the
// settings of the render, the engine's tables and the nets.
#include <algorithm>
#include <cmath>

#include "nets/poly_net.h"
#include "platform/elementary_math.h"
#include "projection/net_catalogue.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
#include "projection/view_settings.h"

namespace {

constexpr float kColourScale = 1.5259022e-5f;  // 1 / 65535

void SetColour(float out[4], const uint16_t rgb[3]) {
  out[0] = static_cast<float>(rgb[0]) * kColourScale;
  out[1] = static_cast<float>(rgb[1]) * kColourScale;
  out[2] = static_cast<float>(rgb[2]) * kColourScale;
  out[3] = 1.0f;
}

// The frame of a net output comes from the net's page fit.
void ReadNetScale(const PolyNet* net, PlaneFrame& frame) {
  frame.fit = net->fitScale;
  frame.planeScale = 1.0 / static_cast<double>(net->fitScale);
  frame.centreX = static_cast<double>(net->pageCentre[0]) - 0.5;
}

void ClearTransparencyUnlessWritable(const ViewSettings& settings, ProjectionView* view) {
  if (!settings.hostWritesTransparency && settings.outputMode != kOutputModeExport) {
    view->keepTransparency = 0;
    view->transparentGaps = 0;
  }
}

}  // namespace

void SetViewZoomPan(const ViewSettings& settings, ProjectionView* view) {
  view->zoomDivisor = settings.zoomDivisor;
  view->panX = settings.panX;
  view->panY = settings.panY;
  view->cellRowBuffer = settings.cellRowBuffer;
}

void SetViewOutputSize(const ViewSettings& settings, ProjectionView* view) {
  // The output size of the image the render writes (in an export the target
  // image, which also frames the output points), so the view's aspect and
  // the frame image agree.
  view->outWidth = settings.outWidth;
  view->outHeight = settings.outHeight;
  view->outAspect = view->outHeight / view->outWidth;
  view->invOutHeight = 1.0f / view->outHeight;
  view->invOutWidth = 1.0f / view->outWidth;
  view->inWidth = settings.inWidth;
  view->inHeight = settings.inHeight;
  view->inAspect = view->inHeight / view->inWidth;
  view->invInHeight = 1.0f / view->inHeight;
  view->invInWidth = 1.0f / view->inWidth;
}

void LinkViewNets(const ViewSettings& settings, bool firstTile, ProjectionView* view) {
  std::copy(view->tabColour, view->tabColour + 4, view->holeColour);
  SetViewOutputSize(settings, view);
  view->pageNet = settings.pageNet;
  view->inputNet = settings.inputNet;
  view->brick = settings.brick;
  if (firstTile) {
    if (view->pageNet != nullptr) view->pageNet->netContext = settings.netContext;
    if (view->inputNet != nullptr) view->inputNet->netContext = settings.netContext;
  }
}

void ViewDefaults(const ViewSettings& settings, bool firstTile, ProjectionView* view) {
  view->fov = 90.0f;
  view->spin = 90.0f;
  view->latitude = 0.0f;
  view->longitude = 0.0f;
  std::fill(view->tabColour, view->tabColour + 4, 0.0f);
  std::fill(view->backdropColour, view->backdropColour + 4, 0.0f);
  LinkViewNets(settings, firstTile, view);
  view->outputId = kOutputEquiTall;
  view->inputId = settings.inputId;
  BuildRotationMatrix(0.0f, 0.0f, 90.0f, view->rotation);
  view->hemisphereMode = kHemisphereNone;
  view->hasNet = 0;
  view->keepTransparency = 1;
  view->transparentGaps = 1;
  ClearTransparencyUnlessWritable(settings, view);
  view->graticule = 0;
  view->grid2 = 1;
  view->indicatrix = 0;
  view->netVertices = 0;
}

namespace {

// Zoom and pan, the shared tables and the ids copied as they are.
void SetViewTablesAndIds(const ViewSettings& p, ProjectionView* view) {
  SetViewZoomPan(p, view);
  view->mappingMode = kMappingOrdinary;
  view->curveTable = p.curveTable;
  view->mollweideTable = p.mollweideTable;
  view->lut = p.lut;
  view->mirrors = p.mirrors;
  view->altOutputId = p.altOutputId;
  view->flip = p.flip;
}

// Angles, colours and the rotation; the shift lens turns its latitude into
// a lens shift.
void SetViewAngles(const ViewSettings& p, ProjectionView* view) {
  view->fov = p.fov;
  view->latitude = p.latitude;
  view->longitude = p.longitude;
  view->spin = p.spin;
  view->tabs = p.tabs;
  view->lensShift = 0.0f;
  if ((OutputRowOf(p.outputId).flags & kOutputLatitudeShiftsLens) != 0) {
    const float l = std::clamp(view->latitude * kPiF / 180.0f, -1.5393804f, 1.5393804f);
    view->lensShift = PortableTan(l);
    view->latitude = 0.0f;
  }
  SetColour(view->tabColour, p.tabColour);
  SetColour(view->backdropColour, p.backdropColour);
  SetColour(view->lineColour, p.lineColour);
}

// The page net of net outputs and of the multi-view layouts, and the frame
// a net output takes from its page fit. Only the first tile of a job builds
// a net, while no worker reads it.
void BuildViewNets(const ViewSettings& p, bool firstTile, ProjectionView* view) {
  const OutputRow& output = OutputRowOf(view->outputId);
  const int32_t netId = output.family == kFamilyFaceMap ? view->altOutputId : view->outputId;
  ShapeDescriptor shape;
  GetShapeDescriptor(netId, &shape);
  view->hasNet = shape.shapeId != -1 ? 1 : 0;
  const float tabSize = view->tabs * 0.005f;
  const uint8_t fineDetail = p.outputMode != kOutputModePreview ? 1 : 0;
  PolyNet* net = view->pageNet;
  const bool setUpNets = firstTile && net != nullptr;
  if (view->hasNet && net != nullptr) {
    if (net->selectedFace == -1) {
      if (setUpNets)
        EnsureNet(netId, shape, net, view->outAspect, tabSize, kFitToPage, 0.0f, kNetModeWhole, p.bufferProcs,
                  fineDetail);
    } else if (setUpNets) {
      // A single face is selected (the polyhedron-face export).
      net->selectedFace = std::clamp(net->selectedFace, 0, kNetMaxFaces - 1);
      const int32_t face = net->selectedFace;
      net->singleFaceOffset[0] = p.faceLayoutCentreX[face];
      net->singleFaceOffset[1] = p.faceLayoutCentreY[face];
      net->singleFaceOffset[2] = p.faceLayoutScale;
      ShapeDescriptor own;
      GetShapeDescriptor(view->outputId, &own);
      EnsureNet(view->outputId, own, net, view->outAspect, tabSize, kFitSingleFace, p.faceLayoutAngle[face],
                kNetModeOneFace, p.bufferProcs, fineDetail);
    }
    ReadNetScale(net, view->frame);
  }
  if (IsViewsLayout(view->outputId) && setUpNets) {
    ShapeDescriptor views;
    GetShapeDescriptor(output.viewsFrom, &views);
    EnsureNet(output.viewsFrom, views, net, view->outAspect, tabSize, kFitToPage, 0.0f, kNetModeWhole,
              p.bufferProcs, fineDetail);
  }
}

// The hemisphere squash, the lens scales (capped short of the infinite
// tangent) and the mapping modes of the brick preview and the net view.
void SetViewProjection(const ViewSettings& p, ProjectionView* view) {
  const OutputRow& output = OutputRowOf(view->outputId);
  view->falseColourFaces = view->hasNet && p.faces != 0 ? 1 : 0;
  if (!view->hasNet || view->pageNet == nullptr) {
    SetupProjectionFrame(view->pageNet, view->frame, view->outAspect, view, p.anamorphosis, view->fov);
  } else if (p.anamorphosis != 0) {
    view->hemisphereMode = kHemisphereNet;
  }
  view->lensScale = 2.0f * PortableTan(std::fmin(view->fov / 180.0f, 0.999f) * kPiF / 2.0f);
  view->lensScaleHalf = 2.0f * PortableTan(std::fmin(view->fov / 360.0f, 0.999f) * kPiF / 2.0f);
  if (view->outputId == kOutputTetraTile && p.anamorphosis != 0) view->hemisphereMode = kHemisphereBeforeRotation;
  if (output.family == kFamilyBrickPreview) view->mappingMode = kMappingBrickPreview;
  if (output.family == kFamilyFaceMap) {
    view->mappingMode = kMappingNetView;
    view->falseColourFaces = 1;
  }
}

// The job's output-net lookup: its projection, tile scale and squash.
void SetJobLookup(const ProjectionView& view, FaceLookup* jobLookup) {
  if (jobLookup == nullptr) return;
  jobLookup->outputProjection = view.outputId;
  jobLookup->tileScale = PortablePow(2.0f, view.fov * 5.0f / 180.0f);
  jobLookup->squashMode = view.hemisphereMode;
}

// Transparency and the overlays.
void SetViewOverlays(const ViewSettings& p, ProjectionView* view) {
  view->keepTransparency = p.forceTransparency != 0 || p.transparentGaps != 0 ? 1 : 0;
  view->transparentGaps = static_cast<uint8_t>(p.transparentGaps & 0xFF);
  ClearTransparencyUnlessWritable(p, view);
  view->graticule = p.grid2 != 1 ? 1 : 0;
  view->grid2 = p.grid2;
  view->fov = p.fov;
  view->edges = static_cast<uint8_t>(p.edges & 0xFF);
  view->indicatrix = static_cast<uint8_t>(p.indicatrix & 0xFF);
  view->netVertices = view->pageNet != nullptr && view->pageNet->discCount >= 1 ? 1 : 0;
  if (view->indicatrix) BuildReferenceDots(view);
}

// Sector outputs drawn from a net are framed by their canvas.
void FrameSectorNetOutput(ProjectionView* view) {
  SectorLayoutFor(view->outputId, view->sector);
  if (!HasSectorNetShape(view->outputId)) return;
  const double* c = view->sector.canvas;
  SetPlaneFrame(view->frame, view->outAspect, c[0] * 0.001 - 0.5, c[1] * 0.001 - 0.5, c[2] * 0.001 - 0.5,
                c[3] * 0.001 - 0.5);
}

}  // namespace

void SetupView(const ViewSettings& settings, bool firstTile, ProjectionView* view, FaceLookup* jobLookup) {
  SetViewTablesAndIds(settings, view);
  if (settings.viewDefaults != 0) {
    ViewDefaults(settings, firstTile, view);
    return;
  }
  SetViewAngles(settings, view);
  LinkViewNets(settings, firstTile, view);
  view->inputId = settings.inputId;
  view->outputId = settings.outputId;
  BuildRotationMatrix(view->longitude, view->latitude, view->spin, view->rotation);
  view->hemisphereMode = settings.anamorphosis != 0 ? kHemisphereBeforeRotation : kHemisphereNone;
  BuildViewNets(settings, firstTile, view);
  SetViewProjection(settings, view);
  SetJobLookup(*view, jobLookup);
  SetViewOverlays(settings, view);
  FrameSectorNetOutput(view);
}
