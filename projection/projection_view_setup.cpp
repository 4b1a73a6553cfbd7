// SetupView and its helpers: the part of the view set-up that reads the
// settings, the engine and the nets.
#include <algorithm>
#include <cmath>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "nets/poly_net.h"
#include "projection/elementary_math.h"
#include "projection/lazy_tables.h"
#include "projection/output_registry.h"
#include "projection/projection_view.h"
#include "render/render_prep.h"
#include "render/tile_scheduler.h"

static_assert(kCurveTableEntries == kCurveTableSize && kMollweideTableEntries == kLazyTableSize,
              "the Workspace's lazy tables have the lengths the table code reads");
static_assert(kLazyTableUnbuilt == kLazyTableMark, "one mark for an unbuilt table");

namespace {

constexpr float kColourScale = 1.5259022e-5f;  // 1 / 65535

void SetColour(float out[4], uint16_t r, uint16_t g, uint16_t b) {
  out[0] = static_cast<float>(r) * kColourScale;
  out[1] = static_cast<float>(g) * kColourScale;
  out[2] = static_cast<float>(b) * kColourScale;
  out[3] = 1.0f;
}

// The frame of a net output comes from the net's page fit.
void ReadNetScale(const PolyNet* net, PlaneFrame& frame) {
  frame.fit = net->pageFitScale;
  frame.planeScale = 1.0 / static_cast<double>(net->pageFitScale);
  frame.centreX = static_cast<double>(net->pageCentreX) - 0.5;
}

// The shared nets and their context pointers are set up by the view of a
// job's first tile only: later tiles are built while the workers of earlier
// tiles read the nets.
bool SetsUpSharedState(const ProjectionView* view) { return view->job == nullptr || view->job->plan.tileIndex == 0; }

void ClearTransparencyUnlessWritable(ProjectionView* view) {
  if (!HasEditableTransparency() && gParams->outputMode != kOutputModeExport) {
    view->keepTransparency = 0;
    view->transparentGaps = 0;
  }
}

}  // namespace

void SetViewZoomPan(EngineState* engine, ProjectionView* view) {
  view->zoomDivisor = gParams->zoomDivisor;
  view->panX = gParams->panX;
  view->panY = gParams->panY;
  view->cellRowBuffer = engine->cellRowBuffer;
}

void SetViewOutputSize(EngineState* engine, ProjectionView* view) {
  // The output size of the image the render writes (in an export the target
  // image, which also frames the output points), so the view's aspect and
  // the frame image agree.
  GetOutputSize(engine, &view->outWidth, &view->outHeight, &view->outAspect);
  view->invOutHeight = 1.0f / view->outHeight;
  view->invOutWidth = 1.0f / view->outWidth;
  const VRect& r = engine->imageRect;
  view->inWidth = static_cast<float>(r.right - r.left);
  view->inHeight = static_cast<float>(r.bottom - r.top);
  view->inAspect = view->inHeight / view->inWidth;
  view->invInHeight = 1.0f / view->inHeight;
  view->invInWidth = 1.0f / view->inWidth;
}

void LinkViewNets(EngineState* engine, ProjectionView* view) {
  std::copy(view->tabColour, view->tabColour + 4, view->holeColour);
  SetViewOutputSize(engine, view);
  Workspace* ws = engine->workspace;
  view->pageNet = ws != nullptr ? &ws->outputNet : nullptr;
  view->inputNet = engine->polyModel;
  view->brick = ws != nullptr ? &ws->brickModel : nullptr;
  if (SetsUpSharedState(view)) {
    if (view->pageNet != nullptr) view->pageNet->context = engine;
    if (view->inputNet != nullptr) view->inputNet->context = engine;
  }
}

void ViewDefaults(EngineState* engine, ProjectionView* view) {
  view->fov = 90.0f;
  view->spin = 90.0f;
  view->latitude = 0.0f;
  view->longitude = 0.0f;
  std::fill(view->tabColour, view->tabColour + 4, 0.0f);
  std::fill(view->backdropColour, view->backdropColour + 4, 0.0f);
  LinkViewNets(engine, view);
  view->outputId = 81;
  view->inputId = gParams->input;
  BuildRotationMatrix(0.0f, 0.0f, 90.0f, view->rotation);
  view->hemisphereMode = kHemisphereNone;
  view->hasNet = 0;
  view->keepTransparency = 1;
  view->transparentGaps = 1;
  ClearTransparencyUnlessWritable(view);
  view->graticule = 0;
  view->indicatrix = 0;
  view->netVertices = 0;
}

