#include "dialog/gallery_commands.h"

#include <cstdio>
#include <cstring>

#include "dialog/file_dialogs.h"
#include "dialog/main_dialog.h"
#include "dialog/settings_exchange.h"
#include "dialog/shell_open.h"
#include "export/export_file.h"
#include "export/html_gallery.h"
#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "frame/preview_area.h"
#include "frame/settings_file.h"
#include "frame/settings_thumbnail.h"
#include "frame/temp_settings.h"
#include "platform/cursors.h"
#include "platform/files.h"

namespace {

constexpr const char* kOlderPresetExtension = ".k4k";

bool gRunning = false;
ShellOpener gOpener = nullptr;

// The preview and every control drawn again.
void ShowDialogNow(MainDialog* dialog) {
  DialogBackend* backend = dialog->backend;
  if (backend == nullptr) return;
  DialogCanvas* canvas = backend->beginDrawing(backend->context);
  PaintMainDialog(dialog, canvas);
  backend->endDrawing(backend->context, canvas);
}

void ShowSettings(MainDialog* dialog) {
  ParamsToControls(dialog);
  RebuildPreview(dialog->engine);
  RedrawControl(dialog, kIdPreview);
  ShowDialogNow(dialog);
}

// The page is opened when it was written; else the failure is reported.
void Finish(MainDialog* dialog, int16_t result, const PathRecord* page) {
  if (result == kGalleryOk) {
    dialog->fileStatus = kFileOk;
    ShellOpenFile(dialog, page->path);
  } else {
    FileCommandFailed(dialog, result, GalleryMessage());
  }
}

// The Save dialog of a page, offered under the default name in the export
// folder.
bool AskPageFile(MainDialog* dialog, const char* defaultName, PathRecord* page) {
  char name[kPathCapacity];
  std::snprintf(page->path, sizeof page->path, "%s", defaultName);
  std::snprintf(name, sizeof name, "%s", defaultName);
  dialog->fileStatus = kFileCancelled;
  return SaveFileDialog(dialog, page->path, name, dialog->params->exportFolder, kFileDialogHtml,
                        "Save an HTML page") != 0;
}

// "Choose any file in the source folder", starting in the preset folder:
// the chosen file's folder, with its separator, becomes the preset folder.
bool ChoosePresetFolder(MainDialog* dialog, char folder[kPathCapacity]) {
  std::memcpy(folder, dialog->params->presetFolder, kPathCapacity);
  folder[kPathCapacity - 1] = '\0';
  if (!ChooseSourceFolderFile(dialog, folder, kFileDialogPresets)) return false;
  if (folder[0] == '\0') {
    folder[0] = '.';
    folder[1] = kPathSeparator;
    folder[2] = '\0';
  }
  std::memcpy(dialog->params->presetFolder, folder, kPathCapacity);
  return true;
}

bool EndsWithNoCase(const char* name, const char* end) {
  const int32_t n = StrLength(name), m = StrLength(end);
  return n >= m && StrMatchAtNoCase(end, name, m, n - m);
}

// A file that begins with a settings version the filter reads.
bool BeginsWithSettingsVersion(const PathRecord* path) {
  FileHandle file = kNoFile;
  if (OpenPathRecord(path, &file, kOpenForReading) != kFileOk) return false;
  uint32_t version = 0;
  const bool read = ReadBE32(&version, file) == kFileOk;
  PlatformCloseFile(file);
  return read && version >= 1 && version <= static_cast<uint32_t>(kSettingsVersion);
}

// The settings with the settings thumbnail into the preset, under a name of
// its own first.
bool RewritePreset(MainDialog* dialog, const PathRecord* path) {
  ExportFile file;
  if (OpenExportFile(path, &file) != kFileOk) return false;
  if (WriteSettingsStream(dialog->params, dialog->engine, file.file, true) != kFileOk) {
    DiscardExportFile(&file);
    return false;
  }
  return PublishExportFile(&file) == kFileOk;
}

// One preset brought up to date, or left alone; a preset that could not be
// written is counted, the first one's path kept.
void UpdatePreset(MainDialog* dialog, const char* folder, const FileFindEntry& entry, int32_t* failures,
                  char* firstFailure, size_t failureCapacity) {
  const bool older = EndsWithNoCase(entry.name, kOlderPresetExtension);
  if (entry.isFolder || entry.isReadOnly || !(older || EndsWithNoCase(entry.name, kSettingsExtension))) return;
  PathRecord path;
  MakePathRecord(&path, folder, entry.name, kPathCapacity);
  if (path.path[0] == '\0' || !BeginsWithSettingsVersion(&path)) return;
  EngineState* engine = dialog->engine;
  ParameterRecord* params = dialog->params;
  FillThumbnailPlaceholder(engine);
  ResetParameters();
  bool thumbnail = false;
  if (LoadSettingsRecord(params, engine, &path, kReadLoad, &thumbnail) != kSettingsDone) return;
  std::snprintf(params->settingsName, sizeof params->settingsName, "%s", entry.name);
  ParamsToControls(dialog);
  ControlsToParams(dialog);
  ShowSettings(dialog);
  ThumbnailFromPreview(engine);
  if (!RewritePreset(dialog, &path)) {
    if (*failures == 0) std::snprintf(firstFailure, failureCapacity, "%s", path.path);
    ++*failures;
    return;
  }
  if (!older) return;
  // The older word gives way to the current one unless that name is taken.
  PathRecord current;
  ChangeExtension(&path, &current, kSettingsExtension, 0);
  if (current.path[0] != '\0') PlatformMoveFile(path.path, current.path);
}

}  // namespace

