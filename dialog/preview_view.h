// The preview view: the area of control 18 where the rendered preview shows
// through the host's displayPixels. It zooms in whole steps (every d-th
// source pixel for the zoom divisor d), pans by dragging with the host's own
// pixels standing in until the release renders, and keeps the pan inside
// the image. The render and the preview area belong to the frame; the view
// changes only the divisor and the pan, and asks for renders.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"
#include "host/plugin_api.h"

struct TiledImage;

// Control 18's rectangle.
DialogRect GetPreviewRect();

// The pixel map of the PreviewBuffer as DrawPreview hands it to the host:
// the map covers the buffer the last render filled, placed at the preview
// area's corner, and the source rectangle is the part of the preview area
// that the buffer holds. False when there is nothing to show.
bool PreviewPixelMap(const MainDialog* dialog, PixelMap* map, VRect* source);

// The pixel map to the host's displayPixels at the destination point (row,
// column), when the host offers it and the map has pixels; a map whose left
// bound exceeds its right is handed over with the two swapped.
void DisplayPixelMap(PixelMap* map, const VRect* source, int32_t row, int32_t column, DialogCanvas* canvas);

// The preview framed in the control, centred, with the rest of the frame
// filled white when fillAround is set.
void DrawPreview(MainDialog* dialog, DialogCanvas* canvas, bool fillAround);
// The same on a canvas of the backend's, outside the painting of the dialog.
void DrawPreviewNow(MainDialog* dialog, bool fillAround);

// A tiled image into a dialog rectangle, every step-th pixel, through the
// host's displayPixels.
void DrawImageToDialog(MainDialog* dialog, DialogCanvas* canvas, DialogRect rect, const TiledImage* image,
                       int32_t x0, int32_t y0, int32_t step);

// The enables of the zoom buttons and the zoom caption ("100%" at d = 1,
// "33%" at d = 3) follow the divisor.
void UpdateZoomState(MainDialog* dialog);
// The zoom buttons 32 (in), 33 (out) and 34 (1:1); each asks for a render.
void OnZoomCommand(MainDialog* dialog, int32_t id, bool* refresh);

// The pan moves so that the source point at the view's centre stays there
// when the divisor changes, then is clamped.
void ZoomKeepCentre(MainDialog* dialog, int32_t fromDivisor, int32_t toDivisor);
// The pan stays at 0 or more and never shows past the image's right or
// bottom edge; an image smaller than the view is not panned.
void ClampPan(MainDialog* dialog, int32_t divisor);

// A mouse move while the preview is held: the image follows the pointer and
// the host's source pixels of the new area show; nothing renders.
void DragPreview(MainDialog* dialog, int32_t x, int32_t y);
void RefreshPreview(MainDialog* dialog);
