#pragma once
// Blend ("glue") modes: how a rendered output pixel is combined with the
// pixel already in the image under it.
//
// Modes are the ids 1..69 in menu order (1 is normal: the rendered colour).
// Most modes work per channel in 15-bit fixed point (32768 stands for 1.0);
// a few work on the whole pixel, in HSL, in Lab or in floating point.

#include <cstdint>

// Blend modes 1..69, the menu in id order.
constexpr int32_t kBlendModeCount = 69;
constexpr int32_t kBlendModeNormal = 1;

// rendered and underlying are straight RGBA floats; the underlying pixel comes
// from an integer image, so its channels lie in 0..1.  The rendered channels
// may exceed 1 (sharpened edges, lit globes): every mode stays defined there.
// out's red, green and blue are the mode's 15-bit results times 2^-15 (never
// negative); out's alpha is the rendered alpha, except in mode 63
// ("starbright"), which turns brightness into alpha.  Ids outside 2..69 give
// the rendered colour quantised to 1/32768.  out may alias either input.
void BlendPixel(const float rendered[4], const float underlying[4], float out[4], int32_t mode);
