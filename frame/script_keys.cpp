/*
 * Holds the scripting keys with their names and value types, finds them by key or name, and moves
 * values between a key and its settings field. ScriptKeys and kKeyTable list the same keys in the
 * same order, the first as a bare list ended by 0, the second with the type used in each
 * direction. The accessors do not consult the table: they pick the field through three switches. A
 * new key therefore needs an entry in the list, a row in the table and a case in the switch of its
 * kind.
 */
#include "frame/script_keys.h"

#include <cstring>

#include "frame/parameter_record.h"

// Accepts only literals of four characters, since the array reference counts the terminator as the
// fifth element, and yields a compile-time constant as the case labels require.
static constexpr ScriptCode K(const char (&text)[5]) { return MakeScriptCode(text); }

// Keep this in step with kKeyTable: entry i here must be the key of row i there. The extra element
// is the closing 0, which lets a reader walk the list without the count.
const ScriptCode ScriptKeys[kScriptKeyCount + 1] = {
    K("Vers"), K("0001"), K("0002"), K("0003"), K("0004"), K("0005"), K("0006"), K("Wiky"), K("0008"),
    K("0009"), K("Woky"), K("0011"), K("hqpr"), K("0012"), K("0013"), K("0014"), K("0015"), K("GLUE"),
    K("0017"), K("0018"), K("0019"), K("0020"), K("0021"), K("0022"), K("0023"), K("0024"), K("0025"),
    K("0026"), K("0027"), K("0028"), K("0029"), K("0030"), K("0031"), K("Wgky"), K("0032"), K("0033"),
    K("0034"), K("0035"), K("0036"), K("0037"), K("0038"), K("0039"), K("0040"), K("0041"), K("0042"),
    0};

// The columns are the key, its name, the type when read, the type when written and the enumeration
// type, which is 0 except for enumerated keys. The two directions can differ: hqpr is read as a
// boolean but written as an integer, 0032 is written but not read, and 0015 is neither. A row too
// many does not compile, but a row too few does and leaves an empty entry at the end.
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

// Hands out the static table itself, with kScriptKeyCount rows and no closing entry, so callers
// must stop at the count.
const ScriptKeyInfo* ScriptKeyTable() { return kKeyTable; }

const ScriptKeyInfo* FindScriptKey(ScriptCode key) {
  // A linear search over 45 rows. The result points into the static table, so it stays valid and
  // must not be freed; an unknown key gives null.
  for (const ScriptKeyInfo& info : kKeyTable)
    if (info.key == key) return &info;
  return nullptr;
}

const ScriptKeyInfo* FindScriptKeyByName(const char* name) {
  // Tested before the loop because strcmp needs a real string; a null or empty name finds nothing.
  if (!name || !name[0]) return nullptr;
  // The whole name must match, with its case: "FOV" finds 0037, "fov" finds nothing, and "FOV
  // integer" is the separate key 0014.
  for (const ScriptKeyInfo& info : kKeyTable)
    if (std::strcmp(info.name, name) == 0) return &info;
  return nullptr;
}

// The i32 field behind an integer, boolean or enumerated key.
static int32_t* IntField(ParameterRecord* p, ScriptCode key) {
  // Booleans and enumerated ids are stored as 32-bit integers as well, so one pointer type serves
  // all of them. 0015 has a field here although the table gives it no direction: the accessors can
  // reach it, but the descriptor does not carry it.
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

// The nine colour components are 16-bit fields, which is why they have a lookup of their own: the
// accessors scale these by 256 and pass the other integers unchanged.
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

// Six keys, 0034 to 0039, have float fields. Asking for one of them through the integer accessors
// finds nothing and gives 0.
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
  // The cast is there so that one set of lookups serves both reading and writing; this function
  // does not modify the record.
  ParameterRecord* p = const_cast<ParameterRecord*>(params);
  // A full 65535 reads as 255, and writing 255 back stores 65280, so a round trip clears the low
  // byte.
  if (uint16_t* c = ColourField(p, key)) return *c / 256;
  if (int32_t* i = IntField(p, key)) return *i;
  return 0;
}

double ScriptKeyFloatValue(const ParameterRecord* params, ScriptCode key) {
  float* f = FloatField(const_cast<ParameterRecord*>(params), key);
  // A key without a float field gives 0.0, the same answer as a field that holds 0, so callers who
  // must tell them apart need the table.
  return f ? (double)*f : 0.0;
}

void SetScriptKeyInt(ParameterRecord* p, ScriptCode key, int32_t value) {
  // Only the low 8 bits of the value survive: 255 is stored as 65280, while 256 becomes 65536,
  // which is 0 in 16 bits. Unsigned arithmetic makes this wrap well defined, for negative values
  // too. Other integers are stored without a range check.
  if (uint16_t* c = ColourField(p, key)) {
    // 8-bit colours come back in the high byte, the low byte cleared.
    p->scriptScratch = (uint32_t)value;
    *c = (uint16_t)(p->scriptScratch * 256u);
  } else if (int32_t* i = IntField(p, key)) {
    *i = value;
  }
}

void SetScriptKeyFloat(ParameterRecord* p, ScriptCode key, double value) {
  // Narrowing rounds to the nearest float: 12.75 is kept exactly, 0.1 is not. A key without a
  // float field leaves the record unchanged.
  if (float* f = FloatField(p, key)) *f = (float)value;
}
