/*
 * Builds two plug-in resources as byte vectors: a property list describing the plug-in, and the
 * scripting terminology with its parameters and enumerations. Both builders append fields to a
 * Bytes buffer, which fixes the byte order and the string forms, so the order of the calls is the
 * format. The terminology also walks the two tables below and takes the enumeration items from
 * TerminologyEnumeration.
 */
#include "resources/plugin_resources.h"

#include <cassert>
#include <cstring>

#include "resources/script_enums.h"

// Rows are written in this order. Keys and types need exactly four characters, because Code packs
// them into 32 bits. Several values exist twice under one description, as a whole number
// (latitude, 0008, long) and as a floating one (0034, doub), each with its own key. With fewer
// rows than kTerminologyParameterCount, the rest would hold null names for Pascal to measure.
const TerminologyParameter kTerminologyParameters[kTerminologyParameterCount] = {
    {"version", "Vers", "long", "version", 0x8000},
    {"tab red", "0001", "long", "tab red", 0x8000},
    {"tab green", "0002", "long", "tab green", 0x8000},
    {"tab blue", "0003", "long", "tab blue", 0x8000},
    {"backdrop red", "0004", "long", "backdrop red", 0x8000},
    {"backdrop green", "0005", "long", "backdrop green", 0x8000},
    {"backdrop blue", "0006", "long", "backdrop blue", 0x8000},
    {"input", "Wiky", "Wity", "input", 0xA000},
    {"latitude integer", "0008", "long", "latitude", 0x8000},
    {"spin integer", "0009", "long", "spin", 0x8000},
    {"output", "Woky", "Woty", "output", 0x8000},
    {"flip", "0011", "long", "flip", 0x8000},
    {"longitude integer", "0012", "long", "longitude", 0x8000},
    {"tabs integer", "0013", "long", "tabs", 0x8000},
    {"FOV integer", "0014", "long", "FOV", 0x8000},
    {"grid", "0015", "long", "grid", 0x8000},
    {"glue", "GLUE", "GLty", "glue", 0xA000},
    {"faces", "0017", "long", "faces", 0x8000},
    {"brick layers", "0018", "long", "brick layers", 0x8000},
    {"sphere plan", "0019", "long", "sphere plan", 0x8000},
    {"sphere stats", "0020", "long", "sphere stats", 0x8000},
    {"cube side", "0021", "long", "cube side", 0x8000},
    {"LDraw", "0022", "long", "LDraw", 0x8000},
    {"brick diffusion", "0023", "long", "brick diffusion", 0x8000},
    {"brick colorset", "0024", "long", "brick colorset", 0x8000},
    {"brick plates", "0025", "long", "brick plates", 0x8000},
    {"face size", "0026", "long", "face size", 0x8000},
    {"sharpening integer", "0027", "long", "sharpening", 0x8000},
    {"transparent gaps", "0028", "long", "transparent gaps", 0x8000},
    {"edges", "0029", "long", "edges", 0x8000},
    {"anamorphosis", "0030", "long", "anamorphosis", 0x8000},
    {"dehalo", "0031", "long", "dehalo", 0x8000},
    {"grid2", "Wgky", "Wgty", "grid2", 0xA000},
    {"preview quality", "0032", "long", "preview quality", 0x8000},
    {"indicatrix", "0033", "long", "indicatrix", 0x8000},
    {"latitude", "0034", "doub", "latitude", 0x8000},
    {"longitude", "0035", "doub", "longitude", 0x8000},
    {"spin", "0036", "doub", "spin", 0x8000},
    {"FOV", "0037", "doub", "FOV", 0x8000},
    {"tabs", "0038", "doub", "tabs", 0x8000},
    {"sharpen", "0039", "doub", "sharpen", 0x8000},
};

// The types that the rows above use besides long and doub; a new one there needs an entry here to
// get its items written.
const char* const kTerminologyEnumTypes[kTerminologyEnumCount] = {"Wgty", "Wity", "Woty", "GLty"};

namespace {

// Little-endian words and four-character codes stored least significant
// byte first, the way the Windows resources hold them.
struct Bytes {
  std::vector<uint8_t> data;
  void U16(uint16_t v) {
    data.push_back((uint8_t)v);
    data.push_back((uint8_t)(v >> 8));
  }
  // Least significant byte first: 0x00040000 becomes 00 00 04 00.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back((uint8_t)(v >> (8 * i)));
  }
  void Code(uint32_t code) { U32(code); }
  // The first character lands in the top byte and is therefore written last: 8BIM is stored as M,
  // I, B, 8. The casts to uint8_t keep a negative char from spreading its sign into the upper
  // bytes.
  void Code(const char* text) {
    assert(std::strlen(text) == 4);
    Code((uint32_t)(uint8_t)text[0] << 24 | (uint32_t)(uint8_t)text[1] << 16 | (uint32_t)(uint8_t)text[2] << 8 |
         (uint8_t)text[3]);
  }
  // One length byte, then the text without a terminator, hence the limit of 255; an empty string
  // is a single 0 byte.
  void Pascal(const char* text) {
    size_t n = std::strlen(text);
    assert(n <= 255);
    data.push_back((uint8_t)n);
    data.insert(data.end(), text, text + n);
  }
  void CString(const char* text) { data.insert(data.end(), text, text + std::strlen(text) + 1); }
  void PadTo4() {
    while (data.size() % 4) data.push_back(0);
  }
};

