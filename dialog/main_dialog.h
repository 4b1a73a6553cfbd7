// The modal preview dialog: its life from the start to OK or Cancel, the
// dispatch of its messages, the one path every change of a setting takes
// (controls to settings, undo snapshot, render, redraw), the typing timer
// and the mouse's press, drag and release.
#pragma once

#include <cstdint>

#include "dialog/dialog_backend.h"
#include "dialog/dialog_record.h"

struct EngineState;
struct ParameterRecord;

// Runs the main dialog modally on the engine and the settings it edits; true
// when it ended with OK. Where the host hands the plug-in a dialog script
// (host/dialog_script_suite.h), the dialog runs on the headless backend,
// plays the script and ends with OK unless the script ended it. Otherwise
// the dialog shows in a window over the host's parent window (on Windows,
// when the host names one); without a window to show it in, it answers OK
// at once with the settings unchanged.
bool RunMainDialog(EngineState* engine, ParameterRecord* params);

// A dialog session played without a window: the player drives the open
// dialog (dialog_driver.h); when it returns and the dialog is still open, OK
// ends it.
typedef void (*DialogPlayer)(MainDialog* dialog, void* context);
// The player of the runs to come in place of the host's script and of the
// window (tests play sessions as calls through it); null to stop.
void SetDialogPlayer(DialogPlayer player, void* context);

// The messages of the dialog, as the backend delivers them.
// The initialisation: controls filled from the settings, the first preview,
// the opening settings into the first free memory dot.
void InitMainDialog(MainDialog* dialog);
void PaintMainDialog(MainDialog* dialog, DialogCanvas* canvas);
// A command: a button click, a list's selection change, an edit box's
// change, or a command a mouse release posted (code 0).
void DialogCommand(MainDialog* dialog, int32_t id, int32_t code);
void DialogTimer(MainDialog* dialog, int32_t timer);
void DialogMouseDown(MainDialog* dialog, int32_t x, int32_t y, uint32_t keys, bool rightButton);
void DialogMouseMove(MainDialog* dialog, int32_t x, int32_t y, uint32_t keys);
void DialogMouseUp(MainDialog* dialog, int32_t x, int32_t y);

// The controls into the settings, a render and its drawing.
void RefreshAfterChange(MainDialog* dialog);
// Typing in an edit box: the slider follows the typed number at once, and
// the typing timer's expiry commits it.
void OnEditChange(MainDialog* dialog, int32_t id);
// OK and Cancel end the dialog; false for any other id.
bool EndMainDialog(MainDialog* dialog, int32_t id);
