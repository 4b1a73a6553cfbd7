/*
 * Moves the settings between the dialog's controls and the ParameterRecord, driven by one table
 * that serves both directions. Each row goes through GetControlValue or SetControlValue, which
 * hide how a kind of control keeps its value, or through the swatch colour functions. After a
 * command, CommitChange first reads all rows into the record, then asks ClassifyChange which undo
 * snapshot is due and saves it. Edit boxes are written through SetItemFloat, which also stops the
 * typing timer.
 */
#include "dialog/settings_exchange.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "dialog/memory_dots.h"
#include "dialog/output_enables.h"
#include "frame/engine_state.h"
#include "frame/file_io.h"
#include "frame/undo.h"

namespace {

// What a row of the exchange moves.
enum ExchangeKind { kExchangeInteger, kExchangeFloat, kExchangeColour };

// The kind decides which member pointer may be used; the other one is null, and a colour row has
// neither.
struct ExchangeRow {
  int32_t control;
  ExchangeKind kind;
  int32_t ParameterRecord::*integer;
  float ParameterRecord::*real;
};

constexpr ExchangeRow Int(int32_t control, int32_t ParameterRecord::*field) {
  return {control, kExchangeInteger, field, nullptr};
}
constexpr ExchangeRow Real(int32_t control, float ParameterRecord::*field) {
  return {control, kExchangeFloat, nullptr, field};
}
// A colour is three 16-bit channels, which one member pointer cannot name, so ColourFields finds
// them from the control id.
constexpr ExchangeRow Colour(int32_t control) { return {control, kExchangeColour, nullptr, nullptr}; }

// In the order of the exchange. The grid list feeds both grid fields, and
// shows the spacing, the later of the two.
constexpr ExchangeRow kExchangeRows[] = {
    Int(kIdFlip, &ParameterRecord::flip),
    Int(kIdQualityList, &ParameterRecord::previewQuality),
    Int(kIdFaces, &ParameterRecord::faces),
    Int(kIdTransparentGaps, &ParameterRecord::transparentGaps),
    Int(kIdIndicatrix, &ParameterRecord::indicatrix),
    Int(kIdIndicatrix, &ParameterRecord::indicatrix),
    Int(kIdEdges, &ParameterRecord::edges),
    Int(kIdAnamorphosis, &ParameterRecord::anamorphosis),
    Colour(kIdTabColour),
    Colour(kIdBackdropColour),
    Colour(kIdLineColour),
    Int(kIdInputList, &ParameterRecord::input),
    Real(kIdLatitude, &ParameterRecord::latitude),
    Real(kIdLongitude, &ParameterRecord::longitude),
    Real(kIdSpin, &ParameterRecord::spin),
    Real(kIdFov, &ParameterRecord::FOV),
    Real(kIdTabs, &ParameterRecord::tabs),
    Real(kIdSharpening, &ParameterRecord::sharpen),
    Int(kIdOutputList, &ParameterRecord::output),
    Int(kIdGridList, &ParameterRecord::grid),
    Int(kIdGlueList, &ParameterRecord::glue),
    Int(kIdDehalo, &ParameterRecord::dehalo),
    Int(kIdGridList, &ParameterRecord::grid2),
};

// The three channels of a swatch's colour in the record.
void ColourFields(ParameterRecord* p, int32_t control, uint16_t* fields[3]) {
  // The default case serves the line swatch and would take any other id too, so a new colour row
  // needs its own case here or it shares the line colour.
  switch (control) {
    case kIdTabColour:
      fields[0] = &p->tabRed;
      fields[1] = &p->tabGreen;
      fields[2] = &p->tabBlue;
      break;
    case kIdBackdropColour:
      fields[0] = &p->backdropRed;
      fields[1] = &p->backdropGreen;
      fields[2] = &p->backdropBlue;
      break;
    default:
      for (int32_t c = 0; c < 3; ++c) fields[c] = &p->lineColour[c];
      break;
  }
}

// Counts the terminator, so at most 255 characters of an edit box are read.
constexpr int32_t kEditTextCapacity = 256;

// Rejects negative ids and those from kNoControl upwards, so a descriptor's edit id can be passed
// on without a test of its own.
bool HasWindow(const MainDialog* dialog, int32_t id) {
  return dialog->backend != nullptr && id >= 0 && id < kNoControl;
}

}  // namespace

