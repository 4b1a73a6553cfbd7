/*
 * Imports a host image into the engine's tiled source image and checks the result against the
 * host's own pixels. Each test builds an image, keeps a copy and hands a step to RunSourceTest,
 * which runs it from the start selector once the engine is set up. Engine state is checked inside
 * the step, requests and the run's result after it. Some tests swap the filter record's
 * advanceState for their own during the import and put the real one back afterwards; since that
 * callback takes no arguments, its state lives in file-level globals.
 */
#include "frame/source_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/entry/source_test_host.h"
#include "host/test_images.h"

namespace {

// The host's sample of plane p at (x, y), normalised as the source holds it
// (8-bit 0..255, 16-bit 0..32768, float as is).
double HostSample(const HostImage& image, int32_t x, int32_t y, int32_t p) {
  const int32_t planes = ImagePlanes(image);
  // Samples are interleaved by pixel, and i counts samples, not bytes, hence the factors 2 and 4
  // below. In a 700-wide RGB image, plane 1 at (2, 1) is sample (700 + 2) * 3 + 1 = 2107, at byte
  // 4214 when 16-bit.
  const size_t i = (static_cast<size_t>(y) * image.width + x) * planes + p;
  if (image.depth == 8) return image.pixels[i];
  if (image.depth == 16) {
    // The pixels are a plain byte array, so wider samples are copied out rather than read through
    // a cast pointer.
    uint16_t v;
    std::memcpy(&v, image.pixels.data() + i * 2, 2);
    return v;
  }
  float v;
  std::memcpy(&v, image.pixels.data() + i * 4, 4);
  return v;
}

// The level-0 pixel of the source image as four channel values.
void SourcePixel(const TiledImage* image, int32_t x, int32_t y, double out[4]) {
  // The high bits of x and y choose the tile, the low bits the place in it. With 512-wide tiles, x
  // = 699 is column 187 of the second tile.
  const ImageTile& tile =
      image->tiles[image->firstTile[0] + (y >> kTileShift) * image->tilesPerRow[0] + (x >> kTileShift)];
  const int64_t e = static_cast<int64_t>(y & kTileMask) * kTileSide + (x & kTileMask);
  switch (image->pixelType) {
    case kPixelRGBA8: {
      // An 8-bit pixel is one 32-bit word with the first channel in the top byte, so it is taken
      // apart by shifts; the wider types hold four separate values.
      const uint32_t w = static_cast<const uint32_t*>(tile.pixels)[e];
      out[0] = w >> 24;
      out[1] = (w >> 16) & 0xFF;
      out[2] = (w >> 8) & 0xFF;
      out[3] = w & 0xFF;
      return;
    }
    case kPixelRGBA16:
      for (int32_t c = 0; c < 4; ++c) out[c] = static_cast<const uint16_t*>(tile.pixels)[e * 4 + c];
      return;
    default:
      for (int32_t c = 0; c < 4; ++c) out[c] = static_cast<const float*>(tile.pixels)[e * 4 + c];
      return;
  }
}

// Every level-0 pixel equals the host's: grey expanded to RGB, full alpha
// when the image has no transparency.
void ExpectSourceEqualsHost(const TiledImage* source, const HostImage& image) {
  // Opaque alpha on the same scale that HostSample returns for this depth.
  const double full = image.depth == 8 ? 255 : image.depth == 16 ? 32768 : 1;
  int32_t mismatches = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      double px[4];
      SourcePixel(source, x, y, px);
      for (int32_t c = 0; c < 4; ++c) {
        double expected;
        if (c < 3) {
          expected = HostSample(image, x, y, image.colourPlanes == 1 ? 0 : c);
        } else {
          // The alpha plane follows the colour planes, so its index is 1 for grey and 3 for RGB.
          expected = image.hasAlpha ? HostSample(image, x, y, image.colourPlanes) : full;
        }
        // Exact comparison is valid because a double holds every 8-bit, 16-bit and float sample
        // without rounding. Mismatches are all counted, but only the first five are printed.
        if (px[c] != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << px[c] << " != " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The host image's format and the tile pixel type that SourcePixelType must choose for it.
struct ImportCase {
  int32_t depth, colourPlanes;
  bool alpha;
  int32_t pixelType;
};

// Serves only the TEST_P cases; the plain TESTs of the same name do not use this fixture or its
// parameter.
class SourceImport : public ::testing::TestWithParam<ImportCase> {};

// 700 x 530 needs two tiles each way, with the right and bottom ones only partly covered by the
// image.
TEST_P(SourceImport, LevelZeroEqualsTheHostsPixels) {
  const ImportCase c = GetParam();
  HostSession session;
  session.image = PatternImage(700, 530, c.colourPlanes, c.alpha, c.depth, 3);
  const HostImage original = session.image;
  bool imported = false;
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    // Checks inside the step are EXPECT, since a fatal ASSERT returns void and the lambda returns
    // bool.
    EXPECT_EQ(SourcePixelType(), c.pixelType);
    imported = ImportSourceImage(engine);
    const TiledImage* source = &engine->images[kSourceImage];
    EXPECT_EQ(gParams->sourceImported, 1);
    EXPECT_EQ(source->mipState, kMipBuilt);
    EXPECT_EQ(source->wrapMode, kWrapColumns);  // the default input: equirectangular
    EXPECT_EQ(source->edgeMode, kEdgeOverPoles);
    ExpectSourceEqualsHost(source, original);
    // Past the right edge the tile repeats the last column.
    double edge[4], beyond[4];
    SourcePixel(source, 699, 100, edge);
    // Column 1023 is the last of the second tile, 324 columns past the image's last, 699.
    SourcePixel(source, 1023, 100, beyond);
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(beyond[ch], edge[ch]);
    EXPECT_EQ(OutputFrameImage(), source);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
  EXPECT_TRUE(imported);
  // One request per tile, row by row, 512 wide also at the right edge.
  const std::vector<VRect> expected = {{0, 0, 512, 512}, {0, 512, 512, 1024}, {512, 0, 530, 512}, {512, 512, 530, 1024}};
  // The rects read top, left, bottom, right: rows stop at the image's bottom, 530, while columns
  // run on to 1024. The size must match before the loop indexes both lists.
  ASSERT_EQ(session.inRequests.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(VRectEqual(session.inRequests[i], expected[i])) << i;
  }
  EXPECT_EQ(session.image.pixels, original.pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, SourceImport,
                         ::testing::Values(ImportCase{8, 3, true, kPixelRGBA8}, ImportCase{8, 1, false, kPixelRGBA8},
                                           ImportCase{16, 1, false, kPixelRGBA16}, ImportCase{16, 3, true, kPixelRGBA16},
                                           ImportCase{32, 3, false, kPixelRGBAF}));

TEST(SourceImport, SmallImageIsReadInOneRequest) {
  HostSession session;
  session.image = PatternImage(300, 200, 3, false, 8);
  const HostImage original = session.image;
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    EXPECT_TRUE(ImportSourceImage(engine));
    ExpectSourceEqualsHost(&engine->images[kSourceImage], original);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
  EXPECT_EQ(session.inRequests.size(), 1u);
}

// The host's advanceState, failing from the third call on with failCode.
AdvanceStateProc gRealAdvanceState = nullptr;
int32_t gAdvanceCalls = 0;
int16_t gFailCode = 0;
// The first two calls reach the real host. Later ones return the code without calling it, so no
// pixels are delivered for them.
int16_t FailingAdvanceState() {
  if (++gAdvanceCalls >= 3) return gFailCode;
  return gRealAdvanceState();
}

// State copied inside the step, before SourceTestStart calls FinishFilter for the failed run.
struct FailedImport {
  bool imported;
  uint8_t sourceImported;
  int32_t mipState;
  uint16_t status;
  int16_t result;
};

// The image must need at least three requests, or the failure never happens; 1000 x 700 needs
// four.
FailedImport ImportWithHostFailingAtThirdTile(HostSession& session, int16_t code) {
  FailedImport seen = {};
  gAdvanceCalls = 0;
  gFailCode = code;
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    gRealAdvanceState = gFilterRecord->advanceState;
    gFilterRecord->advanceState = FailingAdvanceState;
    seen.imported = ImportSourceImage(engine);
    gFilterRecord->advanceState = gRealAdvanceState;
    seen.sourceImported = gParams->sourceImported;
    seen.mipState = engine->images[kSourceImage].mipState;
    seen.status = gStatusCode;
    seen.result = HostResult();
    // Even when this is true, the run fails, because SourceTestStart also tests the host result.
    return seen.imported;
  });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.result, code);
  return seen;
}

TEST(SourceImport, HostErrorAtTheThirdTileEndsTheRunWithNothingWritten) {
  HostSession session;
  session.image = PatternImage(1000, 700, 3, false, 8);
  const HostImage original = session.image;
  const FailedImport seen = ImportWithHostFailingAtThirdTile(session, -108);
  EXPECT_FALSE(seen.imported);
  EXPECT_EQ(seen.sourceImported, 0);
  EXPECT_EQ(seen.mipState, kMipCreated);
  EXPECT_EQ(seen.status, kStatusImportFailed);
  EXPECT_EQ(seen.result, -108);
  // Exactly three calls: the import asks for no fourth tile after the error.
  EXPECT_EQ(gAdvanceCalls, 3);
  EXPECT_EQ(session.image.pixels, original.pixels);
}

// Unlike the error -108, the cancel code -128 lets the import finish, though status and result
// still report it.
TEST(SourceImport, CancelAtTheThirdTileStillCompletesTheSource) {
  HostSession session;
  session.image = PatternImage(1000, 700, 3, false, 8);
  const HostImage original = session.image;
  const FailedImport seen = ImportWithHostFailingAtThirdTile(session, -128);
  // The run still ends with the cancel, but the source is complete enough
  // that the run does not read the host again.
  EXPECT_TRUE(seen.imported);
  EXPECT_EQ(seen.sourceImported, 1);
  EXPECT_EQ(seen.mipState, kMipBuilt);
  EXPECT_EQ(seen.status, kStatusImportFailed);
  EXPECT_EQ(seen.result, -128);
  EXPECT_EQ(session.image.pixels, original.pixels);
}

// A host that delivers only the part of each request inside the image, in a
// buffer of exactly that size, and says so in the in rect.
std::vector<uint8_t> gClippedBand;
// Lets the real host fill its buffer first, then repacks the band and redirects the record to the
// copy.
int16_t ClippingAdvanceState() {
  const int16_t answer = gRealAdvanceState();
  if (answer != 0) return answer;
  const VRect filter = GetFilterRect();
  VRect in = GetInRect();
  const int32_t pixelBytes = (gFilterRecord->inHiPlane - gFilterRecord->inLoPlane + 1) * gFilterRecord->depth / 8;
  // For a 600-wide image the request 512..1024 keeps 600 - 512 = 88 columns; four 16-bit planes
  // make 8 bytes a pixel, so a row is 704 bytes.
  const int32_t columns = std::min(in.right, filter.right) - in.left;
  const int32_t rows = in.bottom - in.top;
  // The buffer is global because the importer reads it after this function returns, and assign may
  // move it, so inData is set anew on each call.
  gClippedBand.assign(static_cast<size_t>(columns) * pixelBytes * rows, 0);
  for (int32_t y = 0; y < rows; ++y) {
    std::memcpy(gClippedBand.data() + static_cast<size_t>(y) * columns * pixelBytes,
                static_cast<const uint8_t*>(gFilterRecord->inData) + static_cast<size_t>(y) * gFilterRecord->inRowBytes,
                static_cast<size_t>(columns) * pixelBytes);
  }
  in.right = in.left + columns;
  SetInRect(in);
  gFilterRecord->inData = gClippedBand.data();
  gFilterRecord->inRowBytes = columns * pixelBytes;
  return 0;
}

TEST(SourceImport, ReadsOnlyWhatTheHostDeliveredAndRepeatsTheEdge) {
  HostSession session;
  session.image = PatternImage(600, 520, 3, true, 16);
  const HostImage original = session.image;
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    gRealAdvanceState = gFilterRecord->advanceState;
    gFilterRecord->advanceState = ClippingAdvanceState;
    EXPECT_TRUE(ImportSourceImage(engine));
    gFilterRecord->advanceState = gRealAdvanceState;
    const TiledImage* source = &engine->images[kSourceImage];
    ExpectSourceEqualsHost(source, original);
    double edge[4], beyond[4];
    // Row 515 lies in the bottom tiles, which hold only 8 image rows, and column 1000 lies beyond
    // the delivered 88 columns.
    SourcePixel(source, 599, 515, edge);
    SourcePixel(source, 1000, 515, beyond);
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(beyond[ch], edge[ch]);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

}  // namespace
