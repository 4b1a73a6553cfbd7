// The main dialog's controls: one row per control id saying what kind of
// control it is, which slider and edit box form a pair, a slider's range, an
// icon button's icon, a label's text or a swatch's prompt, and where the
// control lies on the 865 x 644 client area. The dialog resource only
// supplies the windows; their places, kinds, ranges and texts come from here.
#pragma once

#include <cstdint>

#include "dialog/dialog_backend.h"

// Control ids 0..199; the per-id arrays of the dialog have this many entries.
constexpr int32_t kControlIdCount = 200;
// "No control" in the pair and main-id fields.
constexpr int32_t kNoControl = 65535;
// The pseudo control of the typing timer's commit.
constexpr int32_t kIdTypingCommit = 777;

enum ControlId : int32_t {
  kIdDialogArea = 0,
  kIdCancel = 2,
  kIdOk = 3,
  kIdDehalo = 4,
  kIdTabColour = 7,
  kIdBackdropColour = 8,
  kIdLittlePlanet = 9,
  kIdInputList = 12,
  kIdNextGrid = 13,
  kIdPresetsGallery = 15,
  kIdPreview = 18,
  kIdGridList = 21,
  kIdInputLabel = 22,
  kIdIndicatrixLabel = 23,
  kIdLogo = 25,
  kIdSavePreset = 26,
  kIdAnamorphosis = 28,
  kIdZoomIn = 32,
  kIdZoomOut = 33,
  kIdZoomCaption = 34,
  kIdLoadPreset = 35,
  kIdLatitudeLabel = 36,
  kIdLatitude = 37,
  kIdSpinLabel = 38,
  kIdSpin = 39,
  kIdExportResult = 40,
  kIdGridLabel = 41,
  kIdDiceRightAngles = 46,
  kIdFlip = 48,
  kIdFlipLabel = 49,
  kIdOutputLabel = 50,
  kIdOutputList = 51,
  kIdQualityList = 52,
  kIdQualityLabel = 53,
  kIdFacesLabel = 54,
  kIdLongitudeLabel = 56,
  kIdLongitude = 57,
  kIdTabsLabel = 58,
  kIdTabs = 59,
  kIdTabColourLabel = 60,
  kIdSharpening = 61,
  kIdBackdropLabel = 62,
  kIdExportBrickSphere = 64,
  kIdExportCubeMap = 65,
  kIdGlueLabel = 70,
  kIdIndicatrix = 71,
  kIdDice = 72,
  kIdGlueList = 73,
  kIdUndo = 74,
  kIdResetOrientation = 75,
  kIdSettingsName = 76,
  kIdAnamorphosisLabel = 79,
  kIdNextGlue = 81,
  kIdSharpeningLabel = 82,
  kIdExportFaces = 83,
  kIdDehaloLabel = 84,
  kIdSpinEdit = 85,
  kIdLatitudeEdit = 86,
  kIdTransparentGaps = 90,
  kIdLongitudeEdit = 91,
  kIdTabsEdit = 92,
  kIdSharpeningEdit = 93,
  kIdNextOutput = 94,
  kIdNextInput = 97,
  kIdDotTile = 98,
  kIdInfo = 99,
  kIdFovLabel = 102,
  kIdFov = 103,
  kIdFovEdit = 104,
  kIdFaces = 105,
  kIdNextQuality = 110,
  kIdTransparentGapsLabel = 116,
  kIdEdgesLabel = 117,
  kIdEdges = 118,
  kIdLineColour = 119,
  kIdLinesLabel = 120,
};

// The 25 memory dots, by dot index, lie on an arc around the tile.
constexpr int32_t kMemoryDotCount = 25;
constexpr int32_t kDotControlIds[kMemoryDotCount] = {10, 47, 113, 112, 111, 108, 80, 78, 27, 6, 29, 20, 68,
                                                     66, 42, 87, 77, 44, 24, 88, 95, 89, 19, 14, 16};

