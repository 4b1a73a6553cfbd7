/*
 * Answers every question about a main-dialog control from one constant table, with an index from
 * control id to table row built at compile time. A lookup first goes through RowOf, which turns an
 * id without a row into a null pointer, and the callers turn that into default values or an empty
 * rectangle. The descriptor functions work out from a row which slider and edit box belong
 * together, and the rectangle functions apply the layout rule to the stored coordinates. The
 * memory dots and the texts have lookups of their own. Nothing here changes at run time, so the
 * functions can be called in any order.
 */
#include "dialog/control_table.h"

#include <iterator>

namespace {

// The rectangle as the table keeps it, before the layout rule.
struct StoredRect {
  // The order is top, left, bottom, right, while DialogRect takes left, top, right, bottom. The
  // rows fill this by position, so {604, 637, 630, 697} is a button with its top at 604 and its
  // left edge at 637. A new row written in DialogRect order would compile and put the control in
  // the wrong place.
  int16_t top, left, bottom, right;
};

// The defaults let a row name only what differs from a plain control. Designated initializers must
// follow the order of the fields here, so moving a field means reordering the rows that name it.
struct ControlRow {
  int32_t id = -1;
  int32_t kind = kKindNone;
  // Only the edit box rows set this; a control outside a pair keeps the slider value, which is 0.
  int32_t part = kPartSlider;
  int32_t track = -1;
  int32_t icon = -1;
  // Index 0 has no text in GetUiString, so a row that leaves this out gets an empty string.
  int32_t text = 0;
  // Labels store their alignment here, and the default 0 makes a label right-aligned unless its
  // row says kLabelLeft.
  int32_t minimum = 0;
  int32_t maximum = 100;
  // Both rows of a pair must name each other. GetControlDescriptor reads only the row it was asked
  // for, so a one-sided entry would give the two members different answers.
  int32_t pair = kNoControl;  // the other member of a slider pair
  StoredRect rect = {};
};

// One row per control that has a window. The preview (18) and the 1:1
// button (34) have windows but no kind.
constexpr ControlRow kControlRows[] = {
    {.id = kIdDialogArea, .rect = {0, 0, kDialogHeight, kDialogWidth}},
    {.id = kIdCancel, .kind = kKindPushButton, .rect = {604, 637, 630, 697}},
    {.id = kIdOk, .kind = kKindPushButton, .rect = {604, 788, 630, 848}},
    {.id = kIdDehalo, .kind = kKindCheckBox, .rect = {268, 262, 282, 276}},
    {.id = kIdTabColour, .kind = kKindSwatch, .text = 35, .rect = {217, 61, 237, 81}},
    {.id = kIdBackdropColour, .kind = kKindSwatch, .text = 36, .rect = {217, 281, 237, 301}},
    {.id = kIdLittlePlanet, .kind = kKindIconButton, .icon = 247, .rect = {512, 58, 538, 118}},
    {.id = kIdInputList, .kind = kKindList, .rect = {416, 61, 433, 176}},
    {.id = kIdNextGrid, .kind = kKindIconButton, .icon = 231, .rect = {362, 153, 378, 168}},
    {.id = kIdPresetsGallery, .kind = kKindIconButton, .icon = 236, .rect = {504, 834, 518, 848}},
    {.id = kIdPreview, .kind = kKindNone, .rect = {0, 347, 488, 863}},
    {.id = kIdGridList, .kind = kKindList, .rect = {361, 60, 378, 130}},
    {.id = kIdInputLabel, .kind = kKindLabel, .text = 9, .rect = {421, 4, 438, 53}},
    {.id = kIdIndicatrixLabel, .kind = kKindLabel, .text = 21, .minimum = kLabelLeft, .rect = {299, 80, 315, 172}},
    {.id = kIdLogo, .kind = kKindLogo, .rect = {605, 12, 629, 36}},
    {.id = kIdSavePreset, .kind = kKindIconButton, .icon = 241, .rect = {465, 241, 491, 301}},
    {.id = kIdAnamorphosis, .kind = kKindCheckBox, .rect = {298, 177, 312, 191}},
    {.id = kIdZoomIn, .kind = kKindIconButton, .icon = 5, .rect = {503, 691, 518, 706}},
    {.id = kIdZoomOut, .kind = kKindIconButton, .icon = 169, .rect = {503, 628, 518, 643}},
    {.id = kIdZoomCaption, .kind = kKindNone, .rect = {502, 648, 518, 683}},
    {.id = kIdLoadPreset, .kind = kKindIconButton, .icon = 240, .rect = {416, 241, 442, 301}},
    {.id = kIdLatitudeLabel, .kind = kKindLabel, .text = 11, .rect = {20, 1, 36, 53}},
    {.id = kIdLatitude, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = -90, .maximum = 90, .pair = kIdLatitudeEdit, .rect = {20, 61, 32, 301}},
    {.id = kIdSpinLabel, .kind = kKindLabel, .text = 12, .rect = {69, 1, 85, 53}},
    {.id = kIdSpin, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = -180, .maximum = 180, .pair = kIdSpinEdit, .rect = {69, 61, 81, 301}},
    {.id = kIdExportResult, .kind = kKindIconButton, .icon = 232, .rect = {512, 149, 538, 209}},
    {.id = kIdGridLabel, .kind = kKindLabel, .text = 7, .rect = {366, 7, 381, 53}},
    {.id = kIdDiceRightAngles, .kind = kKindIconButton, .icon = 229, .rect = {558, 149, 584, 209}},
    {.id = kIdFlip, .kind = kKindCheckBox, .rect = {123, 61, 137, 75}},
    {.id = kIdFlipLabel, .kind = kKindLabel, .text = 3, .minimum = kLabelLeft, .rect = {123, 82, 139, 147}},
    {.id = kIdOutputLabel, .kind = kKindLabel, .text = 17, .rect = {449, 4, 466, 53}},
    {.id = kIdOutputList, .kind = kKindList, .rect = {444, 61, 461, 176}},
    {.id = kIdQualityList, .kind = kKindList, .rect = {330, 60, 347, 130}},
    {.id = kIdQualityLabel, .kind = kKindLabel, .text = 4, .rect = {335, 7, 351, 53}},
    {.id = kIdFacesLabel, .kind = kKindLabel, .text = 5, .minimum = kLabelLeft, .rect = {269, 196, 285, 258}},
    {.id = kIdLongitudeLabel, .kind = kKindLabel, .text = 28, .rect = {45, 1, 61, 53}},
    {.id = kIdLongitude, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = -180, .maximum = 180, .pair = kIdLongitudeEdit, .rect = {45, 61, 57, 301}},
    {.id = kIdTabsLabel, .kind = kKindLabel, .text = 18, .rect = {154, 1, 170, 53}},
    {.id = kIdTabs, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = 0, .maximum = 100, .pair = kIdTabsEdit, .rect = {154, 61, 166, 301}},
    {.id = kIdTabColourLabel, .kind = kKindLabel, .text = 19, .rect = {221, 2, 237, 54}},
    {.id = kIdSharpening, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = 0, .maximum = 100, .pair = kIdSharpeningEdit, .rect = {179, 61, 191, 301}},
    {.id = kIdBackdropLabel, .kind = kKindLabel, .text = 22, .rect = {221, 165, 237, 276}},
    {.id = kIdExportBrickSphere, .kind = kKindIconButton, .icon = 230, .rect = {604, 149, 630, 209}},
    {.id = kIdExportCubeMap, .kind = kKindIconButton, .icon = 233, .rect = {603, 58, 630, 118}},
    {.id = kIdGlueLabel, .kind = kKindLabel, .text = 13, .rect = {478, 5, 495, 53}},
    {.id = kIdIndicatrix, .kind = kKindCheckBox, .rect = {298, 61, 312, 75}},
    {.id = kIdDice, .kind = kKindIconButton, .icon = 237, .rect = {558, 241, 584, 301}},
    {.id = kIdGlueList, .kind = kKindList, .rect = {473, 61, 490, 176}},
    {.id = kIdUndo, .kind = kKindIconButton, .icon = 242, .rect = {512, 241, 538, 301}},
    {.id = kIdResetOrientation, .kind = kKindIconButton, .icon = 225, .rect = {558, 58, 584, 118}},
    {.id = kIdSettingsName, .kind = kKindLabel, .text = -1, .rect = {548, 483, 566, 854}},
    {.id = kIdAnamorphosisLabel, .kind = kKindLabel, .text = 24, .minimum = kLabelLeft, .rect = {299, 197, 315, 259}},
    {.id = kIdNextGlue, .kind = kKindIconButton, .icon = 231, .rect = {475, 204, 491, 219}},
    {.id = kIdSharpeningLabel, .kind = kKindLabel, .text = 20, .rect = {178, 1, 194, 53}},
    {.id = kIdExportFaces, .kind = kKindIconButton, .icon = 234, .rect = {604, 241, 630, 301}},
    {.id = kIdDehaloLabel, .kind = kKindLabel, .text = 14, .minimum = kLabelLeft, .rect = {269, 281, 285, 343}},
    {.id = kIdSpinEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = -180, .maximum = 180, .pair = kIdSpin, .rect = {67, 310, 83, 333}},
    {.id = kIdLatitudeEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = -90, .maximum = 90, .pair = kIdLatitude, .rect = {18, 310, 34, 333}},
    {.id = kIdTransparentGaps, .kind = kKindCheckBox, .rect = {268, 61, 282, 75}},
    {.id = kIdLongitudeEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = -180, .maximum = 180, .pair = kIdLongitude, .rect = {43, 310, 59, 333}},
    {.id = kIdTabsEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = 0, .maximum = 100, .pair = kIdTabs, .rect = {152, 309, 168, 333}},
    {.id = kIdSharpeningEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = 0, .maximum = 100, .pair = kIdSharpening, .rect = {177, 309, 193, 333}},
    {.id = kIdNextOutput, .kind = kKindIconButton, .icon = 231, .rect = {446, 204, 462, 219}},
    {.id = kIdNextInput, .kind = kKindIconButton, .icon = 231, .rect = {418, 204, 434, 219}},
    {.id = kIdDotTile, .kind = kKindDotTile, .rect = {505, 348, 601, 444}},
    {.id = kIdInfo, .kind = kKindIconButton, .icon = 235, .rect = {506, 485, 528, 507}},
    {.id = kIdFovLabel, .kind = kKindLabel, .text = 6, .rect = {94, 2, 110, 53}},
    {.id = kIdFov, .kind = kKindSlider, .track = kBitmapSliderTrack, .text = 1, .minimum = 0, .maximum = 180, .pair = kIdFovEdit, .rect = {94, 61, 106, 301}},
    {.id = kIdFovEdit, .kind = kKindSlider, .part = kPartEdit, .minimum = 0, .maximum = 180, .pair = kIdFov, .rect = {92, 310, 108, 333}},
    {.id = kIdFaces, .kind = kKindCheckBox, .rect = {268, 177, 282, 191}},
    {.id = kIdNextQuality, .kind = kKindIconButton, .icon = 231, .rect = {332, 153, 348, 168}},
    {.id = kIdTransparentGapsLabel, .kind = kKindLabel, .text = 10, .minimum = kLabelLeft, .rect = {269, 80, 285, 172}},
    {.id = kIdEdgesLabel, .kind = kKindLabel, .text = 8, .minimum = kLabelLeft, .rect = {299, 281, 315, 338}},
    {.id = kIdEdges, .kind = kKindCheckBox, .rect = {298, 262, 312, 276}},
    {.id = kIdLineColour, .kind = kKindSwatch, .text = 37, .rect = {217, 161, 237, 181}},
    {.id = kIdLinesLabel, .kind = kKindLabel, .text = 16, .rect = {221, 102, 237, 154}},
    {.id = kDotControlIds[0], .kind = kKindMemoryDot, .rect = {494, 330, 506, 342}},
    {.id = kDotControlIds[1], .kind = kKindMemoryDot, .rect = {506, 333, 518, 345}},
    {.id = kDotControlIds[2], .kind = kKindMemoryDot, .rect = {518, 333, 530, 345}},
    {.id = kDotControlIds[3], .kind = kKindMemoryDot, .rect = {531, 329, 543, 341}},
    {.id = kDotControlIds[4], .kind = kKindMemoryDot, .rect = {544, 325, 556, 337}},
    {.id = kDotControlIds[5], .kind = kKindMemoryDot, .rect = {557, 321, 569, 333}},
    {.id = kDotControlIds[6], .kind = kKindMemoryDot, .rect = {570, 321, 582, 333}},
    {.id = kDotControlIds[7], .kind = kKindMemoryDot, .rect = {582, 325, 594, 337}},
    {.id = kDotControlIds[8], .kind = kKindMemoryDot, .rect = {593, 333, 605, 345}},
    {.id = kDotControlIds[9], .kind = kKindMemoryDot, .rect = {603, 341, 615, 353}},
    {.id = kDotControlIds[10], .kind = kKindMemoryDot, .rect = {611, 352, 623, 364}},
    {.id = kDotControlIds[11], .kind = kKindMemoryDot, .rect = {620, 364, 632, 376}},
    {.id = kDotControlIds[12], .kind = kKindMemoryDot, .rect = {626, 377, 638, 389}},
    {.id = kDotControlIds[13], .kind = kKindMemoryDot, .rect = {630, 392, 642, 404}},
    {.id = kDotControlIds[14], .kind = kKindMemoryDot, .rect = {630, 407, 642, 419}},
    {.id = kDotControlIds[15], .kind = kKindMemoryDot, .rect = {626, 421, 638, 433}},
    {.id = kDotControlIds[16], .kind = kKindMemoryDot, .rect = {620, 434, 632, 446}},
    {.id = kDotControlIds[17], .kind = kKindMemoryDot, .rect = {611, 446, 623, 458}},
    {.id = kDotControlIds[18], .kind = kKindMemoryDot, .rect = {599, 455, 611, 467}},
    {.id = kDotControlIds[19], .kind = kKindMemoryDot, .rect = {586, 461, 598, 473}},
    {.id = kDotControlIds[20], .kind = kKindMemoryDot, .rect = {571, 465, 583, 477}},
    {.id = kDotControlIds[21], .kind = kKindMemoryDot, .rect = {556, 465, 568, 477}},
    {.id = kDotControlIds[22], .kind = kKindMemoryDot, .rect = {542, 461, 554, 473}},
    {.id = kDotControlIds[23], .kind = kKindMemoryDot, .rect = {529, 455, 541, 467}},
    {.id = kDotControlIds[24], .kind = kKindMemoryDot, .rect = {517, 446, 529, 458}},
};

// The struct around the array lets BuildRowIndex return it by value, which a bare array does not
// allow.
struct RowIndex {
  int16_t row[kControlIdCount];
};

// Inverts the table: the second row has id 2, so row[2] becomes 1. Rows may therefore stand in any
// order, but their ids must be unique, because a later row with the same id would replace the
// earlier one. An id outside 0..199 would index past the array, which stops the build since the
// result is a constant.
constexpr RowIndex BuildRowIndex() {
  RowIndex index = {};
  // Zero is a real row, that of the whole client area, so ids without a row need -1 to be told
  // apart from it.
  for (int16_t& r : index.row) r = -1;
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kControlRows)); ++i) index.row[kControlRows[i].id] = i;
  return index;
}

