// The real plug-in through the host session: whole filter runs over
// generated documents of every kind the host serves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/plugin_loader.h"
#include "host/test_images.h"

namespace {

class PluginRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(LoadPluginLibrary(ORBIMAP_PLUGIN_PATH, plugin_, error)) << error;
  }
  static void TearDownTestSuite() { UnloadPluginLibrary(plugin_); }
  static PluginLibrary plugin_;
};

PluginLibrary PluginRun::plugin_;

// The settings of a render that keeps the sphere in place.
const std::vector<std::string> kIdentity = {"input=equirectangular", "output=equirectangular", "latitude=0",
                                            "longitude=0", "spin=0", "glue=normal"};

// Every sample the plug-in delivers must be written: out buffers come
// scrambled, so the document comes back only when each pixel of every out
// request was written.
TEST_F(PluginRun, ReproducesEveryKindOfDocument) {
  for (const int32_t depth : {8, 16, 32}) {
    for (const int32_t colours : {1, 3}) {
      for (const bool alpha : {false, true}) {
        for (const bool selection : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << "depth " << depth << ", " << colours << " colours"
                       << (alpha ? ", alpha" : "") << (selection ? ", selection" : ""));
          HostSession session;
          // Three tile columns and two rows, the last ones partial.
          session.image = SmoothPanoramaImage(1030, 515, colours, alpha, depth);
          if (selection) session.mask = PatternImage(1030, 515, 1, false, 8, 77);
          session.options.scrambleOutBuffers = true;
          session.settings.assignments = kIdentity;
          const HostImage before = session.image;
          const HostRunResult run = RunFilter(session, plugin_.pluginMain);
          ASSERT_TRUE(run.ok) << run.message;
          EXPECT_FALSE(session.outRequests.empty());
          EXPECT_LT(LargestDifferenceOffThePoles(session.image, before), 0.01);
        }
      }
    }
  }
}

TEST_F(PluginRun, ASecondRunKeepsTheHandlesAndSkipsParameters) {
  HostSession session;
  session.image = SmoothPanoramaImage(514, 257, 3, false, 8);
  session.options.scrambleOutBuffers = true;
  session.settings.assignments = kIdentity;
  const HostImage before = session.image;
  ASSERT_TRUE(RunFilter(session, plugin_.pluginMain).ok);
  const HostHandle parameters = session.parameters;
  const intptr_t data = session.dataSlot;
  ASSERT_NE(parameters, nullptr);
  ASSERT_NE(data, 0);
  const HostRunResult again = RunFilter(session, plugin_.pluginMain);
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_EQ(session.parameters, parameters);
  EXPECT_EQ(session.dataSlot, data);
  // Twice softened by the sampling kernel, still close.
  EXPECT_LT(LargestDifferenceOffThePoles(session.image, before), 0.03);
}

TEST_F(PluginRun, RefusalsFailuresAndCancelsEndTheRunWithThePluginsResult) {
  const struct {
    const char* name;
    void (*configure)(HostSessionOptions&);
    int16_t selector;
    int16_t result;
  } cases[] = {
      {"multichannel", [](HostSessionOptions& o) { o.simulateMultichannel = true; }, kSelectorStart,
       1},
      {"no advanceState", [](HostSessionOptions& o) { o.offerAdvanceState = false; },
       kSelectorStart, 1},
      {"cancel", [](HostSessionOptions& o) { o.abortRequested = true; }, kSelectorStart,
       kResultUserCancel},
      {"no handles", [](HostSessionOptions& o) { o.failNewHandles = true; }, kSelectorParameters,
       kResultOutOfMemory},
      {"no locks", [](HostSessionOptions& o) { o.failHandleLocks = true; }, kSelectorParameters,
       kResultOutOfMemory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession session;
    session.image = PatternImage(40, 30, 3, false, 16);
    c.configure(session.options);
    const HostImage before = session.image;
    const HostRunResult run = RunFilter(session, plugin_.pluginMain);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.failure, HostRunFailure::plugin);
    EXPECT_EQ(run.selector, c.selector);
    EXPECT_EQ(run.result, c.result);
    // Refused before any pixel was asked for: the document is untouched.
    if (c.result != kResultUserCancel) {
      EXPECT_TRUE(session.image.pixels == before.pixels);
    }
  }
}

}  // namespace
