/*
 * Lays a picture out as a pyramid of mip levels cut into separately allocated tiles, and frees it
 * again. Creating an image first gives back old tiles, then counts the tiles of each level,
 * allocates the table, fills it level by level and finally derives the per-level numbers that
 * lookups use. MipLevelSize is the one source of level sizes, so the count, the table and the
 * geometry agree. A record has to pass through ImageInit before anything else, because creation
 * and release both act on its tile pointer. The last functions turn a sampling footprint into a
 * mip level.
 */
#include "render/imaging/tiled_image.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "render/imaging/image_blocks.h"
#include "render/imaging/tiling.h"

namespace {

// Keeps the table's byte size within the int32_t that AllocTileTable computes. With 32-byte
// entries the limit is 67108863.
constexpr int32_t kMaxTableEntries = std::numeric_limits<int32_t>::max() / static_cast<int32_t>(sizeof(ImageTile));

// Null pixels mark an entry that owns no block. ReleaseImageTiles relies on this to skip entries
// that a failed allocation never reached.
void SetTileFresh(ImageTile* tile) {
  tile->block = 0;
  tile->pixels = nullptr;
  tile->top = -1;
  tile->left = -1;
  tile->rows = -1;
}

// The sizes of the pyramid's levels with an area, without the 20-level limit;
// calls visit(level, width, height) for each and answers the count.
template <typename Visit>
int32_t ForEachLevelWithArea(int32_t width, int32_t height, Visit visit) {
  int32_t n = 0;
  for (;; ++n) {
    int32_t w = 0;
    int32_t h = 0;
    MipLevelSize(width, height, n, &w, &h);
    // The product is taken in 64 bits because two large sides would overflow 32. The 0 x 0 size
    // that follows the last level ends the loop.
    if (static_cast<int64_t>(w) * h == 0) break;
    visit(n, w, h);
  }
  return n;
}

}  // namespace

// An unknown type answers 0 bytes, which AllocImageTiles turns into one-byte blocks instead of
// failing.
int32_t PixelTypeBytes(int32_t type) {
  switch (type) {
    case kPixelGrey8: return 1;
    case kPixelGrey16: return 2;
    case kPixelChannel16: return 2;
    case kPixelRGBA8: return 4;
    case kPixelRGBA16: return 8;
    case kPixelGreyF: return 4;
    case kPixelRGB16S: return 6;
    case kPixelRGBAF: return 16;
    default: return 0;
  }
}

int32_t PixelTypeChannels(int32_t type) {
  switch (type) {
    case kPixelRGBA8:
    case kPixelRGBA16:
    case kPixelRGBAF: return 4;
    case kPixelRGB16S: return 3;
    default: return 1;
  }
}

// Divides the pixel size by the channel count: 8 / 4 = 2 for kPixelRGBA16 and 6 / 3 = 2 for
// kPixelRGB16S. Single-channel types keep the full size.
int32_t PixelTypeChannelBytes(int32_t type) {
  const int32_t bytes = PixelTypeBytes(type);
  switch (type) {
    case kPixelRGBA8:
    case kPixelRGBA16:
    case kPixelRGBAF: return bytes / 4;
    case kPixelRGB16S: return bytes / 3;
    default: return bytes;
  }
}

// Only the four types listed scale to a white value. kPixelChannel16 and kPixelRGB16S fall to 1
// along with the float types, although they store integers.
float PixelTypeMaxValue(int32_t type) {
  switch (type) {
    case kPixelGrey8:
    case kPixelRGBA8: return 255.0f;
    case kPixelGrey16:
    case kPixelRGBA16: return 32768.0f;
    default: return 1.0f;
  }
}

