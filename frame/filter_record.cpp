/*
 * Reads and fills in the host's record, turns the render area, zoom and pan into pixel requests,
 * and supplies the rectangle arithmetic for them. Request rectangles go through getters and
 * setters that pick the 32-bit or the 16-bit copy at the moment of the call. The render area is a
 * static variable here, while zoom, pan, output mode and pass counters live in gParams and the
 * area's size in the EngineState; SetRenderArea is the call that brings area, zoom and size into
 * step. Filling in a request does not fetch pixels: AdvanceHostState then calls the host. The
 * records behind gFilterRecord and gParams have to be in place before requests are set up.
 */
#include "frame/filter_record.h"

#include <algorithm>
#include <cassert>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/preview_area.h"
#include "host/descriptor_suite.h"
#include "render/imaging/tile_scheduler.h"

// ---------------------------------------------------------------------------
// Big-document rectangles.

static bool Uses32BitCoordinates() {
  // The big-document data is optional, and without it the 16-bit fields apply. The flag is read
  // afresh each time, so a change by the host takes effect at the next access.
  const BigDocumentData* big = gFilterRecord->bigDocumentData;
  return big != nullptr && big->using32BitCoordinates != 0;
}

static VRect Widen(Rect16 r) {
  VRect out;
  Rect16ToVRect(&out, r);
  return out;
}

VRect GetFilterRect() {
  return Uses32BitCoordinates() ? gFilterRecord->bigDocumentData->filterRect32 : Widen(gFilterRecord->filterRect);
}

VRect GetInRect() {
  return Uses32BitCoordinates() ? gFilterRecord->bigDocumentData->inRect32 : Widen(gFilterRecord->inRect);
}

VRect GetOutRect() {
  return Uses32BitCoordinates() ? gFilterRecord->bigDocumentData->outRect32 : Widen(gFilterRecord->outRect);
}

VRect GetMaskRect() {
  return Uses32BitCoordinates() ? gFilterRecord->bigDocumentData->maskRect32 : Widen(gFilterRecord->maskRect);
}

VPoint GetFloatCoord() {
  if (Uses32BitCoordinates()) return gFilterRecord->bigDocumentData->floatCoord32;
  // The vertical value comes first in VPoint, so the order of these two initialisers matters.
  return VPoint{gFilterRecord->floatCoord.v, gFilterRecord->floatCoord.h};
}

// Writes only the copy in force and leaves the other as it was, so read the rect back with
// GetInRect, not from a fixed field. The 16-bit copy holds edges from -32768 to 32767; 40000 would
// read back as -25536.
void SetInRect(VRect r) {
  if (Uses32BitCoordinates())
    gFilterRecord->bigDocumentData->inRect32 = r;
  else
    gFilterRecord->inRect = VRectToRect16(r);
}

void SetOutRect(VRect r) {
  if (Uses32BitCoordinates())
    gFilterRecord->bigDocumentData->outRect32 = r;
  else
    gFilterRecord->outRect = VRectToRect16(r);
}

void SetMaskRect(VRect r) {
  if (Uses32BitCoordinates())
    gFilterRecord->bigDocumentData->maskRect32 = r;
  else
    gFilterRecord->maskRect = VRectToRect16(r);
}

// ---------------------------------------------------------------------------
// Accessors.

int16_t HostPlanes() { return gFilterRecord->planes; }
int16_t HostInLayerPlanes() { return gFilterRecord->inLayerPlanes; }
int16_t HostInLoPlane() { return gFilterRecord->inLoPlane; }
int16_t HostInHiPlane() { return gFilterRecord->inHiPlane; }
void* HostInData() { return gFilterRecord->inData; }
void* HostOutData() { return gFilterRecord->outData; }
void* HostMaskData() { return gFilterRecord->maskData; }
int32_t HostInRowBytes() { return gFilterRecord->inRowBytes; }
int32_t HostOutRowBytes() { return gFilterRecord->outRowBytes; }
int32_t HostMaskRowBytes() { return gFilterRecord->maskRowBytes; }
bool HostHaveMask() { return gFilterRecord->haveMask != 0; }
int16_t HostFilterCase() { return gFilterRecord->filterCase; }

bool HasEditableTransparency() {
  const int16_t filterCase = gFilterRecord->filterCase;
  return filterCase == kFilterCaseEditableTransparencyNoSelection ||
         filterCase == kFilterCaseEditableTransparencyWithSelection;
}

