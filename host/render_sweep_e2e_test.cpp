// Whole renders through the real plug-in over the pairs of input and output
// projections, each with one of a few views (default, turned, the ranges'
// limits, zeros) and sample depths, so the sanitizer builds check every
// conversion and access on the way. A run checks a sample of the pairs;
// ORBIMAP_SWEEP=wide a wider spread of them and ORBIMAP_SWEEP=all every
// pair (hours under the sanitizers), and ORBIMAP_SWEEP_SHARD=i/n only the
// pairs whose index is i modulo n (the test script runs the shards side by
// side).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/plugin_loader.h"
#include "host/test_images.h"

namespace {

constexpr int32_t kInputs = 33;
constexpr int32_t kOutputs = 337;

// The views of the sweep: the settings each adds to the pair.
const std::vector<std::vector<std::string>> kViews = {
    {},
    {"latitude=20", "longitude=30", "spin=80", "FOV=120"},
    {"latitude=90", "longitude=-180", "spin=180", "FOV=180", "tabs=100", "sharpen=100", "flip=on"},
    {"latitude=-90", "longitude=180", "spin=-180", "FOV=0", "tabs=0", "sharpen=0", "anamorphosis=on"},
};

// The pairs a sampled run takes: every output once, from the inputs in
// turn, and every input into outputs 1 and 46.
bool Sampled(int32_t input, int32_t output) {
  return input == output % kInputs + 1 || output == 1 || output == 46;
}

// The wider spread: a pair in eleven besides.
bool InWideSpread(int32_t input, int32_t output) { return Sampled(input, output) || (7 * input + output) % 11 == 0; }

enum SweepWidth { kSweepSample, kSweepWide, kSweepAll };

struct Shard {
  SweepWidth width = kSweepSample;
  int32_t index = 0, count = 1;
};

Shard SweepShard() {
  Shard shard;
  const char* sweep = std::getenv("ORBIMAP_SWEEP");
  if (sweep != nullptr && std::strcmp(sweep, "all") == 0) shard.width = kSweepAll;
  if (sweep != nullptr && std::strcmp(sweep, "wide") == 0) shard.width = kSweepWide;
  if (const char* s = std::getenv("ORBIMAP_SWEEP_SHARD")) {
    int index = 0, count = 1;
    if (std::sscanf(s, "%d/%d", &index, &count) == 2 && count > 0 && index >= 0 && index < count) {
      shard.index = index;
      shard.count = count;
    }
  }
  return shard;
}

// The source of a pair: 8, 16 or 32-bit, the float images with a few
// samples that are not numbers or infinite, as a float TIFF may hold them.
HostImage SourceFor(int32_t pair) {
  const int32_t depth = pair % 3 == 0 ? 8 : pair % 3 == 1 ? 16 : 32;
  HostImage image = SmoothPanoramaImage(48, 24, 3, pair % 2 == 1, depth);
  if (depth == 32) {
    float* samples = reinterpret_cast<float*>(image.pixels.data());
    samples[0] = std::numeric_limits<float>::quiet_NaN();
    samples[7] = std::numeric_limits<float>::infinity();
    samples[100] = -std::numeric_limits<float>::infinity();
    samples[201] = 1e30f;
  }
  return image;
}

class RenderSweep : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(LoadPluginLibrary(ORBIMAP_PLUGIN_PATH, plugin_, error)) << error;
  }
  static void TearDownTestSuite() { UnloadPluginLibrary(plugin_); }
  static PluginLibrary plugin_;
};

PluginLibrary RenderSweep::plugin_;

TEST_F(RenderSweep, EveryPairRendersUnderEveryView) {
  const Shard shard = SweepShard();
  int32_t pair = 0, rendered = 0;
  for (int32_t input = 1; input <= kInputs; ++input) {
    for (int32_t output = 1; output <= kOutputs; ++output, ++pair) {
      if (pair % shard.count != shard.index) continue;
      if (shard.width == kSweepSample && !Sampled(input, output)) continue;
      if (shard.width == kSweepWide && !InWideSpread(input, output)) continue;
      const std::vector<std::string>& view = kViews[static_cast<size_t>(pair) % kViews.size()];
      HostSession session;
      session.image = SourceFor(pair);
      session.settings.assignments = {"input=" + std::to_string(input), "output=" + std::to_string(output)};
      session.settings.assignments.insert(session.settings.assignments.end(), view.begin(), view.end());
      const HostRunResult run = RunFilter(session, plugin_.pluginMain);
      ASSERT_TRUE(run.ok) << "input " << input << " output " << output << ": " << run.message;
      ++rendered;
    }
  }
  EXPECT_GT(rendered, 0);
}

}  // namespace
