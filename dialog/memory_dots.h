// The 25 memory dots around a 96 x 96 tile: a click on an empty dot stores
// the current settings in it, a click on a filled dot brings them back, and
// the pointer over a filled dot shows its thumbnail in the tile. Each dot's
// settings live in a file of its own in the temporary folder; the kept flags
// (the memory-dot map of the frame) carry the dots from one run to the next.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The side of the thumbnail the tile shows.
constexpr int32_t kDotTileImageSide = 88;

// Whether the dot is kept from one run to the next.
bool DotKept(int32_t dot);

// The 8 x 8 bitmap of a dot by its state, kept flag and pressed look.
int32_t DotBitmapId(uint16_t state, bool kept, bool pressed);

// True for the 25 dot controls, with the dot's index and whether it holds
// settings this run.
bool IsMemoryDotControl(const MainDialog* dialog, int32_t id, bool* filled, int32_t* dot);

void DrawMemoryDot(MainDialog* dialog, int32_t id, int32_t look, DialogCanvas* canvas);
// The tile's frame and, when a thumbnail is loaded, the thumbnail in it.
void DrawDotTile(MainDialog* dialog, DialogCanvas* canvas);

// Every state empty and no dot in the tile (the dialog's start); then, after
// the first render, every kept dot filled and all dots drawn.
void ResetDots(MainDialog* dialog);
void RefreshAllDots(MainDialog* dialog);
// The dot stored or recalled last is current no more.
void ClearCurrentDots(MainDialog* dialog);
// The lowest dot that is not kept; -1 when all are, or without an engine.
int32_t FirstFreeDot(const MainDialog* dialog);

// The settings with a thumbnail of the preview into the dot's file; the dot
// becomes current and its thumbnail shows in the tile. False, with a beep and
// nothing changed, when the file could not be written.
bool StoreDot(MainDialog* dialog, int32_t dot);
// The dot's settings back into the record and the controls, named after the
// dot; refresh asks for a render. A dot file that does not load is refused
// with a beep and changes nothing.
void RecallDot(MainDialog* dialog, int32_t dot, bool* refresh);
// The settings the dialog opened with into the first dot that is not kept.
void AutoStoreDot(MainDialog* dialog);

// The dot's stored thumbnail into the tile; a dot whose file holds none, or
// one that does not read, leaves the tile empty.
void LoadDotThumbnail(MainDialog* dialog, int32_t dot);
void PreviewDot(MainDialog* dialog, int32_t dot);
void ClearDotPreview(MainDialog* dialog);
// The pointer over a dot while nothing holds the mouse.
void HoverDot(MainDialog* dialog, bool filled, int32_t dot);

// The command of a dot's release, by the press flags: store, recall, unkeep
// or delete.
void OnMemoryDotCommand(MainDialog* dialog, int32_t dot, bool* refresh);
// A plain click on the tile recalls the dot it shows.
void RecallTileDot(MainDialog* dialog, bool* refresh);
