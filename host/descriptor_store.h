// The host's scripting descriptor store: the keys a run hands to the plug-in
// (from --settings FILE and --set NAME=VALUE), the read and write procedure
// suites that serve them, and the description of the descriptor the plug-in
// writes back at finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/descriptor_suite.h"

// One key of a descriptor and its value.
struct DescriptorEntry {
  DescriptorKeyID key;
  DescriptorTypeID type;      // kDescTypeInteger, Float, Boolean or Enumerated
  DescriptorTypeID enumType;  // for enumerated values
  int32_t intValue;           // integer, boolean (0/1) or enumerated code
  double floatValue;
};

constexpr int32_t kDescriptorMaxEntries = 64;

struct DescriptorContent {
  DescriptorEntry entries[kDescriptorMaxEntries];
  int32_t count;
};

// How the store makes host handles for descriptors and reads them back; the
// plug-in disposes them through the host's own handle procs.
struct DescriptorHandleServices {
  void* context;
  HostHandle (*create)(void* context, int32_t size);
  // The handle's bytes and size; null for a handle the host did not make.
  char* (*bytes)(void* context, HostHandle handle, int32_t* size);
};

// Points params at the store's procedure suites, with no descriptor yet.
void DescriptorStoreInstall(DescriptorParameters* params, const DescriptorHandleServices* handles, int16_t playInfo);

// params->descriptor = a new handle holding content (null when it is empty).
bool DescriptorStoreSetContent(DescriptorParameters* params, const DescriptorContent* content);

// Reads the descriptor handle in params; false when there is none or it is
// not one of the store's.
bool DescriptorStoreGetContent(const DescriptorParameters* params, DescriptorContent* content);

// Adds or replaces the entry of its key; false when the content is full.
bool DescriptorContentPut(DescriptorContent* content, const DescriptorEntry& entry);
const DescriptorEntry* DescriptorContentFind(const DescriptorContent* content, DescriptorKeyID key);

// Applies "NAME=VALUE": NAME is a parameter name of the terminology
// ("output", "latitude", "tab red"; '_' may stand for a space, case is
// ignored) or a four-character key ("hqpr"); an enumerated VALUE may be its
// name in the plug-in's terminology, its code or its id.
// An angle named by its name sets its whole-degree copy and its exact value
// together; a key given by its code is set alone, as it stands. False with a
// message for an unknown name or a bad value.
bool DescriptorContentApplyAssignment(DescriptorContent* content, const char* assignment, std::string* error);

// One line per key, "KEY=VALUE # name: value's name", in the descriptor's
// order; each line's first word is an assignment that --set takes back.
std::string DescribeDescriptor(const DescriptorContent* content);
