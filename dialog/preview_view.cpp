/*
 * Shows the rendered preview through the host's display callback and turns zoom commands and drags
 * into a new divisor and pan. The pan is kept in source pixels while the view is measured in
 * preview pixels, so the code multiplies or divides by the divisor when it goes from one to the
 * other. The engine's previewArea is shared state: DrawPreview sets it up again before
 * PreviewPixelMap reads it. A change of pan is clamped before the area is derived from it, and
 * RefreshPreview then replaces the buffer to match.
 */
#include "dialog/preview_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialog/output_enables.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/preview_area.h"
#include "platform/memory.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// The preview shows 2 pixels in from its control, inside a black frame.
constexpr int32_t kPreviewInset = 2;

int32_t Width(VRect r) { return r.right - r.left; }
int32_t Height(VRect r) { return r.bottom - r.top; }

void Fill(DialogCanvas* canvas, DialogRect r, uint32_t colour) {
  // Empty and inverted rectangles are dropped here, so DrawPreview can pass the strips around the
  // picture without testing whether the picture touches an edge.
  if (r.left < r.right && r.top < r.bottom) canvas->fill(canvas->context, r, colour);
}

// A stored divisor below 1 counts as 1, which keeps the divisions by it defined.
int32_t Divisor(const MainDialog* dialog) { return std::max(dialog->params->zoomDivisor, 1); }

}  // namespace

DialogRect GetPreviewRect() { return GetItemRect(kIdPreview); }

bool PreviewPixelMap(const MainDialog* dialog, PixelMap* map, VRect* source) {
  const EngineState* e = dialog->engine;
  const int32_t width = e->previewBufferWidth;
  const int32_t height = e->previewBufferHeight;
  if (e->previewBuffer == nullptr || width <= 0 || height <= 0) return false;
  const int16_t mode = BaseImageMode(HostImageMode());
  // An RGB map makes the host read three planes, so a buffer with fewer must not be handed over.
  if (mode == kImageModeRGB && e->previewPlanes < 3) return false;
  const VRect area = e->previewArea;
  map->version = 1;
  map->bounds = VRect{area.top, area.left, area.top + height, area.left + width};
  map->imageMode = mode;
  // The buffer is planar: the samples of a row lie side by side and whole planes follow one
  // another. For a 200 by 100 buffer the second plane starts at byte 20000.
  map->rowBytes = width;
  map->colBytes = 1;
  map->planeBytes = width * height;
  map->baseAddr = e->previewBuffer;
  // Only what the buffer holds: after a change of zoom or pan that did not
  // render, the preview area can be larger than the buffer.
  *source = VRect{area.top, area.left, std::min(area.bottom, map->bounds.bottom), std::min(area.right, map->bounds.right)};
  return source->left < source->right && source->top < source->bottom;
}

void DisplayPixelMap(PixelMap* map, const VRect* source, int32_t row, int32_t column, DialogCanvas* canvas) {
  const DisplayPixelsProc display = HostDisplayPixels();
  if (display == nullptr || map->baseAddr == nullptr) return;
  // The bounds are put in order on a copy, so the caller's map keeps its own.
  PixelMap copy = *map;
  if (copy.bounds.left > copy.bounds.right) std::swap(copy.bounds.left, copy.bounds.right);
  display(&copy, source, row, column, canvas->displayContext(canvas->context));
}

