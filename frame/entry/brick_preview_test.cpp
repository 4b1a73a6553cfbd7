// The brick preview (output 45) through the real host session: four shaded
// views of the brick sphere, one in each quarter of the picture.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "frame/entry/plugin_main.h"
#include "frame/entry/source_test_host.h"
#include "host/host_session.h"
#include "host/test_images.h"

namespace {

using Rgb = std::array<int32_t, 3>;

Rgb PixelAt(const HostImage& image, int32_t x, int32_t y) {
  const size_t i = (static_cast<size_t>(y) * image.width + x) * ImagePlanes(image);
  Rgb c;
  for (int32_t p = 0; p < 3; ++p) c[p] = static_cast<int32_t>(ImageSampleValue(image, i + p) * 255.0 + 0.5);
  return c;
}

// What one quarter of the picture shows apart from the backdrop.
struct Quarter {
  int32_t pixels = 0;
  int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
  std::set<Rgb> colours;
  bool grey = true;  // every pixel of the disc has red = green = blue
};

std::vector<Quarter> Quarters(const HostImage& image) {
  const Rgb backdrop = PixelAt(image, 0, 0);
  std::vector<Quarter> quarters(4);
  const int32_t w = image.width / 2, h = image.height / 2;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const Rgb c = PixelAt(image, x, y);
      if (c == backdrop) continue;
      Quarter& q = quarters[(x < w ? 0 : 1) + (y < h ? 0 : 2)];
      const int32_t lx = x % w, ly = y % h;
      ++q.pixels;
      q.left = std::min(q.left, lx);
      q.right = std::max(q.right, lx);
      q.top = std::min(q.top, ly);
      q.bottom = std::max(q.bottom, ly);
      q.colours.insert(c);
      q.grey = q.grey && c[0] == c[1] && c[1] == c[2];
    }
  return quarters;
}

HostRunResult RenderBrickPreview(HostSession& session, std::vector<std::string> settings) {
  UseSourceTestTempFolder();
  settings.insert(settings.begin(), {"input=equirectangular", "output=brick preview", "glue=normal"});
  session.settings.assignments = settings;
  return RunFilter(session, PluginMain);
}

// A round patch of the quarter, away from its edges, in several shades.
void ExpectLitDisc(const Quarter& q, int32_t quarterWidth, int32_t quarterHeight) {
  ASSERT_GT(q.pixels, 0);
  const int32_t w = q.right - q.left + 1, h = q.bottom - q.top + 1;
  EXPECT_NEAR(w, h, 0.08 * h);
  EXPECT_GT(h, quarterHeight / 2);
  EXPECT_GT(q.left, 0);
  EXPECT_GT(q.top, 0);
  EXPECT_LT(q.right, quarterWidth - 1);
  EXPECT_LT(q.bottom, quarterHeight - 1);
  // A disc fills pi / 4 of its bounding square.
  const double fill = static_cast<double>(q.pixels) / (static_cast<double>(w) * h);
  EXPECT_NEAR(fill, 0.785, 0.08);
  EXPECT_GE(q.colours.size(), 4u);
}

TEST(BrickPreview, EachQuarterShowsALitDiscOfBricksAtEveryDepth) {
  for (const int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    HostSession session;
    session.image = SmoothPanoramaImage(256, 128, 3, false, depth);
    const HostRunResult run = RenderBrickPreview(session, {"brick layers=20"});
    ASSERT_TRUE(run.ok) << run.message;
    const std::vector<Quarter> quarters = Quarters(session.image);
    for (int32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(testing::Message() << "quarter " << k);
      ExpectLitDisc(quarters[k], 128, 64);
      EXPECT_FALSE(quarters[k].grey);
    }
  }
}

TEST(BrickPreview, TheBrickSettingsReachTheModel) {
  // No enabled colour: the bricks are light grey in their shades.
  HostSession session;
  session.image = SmoothPanoramaImage(256, 128, 3, false, 8);
  const HostRunResult run = RenderBrickPreview(session, {"brick colorset=0", "brick diffusion=true"});
  ASSERT_TRUE(run.ok) << run.message;
  for (const Quarter& q : Quarters(session.image)) {
    ExpectLitDisc(q, 128, 64);
    EXPECT_TRUE(q.grey);
  }
}

}  // namespace