// Starts again from level 0 at each call, since the rounding at one level feeds the next. For 700
// x 300 the levels run 350 x 150, 176 x 76, 88 x 38, 44 x 20, 22 x 10, 12 x 6, 6 x 4, 4 x 2, 2 x
// 1, 1 x 1; level 11 is 0 x 0.
void MipLevelSize(int32_t width, int32_t height, int32_t n, int32_t* outWidth, int32_t* outHeight) {
  assert(outWidth != nullptr && outHeight != nullptr);
  if (n <= 0) {
    *outWidth = width;
    *outHeight = height;
    return;
  }
  // Halve each side, round up, and make an odd size of 3 or more even; the
  // first 1 x 1 level is the last.
  auto halve = [](float value) {
    float t = static_cast<float>(static_cast<double>(value) * 0.5);
    if (t != std::floor(t)) t = std::floor(t) + 1.0f;
    // The threshold of 3 leaves a side of 1 alone. Were 1 made even too, a side would go 2, 2, 2
    // and never reach 1.
    if (t >= 3.0f && std::fmod(t, 2.0f) != 0.0f) t += 1.0f;
    return t;
  };
  float fw = static_cast<float>(width);
  float fh = static_cast<float>(height);
  int32_t firstUnit = -1;
  for (int32_t step = 1; step <= n; ++step) {
    fw = halve(fw);
    fh = halve(fh);
    // A side that reaches 1 early stays there, as half of 1 rounds up to 1, while the longer side
    // goes on shrinking.
    if (firstUnit < 0 && fw == 1.0f && fh == 1.0f) firstUnit = step;
  }
  if (firstUnit >= 0 && n > firstUnit) {
    *outWidth = 0;
    *outHeight = 0;
    return;
  }
  *outWidth = fw > 0.0f ? static_cast<int32_t>(fw) : 0;
  *outHeight = fh > 0.0f ? static_cast<int32_t>(fh) : 0;
}

// Stops at kMaxLevels so that the result can index the per-level arrays. A picture without area
// also answers 0, so callers that care check the size first.
int32_t MipTopLevel(int32_t width, int32_t height) {
  int32_t top = 0;
  for (int32_t l = 0; l < kMaxLevels; ++l) {
    int32_t w = 0;
    int32_t h = 0;
    MipLevelSize(width, height, l, &w, &h);
    if (static_cast<int64_t>(w) * h == 0) break;
    top = l;
  }
  return top;
}

// For 4 x 2 the levels hold 8 + 2 + 1 = 11 pixels. The sum is 64-bit, as is each product.
int64_t PyramidPixelCount(VRect rect, bool padded) {
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (width < 1 || height < 1) return 0;
  const int32_t top = MipTopLevel(width, height);
  const int32_t pad = padded ? 2 : 0;
  int64_t pixels = 0;
  for (int32_t l = 0; l <= top; ++l) {
    int32_t w = 0;
    int32_t h = 0;
    MipLevelSize(width, height, l, &w, &h);
    pixels += static_cast<int64_t>(w + pad) * (h + pad);
  }
  return pixels;
}