void DrawPreview(MainDialog* dialog, DialogCanvas* canvas, bool fillAround) {
  EngineState* e = dialog->engine;
  const DialogRect control = GetPreviewRect();
  const DialogRect inner = {control.left + kPreviewInset, control.top + kPreviewInset, control.right - kPreviewInset,
                            control.bottom - kPreviewInset};
  const DialogRect frame = {inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
  canvas->bevel(canvas->context, frame, kColourBlack, kColourBlack);
  // The area that the zoom shows, at most the inner rectangle's size.
  MakeVRect(&e->previewArea, 0, 0, inner.right - inner.left, inner.bottom - inner.top);
  SetupPreviewArea(e, dialog->params->zoomDivisor);
  const VRect area = e->previewArea;
  // Centres the area on the control: with edges 10 and 210 and an area 150 wide, left is (220 -
  // 150) / 2 = 35, which leaves 25 pixels on each side.
  const int32_t left = (control.left + control.right - Width(area)) / 2;
  const int32_t top = (control.top + control.bottom - Height(area)) / 2;
  PixelMap map;
  VRect source = {0, 0, 0, 0};
  // When this fails, source stays empty, and the test below then paints the whole inner rectangle
  // white.
  if (PreviewPixelMap(dialog, &map, &source)) DisplayPixelMap(&map, &source, top, left, canvas);
  if (!fillAround) return;
  // White around the picture that was drawn.
  const DialogRect image = {std::max(left, inner.left), std::max(top, inner.top),
                            std::min(left + Width(source), inner.right), std::min(top + Height(source), inner.bottom)};
  if (image.left >= image.right || image.top >= image.bottom) {
    Fill(canvas, inner, kColourWhite);
    return;
  }
  // The strips above and below run the full width and the two at the sides only the picture's
  // height, so none overlaps another or the picture.
  Fill(canvas, DialogRect{inner.left, inner.top, inner.right, image.top}, kColourWhite);
  Fill(canvas, DialogRect{inner.left, image.bottom, inner.right, inner.bottom}, kColourWhite);
  Fill(canvas, DialogRect{inner.left, image.top, image.left, image.bottom}, kColourWhite);
  Fill(canvas, DialogRect{image.right, image.top, inner.right, image.bottom}, kColourWhite);
}

void DrawPreviewNow(MainDialog* dialog, bool fillAround) {
  DialogBackend* backend = dialog->backend;
  if (backend == nullptr) return;
  DialogCanvas* canvas = backend->beginDrawing(backend->context);
  DrawPreview(dialog, canvas, fillAround);
  backend->endDrawing(backend->context, canvas);
}

void DrawImageToDialog(MainDialog*, DialogCanvas* canvas, DialogRect rect, const TiledImage* image, int32_t x0,
                       int32_t y0, int32_t step) {
  if (image == nullptr || !ImageHasTiles(image)) return;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0 || step < 1) return;
  // Multiplied in 64 bits, because the allocator takes a 32-bit size and a wrapped product would
  // give a block too small for the loops below.
  const int64_t bytes = static_cast<int64_t>(width) * height * 3;
  if (bytes > INT32_MAX) return;
  uint8_t* pixels = static_cast<uint8_t*>(AllocBlock(static_cast<int32_t>(bytes), nullptr, HostBufferProcs()));
  if (pixels == nullptr) return;
  // Every step-th pixel from the mip level nearest below the step, in 8-bit
  // fixed point at that level.
  const int32_t level = std::min(static_cast<int32_t>(std::floor(std::log2(static_cast<double>(step)))), image->topLevel);
  // A step of 6 has a base-2 logarithm of about 2.58, so it reads level 2 and advances 1536 >> 2 =
  // 384, or 1.5 pixels of that level for each pixel drawn. If topLevel caps the level lower, the
  // shift shrinks with it and the advance grows to match.
  const int64_t advance = (static_cast<int64_t>(step) * 256) >> level;
  int64_t y = (static_cast<int64_t>(y0) * 256) >> level;
  for (int32_t row = 0; row < height; ++row, y += advance) {
    int64_t x = (static_cast<int64_t>(x0) * 256) >> level;
    uint8_t* out = pixels + static_cast<int64_t>(row) * width * 3;
    for (int32_t column = 0; column < width; ++column, x += advance) {
      uint32_t r, g, b, a;
      ImageGetRGBA8(static_cast<int32_t>(x / 256), static_cast<int32_t>(y / 256), image, level, &r, &g, &b, &a);
      out[column * 3] = static_cast<uint8_t>(r);
      out[column * 3 + 1] = static_cast<uint8_t>(g);
      out[column * 3 + 2] = static_cast<uint8_t>(b);
    }
  }
  // Unlike the preview buffer this block is interleaved: pixels are 3 bytes apart and planes 1
  // byte apart.
  PixelMap map = {1, VRect{0, 0, height, width}, kImageModeRGB, width * 3, 3, 1, pixels};
  const VRect source = map.bounds;
  DisplayPixelMap(&map, &source, rect.top, rect.left, canvas);
  FreeBlock(&pixels, nullptr, HostBufferProcs());
}

