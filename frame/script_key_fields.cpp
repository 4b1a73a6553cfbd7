/*
 * Maps each scripting key to the settings field behind it and converts between the two. Three
 * lookups, for colours, integers and floats, return a field's address or null, and the four public
 * functions go through them for both reading and writing. No key appears in more than one lookup,
 * so the order in which they are tried does not matter. A key of the wrong kind reads as 0 and is
 * ignored when written.
 */
#include "frame/script_key_fields.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "frame/parameter_record.h"

// The array type admits exactly four characters and the terminator, so a key of another length
// does not compile. Being constexpr, the result can label a case, and two equal keys in one switch
// are rejected.
static constexpr ScriptCode K(const char (&text)[5]) { return MakeScriptCode(text); }

// The i32 field behind an integer, boolean or enumerated key.
static int32_t* IntField(ParameterRecord* p, ScriptCode key) {
  // Some quantities have an integer key here and a float key in FloatField, such as 0008 and 0034
  // for latitude. They are separate fields: storing one does not update the other.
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
  // The cast only lets reading share the lookups with writing; nothing is stored through it.
  ParameterRecord* p = const_cast<ParameterRecord*>(params);
  // Integer division drops the low byte: 55255 gives 215, which SetScriptKeyInt stores as 55040.
  if (uint16_t* c = ColourField(p, key)) return *c / 256;
  if (int32_t* i = IntField(p, key)) return *i;
  return 0;
}

double ScriptKeyFloatValue(const ParameterRecord* params, ScriptCode key) {
  float* f = FloatField(const_cast<ParameterRecord*>(params), key);
  return f ? (double)*f : 0.0;
}

void SetScriptKeyInt(ParameterRecord* p, ScriptCode key, int32_t value) {
  // The product is unsigned and cut to 16 bits, so 300 becomes 76800 and is stored as 11264. The
  // scratch field keeps the value as received.
  if (uint16_t* c = ColourField(p, key)) {
    // 8-bit colours come back in the high byte, the low byte cleared.
    p->scriptScratch = (uint32_t)value;
    *c = (uint16_t)(p->scriptScratch * 256u);
  } else if (int32_t* i = IntField(p, key)) {
    *i = value;
  }
}

// The comparison is also false for a NaN, so NaN, infinities and values such as 1e39 all end up as
// NaN, without an out-of-range conversion.
void SetScriptKeyFloat(ParameterRecord* p, ScriptCode key, double value) {
  // A double beyond single precision's range has no float: it is stored as
  // not a number, which the settings' repair then replaces by the default.
  if (float* f = FloatField(p, key))
    *f = std::fabs(value) <= (double)FLT_MAX ? (float)value : std::numeric_limits<float>::quiet_NaN();
}
