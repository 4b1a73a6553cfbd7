// The gallery commands of the main dialog: the memory-dots page (a
// right-click on the dot tile), the presets page of a folder (the presets
// gallery button) and the batch update of a preset folder (a control-click
// on the tile). Each asks for its files through the file dialogs, runs to
// its end on the host's thread and ignores a second request while it runs.
// A page that was written is opened in the user's default application; one
// that was not is reported and not opened.
#pragma once

#include "dialog/dialog_record.h"

void SaveMemoryDotsGallery(MainDialog* dialog);
void SavePresetsGallery(MainDialog* dialog);

// Every preset of the chosen folder is loaded, shown, rendered into the
// preview, given a fresh thumbnail and saved again in the current format.
// Presets are the files ending in ".k7k" and, in the older word, ".k4k"
// (any case) that begin with a settings version the filter reads; a ".k4k"
// file then takes the name ending in ".k7k" unless a file has it already.
// Read-only files and files that do not load are left alone. The user's
// settings come back at the end, with their thumbnail.
void BatchUpdatePresetFolder(MainDialog* dialog);

// How a written page is opened: the shell's "open" on Windows, nothing on
// Linux; a windowless dialog (played by a script) opens nothing. Tests put
// their own opener in (null: the default), which every dialog calls.
typedef void (*ShellOpener)(const char* path);
void SetShellOpener(ShellOpener opener);
void ShellOpenFile(const MainDialog* dialog, const char* path);
