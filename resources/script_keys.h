// The keys of the scripting descriptor: their order, their names in the
// plug-in's terminology and how each value travels. Shared by the plug-in's
// descriptor code and the host's store.
#pragma once

#include <cstdint>

#include "resources/script_enums.h"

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
  // The range of a number's value (an angle's, the brick layers', the
  // colour set's bits); both 0 for keys without one. Booleans, colours and
  // enumerations have the range of their kind.
  float minimum = 0.0f;
  float maximum = 0.0f;
  const char* unit = "";   // what the value counts ("degrees", "pixels"), "" when nothing
};

constexpr int32_t kScriptKeyCount = 45;

// The keys in descriptor order, followed by a zero word, as handed to the
// host when a read descriptor is opened.
extern const ScriptCode ScriptKeys[kScriptKeyCount + 1];

// The key table in descriptor order, and a key's entry by its key (null
// when unknown).
const ScriptKeyInfo* ScriptKeyTable();
const ScriptKeyInfo* FindScriptKey(ScriptCode key);
