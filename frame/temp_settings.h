// Settings kept in files of the temporary folder between runs: the cached
// settings of the last final render, the memory dots 0..24 with the scratch
// dot 25, and the memory-dot map. None of these files is ever deleted.
#pragma once

#include <cstdint>

#include "frame/file_io.h"

struct EngineState;

constexpr int32_t kMemDotCount = 25;
constexpr int32_t kScratchMemDot = 25;  // the gallery's and batch update's slot

constexpr const char* kProductName = "Orbimap 2";
constexpr const char* kCachedSettingsName = "Orbimap 2 cached settings D";
constexpr const char* kMemDotMapName = "Orbimap 2 memdot map 2";
constexpr const char* kMemDotNameFormat = "%s A memory dot %d%s";

// The in-use flags of the memory dots (non-zero: the dot holds settings);
// process-wide, host thread only.
extern uint32_t gMemDotInUse[kMemDotCount];

// record = the temporary folder + the file name of dot n (0..25).
int16_t MemDotFilePath(PathRecord* record, int32_t n, bool forWriting);

// Loads the settings of the last final render; a missing or damaged file
// changes nothing.
void LoadCachedSettings();

// Saves the current settings as the cached settings, without thumbnail:
// 1, or the file layer's code of the failure.
int16_t SaveCachedSettings();

// Dot n's file with the settings thumbnail: 0 when it was written or read,
// else the file layer's code (99 when it cannot be opened, -20 or -19 when
// writing or reading failed). A dot file that does not load changes nothing.
int16_t SaveMemDot(EngineState* engine, int32_t n);
int16_t LoadMemDot(EngineState* engine, int32_t n);

// Reads the memory-dot map into gMemDotInUse; a missing file changes
// nothing, flags a short file lacks become 0.
void LoadMemDotMap();

// Writes gMemDotInUse into the memory-dot map; failures are skipped silently.
void SaveMemDotMap();
