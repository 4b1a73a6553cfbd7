// Plays a dialog session as calls, on the headless backend: opening it,
// clicking buttons, ticking boxes, picking list items, typing and letting
// the typing timer run out, dragging sliders and the preview, clicking
// memory dots, OK and Cancel. Each call delivers the messages the dialog
// posts to itself before it returns. The dialog script and the tests use it.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"
#include "dialog/headless_backend.h"

struct EngineState;
struct ParameterRecord;

// A dialog and its headless backend.
struct HeadlessSession {
  MainDialog* dialog;
  HeadlessBackend* backend;
};

// Allocates both records for the engine and the settings; false when there
// is no memory for them. Close frees what open got.
bool OpenHeadlessSession(HeadlessSession* session, EngineState* engine, ParameterRecord* params);
void CloseHeadlessSession(HeadlessSession* session);

// The headless backend of a dialog opened by OpenHeadlessSession.
HeadlessBackend* HeadlessBackendOf(MainDialog* dialog);

// Delivers the posted commands and mouse moves.
void PumpMessages(MainDialog* dialog);

// A button's click (a command of code 0).
void PressButton(MainDialog* dialog, int32_t id);
// The box ticked or cleared, then its click.
void SetCheckBox(MainDialog* dialog, int32_t id, bool checked);
// The list's item (from 1) picked.
void SelectListItem(MainDialog* dialog, int32_t id, int32_t item);
// The edit box's text as the user types it (its change is reported).
void TypeInto(MainDialog* dialog, int32_t id, const char* text);
// The typing timer's expiry when it is armed; false when it is not.
bool ExpireTypingTimer(MainDialog* dialog);

// The mouse at client points.
void PressMouse(MainDialog* dialog, int32_t x, int32_t y, bool rightButton, bool controlKey);
void MoveMouse(MainDialog* dialog, int32_t x, int32_t y);
void ReleaseMouse(MainDialog* dialog, int32_t x, int32_t y);

// A press on the slider, a move to the pointer column x and the release.
void DragSliderTo(MainDialog* dialog, int32_t id, int32_t x);
// The pointer column whose drag gives the slider this value; -1 when no
// column gives it (a range wider than the travel skips values).
int32_t SliderColumnFor(const MainDialog* dialog, int32_t id, int32_t value);

// A press on the preview's centre, a move by (dx, dy) and the release.
void DragPreviewBy(MainDialog* dialog, int32_t dx, int32_t dy);

// A click on a memory dot or on the tile, with the right button or the
// control key.
void ClickDot(MainDialog* dialog, int32_t dot, bool rightButton, bool controlKey);
void ClickTile(MainDialog* dialog, bool rightButton, bool controlKey);
// A click on the logo (its release posts the command).
void ClickLogo(MainDialog* dialog);
