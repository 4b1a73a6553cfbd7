#pragma once
// Files and folders of the operating system, with the semantics of the
// Windows file interface on every target: writers open an existing file as
// it is (never emptied), readers open existing files only, both share reading.
// Paths are ANSI text; on Linux both '\' and '/' separate folders.

#include <cstdint>

// The platform's file handle, as an integer: a Win32 HANDLE on Windows, a
// file descriptor elsewhere. kNoFile is "no file" on both.
typedef intptr_t FileHandle;
constexpr FileHandle kNoFile = -1;

// Opens path for writing (created when missing, kept as it is when present)
// or for reading (must exist). A reader opens ordinary files only, a writer
// no folder and no pipe; a pipe is refused without waiting for its other
// end. False and *out unchanged on failure.
bool PlatformOpenFile(const char* path, bool forWriting, FileHandle* out);

// Creates a new file for writing (on Linux readable and writable by the
// user only; on Windows with its folder's rights). Fails when anything
// already has the name (a file, a folder, a link), so a link planted there
// is never followed.
bool PlatformCreateFreshFile(const char* path, FileHandle* out);

// PlatformCreateFreshFile under a name of its own beside path (path with a
// suffix that no other call or process uses), written into freshPath.
bool PlatformCreateFileBeside(const char* path, char* freshPath, uint32_t capacity, FileHandle* out);

// Moves a file to a name, replacing whatever has the name: a link there is
// itself replaced, its target untouched.
bool PlatformReplaceFile(const char* from, const char* to);

// Deletes a file (a link itself, not its target).
bool PlatformRemoveFile(const char* path);

// One read of up to count bytes; *done = bytes read (fewer at the end of the
// file, 0 past it). False only when the read itself failed.
bool PlatformReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done);

// One write of count bytes; *done = bytes written. False when it failed.
bool PlatformWriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done);

// Cuts the file at the current position.
bool PlatformSetEndOfFile(FileHandle file);

void PlatformCloseFile(FileHandle file);

// The user's temporary folder with its trailing separator, in the manner of
// GetTempPathA: returns the length written (without the terminator), or 0 on
// failure or when the answer does not fit into capacity bytes. On Windows it
// is GetTempPathA's; elsewhere $TMPDIR when set, else a folder of the user's
// own that lasts between sessions: $XDG_CACHE_HOME/orbimap2 (or
// ~/.cache/orbimap2), made with mode 0700 and refused unless it is a folder
// that the user owns.
uint32_t PlatformTempPath(char* buffer, uint32_t capacity);

// Replaces the answer of PlatformTempPath for the whole process (tests use it
// to isolate their files); null or "" restores the system's folder. A missing
// trailing separator is added.
void PlatformSetTempPathOverride(const char* folder);

// Creates a folder; false when it exists already or cannot be made.
bool PlatformCreateFolder(const char* path);

// Renames or moves a file; fails when the target exists (MoveFileA).
bool PlatformMoveFile(const char* from, const char* to);

// True when path names an existing file or folder.
bool PlatformPathExists(const char* path);

// Finding files: a pattern is a folder and a name with the wildcards '*' and
// '?' ("C:\presets\*.k7k"); names are matched ignoring case, as on Windows.
struct FileFindEntry {
  char name[260];   // the file name without its folder
  bool isFolder;
};

struct FileFind {
  intptr_t state;   // platform search state; 0 when closed
  char folder[260]; // the folder part of the pattern (POSIX search)
  char pattern[260];
};

// First match into *entry; false when nothing matches (the search is then
// closed). Every true answer must be followed, in the end, by PlatformFindClose.
bool PlatformFindFirst(const char* pattern, FileFind* find, FileFindEntry* entry);
bool PlatformFindNext(FileFind* find, FileFindEntry* entry);
void PlatformFindClose(FileFind* find);

// Wildcard match of a name against a pattern with '*' and '?', ignoring
// ASCII case; shared by the POSIX search and the tests.
bool WildcardMatchNoCase(const char* pattern, const char* name);