void SetShellOpener(ShellOpener opener) { gOpener = opener; }

void ShellOpenFile(const MainDialog* dialog, const char* path) {
  if (gOpener != nullptr)
    gOpener(path);
  else if (!dialog->windowless)
    PlatformShellOpen(path);
}

void SaveMemoryDotsGallery(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  PathRecord page;
  if (AskPageFile(dialog, "Memory dots.html", &page)) {
    bool filled[kGalleryDotCount];
    for (int32_t dot = 0; dot < kGalleryDotCount; ++dot) filled[dot] = dialog->dots.state[dot] != kDotEmpty;
    Finish(dialog, WriteItemsGallery(dialog->engine, dialog->params, &page, filled), &page);
  }
  gRunning = false;
}

void SavePresetsGallery(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  char folder[kPathCapacity];
  PathRecord page;
  if (ChoosePresetFolder(dialog, folder) && AskPageFile(dialog, "Presets.html", &page))
    Finish(dialog, WritePresetsGallery(dialog->engine, &page, folder), &page);
  SetArrowCursor();
  gRunning = false;
}

void BatchUpdatePresetFolder(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  char folder[kPathCapacity];
  if (!ChoosePresetFolder(dialog, folder)) {
    gRunning = false;
    return;
  }
  EngineState* engine = dialog->engine;
  ParameterRecord* params = dialog->params;
  // The user's settings wait in memory and in the spare slot, which also
  // keeps their thumbnail.
  const ParameterRecord saved = *params;
  const bool spareSaved = SaveMemDot(engine, kScratchMemDot) == kFileOk;
  // Every entry of the folder (a folder too long for the pattern lists none).
  char pattern[kPathCapacity + 4];
  const size_t folderLength = BoundedLength(folder, kPathCapacity);
  std::memcpy(pattern, folder, folderLength);
  std::memcpy(pattern + folderLength, "*.*", 4);
  FileFind find = {};
  FileFindEntry entry = {};
  int32_t failures = 0;
  char firstFailure[kPathCapacity] = "";
  for (bool more = PlatformFindFirst(pattern, &find, &entry); more; more = PlatformFindNext(&find, &entry)) {
    SetWaitCursor();
    UpdatePreset(dialog, folder, entry, &failures, firstFailure, sizeof firstFailure);
  }
  PlatformFindClose(&find);
  if (!spareSaved || LoadMemDot(engine, kScratchMemDot) != kFileOk) FillThumbnailPlaceholder(engine);
  *params = saved;
  std::memcpy(params->presetFolder, folder, sizeof params->presetFolder);
  ShowSettings(dialog);
  if (failures > 0) {
    char message[640];
    std::snprintf(message, sizeof message, "%d preset file(s) could not be written and are as before (the first: %s)",
                  static_cast<int>(failures), firstFailure);
    FileCommandFailed(dialog, kFileWriteFailed, message);
  }
  SetArrowCursor();
  gRunning = false;
}
