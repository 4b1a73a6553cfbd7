/*
 * Checks the preview's zoom and size arithmetic, its buffer and the fetch of the host's zoomed
 * pixels, all against a fake host. The fixture points the global filter record, settings, engine
 * and result at its own objects, because the functions under test are handed the engine and reach
 * the rest through those globals. The tests that fetch follow one order: set the control
 * rectangle, SetupPreviewArea for the sizes, AllocPreviewBuffer for the memory, FetchProxyPreview
 * for the bytes. The buffer is planar: a whole plane of one byte per pixel, then the next.
 */
#include "frame/preview_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/test_fake_host.h"

namespace {

class PreviewAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetImage(kImageModeRGB, 8, 1000, 1000, 3);
    // Zoom needs a display callback: with displayPixels null, SetupPreviewArea falls back to
    // divisor 1, so the zoom tests depend on this stub being set.
    host.record.displayPixels = &Display;
    params = std::make_unique<ParameterRecord>();
    engine = std::make_unique<EngineState>();
    gFilterRecord = &host.record;
    gParams = params.get();
    gEngine = engine.get();
    gResult = &host.result;
  }
  void TearDown() override {
    // The buffer is reached through the engine, so it goes first, while the unique_ptr still holds
    // the engine. The globals are then cleared because they point into this fixture.
    FreePreviewBuffer(engine.get());
    gFilterRecord = nullptr;
    gParams = nullptr;
    gEngine = nullptr;
    gResult = nullptr;
  }
  static int16_t Display(const PixelMap*, const VRect*, int32_t, int32_t, void*) { return 0; }

  FakeHost host;
  std::unique_ptr<ParameterRecord> params;
  std::unique_ptr<EngineState> engine;
};

TEST_F(PreviewAreaTest, FitZoomTakesTheLargerCeilingRatio) {
  VRect image, control;
  MakeVRect(&image, 0, 0, 1000, 600);
  MakeVRect(&control, 0, 0, 400, 400);
  int32_t zoom = 0;
  // 1000 / 400 rounds up to 3 and 600 / 400 to 2; the larger, 3, makes both sides fit. The control
  // is then shrunk to the zoomed image: 1000 / 3 = 333 by 600 / 3 = 200.
  ComputeFitZoom(engine.get(), image, &control, &zoom);
  EXPECT_EQ(zoom, 3);
  EXPECT_EQ(engine->fitZoom, 3);
  EXPECT_EQ(control.right, 333);
  EXPECT_EQ(control.bottom, 200);
  MakeVRect(&image, 0, 0, 100, 50);  // smaller than the control
  ComputeFitZoom(engine.get(), image, &control, &zoom);
  EXPECT_EQ(zoom, 1);
  // An empty control or image has nothing to fit: zoom 1, no division.
  for (const VRect& empty : {VRect{0, 0, 0, 400}, VRect{0, 0, 400, 0}}) {
    MakeVRect(&image, 0, 0, 1000, 600);
    control = empty;
    ComputeFitZoom(engine.get(), image, &control, &zoom);
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(engine->fitZoom, 1);
    MakeVRect(&control, 0, 0, 400, 400);
    ComputeFitZoom(engine.get(), empty, &control, &zoom);
    EXPECT_EQ(zoom, 1);
  }
}

TEST_F(PreviewAreaTest, FitZoomOfADocumentWiderThan32767Pixels) {
  VRect image, control;
  // 40000 does not fit a signed 16-bit coordinate. 40000 / 500 = 80 and 20000 / 500 = 40, so the
  // width decides and the control keeps its 500 columns.
  MakeVRect(&image, 0, 0, 40000, 20000);
  MakeVRect(&control, 0, 0, 500, 500);
  int32_t zoom = 0;
  ComputeFitZoom(engine.get(), image, &control, &zoom);
  EXPECT_EQ(zoom, 80);
  EXPECT_EQ(control.right, 500);
  // Without zoom support the answer is 1, the fit divisor is kept.
  host.record.samplingSupport = 0;
  ComputeFitZoom(engine.get(), image, &control, &zoom);
  EXPECT_EQ(zoom, 1);
  EXPECT_EQ(engine->fitZoom, 80);
}

TEST_F(PreviewAreaTest, PreviewAreaIsTheZoomedImageCutToTheControl) {
  MakeVRect(&engine->previewControlRect, 0, 0, 2000, 2000);
  // 1000 / 3 = 333 on both sides, well inside the 2000 pixel control, so here the image and not
  // the control sets the size.
  SetupPreviewArea(engine.get(), 3);
  EXPECT_EQ(engine->previewArea.right, 333);
  EXPECT_EQ(engine->previewArea.bottom, 333);
  EXPECT_EQ(params->zoomDivisor, 3);
  EXPECT_EQ(engine->previewPlaneSize, 333 * 333);
  MakeVRect(&engine->previewControlRect, 0, 0, 100, 50);
  SetupPreviewArea(engine.get(), 0);  // treated as 1
  EXPECT_EQ(params->zoomDivisor, 1);
  EXPECT_EQ(engine->previewWidth, 100);
  EXPECT_EQ(engine->previewHeight, 50);
  AllocPreviewBuffer(engine.get());
  EXPECT_NE(engine->previewBuffer, nullptr);
  // Three planes of 100 * 50 bytes make 15000; the control is now the smaller rectangle and cuts
  // the 1000 pixel image.
  EXPECT_EQ(engine->previewBytes, 3 * 100 * 50);
  host.record.displayPixels = nullptr;  // no zoom support
  SetupPreviewArea(engine.get(), 4);
  EXPECT_EQ(params->zoomDivisor, 1);
}

}  // namespace