enum ControlKind : int32_t {
  kKindNone = -1,       // no row: the preview, the 1:1 button, ids without a control
  kKindSlider = 0,      // self-drawn; the edit box of its pair reports kKindSliderEdit
  kKindLabel = 1,       // self-drawn text
  kKindSliderEdit = 2,  // the edit box of a slider pair
  kKindCheckBox = 3,
  kKindPushButton = 4,
  kKindIconButton = 7,
  kKindSwatch = 8,      // owner-drawn colour button
  kKindList = 13,       // drop-down list
  kKindLogo = 18,       // a click opens the about box
  kKindMemoryDot = 25,
  kKindDotTile = 26,
};

// The members of a slider pair.
constexpr int32_t kPartSlider = 0;
constexpr int32_t kPartEdit = 2;
// A label's alignment flag (its row's minimum): left-aligned, else right.
constexpr int32_t kLabelLeft = 1;

// Bitmaps and the dialog's own measures.
constexpr int32_t kBitmapBackground = 239;  // 865 x 644: the client area with the controls' frames
constexpr int32_t kBitmapSliderTrack = 177;  // 240 x 12
constexpr int32_t kBitmapSliderThumb = 120;  // 12 x 10
constexpr int32_t kBitmapTileFrame = 217;    // 96 x 96
constexpr int32_t kDialogWidth = 865;
constexpr int32_t kDialogHeight = 644;

// One row of the table, as GetControlDescriptor gives it.
struct ControlDescriptor {
  int32_t kind;
  int32_t part;     // kPartSlider or kPartEdit for the members of a pair, else 0
  int32_t track;    // a slider's track bitmap, -1 otherwise
  int32_t icon;     // an icon button's icon, -1 otherwise
  int32_t text;     // a label's or swatch's text index; 1 for sliders; -1 the settings name
  int32_t minimum;  // a slider's minimum; a label's alignment flag
  int32_t maximum;  // a slider's maximum; 100 otherwise
  uint16_t editId;  // the edit box of a pair, kNoControl none
  uint16_t mainId;  // the slider of a pair or the control itself, kNoControl for labels and swatches
};

// The row of an id; ids without one (also negative ids) get the defaults:
// kind -1, track and icon -1, text 0, range 0..100, no edit or main id.
ControlDescriptor GetControlDescriptor(int32_t id);

// The row's kind; for a slider pair kKindSlider for the slider and
// kKindSliderEdit for its edit box.
int32_t GetControlKind(int32_t id);

inline bool IsSliderKind(int32_t kind) { return kind == kKindSlider; }
inline bool IsCheckBoxKind(int32_t kind) { return kind == kKindCheckBox; }
inline bool IsListKind(int32_t kind) { return kind == kKindList; }
inline bool IsSwatchKind(int32_t kind) { return kind == kKindSwatch; }
inline bool IsPushButtonKind(int32_t kind) { return kind == kKindPushButton; }
inline bool IsIconButtonKind(int32_t kind) { return kind == kKindIconButton; }
// The kinds that hold the mouse from a press to its release.
inline bool IsCaptureKind(int32_t kind) {
  return kind == kKindSlider || kind == kKindLogo || kind == kKindMemoryDot || kind == kKindDotTile;
}

// The slider of a pair member, or -1 for any other id.
int32_t SliderOfPair(int32_t id);

// The dot index of a memory-dot control, or -1.
int32_t DotIndexOfControl(int32_t id);
// The control of a dot index; an index below 0 is taken as 0, above 24 as 24.
int32_t DotControlId(int32_t dot);

// The client rectangle of an id after the layout rule: push and icon
// buttons grow by 2 pixels to the left and top, the 1:1 button by 2 to the
// top, lists by 19 to the right. Row 0 is the whole client area; ids outside
// 0..120 and ids without a window give an all-zero rectangle.
DialogRect GetControlLayoutRect(int32_t id);

// The rectangle of an item's window in client coordinates: the layout rect
// (for a list the closed list, without the part that drops down), empty for
// an id that has no window, so that it holds no point.
DialogRect GetItemRect(int32_t id);

// The text of a label or swatch prompt by text index ("" for an index no
// control uses).
const char* GetUiString(int32_t index);
