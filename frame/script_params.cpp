/*
 * Carries settings between the host's scripting descriptor and the global parameter record.
 * ScriptingAvailable probes whether a descriptor opens; ReadScriptParams then walks its keys,
 * sends each known one through ReadKeyValue, disposes the descriptor and repairs the result. At
 * finish WriteScriptParams opens a write token, has the settings put through it and hands the
 * closed descriptor back to the host. The code shares gFilterRecord, gParams and the host's
 * DescriptorParameters, whose suites may be called only after HostDescriptorsUsable has said yes.
 */
#include "frame/script_params.h"

#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/settings_file.h"
#include "host/descriptor_suite.h"

// The array reference counts the closing zero, so a key literal of three or five characters does
// not compile.
static constexpr ScriptCode K(const char (&text)[5]) { return MakeScriptCode(text); }

// ---------------------------------------------------------------------------
// The host's descriptor

bool IsPaintShopProHost() {
  if (!gFilterRecord) return false;
  int32_t sig = HostSignature();
  return sig == MakeFourCharCode('P', 'S', 'P', '8') || sig == MakeFourCharCode('P', 'S', 'P', '9');
}

bool HostDescriptorsUsable() {
  if (!gFilterRecord) return false;
  // The order counts: the version is compared before the suite pointers are used, and each suite's
  // proc count is checked before its members are read. A larger count passes, so a host with
  // further procs still qualifies.
  const DescriptorParameters* dp = HostDescriptorParams();
  if (!dp || dp->descriptorParametersVersion != kDescriptorParametersVersion) return false;
  const ReadDescriptorProcs* r = dp->readDescriptorProcs;
  const WriteDescriptorProcs* w = dp->writeDescriptorProcs;
  if (!r || r->numReadDescriptorProcs < kReadDescriptorProcsCount) return false;
  if (!w || w->numWriteDescriptorProcs < kWriteDescriptorProcsCount) return false;
  // Every proc of both suites must be present.
  const void* readProcs[] = {
      (void*)r->openReadDescriptorProc, (void*)r->closeReadDescriptorProc, (void*)r->getKeyProc,
      (void*)r->getIntegerProc, (void*)r->getFloatProc, (void*)r->getUnitFloatProc, (void*)r->getBooleanProc,
      (void*)r->getTextProc, (void*)r->getAliasProc, (void*)r->getEnumeratedProc, (void*)r->getClassProc,
      (void*)r->getSimpleReferenceProc, (void*)r->getObjectProc, (void*)r->getCountProc, (void*)r->getStringProc,
      (void*)r->getPinnedIntegerProc, (void*)r->getPinnedFloatProc, (void*)r->getPinnedUnitFloatProc};
  const void* writeProcs[] = {
      (void*)w->openWriteDescriptorProc, (void*)w->closeWriteDescriptorProc, (void*)w->putIntegerProc,
      (void*)w->putFloatProc, (void*)w->putUnitFloatProc, (void*)w->putBooleanProc, (void*)w->putTextProc,
      (void*)w->putAliasProc, (void*)w->putEnumeratedProc, (void*)w->putClassProc,
      (void*)w->putSimpleReferenceProc, (void*)w->putObjectProc, (void*)w->putCountProc, (void*)w->putStringProc,
      (void*)w->putScopedClassProc, (void*)w->putScopedObjectProc};
  for (const void* proc : readProcs)
    if (!proc) return false;
  for (const void* proc : writeProcs)
    if (!proc) return false;
  return true;
}

static PIReadDescriptor OpenReadDescriptor(EngineState*, const ScriptCode* keys) {
  DescriptorParameters* dp = HostDescriptorParams();
  // Null stands both for a host without a recorded descriptor and for a descriptor that would not
  // open. dp and its suite are used unchecked, so callers ask HostDescriptorsUsable first.
  if (!dp->descriptor) return nullptr;
  return dp->readDescriptorProcs->openReadDescriptorProc(
      dp->descriptor, const_cast<DescriptorKeyIDArray>(reinterpret_cast<const DescriptorKeyID*>(keys)));
}

bool ScriptingAvailable(EngineState* engine) {
  if (IsPaintShopProHost() || !HostDescriptorsUsable()) return false;
  PIReadDescriptor token = OpenReadDescriptor(engine, ScriptKeys);
  if (!token) return false;
  // The probe closes its reader; the descriptor handle stays for the read.
  HostDescriptorParams()->readDescriptorProcs->closeReadDescriptorProc(token);
  return true;
}

// Reads one key's value by the kind of the key table into p.
static void ReadKeyValue(ParameterRecord* p, const ReadDescriptorProcs* procs, PIReadDescriptor token,
                         const ScriptKeyInfo& info, DescriptorTypeID type) {
  // The key table picks the getter, not the type the descriptor reports; that type matters for
  // hqpr alone.
  ScriptValueKind kind = info.read;
  // hqpr is written as an integer and read as a boolean by older hosts'
  // recordings: take whichever the descriptor holds.
  if (info.key == K("hqpr") && type == kDescTypeInteger) kind = kScriptInteger;
  switch (kind) {
    case kScriptInteger:
    case kScriptColour: {
      int32_t value = 0;
      procs->getIntegerProc(token, &value);
      SetScriptKeyInt(p, info.key, value);
      break;
    }
    case kScriptBoolean: {
      uint8_t value = 0;
      procs->getBooleanProc(token, &value);
      SetScriptKeyInt(p, info.key, value ? 1 : 0);
      break;
    }
    case kScriptFloat: {
      double value = 0.0;
      procs->getFloatProc(token, &value);
      SetScriptKeyFloat(p, info.key, value);
      break;
    }
    case kScriptEnumerated: {
      DescriptorEnumID code = 0;
      procs->getEnumeratedProc(token, &code);
      int32_t id = 0;
      // An output code of "Wo00" leaves id at 0, which SanitizeSettingsIds later turns into 1.
      EnumCodeToValue(info.enumType, (ScriptCode)code, id);
      SetScriptKeyInt(p, info.key, id);
      break;
    }
    case kScriptNone:
      break;
  }
}

