#pragma once
// The two resources through which a host learns what the plug-in is: the
// plug-in property list (PiPL) and the scripting terminology (aete), both
// resource 16000 of the Windows module. They are built from the tables here
// and compiled into the .8bf from the generated files beside plugin.rc
// (tools/generate_resources writes them).

#include <cstdint>
#include <vector>

constexpr int32_t kPluginResourceId = 16000;

// A terminology parameter: the name the host shows, the descriptor key, the
// value type, the description and the flags.
struct TerminologyParameter {
  const char* name;
  const char* key;
  const char* type;  // "long", "doub" or an enumeration type
  const char* description;
  uint16_t flags;
};

constexpr int32_t kTerminologyParameterCount = 41;
extern const TerminologyParameter kTerminologyParameters[kTerminologyParameterCount];

// The enumeration types of the terminology, in resource order.
constexpr int32_t kTerminologyEnumCount = 4;
extern const char* const kTerminologyEnumTypes[kTerminologyEnumCount];

std::vector<uint8_t> BuildPluginPropertyList();
std::vector<uint8_t> BuildTerminology();