bool HasAdvanceState() { return gFilterRecord->advanceState != nullptr; }
bool CanAdvanceState() { return HasAdvanceState(); }
DisplayPixelsProc HostDisplayPixels() { return gFilterRecord->displayPixels; }
uint8_t HostSamplingSupport() { return gFilterRecord->samplingSupport; }
int32_t HostSignature() { return gFilterRecord->hostSig; }
void* HostPlatformData() { return gFilterRecord->platformData; }
SPBasicSuite* HostBasicSuite() { return gBasicSuite; }

// The about record is consulted only while there is no filter record. A filter record with null
// platform data gives null and does not fall through to it.
void* HostParentWindow() {
  const void* data = gFilterRecord != nullptr  ? gFilterRecord->platformData
                     : gAboutRecord != nullptr ? gAboutRecord->platformData
                                               : nullptr;
  return data != nullptr ? static_cast<const PlatformData*>(data)->hwnd : nullptr;
}
// Answers null while no filter record is set, for instance during an about call; HostHandleProcs
// needs the record.
BufferProcs* HostBufferProcs() { return gFilterRecord != nullptr ? gFilterRecord->bufferProcs : nullptr; }
HandleProcs* HostHandleProcs() { return gFilterRecord->handleProcs; }
ColorServicesProc HostColorServices() { return gFilterRecord->colorServices; }
DescriptorParameters* HostDescriptorParams() { return gFilterRecord->descriptorParameters; }

ReadDescriptorProcs* HostReadDescriptorProcs() {
  const DescriptorParameters* dp = gFilterRecord->descriptorParameters;
  return dp != nullptr ? dp->readDescriptorProcs : nullptr;
}

WriteDescriptorProcs* HostWriteDescriptorProcs() {
  const DescriptorParameters* dp = gFilterRecord->descriptorParameters;
  return dp != nullptr ? dp->writeDescriptorProcs : nullptr;
}
void* HostIccProfileData() { return gFilterRecord->iCCprofileData; }
int32_t HostIccProfileSize() { return gFilterRecord->iCCprofileSize; }
bool HostCanUseIccProfiles() { return gFilterRecord->canUseICCProfiles != 0; }
void SetHostBufferSpace(int32_t value) { gFilterRecord->bufferSpace = value; }

// Goes by the plane count alone, whatever the mode: one or two planes count as gray.
bool IsGrayImage() { return gFilterRecord->planes < 3; }

int16_t HostImageMode() { return gFilterRecord->imageMode; }

// Mode and depth must both agree. Any depth up to 8 passes.
bool Is8BitImage() {
  const int16_t mode = gFilterRecord->imageMode;
  return (mode == kImageModeGrayScale || mode == kImageModeRGB) && gFilterRecord->depth < 9;
}

bool Is16BitImage() {
  const int16_t mode = gFilterRecord->imageMode;
  return (mode == kImageModeGray16 || mode == kImageModeRGB48) && gFilterRecord->depth == 16;
}

// Here either the mode or the depth is enough, so a depth of 32 counts in any mode. The 8-bit and
// 16-bit tests are both false at that depth.
bool Is32BitImage() {
  const int16_t mode = gFilterRecord->imageMode;
  return mode == kImageModeRGB96 || mode == kImageModeGray32 || gFilterRecord->depth == 32;
}

// The answer depends on where the output goes: the host image decides for the final render, the
// workspace's internal image for an export. Preview output is never float, nor is an export
// without an engine or workspace.
bool OutputIsFloat() {
  switch (gParams->outputMode) {
    case kOutputModeFinal:
      return Is32BitImage();
    case kOutputModeExport: {
      const Workspace* workspace = gEngine != nullptr ? gEngine->workspace : nullptr;
      if (workspace == nullptr) return false;
      const int32_t type = workspace->internalImage.pixelType;
      return type == kPixelGreyF || type == kPixelRGBAF;
    }
    default:
      return false;
  }
}

// Folds the deep modes onto their shallow counterparts so that callers can compare one value per
// colour model. Other modes come back unchanged, so applying it twice does no harm.
int16_t BaseImageMode(int16_t mode) {
  switch (mode) {
    case kImageModeGray16:
    case kImageModeGray32:
      return kImageModeGrayScale;
    case kImageModeRGB48:
    case kImageModeRGB96:
      return kImageModeRGB;
    case kImageModeLab48:
      return kImageModeLab;
    case kImageModeCMYK64:
      return kImageModeCMYK;
    case kImageModeDeepMultichannel:
      return kImageModeMultichannel;
    case kImageModeDuotone16:
      return kImageModeDuotone;
    default:
      return mode;
  }
}

