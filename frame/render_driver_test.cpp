// Whole renders through the real host session: the plug-in's own selectors
// with scripted settings, or a start of the test's own around the driver.
#include "frame/render_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/preview_area.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "render/source_test_host.h"

namespace {

// Sample (x, y, plane) as a fraction of full scale.
double Sample(const HostImage& image, int32_t x, int32_t y, int32_t p) {
  return ImageSampleValue(image, (static_cast<size_t>(y) * image.width + x) * ImagePlanes(image) + p);
}

HostRunResult RunScripted(HostSession& session, std::vector<std::string> settings) {
  UseSourceTestTempFolder();
  settings.insert(settings.begin(), {"input=equirectangular", "output=equirectangular", "glue=normal"});
  session.settings.assignments = settings;
  return RunFilter(session, PluginMain);
}

TEST(Render, EquirectangularToItselfReproducesTheSourceAtEveryDepth) {
  for (const int32_t depth : {8, 16, 32}) {
    for (const int32_t colours : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", " << colours << " colours");
      HostSession session;
      session.image = SmoothPanoramaImage(256, 128, colours, false, depth);
      session.options.scrambleOutBuffers = true;
      const HostImage before = session.image;
      const HostRunResult run = RunScripted(session, {"latitude=0", "longitude=0", "spin=0"});
      ASSERT_TRUE(run.ok) << run.message;
      // Away from the two pole rows, whose lattice corners lie on the poles
      // themselves where longitude is undefined.
      double worst = 0.0;
      for (int32_t y = 1; y < before.height - 1; ++y)
        for (int32_t x = 0; x < before.width; ++x)
          for (int32_t p = 0; p < colours; ++p) {
            const double d = std::fabs(Sample(session.image, x, y, p) - Sample(before, x, y, p));
            worst = std::max(worst, d);
          }
      // The sampling kernel softens a little; nothing else moves.
      EXPECT_LT(worst, 0.01);
    }
  }
}

TEST(Render, LongitudeNinetyTurnsThePanoramaByAQuarter) {
  HostSession plain, turned;
  plain.image = turned.image = SmoothPanoramaImage(256, 128, 3, false, 8);
  ASSERT_TRUE(RunScripted(plain, {"latitude=0", "longitude=0", "spin=0"}).ok);
  ASSERT_TRUE(RunScripted(turned, {"latitude=0", "longitude=90", "spin=0"}).ok);
  int32_t worst = 0;
  for (int32_t y = 1; y < 127; ++y)
    for (int32_t x = 0; x < 256; ++x)
      for (int32_t p = 0; p < 3; ++p) {
        const double a = Sample(turned.image, x, y, p);
        const double b = Sample(plain.image, (x + 64) % 256, y, p);
        worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(a - b) * 255.0)));
      }
  EXPECT_LE(worst, 1);
}

TEST(Render, TransparencyAndTheSelectionAreHonouredAtEveryDepth) {
  for (const int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    HostSession session;
    session.image = SmoothPanoramaImage(256, 128, 3, true, depth);
    // Nothing selected on the left half, everything on the right half.
    InitImage(session.mask, 256, 128, 1, false, 8);
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 256; ++x) session.mask.pixels[static_cast<size_t>(y) * 256 + x] = x < 128 ? 0 : 255;
    const HostImage before = session.image;
    const HostRunResult run = RunScripted(session, {"latitude=0", "longitude=90", "spin=0"});
    ASSERT_TRUE(run.ok) << run.message;
    // The unselected half keeps its pixels exactly; the selected half shows
    // the turned panorama, alpha included.
    double unselected = 0.0, selected = 0.0;
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 256; ++x)
        for (int32_t p = 0; p < 4; ++p) {
          const double now = Sample(session.image, x, y, p);
          if (x < 128) {
            unselected = std::max(unselected, std::fabs(now - Sample(before, x, y, p)));
          } else if (y > 0 && y < 127) {
            selected = std::max(selected, std::fabs(now - Sample(before, (x + 64) % 256, y, p)));
          }
        }
    EXPECT_EQ(unselected, 0.0);
    EXPECT_LT(selected, 0.02);
  }
}

