// The scripting descriptor of the plug-in interface: the host hands the
// plug-in a DescriptorParameters record with a descriptor handle (the
// recorded parameters of an action) and two procedure suites, one that reads
// a descriptor key by key and one that writes a new descriptor. Declared by
// this project for its own plug-in and host; the suites keep the classic
// layout (18 read procs, 16 write procs) so that their counts can be checked.
#pragma once

#include <cstdint>

#include "host/plugin_api.h"

typedef int32_t DescriptorKeyID;    // four-character key ('0034')
typedef int32_t DescriptorTypeID;   // value kind or enumeration type
typedef int32_t DescriptorEnumID;   // enumerated code ('Wo70')
typedef int32_t DescriptorClassID;
typedef int32_t DescriptorUnitID;
typedef HostHandle PIDescriptorHandle;

// Keys handed to the open-read proc: zero-terminated.
typedef DescriptorKeyID* DescriptorKeyIDArray;

struct OpaqueReadDescriptor;
struct OpaqueWriteDescriptor;
typedef OpaqueReadDescriptor* PIReadDescriptor;
typedef OpaqueWriteDescriptor* PIWriteDescriptor;

// Value kinds (the type reported by getKey and used by the put procs).
constexpr DescriptorTypeID kDescTypeInteger = MakeFourCharCode('l', 'o', 'n', 'g');
constexpr DescriptorTypeID kDescTypeFloat = MakeFourCharCode('d', 'o', 'u', 'b');
constexpr DescriptorTypeID kDescTypeUnitFloat = MakeFourCharCode('U', 'n', 't', 'F');
constexpr DescriptorTypeID kDescTypeBoolean = MakeFourCharCode('b', 'o', 'o', 'l');
constexpr DescriptorTypeID kDescTypeEnumerated = MakeFourCharCode('e', 'n', 'u', 'm');
constexpr DescriptorTypeID kDescTypeText = MakeFourCharCode('T', 'E', 'X', 'T');
constexpr DescriptorTypeID kDescTypeAlias = MakeFourCharCode('a', 'l', 'i', 's');

// playInfo: what a replay asks of the plug-in's dialog.
constexpr int16_t kPlayDialogDontDisplay = 0;
constexpr int16_t kPlayDialogDisplay = 1;
constexpr int16_t kPlayDialogSilent = 2;

// Results of the descriptor procs.
constexpr int16_t kDescNoError = 0;
constexpr int16_t kDescWrongType = -1703;   // the value is not of the asked kind
constexpr int16_t kDescNoValue = -1704;     // no current key
constexpr int16_t kDescUnsupported = -1708; // a proc this host does not serve
constexpr int16_t kDescFull = -108;         // no room for another key or token

struct PIDescriptorSimpleReference {
  DescriptorTypeID desiredClass;
  DescriptorKeyID keyForm;
  int32_t keyData[64];
};

// Reading.
typedef PIReadDescriptor (*OpenReadDescriptorProc)(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys);
typedef int16_t (*CloseReadDescriptorProc)(PIReadDescriptor token);
typedef uint8_t (*GetKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type, int32_t* flags);
typedef int16_t (*GetIntegerProc)(PIReadDescriptor token, int32_t* value);
typedef int16_t (*GetFloatProc)(PIReadDescriptor token, double* value);
typedef int16_t (*GetUnitFloatProc)(PIReadDescriptor token, DescriptorUnitID* unit, double* value);
typedef int16_t (*GetBooleanProc)(PIReadDescriptor token, uint8_t* value);
typedef int16_t (*GetTextProc)(PIReadDescriptor token, HostHandle* text);
typedef int16_t (*GetAliasProc)(PIReadDescriptor token, HostHandle* alias);
typedef int16_t (*GetEnumeratedProc)(PIReadDescriptor token, DescriptorEnumID* value);
typedef int16_t (*GetClassProc)(PIReadDescriptor token, DescriptorClassID* value);
typedef int16_t (*GetSimpleReferenceProc)(PIReadDescriptor token, PIDescriptorSimpleReference* value);
typedef int16_t (*GetObjectProc)(PIReadDescriptor token, DescriptorClassID* type, PIDescriptorHandle* value);
typedef int16_t (*GetCountProc)(PIReadDescriptor token, uint32_t* value);
typedef int16_t (*GetStringProc)(PIReadDescriptor token, uint8_t* pascalText);  // 256 bytes
typedef int16_t (*GetPinnedIntegerProc)(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value);
typedef int16_t (*GetPinnedFloatProc)(PIReadDescriptor token, const double* min, const double* max, double* value);
typedef int16_t (*GetPinnedUnitFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                                          DescriptorUnitID* unit, double* value);

