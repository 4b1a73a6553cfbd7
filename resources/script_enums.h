#pragma once
// The enumerated settings of the scripting descriptor: input and output
// projection, blend mode ("glue") and graticule spacing ("grid2") are small
// ids in the settings and four-character codes of an enumeration type in the
// host's descriptor. The conversion tables here are exact and inverse to each
// other: every code EnumValueToCode produces converts back to the same id.

#include <cstdint>

// A four-character code as the host's descriptors hold it: the first
// character in the most significant byte.
using ScriptCode = uint32_t;

constexpr ScriptCode MakeScriptCode(const char (&text)[5]) {
  return (static_cast<ScriptCode>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<ScriptCode>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<ScriptCode>(static_cast<uint8_t>(text[2])) << 8) |
         static_cast<ScriptCode>(static_cast<uint8_t>(text[3]));
}

// Enumeration types.
constexpr ScriptCode kEnumTypeGrid = MakeScriptCode("Wgty");    // grid2, ids 1..7
constexpr ScriptCode kEnumTypeInput = MakeScriptCode("Wity");   // input, ids 1..33
constexpr ScriptCode kEnumTypeOutput = MakeScriptCode("Woty");  // output, 1..338 and nine more
constexpr ScriptCode kEnumTypeGlue = MakeScriptCode("GLty");    // glue, ids 1..69
constexpr ScriptCode kEnumTypeQuality = MakeScriptCode("IQty"); // ids 1..3, used by no key

// The code written for an id that its table does not know.
constexpr ScriptCode kScriptCodeNone = MakeScriptCode("<NO>");

// Sets value to the id of code in the table of type and returns true; an
// unknown type or code (among them codes that the terminology offers but no
// setting has) leaves value 0 and returns false.
bool EnumCodeToValue(ScriptCode type, ScriptCode code, int32_t& value);

// Sets code to the code of id value in the table of type, or to
// kScriptCodeNone for an unknown type or id.
void EnumValueToCode(int32_t value, ScriptCode type, ScriptCode& code);

// The four characters of code and a terminating zero.
void ScriptCodeText(ScriptCode code, char text[5]);

// One item of an enumeration of the terminology resource: the name the host
// shows for a code, and its description.
struct TerminologyEnumItem {
  ScriptCode code;
  const char* name;
  const char* description;
};

struct TerminologyEnum {
  const TerminologyEnumItem* items;
  int32_t count;
};

// The terminology's items of the types Wgty, Wity, GLty and Woty in resource
// order; no items for any other type.
TerminologyEnum TerminologyEnumeration(ScriptCode type);
