// The dialog's backend where no window exists: the state of the real
// controls, the timers, the capture, the cursor and the posted messages are
// kept in memory, every call is recorded, and what the dialog draws goes to
// a canvas that records its operations. A program's write into an edit box
// reports the change as the system's edit boxes do. Tests read the records;
// the dialog script plays the dialog on it.
#pragma once

#include <cstdint>

#include "dialog/control_table.h"
#include "dialog/dialog_backend.h"

struct MainDialog;

enum HeadlessCallKind : int32_t {
  kCallSetCheck,
  kCallAddListItem,
  kCallSelectListItem,
  kCallSetText,
  kCallEnable,
  kCallRedraw,
  kCallSetTimer,
  kCallKillTimer,
  kCallCaptureMouse,
  kCallReleaseMouse,
  kCallSetCursor,
  kCallPostCommand,
  kCallPostMouseMove,
  kCallPopTooltip,
  kCallBeep,
  kCallEndDialog,
  kCallAskFileName,
  kCallChooseColour,
  kCallRunOptionDialog,
  kCallKindCount,
};

// One call: its kind, the control (or timer) id, and two values (the check
// state, list index, enabled flag, milliseconds, cursor, or point; a file
// dialog's kind and whether it saves; an option dialog's kind).
struct HeadlessCall {
  int32_t kind;
  int32_t id;
  int32_t a;
  int32_t b;
};

enum CanvasOpKind : int32_t { kOpFill, kOpBevel, kOpFocusFrame, kOpBlit, kOpText };

struct CanvasOp {
  int32_t kind;
  DialogRect rect;  // fill, bevel, focus frame
  DialogRect clip;  // blit, text
  int32_t x, y;     // blit, text
  uint32_t colour;  // fill, text; bevel: top and left
  uint32_t colour2; // bevel: right and bottom
  int32_t bitmap;   // blit
  char text[48];    // text, cut to fit
};

struct HeadlessControl {
  uint8_t checked;
  uint8_t enabled;
  int32_t selection;  // -1 none
  int32_t itemCount;
  char text[256];
};

struct PostedMessage {
  bool command;  // else a mouse move
  int32_t id;
  int32_t x, y;
  uint32_t keys;
};

constexpr int32_t kHeadlessCallCapacity = 32768;
constexpr int32_t kCanvasOpCapacity = 32768;
constexpr int32_t kPostedCapacity = 64;
// The label font's width of a character on this backend.
constexpr int32_t kHeadlessCharacterWidth = 6;

struct HeadlessBackend {
  DialogBackend backend;
  DialogCanvas canvas;
  MainDialog* dialog;
  HeadlessControl controls[kControlIdCount];
  bool typingTimerArmed;
  bool captured;
  int32_t cursor;
  PostedMessage posted[kPostedCapacity];
  int32_t postedCount;
  bool ended;
  int32_t endId;
  // The answers the file dialogs get, a line each in the order they open,
  // as their user typing the name and pressing OK (null or no line left:
  // the user cancels); where the next line starts, and whether a file
  // dialog took one.
  const char* fileAnswer;
  int32_t fileAnswerOffset;
  bool fileAnswerTaken;
  // How the next option dialog is answered: cancelled, or (optionConfirms)
  // confirmed with the values it opens with after a click on the radio
  // button optionRadio (0: none). optionDialogTaken tells that one was run,
  // optionRadioMissing that it had no such radio button and was cancelled.
  bool optionConfirms;
  int32_t optionRadio;
  bool optionDialogTaken;
  bool optionRadioMissing;
  // What the last file dialog was asked: its title, starting folder and
  // default name.
  char fileTitle[64];
  char fileFolder[260];
  char fileDefaultName[260];
  // Every call in order (while there is room) and the totals per kind.
  HeadlessCall calls[kHeadlessCallCapacity];
  int32_t callCount;
  int32_t callTotals[kCallKindCount];
  CanvasOp ops[kCanvasOpCapacity];
  int32_t opCount;
  int32_t opTotal;
};

// Every control enabled and empty, nothing recorded; the backend's and the
// canvas's functions point at the recording ones.
void InitHeadlessBackend(HeadlessBackend* headless, MainDialog* dialog);
// Forgets the recorded calls and canvas operations (the controls' state stays).
void ClearHeadlessRecords(HeadlessBackend* headless);
// How many calls of the kind there were: for the id among the recorded ones,
// or (id -1) all of them, also those past the record's capacity.
int32_t CountCalls(const HeadlessBackend* headless, int32_t kind, int32_t id);
// Takes the first posted message; false when none is waiting.
bool TakePostedMessage(HeadlessBackend* headless, PostedMessage* message);
