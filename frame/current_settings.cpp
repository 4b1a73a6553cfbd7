// The settings routines on the current settings (gParams): what the
// selectors, the dialog and the temp-folder files call.
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "frame/script_params.h"
#include "frame/settings_file.h"

int16_t WriteParams(EngineState* engine, FileHandle file, int32_t mode, void* descriptorToken, bool withThumbnail) {
  if (!gParams) return kFileWriteFailed;
  if (mode == 0) return WriteDescriptorParams(gParams, descriptorToken);
  return WriteSettingsStream(gParams, file, withThumbnail);
}

int16_t SaveSettingsFile(EngineState* engine, const PathRecord* record, bool withThumbnail) {
  if (!gParams) return kFileWriteFailed;
  return SaveSettingsRecord(gParams, record, withThumbnail);
}

int16_t ReadSettingsFile(EngineState* engine, const PathRecord* record, int32_t, int32_t mode, bool* thumbLoaded) {
  if (!gParams) return kFileReadFailed;
  return LoadSettingsRecord(gParams, record, mode, thumbLoaded);
}

int16_t ReadSettingsStream(EngineState* engine, FileHandle file, int32_t, int32_t mode, bool* thumbLoaded) {
  int16_t status = gParams ? ReadSettingsStreamInto(gParams, file, mode, thumbLoaded) : kFileReadFailed;
  PlatformCloseFile(file);
  return status;
}

void LoadSettingsFile(EngineState* engine, const PathRecord* record, int32_t) {
  bool thumbLoaded;
  ReadSettingsFile(engine, record, 0, kReadLoad, &thumbLoaded);
}

void MigrateAngleFloats(EngineState* engine) {
  if (gParams) MigrateAngleFloatsOf(gParams);
}
