// The dialog script of a host without windows (host/dialog_script_suite.h):
// its commands played on the open dialog, each outcome reported back.
#pragma once

#include "dialog/dialog_record.h"
#include "host/dialog_script_suite.h"

// True when the host of the current call offers the dialog script.
bool HostOffersDialogScript();

// The host's commands, in order; a command that cannot be played is
// reported and the dialog is cancelled. A DialogPlayer (main_dialog.h).
void PlayDialogScript(MainDialog* dialog, void* context);

// One command on the open dialog: its outcome.
int32_t PlayScriptCommand(MainDialog* dialog, const DialogScriptCommand& command);
