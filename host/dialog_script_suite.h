// The dialog script: a suite that a host without windows offers through the
// basic suite (plugin_api.h) to play the plug-in's dialog from a list of
// commands, as a user at the dialog would: press a button or a memory dot,
// tick a check box, pick a list item, type into an edit box (the typing
// timer then runs out), drag a slider. A press's text answers the file
// dialogs that the command opens, one line each in the order they open
// (none left: the user cancels the dialog), and its value
// picks a radio button, by id, of the option dialog it opens (0: the
// dialog is confirmed as it opens); the brick sphere's dialog takes the
// results to tick as bits instead (1 the sphere plan, 2 the statistics
// page, 4 the LDraw model). Once the commands are played, the
// dialog ends with OK unless a command ended it. The plug-in reports each
// command's outcome, and why a command that ran failed; after a command that
// cannot be played or failed it cancels.
//
// Part of the host interface: both sides include this header.
#pragma once

#include <cstdint>

constexpr char kDialogScriptSuiteName[] = "Orbimap Dialog Script";
constexpr int32_t kDialogScriptSuiteVersion = 2;

enum DialogScriptAction : int32_t {
  kScriptPress = 1,   // a button, the logo, a swatch, a memory dot or the dot tile
  kScriptCheck = 2,   // a check box to value (0 or 1)
  kScriptSelect = 3,  // a list to item value (from 1)
  kScriptType = 4,    // an edit box's text, then the typing timer runs out
  kScriptSlide = 5,   // a slider dragged to value
};

// Keys held with a press.
constexpr int32_t kScriptRightButton = 1;
constexpr int32_t kScriptControlKey = 2;

// The dialog's controls are named by their ids.
struct DialogScriptCommand {
  int32_t action;     // DialogScriptAction
  int32_t control;    // the control's id
  int32_t modifiers;  // kScriptRightButton, kScriptControlKey
  int32_t value;      // check, select and slide; press: the option dialog's radio button
  // type: the text; press: the files its file dialogs are answered with,
  // a line each in the order they open, or null. The host keeps it until
  // the run ends.
  const char* text;
};

// What became of a command.
enum DialogScriptOutcome : int32_t {
  kScriptPlayed = 0,
  kScriptNoSuchControl = 1,  // no control of that id takes the action
  kScriptDisabled = 2,       // the control is disabled
  kScriptBadValue = 3,       // no such list item, or a value the slider cannot show
  kScriptDialogEnded = 4,    // an earlier command ended the dialog
  kScriptCommandFailed = 5,  // the command ran and failed (its file not written or read); reportMessage says why
  kScriptNoFileDialog = 6,   // a press with a file opened no file dialog
};

struct DialogScriptSuite {
  int32_t (*commandCount)(void);
  // Fills the command; false for an index out of range.
  uint8_t (*getCommand)(int32_t index, DialogScriptCommand* command);
  void (*reportOutcome)(int32_t index, int32_t outcome);
  // Why the command failed, before its outcome is reported.
  void (*reportMessage)(int32_t index, const char* message);
};
