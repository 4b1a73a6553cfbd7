// The open main dialog: its backend, the engine and settings it edits, and
// the per-control state that every part of the dialog reads and writes (the
// ControlStore); with the memory dots' states, the tooltip zone and the
// cursor. One dialog is open at a time; its parts take the record as their
// first argument.
#pragma once

#include <cstdint>

#include "dialog/control_table.h"
#include "dialog/dialog_backend.h"
#include "frame/parameter_record.h"

struct EngineState;

// Per id: a slider's position, a check box's 0 or 1, a list's item number
// from 1, a memory dot's look (bit kDotPressedBit while it is held under the
// pointer); the range, a swatch's colour, and copies of the row's bitmap,
// icon and text.
struct ControlStore {
  int32_t value[kControlIdCount];
  int32_t minimum[kControlIdCount];
  int32_t maximum[kControlIdCount];
  uint16_t colour[kControlIdCount][3];
  int32_t track[kControlIdCount];
  int32_t icon[kControlIdCount];
  int32_t text[kControlIdCount];
};

constexpr int32_t kDotPressedBit = 2;

// A memory dot's state this run.
constexpr uint16_t kDotEmpty = 0;
constexpr uint16_t kDotFilled = 1;
constexpr uint16_t kDotCurrent = 2;  // stored or recalled last

struct MemoryDots {
  uint16_t state[kMemoryDotCount];
  int32_t tileDot;     // whose thumbnail the tile shows, -1 none
  int32_t hoveredDot;  // -1 none
};

struct MainDialog {
  DialogBackend* backend;  // null: no window, nothing is shown
  EngineState* engine;
  ParameterRecord* params;
  ControlStore store;
  MemoryDots dots;
  SettingsSnapshot cancelSnapshot;  // what Cancel puts back
  int32_t cursor;                   // kCursor*
  int32_t hoveredZone;              // the control under the pointer, -1 none
  bool ended;
  int32_t endId;  // kIdOk or kIdCancel once ended
  // What became of the file the last file command asked for: kFileOk,
  // kFileCancelled, or the failure of its write or read (or the refusal of
  // the command), with why for the user.
  int16_t fileStatus;
  char fileFailure[640];
  // No user sees the dialog (a dialog script plays it): nothing is opened
  // in other applications.
  bool windowless;
};

// The dialog's enabled flags (in the Workspace); every id counts as enabled
// while the engine has no Workspace.
bool ControlEnabled(const MainDialog* dialog, int32_t id);
void SetControlEnabled(MainDialog* dialog, int32_t id, bool enabled);
// All 200 flags to enabled (the dialog's start).
void ResetDialogCaches(MainDialog* dialog);

// The row's bitmap, icon and text of every id into the store; icon buttons
// lose their captions. Then the ranges of the sliders.
void LoadControlDescriptors(MainDialog* dialog);
void LoadSliderRanges(MainDialog* dialog);
void SetControlRange(MainDialog* dialog, int32_t id, int32_t minimum, int32_t maximum);

// 0 for an id outside 0..199.
int32_t GetStoredValue(const MainDialog* dialog, int32_t id);
// Stores the value; with redraw the control is drawn again.
void SetStoredValue(MainDialog* dialog, int32_t id, int32_t value, bool redraw = true);
void GetButtonColour(const MainDialog* dialog, int32_t id, uint16_t colour[3]);
void SetButtonColour(MainDialog* dialog, int32_t id, const uint16_t colour[3], bool redraw = true);

// Asks the backend to draw the control again now; nothing without a window.
void RedrawControl(MainDialog* dialog, int32_t id);

// A whole-number value of a double: truncated toward zero, a value beyond
// the 32-bit range pinned to its end, and a NaN taken as 0.
int32_t TruncateToInt(double value);
