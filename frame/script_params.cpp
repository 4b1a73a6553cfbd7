#include "frame/script_params.h"

#include <cstring>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/plugin_main.h"
#include "frame/settings_file.h"
#include "host/descriptor_suite.h"

static constexpr ScriptCode K(const char (&text)[5]) { return MakeScriptCode(text); }

const ScriptCode ScriptKeys[kScriptKeyCount + 1] = {
    K("Vers"), K("0001"), K("0002"), K("0003"), K("0004"), K("0005"), K("0006"), K("Wiky"), K("0008"),
    K("0009"), K("Woky"), K("0011"), K("hqpr"), K("0012"), K("0013"), K("0014"), K("0015"), K("GLUE"),
    K("0017"), K("0018"), K("0019"), K("0020"), K("0021"), K("0022"), K("0023"), K("0024"), K("0025"),
    K("0026"), K("0027"), K("0028"), K("0029"), K("0030"), K("0031"), K("Wgky"), K("0032"), K("0033"),
    K("0034"), K("0035"), K("0036"), K("0037"), K("0038"), K("0039"), K("0040"), K("0041"), K("0042"),
    0};

static const ScriptKeyInfo kKeyTable[kScriptKeyCount] = {
    {K("Vers"), "version", kScriptInteger, kScriptInteger, 0},
    {K("0001"), "tab red", kScriptColour, kScriptColour, 0},
    {K("0002"), "tab green", kScriptColour, kScriptColour, 0},
    {K("0003"), "tab blue", kScriptColour, kScriptColour, 0},
    {K("0004"), "backdrop red", kScriptColour, kScriptColour, 0},
    {K("0005"), "backdrop green", kScriptColour, kScriptColour, 0},
    {K("0006"), "backdrop blue", kScriptColour, kScriptColour, 0},
    {K("Wiky"), "input", kScriptEnumerated, kScriptEnumerated, kEnumTypeInput},
    {K("0008"), "latitude integer", kScriptInteger, kScriptInteger, 0},
    {K("0009"), "spin integer", kScriptInteger, kScriptInteger, 0},
    {K("Woky"), "output", kScriptEnumerated, kScriptEnumerated, kEnumTypeOutput},
    {K("0011"), "flip", kScriptBoolean, kScriptBoolean, 0},
    {K("hqpr"), "", kScriptBoolean, kScriptInteger, 0},
    {K("0012"), "longitude integer", kScriptInteger, kScriptInteger, 0},
    {K("0013"), "tabs integer", kScriptInteger, kScriptInteger, 0},
    {K("0014"), "FOV integer", kScriptInteger, kScriptInteger, 0},
    {K("0015"), "grid", kScriptNone, kScriptNone, 0},
    {K("GLUE"), "glue", kScriptEnumerated, kScriptEnumerated, kEnumTypeGlue},
    {K("0017"), "faces", kScriptBoolean, kScriptBoolean, 0},
    {K("0018"), "brick layers", kScriptInteger, kScriptInteger, 0},
    {K("0019"), "sphere plan", kScriptBoolean, kScriptBoolean, 0},
    {K("0020"), "sphere stats", kScriptBoolean, kScriptBoolean, 0},
    {K("0021"), "cube side", kScriptInteger, kScriptInteger, 0},
    {K("0022"), "LDraw", kScriptBoolean, kScriptBoolean, 0},
    {K("0023"), "brick diffusion", kScriptBoolean, kScriptBoolean, 0},
    {K("0024"), "brick colorset", kScriptInteger, kScriptInteger, 0},
    {K("0025"), "brick plates", kScriptBoolean, kScriptBoolean, 0},
    {K("0026"), "face size", kScriptInteger, kScriptInteger, 0},
    {K("0027"), "sharpening integer", kScriptInteger, kScriptInteger, 0},
    {K("0028"), "transparent gaps", kScriptBoolean, kScriptBoolean, 0},
    {K("0029"), "edges", kScriptBoolean, kScriptBoolean, 0},
    {K("0030"), "anamorphosis", kScriptBoolean, kScriptBoolean, 0},
    {K("0031"), "dehalo", kScriptBoolean, kScriptBoolean, 0},
    {K("Wgky"), "grid2", kScriptEnumerated, kScriptEnumerated, kEnumTypeGrid},
    {K("0032"), "preview quality", kScriptNone, kScriptInteger, 0},
    {K("0033"), "indicatrix", kScriptBoolean, kScriptBoolean, 0},
    {K("0034"), "latitude", kScriptFloat, kScriptFloat, 0},
    {K("0035"), "longitude", kScriptFloat, kScriptFloat, 0},
    {K("0036"), "spin", kScriptFloat, kScriptFloat, 0},
    {K("0037"), "FOV", kScriptFloat, kScriptFloat, 0},
    {K("0038"), "tabs", kScriptFloat, kScriptFloat, 0},
    {K("0039"), "sharpen", kScriptFloat, kScriptFloat, 0},
    {K("0040"), "", kScriptNone, kScriptColour, 0},
    {K("0041"), "", kScriptNone, kScriptColour, 0},
    {K("0042"), "", kScriptNone, kScriptColour, 0},
};

