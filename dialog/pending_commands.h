// The commands behind dialog buttons whose windows and files are not built
// yet: the file commands and their file dialogs. Each answers as a user
// who cancels at once would: no file is asked for or written and nothing
// is loaded.
#pragma once

#include "dialog/dialog_record.h"

// Save and open a settings file: false, nothing saved or loaded.
bool SaveSettingsCommand(MainDialog* dialog);
bool OpenSettingsCommand(MainDialog* dialog);
