#pragma once
// The engine's one image class: mip levels 0..L of a picture, each level cut
// into 512 x 512 tiles allocated one by one, with everything the pixel
// accessors and samplers need precomputed per level.
//
// Pixel (x, y) of level l lies in tile firstTile[l] + (y >> 9) * tilesPerRow[l]
// + (x >> 9), at element (y & 511) * 512 + (x & 511). A tile is always 512
// pixels wide in memory, also where its level ends earlier.
//
// Images are created, released and given their kernels on the host's thread
// while no tiled job runs; workers only read them, and mip workers write the
// pixels of their own tile.

#include <cstdint>

#include "host/plugin_api.h"
#include "render/imaging/kernels.h"

struct EngineState;

// PixelType: what one pixel holds.
constexpr int32_t kPixelGrey8 = 0;      // u8, white 255
constexpr int32_t kPixelGrey16 = 1;     // u16, white 32768
constexpr int32_t kPixelChannel16 = 2;  // u16, one channel, scale 1
constexpr int32_t kPixelRGBA8 = 3;      // one u32: red in the top byte, alpha in the low byte
constexpr int32_t kPixelRGBA16 = 4;     // four u16 r, g, b, a, white 32768
constexpr int32_t kPixelGreyF = 5;      // f32
constexpr int32_t kPixelRGB16S = 7;     // three i16
constexpr int32_t kPixelRGBAF = 9;      // four f32 r, g, b, a

// WrapMode: what a pixel lookup outside a level reads.
constexpr int32_t kWrapClamp = 0;    // nearest edge pixel
constexpr int32_t kWrapBoth = 1;     // columns and rows wrapped once
constexpr int32_t kWrapColumns = 2;  // columns wrapped once, rows clamped

// EdgeMode: what a texture coordinate outside 0..1 does.
constexpr int32_t kEdgeNone = 0;          // left as it is
constexpr int32_t kEdgeTransparent = 1;   // nothing is sampled
constexpr int32_t kEdgeMirrorFade = 2;    // u mirrored, v clamped, coarser below v = 0
constexpr int32_t kEdgeClamp = 3;         // both clamped (the default)
constexpr int32_t kEdgeTileU = 4;         // u tiled, v clamped
constexpr int32_t kEdgeTileBoth = 5;      // both tiled (6 behaves alike)
constexpr int32_t kEdgeTileBothAlt = 6;
constexpr int32_t kEdgeOverPoles = 7;     // v continues over the poles, u turns half a turn

constexpr int32_t kTileSide = 512;
constexpr int32_t kTileShift = 9;
constexpr int32_t kTileMask = 511;
constexpr int32_t kMaxLevels = 20;

// mipState
constexpr int32_t kMipCreated = 0;
constexpr int32_t kMipLevel0Loaded = 1;
constexpr int32_t kMipBuilt = 2;

struct ImageTile {
  int64_t block;   // handle word of the allocation (-1 for a plain block)
  void* pixels;    // rows rows of 512 pixels, row after row
  int32_t top;     // level row of the first row (a multiple of 512)
  int32_t left;    // level column of the first column (a multiple of 512)
  int32_t rows;    // 512, or what remains of the level for the last tile row
};

struct TiledImage {
  int32_t levelWidth[kMaxLevels];
  int32_t levelHeight[kMaxLevels];
  int32_t sampleWidth[kMaxLevels];   // the same sizes, read by the samplers
  int32_t sampleHeight[kMaxLevels];
  int32_t nominalWidth;              // level 0
  int32_t nominalHeight;
  float levelMaxXf[kMaxLevels];      // width - 1, height - 1 as floats
  float levelMaxYf[kMaxLevels];
  int32_t levelMaxX[kMaxLevels];     // largest column and row index
  int32_t levelMaxY[kMaxLevels];
  int32_t topLevel;                  // L: levels 0..L exist, L <= 19
  int64_t totalBytes;                // pixel bytes of all levels
  int32_t bytesPerPixel;
  int32_t channels;
  int32_t bytesPerChannel;
  int32_t pixelType;
  int32_t tileCount;                 // entries of the tile table
  ImageTile* tiles;                  // null when the image holds no pixels
  int64_t tilesBlock;                // handle word of the table
  int32_t firstTile[kMaxLevels];
  int32_t lastTile[kMaxLevels];
  int32_t tilesPerRow[kMaxLevels];   // ceil(width / 512)
  BufferProcs* allocator;            // the host's buffer procs as ImageInit found them
  EngineState* owner;                // recorded only
  float invLevelWidth[kMaxLevels];   // 1 / width, 1 / height
  float invLevelHeight[kMaxLevels];
  float halfTexelU;                  // 0.5 / nominalWidth
  float halfTexelV;                  // 0.5 / nominalHeight
  float uScale[kMaxLevels];          // texture-to-pixel scale: nominalWidth / 2^l
  float vScale[kMaxLevels];
  int32_t wrapMode;
  int32_t edgeMode;
  int32_t mipState;
  float aspectU;                     // width / height when wider than high, else 1
  float aspectV;                     // height / width when higher than wide, else 1
  float invMaxValue;
  float maxValue;                    // full intensity: 255, 32768 or 1
  uint8_t padded;                    // always 0
  int32_t contentState;              // what the pixels hold for images filled on demand
  int32_t resampleMips;              // non-zero: levels built by the resampling reduction
  uint8_t heapOwned;                 // 1 when ImageNew allocated the record
  KernelTable kernel;                // last in the record
};