const ScriptKeyInfo* ScriptKeyTable() { return kKeyTable; }

const ScriptKeyInfo* FindScriptKey(ScriptCode key) {
  for (const ScriptKeyInfo& info : kKeyTable)
    if (info.key == key) return &info;
  return nullptr;
}

const ScriptKeyInfo* FindScriptKeyByName(const char* name) {
  if (!name || !name[0]) return nullptr;
  for (const ScriptKeyInfo& info : kKeyTable)
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}

// The i32 field behind an integer, boolean or enumerated key.
static int32_t* IntField(ParameterRecord* p, ScriptCode key) {
  switch (key) {
    case K("Vers"): return &p->version;
    case K("Wiky"): return &p->input;
    case K("0008"): return &p->latitudeInteger;
    case K("0009"): return &p->spinInteger;
    case K("Woky"): return &p->output;
    case K("0011"): return &p->flip;
    case K("hqpr"): return &p->hqpr;
    case K("0012"): return &p->longitudeInteger;
    case K("0013"): return &p->tabsInteger;
    case K("0014"): return &p->FOVInteger;
    case K("0015"): return &p->grid;
    case K("GLUE"): return &p->glue;
    case K("0017"): return &p->faces;
    case K("0018"): return &p->brickLayers;
    case K("0019"): return &p->spherePlan;
    case K("0020"): return &p->sphereStats;
    case K("0021"): return &p->cubeSide;
    case K("0022"): return &p->LDraw;
    case K("0023"): return &p->brickDiffusion;
    case K("0024"): return &p->brickColorset;
    case K("0025"): return &p->brickPlates;
    case K("0026"): return &p->faceSize;
    case K("0027"): return &p->sharpeningInteger;
    case K("0028"): return &p->transparentGaps;
    case K("0029"): return &p->edges;
    case K("0030"): return &p->anamorphosis;
    case K("0031"): return &p->dehalo;
    case K("Wgky"): return &p->grid2;
    case K("0032"): return &p->previewQuality;
    case K("0033"): return &p->indicatrix;
    default: return nullptr;
  }
}

static uint16_t* ColourField(ParameterRecord* p, ScriptCode key) {
  switch (key) {
    case K("0001"): return &p->tabRed;
    case K("0002"): return &p->tabGreen;
    case K("0003"): return &p->tabBlue;
    case K("0004"): return &p->backdropRed;
    case K("0005"): return &p->backdropGreen;
    case K("0006"): return &p->backdropBlue;
    case K("0040"): return &p->lineColour[0];
    case K("0041"): return &p->lineColour[1];
    case K("0042"): return &p->lineColour[2];
    default: return nullptr;
  }
}

static float* FloatField(ParameterRecord* p, ScriptCode key) {
  switch (key) {
    case K("0034"): return &p->latitude;
    case K("0035"): return &p->longitude;
    case K("0036"): return &p->spin;
    case K("0037"): return &p->FOV;
    case K("0038"): return &p->tabs;
    case K("0039"): return &p->sharpen;
    default: return nullptr;
  }
}

int32_t ScriptKeyIntValue(const ParameterRecord* params, ScriptCode key) {
  ParameterRecord* p = const_cast<ParameterRecord*>(params);
  if (uint16_t* c = ColourField(p, key)) return *c / 256;
  if (int32_t* i = IntField(p, key)) return *i;
  return 0;
}

