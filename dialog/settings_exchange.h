// The dialog's controls and the ParameterRecord hold the same settings: the
// exchange moves them either way, reads and writes single controls in the
// form each kind keeps them, and decides after every command which undo
// snapshot the change deserves.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The undo class of a change.
enum ChangeClass : int32_t {
  kChangeNone = 0,      // no snapshot
  kChangeSnapshot = 1,  // a settings snapshot in memory
  kChangeWithFile = 2,  // a snapshot and the undo slot's settings file
};

// The timer that the typing in an edit box arms.
constexpr int32_t kTypingTimerId = 8064;
constexpr int32_t kTypingTimerMilliseconds = 1000;

// The record to the controls, or the controls to the record; both end with
// the enables that follow the output projection.
void ParamsToControls(MainDialog* dialog);
void ControlsToParams(MainDialog* dialog);
void ExchangeSettings(MainDialog* dialog, bool toParams);

// A control's value in the form its kind keeps it (slider pairs: the slider
// position and the edit text; check boxes; lists by item number from 1).
void SetControlValue(MainDialog* dialog, int32_t id, float value);
// A slider pair gives the typed number clamped to the slider's range (the
// edit box rewritten when the clamp changed it) with its fraction; a check
// box 1 or 0; a list its item number, or while it shows no item the value it
// was last given; anything else its stored value.
double GetControlValue(MainDialog* dialog, int32_t id);

// "%g" into an edit box, then the typing timer is killed, so that only the
// user's typing arms it. Nothing without a window or for kNoControl.
void SetItemFloat(MainDialog* dialog, int32_t id, double value);
// The edit box's text as a decimal number; a text that is no number, or a
// NaN, reads as 0. 0 without a window or for kNoControl.
double GetItemDouble(MainDialog* dialog, int32_t id);

void KillTypingTimer(MainDialog* dialog);

// The undo class of the command id after its handler has run.
int32_t ClassifyChange(MainDialog* dialog, int32_t id);
bool IsUndoableControl(int32_t id);

// The controls into the record, then the undo snapshot by the class. An
// undo file that cannot be written is reported with a beep.
void CommitChange(MainDialog* dialog, int32_t id);
