#pragma once
// Finishing a file written under a name of its own: moving it over the name
// it was written for, or deleting it. Paths as in platform/files.h (on
// Linux both '\' and '/' separate folders).

// Moves a file to a name in the same folder, replacing a file that has the
// name; false when the move fails (the old file is then as it was).
bool PlatformMoveFileReplacing(const char* from, const char* to);

// Deletes a file; false when there is none or it cannot be deleted.
bool PlatformDeleteFile(const char* path);
