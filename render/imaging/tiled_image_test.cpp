/*
 * Checks the mip pyramid of tiled images: the level sizes, the tile numbering, the geometry
 * derived from them and the memory they hold. Expected values are worked out by hand, or taken
 * from the size helpers and compared with what ImageCreate stored. Images live in an ImageHolder,
 * which pairs ImageInit with ImageRelease. The block counter and the allocation-failure switch are
 * shared beyond a single image, so memory tests compare with a count taken at their start and set
 * the switch back to -1.
 */
#include "render/imaging/tiled_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "render/imaging/image_blocks.h"

namespace {

typedef std::vector<std::pair<int32_t, int32_t>> Sizes;

// Collects the sizes from level 0 up to and including the top level, so comparing two lists also
// checks the number of levels.
Sizes LevelSizes(int32_t w, int32_t h) {
  Sizes sizes;
  const int32_t top = MipTopLevel(w, h);
  for (int32_t l = 0; l <= top; ++l) {
    int32_t lw = 0, lh = 0;
    MipLevelSize(w, h, l, &lw, &lh);
    sizes.push_back({lw, lh});
  }
  return sizes;
}

// Ties the image's tiles to a scope. A failed ASSERT returns from the test early, and the
// destructor still releases the tiles before unique_ptr frees the struct.
struct ImageHolder {
  std::unique_ptr<TiledImage> image = std::make_unique<TiledImage>();
  ImageHolder() { ImageInit(image.get(), nullptr); }
  ~ImageHolder() { ImageRelease(image.get()); }
};

}  // namespace

