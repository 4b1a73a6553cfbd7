/*
 * Paints the controls that the dialog draws itself, follows the pointer over them and supplies the
 * texts of the lists. DrawControl chooses a painter by id or kind, and the painters take their
 * values from the dialog's store. DragSlider and TrackButtonPress write to that store, and both
 * compare the pointer with the last position kept in the parameters, which they update before they
 * finish. Positions come from small geometry functions that neither draw nor change anything.
 */
#include "dialog/self_drawn.h"

#include <algorithm>

#include "dialog/memory_dots.h"
#include "dialog/settings_exchange.h"
#include "frame/engine_state.h"
#include "projection/projection_names.h"

namespace {

constexpr DialogRect kClientRect = {0, 0, kDialogWidth, kDialogHeight};
// Labels draw 2 pixels higher than their rectangles; a line is 14 high.
constexpr int32_t kLabelOffset = -2;
constexpr int32_t kLabelLineHeight = 14;

DialogRect Inset(DialogRect r, int32_t by) { return DialogRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Light and dark edges in the same colour turn the bevel into a flat frame.
void Frame(DialogCanvas* canvas, DialogRect r, uint32_t colour) { canvas->bevel(canvas->context, r, colour, colour); }

}  // namespace

void PaintDialogBackground(DialogCanvas* canvas, bool erase) {
  if (erase) canvas->fill(canvas->context, kClientRect, kColourWhite);
  canvas->blit(canvas->context, 0, 0, kBitmapBackground, kClientRect);
}

void PaintItemBackground(DialogCanvas* canvas, int32_t id) {
  // The bitmap keeps its origin at the dialog's corner and only the item's rectangle is painted,
  // so the restored patch lines up with the background around it.
  canvas->blit(canvas->context, 0, 0, kBitmapBackground, GetItemRect(id));
}

// For a rectangle from 100 to 120 high and an offset of -2, the box becomes 98 to 116 and the 14
// high line is centred 2 below its top, at 100. Across, with edges 10 and 110 and text 60 wide,
// the slack is 40: right alignment starts at 50, centring at 30 and left alignment at 10.
DialogPoint LabelTextOrigin(DialogRect rect, int32_t alignment, int32_t textWidth, int32_t verticalOffset) {
  DialogRect r = rect;
  r.bottom -= 2;
  r.top += verticalOffset;
  r.bottom += verticalOffset;
  const int32_t centring = ((r.bottom - r.top) - kLabelLineHeight) / 2;
  r.top += centring;
  // Text wider than its box has no slack and starts at the left edge, whatever the alignment.
  const int32_t slack = std::max(0, (r.right - r.left) - textWidth);
  if (alignment == kAlignRight) r.left += slack;
  if (alignment == kAlignCentre) r.left += slack / 2;
  return DialogPoint{r.left, r.top};
}

void DrawLabelText(DialogCanvas* canvas, DialogRect rect, int32_t alignment, const char* text,
                   int32_t verticalOffset, uint32_t colour, DialogRect clip) {
  const int32_t width = canvas->measureText(canvas->context, text);
  const DialogPoint at = LabelTextOrigin(rect, alignment, width, verticalOffset);
  canvas->text(canvas->context, at.x, at.y, text, colour, clip);
}

void DrawStaticLabel(MainDialog* dialog, int32_t id, DialogCanvas* canvas) {
  PaintItemBackground(canvas, id);
  const DialogRect rect = GetItemRect(id);
  // For a label, the descriptor's minimum holds the alignment instead of a lower limit; a value
  // other than kLabelLeft aligns right.
  const int32_t alignment = GetControlDescriptor(id).minimum == kLabelLeft ? kAlignLeft : kAlignRight;
  const uint32_t colour = ControlEnabled(dialog, id) ? kColourBlack : kColourDisabledText;
  DrawLabelText(canvas, rect, alignment, GetUiString(dialog->store.text[id]), kLabelOffset, colour, kClientRect);
}

// The settings name, centred in its field, starting a pixel in from the
// field's left edge and cut at its edges.
static void DrawSettingsName(MainDialog* dialog, DialogCanvas* canvas) {
  PaintItemBackground(canvas, kIdSettingsName);
  const DialogRect field = GetItemRect(kIdSettingsName);
  // Only the rectangle used for centring moves in by a pixel; the clip remains the whole field.
  DialogRect rect = field;
  rect.left += 1;
  DrawLabelText(canvas, rect, kAlignCentre, dialog->params->settingsName, kLabelOffset, kColourBlack, field);
}

// With edges 10 and 125 the thumb travels 100 pixels, so a value of 50 in 0 to 200 lies at 11 + 50
// * 100 / 200 = 36. Equal limits count as a range of 1, which avoids a division by zero.
int32_t SliderThumbX(DialogRect rect, int32_t value, int32_t minimum, int32_t maximum) {
  const int32_t range = std::max(maximum - minimum, 1);
  const int64_t offset = static_cast<int64_t>(value) - minimum;
  return rect.left + 1 + static_cast<int32_t>(offset * ((rect.right - rect.left) - 15) / range);
}

// Turns a pointer column into a value. With edges 10 and 125 the travel is 101, so column 11 gives
// 0 and column 112 gives 200 in a range of 0 to 200; columns beyond the ends are held to the
// limits. The rectangle must be wider than 14 pixels, or the travel is not positive.
int32_t SliderValueAt(DialogRect rect, int32_t x, int32_t minimum, int32_t maximum) {
  const int32_t range = std::max(maximum - minimum, 1);
  const int32_t travel = (rect.right - rect.left) - 14;
  const int64_t value = minimum + static_cast<int64_t>(x - (rect.left + 1)) * range / travel;
  return static_cast<int32_t>(std::clamp<int64_t>(value, minimum, maximum));
}

void DrawSlider(MainDialog* dialog, int32_t id, DialogCanvas* canvas) {
  const DialogRect rect = GetItemRect(id);
  if (ControlEnabled(dialog, id)) {
    canvas->blit(canvas->context, rect.left, rect.top, dialog->store.track[id], rect);
    const int32_t x = SliderThumbX(rect, dialog->store.value[id], dialog->store.minimum[id], dialog->store.maximum[id]);
    canvas->blit(canvas->context, x, rect.top + 1, kBitmapSliderThumb, rect);
    return;
  }
  // A disabled slider shows neither track nor thumb, just a flat bar 11 pixels high that stops 2
  // pixels short of the right edge.
  const DialogRect bar = {rect.left, rect.top, rect.right - 2, rect.top + 11};
  canvas->fill(canvas->context, bar, kColourFace);
  Frame(canvas, bar, kColourDisabledText);
}

void DragSlider(MainDialog* dialog, int32_t id, int32_t x, int32_t y) {
  ParameterRecord* p = dialog->params;
  // The pointer's column 4 pixels to the left, in the 16 bits the settings
  // keep; read back signed, so that a pointer left of the dialog stays left.
  p->mouseX = static_cast<uint16_t>(x - 4);
  p->mouseY = static_cast<uint16_t>(y);
  // A message that repeats the last position leaves the stored value and the edit field alone.
  if (p->mouseX == p->lastMouseX && p->mouseY == p->lastMouseY) return;
  const int32_t value = SliderValueAt(GetItemRect(id), MouseCoordinate(p->mouseX), dialog->store.minimum[id],
                                      dialog->store.maximum[id]);
  SetStoredValue(dialog, id, value);
  // The edit field that belongs to the slider is kept in step with the stored value.
  SetItemFloat(dialog, GetControlDescriptor(id).editId, static_cast<double>(value));
  p->lastMouseX = p->mouseX;
  p->lastMouseY = p->mouseY;
}

// Painted from the outside in, with r shrinking past each frame, so that the face starts inside
// whichever frames the state calls for. The later fills lie on top of the earlier ones, which
// fixes the order.
void DrawColourSwatch(DialogCanvas* canvas, DialogRect rect, uint32_t state, const uint16_t colour[3]) {
  const bool focus = (state & kSwatchFocus) != 0;
  DialogRect r = rect;
  if (state & kSwatchDisabled) {
    Frame(canvas, r, kColourDisabledText);
  } else {
    if (focus) {
      Frame(canvas, r, kColourBlack);
      r = Inset(r, 1);
    }
    if (state & kSwatchSelected) {
      Frame(canvas, r, kColourBlack);
      r = Inset(r, 1);
      Frame(canvas, r, kColourShadow);
    } else {
      canvas->bevel(canvas->context, r, kColourFaceLight, kColourBlack);
      r = Inset(r, 1);
      canvas->bevel(canvas->context, r, kColourWhite, kColourShadow);
    }
  }
  // The face one pixel in, reaching the right and bottom edges again.
  DialogRect face = Inset(r, 1);
  face.right += 1;
  face.bottom += 1;
  canvas->fill(canvas->context, face, kColourFace);
  // The colour patch from the high bytes of the channels.
  DialogRect patch = Inset(rect, focus ? 3 : 2);
  // The patch is measured from the full rectangle and not from r, so it does not shift when the
  // swatch is selected; only the focus moves it in by a pixel.
  patch.right += 1;
  patch.bottom += 1;
  // Channel 0 goes into the lowest byte: the channels 0xFF00, 0x8000 and 0 give 0x0080FF.
  const uint32_t rgb = static_cast<uint32_t>(colour[0] >> 8) | static_cast<uint32_t>(colour[1] >> 8) << 8 |
                       static_cast<uint32_t>(colour[2] >> 8) << 16;
  canvas->fill(canvas->context, patch, rgb);
  if (focus) {
    DialogRect dotted = Inset(rect, 4);
    dotted.right += 1;
    dotted.bottom += 1;
    canvas->focusFrame(canvas->context, dotted);
  }
}

bool OnDrawItem(MainDialog* dialog, int32_t id, uint32_t state, DialogCanvas* canvas) {
  // False tells the caller that this id is not a swatch and nothing was drawn.
  if (!IsSwatchKind(GetControlKind(id))) return false;
  DrawColourSwatch(canvas, GetItemRect(id), state, dialog->store.colour[id]);
  return true;
}

void DrawControl(MainDialog* dialog, int32_t id, DialogCanvas* canvas) {
  // The zoom caption is left out because UpdateZoomState sets its text through the backend.
  if (id < 0 || id >= kControlIdCount || id == kIdZoomCaption) return;
  // These two ids are tested before the kind, so their own painters win whatever kind they have.
  if (id == kIdSettingsName) {
    DrawSettingsName(dialog, canvas);
  } else if (id == kIdDotTile) {
    DrawDotTile(dialog, canvas);
  } else {
    switch (GetControlKind(id)) {
      case kKindSlider:
        DrawSlider(dialog, id, canvas);
        break;
      case kKindLabel:
        DrawStaticLabel(dialog, id, canvas);
        break;
      case kKindMemoryDot:
        DrawMemoryDot(dialog, id, dialog->store.value[id], canvas);
        break;
      default:
        break;
    }
  }
  // The owner-drawn swatches repaint with every control drawn.
  if (id > 0) OnDrawItem(dialog, id, 0, canvas);
}

void DrawAllControls(MainDialog* dialog, DialogCanvas* canvas) {
  for (int32_t id = 0; id < kControlIdCount; ++id) DrawControl(dialog, id, canvas);
}

// Ids are tried in rising order, so the lowest one wins where rectangles overlap. Disabled
// controls are passed over and let a press reach one beneath them; -1 means that nothing was hit.
int32_t HitTestControls(const MainDialog* dialog, int32_t x, int32_t y) {
  for (int32_t id = 0; id < kControlIdCount; ++id) {
    if (!ControlEnabled(dialog, id)) continue;
    const int32_t kind = GetControlKind(id);
    const bool pressable = id == kIdPreview || kind == kKindSlider || kind == kKindLogo ||
                           kind == kKindMemoryDot || kind == kKindDotTile;
    if (pressable && DialogRectHolds(GetItemRect(id), x, y)) return id;
  }
  return -1;
}

void TrackButtonPress(MainDialog* dialog, int32_t id, int32_t x, int32_t y) {
  ParameterRecord* p = dialog->params;
  p->mouseX = static_cast<uint16_t>(x);
  p->mouseY = static_cast<uint16_t>(y);
  // The pressed bit is worked out afresh from the position on each call and the other bits are
  // kept, so the button looks released when the pointer leaves it and pressed again when it
  // returns.
  int32_t look = dialog->store.value[id] & ~kDotPressedBit;
  if (DialogRectHolds(GetItemRect(id), x, y)) look |= kDotPressedBit;
  const bool moved = p->mouseX != p->lastMouseX || p->mouseY != p->lastMouseY;
  SetStoredValue(dialog, id, look, moved);
  p->lastMouseX = p->mouseX;
  p->lastMouseY = p->mouseY;
}

void SetDialogCursor(MainDialog* dialog, int32_t cursor) {
  // Only a repeated arrow is skipped; other cursors are sent to the backend again on each call.
  if (cursor == kCursorArrow && dialog->cursor == kCursorArrow) return;
  dialog->cursor = cursor;
  if (dialog->backend != nullptr) dialog->backend->setCursor(dialog->backend->context, cursor);
}

namespace {

// The seven entries here and the three below must agree with the counts in kLists and the range
// checks in ListItemText.
constexpr const char* kGridItems[] = {"none", "5'", "6'", "10'", "15'", "30'", "45'"};
constexpr const char* kQualityItems[] = {"good", "better", "best"};

struct ListFill {
  int32_t list;
  int32_t items;
};

// The lists in the order they are filled.
constexpr ListFill kLists[] = {{kIdGlueList, kBlendModeCount},
                               {kIdInputList, kInputProjectionCount},
                               {kIdOutputList, kOutputMenuCount},
                               {kIdGridList, 7},
                               {kIdQualityList, 3}};

}  // namespace

// Items count from 1, so the arrays are read at item - 1. An item outside the output, grid or
// quality list gives an empty text, as does an unknown list.
const char* ListItemText(int32_t list, int32_t item) {
  switch (list) {
    case kIdGlueList:
      return BlendModeName(item);
    case kIdInputList:
      return InputProjectionName(item);
    case kIdOutputList:
      return item >= 1 && item <= kOutputMenuCount ? OutputProjectionName(item) : "";
    case kIdGridList:
      return item >= 1 && item <= 7 ? kGridItems[item - 1] : "";
    case kIdQualityList:
      return item >= 1 && item <= 3 ? kQualityItems[item - 1] : "";
    default:
      return "";
  }
}

// Items are only added and nothing is cleared first, so this expects empty lists. The order of
// adding follows the item numbers that ListItemText uses.
void FillLists(MainDialog* dialog) {
  if (dialog->backend == nullptr) return;
  for (const ListFill& fill : kLists)
    for (int32_t item = 1; item <= fill.items; ++item)
      dialog->backend->addListItem(dialog->backend->context, fill.list, ListItemText(fill.list, item));
}
