// The settings routines on the current settings (gParams): what the
// selectors, the dialog and the temp-folder files call.
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/script_params.h"
#include "frame/settings_file.h"

// Mode 0 uses only the descriptor token and ignores the file and the thumbnail flag; every other
// mode writes the stream to the file and ignores the token.
int16_t WriteParams(FileHandle file, int32_t mode, void* descriptorToken, bool withThumbnail) {
  if (!gParams) return kFileWriteFailed;
  if (mode == 0) return WriteDescriptorParams(gParams, descriptorToken);
  return WriteSettingsStream(gParams, gEngine, file, withThumbnail);
}

int16_t SaveSettingsFile(const PathRecord* record, bool withThumbnail) {
  if (!gParams) return kFileWriteFailed;
  return SaveSettingsRecord(gParams, gEngine, record, withThumbnail);
}

int16_t SaveSettingsFileByReplacing(const PathRecord* record, bool withThumbnail) {
  if (!gParams) return kFileWriteFailed;
  return SaveSettingsRecordByReplacing(gParams, gEngine, record, withThumbnail);
}

// Without current settings this returns before thumbLoaded is written, so the caller must not rely
// on the flag after a failure.
int16_t ReadSettingsFile(const PathRecord* record, int32_t mode, bool* thumbLoaded) {
  if (!gParams) return kFileReadFailed;
  return LoadSettingsRecord(gParams, gEngine, record, mode, thumbLoaded);
}

// For callers that need no result: both the error code and the thumbnail flag are dropped here.
void LoadSettingsFile(const PathRecord* record) {
  bool thumbLoaded;
  ReadSettingsFile(record, kReadLoad, &thumbLoaded);
}

void MigrateAngleFloats() {
  if (gParams) MigrateAngleFloatsOf(gParams);
}
