// Stand-in until the temp-folder files land: nothing is loaded or saved.
#include "frame/temp_settings.h"

uint32_t gMemDotInUse[kMemDotCount] = {};

void LoadCachedSettings(EngineState* engine) {}

int16_t SaveCachedSettings(EngineState* engine) { return 0; }

void LoadMemDotMap() {}

void SaveMemDotMap() {}
