#pragma once
// Every read and write of a tiled image's pixels. Getters never fail: a
// position outside the level reads the nearest edge pixel, or for the
// wrapping getters the pixel one period away by the image's WrapMode; an image
// without tiles reads 0. Setters write nothing outside the level or into an
// image without tiles (the two unguarded setters serve the 2:1 reduction,
// whose positions lie inside by construction). Levels are not tested: callers
// pass 0..topLevel. No locks, no state: any thread may read at any time.
//
// Component values as handed over: 8-bit 0..255, 16-bit 0..32768 (zero-
// extended), float components as their 32-bit patterns, signed components
// sign-extended. The normalised (F) accessors trade in floats of 0..1.

#include <cstdint>
#include <cstring>

#include "render/imaging/tiled_image.h"

// The pixel at an in-level position; no tests.
inline uint8_t* PixelAddress(const TiledImage* image, int32_t x, int32_t y, int32_t l) {
  const int32_t t = image->firstTile[l] + (y >> kTileShift) * image->tilesPerRow[l] + (x >> kTileShift);
  const int32_t element = (y & kTileMask) * kTileSide + (x & kTileMask);
  return static_cast<uint8_t*>(image->tiles[t].pixels) + static_cast<int64_t>(element) * image->bytesPerPixel;
}

// Clamp a column or row into 0..max.
inline int32_t ClampIndex(int32_t i, int32_t max) { return i < 0 ? 0 : (i > max ? max : i); }

// Wrap once by the period; still outside afterwards: the nearest end.
inline int32_t WrapIndexOnce(int32_t i, int32_t size) {
  if (i >= size) {
    i -= size;
    if (i >= size) i = size - 1;
  } else if (i < 0) {
    i += size;
    if (i < 0) i = 0;
  }
  return i;
}

// The column and row a wrapping getter reads for (x, y) by the WrapMode.
void WrapPosition(const TiledImage* image, int32_t l, int32_t* x, int32_t* y);

// Getters.
int32_t ImageGetGrey8(int32_t x, int32_t y, const TiledImage* image, int32_t l);
int32_t ImageGetGrey16(int32_t x, int32_t y, const TiledImage* image, int32_t l);
uint16_t ImageGetGrey16Short(int32_t x, int32_t y, const TiledImage* image, int32_t l);
int32_t ImageGetPixel32(int32_t x, int32_t y, const TiledImage* image, int32_t l);
void ImageGetPixel32Wrapped(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* word);
void ImageGetRGBA8(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                   uint32_t* b, uint32_t* a);
void ImageGetRGBA16(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                    uint32_t* b, uint32_t* a);
void ImageGetRGBAF(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* r, uint32_t* g,
                   uint32_t* b, uint32_t* a);
void ImageGetRGB16S(int32_t x, int32_t y, const TiledImage* image, int32_t l, int32_t* r, int32_t* g,
                    int32_t* b);
float ImageGetFloatWrapped(int32_t x, int32_t y, const TiledImage* image, int32_t l);
// By PixelType 3, 4, 9 and 7 (c3 unchanged for 7); four zeros for the others.
void ImageGetComponents(int32_t x, int32_t y, const TiledImage* image, int32_t l, uint32_t* c0,
                        uint32_t* c1, uint32_t* c2, uint32_t* c3);

// Setters: each component stored as its low 8, 16 or 32 bits.
void ImageSetGrey8(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t value);
void ImageSetGrey16(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t value);
void ImageSetPixel32(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t word);
void ImageSetFloat(int32_t x, int32_t y, TiledImage* image, int32_t l, float value);
void ImageSetRGBA8(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                   uint32_t a);
void ImageSetRGBA8Unguarded(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g,
                            uint32_t b, uint32_t a);
void ImageSetRGBA16(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                    uint32_t a);
void ImageSetRGBA16Unguarded(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g,
                             uint32_t b, uint32_t a);
void ImageSetRGBAF(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t r, uint32_t g, uint32_t b,
                   uint32_t a);
void ImageSetRGB16S(int32_t x, int32_t y, TiledImage* image, int32_t l, int32_t r, int32_t g, int32_t b);

// Typed and normalised accessors.
void ImageSetPixel(int32_t x, int32_t y, TiledImage* image, int32_t l, uint32_t c0, uint32_t c1,
                   uint32_t c2, uint32_t c3);
void ImageGetPixelF(int32_t x, int32_t y, const TiledImage* image, int32_t l, float out[4]);
// RGBA images only; integer types store trunc(value x maxValue) unclamped.
void ImagePutPixelF(int32_t x, int32_t y, TiledImage* image, int32_t l, const float in[4]);
// Grey images only (PixelType 0, 1, 2, 5).
void ImagePutGreyF(int32_t x, int32_t y, TiledImage* image, int32_t l, float value);
float ImageLevelValue(int32_t x, int32_t y, const TiledImage* image, int32_t l);

// Interpolated colour at texture position (u, v) between level and level + 1,
// in the units of the PixelType (grey types answer grey with full alpha).
void ImageLevelRGBA(const TiledImage* image, int32_t level, float frac, float u, float v, float* r, float* g,
                    float* b, float* a);
// The same times invMaxValue: 0..1.
void ImageLevelRGBANorm(const TiledImage* image, int32_t level, float frac, float u, float v, float out[4]);
// At the centre of pixel position (x, y) of that level.
void ImageLevelRGBAAtPixel(const TiledImage* image, int32_t level, float frac, float x, float y,
                           float out[4]);
// Bilinear lookup of level l whose four corners are folded by the EdgeMode.
void ImageSampleQuad(float u, float v, const TiledImage* image, int32_t l, float out[4]);

// FoldCoordinates flags.
constexpr int32_t kFoldLevelRaised = 1;
constexpr int32_t kFoldTransparent = 2;
constexpr int32_t kFoldOutside = 4;

// Brings (u, v) back into 0..1 by edgeMode in place (u = 1 counts as inside,
// v = 1 as outside); mode 2 may raise *level toward the image's top level.
int32_t FoldCoordinates(float* u, float* v, float* level, int32_t edgeMode, const TiledImage* image);
