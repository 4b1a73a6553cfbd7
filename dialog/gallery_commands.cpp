#include "dialog/gallery_commands.h"

#include <cstdio>
#include <cstring>

#include "dialog/export_commands.h"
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
void Finish(int16_t result, const PathRecord* page) {
  if (result == kGalleryOk)
    ShellOpenFile(page->path);
  else
    ReportCommandFailure(GalleryMessage());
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

void ShellOpenFile(const char* path) {
  if (gOpener != nullptr)
    gOpener(path);
  else if (!ScriptedAnswersActive())
    PlatformShellOpen(path);
}

void SaveMemoryDotsGallery(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  PathRecord page;
  if (AskSaveFile(dialog, &page)) {
    bool filled[kGalleryDotCount];
    for (int32_t dot = 0; dot < kGalleryDotCount; ++dot) filled[dot] = dialog->dots.state[dot] != kDotEmpty;
    Finish(WriteItemsGallery(dialog->engine, dialog->params, &page, filled), &page);
  }
  gRunning = false;
}

void SavePresetsGallery(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  char folder[kPathCapacity];
  PathRecord page;
  if (ChooseSourceFolderFile(dialog, folder) && AskSaveFile(dialog, &page))
    Finish(WritePresetsGallery(dialog->engine, &page, folder), &page);
  SetArrowCursor();
  gRunning = false;
}

void BatchUpdatePresetFolder(MainDialog* dialog) {
  if (gRunning) return;
  gRunning = true;
  char folder[kPathCapacity];
  if (!ChooseSourceFolderFile(dialog, folder)) {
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
    ReportCommandFailure(message);
  }
  SetArrowCursor();
  gRunning = false;
}