// Reading into the record is not free of effects on the dialog: a slider pair whose text is out of
// range gets its edit box rewritten, and check boxes and lists refresh their stored values.
void ExchangeSettings(MainDialog* dialog, bool toParams) {
  ParameterRecord* p = dialog->params;
  for (const ExchangeRow& row : kExchangeRows) {
    if (row.kind == kExchangeColour) {
      uint16_t* fields[3];
      ColourFields(p, row.control, fields);
      uint16_t colour[3];
      if (toParams) {
        GetButtonColour(dialog, row.control, colour);
        for (int32_t c = 0; c < 3; ++c) *fields[c] = colour[c];
      } else {
        for (int32_t c = 0; c < 3; ++c) colour[c] = *fields[c];
        SetButtonColour(dialog, row.control, colour);
      }
    } else if (row.kind == kExchangeFloat) {
      if (toParams)
        p->*row.real = static_cast<float>(GetControlValue(dialog, row.control));
      else
        SetControlValue(dialog, row.control, p->*row.real);
    } else {
      if (toParams)
        p->*row.integer = TruncateToInt(GetControlValue(dialog, row.control));
      else
        SetControlValue(dialog, row.control, static_cast<float>(p->*row.integer));
    }
  }
  // Has to follow the loop: when reading the controls, p->output holds the newly chosen projection
  // only after its row has run.
  UpdateOutputEnables(dialog, p->output);
}

void ParamsToControls(MainDialog* dialog) { ExchangeSettings(dialog, false); }

void ControlsToParams(MainDialog* dialog) { ExchangeSettings(dialog, true); }

void SetControlValue(MainDialog* dialog, int32_t id, float value) {
  const int32_t whole = TruncateToInt(value);
  const int32_t kind = GetControlKind(id);
  DialogBackend* backend = dialog->backend;
  if (kind == kKindSlider || kind == kKindSliderEdit) {
    // The id may be either half of the pair; the descriptor names both. For 12.5 the slider keeps
    // 12 and the edit box shows 12.5. The value is not clamped here, only when it is read back.
    const ControlDescriptor d = GetControlDescriptor(id);
    SetStoredValue(dialog, d.mainId, whole);
    SetItemFloat(dialog, d.editId, value);
  } else if (kind == kKindCheckBox) {
    SetStoredValue(dialog, id, whole, false);
    if (backend != nullptr) backend->setCheck(backend->context, id, whole != 0);
  } else if (kind == kKindList) {
    SetStoredValue(dialog, id, whole, false);
    // Items count from 1 but the backend's index from 0: value 3 selects index 2, and 0 or less
    // gives -1, no selection.
    if (backend != nullptr) backend->selectListItem(backend->context, id, whole >= 1 ? whole - 1 : -1);
  } else {
    SetStoredValue(dialog, id, whole);
  }
}

double GetControlValue(MainDialog* dialog, int32_t id) {
  const int32_t kind = GetControlKind(id);
  DialogBackend* backend = dialog->backend;
  if (kind == kKindSlider || kind == kKindSliderEdit) {
    const ControlDescriptor d = GetControlDescriptor(id);
    // The edit text is what counts, not the slider's position, because only the text keeps the
    // fraction.
    const double typed = GetItemDouble(dialog, d.editId);
    const double clamped = std::clamp(typed, static_cast<double>(d.minimum), static_cast<double>(d.maximum));
    // With a range of -90..90, a typed 120 returns 90 and the box then shows 90. A text already in
    // range is left as typed, so "1.50" is not turned into "1.5".
    if (clamped != typed) SetItemFloat(dialog, d.editId, clamped);
    return clamped;
  }
  if (kind == kKindCheckBox) {
    // Without a backend the box reads as not ticked, and that 0 also replaces the stored value.
    const int32_t ticked = backend != nullptr && backend->isChecked(backend->context, id) ? 1 : 0;
    SetStoredValue(dialog, id, ticked, false);
    return ticked;
  }
  if (kind == kKindList) {
    // A list shows no item for a value it does not hold (an output reached
    // only by scripting): the value it was given stays, instead of 0.
    const int32_t index = backend != nullptr ? backend->selectedListItem(backend->context, id) : -1;
    if (index < 0) return GetStoredValue(dialog, id);
    SetStoredValue(dialog, id, index + 1, false);
    return index + 1;
  }
  return GetStoredValue(dialog, id);
}