// Being constexpr, the index is finished before any code runs, so even static initializers
// elsewhere can look up controls.
constexpr RowIndex kRowIndex = BuildRowIndex();

// The range test has to come first, since negative ids and pseudo controls such as 777 would
// otherwise read outside the index. The pointer refers to the constant table and stays valid for
// the whole run.
const ControlRow* RowOf(int32_t id) {
  if (id < 0 || id >= kControlIdCount || kRowIndex.row[id] < 0) return nullptr;
  return &kControlRows[kRowIndex.row[id]];
}

}  // namespace

// Both members of a pair give the same two ids, so a caller can start from either one. Latitude is
// slider 37 with edit box 86, and asking for 37 or 86 gives editId 86 and mainId 37 both times.
ControlDescriptor GetControlDescriptor(int32_t id) {
  // Filled by position, so the values must follow the field order of ControlDescriptor: kind,
  // part, track, icon, text, minimum, maximum, editId, mainId.
  ControlDescriptor d = {kKindNone, kPartSlider, -1, -1, 0, 0, 100, kNoControl, kNoControl};
  const ControlRow* row = RowOf(id);
  // Rows of no kind, such as the preview, exist only for their rectangles. They leave here with
  // the defaults, so they get no main id either.
  if (row == nullptr || row->kind == kKindNone) return d;
  d.kind = row->kind;
  d.part = row->part;
  d.track = row->track;
  d.icon = row->icon;
  d.text = row->text;
  d.minimum = row->minimum;
  d.maximum = row->maximum;
  const bool pair = row->pair != kNoControl;
  const bool edit = row->part == kPartEdit;
  // An edit box names itself and a slider names its partner. The cast fits because ids stay below
  // 200 and kNoControl is 65535, the largest 16-bit value.
  d.editId = static_cast<uint16_t>(!pair ? kNoControl : edit ? id : row->pair);
  // The reverse of the edit id: an edit box names its partner and a slider names itself. Any other
  // control is its own main control, except labels and swatches, which keep kNoControl from the
  // defaults.
  if (pair)
    d.mainId = static_cast<uint16_t>(edit ? row->pair : id);
  else if (row->kind != kKindLabel && row->kind != kKindSwatch)
    d.mainId = static_cast<uint16_t>(id);
  return d;
}

