// The controls the main dialog draws itself over its background bitmap: the
// sliders, labels, settings name, memory dots and their tile, and the three
// owner-drawn colour swatches; with the hit test of the mouse, the slider
// drag, the pressed look of a held memory dot, the cursor and the items of
// the five lists.
#pragma once

#include <cstdint>

#include "dialog/dialog_backend.h"
#include "dialog/dialog_record.h"

// Label text colours.
constexpr uint32_t kColourDisabledText = 0x8C8C8C;
// Disabled slider bar and swatch colours.
constexpr uint32_t kColourFace = 0xDEDEDE;
constexpr uint32_t kColourFaceLight = 0xF0F0F0;
constexpr uint32_t kColourShadow = 0x808080;

// How a label's text sits in its rectangle.
enum LabelAlignment : int32_t { kAlignRight = 0, kAlignLeft = 1, kAlignCentre = 2 };

// One control, and every control in id order (the painting of the dialog).
void DrawControl(MainDialog* dialog, int32_t id, DialogCanvas* canvas);
void DrawAllControls(MainDialog* dialog, DialogCanvas* canvas);

// The background bitmap over the whole client area (with erase, the area is
// first filled white), or only under one item.
void PaintDialogBackground(DialogCanvas* canvas, bool erase);
void PaintItemBackground(DialogCanvas* canvas, int32_t id);

// A label: its background, then its text left-aligned for the label of a
// check box and right-aligned for the others, black, or grey when disabled.
void DrawStaticLabel(MainDialog* dialog, int32_t id, DialogCanvas* canvas);

struct DialogPoint {
  int32_t x;
  int32_t y;
};

// Where a label text of that width starts in rect: the rect loses 2 pixels
// at the bottom, moves down by the vertical offset and then so that a
// 14-pixel line sits in its middle; right alignment moves it right by the
// slack, centring by half of it. A text wider than the rect starts at its
// left edge.
DialogPoint LabelTextOrigin(DialogRect rect, int32_t alignment, int32_t textWidth, int32_t verticalOffset);
void DrawLabelText(DialogCanvas* canvas, DialogRect rect, int32_t alignment, const char* text,
                   int32_t verticalOffset, uint32_t colour, DialogRect clip);

// A horizontal slider: the track and the thumb, or a flat grey bar while
// disabled.
void DrawSlider(MainDialog* dialog, int32_t id, DialogCanvas* canvas);
// The thumb's left edge for a value.
int32_t SliderThumbX(DialogRect rect, int32_t value, int32_t minimum, int32_t maximum);
// The value under a pointer column (already moved left by 4 pixels), clamped
// to the range: the 240-pixel track maps onto 226 pixels of travel.
int32_t SliderValueAt(DialogRect rect, int32_t x, int32_t minimum, int32_t maximum);
// A mouse move while the slider holds the mouse: the value follows the
// pointer, the slider is drawn again and its edit box shows the value.
// Nothing is committed until the release.
void DragSlider(MainDialog* dialog, int32_t id, int32_t x, int32_t y);

// The owner-drawn swatch's states.
constexpr uint32_t kSwatchDisabled = 1;
constexpr uint32_t kSwatchFocus = 2;
constexpr uint32_t kSwatchSelected = 4;
void DrawColourSwatch(DialogCanvas* canvas, DialogRect rect, uint32_t state, const uint16_t colour[3]);
// The owner-draw request of a control: draws the colour swatches, false for
// every other control.
bool OnDrawItem(MainDialog* dialog, int32_t id, uint32_t state, DialogCanvas* canvas);

// The first enabled control, in id order, that is the preview or a slider,
// the logo, a memory dot or the dot tile and holds the point; -1 none.
int32_t HitTestControls(const MainDialog* dialog, int32_t x, int32_t y);

// A mouse move while a memory dot is held: the dot shows its pressed look
// while the pointer is over it.
void TrackButtonPress(MainDialog* dialog, int32_t id, int32_t x, int32_t y);

// The cursor; the arrow is set again only when another cursor shows.
void SetDialogCursor(MainDialog* dialog, int32_t cursor);

// Item n (from 1) of a list: blend modes, inputs, outputs, grids, qualities.
const char* ListItemText(int32_t list, int32_t item);
// Every list filled with its items.
void FillLists(MainDialog* dialog);

// The mouse points kept in the settings as 16-bit words, read back as
// signed client coordinates.
inline int32_t MouseCoordinate(uint16_t stored) { return static_cast<int16_t>(stored); }
