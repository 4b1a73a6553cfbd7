/*
 * Copies the six settings that choose keywords from the parameter record into a KeywordSettings
 * for the other overload; a null record adds no keywords.
 */
#include "export/settings_keywords.h"

#include "frame/parameter_record.h"

void AddSettingsKeywords(IptcInfo* info, const ParameterRecord* params) {
  if (params == nullptr) return;
  KeywordSettings settings;
  settings.exportKind = static_cast<uint32_t>(params->exportKind);
  settings.output = params->output;
  settings.brickPlates = params->brickPlates;
  settings.grid = params->grid;
  settings.anamorphosis = params->anamorphosis;
  settings.glue = params->glue;
  AddSettingsKeywords(info, &settings);
}
