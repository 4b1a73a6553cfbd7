// The commands behind dialog buttons whose windows and files are not built
// yet: the file commands and their file dialogs and the galleries. Each
// answers as a user who cancels at once would: no file is asked for or
// written and nothing is loaded.
#pragma once

#include "dialog/dialog_record.h"

// Save and open a settings file: false, nothing saved or loaded.
bool SaveSettingsCommand(MainDialog* dialog);
bool OpenSettingsCommand(MainDialog* dialog);
// The galleries and the batch update of a preset folder: nothing is written.
void SavePresetsGallery(MainDialog* dialog);
void SaveMemoryDotsGallery(MainDialog* dialog);
void BatchUpdatePresetFolder(MainDialog* dialog);
