/*
 * Asks for file names through the dialog's backend and builds the preset save and load commands on
 * that. Both directions go through RunFileDialog, which derives the filter and default extension
 * from the kind, then splits the chosen path into name and folder. A global guard admits one file
 * dialog at a time. The commands leave their outcome in dialog->fileStatus, and failures go
 * through FileCommandFailed.
 */
#include "dialog/file_dialogs.h"

#include <algorithm>
#include <cstring>

#include "frame/dialog_state.h"
#include "frame/file_io.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "frame/settings_file.h"
#include "platform/files.h"

namespace {

struct FileFilter {
  const char* description;
  const char* pattern;
};

// Indexed by FileDialogKind, so the rows must keep the order of that enum.
constexpr FileFilter kFilters[kFileDialogKindCount] = {
    {"Bitmap files (*.bmp)", "*.bmp"},
    {"Orbimap 2 presets (*.k7k)", "*.k7k"},
    {"Photoshop files (*.psd)", "*.psd"},
    {"HTML files (*.html)", "*.html"},
    {"LDraw files (*.ldr)", "*.ldr"},
    {"All files (*.*)", "*.*"},
    {"Wavefront files (*.obj)", "*.obj"},
    {"All Image Files", "*.bmp;*.dib;*.wdp;*.mdp;*.hdp;*.gif;*.png;*.jpg;*.jpeg;*.tif;*.ico"},
};

// A kind outside the table gets the nearest row: -1 gives the bitmap filter, 8 the image filter.
const FileFilter& FilterOf(int32_t kind) { return kFilters[std::clamp(kind, 0, kFileDialogKindCount - 1)]; }

// Cuts the text to capacity - 1 characters so that the zero fits. capacity must be at least 1,
// since 0 would wrap around.
void CopyText(char* destination, const char* source, size_t capacity) {
  const size_t length = BoundedLength(source, capacity - 1);
  std::memmove(destination, source, length);
  destination[length] = '\0';
}

// The dialog through the backend, with the flag that keeps a second one
// from opening; fileBuf then holds the chosen path.
uint32_t RunFileDialog(MainDialog* dialog, char* fileBuf, char* titleBuf, char* folderBuf, int32_t kind,
                       const char* title, bool save) {
  if (gDialogRunState.fileDialogGuard != 0 || dialog->backend == nullptr) return 0;
  char filter[160];
  char extension[16];
  BuildFileFilter(kind, filter, sizeof filter);
  const bool hasExtension = DefaultExtensionOfFilter(0, filter, extension, sizeof extension);
  const FileDialogRequest request = {kind, title, save, folderBuf != nullptr ? folderBuf : ""};
  gDialogRunState.fileDialogGuard = 1;
  const bool chosen = dialog->backend->askFileName(dialog->backend->context, &request, fileBuf, kPathCapacity);
  gDialogRunState.fileDialogGuard = 0;
  if (!chosen || fileBuf[0] == '\0') return 0;
  // Done before the path is split, so that the name handed back carries the extension too. A path
  // the backend has already completed has a dot in its name and is left alone.
  if (save && hasExtension) AddDefaultExtension(fileBuf, kPathCapacity, extension);
  if (titleBuf != nullptr) FileNameFromPath(titleBuf, fileBuf);
  if (folderBuf != nullptr && titleBuf != nullptr) FolderFromPath(folderBuf, fileBuf);
  return 1;
}

// A settings file starts with its version, 1 up to the one written now;
// anything else (a picture picked by mistake) is no preset.
bool LooksLikeSettingsFile(const PathRecord* record) {
  FileHandle file = kNoFile;
  if (OpenPathRecord(record, &file, kOpenForReading) != kFileOk) return false;
  uint32_t version = 0;
  const bool read = ReadBE32(&version, file) == kFileOk;
  PlatformCloseFile(file);
  // The version is the first four bytes, big-endian. A PNG begins with 89 50 4E 47, which reads as
  // a number above two billion and fails the upper limit.
  return read && version >= 1 && version <= static_cast<uint32_t>(kSettingsVersion);
}

}  // namespace

const char* FileFilterDescription(int32_t kind) { return FilterOf(kind).description; }
const char* FileFilterPattern(int32_t kind) { return FilterOf(kind).pattern; }

int32_t BuildFileFilter(int32_t kind, char* buffer, int32_t capacity) {
  const FileFilter& filter = FilterOf(kind);
  const size_t description = std::strlen(filter.description) + 1;
  const size_t pattern = std::strlen(filter.pattern) + 1;
  // Both parts already count their own zero; the 1 is the zero that ends the list. For the
  // Photoshop filter this is 24 + 6 + 1 = 31.
  const size_t length = description + pattern + 1;
  if (capacity < 0 || length > static_cast<size_t>(capacity)) return 0;
  std::memcpy(buffer, filter.description, description);
  std::memcpy(buffer + description, filter.pattern, pattern);
  buffer[description + pattern] = '\0';
  return static_cast<int32_t>(length);
}

