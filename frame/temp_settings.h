// Settings kept in files of the temporary folder between runs: the cached
// settings of the last final render and the memory-dot map.
#pragma once

#include <cstdint>

struct EngineState;

constexpr int32_t kMemDotCount = 25;

// The in-use flags of the memory dots (non-zero: the dot holds settings);
// process-wide, host thread only.
extern uint32_t gMemDotInUse[kMemDotCount];

// Loads the settings of the last final render; a missing file changes nothing.
void LoadCachedSettings(EngineState* engine);

// Saves the current settings as the cached settings; 0 on success.
int16_t SaveCachedSettings(EngineState* engine);

// Reads the memory-dot map into gMemDotInUse; a missing file changes nothing.
void LoadMemDotMap();

// Writes gMemDotInUse into the memory-dot map; failures are skipped silently.
void SaveMemDotMap();