// The table stores both members of a pair as sliders, and only the part tells them apart. Code
// that reads kind straight from the descriptor therefore sees kKindSlider for an edit box, and has
// to call this function when the difference matters.
int32_t GetControlKind(int32_t id) {
  const ControlDescriptor d = GetControlDescriptor(id);
  if (d.kind == kKindSlider && d.part == kPartEdit) return kKindSliderEdit;
  return d.kind;
}

// Tests the descriptor's kind, not GetControlKind, so that edit boxes pass as well: 86 and 37 both
// give 37, while the check box 48 gives -1.
int32_t SliderOfPair(int32_t id) {
  const ControlDescriptor d = GetControlDescriptor(id);
  return d.kind == kKindSlider ? d.mainId : -1;
}

// The dot ids follow the arc and not their numeric order, so this searches the list from the
// start: id 10 is dot 0, 47 is dot 1 and 16 is dot 24.
int32_t DotIndexOfControl(int32_t id) {
  for (int32_t dot = 0; dot < kMemoryDotCount; ++dot)
    if (kDotControlIds[dot] == id) return dot;
  return -1;
}

// Clamping keeps the array access in range for any index: -3 gives the control of dot 0, id 10,
// and 25 gives that of dot 24, id 16. A caller that must notice a bad index has to test it
// beforehand.
int32_t DotControlId(int32_t dot) {
  if (dot < 0) dot = 0;
  if (dot >= kMemoryDotCount) dot = kMemoryDotCount - 1;
  return kDotControlIds[dot];
}