// ---------------------------------------------------------------------------
// Host calls.

void AdvanceHostState() { SetHostResult(gFilterRecord->advanceState()); }

// A host without an abort callback counts as not asking to stop.
bool HostAbortRequested() {
  return gFilterRecord->abortProc != nullptr && gFilterRecord->abortProc() != 0;
}

// The count passed in starts at 0, so step 0 of 4 is reported as 1 of 4 and step 3 as 4 of 4.
void ReportProgress(int32_t done, int32_t total) {
  if (gFilterRecord->progressProc != nullptr) gFilterRecord->progressProc(done + 1, total);
}

// SetPassCount calls this every time; the mode check keeps preview and export renders from
// resetting the host's progress.
void ResetProgressIfFinal() {
  if (gParams->outputMode == kOutputModeFinal) ResetProgress();
}

// ---------------------------------------------------------------------------
// Request set-up.

void SetHostRects(VRect rect) {
  // The floating layer's offset and the zoom.
  const VPoint floatCoord = GetFloatCoord();
  // Used as a divisor below, so the zoom must have been set, through SetRenderArea for example,
  // before this call.
  const int32_t d = gParams->zoomDivisor;
  assert(d >= 1);
  // Move by the offset and the pan, both divided by the zoom.
  VRect r;
  // Offset and pan are divided separately, each toward zero. With d = 3 a pan of 7 moves by 2 and
  // one of -7 by -2. An offset of 2 and a pan of 1 move by nothing, although their sum would move
  // by 1, so code that maps positions back must divide the same way.
  OffsetVRect(&r, rect, floatCoord.h / d, floatCoord.v / d);
  OffsetVRect(&r, r, gParams->panX / d, gParams->panY / d);
  // The same rect for in, out and mask.
  SetInRect(r);
  SetOutRect(r);
  // Without a mask the earlier mask rect stays in the record; RequestHostRects sets a one-pixel
  // rect in that case.
  if (HostHaveMask()) SetMaskRect(r);
  // All planes, every d-th pixel, edges replicated, no dummy planes, no
  // automatic masking.
  gFilterRecord->inLoPlane = gFilterRecord->outLoPlane = 0;
  // The high plane is inclusive: three planes are 0 to 2.
  gFilterRecord->inHiPlane = gFilterRecord->outHiPlane = static_cast<int16_t>(gFilterRecord->planes - 1);
  // The rate is 16.16 fixed point, so d = 3 becomes 196608. Narrowing d to 16 bits first keeps the
  // product within an int32.
  const int32_t rate = static_cast<int32_t>(static_cast<int16_t>(d)) * 65536;
  gFilterRecord->inputRate = gFilterRecord->maskRate = rate;
  gFilterRecord->inputPadding = gFilterRecord->outputPadding = gFilterRecord->maskPadding = -1;
  gFilterRecord->inPreDummyPlanes = gFilterRecord->inPostDummyPlanes = 0;
  gFilterRecord->outPreDummyPlanes = gFilterRecord->outPostDummyPlanes = 0;
  gFilterRecord->autoMask = 0;
}

// Leaves the rects, the dummy planes and autoMask as they are. The zoom is not narrowed here and
// must stay below 32768 for the product to fit.
void SetHostPlanesAndRate(int32_t zoom, int16_t padding) {
  gFilterRecord->inLoPlane = gFilterRecord->outLoPlane = 0;
  gFilterRecord->inHiPlane = gFilterRecord->outHiPlane = static_cast<int16_t>(gFilterRecord->planes - 1);
  gFilterRecord->inputRate = gFilterRecord->maskRate = zoom * 65536;
  gFilterRecord->inputPadding = gFilterRecord->outputPadding = gFilterRecord->maskPadding = padding;
}

// Clears the mask rect even when there is no mask, so none of the three keeps an old request.
void ClearHostRects() {
  const VRect empty = {0, 0, 0, 0};
  SetInRect(empty);
  SetOutRect(empty);
  SetMaskRect(empty);
}

// The 1 x 1 rect at the filter rect's top-left corner.
static VRect MinimalRect() {
  const VRect filter = GetFilterRect();
  VRect r;
  MakeVRect(&r, filter.left, filter.top, filter.left + 1, filter.top + 1);
  return r;
}

void RequestMinimalOutRect() { SetOutRect(MinimalRect()); }

void RequestMinimalMaskRect() { SetMaskRect(MinimalRect()); }

