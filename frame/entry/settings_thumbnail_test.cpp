// The settings thumbnail of a real preview render, saved with the settings
// and read back, in a filter run through the host's session.
#include "frame/settings_thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/entry/source_test_host.h"
#include "frame/preview_area.h"
#include "frame/settings_file.h"
#include "platform/test_folder.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "render/imaging/pixel_access.h"

namespace {

// The area-weighted mean of the preview's plane p over the source square
// [x0, x1) x [y0, y1).
double BoxMean(const EngineState* engine, int32_t p, double x0, double x1, double y0, double y1) {
  double sum = 0.0, weight = 0.0;
  for (int32_t y = static_cast<int32_t>(std::floor(y0)); y < static_cast<int32_t>(std::ceil(y1)); ++y) {
    const double wy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
    for (int32_t x = static_cast<int32_t>(std::floor(x0)); x < static_cast<int32_t>(std::ceil(x1)); ++x) {
      const double wx = std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x));
      const size_t at = static_cast<size_t>(p) * engine->previewPlaneSize +
                        static_cast<size_t>(y) * engine->previewWidth + static_cast<size_t>(x);
      sum += wx * wy * engine->previewBuffer[at];
      weight += wx * wy;
    }
  }
  return sum / weight;
}

TEST(SettingsThumbnail, ASavedPresetCarriesAThumbnailThatLooksLikeThePreview) {
  HostSession session;
  session.image = SmoothPanoramaImage(360, 180, 3, false, 8);
  const std::string folder = TestFolder();
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    InstallSchedulerHost();
    gParams->latitude = 20.0f;
    gParams->longitude = 30.0f;
    MakeVRect(&engine->previewControlRect, 0, 0, 400, 400);
    gParams->zoomDivisor = 1;
    gParams->outputMode = kOutputModePreview;
    RebuildPreview(engine);
    EXPECT_EQ(HostResult(), 0);
    EXPECT_NE(engine->previewBuffer, nullptr);
    if (HostResult() != 0 || engine->previewBuffer == nullptr) return false;
    EXPECT_EQ(engine->previewWidth, 360);
    EXPECT_EQ(engine->previewHeight, 180);

    // Save the settings with the preview's thumbnail, as the save command
    // does, then read only the thumbnail back, as the preset preview does.
    ThumbnailFromPreview(engine);
    PathRecord preset;
    std::snprintf(preset.path, sizeof preset.path, "%s/turned.k7k", folder.c_str());
    EXPECT_EQ(SaveSettingsFile(&preset, true), kSettingsDone);
    FillThumbnailPlaceholder(engine);
    TiledImage tile;
    ImageInit(&tile, engine, HostBufferProcs());
    EXPECT_TRUE(LoadSettingsThumbnail(&preset, &tile, engine, kThumbnailSide));
    EXPECT_EQ(tile.levelWidth[0], 128);
    EXPECT_EQ(tile.levelHeight[0], 128);

    // Against the preview's centred 180 x 180 square, box-filtered to 128.
    const double scale = 180.0 / 128.0;
    const double left = 90.0;
    double squared = 0.0;
    for (int32_t y = 0; y < 128; ++y)
      for (int32_t x = 0; x < 128; ++x) {
        uint32_t c[4];
        ImageGetRGBA8(x, y, &tile, 0, &c[0], &c[1], &c[2], &c[3]);
        for (int32_t p = 0; p < 3; ++p) {
          const double want = BoxMean(engine, p, left + x * scale, left + (x + 1) * scale, y * scale, (y + 1) * scale);
          squared += (c[p] - want) * (c[p] - want);
        }
      }
    const double psnr = 10.0 * std::log10(255.0 * 255.0 * 128 * 128 * 3 / squared);
    EXPECT_GT(psnr, 38.0);
    ImageRelease(&tile);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

}  // namespace