// The ids whose rows the layout rule covers.
constexpr int32_t kLastLaidOutId = 120;

// The right and bottom edges of buttons stay put, so they grow instead of moving. The OK button is
// stored with left 788 and top 604 and comes out as left 786, top 602, right 848, bottom 630.
DialogRect GetControlLayoutRect(int32_t id) {
  // Negative ids pass this comparison and are turned away by RowOf.
  const ControlRow* row = id <= kLastLaidOutId ? RowOf(id) : nullptr;
  if (row == nullptr) return DialogRect{0, 0, 0, 0};
  // Changes the stored top-left order into DialogRect's left-top order.
  DialogRect r = {row->rect.left, row->rect.top, row->rect.right, row->rect.bottom};
  if (row->kind == kKindPushButton || row->kind == kKindIconButton) {
    r.left -= 2;
    r.top -= 2;
  } else if (id == kIdZoomCaption) {
    // The caption's row has no kind, so it has to be recognised by its id. Its top goes from 502
    // to 500, level with the zoom buttons beside it, which go from 503 to 501, to within a pixel.
    r.top -= 2;
  } else if (row->kind == kKindList) {
    // The input list is stored with its right edge at 176 and so ends at 195; the grid list goes
    // from 130 to 149.
    r.right += 19;
  }
  return r;
}

