/*
 * Keeps settings in temp-path files: one cached settings file, one file per MemDot number, and a
 * map file with the in-use flags. MemDot files carry gParams through the settings-record calls,
 * while the map carries gMemDotInUse. SaveMemDot and LoadMemDot do not themselves update the
 * flags, so callers must keep both in step.
 */
#include "frame/temp_settings.h"

#include <cstdio>

#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/settings_file.h"

uint32_t gMemDotInUse[kMemDotCount] = {};

// The unnamed flag has no effect on the path, so saving and loading the same n reach the same
// file.
int16_t MemDotFilePath(PathRecord* record, int32_t n, bool) {
  char name[64];
  std::snprintf(name, sizeof name, kMemDotNameFormat, kProductName, (int)n, kSettingsExtension);
  return TempPathRecord(record, name);
}

void LoadCachedSettings() {
  PathRecord record;
  TempPathRecord(&record, kCachedSettingsName);
  LoadSettingsFile(&record);
}

int16_t SaveCachedSettings() {
  PathRecord record;
  TempPathRecord(&record, kCachedSettingsName);
  return SaveSettingsFileByReplacing(&record, false);
}

int16_t SaveMemDot(EngineState* engine, int32_t n) {
  PathRecord record;
  MemDotFilePath(&record, n, true);
  if (gParams == nullptr) return kFileWriteFailed;
  const int16_t saved = SaveSettingsRecordByReplacing(gParams, engine, &record, true);
  // Callers test for kFileOk; other codes pass through unchanged.
  return saved == kSettingsDone ? kFileOk : saved;
}

int16_t LoadMemDot(EngineState* engine, int32_t n) {
  PathRecord record;
  MemDotFilePath(&record, n, false);
  if (gParams == nullptr) return kFileReadFailed;
  bool thumbnailLoaded = false;
  const int16_t loaded = LoadSettingsRecord(gParams, engine, &record, kReadLoad, &thumbnailLoaded);
  return loaded == kSettingsDone ? kFileOk : loaded;
}

void LoadMemDotMap() {
  PathRecord record;
  TempPathRecord(&record, kMemDotMapName);
  FileHandle file = kNoFile;
  // If the map cannot be opened, the flags in memory stay as they were.
  if (OpenPathRecord(&record, &file, kOpenForReading) != kFileOk) return;
  uint32_t version = 0;
  uint32_t flags[kMemDotCount] = {};
  // Word 0 is the map's version; a short file leaves the rest of the flags 0.
  if (ReadBE32(&version, file) == kFileOk) {
    for (int32_t i = 0; i < kMemDotCount; ++i)
      if (ReadBE32(&flags[i], file) != kFileOk) break;
  }
  PlatformCloseFile(file);
  // A map ending after two flags sets entries 0 and 1 from the file and clears the others.
  for (int32_t i = 0; i < kMemDotCount; ++i) gMemDotInUse[i] = flags[i];
}

void SaveMemDotMap() {
  PathRecord record;
  TempPathRecord(&record, kMemDotMapName);
  ReplacementFile map;
  if (OpenReplacement(&record, &map) != kFileOk) return;
  bool written = WriteBE32((uint32_t)kSettingsVersion, map.file) == kFileOk;
  // The write stands left of && so it still runs after a failure, and one failed word keeps
  // written false for CloseReplacement.
  for (int32_t i = 0; i < kMemDotCount; ++i) written = WriteBE32(gMemDotInUse[i], map.file) == kFileOk && written;
  CloseReplacement(&map, written);
}
