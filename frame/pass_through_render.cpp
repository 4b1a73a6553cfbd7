// STAND-IN: see pass_through_render.h. Removed when the render engine lands.
#include "frame/pass_through_render.h"

#include <algorithm>
#include <cstring>

#include "frame/filter_record.h"
#include "frame/plugin_main.h"

static int32_t BytesPerSample() {
  switch (gFilterRecord->depth) {
    case 16:
      return 2;
    case 32:
      return 4;
    default:
      return 1;
  }
}

void PassThroughRender() {
  const VRect filter = GetFilterRect();
  if (VRectIsEmpty(filter)) return;
  const int32_t planes = HostPlanes();
  const int32_t columns = (filter.right - filter.left + kPassThroughTile - 1) / kPassThroughTile;
  const int32_t rows = (filter.bottom - filter.top + kPassThroughTile - 1) / kPassThroughTile;
  const int32_t total = columns * rows;
  // Every plane, every pixel, no padding needed: tiles lie inside the image.
  SetHostPlanesAndRate(nullptr, 1, 0);
  gFilterRecord->inPreDummyPlanes = gFilterRecord->inPostDummyPlanes = 0;
  gFilterRecord->outPreDummyPlanes = gFilterRecord->outPostDummyPlanes = 0;
  gFilterRecord->autoMask = 0;
  const VRect noMask = {0, 0, 0, 0};
  for (int32_t tile = 0; tile < total; ++tile) {
    // Step 1: request the tile for input and output.
    VRect r;
    const int32_t left = filter.left + (tile % columns) * kPassThroughTile;
    const int32_t top = filter.top + (tile / columns) * kPassThroughTile;
    MakeVRect(&r, left, top, std::min(left + kPassThroughTile, filter.right),
              std::min(top + kPassThroughTile, filter.bottom));
    SetInRect(r);
    SetOutRect(r);
    SetMaskRect(noMask);
    AdvanceHostState();
    if (HostResult() != 0) return;
    // Step 2: copy the rows; both buffers hold all planes of a pixel
    // together. Only what the host delivered on both sides is copied, in
    // case it cut a rect.
    const uint8_t* in = static_cast<const uint8_t*>(HostInData());
    uint8_t* out = static_cast<uint8_t*>(HostOutData());
    if (in == nullptr || out == nullptr) return;
    const VRect delivered = GetInRect();
    const VRect wanted = GetOutRect();
    const int32_t width = std::min(delivered.right - delivered.left, wanted.right - wanted.left);
    const int32_t height = std::min(delivered.bottom - delivered.top, wanted.bottom - wanted.top);
    const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * planes * BytesPerSample();
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(out + static_cast<int64_t>(y) * HostOutRowBytes(), in + static_cast<int64_t>(y) * HostInRowBytes(),
                  rowBytes);
    // Step 3: the user may stop the run between tiles.
    ReportProgress(tile, total);
    if (HostAbortRequested()) {
      gStatusCode = kStatusUserAbort;
      SetHostResult(kResultUserCancel);
      return;
    }
  }
}

void RunFinalRender() { PassThroughRender(); }