constexpr int16_t kReadDescriptorProcsVersion = 0;
constexpr int16_t kReadDescriptorProcsCount = 18;

struct ReadDescriptorProcs {
  int16_t readDescriptorProcsVersion;
  int16_t numReadDescriptorProcs;
  OpenReadDescriptorProc openReadDescriptorProc;
  CloseReadDescriptorProc closeReadDescriptorProc;
  GetKeyProc getKeyProc;
  GetIntegerProc getIntegerProc;
  GetFloatProc getFloatProc;
  GetUnitFloatProc getUnitFloatProc;
  GetBooleanProc getBooleanProc;
  GetTextProc getTextProc;
  GetAliasProc getAliasProc;
  GetEnumeratedProc getEnumeratedProc;
  GetClassProc getClassProc;
  GetSimpleReferenceProc getSimpleReferenceProc;
  GetObjectProc getObjectProc;
  GetCountProc getCountProc;
  GetStringProc getStringProc;
  GetPinnedIntegerProc getPinnedIntegerProc;
  GetPinnedFloatProc getPinnedFloatProc;
  GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

// Writing.
typedef PIWriteDescriptor (*OpenWriteDescriptorProc)(void);
typedef int16_t (*CloseWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* descriptor);
typedef int16_t (*PutIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32_t value);
typedef int16_t (*PutFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, const double* value);
typedef int16_t (*PutUnitFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID unit,
                                    const double* value);
typedef int16_t (*PutBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, uint8_t value);
typedef int16_t (*PutTextProc)(PIWriteDescriptor token, DescriptorKeyID key, HostHandle text);
typedef int16_t (*PutAliasProc)(PIWriteDescriptor token, DescriptorKeyID key, HostHandle alias);
typedef int16_t (*PutEnumeratedProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type,
                                     DescriptorEnumID value);
typedef int16_t (*PutClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID value);
typedef int16_t (*PutSimpleReferenceProc)(PIWriteDescriptor token, DescriptorKeyID key,
                                          const PIDescriptorSimpleReference* value);
typedef int16_t (*PutObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorClassID type,
                                 PIDescriptorHandle value);
typedef int16_t (*PutCountProc)(PIWriteDescriptor token, DescriptorKeyID key, uint32_t value);
typedef int16_t (*PutStringProc)(PIWriteDescriptor token, DescriptorKeyID key, const uint8_t* pascalText);
typedef int16_t (*PutScopedClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID value);
typedef int16_t (*PutScopedObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorClassID type,
                                       PIDescriptorHandle* value);

constexpr int16_t kWriteDescriptorProcsVersion = 0;
constexpr int16_t kWriteDescriptorProcsCount = 16;

struct WriteDescriptorProcs {
  int16_t writeDescriptorProcsVersion;
  int16_t numWriteDescriptorProcs;
  OpenWriteDescriptorProc openWriteDescriptorProc;
  CloseWriteDescriptorProc closeWriteDescriptorProc;
  PutIntegerProc putIntegerProc;
  PutFloatProc putFloatProc;
  PutUnitFloatProc putUnitFloatProc;
  PutBooleanProc putBooleanProc;
  PutTextProc putTextProc;
  PutAliasProc putAliasProc;
  PutEnumeratedProc putEnumeratedProc;
  PutClassProc putClassProc;
  PutSimpleReferenceProc putSimpleReferenceProc;
  PutObjectProc putObjectProc;
  PutCountProc putCountProc;
  PutStringProc putStringProc;
  PutScopedClassProc putScopedClassProc;
  PutScopedObjectProc putScopedObjectProc;
};

constexpr int16_t kDescriptorParametersVersion = 0;

// recordInfo: how the host records the plug-in's dialog state; the plug-in
// sets it to 0 after writing its descriptor.
struct DescriptorParameters {
  int16_t descriptorParametersVersion;
  int16_t playInfo;    // kPlayDialog*: shown at replay or not
  int16_t recordInfo;
  PIDescriptorHandle descriptor;  // the recorded keys; null when none
  WriteDescriptorProcs* writeDescriptorProcs;
  ReadDescriptorProcs* readDescriptorProcs;
};