// An odd size above 1 goes up to the next even one: 500 halves to 250, then 125 becomes 126, then
// 63 becomes 64. A size of 1 stays 1, and even a 1 x 1 picture has a second level.
TEST(TiledImage, LevelSizesHalveRoundUpAndMakeOddSizesEven) {
  struct Case {
    int32_t w, h;
    Sizes levels;
  };
  const Case cases[] = {
      {1000, 500,
       {{1000, 500}, {500, 250}, {250, 126}, {126, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      {5, 5, {{5, 5}, {4, 4}, {2, 2}, {1, 1}}},
      {3, 3, {{3, 3}, {2, 2}, {1, 1}}},
      {1, 100, {{1, 100}, {1, 50}, {1, 26}, {1, 14}, {1, 8}, {1, 4}, {1, 2}, {1, 1}}},
      {1, 1, {{1, 1}, {1, 1}}},
      {2, 2, {{2, 2}, {1, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelSizes(c.w, c.h), c.levels) << c.w << " x " << c.h;

  const Sizes s513 = LevelSizes(513, 300);
  // Stops here if the list is too short, since the lines below index up to level 3.
  ASSERT_GE(s513.size(), 4u);
  EXPECT_EQ(s513[1], std::make_pair(258, 150));
  EXPECT_EQ(s513[2], std::make_pair(130, 76));
  EXPECT_EQ(s513[3], std::make_pair(66, 38));

  // The top level of 1000 x 500 is 10. Level 11 must overwrite both outputs with 0, and starting
  // from -1 shows that they were written.
  int32_t w = -1, h = -1;
  MipLevelSize(1000, 500, 11, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(TiledImage, VeryLongPicturesStopAtLevel19) {
  // 2^19 reaches 1 after exactly 19 halvings; twice as long stops at 2 x 1.
  EXPECT_EQ(MipTopLevel(524288, 1), 19);
  EXPECT_EQ(LevelSizes(524288, 1).back(), std::make_pair(1, 1));
  EXPECT_EQ(MipTopLevel(1048576, 1), 19);
  EXPECT_EQ(LevelSizes(1048576, 1).back(), std::make_pair(2, 1));
  EXPECT_EQ(PyramidTileCount(1, 1, false), 2);
  // The tile count goes on past level 19 to the 1 x 1 level.
  EXPECT_EQ(PyramidTileCount(1048576, 1, false), 2048 + 1024 + 512 + 256 + 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1 +
                                                      1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1);
}

// Tiles are numbered row by row within a level, and the next level continues the numbering. Here
// level 0 takes tiles 0 to 5, so level 1 starts at 6.
TEST(TiledImage, CreateLaysOutTilesLevelByLevel) {
  ImageHolder h;
  TiledImage* im = h.image.get();
  ASSERT_TRUE(ImageCreate(im, 600, 1100, kPixelRGBA8, kWrapColumns, false));
  EXPECT_EQ(im->topLevel, MipTopLevel(600, 1100));
  EXPECT_EQ(im->tileCount, PyramidTileCount(600, 1100, false));
  EXPECT_EQ(im->firstTile[0], 0);
  EXPECT_EQ(im->tilesPerRow[0], 2);
  EXPECT_EQ(im->lastTile[0], 5);  // 2 x 3 tiles
  EXPECT_EQ(im->firstTile[1], 6);
  // The second tile of a 600-wide level spans columns 512..1024 in memory.
  const VRect r = ImageTileRect(im, 1);
  EXPECT_EQ(r.left, 512);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 512);
  // The bottom row of tiles keeps just the 76 rows left over, although a tile's width in memory
  // stays 512.
  EXPECT_EQ(im->tiles[5].rows, 1100 - 1024);
  for (int32_t l = 1; l <= im->topLevel; ++l) EXPECT_EQ(im->firstTile[l], im->lastTile[l - 1] + 1);
  EXPECT_EQ(im->lastTile[im->topLevel], im->tileCount - 1);

  EXPECT_EQ(im->bytesPerPixel, 4);
  EXPECT_EQ(im->channels, 4);
  EXPECT_EQ(im->bytesPerChannel, 1);
  EXPECT_EQ(im->maxValue, 255.0f);
  EXPECT_EQ(im->edgeMode, kEdgeClamp);
  EXPECT_EQ(im->wrapMode, kWrapColumns);
  EXPECT_EQ(im->mipState, kMipCreated);
  EXPECT_EQ(im->totalBytes, PyramidPixelCount(VRect{0, 0, 1100, 600}, false) * 4);
}

// The scales use the exact quotient, not the rounded level size: at level 3, 1000 / 8 = 125 and
// 500 / 8 = 62.5, while the stored level is 126 x 64. The largest coordinates and the inverse
// width follow the stored size.
TEST(TiledImage, GeometryOfLevels) {
  ImageHolder h;
  TiledImage* im = h.image.get();
  ASSERT_TRUE(ImageCreate(im, 1000, 500, kPixelRGBAF, kWrapClamp, false));
  EXPECT_EQ(im->levelWidth[3], 126);
  EXPECT_FLOAT_EQ(im->uScale[3], 125.0f);
  EXPECT_FLOAT_EQ(im->vScale[3], 62.5f);
  EXPECT_EQ(im->levelMaxX[3], 125);
  EXPECT_EQ(im->levelMaxYf[2], 125.0f);
  EXPECT_FLOAT_EQ(im->invLevelWidth[3], 1.0f / 126.0f);
  EXPECT_EQ(im->bytesPerChannel, 4);
  EXPECT_EQ(im->maxValue, 1.0f);

  ImageHolder g;
  ASSERT_TRUE(ImageCreate(g.image.get(), 100, 50, kPixelRGBA16, kWrapClamp, false));
  EXPECT_FLOAT_EQ(g.image->aspectU, 2.0f);
  EXPECT_FLOAT_EQ(g.image->aspectV, 1.0f);
  // Half a texel is 0.5 / 100 across and 0.5 / 50 down.
  EXPECT_FLOAT_EQ(g.image->halfTexelU, 0.005f);
  EXPECT_FLOAT_EQ(g.image->halfTexelV, 0.01f);
  EXPECT_FLOAT_EQ(g.image->invMaxValue, 1.0f / 32768.0f);
}

// In each row the pixel bytes equal channels times channel bytes. Types 6 and 8 report zero bytes
// but still one channel.
TEST(TiledImage, PixelTypeTable) {
  struct Row {
    int32_t type, bytes, channels, channelBytes;
  };
  const Row rows[] = {{0, 1, 1, 1}, {1, 2, 1, 2}, {2, 2, 1, 2}, {3, 4, 4, 1}, {4, 8, 4, 2},
                      {5, 4, 1, 4}, {6, 0, 1, 0}, {7, 6, 3, 2}, {8, 0, 1, 0}, {9, 16, 4, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(PixelTypeBytes(r.type), r.bytes) << r.type;
    EXPECT_EQ(PixelTypeChannels(r.type), r.channels) << r.type;
    EXPECT_EQ(PixelTypeChannelBytes(r.type), r.channelBytes) << r.type;
  }
}

TEST(TiledImage, BadArgumentsAndFailedAllocationsLeaveNothing) {
  // Counted before the image exists, so that anything left behind by a failed call shows as a
  // difference.
  const int64_t live = ImageBlocksLive();
  ImageHolder h;
  TiledImage* im = h.image.get();
  EXPECT_FALSE(ImageCreate(nullptr, 10, 10, kPixelRGBA8, 0, false));
  EXPECT_FALSE(ImageCreate(im, 0, 10, kPixelRGBA8, 0, false));
  EXPECT_FALSE(ImageCreate(im, 10, -3, kPixelRGBA8, 0, false));
  EXPECT_EQ(im->tiles, nullptr);
  EXPECT_EQ(ImageBlocksLive(), live);

  // The table fails: empty, its content forgotten.
  im->contentState = 101;
  ImageBlockFailAfter(0);
  EXPECT_FALSE(ImageCreate(im, 100, 100, kPixelRGBA8, 0, false));
  ImageBlockFailAfter(-1);
  EXPECT_EQ(im->tiles, nullptr);
  EXPECT_EQ(im->tileCount, 0);
  EXPECT_EQ(im->contentState, 0);

  // The table and three tiles succeed, the fourth tile fails.
  im->contentState = 101;
  ImageBlockFailAfter(4);
  EXPECT_FALSE(ImageCreate(im, 1500, 1500, kPixelRGBA8, 0, false));
  ImageBlockFailAfter(-1);
  EXPECT_EQ(im->tiles, nullptr);
  EXPECT_EQ(im->tileCount, 0);
  EXPECT_EQ(im->contentState, 0);
  EXPECT_EQ(ImageBlocksLive(), live);

  // A picture whose tile count does not fit 32 bits is refused.
  EXPECT_FALSE(ImageCreate(im, 2000000000, 2000000000, kPixelGrey8, 0, false));
  EXPECT_EQ(ImageBlocksLive(), live);

  EXPECT_EQ(ImageNew(nullptr, 0, 5, kPixelRGBA8, 0, false), nullptr);
}

TEST(TiledImage, ReleaseRecreateAndDestroy) {
  const int64_t live = ImageBlocksLive();
  ImageHolder h;
  TiledImage* im = h.image.get();
  ASSERT_TRUE(ImageCreate(im, 700, 300, kPixelRGBA8, 0, false));
  const int64_t afterFirst = ImageBlocksLive();
  // Created again at another size: the old tiles are given back first.
  ASSERT_TRUE(ImageCreate(im, 100, 100, kPixelRGBA16, 0, false));
  // 700 x 300 takes 12 tiles over its levels and 100 x 100 takes 8, so the count falls only if the
  // first set was freed.
  EXPECT_LT(ImageBlocksLive(), afterFirst);
  im->contentState = 101;
  ImageRelease(im);
  EXPECT_EQ(im->contentState, 0);
  EXPECT_EQ(im->tiles, nullptr);
  EXPECT_EQ(ImageBlocksLive(), live);
  ImageRelease(im);  // twice: nothing
  EXPECT_EQ(ImageBlocksLive(), live);
  ImageRelease(nullptr);

  TiledImage* heap = ImageNew(nullptr, 64, 32, kPixelRGBAF, kWrapBoth, false);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->heapOwned, 1);
  ImageDestroy(&heap);
  EXPECT_EQ(heap, nullptr);
  EXPECT_EQ(ImageBlocksLive(), live);

  // An embedded image is emptied but stays.
  ASSERT_TRUE(ImageCreate(im, 10, 10, kPixelRGBA8, 0, false));
  // ImageDestroy may null the pointer it is given, so it gets a copy. Only the heap-owned image
  // above has its pointer cleared.
  TiledImage* ref = im;
  ImageDestroy(&ref);
  EXPECT_EQ(ref, im);
  EXPECT_EQ(im->tiles, nullptr);
  EXPECT_EQ(ImageBlocksLive(), live);
}

TEST(TiledImage, LevelRectsAndLayouts) {
  ImageHolder a, b, c;
  ASSERT_TRUE(ImageCreate(a.image.get(), 64, 64, kPixelRGBA8, 0, false));
  ASSERT_TRUE(ImageCreate(b.image.get(), 64, 64, kPixelRGBA8, 1, false));
  ASSERT_TRUE(ImageCreate(c.image.get(), 64, 64, kPixelRGBA16, 0, false));
  EXPECT_EQ(a.image->topLevel, 6);
  const VRect r = ImageLevelRect(a.image.get(), 2);
  EXPECT_EQ(r.bottom, 16);
  EXPECT_EQ(r.right, 16);
  const VRect none = ImageLevelRect(a.image.get(), 7);
  // OR-ing the fields gives 0 only when all of them are 0. Level 7 lies one past the top level.
  EXPECT_EQ(none.bottom | none.right | none.top | none.left, 0);
  const VRect none2 = ImageLevelRect(nullptr, 0);
  EXPECT_EQ(none2.bottom | none2.right, 0);
  // The wrap mode does not count towards the layout, but the pixel type does. ImageSameSize
  // ignores the pixel type.
  EXPECT_TRUE(ImageSameLayout(a.image.get(), b.image.get()));
  EXPECT_FALSE(ImageSameLayout(a.image.get(), c.image.get()));
  EXPECT_TRUE(ImageSameSize(a.image.get(), c.image.get()));
}

TEST(TiledImage, LevelArithmetic) {
  EXPECT_NEAR(FastLog2(2.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(FastLog2(4.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(FastLog2(1.5f), 0.6f, 0.01f);
  // Inputs of 1 and below give 0, not a negative logarithm.
  EXPECT_EQ(FastLog2(0.5f), 0.0f);
  EXPECT_EQ(FastLog2(1.0f), 0.0f);
  for (float x = 1.0f; x < 64.0f; x *= 1.07f) EXPECT_NEAR(FastLog2(x), std::log2(x), 0.02f) << x;
  EXPECT_EQ(FloatExponent(1.0f), 0);
  EXPECT_EQ(FloatExponent(0.75f), -1);
  // Zero has an exponent field of 0, which less the float bias of 127 gives -127.
  EXPECT_EQ(FloatExponent(0.0f), -127);
  EXPECT_EQ(FloatExponent(1024.0f), 10);

  ImageHolder h;
  ASSERT_TRUE(ImageCreate(h.image.get(), 64, 64, kPixelRGBA8, 0, false));
  EXPECT_EQ(MipLevelForFootprint(1, 1, 1, 1, h.image.get()), 0.0f);
  // The level is clamped to the pyramid: log2 of 1000 is nearly 10, but a 64 x 64 image ends at
  // level 6.
  EXPECT_EQ(MipLevelForFootprint(1000, 1000, 1000, 1000, h.image.get()), 6.0f);
  EXPECT_NEAR(MipLevelForFootprint(4, 1, 4, 2, h.image.get()), 2.0f, 1e-5f);
}
