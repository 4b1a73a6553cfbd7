#include "frame/preview_area.h"

#include <algorithm>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/memory.h"
#include "frame/plugin_main.h"

bool HostLacksZoomSupport(EngineState* engine) {
  return !(HasAdvanceState() && HostDisplayPixels() != nullptr && HostSamplingSupport() != 0);
}

void SetupPreviewArea(EngineState* engine, int32_t zoom) {
  if (engine == nullptr) return;
  int32_t d = std::max(zoom, 1);
  if (HostLacksZoomSupport(engine)) {
    gParams->zoomDivisor = 1;
    d = 1;
  }
  VRect r = GetFilterRect();
  ScaleVRect(&r, 1, d);
  ClampVRectSize(&r, engine->previewControlRect, &r);
  engine->previewArea = r;
  if (HostResult() != 0) return;
  SetRenderArea(engine, r, d);
  engine->previewWidth = std::max(0, r.right - r.left);
  engine->previewHeight = std::max(0, r.bottom - r.top);
  engine->previewPlaneSize = engine->previewWidth * engine->previewHeight;
}

static int32_t CeilDiv(int32_t n, int32_t m) { return (n + m - 1) / m; }

void ComputeFitZoom(EngineState* engine, VRect image, VRect* control, int32_t* zoom) {
  const int32_t imageWidth = image.right - image.left;
  const int32_t imageHeight = image.bottom - image.top;
  const int32_t controlWidth = control->right - control->left;
  const int32_t controlHeight = control->bottom - control->top;
  const int32_t zx = CeilDiv(imageWidth, std::min(controlWidth, imageWidth));
  const int32_t zy = CeilDiv(imageHeight, std::min(controlHeight, imageHeight));
  const int32_t fit = std::max(zx, zy);
  *control = image;
  ScaleVRect(control, 1, fit);
  engine->fitZoom = fit;
  *zoom = HostLacksZoomSupport(engine) ? 1 : fit;
}

void AllocPreviewBuffer(EngineState* engine) {
  engine->previewPlanes = HostPlanes();
  const int64_t bytes = static_cast<int64_t>(engine->previewPlanes) * engine->previewPlaneSize;
  engine->previewBytes = bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
  engine->previewBuffer = bytes > 0 && bytes <= INT32_MAX ? static_cast<uint8_t*>(RawAlloc(engine->previewBytes))
                                                          : nullptr;
}

void FreePreviewBuffer(EngineState* engine) { FreeAndNull(&engine->previewBuffer); }
