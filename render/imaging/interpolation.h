#pragma once
// Five-tap kernel interpolation of one mip level at a fractional pixel
// position (pixel centres on whole numbers), separably over a 5 x 5 window
// with the image's own KernelTable, and blends of two neighbouring levels.
// Results are in the unit of the PixelType and are not clamped: the Lanczos
// kernel overshoots slightly at sharp edges. Pure reads; thread-safe.

#include <cstdint>

#include "render/imaging/tiled_image.h"

float Interpolate5TapGrey8(const TiledImage* image, int32_t l, float x, float y);
float Interpolate5TapGrey16(const TiledImage* image, int32_t l, float x, float y);
void Interpolate5TapRGBA8(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                          float* a);
void Interpolate5TapRGBA16(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                           float* a);
void Interpolate5TapRGBAF(const TiledImage* image, int32_t l, float x, float y, float* r, float* g, float* b,
                          float* a);

// The value at texture position (u, v) at the fractional mip level
// level + frac (frac in 0..1); the level is held to 0..topLevel - 1.
float LevelLookupGrey8(const TiledImage* image, int32_t level, float frac, float u, float v);
float LevelLookupGrey16(const TiledImage* image, int32_t level, float frac, float u, float v);
void LevelLookupRGBA8(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                      float* b, float* a);
void LevelLookupRGBA16(const TiledImage* image, int32_t level, float frac, float u, float v, float* r,
                       float* g, float* b, float* a);
void LevelLookupRGBAF(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                      float* b, float* a);

// The five-tap colour of exactly level l (0..topLevel, the top level too) at
// texture position (u, v), normalised to 0..1 by the PixelType's maximum;
// grey types answer grey with alpha 1, types without an interpolator zeros.
void InterpolateLevelNorm(const TiledImage* image, int32_t l, float u, float v, float out[4]);