void RequestHostRects(EngineState* engine, int32_t zoom) {
  // The stored area is requested as it stands: unlike SetHostRects, this adds no pan or floating
  // offset. The zoom goes only into the rate and the zoom divisor.
  const VRect area = GetRenderArea();
  SetRenderArea(engine, area, zoom);
  SetInRect(area);
  SetOutRect(area);
  SetMaskRect(HostHaveMask() ? area : MinimalRect());
  // Until the source exists only input is wanted.
  if (engine->sourcePrepared == 0) RequestMinimalMaskRect();
  SetHostPlanesAndRate(zoom, -1);
}

void RequestFullArea(EngineState* engine) {
  // Has to come first, because RequestHostRects takes its area from the stored one. The pan is not
  // reset.
  StoreRenderArea(GetFilterRect());
  gParams->zoomDivisor = 1;
  RequestHostRects(engine, 1);
}

// ---------------------------------------------------------------------------
// RenderArea and passes.

static VRect gRenderArea = {0, 0, 0, 0};

// Changes the area alone. The engine's size and bounds and the zoom keep their old values until
// SetRenderArea is called.
void StoreRenderArea(VRect r) { gRenderArea = r; }

VRect GetRenderArea() { return gRenderArea; }

// The new area arrives by value, so the same variable may serve as both arguments and then truly
// swaps. RestoreRenderArea ends the pair.
void SwapRenderArea(VRect* saved, VRect newArea) {
  *saved = gRenderArea;
  gRenderArea = newArea;
}

void RestoreRenderArea(VRect r) { gRenderArea = r; }

// The spec is read only for the two mip kinds and may be null for any other.
void RenderAreaForJob(VRect* out, int32_t kind, const JobSpec* spec) {
  *out = (kind == kJobMipReduce || kind == kJobMipResample) ? spec->rect : gRenderArea;
}

void SetRenderArea(EngineState* engine, VRect rect, int32_t zoom) {
  gRenderArea = rect;
  gParams->zoomDivisor = zoom;
  engine->areaWidth = rect.right - rect.left;
  engine->areaHeight = rect.bottom - rect.top;
  // The bounds are first and last row, then first and last column, both inclusive and counted from
  // the area's own corner. An area 200 wide and 100 high gives 0, 99, 0, 199; an empty one gives a
  // last index of -1.
  engine->areaBounds[0] = 0;
  engine->areaBounds[1] = engine->areaHeight - 1;
  engine->areaBounds[2] = 0;
  engine->areaBounds[3] = engine->areaWidth - 1;
}

// Keeps the area but returns to one pass, zoom 1 and no pan, and works out the engine's size
// again. In final mode the progress is reset too, through SetPassCount.
void ResetRenderArea(EngineState* engine) {
  SetPassCount(1);
  SetCurrentPass(1);
  SetRenderArea(engine, gRenderArea, 1);
  gParams->panX = gParams->panY = 0;
}

// At least one pass is kept, so the upper limit in SetCurrentPass is never below 1. The current
// pass is not clamped again here: set the count first, then the pass.
void SetPassCount(int32_t n) {
  gParams->passCount = std::max(n, 1);
  ResetProgressIfFinal();
}

// Out-of-range values are pulled in: with two passes, 0 becomes 1 and 9 becomes 2.
void SetCurrentPass(int32_t n) { gParams->currentPass = n >= 1 ? std::min(n, gParams->passCount) : 1; }

// SetCurrentPass cannot produce -1, so the value stands apart from every real pass.
void ClearCurrentPass() { gParams->currentPass = -1; }

int32_t PassCount() { return gParams->passCount; }

int32_t CurrentPass() { return gParams->currentPass; }

// The render area, planes, rates and padding are not saved. A temporary render that changes the
// area needs SwapRenderArea as well.
void SaveHostState(HostState* state, EngineState* engine) {
  state->panX = gParams->panX;
  state->panY = gParams->panY;
  state->outputMode = gParams->outputMode;
  state->inRect = GetInRect();
  state->outRect = GetOutRect();
  state->maskRect = GetMaskRect();
  state->zoomDivisor = gParams->zoomDivisor;
  state->importRow = engine->importRow;
}

