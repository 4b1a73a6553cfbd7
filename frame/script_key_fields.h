// The settings field behind each key of the scripting descriptor.
#pragma once

#include <cstdint>

#include "resources/script_keys.h"

struct ParameterRecord;

// The settings field of a key as the descriptor carries it: integers,
// booleans, enumerated ids and 8-bit colours as i32, floats as double.
// Keys without a field answer 0.
int32_t ScriptKeyIntValue(const ParameterRecord* params, ScriptCode key);
double ScriptKeyFloatValue(const ParameterRecord* params, ScriptCode key);
// Stores a value received for key into its field (colour values are 8-bit).
void SetScriptKeyInt(ParameterRecord* params, ScriptCode key, int32_t value);
void SetScriptKeyFloat(ParameterRecord* params, ScriptCode key, double value);