// For 700 x 300 level 0 needs 2 x 1 tiles and levels 1 to 10 one each, 12 in all. Unlike
// MipTopLevel this has no level limit, so a table can hold more entries than AllocImageTiles
// fills; the surplus stays fresh.
int32_t PyramidTileCount(int32_t width, int32_t height, bool padded) {
  if (width < 1 || height < 1) return 0;
  const int32_t pad = padded ? 2 : 0;
  int64_t tiles = 0;
  ForEachLevelWithArea(width, height, [&](int32_t, int32_t w, int32_t h) {
    tiles += static_cast<int64_t>(CeilDiv(w + pad, kTileSide)) * CeilDiv(h + pad, kTileSide);
  });
  // A count beyond 32 bits cannot be held; callers refuse such a picture.
  if (tiles > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(tiles);
}

// Clears the record without freeing anything, so an image that still holds tiles must be released
// first or its blocks are lost.
void ImageInit(TiledImage* image, EngineState* owner, BufferProcs* allocator) {
  assert(image != nullptr);
  // A fresh record holds no garbage: an embedded image that is never created
  // must still release and destroy as empty.
  std::memset(image, 0, sizeof(TiledImage));
  image->owner = owner;
  image->allocator = allocator;
  image->edgeMode = kEdgeClamp;
  image->tileCount = 0;
  image->tiles = nullptr;
  image->tilesBlock = 0;
  BuildLanczosKernel(&image->kernel);
}

// Overwrites the table pointer and handle, so the caller must have released an earlier table.
bool AllocTileTable(TiledImage* image, int32_t count) {
  if (count < 0 || count > kMaxTableEntries) return false;
  // One entry at least, so that an allocated table is never a null block.
  const int32_t bytes = static_cast<int32_t>(sizeof(ImageTile)) * (count > 0 ? count : 1);
  void* table = ImageBlockAlloc(bytes, &image->tilesBlock, image->allocator);
  if (table == nullptr) return false;
  image->tiles = static_cast<ImageTile*>(table);
  image->tileCount = count;
  // Every entry is made fresh before any tile is allocated, so the table can be released at any
  // point from here on.
  for (int32_t i = 0; i < count; ++i) SetTileFresh(&image->tiles[i]);
  return true;
}

// Tiles go before the table, because the table holds their pointers and handles. Level sizes and
// other geometry stay as they were.
void ReleaseImageTiles(TiledImage* image) {
  if (image == nullptr || image->tiles == nullptr) return;
  for (int32_t i = 0; i < image->tileCount; ++i) {
    ImageTile* tile = &image->tiles[i];
    if (tile->pixels != nullptr) ImageBlockFree(&tile->pixels, &tile->block, image->allocator);
  }
  void* table = image->tiles;
  ImageBlockFree(&table, &image->tilesBlock, image->allocator);
  // The null pointer makes a second release do nothing and lets ImageHasTiles answer false.
  image->tiles = nullptr;
  image->tileCount = 0;
}

// Numbers the tiles level by level, row by row, left to right; the pixel lookup formula depends on
// this order. It reads image->padded, which must therefore be set beforehand.
bool AllocImageTiles(TiledImage* image, int32_t pixelType, int32_t width, int32_t height) {
  const int32_t count = PyramidTileCount(width, height, image->padded != 0);
  if (count < 0 || !AllocTileTable(image, count)) return false;
  const int32_t top = MipTopLevel(width, height);
  image->topLevel = top;
  const int32_t bpp = PixelTypeBytes(pixelType);
  int32_t t = 0;
  for (int32_t l = 0; l <= top; ++l) {
    int32_t w = 0;
    int32_t h = 0;
    MipLevelSize(width, height, l, &w, &h);
    image->firstTile[l] = t;
    image->tilesPerRow[l] = CeilDiv(w, kTileSide);
    const int32_t tileRows = CeilDiv(h, kTileSide);
    for (int32_t ty = 0; ty < tileRows; ++ty) {
      for (int32_t tx = 0; tx < image->tilesPerRow[l]; ++tx) {
        ImageTile* tile = &image->tiles[t];
        // Only the height is cut to the level: at 700 rows the second tile row holds 188. The
        // width stays 512 so that the row stride is the same in every tile.
        tile->rows = TileSpan(ty, h, kTileSide);
        tile->left = kTileSide * tx;
        tile->top = kTileSide * ty;
        // Types without bytes still get a (one-byte) block, so that every
        // allocated tile is distinguishable from a fresh entry.
        const int32_t bytes = bpp > 0 ? tile->rows * bpp * kTileSide : 1;
        // The largest tile, 512 rows of 16-byte pixels, takes 4194304 bytes, well within int32_t.
        tile->pixels = ImageBlockAlloc(bytes, &tile->block, image->allocator);
        if (tile->pixels == nullptr) {
          // Frees the tiles made so far and the table; the entries not yet reached are still fresh
          // and are skipped.
          ReleaseImageTiles(image);
          image->contentState = 0;
          return false;
        }
        // Written for each tile, so the level's final tile leaves its index here.
        image->lastTile[l] = t;
        ++t;
      }
    }
  }
  return true;
}

// Fills all kMaxLevels entries, so an image created again keeps no values from a taller pyramid.
// Both sides must be at least 1, as the divisions rely on it.
void ComputeLevelGeometry(VRect rect, TiledImage* image, int32_t bytesPerPixel) {
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const int32_t top = MipTopLevel(width, height);
  image->topLevel = top;
  const float w0 = static_cast<float>(width);
  const float h0 = static_cast<float>(height);
  for (int32_t l = 0; l < kMaxLevels; ++l) {
    int32_t w = 0;
    int32_t h = 0;
    if (l <= top) MipLevelSize(width, height, l, &w, &h);
    image->levelWidth[l] = image->sampleWidth[l] = w;
    image->levelHeight[l] = image->sampleHeight[l] = h;
    image->levelMaxX[l] = w - 1;
    image->levelMaxY[l] = h - 1;
    image->levelMaxXf[l] = static_cast<float>(w - 1);
    image->levelMaxYf[l] = static_cast<float>(h - 1);
    // Levels past the top are 0 x 0; leaving here avoids dividing by zero.
    if (l > top) {
      image->invLevelWidth[l] = image->invLevelHeight[l] = 0.0f;
      image->uScale[l] = image->vScale[l] = 0.0f;
      continue;
    }
    image->invLevelWidth[l] = static_cast<float>(1.0 / w);
    image->invLevelHeight[l] = static_cast<float>(1.0 / h);
    // The exact fraction of the nominal size, while the level's own size was
    // rounded up.
    const float p = std::ldexp(1.0f, -l);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Works out to the nominal width times 2^-l. A 700-wide picture gets about 175 at level 2,
    // where levelWidth is 176.
    image->uScale[l] = (p / (fw / w0)) * fw;
    image->vScale[l] = (p / (fh / h0)) * fh;
  }
  image->bytesPerPixel = bytesPerPixel;
  image->nominalWidth = image->levelWidth[0];
  image->nominalHeight = image->levelHeight[0];
  image->aspectU = 1.0f;
  image->aspectV = 1.0f;
  if (image->nominalWidth > image->nominalHeight) {
    image->aspectU = static_cast<float>(image->nominalWidth) / static_cast<float>(image->nominalHeight);
  }
  if (image->nominalHeight > image->nominalWidth) {
    image->aspectV = static_cast<float>(image->nominalHeight) / static_cast<float>(image->nominalWidth);
  }
  image->halfTexelU = static_cast<float>(0.5 / image->levelWidth[0]);
  image->halfTexelV = static_cast<float>(0.5 / image->levelHeight[0]);
}

// Old tiles are released before the new ones are allocated, so a failure there loses the previous
// picture as well. A bad size is refused earlier and leaves the image untouched.
bool ImageCreate(TiledImage* image, int32_t width, int32_t height, int32_t pixelType, int32_t wrapMode,
                 bool padded) {
  if (image == nullptr || width < 1 || height < 1) return false;
  // An image created again gives its old tiles back first.
  ReleaseImageTiles(image);
  // The padded layout is never requested; every image is laid out unpadded.
  (void)padded;
  image->padded = 0;
  // VRect is ordered top, left, bottom, right, hence height before width.
  const VRect rect = {0, 0, height, width};
  const int64_t pixels = PyramidPixelCount(rect, false);
  if (!AllocImageTiles(image, pixelType, width, height)) {
    // Whether the table or a tile failed, the image is left empty.
    image->contentState = 0;
    return false;
  }
  image->pixelType = pixelType;
  image->channels = PixelTypeChannels(pixelType);
  image->bytesPerChannel = PixelTypeChannelBytes(pixelType);
  ComputeLevelGeometry(rect, image, PixelTypeBytes(pixelType));
  image->wrapMode = wrapMode;
  // Needs bytesPerPixel, which ComputeLevelGeometry has just set.
  image->totalBytes = pixels * image->bytesPerPixel;
  image->edgeMode = kEdgeClamp;
  image->resampleMips = 0;
  image->mipState = kMipCreated;
  image->maxValue = PixelTypeMaxValue(pixelType);
  image->invMaxValue = static_cast<float>(1.0 / static_cast<double>(image->maxValue));
  image->contentState = 0;
  image->heapOwned = 0;
  return true;
}

bool ImageCreateUnpadded(TiledImage* image, int32_t width, int32_t height, int32_t pixelType,
                         int32_t wrapMode) {
  return ImageCreate(image, width, height, pixelType, wrapMode, false);
}

// Any count other than 1 or 2, including 3, gets kPixelRGBA8.
bool ImageCreateForChannels(TiledImage* image, int32_t width, int32_t height, int32_t channels,
                            int32_t wrapMode) {
  int32_t type = kPixelRGBA8;
  if (channels == 1) type = kPixelGrey8;
  if (channels == 2) type = kPixelChannel16;
  return ImageCreate(image, width, height, type, wrapMode, false);
}

TiledImage* ImageNew(EngineState* owner, int32_t width, int32_t height, int32_t pixelType,
                     int32_t wrapMode, bool padded, BufferProcs* allocator) {
  void* record = std::malloc(sizeof(TiledImage));
  if (record == nullptr) return nullptr;
  TiledImage* image = static_cast<TiledImage*>(record);
  // malloc leaves the record undefined, and ImageCreate would try to free whatever its tile
  // pointer held.
  ImageInit(image, owner, allocator);
  if (!ImageCreate(image, width, height, pixelType, wrapMode, padded)) {
    std::free(record);
    return nullptr;
  }
  // Set after ImageCreate, which clears the flag.
  image->heapOwned = 1;
  return image;
}

void ImageRelease(TiledImage* image) {
  if (image == nullptr) return;
  ReleaseImageTiles(image);
  image->contentState = 0;
}

// A record that is not heap-owned loses only its tiles; the caller's pointer stays valid and is
// not nulled.
void ImageDestroy(TiledImage** imageRef) {
  if (imageRef == nullptr || *imageRef == nullptr) return;
  TiledImage* image = *imageRef;
  ReleaseImageTiles(image);
  image->contentState = 0;
  if (image->heapOwned) {
    std::free(image);
    *imageRef = nullptr;
  }
}

// The bottom follows the rows held, but the right edge is always left + 512, even past the level:
// the second tile of a 700-wide level ends at 1024.
VRect ImageTileRect(const TiledImage* image, int32_t i) {
  if (image == nullptr || image->tiles == nullptr || i < 0 || i >= image->tileCount) return VRect{0, 0, 0, 0};
  const ImageTile& tile = image->tiles[i];
  return VRect{tile.top, tile.left, tile.top + tile.rows, tile.left + kTileSide};
}

VRect ImageLevelRect(const TiledImage* image, int32_t n) {
  if (image == nullptr || n < 0 || n > image->topLevel) return VRect{0, 0, 0, 0};
  return VRect{0, 0, image->levelHeight[n], image->levelWidth[n]};
}

// Compares pixel size, not type, so kPixelRGBA8 and kPixelGreyF images of equal size match at 4
// bytes. Neither pointer may be null.
bool ImageSameLayout(const TiledImage* a, const TiledImage* b) {
  return a->levelWidth[0] == b->levelWidth[0] && a->levelHeight[0] == b->levelHeight[0] &&
         a->bytesPerPixel == b->bytesPerPixel && a->topLevel == b->topLevel;
}

bool ImageSameSize(const TiledImage* a, const TiledImage* b) {
  return a->levelWidth[0] == b->levelWidth[0] && a->levelHeight[0] == b->levelHeight[0];
}

bool ImageHasTiles(const TiledImage* image) {
  return image != nullptr && image->tiles != nullptr && image->tileCount > 0;
}

// Reads the exponent field of an IEEE 754 float and removes its bias of 127: 8.0 gives 3, and 0
// gives -127. The sign is ignored.
int32_t FloatExponent(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof(bits));
  return static_cast<int32_t>((bits >> 23) & 255u) - 127;
}