double ScriptKeyFloatValue(const ParameterRecord* params, ScriptCode key) {
  float* f = FloatField(const_cast<ParameterRecord*>(params), key);
  return f ? (double)*f : 0.0;
}

void SetScriptKeyInt(ParameterRecord* p, ScriptCode key, int32_t value) {
  if (uint16_t* c = ColourField(p, key)) {
    // 8-bit colours come back in the high byte, the low byte cleared.
    p->scriptScratch = (uint32_t)value;
    *c = (uint16_t)(p->scriptScratch * 256u);
  } else if (int32_t* i = IntField(p, key)) {
    *i = value;
  }
}

void SetScriptKeyFloat(ParameterRecord* p, ScriptCode key, double value) {
  if (float* f = FloatField(p, key)) *f = (float)value;
}

// ---------------------------------------------------------------------------
// The host's descriptor

bool IsPaintShopProHost() {
  if (!gFilterRecord) return false;
  int32_t sig = HostSignature();
  return sig == MakeFourCharCode('P', 'S', 'P', '8') || sig == MakeFourCharCode('P', 'S', 'P', '9');
}

bool HostDescriptorsUsable() {
  if (!gFilterRecord) return false;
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
      EnumCodeToValue(info.enumType, (ScriptCode)code, id);
      SetScriptKeyInt(p, info.key, id);
      break;
    }
    case kScriptNone:
      break;
  }
}

int32_t ReadScriptParams(EngineState* engine) {
  // Step 1-2: hosts that skip scripting, or cannot serve it.
  if (IsPaintShopProHost()) return 0;
  if (!HostDescriptorsUsable()) return 1;
  DescriptorParameters* dp = HostDescriptorParams();
  // Step 3: no recorded parameters.
  PIReadDescriptor token = OpenReadDescriptor(engine, ScriptKeys);
  if (token && gParams) {
    // Step 4: keys missing from the descriptor take their defaults.
    ResetParameters();
    const ReadDescriptorProcs* procs = dp->readDescriptorProcs;
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32_t flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags)) {
      const ScriptKeyInfo* info = FindScriptKey((ScriptCode)key);
      if (info) ReadKeyValue(gParams, procs, token, *info, type);
    }
    // Step 5: the reader and the descriptor are done with.
    procs->closeReadDescriptorProc(token);
    if (dp->descriptor) {
      HandleProcs* handles = HostHandleProcs();
      if (handles && handles->disposeProc) handles->disposeProc(dp->descriptor);
      dp->descriptor = nullptr;
    }
    // Unknown enumerated codes arrive as 0 and other ids may be out of range.
    SanitizeSettingsIds(gParams);
  } else if (token) {
    dp->readDescriptorProcs->closeReadDescriptorProc(token);
  }
  MigrateAngleFloats(engine);
  // Step 6: the replay's dialog wish.
  uint8_t show = dp->playInfo == kPlayDialogDisplay ? 1 : 0;
  if (engine) engine->showDialog = show;
  return show;
}

int16_t WriteDescriptorParams(ParameterRecord* p, void* writeToken) {
  if (!gFilterRecord || !p || !writeToken) return 0;
  const WriteDescriptorProcs* procs = HostDescriptorParams()->writeDescriptorProcs;
  PIWriteDescriptor token = (PIWriteDescriptor)writeToken;
  p->version = kSettingsVersion;
  p->scriptScratch = 1;
  int16_t status = 0;
  for (const ScriptKeyInfo& info : kKeyTable) {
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
    if (put != 0) status = put;
  }
  return status;
}

int16_t WriteScriptParams(EngineState* engine) {
  if (!HostDescriptorsUsable()) return 0;
  DescriptorParameters* dp = HostDescriptorParams();
  PIWriteDescriptor token = dp->writeDescriptorProcs->openWriteDescriptorProc();
  if (!token) return 0;
  int16_t status = WriteParams(engine, kNoFile, 0, token, false);
  // The new descriptor replaces the old one in the host's record.
  if (dp->descriptor) {
    HandleProcs* handles = HostHandleProcs();
    if (handles && handles->disposeProc) handles->disposeProc(dp->descriptor);
    dp->descriptor = nullptr;
  }
  PIDescriptorHandle written = nullptr;
  dp->writeDescriptorProcs->closeWriteDescriptorProc(token, &written);
  dp->descriptor = written;
  dp->recordInfo = 0;
  return status;
}