namespace {

TEST_F(PreviewAreaTest, TheProxyFetchCopiesTheHostsZoomedPlanesAsBytes) {
  for (const int16_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    host.SetImage(depth == 8 ? kImageModeRGB : depth == 16 ? kImageModeRGB48 : kImageModeRGB96, depth, 1000, 1000,
                  3);
    if (depth == 32) {
      // Floats in and beyond 0..1, and samples that are not numbers.
      const float values[] = {0.5f, -0.25f, 1.75f, std::numeric_limits<float>::quiet_NaN(), 0.999f, 0.0f, 1.0f};
      for (size_t i = 0; i < host.source.size() / 4; ++i)
        std::memcpy(host.source.data() + i * 4, &values[(i * 5 + i / 3) % 7], 4);
    }
    gFilterRecord = &host.record;
    MakeVRect(&engine->previewControlRect, 0, 0, 120, 90);
    params->zoomDivisor = 2;
    params->panX = params->panY = 0;
    // At zoom 2 the image is 500 by 500, which the 120 by 90 control cuts; the fetch therefore
    // covers source columns 0 to 238 and rows 0 to 178.
    SetupPreviewArea(engine.get(), 2);
    AllocPreviewBuffer(engine.get());
    ASSERT_NE(engine->previewBuffer, nullptr);
    ASSERT_EQ(engine->previewWidth, 120);
    ASSERT_EQ(engine->previewHeight, 90);
    FetchProxyPreview(engine.get());
    EXPECT_EQ(HostResult(), 0);
    EXPECT_EQ(host.advanceCalls, 3);  // one request per plane
    for (int32_t p = 0; p < 3; ++p)
      for (int32_t y = 0; y < 90; y += 7)
        for (int32_t x = 0; x < 120; x += 11) {
          // With zoom 2 and no pan, preview pixel (x, y) is source pixel (2x, 2y): the fake host
          // picks a sample and does not average the block.
          const uint8_t* s = host.source.data() + host.PixelOffset(2 * x, 2 * y) + p * host.sampleBytes;
          uint16_t v16;
          std::memcpy(&v16, s, 2);
          float f;
          std::memcpy(&f, s, 4);
          // A 16-bit sample of 32768 gives 65536 / 257 = 255 and 16384 gives 127; the minimum caps
          // larger values. Floats are clamped and truncated, so 0.999 gives 254 and 1.75 gives
          // 255. NaN is tested first because clamp would pass it through and its conversion to an
          // integer is undefined.
          const int32_t expected = depth == 8    ? s[0]
                                   : depth == 16 ? std::min(v16 * 2 / 257, 255)
                                   : std::isnan(f) ? 0
                                                   : static_cast<int32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
          ASSERT_EQ(engine->previewBuffer[p * engine->previewPlaneSize + y * 120 + x], expected)
              << p << " " << x << " " << y;
        }
    FreePreviewBuffer(engine.get());
    // The call counter runs on across depths, so it is reset for the next check of three requests.
    host.advanceCalls = 0;
  }
}

}  // namespace

namespace {

TEST_F(PreviewAreaTest, AFailedProxyFetchKeepsTheHostsCodeAndThePlanesFetchedSoFar) {
  // The host answers the request for the second plane with an error.
  MakeVRect(&engine->previewControlRect, 0, 0, 120, 90);
  params->zoomDivisor = 1;
  SetupPreviewArea(engine.get(), 1);
  AllocPreviewBuffer(engine.get());
  ASSERT_NE(engine->previewBuffer, nullptr);
  const int32_t planeSize = engine->previewPlaneSize;
  // The filler 7 marks bytes the fetch has not written, which lets the last loop prove that planes
  // 1 and 2 were left alone.
  std::memset(engine->previewBuffer, 7, static_cast<size_t>(3) * planeSize);
  // One request succeeds and the second fails, so the fetch stops with two calls counted.
  host.failAdvanceAfter = 1;
  host.advanceError = -36;
  gStatusCode = 0;
  FetchProxyPreview(engine.get());
  EXPECT_EQ(HostResult(), -36);
  EXPECT_EQ(gStatusCode, 109);
  EXPECT_EQ(host.advanceCalls, 2);  // no request for the third plane
  // Plane 0 holds the host's first samples; planes 1 and 2 are untouched.
  EXPECT_EQ(engine->previewBuffer[0], host.source[host.PixelOffset(0, 0)]);
  // Row 5, column 9 at zoom 1: the preview row is 120 bytes long, while the host's offset follows
  // its own 1000 pixel rows.
  EXPECT_EQ(engine->previewBuffer[5 * 120 + 9], host.source[host.PixelOffset(9, 5)]);
  for (int32_t i = planeSize; i < 3 * planeSize; ++i) ASSERT_EQ(engine->previewBuffer[i], 7) << i;
}

}  // namespace