float FastLog2(float x) {
  if (x <= 1.0f) return 0.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof(bits));
  const float e = static_cast<float>((bits >> 23) & 255u);
  const float m = static_cast<float>(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
  const float d = m - 0.5f;
  // The curve stands in for the logarithm between powers of two. It takes off 0.1 at both ends of
  // the mantissa range, which 126.9 in place of 127 gives back: 8 yields 130 - 126.9 - 0.1 = 3,
  // and 6 yields 129 - 126.9 + 0.5 = 2.6 against a true 2.585.
  return e - 126.9f + m - 0.4f * d * d;
}

// Derivatives of 4, 0, 0, 8 give extents 4 and 8, mean 6 and level 2.6, capped at topLevel. The
// inputs count as magnitudes, as no sign is removed here.
float MipLevelForFootprint(float dudx, float dvdx, float dudy, float dvdy, const TiledImage* image) {
  const float a = dudx > dvdx ? dudx : dvdx;
  const float b = dudy > dvdy ? dudy : dvdy;
  const float s = a + (b - a) * 0.5f;
  // One texel or less per output pixel is magnification, which level 0 serves.
  if (s <= 1.0f) return 0.0f;
  const float level = FastLog2(s);
  const float top = static_cast<float>(image->topLevel);
  return level < top ? level : top;
}