// The state is not const because the out and mask rects are read back into it after being set.
void RestoreHostState(HostState* state, EngineState* engine) {
  gParams->panX = state->panX;
  gParams->panY = state->panY;
  gParams->outputMode = state->outputMode;
  SetInRect(state->inRect);
  SetOutRect(state->outRect);
  SetMaskRect(state->maskRect);
  // The host may adjust what it was given.
  state->outRect = GetOutRect();
  state->maskRect = GetMaskRect();
  gParams->zoomDivisor = state->zoomDivisor;
  engine->importRow = state->importRow;
  // Stays after the lines above, since both the mode it tests and the zoom it passes on have just
  // been restored.
  if (gParams->outputMode == kOutputModePreview) SetupPreviewArea(engine, gParams->zoomDivisor);
}

// ---------------------------------------------------------------------------
// Rectangle helpers.

bool VRectIsEmpty(VRect r) { return r.left >= r.right || r.top >= r.bottom; }

bool VRectEqual(VRect a, VRect b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void Rect16ToVRect(VRect* out, Rect16 r16) {
  out->top = r16.top;
  out->left = r16.left;
  out->bottom = r16.bottom;
  out->right = r16.right;
}

// The casts keep the low 16 bits: 70000 becomes 4464. The initialisers follow Rect16's own order,
// top before left.
Rect16 VRectToRect16(VRect r) {
  return Rect16{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                static_cast<int16_t>(r.right)};
}

// Takes left before top, unlike the member order of Rect16. Returning the pointer lets a call be
// nested in another's argument.
VRect* MakeVRect(VRect* out, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  out->top = top;
  out->left = left;
  out->bottom = bottom;
  out->right = right;
  return out;
}

void SetVRect(VRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (r != nullptr) MakeVRect(r, left, top, right, bottom);
}

void SetRect16(Rect16* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (r == nullptr) return;
  r->top = top;
  r->left = left;
  r->bottom = bottom;
  r->right = right;
}

// Narrows a as well as filling out. Rects that do not meet get crossed edges: 0 to 10 with 20 to
// 30 gives left 20 and right 10, which VRectIsEmpty reports as empty but whose width is -10.
void IntersectVRect(VRect* out, VRect* a, VRect b) {
  a->left = std::max(a->left, b.left);
  a->top = std::max(a->top, b.top);
  a->right = std::min(a->right, b.right);
  a->bottom = std::min(a->bottom, b.bottom);
  *out = *a;
}

// Each edge is scaled by itself and cut toward zero. Halving turns -7 into -3 and 11 into 5, and a
// one-pixel span from 0 to 1 becomes empty.
void ScaleVRect(VRect* r, int32_t mul, int32_t div) {
  if (div == 0) div = 1;
  // 64-bit products: a large document times a zoom must not wrap.
  r->top = static_cast<int32_t>(static_cast<int64_t>(r->top) * mul / div);
  r->left = static_cast<int32_t>(static_cast<int64_t>(r->left) * mul / div);
  r->bottom = static_cast<int32_t>(static_cast<int64_t>(r->bottom) * mul / div);
  r->right = static_cast<int32_t>(static_cast<int64_t>(r->right) * mul / div);
}

// Negative amounts enlarge the rect. Nothing stops the edges from crossing when the inset exceeds
// half the size.
void InsetVRect(VRect* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right -= dx;
  r->top += dy;
  r->bottom -= dy;
}

// The input is a copy, so out may point to the same rect, as in SetHostRects.
void OffsetVRect(VRect* out, VRect in, int32_t dx, int32_t dy) {
  out->left = in.left + dx;
  out->right = in.right + dx;
  out->top = in.top + dy;
  out->bottom = in.bottom + dy;
}

// Only the size of the limit counts, not its position; the top-left corner stays put. A rect from
// 10,10 to 200,200 under a 50 by 40 limit ends at 60,50, and r itself is changed.
void ClampVRectSize(VRect* out, VRect limit, VRect* r) {
  if (r->right - r->left > limit.right - limit.left) r->right = r->left + (limit.right - limit.left);
  if (r->bottom - r->top > limit.bottom - limit.top) r->bottom = r->top + (limit.bottom - limit.top);
  *out = *r;
}

void VRectToOrigin(VRect* out, VRect in) { OffsetVRect(out, in, -in.left, -in.top); }

void CentreVRect(VRect* out, VRect* r, VRect within) {
  // Width and height are taken before the edges are overwritten. The halves are cut separately: a
  // width of 11 centred in 0 to 100 runs from 50 - 5 = 45 to 56.
  const int32_t width = r->right - r->left;
  const int32_t height = r->bottom - r->top;
  r->left = (within.left + within.right) / 2 - width / 2;
  r->top = (within.top + within.bottom) / 2 - height / 2;
  r->right = r->left + width;
  r->bottom = r->top + height;
  *out = *r;
}