void SetItemFloat(MainDialog* dialog, int32_t id, double value) {
  if (!HasWindow(dialog, id)) return;
  char text[64];
  // to_chars writes no terminator, so one byte is held back for it. Six significant digits hide
  // the noise of a float widened to double, so 0.1f shows as 0.1, and the decimal point does not
  // depend on the locale.
  const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
  *end.ptr = '\0';
  dialog->backend->setText(dialog->backend->context, id, text);
  // Must come after setText, whose change of the text could otherwise leave the timer armed. There
  // is one timer id for the whole dialog, so a wait begun by typing in another box ends as well.
  KillTypingTimer(dialog);
}

double GetItemDouble(MainDialog* dialog, int32_t id) {
  if (!HasWindow(dialog, id)) return 0.0;
  char text[kEditTextCapacity] = {};
  dialog->backend->getText(dialog->backend->context, id, text, kEditTextCapacity);
  // Keeps the scan for the end inside the buffer even if the text filled it completely.
  text[kEditTextCapacity - 1] = '\0';
  // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over before it
  // is called.
  const char* from = text;
  while (*from == ' ' || *from == '\t') ++from;
  if (*from == '+') ++from;
  const char* to = from;
  while (*to != '\0') ++to;
  double value = 0.0;
  // Reading stops at the first character that does not fit, so "12abc" gives 12, and so does
  // "12,5", as only a point separates decimals.
  const std::from_chars_result read = std::from_chars(from, to, value);
  // A number too large for a double reads as infinity, which the clamp of a
  // slider pair then brings into its range.
  if (read.ec == std::errc::result_out_of_range) return from[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  // A NaN has to be caught here because each comparison with it is false, so std::clamp would let
  // it through.
  if (read.ec != std::errc() || std::isnan(value)) return 0.0;
  return value;
}

void KillTypingTimer(MainDialog* dialog) {
  if (dialog->backend != nullptr) dialog->backend->killTimer(dialog->backend->context, kTypingTimerId);
}

// The four buttons are refused by id because their kind alone could let them pass. The edit half
// of a slider pair is not among the kinds below: typing counts only through kIdTypingCommit.
bool IsUndoableControl(int32_t id) {
  if (id == kIdCancel || id == kIdOk || id == kIdSavePreset || id == kIdLoadPreset) return false;
  switch (GetControlKind(id)) {
    case kKindSlider:
    case kKindCheckBox:
    case kKindPushButton:
    case kKindIconButton:
    case kKindSwatch:
    case kKindList:
      return true;
    default:
      return false;
  }
}

int32_t ClassifyChange(MainDialog* dialog, int32_t id) {
  // These ids are settled before the test by kind at the end, which would otherwise decide for
  // them.
  switch (id) {
    case kIdCancel:
    case kIdOk:
    case kIdPresetsGallery:
    case kIdSavePreset:
    case kIdZoomIn:
    case kIdZoomOut:
    case kIdZoomCaption:
    case kIdUndo:
      return kChangeNone;
    case kIdLoadPreset:
      return kChangeWithFile;
    case kIdTypingCommit:
      return kChangeSnapshot;
    default:
      break;
  }
  // A negative index means the control is no dot. For a dot, the state seen here is the one its
  // handler left behind.
  const int32_t dot = DotIndexOfControl(id);
  if (dot >= 0) {
    if (dialog->dots.state[dot] == kDotEmpty) return kChangeNone;
    if (dialog->engine != nullptr && dialog->engine->dragControlKey) return kChangeNone;
    return kChangeWithFile;
  }
  // With no dot in the tile, tileDot is negative and the tile is judged by its kind like any other
  // control.
  if (id == kIdDotTile && dialog->dots.tileDot >= 0) return kChangeWithFile;
  return IsUndoableControl(id) ? kChangeSnapshot : kChangeNone;
}

void CommitChange(MainDialog* dialog, int32_t id) {
  // Runs even when no snapshot follows, so the record matches the controls after each commit; it
  // has to precede SaveUndo for the snapshot to see the new settings.
  ControlsToParams(dialog);
  const int32_t change = ClassifyChange(dialog, id);
  if (change == kChangeNone) return;
  const int16_t saved = SaveUndo(dialog->engine, change == kChangeWithFile);
  // A failed save does not undo the change: the record keeps the new settings and the user only
  // hears the beep.
  if (saved != kFileOk && dialog->backend != nullptr) dialog->backend->beep(dialog->backend->context);
}
