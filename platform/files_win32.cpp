// Win32 half of the file layer.
#include "platform/files.h"

#include <windows.h>

#include <cstring>

#include "platform/files_internal.h"

// OPEN_ALWAYS keeps the bytes of an existing file, and the handle starts at its beginning. Without
// FILE_FLAG_BACKUP_SEMANTICS CreateFileA opens no folder, so the type check need not look for one.
// While the handle is open, FILE_SHARE_READ refuses another open for writing.
bool PlatformOpenFile(const char* path, bool forWriting, FileHandle* out) {
  if (!path || !out) return false;
  HANDLE h = forWriting
                 ? CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr)
                 : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Readers take ordinary files only, writers no pipe: both open by name too.
  const DWORD type = GetFileType(h);
  if (forWriting ? type == FILE_TYPE_PIPE : type != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  *out = (FileHandle)h;
  return true;
}

// CREATE_NEW makes the existence check and the creation one step, so of two callers with the same
// name only one succeeds.
bool PlatformCreateFreshFile(const char* path, FileHandle* out) {
  if (!path || !out) return false;
  HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  *out = (FileHandle)h;
  return true;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy. The
// write-through flag holds the return back until the move has reached the disk.
bool PlatformReplaceFile(const char* from, const char* to) {
  return from && to && MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PlatformRemoveFile(const char* path) { return path && DeleteFileA(path) != 0; }

uint32_t SystemProcessNumber() { return (uint32_t)GetCurrentProcessId(); }

bool PlatformReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) {
  DWORD n = 0;
  BOOL ok = ReadFile((HANDLE)file, buffer, count, &n, nullptr);
  if (done) *done = n;
  return ok != 0;
}

bool PlatformWriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  DWORD n = 0;
  BOOL ok = WriteFile((HANDLE)file, buffer, count, &n, nullptr);
  if (done) *done = n;
  // A short write counts as failure here, though done still tells how many bytes went out.
  return ok != 0 && n == count;
}

bool PlatformSetEndOfFile(FileHandle file) { return SetEndOfFile((HANDLE)file) != 0; }

void PlatformCloseFile(FileHandle file) {
  if (file != kNoFile) CloseHandle((HANDLE)file);
}

uint32_t SystemTempPath(char* buffer, uint32_t capacity) {
  // For a 20-character path, capacity 21 gives 20 and succeeds; capacity 20 gives 21, the size
  // with the terminator, and is turned into 0.
  DWORD n = GetTempPathA(capacity, buffer);
  // A longer answer than the buffer holds comes back as the size it needs.
  if (n == 0 || n >= capacity) return 0;
  return n;
}

bool PlatformCreateFolder(const char* path) {
  return path && CreateDirectoryA(path, nullptr) != 0;
}

bool PlatformPathExists(const char* path) {
  return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool PlatformMoveFile(const char* from, const char* to) {
  return from && to && MoveFileA(from, to) != 0;
}

static void FillEntry(const WIN32_FIND_DATAA& data, FileFindEntry* entry) {
  // cFileName holds MAX_PATH, that is 260, bytes like name, so copying the whole array reads
  // nothing past its end.
  std::memcpy(entry->name, data.cFileName, sizeof entry->name);
  entry->name[sizeof entry->name - 1] = 0;
  entry->isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PlatformFindFirst(const char* pattern, FileFind* find, FileFindEntry* entry) {
  if (!pattern || !find || !entry) return false;
  // Cleared before the search can fail, so PlatformFindClose after a failed search does nothing.
  find->state = 0;
  find->folder[0] = 0;
  find->pattern[0] = 0;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  find->state = (intptr_t)h;
  FillEntry(data, entry);
  return true;
}

bool PlatformFindNext(FileFind* find, FileFindEntry* entry) {
  if (!find || !find->state || !entry) return false;
  WIN32_FIND_DATAA data;
  // False covers both the end of the matches and an error; the search stays open until
  // PlatformFindClose.
  if (!FindNextFileA((HANDLE)find->state, &data)) return false;
  FillEntry(data, entry);
  return true;
}

void PlatformFindClose(FileFind* find) {
  if (find && find->state) {
    FindClose((HANDLE)find->state);
    find->state = 0;
  }
}
