/*
 * Holds the descriptor's keys twice in the same order: as a bare zero-terminated list for the
 * host, and as a table that gives each key's name, value kinds, enumeration type and range.
 * Lookups go through the table only. A key that is added, removed or moved must change in both
 * arrays and in kScriptKeyCount, since nothing here compares them.
 */
#include "resources/script_keys.h"



// Shortens the tables below. The array parameter admits only literals of exactly four characters;
// a shorter or longer one does not compile.
static constexpr ScriptCode K(const char (&text)[5]) { return MakeScriptCode(text); }

// The digits in a key are not its index: "0012" stands at 13 because hqpr precedes it, and "0032"
// at 34 after Wgky. With too few keys the rest would be zero-filled and the list would end early;
// too many do not compile.
const ScriptCode ScriptKeys[kScriptKeyCount + 1] = {
    K("Vers"), K("0001"), K("0002"), K("0003"), K("0004"), K("0005"), K("0006"), K("Wiky"), K("0008"),
    K("0009"), K("Woky"), K("0011"), K("hqpr"), K("0012"), K("0013"), K("0014"), K("0015"), K("GLUE"),
    K("0017"), K("0018"), K("0019"), K("0020"), K("0021"), K("0022"), K("0023"), K("0024"), K("0025"),
    K("0026"), K("0027"), K("0028"), K("0029"), K("0030"), K("0031"), K("Wgky"), K("0032"), K("0033"),
    K("0034"), K("0035"), K("0036"), K("0037"), K("0038"), K("0039"), K("0040"), K("0041"), K("0042"),
    0};

// The two kinds are read, then written, and may differ: hqpr is read as a boolean but written as
// an integer, and "0040" is only written. "0015" is neither, yet keeps its place in the order.
// Omitted trailing fields take the header's defaults, so "0021" spells out 0 and 0, meaning no
// range, only to reach its unit.
static const ScriptKeyInfo kKeyTable[kScriptKeyCount] = {
    {K("Vers"), "version", kScriptInteger, kScriptInteger, 0, 48.0f, 48.0f, "(the format of the settings)"},
    {K("0001"), "tab red", kScriptColour, kScriptColour, 0},
    {K("0002"), "tab green", kScriptColour, kScriptColour, 0},
    {K("0003"), "tab blue", kScriptColour, kScriptColour, 0},
    {K("0004"), "backdrop red", kScriptColour, kScriptColour, 0},
    {K("0005"), "backdrop green", kScriptColour, kScriptColour, 0},
    {K("0006"), "backdrop blue", kScriptColour, kScriptColour, 0},
    {K("Wiky"), "input", kScriptEnumerated, kScriptEnumerated, kEnumTypeInput},
    {K("0008"), "latitude integer", kScriptInteger, kScriptInteger, 0, -90.0f, 90.0f, "degrees"},
    {K("0009"), "spin integer", kScriptInteger, kScriptInteger, 0, -180.0f, 180.0f, "degrees"},
    {K("Woky"), "output", kScriptEnumerated, kScriptEnumerated, kEnumTypeOutput},
    {K("0011"), "flip", kScriptBoolean, kScriptBoolean, 0},
    {K("hqpr"), "", kScriptBoolean, kScriptInteger, 0},
    {K("0012"), "longitude integer", kScriptInteger, kScriptInteger, 0, -180.0f, 180.0f, "degrees"},
    {K("0013"), "tabs integer", kScriptInteger, kScriptInteger, 0, 0.0f, 100.0f},
    {K("0014"), "FOV integer", kScriptInteger, kScriptInteger, 0, 0.0f, 180.0f, "degrees"},
    {K("0015"), "grid", kScriptNone, kScriptNone, 0},
    {K("GLUE"), "glue", kScriptEnumerated, kScriptEnumerated, kEnumTypeGlue},
    {K("0017"), "faces", kScriptBoolean, kScriptBoolean, 0},
    {K("0018"), "brick layers", kScriptInteger, kScriptInteger, 0, 3.0f, 150.0f},
    {K("0019"), "sphere plan", kScriptBoolean, kScriptBoolean, 0},
    {K("0020"), "sphere stats", kScriptBoolean, kScriptBoolean, 0},
    {K("0021"), "cube side", kScriptInteger, kScriptInteger, 0, 0.0f, 0.0f, "pixels"},
    {K("0022"), "LDraw", kScriptBoolean, kScriptBoolean, 0},
    {K("0023"), "brick diffusion", kScriptBoolean, kScriptBoolean, 0},
    {K("0024"), "brick colorset", kScriptInteger, kScriptInteger, 0, 0.0f, 4095.0f, "(bits 0..11: the brick colours allowed)"},
    {K("0025"), "brick plates", kScriptBoolean, kScriptBoolean, 0},
    {K("0026"), "face size", kScriptInteger, kScriptInteger, 0, 0.0f, 0.0f, "pixels"},
    {K("0027"), "sharpening integer", kScriptInteger, kScriptInteger, 0, 0.0f, 100.0f},
    {K("0028"), "transparent gaps", kScriptBoolean, kScriptBoolean, 0},
    {K("0029"), "edges", kScriptBoolean, kScriptBoolean, 0},
    {K("0030"), "anamorphosis", kScriptBoolean, kScriptBoolean, 0},
    {K("0031"), "dehalo", kScriptBoolean, kScriptBoolean, 0},
    {K("Wgky"), "grid2", kScriptEnumerated, kScriptEnumerated, kEnumTypeGrid},
    {K("0032"), "preview quality", kScriptNone, kScriptInteger, 0},
    {K("0033"), "indicatrix", kScriptBoolean, kScriptBoolean, 0},
    {K("0034"), "latitude", kScriptFloat, kScriptFloat, 0, -90.0f, 90.0f, "degrees"},
    {K("0035"), "longitude", kScriptFloat, kScriptFloat, 0, -180.0f, 180.0f, "degrees"},
    {K("0036"), "spin", kScriptFloat, kScriptFloat, 0, -180.0f, 180.0f, "degrees"},
    {K("0037"), "FOV", kScriptFloat, kScriptFloat, 0, 0.0f, 180.0f, "degrees"},
    {K("0038"), "tabs", kScriptFloat, kScriptFloat, 0, 0.0f, 100.0f},
    {K("0039"), "sharpen", kScriptFloat, kScriptFloat, 0, 0.0f, 100.0f, "percent"},
    {K("0040"), "", kScriptNone, kScriptColour, 0},
    {K("0041"), "", kScriptNone, kScriptColour, 0},
    {K("0042"), "", kScriptNone, kScriptColour, 0},
};

// The table has no terminating entry, unlike ScriptKeys, so callers must stop after
// kScriptKeyCount entries.
const ScriptKeyInfo* ScriptKeyTable() { return kKeyTable; }

// Linear search by exact code. The result points into the static table, so it stays valid and must
// not be freed.
const ScriptKeyInfo* FindScriptKey(ScriptCode key) {
  for (const ScriptKeyInfo& info : kKeyTable)
    if (info.key == key) return &info;
  // Reached for gaps in the numbering too, such as "0007", whose place Wiky takes, and for the
  // zero that ends ScriptKeys.
  return nullptr;
}
