// The scripting descriptor: settings read from the host's descriptor at
// start and written back into it at finish, so recorded actions replay.
#pragma once

#include <cstdint>

#include "frame/script_enums.h"

struct EngineState;
struct ParameterRecord;
struct DescriptorParameters;

// How a key's value travels through the descriptor.
enum ScriptValueKind : uint8_t {
  kScriptNone,        // not handled in this direction
  kScriptInteger,
  kScriptBoolean,     // 0 or 1 in the settings; the low byte when written
  kScriptFloat,       // double in the descriptor, single in the settings
  kScriptEnumerated,  // a code of the key's enumeration type
  kScriptColour,      // an 8-bit integer; the settings hold it in the high byte
};

// One key of the scripting descriptor and the field behind it.
struct ScriptKeyInfo {
  ScriptCode key;
  const char* name;        // the parameter's name in the terminology ("" when it has none)
  ScriptValueKind read;    // kind read at start
  ScriptValueKind written; // kind written at finish
  ScriptCode enumType;     // for kScriptEnumerated
};

constexpr int32_t kScriptKeyCount = 45;

// The keys in descriptor order, followed by a zero word, as handed to the
// host when a read descriptor is opened.
extern const ScriptCode ScriptKeys[kScriptKeyCount + 1];

// The key table in descriptor order, and a key's entry by its key or by
// its terminology name (null when unknown).
const ScriptKeyInfo* ScriptKeyTable();
const ScriptKeyInfo* FindScriptKey(ScriptCode key);
const ScriptKeyInfo* FindScriptKeyByName(const char* name);

// The settings field of a key as the descriptor carries it: integers,
// booleans, enumerated ids and 8-bit colours as i32, floats as double.
// Keys without a field answer 0.
int32_t ScriptKeyIntValue(const ParameterRecord* params, ScriptCode key);
double ScriptKeyFloatValue(const ParameterRecord* params, ScriptCode key);
// Stores a value received for key into its field (colour values are 8-bit).
void SetScriptKeyInt(ParameterRecord* params, ScriptCode key, int32_t value);
void SetScriptKeyFloat(ParameterRecord* params, ScriptCode key, double value);

bool IsPaintShopProHost();
// The host offers descriptor parameters of version 0 with complete suites.
bool HostDescriptorsUsable();

// True when the host offers a descriptor that opens for reading. Reads no
// key; the descriptor stays in place for ReadScriptParams.
bool ScriptingAvailable(EngineState* engine);

// Reads the settings of a recorded or scripted run; may set or clear the
// engine's show-dialog flag. Returns 1 when the host's descriptors are not
// usable, else the new show-dialog value (0 on hosts that skip scripting).
int32_t ReadScriptParams(EngineState* engine);

// Writes the settings into the host's descriptor; 0 when nothing was written.
int16_t WriteScriptParams(EngineState* engine);

// The descriptor mode of the settings writer: every key but "0015" put
// through the open write descriptor token. 0, or the last put error.
int16_t WriteDescriptorParams(ParameterRecord* params, void* token);