// A start of the test's own: the engine of a real run, handed to body.
void WithEngine(const HostImage& image, std::function<void(EngineState*, HostSession&)> body) {
  HostSession session;
  session.image = image;
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    InstallSchedulerHost();
    body(engine, session);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

struct HostView {
  VRect in, out, mask, area;
  int32_t zoom, panX, panY, mode;
};

HostView TakeHostView() {
  return {GetInRect(), GetOutRect(), GetMaskRect(), GetRenderArea(), gParams->zoomDivisor, gParams->panX,
          gParams->panY, gParams->outputMode};
}

void ExpectSameView(const HostView& a, const HostView& b) {
  EXPECT_TRUE(VRectEqual(a.in, b.in));
  EXPECT_TRUE(VRectEqual(a.out, b.out));
  EXPECT_TRUE(VRectEqual(a.mask, b.mask));
  EXPECT_TRUE(VRectEqual(a.area, b.area));
  EXPECT_EQ(a.zoom, b.zoom);
  EXPECT_EQ(a.panX, b.panX);
  EXPECT_EQ(a.panY, b.panY);
  EXPECT_EQ(a.mode, b.mode);
}

TEST(Render, ARenderLeavesSettingsRectsZoomAndPanAsItFoundThem) {
  WithEngine(SmoothPanoramaImage(300, 150, 3, false, 8), [](EngineState* engine, HostSession&) {
    gParams->latitude = 20.0f;
    gParams->longitude = 30.0f;
    MakeVRect(&engine->previewControlRect, 0, 0, 200, 200);
    Render(kOutputModeFinal);  // the first render imports the source
    ASSERT_EQ(HostResult(), 0);
    ASSERT_EQ(gParams->sourceImported, 1);
    for (const int32_t mode : {kOutputModeFinal, kOutputModePreview}) {
      SCOPED_TRACE(mode);
      // The caller sets the mode a render runs in; the render keeps it.
      gParams->outputMode = mode;
      gParams->zoomDivisor = 2;
      gParams->panX = 14;
      gParams->panY = 6;
      SetupPreviewArea(engine, 2);
      AllocPreviewBuffer(engine);
      SetInRect(VRect{1, 2, 3, 4});
      SetOutRect(VRect{5, 6, 7, 8});
      std::vector<uint8_t> settings(reinterpret_cast<uint8_t*>(gParams),
                                    reinterpret_cast<uint8_t*>(gParams) + sizeof(ParameterRecord));
      const HostView before = TakeHostView();
      Render(mode);
      EXPECT_EQ(HostResult(), 0);
      ExpectSameView(before, TakeHostView());
      EXPECT_EQ(std::memcmp(settings.data(), gParams, sizeof(ParameterRecord)), 0);
      FreePreviewBuffer(engine);
    }
  });
}

TEST(Render, ThePreviewRendersIntoThePreviewBufferAtEveryZoom) {
  const HostImage image = SmoothPanoramaImage(320, 160, 3, false, 8);
  WithEngine(image, [&](EngineState* engine, HostSession& session) {
    MakeVRect(&engine->previewControlRect, 0, 0, 400, 400);
    for (const int32_t zoom : {1, 2, 3}) {
      SCOPED_TRACE(zoom);
      gParams->zoomDivisor = zoom;
      gParams->panX = gParams->panY = 0;
      gParams->outputMode = kOutputModePreview;
      RebuildPreview(engine);
      ASSERT_EQ(HostResult(), 0);
      ASSERT_NE(engine->previewBuffer, nullptr);
      EXPECT_EQ(engine->previewWidth, 320 / zoom);
      EXPECT_EQ(engine->previewHeight, 160 / zoom);
      // Shown the way the dialog shows it. The host records what it was
      // given; its answer depends on the device it draws into, of which
      // this test has none on Windows.
      PixelMap map = {};
      map.version = 1;
      MakeVRect(&map.bounds, 0, 0, engine->previewWidth, engine->previewHeight);
      map.imageMode = kImageModeRGB;
      map.rowBytes = engine->previewWidth;
      map.colBytes = 1;
      map.planeBytes = engine->previewPlaneSize;
      map.baseAddr = engine->previewBuffer;
      const int32_t calls = session.display.calls;
      HostDisplayPixels()(&map, &map.bounds, 0, 0, HostPlatformData());
      ASSERT_EQ(session.display.calls, calls + 1);
      // Each preview pixel shows the source around the zoomed position. A
      // zoomed pixel's corners lie at x d + 1 source columns, so the first
      // column and row reach past the image's edge and the last row
      // touches the pole: those are left out.
      double worst = 0.0;
      const int32_t w = engine->previewWidth, h = engine->previewHeight;
      for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w; ++x)
          for (int32_t p = 0; p < 3; ++p) {
            const double shown = session.display.pixels[(static_cast<size_t>(p) * h + y) * w + x] / 255.0;
            const int32_t sx = std::min(x * zoom + zoom / 2, image.width - 1);
            const int32_t sy = std::min(y * zoom + zoom / 2, image.height - 1);
            worst = std::max(worst, std::fabs(shown - Sample(image, sx, sy, p)));
          }
      EXPECT_LT(worst, 0.02 * zoom);
    }
  });
}

}  // namespace
