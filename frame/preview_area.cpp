/*
 * Sizes the preview for a zoom divisor, manages its planar 8-bit buffer and fills that buffer from
 * the host's pixels. SetupPreviewArea sets the plane size from which AllocPreviewBuffer computes
 * its bytes, so it has to run first; RebuildPreview keeps that order and then renders.
 * FetchProxyPreview allocates nothing: it sets the area and the host rects, and ReadProxyPlanes
 * converts the planes into the buffer already there.
 */
#include "frame/preview_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/render_driver.h"
#include "platform/cursors.h"
#include "platform/memory.h"
#include "render/imaging/tiling.h"

bool HostLacksZoomSupport() {
  return !(HasAdvanceState() && HostDisplayPixels() != nullptr && HostSamplingSupport() != 0);
}

void SetupPreviewArea(EngineState* engine, int32_t zoom) {
  if (engine == nullptr) return;
  int32_t d = std::max(zoom, 1);
  if (HostLacksZoomSupport()) {
    // Written back so that later readers of the parameters use the divisor that really applies.
    gParams->zoomDivisor = 1;
    d = 1;
  }
  VRect r = GetFilterRect();
  ScaleVRect(&r, 1, d);
  ClampVRectSize(&r, engine->previewControlRect, &r);
  engine->previewArea = r;
  // On a host error previewArea is already new, but the width, height and plane size keep their
  // former values.
  if (HostResult() != 0) return;
  SetRenderArea(engine, r, d);
  engine->previewWidth = std::max(0, r.right - r.left);
  engine->previewHeight = std::max(0, r.bottom - r.top);
  engine->previewPlaneSize = engine->previewWidth * engine->previewHeight;
}


void ComputeFitZoom(EngineState* engine, VRect image, VRect* control, int32_t* zoom) {
  const int32_t imageWidth = image.right - image.left;
  const int32_t imageHeight = image.bottom - image.top;
  const int32_t controlWidth = control->right - control->left;
  const int32_t controlHeight = control->bottom - control->top;
  // An empty rect has no ratio to fit (and would divide by zero): zoom 1.
  int32_t fit = 1;
  if (imageWidth > 0 && imageHeight > 0 && controlWidth > 0 && controlHeight > 0) {
    // The min makes an image smaller than the control divide by its own size, which gives 1, so it
    // is not enlarged.
    const int32_t zx = CeilDiv(imageWidth, std::min(controlWidth, imageWidth));
    const int32_t zy = CeilDiv(imageHeight, std::min(controlHeight, imageHeight));
    // The larger divisor wins, so that both sides fit.
    fit = std::max(zx, zy);
  }
  *control = image;
  ScaleVRect(control, 1, fit);
  // Keeps the computed fit even when the host cannot zoom and the caller gets 1.
  engine->fitZoom = fit;
  *zoom = HostLacksZoomSupport() ? 1 : fit;
}

void AllocPreviewBuffer(EngineState* engine) {
  engine->previewPlanes = HostPlanes();
  // Multiplied in 64 bits: 4 planes of 600000000 bytes make 2400000000, above INT32_MAX, which
  // leaves previewBytes at 0 and no buffer.
  const int64_t bytes = static_cast<int64_t>(engine->previewPlanes) * engine->previewPlaneSize;
  engine->previewBytes = bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
  engine->previewBuffer = bytes > 0 && bytes <= INT32_MAX ? static_cast<uint8_t*>(RawAlloc(engine->previewBytes))
                                                          : nullptr;
  const bool allocated = engine->previewBuffer != nullptr;
  engine->previewBufferWidth = allocated ? engine->previewWidth : 0;
  engine->previewBufferHeight = allocated ? engine->previewHeight : 0;
}

void FreePreviewBuffer(EngineState* engine) {
  FreeAndNull(&engine->previewBuffer);
  engine->previewBufferWidth = engine->previewBufferHeight = 0;
}

void InsetClampRect(VRect* out, VRect limit, VRect rect) {
  InsetVRect(&rect, 2, 2);
  ClampVRectSize(out, limit, &rect);
}

void RebuildPreview(EngineState* engine) {
  SetWaitCursor();
  SetupPreviewArea(engine, gParams->zoomDivisor);
  // The old buffer was sized for the previous area, so it is replaced before rendering.
  FreePreviewBuffer(engine);
  AllocPreviewBuffer(engine);
  gParams->outputMode = kOutputModePreview;
  RenderPreview();
  SetArrowCursor();
}

void FetchProxyPreview(EngineState* engine) {
  SetupPreviewArea(engine, gParams->zoomDivisor);
  VRect r;
  MakeVRect(&r, 0, 0, engine->previewWidth, engine->previewHeight);
  SetHostRects(r);
  ReadProxyPlanes(engine);
}

// One host sample as a byte by the host's depth.
static uint8_t SampleToByte(const uint8_t* row, int32_t x) {
  if (Is32BitImage()) {
    float v;
    std::memcpy(&v, row + static_cast<int64_t>(x) * 4, 4);
    // A sample that is not a number shows black instead of an undefined
    // conversion.
    if (std::isnan(v)) return 0;
    // The conversion truncates: 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(static_cast<int32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  }
  if (Is16BitImage()) {
    // Scaled by 2 / 257 in integers: 32768 gives 65536 / 257 = 255, and 16384 gives 127.
    uint16_t v;
    std::memcpy(&v, row + static_cast<int64_t>(x) * 2, 2);
    // 32768 is white; a sample beyond it stays white rather than wrapping.
    return static_cast<uint8_t>(std::min(v * 2 / 257, 255));
  }
  return row[x];
}

void ReadProxyPlanes(EngineState* engine) {
  if (engine->previewBuffer == nullptr) return;
  // previewPlanes is the count the buffer was allocated for, so a host with more planes does not
  // cause writes past it.
  for (int32_t p = 0; p < HostPlanes() && p < engine->previewPlanes; ++p) {
    // Equal low and high planes request a single plane, so a row holds one sample per pixel and x
    // can index it directly.
    gFilterRecord->inLoPlane = gFilterRecord->inHiPlane = static_cast<int16_t>(p);
    AdvanceHostState();
    if (HostResult() != 0) {
      gStatusCode = kStatusProxyFetchFailed;
      return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(HostInData());
    if (in == nullptr) return;
    uint8_t* plane = engine->previewBuffer + static_cast<int64_t>(p) * engine->previewPlaneSize;
    for (int32_t y = 0; y < engine->previewHeight; ++y) {
      const uint8_t* row = in + static_cast<int64_t>(y) * HostInRowBytes();
      for (int32_t x = 0; x < engine->previewWidth; ++x)
        plane[static_cast<int64_t>(y) * engine->previewWidth + x] = SampleToByte(row, x);
    }
  }
}