void UpdateZoomState(MainDialog* dialog) {
  const int32_t d = Divisor(dialog);
  const bool zoomable = !HostLacksZoomSupport();
  // Zooming out raises the divisor and zooming in lowers it, so each button stops at its own end
  // of 1 to maxZoom. Both flags must be stored before ApplyControlEnable reads them.
  SetControlEnabled(dialog, kIdZoomOut, zoomable && d < dialog->engine->maxZoom);
  SetControlEnabled(dialog, kIdZoomIn, zoomable && d > 1);
  ApplyControlEnable(dialog, kIdZoomIn);
  ApplyControlEnable(dialog, kIdZoomOut);
  if (dialog->backend == nullptr) return;
  char caption[16];
  std::snprintf(caption, sizeof caption, "%d%%", static_cast<int>(100 / d));
  dialog->backend->setText(dialog->backend->context, kIdZoomCaption, caption);
}

void OnZoomCommand(MainDialog* dialog, int32_t id, bool* refresh) {
  if (id != kIdZoomIn && id != kIdZoomOut && id != kIdZoomCaption) return;
  // As with a foreign id, refresh is left as the caller set it.
  if (HostLacksZoomSupport()) return;
  ParameterRecord* p = dialog->params;
  int32_t d = Divisor(dialog);
  if (id == kIdZoomOut) {
    if (d < dialog->engine->maxZoom) {
      // The pan is converted while d still holds the old divisor; the new one is stored only at
      // the end.
      ZoomKeepCentre(dialog, d, d + 1);
      ++d;
      // The farthest zoom starts from the image's corner, which overrides the centring just worked
      // out.
      if (d == dialog->engine->maxZoom) p->panX = p->panY = 0;
    }
  } else if (id == kIdZoomIn) {
    if (d >= 2) {
      ZoomKeepCentre(dialog, d, d - 1);
      --d;
    }
  } else {
    // The caption jumps to 1:1 from any divisor and asks for a refresh even when it is already
    // there.
    ZoomKeepCentre(dialog, d, 1);
    d = 1;
  }
  p->zoomDivisor = d;
  SetupPreviewArea(dialog->engine, d);
  *refresh = true;
}

// Finds the source point at the centre before and after the change and moves the pan by the
// difference. Take a view 200 wide, pan 100, going from divisor 2 to 1: the old view covers 100 to
// 500 with centre 300, the new one 100 to 300 with centre 200, so the pan becomes 100 + 300 - 200
// = 200 and the view 200 to 400 is centred on 300 again.
void ZoomKeepCentre(MainDialog* dialog, int32_t fromDivisor, int32_t toDivisor) {
  ParameterRecord* p = dialog->params;
  const EngineState* e = dialog->engine;
  fromDivisor = std::max(fromDivisor, 1);
  toDivisor = std::max(toDivisor, 1);
  // The source point at the centre of what shows now.
  VRect was;
  VRectToOrigin(&was, e->previewArea);
  OffsetVRect(&was, was, p->panX / fromDivisor, p->panY / fromDivisor);
  ScaleVRect(&was, fromDivisor, 1);
  // Added as doubles, so the sum of two large edges cannot overflow 32 bits.
  const int64_t oldX = static_cast<int64_t>((static_cast<double>(was.left) + was.right) * 0.5);
  const int64_t oldY = static_cast<int64_t>((static_cast<double>(was.top) + was.bottom) * 0.5);
  // The source point at the centre of the view at the new divisor.
  VRect will;
  // The new view is measured by the whole control, the old one by the area that was showing.
  VRectToOrigin(&will, e->previewControlRect);
  OffsetVRect(&will, will, p->panX / toDivisor, p->panY / toDivisor);
  ScaleVRect(&will, toDivisor, 1);
  const int64_t newX = (static_cast<int64_t>(will.left) + will.right) / 2;
  const int64_t newY = (static_cast<int64_t>(will.top) + will.bottom) / 2;
  p->panX = static_cast<int32_t>(std::clamp<int64_t>(p->panX + oldX - newX, INT32_MIN, INT32_MAX));
  p->panY = static_cast<int32_t>(std::clamp<int64_t>(p->panY + oldY - newY, INT32_MIN, INT32_MAX));
  // The new divisor is passed in because the parameters still hold the old one.
  ClampPan(dialog, toDivisor);
}

