#pragma once
// The settings file: one flat stream of big-endian 32-bit items, led by its
// version, that holds a complete set of settings. Presets (.k7k), memory
// dots, the cached settings and the undo files all use it. Version 48 is
// written; versions 1 to 48 are read, older ones repaired while they load.
//
// Loading is all or nothing: a stream that ends early or fails to read
// leaves the settings and the settings thumbnail as they were. A thumbnail
// that does not decode loads nothing, and the rest of the stream still does.

#include <cstdint>

#include "frame/file_io.h"

struct EngineState;
struct ParameterRecord;

constexpr const char* kSettingsExtension = ".k7k";

// Read modes of the settings stream.
constexpr int32_t kReadLoad = 0;           // every field into the settings
constexpr int32_t kReadThumbnailOnly = 1;  // items read and dropped; only thumbnails act

// Result of a settings read or save that went through.
constexpr int16_t kSettingsDone = 1;

// Largest JPEG stream a thumbnail block may carry.
constexpr uint32_t kThumbnailJpegCapacity = 49152;
// Bytes of a raw thumbnail slot that a reader without a thumbnail skips.
constexpr int32_t kRawThumbnailSkip = 12288;

// --- On an explicit record and engine (what the wrappers below run on the
// current ones). The engine's settings thumbnail is written and read; a null
// engine writes the empty thumbnail block and passes thumbnails over.

// Writes the version-48 stream (the record's version becomes 48 and its
// scriptScratch 1), the settings thumbnail included when withThumbnail. 0,
// or -20 when a write failed.
int16_t WriteSettingsStream(ParameterRecord* params, EngineState* engine, FileHandle file, bool withThumbnail);

// Reads a stream into params (load mode) or only its thumbnails (params may
// then be null); a thumbnail goes into the engine's settings thumbnail in
// both modes. 1 when the stream was read; -19 when it ended early, and then
// nothing changed. thumbLoaded: a thumbnail was loaded.
int16_t ReadSettingsStreamInto(ParameterRecord* params, EngineState* engine, FileHandle file, int32_t mode,
                               bool* thumbLoaded);

// Opens, writes, cuts the file at the end of the stream and closes it:
// 1, 99 when it cannot be opened, -20 when a write failed.
int16_t SaveSettingsRecord(ParameterRecord* params, EngineState* engine, const PathRecord* record,
                           bool withThumbnail);

// The same stream written as a ReplacementFile (the temp-folder files): a
// link planted at the name is replaced, never followed. 1, 99 when no fresh
// file could be made, -20 when a write failed (the old file stays).
int16_t SaveSettingsRecordByReplacing(ParameterRecord* params, EngineState* engine, const PathRecord* record,
                                      bool withThumbnail);

// Opens and reads: 1, 99 (nothing changed) or -19 (nothing changed).
int16_t LoadSettingsRecord(ParameterRecord* params, EngineState* engine, const PathRecord* record, int32_t mode,
                           bool* thumbLoaded);

// Angles of files older than version 47 follow their whole-degree copies.
void MigrateAngleFloatsOf(ParameterRecord* params);

// Values that index tables or size buffers, when out of range, take their
// defaults (projection and blend ids, graticule spacing, brick layers, sizes).
void SanitizeSettingsIds(ParameterRecord* params);

// The six angles and amounts (latitude, longitude, spin, FOV, tabs,
// sharpen), when not a number, infinite or outside their scripting key's
// range, take their defaults, and so do their whole copies.
void SanitizeSettingsFloats(ParameterRecord* params);

// --- On the current settings and engine (gParams, gEngine).

// mode 1 writes the settings stream to file; mode 0 puts the descriptor keys
// through token (the scripting descriptor).
int16_t WriteParams(FileHandle file, int32_t mode, void* descriptorToken, bool withThumbnail);
int16_t SaveSettingsFile(const PathRecord* record, bool withThumbnail);
int16_t SaveSettingsFileByReplacing(const PathRecord* record, bool withThumbnail);
int16_t ReadSettingsFile(const PathRecord* record, int32_t mode, bool* thumbLoaded);
// Load mode without a result; fields an older file lacks keep their values.
void LoadSettingsFile(const PathRecord* record);

void MigrateAngleFloats();