bool DefaultExtensionOfFilter(int32_t index, const char* filter, char* extension, int32_t capacity) {
  if (capacity > 0) extension[0] = '\0';
  if (filter == nullptr || index < 0 || capacity <= 0) return false;
  // Description and pattern alternate; the index-th pattern is string 2 i + 1.
  const char* at = filter;
  // Steps over 2 * index + 1 strings: one description for index 0, three strings for index 1. An
  // empty string marks the end of the list, so an index too high stops there instead of reading
  // past it.
  for (int32_t string = 0; string < 2 * index + 1; ++string) {
    if (*at == '\0') return false;
    at += std::strlen(at) + 1;
  }
  // The tests run left to right, so a short pattern is not read beyond its zero. "*.*" is turned
  // down here because a wildcard is no extension.
  if (at[0] != '*' || at[1] != '.' || at[2] == '*' || at[2] == '\0') return false;
  const char* from = at + 2;
  const size_t length = std::strcspn(from, ";");
  if (length + 1 > static_cast<size_t>(capacity)) return false;
  std::memcpy(extension, from, length);
  extension[length] = '\0';
  return true;
}

void AddDefaultExtension(char* path, int32_t capacity, const char* extension) {
  char name[kPathCapacity];
  FileNameFromPath(name, path);
  // Any dot in the name counts as an extension, so "view.old" stays as it is. Only the name is
  // searched; a dot in a folder does not count.
  if (name[0] == '\0' || std::strchr(name, '.') != nullptr) return;
  const size_t length = std::strlen(path);
  // Room is needed for the path, the dot, the extension and the final zero.
  if (capacity < 0 || length + 1 + std::strlen(extension) + 1 > static_cast<size_t>(capacity)) return;
  std::strcat(path, ".");
  std::strcat(path, extension);
}

uint32_t SaveFileDialog(MainDialog* dialog, char* fileBuf, char* titleBuf, char* folderBuf, int32_t kind,
                        const char* title) {
  return RunFileDialog(dialog, fileBuf, titleBuf, folderBuf, kind, title, true);
}

uint32_t OpenFileDialog(MainDialog* dialog, char* fileBuf, char* titleBuf, char* folderBuf, int32_t kind,
                        const char* title) {
  // No name is offered, and callers may pass an uninitialised buffer.
  fileBuf[0] = '\0';
  return RunFileDialog(dialog, fileBuf, titleBuf, folderBuf, kind, title, false);
}

void FileCommandFailed(MainDialog* dialog, int16_t status, const char* why) {
  dialog->fileStatus = status;
  // A null reason is stored as an empty text, so an earlier failure's reason does not linger.
  CopyText(dialog->fileFailure, why != nullptr ? why : "", sizeof dialog->fileFailure);
  if (dialog->backend != nullptr) dialog->backend->beep(dialog->backend->context);
}

int16_t SaveSettingsCommand(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  char path[kPathCapacity];
  CopyText(path, p->settingsName, sizeof path);
  // "my view.k7k" is offered as "my view"; RunFileDialog puts the extension back on the chosen
  // name.
  StripExtension(path);
  dialog->fileStatus = kFileCancelled;
  if (SaveFileDialog(dialog, path, p->settingsName, p->settingsFolder, kFileDialogPresets, "Save a settings file") == 0)
    return dialog->fileStatus;
  PathRecord record = {};
  CopyText(record.path, path, sizeof record.path);
  const int16_t saved = SaveSettingsFile(&record, true);
  if (saved == kSettingsDone)
    dialog->fileStatus = kFileOk;
  else
    FileCommandFailed(dialog, saved, "the settings file could not be written");
  return dialog->fileStatus;
}

bool OpenSettingsCommand(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  char path[kPathCapacity];
  char name[kPathCapacity];
  // The dialog writes the picked file's name straight into settingsName, before the settings are
  // copied below. The old name is therefore kept apart.
  CopyText(name, p->settingsName, sizeof name);
  dialog->fileStatus = kFileCancelled;
  if (OpenFileDialog(dialog, path, p->settingsName, p->settingsFolder, kFileDialogPresets, "Open a settings file") == 0)
    return false;
  PathRecord record = {};
  CopyText(record.path, path, sizeof record.path);
  // A file that does not load must not leave the defaults behind.
  const ParameterRecord before = *p;
  bool thumbnail = false;
  // Stands as the result when the version check fails and the file is never loaded.
  int16_t read = kFileReadFailed;
  if (LooksLikeSettingsFile(&record)) {
    ResetParameters();
    read = ReadSettingsFile(&record, kReadLoad, &thumbnail);
  }
  if (read != kSettingsDone) {
    *p = before;
    // The copy put back above already holds the picked file's name, so the old one is restored
    // after it.
    CopyText(p->settingsName, name, sizeof p->settingsName);
    // A load that did not finish must not be recorded as kFileOk, which would read as success.
    FileCommandFailed(dialog, read == kFileOk ? kFileReadFailed : read,
                      "the file is no settings file, or could not be read");
    return false;
  }
  dialog->fileStatus = kFileOk;
  return true;
}

bool ChooseSourceFolderFile(MainDialog* dialog, char* folderBuf, int32_t kind) {
  char path[kPathCapacity];
  // Not used afterwards, but RunFileDialog fills the folder only when it is given a name buffer
  // too.
  char name[kPathCapacity];
  return OpenFileDialog(dialog, path, name, folderBuf, kind, "Choose any file in the source folder") != 0;
}