void ClampPan(MainDialog* dialog, int32_t divisor) {
  ParameterRecord* p = dialog->params;
  const int32_t d = std::max(divisor, 1);
  p->panX = std::max(p->panX, 0);
  p->panY = std::max(p->panY, 0);
  const VRect filter = GetFilterRect();
  const VRect view = dialog->engine->previewControlRect;
  // Each edge is divided before subtracting, which gives the size in preview pixels. An image from
  // 0 to 1000 at divisor 3 is 333 wide; in a view of 200 the pan can reach (333 - 200) * 3 = 399.
  const int64_t imageWidth = filter.right / d - filter.left / d;
  const int64_t imageHeight = filter.bottom / d - filter.top / d;
  const int64_t mostX = std::max<int64_t>(0, (imageWidth - Width(view)) * d);
  const int64_t mostY = std::max<int64_t>(0, (imageHeight - Height(view)) * d);
  p->panX = static_cast<int32_t>(std::min<int64_t>(p->panX, mostX));
  p->panY = static_cast<int32_t>(std::min<int64_t>(p->panY, mostY));
}

void DragPreview(MainDialog* dialog, int32_t x, int32_t y) {
  ParameterRecord* p = dialog->params;
  p->mouseX = static_cast<uint16_t>(x);
  p->mouseY = static_cast<uint16_t>(y);
  // The difference is taken in 16 bits and read as signed, so a move from -1, stored as 65535, to
  // 2 still gives 3.
  const int32_t dx = static_cast<int16_t>(static_cast<uint16_t>(p->mouseX - p->lastMouseX));
  const int32_t dy = static_cast<int16_t>(static_cast<uint16_t>(p->mouseY - p->lastMouseY));
  const int32_t d = Divisor(dialog);
  // One pixel of pointer travel is d source pixels: at divisor 4, a move of 3 to the right lowers
  // panX by 12.
  if (dx * d != 0 || dy * d != 0) {
    // The image follows the pointer.
    p->panX -= dx * d;
    p->panY -= dy * d;
    ClampPan(dialog, d);
    RefreshPreview(dialog);
  }
  // Updated even when the clamp has stopped the pan, so turning back at an edge moves the image at
  // once.
  p->lastMouseX = p->mouseX;
  p->lastMouseY = p->mouseY;
}

void RefreshPreview(MainDialog* dialog) {
  EngineState* e = dialog->engine;
  const int32_t d = Divisor(dialog);
  ClampPan(dialog, d);
  SetupPreviewArea(e, d);
  // The old buffer goes first, and the new one is made only after the area has been set up for the
  // current pan and divisor.
  FreePreviewBuffer(e);
  AllocPreviewBuffer(e);
  // On a host error nothing is fetched or drawn.
  if (HostResult() != 0) return;
  FetchProxyPreview(e);
  DrawPreviewNow(dialog, true);
}