int32_t ReadScriptParams(EngineState* engine) {
  // Hosts that skip scripting, or cannot serve it.
  if (IsPaintShopProHost()) return 0;
  if (!HostDescriptorsUsable()) return 1;
  DescriptorParameters* dp = HostDescriptorParams();
  // Open the recorded parameters; a run may have none.
  PIReadDescriptor token = OpenReadDescriptor(engine, ScriptKeys);
  // The reset to defaults happens just when a reader is open, so a run without recorded parameters
  // keeps the settings it had.
  if (token && gParams) {
    // Keys missing from the descriptor take their defaults.
    ResetParameters();
    const ReadDescriptorProcs* procs = dp->readDescriptorProcs;
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32_t flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags)) {
      // A key the table does not know is passed over, and the walk goes on.
      const ScriptKeyInfo* info = FindScriptKey((ScriptCode)key);
      if (info) ReadKeyValue(gParams, procs, token, *info, type);
    }
    // The reader and the descriptor are done with.
    procs->closeReadDescriptorProc(token);
    if (dp->descriptor) {
      HandleProcs* handles = HostHandleProcs();
      if (handles && handles->disposeProc) handles->disposeProc(dp->descriptor);
      // Cleared so that WriteScriptParams does not dispose the same handle a second time.
      dp->descriptor = nullptr;
    }
    // Unknown enumerated codes arrive as 0 and other ids may be out of range.
    SanitizeSettingsIds(gParams);
  } else if (token) {
    // With no record to fill, the reader is still closed, but the descriptor stays with the host.
    dp->readDescriptorProcs->closeReadDescriptorProc(token);
  }
  // Comes before the float check so that floats copied from whole degrees are checked as well.
  // With version 40 and a whole latitude of 10, latitude becomes 10.0.
  MigrateAngleFloats();
  // Angles and amounts that are not numbers or leave their range.
  if (gParams) SanitizeSettingsFloats(gParams);
  // Whether the replay asks for the dialog.
  uint8_t show = dp->playInfo == kPlayDialogDisplay ? 1 : 0;
  if (engine) engine->showDialog = show;
  return show;
}

int16_t WriteDescriptorParams(ParameterRecord* p, void* writeToken) {
  if (!gFilterRecord || !p || !writeToken) return 0;
  const WriteDescriptorProcs* procs = HostDescriptorParams()->writeDescriptorProcs;
  PIWriteDescriptor token = (PIWriteDescriptor)writeToken;
  // Stamped before the loop because the version is itself one of the keys. A replay then sees a
  // version above 46 and keeps its fractional angles instead of taking the whole-degree copies.
  p->version = kSettingsVersion;
  p->scriptScratch = 1;
  int16_t status = 0;
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i) {
    const ScriptKeyInfo& info = table[i];
    int16_t put = 0;
    DescriptorKeyID key = (DescriptorKeyID)info.key;
    switch (info.written) {
      case kScriptInteger:
      case kScriptColour:
        put = procs->putIntegerProc(token, key, ScriptKeyIntValue(p, info.key));
        break;
      case kScriptBoolean:
        put = procs->putBooleanProc(token, key, (uint8_t)ScriptKeyIntValue(p, info.key));
        break;
      case kScriptFloat: {
        double value = ScriptKeyFloatValue(p, info.key);
        put = procs->putFloatProc(token, key, &value);
        break;
      }
      case kScriptEnumerated: {
        ScriptCode code = kScriptCodeNone;
        EnumValueToCode(ScriptKeyIntValue(p, info.key), info.enumType, code);
        put = procs->putEnumeratedProc(token, key, (DescriptorTypeID)info.enumType, (DescriptorEnumID)code);
        break;
      }
      case kScriptNone:
        break;
    }
    // A failed put does not stop the walk, and a later success does not wipe out the error.
    if (put != 0) status = put;
  }
  return status;
}

int16_t WriteScriptParams() {
  if (!HostDescriptorsUsable()) return 0;
  DescriptorParameters* dp = HostDescriptorParams();
  PIWriteDescriptor token = dp->writeDescriptorProcs->openWriteDescriptorProc();
  if (!token) return 0;
  int16_t status = WriteParams(kNoFile, 0, token, false);
  // The new descriptor replaces the old one in the host's record.
  if (dp->descriptor) {
    HandleProcs* handles = HostHandleProcs();
    if (handles && handles->disposeProc) handles->disposeProc(dp->descriptor);
    dp->descriptor = nullptr;
  }
  // Starts as null so that, if the close gives no handle, the host's record holds null and not the
  // disposed one.
  PIDescriptorHandle written = nullptr;
  dp->writeDescriptorProcs->closeWriteDescriptorProc(token, &written);
  dp->descriptor = written;
  dp->recordInfo = 0;
  return status;
}
