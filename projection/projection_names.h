#pragma once
// The names of the input projections, output projections and blend modes:
// the menus list them in id order, and the exports write them into gallery
// pages, STL headers and image keywords. Every function returns a constant
// string, the empty string for an id it does not know.

#include <cstdint>

#include "render/imaging/blend_modes.h"  // kBlendModeCount

constexpr int32_t kInputProjectionCount = 33;
constexpr int32_t kOutputMenuCount = 337;

// Input projections 1..33.
const char* InputProjectionName(int32_t id);
// Output projections: the menu ids 1..337 and the ids reached outside the
// menu (338, 800, 1038..1041, 1047..1050, 4035..4043, 100335).
const char* OutputProjectionName(int32_t id);
// The family or solid that an output projection belongs to, or "" (the
// second name added to the keywords of exported images).
const char* ProjectionFamilyName(int32_t id);
// Blend modes 1..69.
const char* BlendModeName(int32_t id);
