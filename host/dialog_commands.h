#pragma once
// The dialog commands of the command line (--dialog ACTION), played on the
// plug-in's dialog through the dialog script:
//
//   press:ID            a button, the logo, a colour swatch, a memory dot or
//   press:ID:right      the dot tile, by control id; a memory dot or the tile
//   press:ID:ctrl       with the right button or the control key held;
//   press:ID=FILE       FILE answers the file dialog the press opens
//   check:ID=0|1        a check box cleared or ticked
//   select:ID=N         a list's item N (from 1)
//   type:ID=TEXT        an edit box's text; the typing timer then runs out
//   slide:ID=VALUE      a slider dragged to a whole value

#include <string>

#include "host/host_session.h"

// False with a message for the user when the text is not a dialog command.
bool ParseDialogCommand(const std::string& text, HostDialogCommand& command, std::string& error);
