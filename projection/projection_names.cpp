/*
 * Turns numeric ids into constant display strings. Projection names and families come from the
 * rows that InputRowOf and OutputRowOf return, so those lookups decide what an unknown id yields;
 * blend names sit in a table here, indexed directly by id, and are range-checked in this file.
 * Nothing is written, so the functions need no order of calls.
 */
#include "projection/projection_names.h"

#include "projection/input_projections.h"
#include "projection/output_registry.h"

// Names of the blend modes 1..69, by id (entry 0 unused).
static const char* const kBlendNames[70] = {
    "",
    "normal",  // 1
    "procedural +",  // 2
    "procedural -",  // 3
    "difference",  // 4
    "lighten",  // 5
    "darken",  // 6
    "add",  // 7
    "subtract",  // 8
    "multiply",  // 9
    "screen",  // 10
    "hard light",  // 11
    "overlay",  // 12
    "superlay",  // 13
    "exclusion",  // 14
    "color",  // 15
    "luminance",  // 16
    "linear light",  // 17
    "pin light",  // 18
    "spin light",  // 19
    "vivid a",  // 20
    "vivid b",  // 21
    "saturation",  // 22
    "hue",  // 23
    "similarity",  // 24
    "cross",  // 25
    "hard diff",  // 26
    "soft light",  // 27
    "bright",  // 28
    "dim",  // 29
    "dodge",  // 30
    "burn",  // 31
    "ace",  // 32
    "king",  // 33
    "queen",  // 34
    "jack",  // 35
    "and",  // 36
    "or",  // 37
    "xor",  // 38
    "multibright",  // 39
    "hot",  // 40
    "cold",  // 41
    "wet",  // 42
    "dry",  // 43
    "up",  // 44
    "down",  // 45
    "wax",  // 46
    "wane",  // 47
    "north",  // 48
    "south",  // 49
    "east",  // 50
    "west",  // 51
    "hard mix",  // 52
    "frontal",  // 53
    "parietal",  // 54
    "temporal",  // 55
    "occipital",  // 56
    "limbic",  // 57
    "dextrous",  // 58
    "sinister",  // 59
    "anterior",  // 60
    "posterior",  // 61
    "screendim",  // 62
    "starbright",  // 63
    "glow",  // 64
    "reflect",  // 65
    "shimmer",  // 66
    "lustre",  // 67
    "negation",  // 68
    "contrast negate",  // 69
};

const char* InputProjectionName(int32_t id) { return InputRowOf(id).name; }

const char* OutputProjectionName(int32_t id) { return OutputRowOf(id).name; }

const char* ProjectionFamilyName(int32_t id) { return OutputRowOf(id).familyName; }

// An id outside 1..kBlendModeCount gets the empty string before the table is indexed. The count
// comes from blend_modes.h while kBlendNames has indexes 0..69, so the two must grow together:
// with a count of 70 and the table unchanged, id 70 would read past the end.
const char* BlendModeName(int32_t id) {
  if (id < 1 || id > kBlendModeCount) return "";
  return kBlendNames[id];
}