// Construction and release (host's thread only).
// An empty image with the Lanczos kernel: no tiles, edge mode clamp, every
// other field cleared. allocator is the host's buffer procs, recorded for the
// image's blocks (the JPEG writer refuses an image without it).
void ImageInit(TiledImage* image, EngineState* owner, BufferProcs* allocator = nullptr);
// Levels and tiles for a width x height picture; an image that still holds
// tiles gives them back first. False, with no block left allocated, for a
// null image, a size below 1, a picture whose tile table would not fit 32
// bits, or a failed allocation.
bool ImageCreate(TiledImage* image, int32_t width, int32_t height, int32_t pixelType, int32_t wrapMode,
                 bool padded);
bool ImageCreateUnpadded(TiledImage* image, int32_t width, int32_t height, int32_t pixelType,
                         int32_t wrapMode);
bool ImageCreateForChannels(TiledImage* image, int32_t width, int32_t height, int32_t channels,
                            int32_t wrapMode);
TiledImage* ImageNew(EngineState* owner, int32_t width, int32_t height, int32_t pixelType,
                     int32_t wrapMode, bool padded, BufferProcs* allocator = nullptr);
// Frees every tile and the table; contentState 0. Nothing for null or empty.
void ImageRelease(TiledImage* image);
// ImageRelease, and for a record made by ImageNew also frees it and nulls *imageRef.
void ImageDestroy(TiledImage** imageRef);
void ReleaseImageTiles(TiledImage* image);
bool AllocTileTable(TiledImage* image, int32_t count);
bool AllocImageTiles(TiledImage* image, int32_t pixelType, int32_t width, int32_t height);
void ComputeLevelGeometry(VRect rect, TiledImage* image, int32_t bytesPerPixel);

// Pixel types and level geometry.
int32_t PixelTypeBytes(int32_t type);
int32_t PixelTypeChannels(int32_t type);
int32_t PixelTypeChannelBytes(int32_t type);
float PixelTypeMaxValue(int32_t type);
// Level n of a picture: each level half the one below, rounded up, an odd
// size of 3 or more made even; the first 1 x 1 level is the last, and later
// levels are 0 x 0. The sides shrink independently.
void MipLevelSize(int32_t width, int32_t height, int32_t n, int32_t* outWidth, int32_t* outHeight);
// L: the last level with an area, at most 19.
int32_t MipTopLevel(int32_t width, int32_t height);
// Pixels of levels 0..L.
int64_t PyramidPixelCount(VRect rect, bool padded);
// 512 x 512 tiles of every level with an area (also past level 19); -1 when
// the count does not fit 32 bits.
int32_t PyramidTileCount(int32_t width, int32_t height, bool padded);
VRect ImageTileRect(const TiledImage* image, int32_t i);
VRect ImageLevelRect(const TiledImage* image, int32_t n);
bool ImageSameLayout(const TiledImage* a, const TiledImage* b);
bool ImageSameSize(const TiledImage* a, const TiledImage* b);
bool ImageHasTiles(const TiledImage* image);

// Level arithmetic of the samplers.
int32_t FloatExponent(float x);
float FastLog2(float x);
// The fractional mip level for a footprint's derivatives (texels of level 0
// per output pixel along x and y): the mean of the two axes' larger extents,
// as a level in 0..topLevel.
float MipLevelForFootprint(float dudx, float dvdx, float dudy, float dvdy, const TiledImage* image);