// One property: vendor, key, id 0, the length of its padded data, the data.
void Property(Bytes& out, const char* key, const Bytes& value) {
  // Pads a copy, so the caller's buffer stays as it was. The stored length includes the padding:
  // the 11 bytes of PluginMain with its terminator become 12.
  Bytes padded = value;
  padded.PadTo4();
  out.Code("8BIM");
  out.Code(key);
  out.U32(0);
  out.U32((uint32_t)padded.data.size());
  out.data.insert(out.data.end(), padded.data.begin(), padded.data.end());
}

}  // namespace

std::vector<uint8_t> BuildPluginPropertyList() {
  Bytes out;
  // Header: the resource's version word, the list version 0, the count.
  out.U16(1);
  out.U32(0);
  // Has to match the number of Property calls below, the two enbl entries included.
  out.U32(10);
  Bytes v;
  v.Code("8BFM");
  Property(out, "kind", v);
  v = {};
  v.Pascal("Orbimap 2...");
  Property(out, "name", v);
  v = {};
  v.Pascal("Quorvex");
  Property(out, "catg", v);
  v = {};
  v.U32(0x00040000);
  Property(out, "vers", v);
  v = {};
  v.CString("PluginMain");
  Property(out, "8664", v);
  // Terminology: version, class, event, resource id, scope.
  v = {};
  v.U32(0);
  // The same code as the suite and event in BuildTerminology; change them together.
  v.Code("WQw2");
  v.Code("WQw2");
  v.U16((uint16_t)kPluginResourceId);
  v.CString("Quorvex Orbimap 2");
  Property(out, "hstm", v);
  // Image modes, most significant bit first: bitmap, grayscale, indexed,
  // RGB, ...: grayscale and RGB.
  v = {};
  // Bit 14 (0x4000) is grayscale and bit 12 (0x1000) RGB; the word 0x5000 is stored as 00 50 and
  // padded to four bytes.
  v.U16(0x4000 | 0x1000);
  Property(out, "mode", v);
  for (int i = 0; i < 2; ++i) {
    v = {};
    v.CString(
        "( in (PSHOP_ImageMode, RGBMode, GrayScaleMode, RGB48Mode, Gray16Mode, Gray32Mode, RGB96Mode) ) && "
        "(PSHOP_ImageMode !=  MultichannelMode) ");
    Property(out, "enbl", v);
  }
  // Filter case information for the seven cases: input handling, output
  // handling, two flag bytes.
  v = {};
  for (int i = 0; i < 7; ++i) {
    v.data.push_back(1);
    v.data.push_back(1);
    v.data.push_back(1);
    v.data.push_back(0);
  }
  Property(out, "fici", v);
  return out.data;
}

// Nothing is padded here, unlike in the property list: strings and codes follow one another
// directly, at odd offsets too.
std::vector<uint8_t> BuildTerminology() {
  Bytes out;
  // Header: format and version, language, script, suite count.
  out.U16(1);
  out.U16(1);
  out.U16(0);
  out.U16(0);
  out.U16(1);
  // The suite with its one event.
  out.Pascal("Quorvex");
  out.Pascal("Orbimap 2");
  out.Code("WQw2");
  out.U16(1);
  out.U16(1);
  out.U16(1);
  out.Pascal("Orbimap 2");
  out.Pascal("Reprojects spherical panoramas");
  out.Code("WQw2");
  out.Code("WQw2");
  out.Code("null");
  out.Pascal("");
  out.U16(0);
  out.Code("#ImR");
  out.Pascal("");
  out.U16(0xB000);
  out.U16(kTerminologyParameterCount);
  // A row's size depends on its texts: the one named grid takes 5 + 4 + 4 + 5 + 2 = 20 bytes.
  for (const TerminologyParameter& p : kTerminologyParameters) {
    out.Pascal(p.name);
    out.Code(p.key);
    out.Code(p.type);
    out.Pascal(p.description);
    out.U16(p.flags);
  }
  // No classes and no comparison operators; then the enumerations.
  out.U16(0);
  out.U16(0);
  out.U16(kTerminologyEnumCount);
  for (const char* type : kTerminologyEnumTypes) {
    ScriptCode code = MakeScriptCode({type[0], type[1], type[2], type[3], 0});
    TerminologyEnum list = TerminologyEnumeration(code);
    out.Code(code);
    // The count precedes the items and has 16 bits, so a list can hold at most 65535 of them.
    out.U16((uint16_t)list.count);
    for (int32_t i = 0; i < list.count; ++i) {
      out.Pascal(list.items[i].name);
      out.Code(list.items[i].code);
      out.Pascal(list.items[i].description);
    }
  }
  return out.data;
}
