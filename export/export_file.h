// The files of an export are written under a name of their own beside the
// name chosen for them and take that name only once they are complete, so
// an export that fails or is cancelled leaves no file behind and every
// older file as it was.
#pragma once

#include <cstdint>

#include "frame/file_io.h"

struct ExportFile {
  PathRecord target;  // the name chosen for the file
  PathRecord fresh;   // the name it is written under
  FileHandle file;    // kNoFile once closed
};

// Opens a new file beside the target: 0, or 99 when none can be made there
// (no such folder, one that cannot be written, a name too long) or the
// target's name belongs to something that is not a readable file.
int16_t OpenExportFile(const PathRecord* target, ExportFile* out);

// Cuts the file at the current position and closes it: 0, or -20 when
// that fails. A closed file is left alone.
int16_t CloseExportFile(ExportFile* file);

// Closes the file and moves it over the target: 0; -20 when it could not
// be closed or moved (it is then deleted and the target left as it was).
int16_t PublishExportFile(ExportFile* file);

// Closes the file and deletes it.
void DiscardExportFile(ExportFile* file);
