#pragma once
// Whole-image operations on tiled images: a raw tile-for-tile copy, a level
// copy converting between colour and grey, a scaled copy resampling through
// the mip pyramid, a rectangle copy (cube faces) and a test pattern. Host's
// thread; the pyramid builds inside run level jobs and wait for them.

#include <cstdint>

#include "host/plugin_api.h"
#include "render/imaging/tiled_image.h"

// Every tile's bytes of src into dst when both have the same layout and
// size in bytes; dst takes src's mipState. Otherwise nothing.
void ImageCopyPixels(const TiledImage* src, TiledImage* dst);

// Level 0 of src into dst, resampled when their sizes differ, then dst's
// pyramid. Nothing when dst holds no tiles.
void CopyImage(const TiledImage* src, TiledImage* dst);

// One level into another pixel by pixel over the common rectangle, converting
// colour to grey (0.3 r + 0.59 g + 0.11 b) or grey to colour.
void CopyLevelConvert(const TiledImage* src, TiledImage* dst, int32_t srcLevel, int32_t dstLevel);

// Fills dstRect of dst's level 0 by sampling the whole of src at the mip
// level that matches the scale (srcRect gives the scale only, less
// levelBias), then builds dst's pyramid.
void ResampleImage(const TiledImage* src, TiledImage* dst, VRect srcRect, VRect dstRect, float levelBias);

// The pixels of rect in src's level into dst's same level, rect's top-left
// corner going to (offsetX, offsetY); reads outside src clamp or wrap, writes
// outside dst are dropped. The pyramid is not rebuilt.
void CopyImageRect(const TiledImage* src, VRect rect, TiledImage* dst, int32_t offsetX, int32_t offsetY,
                   int32_t level);

// Level 0 gets an opaque colour pattern of t = x XOR y: red t, green t + 85,
// blue t - 86 (each mod 256, scaled to the type).
void FillTestPattern(TiledImage* image);

// Centre of pixel (x, y) of a width x height image in 0..1.
void PixelCentreToUnit(int32_t x, int32_t y, float* u, float* v, float width, float height);
