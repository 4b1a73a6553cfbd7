/*
 * Wraps ANSI Win32 file calls, answering false for null paths.
 */
#include "platform/replace_file.h"

#include <windows.h>

bool PlatformMoveFileReplacing(const char* from, const char* to) {
  // Write-through returns only once the move is flushed to disk.
  return from != nullptr && to != nullptr &&
         MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PlatformDeleteFile(const char* path) { return path != nullptr && DeleteFileA(path) != 0; }