// Row 0 must be left out here because its rectangle covers the whole client area: a search for the
// item under a point would find it everywhere.
DialogRect GetItemRect(int32_t id) {
  if (id == kIdDialogArea) return DialogRect{0, 0, 0, 0};
  return GetControlLayoutRect(id);
}

// The numbers are the text fields of the rows above, so a text can only be renumbered together
// with its rows. The strings are literals that the caller must not free.
const char* GetUiString(int32_t index) {
  switch (index) {
    case 3: return "Flip";
    case 4: return "Preview";
    case 5: return "Faces";
    case 6: return "FOV";
    case 7: return "Grid";
    case 8: return "Edges ";
    case 9: return "Input";
    case 10: return "Transparent gaps";
    case 11: return "Latitude";
    case 12: return "Spin";
    case 13: return "Glue";
    case 14: return "De-halo";
    case 16: return "Lines";
    case 17: return "Output";
    case 18: return "Tabs";
    case 19: return "Tab";
    case 20: return "Sharpen";
    case 21: return "Indicatrix";
    case 22: return "Background";
    case 24: return "Anamorph";
    case 28: return "Longitude";
    // From here on the texts are the prompts of the three swatches; those above are drawn by
    // labels.
    case 35: return "Choose the tab color.";
    case 36: return "Choose the backdrop color.";
    case 37: return "Choose the color for lines.";
    // Also reached by the settings name's index -1 and by the sliders' index 1, neither of which
    // has a fixed text here.
    default: return "";
  }
}
