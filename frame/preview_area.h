// The preview's area at a zoom divisor and its 8-bit planar buffer.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

struct EngineState;

// True unless the host offers advanceState, displayPixels and sampling at
// rates other than 1; without them the zoom divisor is always 1.
bool HostLacksZoomSupport();

// The preview area (the filter rect divided by the zoom, cut to the preview
// control's size) and, while the host result is 0, the render area and the
// preview buffer's size for it.
void SetupPreviewArea(EngineState* engine, int32_t zoom);

// The zoom divisor that fits the image into the control; control becomes the
// image rect divided by it. Sizes are taken in 32 bits, so documents wider
// than 32767 pixels fit too. Both rects must be non-empty.
void ComputeFitZoom(EngineState* engine, VRect image, VRect* control, int32_t* zoom);

// Allocates the PreviewBuffer for the host's planes at the current preview
// size (contents undefined) and records that size; no buffer when the
// allocation fails.
void AllocPreviewBuffer(EngineState* engine);

// Frees the PreviewBuffer, if any, and forgets it.
void FreePreviewBuffer(EngineState* engine);

// rect inset by 2 on each side, its size then clamped to limit's: where the
// dialog places the preview inside its control.
void InsetClampRect(VRect* out, VRect limit, VRect rect);

// A new preview: the area for the current zoom, a fresh buffer, and a
// preview render into it.
void RebuildPreview(EngineState* engine);

// The buffer filled with the host's zoomed source pixels instead of a
// render (cheap, while the user drags the view).
void FetchProxyPreview(EngineState* engine);
// The host's delivered planes into the buffer, one advanceState per plane;
// a failing answer stops with status 109 and the planes read so far kept.
void ReadProxyPlanes(EngineState* engine);
