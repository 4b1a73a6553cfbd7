#pragma once
// The exports of the command line (--export KIND=FILE), played on the
// plug-in's dialog through the dialog script as a user would run them: a
// press of the kind's export button, its option dialog confirmed with the
// current settings (or with the radio button the kind names), and the Save
// dialog answered with FILE.

#include <string>

#include "host/host_session.h"

struct ExportKindName {
  const char* name;
  int32_t button;  // the dialog's export button
  int32_t radio;   // the option dialog's radio button, 0 as it opens
  const char* what;
};

// The kinds, as the dialog names them.
constexpr int32_t kExportKindNames = 5;
extern const ExportKindName kExportKinds[kExportKindNames];

// False with a message for the user when the text is not KIND=FILE.
bool ParseExportCommand(const std::string& text, HostDialogCommand& command, std::string& error);
