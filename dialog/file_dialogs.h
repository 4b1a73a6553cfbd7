// The file dialogs and the file commands of the main dialog: the system's
// Save As and Open dialogs (through the backend, so that a dialog script
// can answer them), the filters they offer, and the commands that save and
// load presets through them.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The filter of a file dialog; the first pattern also gives the default
// extension.
enum FileDialogKind : int32_t {
  kFileDialogBitmap = 0,
  kFileDialogPresets = 1,
  kFileDialogPhotoshop = 2,
  kFileDialogHtml = 3,
  kFileDialogLDraw = 4,
  kFileDialogAllFiles = 5,
  kFileDialogWavefront = 6,
  kFileDialogImages = 7,
  kFileDialogKindCount = 8,
};

// What a command that was cancelled (or an export that was busy) answers.
constexpr int16_t kFileCancelled = 199;

// The filter's description and pattern (kind clamped to the table).
const char* FileFilterDescription(int32_t kind);
const char* FileFilterPattern(int32_t kind);
// The filter as the system's dialogs take it: description, zero, pattern,
// zero, zero. Its length with the last zero; 0 when capacity is too small.
int32_t BuildFileFilter(int32_t kind, char* buffer, int32_t capacity);
// The text after "*." of the index-th pattern of a double-zero-terminated
// filter, up to the next ';' or zero, into extension; false (and extension
// empty) when there is no such pattern or its text begins with "*".
bool DefaultExtensionOfFilter(int32_t index, const char* filter, char* extension, int32_t capacity);
// ".extension" after a file name that has none (the system's dialogs do so
// for a typed name); the path is left alone when it would not fit.
void AddDefaultExtension(char* path, int32_t capacity, const char* extension);

// Save As: fileBuf (kPathCapacity) holds the default name on entry and the
// chosen path on return; titleBuf, when given, receives the file name, and
// folderBuf, when given, is the folder the dialog starts in and receives the
// chosen file's folder (with its separator) when titleBuf is given too.
// 1 when a file was chosen; 0 when cancelled or while a file dialog is open.
uint32_t SaveFileDialog(MainDialog* dialog, char* fileBuf, char* titleBuf, char* folderBuf, int32_t kind,
                        const char* title);
// Open: the same for an existing file; fileBuf starts empty.
uint32_t OpenFileDialog(MainDialog* dialog, char* fileBuf, char* titleBuf, char* folderBuf, int32_t kind,
                        const char* title);

// A file command that failed or was refused: the status and why into the
// dialog's record, and the beep.
void FileCommandFailed(MainDialog* dialog, int16_t status, const char* why);

// The settings with their thumbnail into a preset the user names, offered
// under the settings name without its extension in the settings folder;
// the settings name and folder then follow the file. The result (also kept
// as the dialog's file status): kFileOk, kFileCancelled, or the failure of
// the write, which is reported with a beep.
int16_t SaveSettingsCommand(MainDialog* dialog);
// A preset the user picks: the settings back to their defaults, then the
// file loaded over them; true when it loaded (the caller shows and renders
// it). A file that does not load, or is no settings file at all, is
// reported with a beep and leaves the settings as they were.
bool OpenSettingsCommand(MainDialog* dialog);
// Any file the user picks in a folder: true with the folder in folderBuf.
bool ChooseSourceFolderFile(MainDialog* dialog, char* folderBuf, int32_t kind);