void SetupView(EngineState* engine, ProjectionView* view, FaceLookup* jobLookup) {
  const ParameterRecord* p = gParams;
  Workspace* ws = engine->workspace;

  // Steps 1-2: zoom and pan, the shared tables, the copied ids.
  SetViewZoomPan(engine, view);
  view->mappingMode = kMappingOrdinary;
  view->curveTable = ws != nullptr ? ws->curveTable : nullptr;
  view->mollweideTable = ws != nullptr ? ws->mollweideTable : nullptr;
  view->lut = &engine->images[kLutImage];
  view->altOutputId = p->altOutput;
  view->flip = p->flip;

  // Step 3.
  if (p->viewDefaults != 0) {
    ViewDefaults(engine, view);
    return;
  }

  // Step 4: angles; the shift lens turns its latitude into a lens shift.
  view->fov = p->FOV;
  view->latitude = p->latitude;
  view->longitude = p->longitude;
  view->spin = p->spin;
  view->tabs = p->tabs;
  view->lensShift = 0.0f;
  if ((OutputRowOf(p->output).flags & kOutputLatitudeShiftsLens) != 0) {
    const float l = std::clamp(view->latitude * kPiF / 180.0f, -1.5393804f, 1.5393804f);
    view->lensShift = PortableTan(l);
    view->latitude = 0.0f;
  }

  // Step 5: colours.
  SetColour(view->tabColour, p->tabRed, p->tabGreen, p->tabBlue);
  SetColour(view->backdropColour, p->backdropRed, p->backdropGreen, p->backdropBlue);
  SetColour(view->lineColour, p->lineColour[0], p->lineColour[1], p->lineColour[2]);

  // Step 6: links, ids and the rotation.
  LinkViewNets(engine, view);
  view->inputId = p->input;
  view->outputId = p->output;
  BuildRotationMatrix(view->longitude, view->latitude, view->spin, view->rotation);

  // Step 7.
  view->hemisphereMode = p->anamorphosis != 0 ? kHemisphereBeforeRotation : kHemisphereNone;

  // Steps 8-10: the page net of net outputs and of the multi-view layouts.
  const OutputRow& output = OutputRowOf(view->outputId);
  const int32_t netId = output.family == kFamilyFaceMap ? view->altOutputId : view->outputId;
  view->hasNet = HasNetShape(netId) ? 1 : 0;
  const float tabSize = view->tabs * 0.005f;
  const uint8_t finalFlag = p->outputMode != kOutputModePreview ? 1 : 0;
  PolyNet* net = view->pageNet;
  const bool setUpNets = SetsUpSharedState(view) && net != nullptr;
  if (view->hasNet && net != nullptr) {
    if (net->selectedFace == -1) {
      if (setUpNets) {
        EnsureNet(netId, net, view->outAspect, tabSize, 0, 0.0f, 1, 0, HostBufferProcs(), finalFlag);
      }
    } else if (setUpNets) {
      // A single face is selected (the polyhedron-face export).
      net->selectedFace = std::clamp(net->selectedFace, 0, kNetMaxFaces - 1);
      const int32_t face = net->selectedFace;
      net->faceExportOffsetX = ws->faceLayoutCentreX[face];
      net->faceExportOffsetY = ws->faceLayoutCentreY[face];
      net->faceExportScale = ws->faceLayoutScale;
      EnsureNet(view->outputId, net, view->outAspect, tabSize, 2, ws->faceLayoutAngle[face], 3, 0,
                HostBufferProcs(), finalFlag);
    }
    ReadNetScale(net, view->frame);
  }
  if (IsViewsLayout(view->outputId) && setUpNets) {
    EnsureNet(output.viewsFrom, net, view->outAspect, tabSize, 0, 0.0f, 1, 0,
              HostBufferProcs(), finalFlag);
  }

  // Steps 11-12.
  view->falseColourFaces = view->hasNet && p->faces != 0 ? 1 : 0;
  if (!view->hasNet || net == nullptr) {
    SetupProjectionFrame(net, view->frame, view->outAspect, view, p->anamorphosis, view->fov);
  } else if (p->anamorphosis != 0) {
    view->hemisphereMode = kHemisphereNet;
  }

  // Step 13: lens scales, capped short of the infinite tangent.
  view->lensScale = 2.0f * PortableTan(std::fmin(view->fov / 180.0f, 0.999f) * kPiF / 2.0f);
  view->lensScaleHalf = 2.0f * PortableTan(std::fmin(view->fov / 360.0f, 0.999f) * kPiF / 2.0f);

  // Step 14.
  if (view->outputId == kOutputTetraTile && p->anamorphosis != 0) view->hemisphereMode = kHemisphereBeforeRotation;
  if (output.family == kFamilyBrickPreview) view->mappingMode = kMappingBrickPreview;
  if (output.family == kFamilyFaceMap) {
    view->mappingMode = kMappingNetView;
    view->falseColourFaces = 1;
  }

  // Step 15: the job's output-net lookup.
  if (jobLookup != nullptr) {
    jobLookup->projectionId = view->outputId;
    jobLookup->scale = PortablePow(2.0f, view->fov * 5.0f / 180.0f);
    jobLookup->hemisphereMode = view->hemisphereMode;
  }

  // Step 16: flags.
  view->keepTransparency = p->forceTransparency != 0 || p->transparentGaps != 0 ? 1 : 0;
  view->transparentGaps = static_cast<uint8_t>(p->transparentGaps & 0xFF);
  ClearTransparencyUnlessWritable(view);
  view->graticule = p->grid2 != 1 ? 1 : 0;
  view->fov = p->FOV;
  view->edges = static_cast<uint8_t>(p->edges & 0xFF);
  view->indicatrix = static_cast<uint8_t>(p->indicatrix & 0xFF);
  view->netVertices = net != nullptr && net->markedVertexCount >= 1 ? 1 : 0;
  if (view->indicatrix) BuildReferenceDots(view);

  // Step 17: sector outputs drawn from a net are framed by their canvas.
  SectorLayoutFor(view->outputId, view->sector);
  if (HasSectorNetShape(view->outputId)) {
    const double* c = view->sector.canvas;
    SetPlaneFrame(view->frame, view->outAspect, c[0] * 0.001 - 0.5, c[1] * 0.001 - 0.5, c[2] * 0.001 - 0.5,
                  c[3] * 0.001 - 0.5);
  }
}
