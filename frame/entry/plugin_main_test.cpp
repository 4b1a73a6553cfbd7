#include "frame/entry/plugin_main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialog/boxes.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/test_fake_host.h"
#include "platform/debug_output.h"
#include "render/imaging/image_blocks.h"

namespace {

// A smooth panorama for the source: it wraps around in x and is flat at the
// poles, so that the default settings, which render the equirectangular
// image onto itself, give it back within the sampling kernel's softening.
void SmoothSource(FakeHost& host) {
  for (int32_t y = 0; y < host.height; ++y) {
    const double lat = std::cos(3.141592653589793 * ((y + 0.5) / host.height - 0.5));
    for (int32_t x = 0; x < host.width; ++x)
      for (int32_t p = 0; p < host.planes; ++p) {
        const double f = 0.5 + 0.4 * lat * std::sin(6.283185307179586 * (x + 0.5) / host.width * (p + 1) + p);
        uint8_t* at = host.source.data() + host.PixelOffset(x, y) + static_cast<size_t>(p) * host.sampleBytes;
        if (host.sampleBytes == 1) {
          *at = static_cast<uint8_t>(f * 255.0 + 0.5);
        } else if (host.sampleBytes == 2) {
          const uint16_t v = static_cast<uint16_t>(f * 32768.0 + 0.5);
          std::memcpy(at, &v, 2);
        } else {
          const float v = static_cast<float>(f);
          std::memcpy(at, &v, 4);
        }
      }
  }
}

double SampleOf(const FakeHost& host, const std::vector<uint8_t>& pixels, size_t i) {
  if (host.sampleBytes == 1) return pixels[i] / 255.0;
  if (host.sampleBytes == 2) {
    uint16_t v;
    std::memcpy(&v, pixels.data() + i * 2, 2);
    return v / 32768.0;
  }
  float v;
  std::memcpy(&v, pixels.data() + i * 4, 4);
  return v;
}

// The run wrote the whole image and it came back close to the source: on
// average within a hundredth, and no more than a few samples (the rows on
// the poles, where longitude is undefined) off by a tenth. A pixel that was
// never written would be off by about half. The document must be twice as
// wide as high, so that the equirectangular picture fills it.
void ExpectReproduced(const FakeHost& host) {
  const size_t count = host.source.size() / host.sampleBytes;
  double sum = 0.0;
  size_t far = 0;
  for (size_t i = 0; i < count; ++i) {
    const double d = std::fabs(SampleOf(host, host.image, i) - SampleOf(host, host.source, i));
    sum += d;
    if (d > 0.1) ++far;
  }
  EXPECT_LT(sum / count, 0.01);
  EXPECT_LE(far, count / 100);
}

// Every sample was written: the document starts black, and neither the
// smooth source nor the white backdrop has a zero sample.
void ExpectAllWritten(const FakeHost& host) {
  const size_t count = host.source.size() / host.sampleBytes;
  size_t unwritten = 0;
  for (size_t i = 0; i < count; ++i)
    if (SampleOf(host, host.image, i) == 0.0) ++unwritten;
  EXPECT_EQ(unwritten, 0u);
}

int gDebugLines = 0;
std::string gLastDebugLine;

void CountDebugLine(const char* text) {
  ++gDebugLines;
  gLastDebugLine = text;
}

class PluginMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestTempFolder();
    ClearBoxesShown();
    gDebugLines = 0;
    SetDebugLineSink(CountDebugLine);
    host.entry = PluginMain;
    host.SetImage(kImageModeRGB, 8, 700, 350, 3);
    SmoothSource(host);
  }
  void TearDown() override { SetDebugLineSink(nullptr); }

  ParameterRecord* Params() { return reinterpret_cast<ParameterRecord*>(host.record.parameters->bytes.data()); }
  EngineState* Engine() { return reinterpret_cast<EngineState*>(reinterpret_cast<HostHandle>(host.dataSlot)->bytes.data()); }

  // Runs selectors in order; stops after the first non-zero result, as a
  // host does.
  void Run(const std::vector<int16_t>& selectors) {
    for (int16_t s : selectors) {
      host.result = 0;
      host.Call(s);
      if (host.result != 0) return;
    }
  }

  FakeHost host;
};

const std::vector<int16_t> kFullRun = {kSelectorParameters, kSelectorPrepare, kSelectorStart, kSelectorContinue,
                                       kSelectorFinish};

TEST_F(PluginMainTest, FullRunReproducesTheImageAndWritesOneDebugLinePerCall) {
  Run(kFullRun);
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(gDebugLines, 5);
  EXPECT_EQ(gLastDebugLine, ">>> PluginMain 64bit\n");
  ExpectReproduced(host);
  // Continue asked for nothing more.
  const VRect empty = {0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&host.big.inRect32, &empty, sizeof empty), 0);
  EXPECT_EQ(std::memcmp(&host.big.outRect32, &empty, sizeof empty), 0);
  EXPECT_EQ(gStatusCode, kStatusContinueRan);
  EXPECT_EQ(Engine()->workspace, nullptr);  // torn down at finish
  EXPECT_EQ(Engine()->cellRowBuffer, nullptr);
  EXPECT_EQ(Engine()->showDialog, 0);
}

TEST_F(PluginMainTest, EveryDepthAndSixteenBitRectsReproduceTheImage) {
  struct Case {
    int16_t mode, depth;
    int32_t planes;
    bool use32Bit;
  };
  const Case cases[] = {{kImageModeGrayScale, 8, 1, true},  {kImageModeGrayScale, 8, 2, false},
                        {kImageModeRGB48, 16, 4, true},     {kImageModeGray16, 16, 1, false},
                        {kImageModeRGB96, 32, 3, true},     {kImageModeGray32, 32, 2, true}};
  for (const Case& c : cases) {
    FakeHost run;
    run.entry = PluginMain;
    run.SetImage(c.mode, c.depth, 1026, 513, c.planes, c.use32Bit);
    SmoothSource(run);
    // A plane beyond the colours is the layer's transparency.
    const int16_t colours = c.planes >= 3 ? 3 : 1;
    if (c.planes > colours) {
      run.record.filterCase = kFilterCaseEditableTransparencyNoSelection;
      run.record.inLayerPlanes = colours;
    }
    for (int16_t s : kFullRun) {
      run.result = 0;
      run.Call(s);
      ASSERT_EQ(run.result, 0) << "mode " << c.mode << " selector " << s;
    }
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " depth " << c.depth);
    ExpectReproduced(run);
  }
}

TEST_F(PluginMainTest, DocumentWiderThanSixteenBitRectsRunsOnThirtyTwoBitRects) {
  FakeHost run;
  run.entry = PluginMain;
  run.SetImage(kImageModeGrayScale, 8, 40000, 3, 1);
  SmoothSource(run);
  for (int16_t s : kFullRun) {
    run.result = 0;
    run.Call(s);
    ASSERT_EQ(run.result, 0) << "selector " << s;
  }
  // The equirectangular picture is a few pixels wide in the middle of the
  // strip; the rest is backdrop.
  ExpectAllWritten(run);
  EXPECT_EQ(run.advanceCalls, 79 + 313);  // 79 import tiles across, then 313 render tiles
}

TEST_F(PluginMainTest, HostOrdersOfSelectorsAllReproduceTheImage) {
  const std::vector<int16_t> orders[] = {
      // A second run reuses the handles of the first (no parameters).
      {1, 2, 3, 4, 5, 2, 3, 4, 5},
      // Parameters asked for again before a run, and about in between.
      {1, 1, 0, 2, 3, 4, 5},
      // A host that sends no continue, and one that sends it twice.
      {2, 3, 5},
      {2, 3, 4, 4, 5},
      // Prepare twice before the start.
      {1, 2, 2, 3, 4, 5},
  };
  for (const auto& order : orders) {
    FakeHost run;
    run.entry = PluginMain;
    run.SetImage(kImageModeRGB, 8, 300, 150, 3);
    SmoothSource(run);
    AboutRecord about{};
    for (int16_t s : order) {
      run.result = 0;
      if (s == kSelectorAbout) {
        PluginMain(s, &about, &run.dataSlot, &run.result);
        continue;
      }
      run.Call(s);
      ASSERT_EQ(run.result, 0) << "selector " << s;
    }
    ExpectReproduced(run);
    EXPECT_EQ(run.newCalls, 2);  // each handle made once
    const EngineState* engine =
        reinterpret_cast<const EngineState*>(reinterpret_cast<HostHandle>(run.dataSlot)->bytes.data());
    EXPECT_EQ(engine->workspace, nullptr);
  }
}

TEST_F(PluginMainTest, SkippedParametersCreatesBothHandlesAtPrepare) {
  Run({kSelectorPrepare, kSelectorStart, kSelectorContinue, kSelectorFinish});
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(host.newCalls, 2);
  ExpectReproduced(host);
  // The new records are set up although parameters never ran.
  EXPECT_EQ(Params()->lastPsdPath.path[0], '\0');
  EXPECT_EQ(Params()->psdSizeMode, 1);  // first-run defaults of the start
  EXPECT_EQ(Engine()->firstRun, 0);
}

TEST_F(PluginMainTest, ParametersCreatesHandlesAndPrepareOnlyLocksThem) {
  host.Call(kSelectorParameters);
  ASSERT_EQ(host.result, 0);
  EXPECT_EQ(host.newCalls, 2);
  EXPECT_EQ(Engine()->showDialog, 1);
  EXPECT_EQ(Engine()->firstRun, 1);
  EXPECT_EQ(Params()->reservedByte, 0);
  host.Call(kSelectorPrepare);
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(host.newCalls, 2);
  EXPECT_EQ(Params()->version, kVersionUnset);
  EXPECT_EQ(Params()->output, 1);
  EXPECT_EQ(Engine()->rowCells, std::max(2 * (700 + 4), 3 * 700 + 2184));
}

TEST_F(PluginMainTest, SelectorFailuresGiveTheirResultsAndStatusCodes) {
  struct Case {
    const char* name;
    std::vector<int16_t> selectors;
    void (*arrange)(FakeHost&);
    int16_t result;
    uint16_t status;  // 0: not checked
  };
  const Case cases[] = {
      {"start without handles", {kSelectorStart}, [](FakeHost&) {}, -30100, 0},
      {"finish without handles", {kSelectorFinish}, [](FakeHost&) {}, -30100, 0},
      // Neither handle can be created: the data handle's code comes last.
      {"no handle created", {kSelectorParameters}, [](FakeHost& h) { h.failNewAfter = 0; }, -108, 106},
      {"data handle not created", {kSelectorPrepare}, [](FakeHost& h) { h.failNewAfter = 1; }, -108, 106},
      // The host kept the data handle but lost the parameters handle: only
      // the parameters handle is asked for, and it fails.
      {"parameters handle not created beside a data handle", {kSelectorParameters},
       [](FakeHost& h) {
         HostHandle data = FakeHost::NewHandle(static_cast<int32_t>(sizeof(EngineState)));
         std::memset(data->bytes.data(), 0, data->bytes.size());
         h.dataSlot = reinterpret_cast<intptr_t>(data);
         h.failNewAfter = 1;
       },
       -108, 105},
      {"no handle procedures", {kSelectorParameters}, [](FakeHost& h) { h.record.handleProcs = nullptr; }, -108, 105},
      // A filter rect without columns leaves nothing to copy the source into.
      {"source copy not created", {kSelectorPrepare, kSelectorStart},
       [](FakeHost& h) { h.SetImage(kImageModeRGB, 8, 0, 90, 3); }, 999, 226},
      // No image block can be had from the start on, so the source copy's
      // tiles are missing too (the smaller images just stay empty).
      {"source tiles not allocated", {kSelectorPrepare, kSelectorStart}, [](FakeHost&) { ImageBlockFailAfter(0); },
       999, 226},
      {"lock fails", {kSelectorParameters}, [](FakeHost& h) { h.failLock = true; }, -108, 108},
      {"multichannel", {kSelectorPrepare, kSelectorStart},
       [](FakeHost& h) { h.record.imageMode = kImageModeMultichannel; }, 1, 103},
      {"deep multichannel", {kSelectorPrepare, kSelectorStart},
       [](FakeHost& h) { h.record.imageMode = kImageModeDeepMultichannel; }, 1, 103},
      {"no advanceState", {kSelectorPrepare, kSelectorStart}, [](FakeHost& h) { h.record.advanceState = nullptr; }, 1,
       102},
      {"abort in the final render", {kSelectorPrepare, kSelectorStart}, [](FakeHost& h) { h.abortAfterPolls = 1; },
       -128, 228},
  };
  for (const Case& c : cases) {
    FakeHost run;
    run.entry = PluginMain;
    run.SetImage(kImageModeRGB, 8, 1100, 90, 3);
    c.arrange(run);
    gStatusCode = 0;
    for (int16_t s : c.selectors) {
      run.result = 0;
      run.Call(s);
      if (run.result != 0) break;
    }
    ImageBlockFailAfter(-1);
    EXPECT_EQ(run.result, c.result) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(gStatusCode, c.status) << c.name;
    }
    // Whatever start allocated is gone again.
    if (run.dataSlot != 0 && !run.failLock) {
      const EngineState* engine =
          reinterpret_cast<const EngineState*>(reinterpret_cast<HostHandle>(run.dataSlot)->bytes.data());
      EXPECT_EQ(engine->workspace, nullptr) << c.name;
      EXPECT_EQ(engine->cellRowBuffer, nullptr) << c.name;
    }
  }
}

TEST_F(PluginMainTest, BothRefusalsShowTheirBoxesInOneRun) {
  host.record.advanceState = nullptr;
  host.record.imageMode = kImageModeMultichannel;
  Run({kSelectorPrepare, kSelectorStart});
  EXPECT_EQ(host.result, kResultRefused);
  EXPECT_EQ(BoxesShown(kBoxHostTooOld), 1);
  EXPECT_EQ(BoxesShown(kBoxMultichannel), 1);
  EXPECT_TRUE(VRectIsEmpty(host.big.inRect32));
  EXPECT_TRUE(VRectIsEmpty(host.big.outRect32));
}

TEST_F(PluginMainTest, FinalRenderReportsProgressToTheHost) {
  // The host hears 2 of 100 when the final render starts and one more than
  // the thousandths done at the first finished tile: 1 of 18 tiles is
  // truncate(1000 / 18) = 55, heard as 56; a render of one tile ends on
  // 1000 + 1.
  Run(kFullRun);
  ASSERT_EQ(host.result, 0);
  ASSERT_GE(host.progress.size(), 2u);
  EXPECT_EQ(host.progress[0], std::make_pair(2, 100));
  EXPECT_EQ(host.progress[1], std::make_pair(56, 1000));
  for (const auto& heard : host.progress) EXPECT_LE(heard.first, heard.second + 1);

  FakeHost small;
  small.entry = PluginMain;
  small.SetImage(kImageModeRGB, 8, 128, 64, 3);
  SmoothSource(small);
  for (int16_t s : kFullRun) small.Call(s);
  ASSERT_EQ(small.result, 0);
  const std::vector<std::pair<int32_t, int32_t>> heard = {{2, 100}, {1001, 1000}};
  EXPECT_EQ(small.progress, heard);
}

TEST_F(PluginMainTest, AbortStopsTheRenderBetweenTiles) {
  host.abortAfterPolls = 0;
  Run({kSelectorPrepare, kSelectorStart});
  EXPECT_EQ(host.result, kResultUserCancel);
  // The import's two tiles; the render stops at its first finished tile
  // without asking the host for it.
  EXPECT_EQ(host.advanceCalls, 2);
}

TEST_F(PluginMainTest, PrepareLowersMaxSpaceToTheBandBound) {
  host.SetImage(kImageModeRGB, 8, 1000, 50, 3);
  host.record.maxSpace = 1 << 28;
  host.Call(kSelectorPrepare);
  EXPECT_EQ(host.record.maxSpace, 3 * 50 * 256 * 2);
  EXPECT_EQ(host.record.bufferSpace, 0);
  host.record.maxSpace = 1000;  // smaller: kept
  host.Call(kSelectorPrepare);
  EXPECT_EQ(host.record.maxSpace, 1000);
  host.record.haveMask = 1;  // one plane more with a mask
  host.record.maxSpace = 1 << 28;
  host.Call(kSelectorPrepare);
  EXPECT_EQ(host.record.maxSpace, 4 * 50 * 256 * 2);
}

TEST_F(PluginMainTest, PrepareResetsTheSettingsButKeepsSpareFields) {
  Run({kSelectorParameters, kSelectorPrepare});
  Params()->output = 77;
  Params()->glue = 12;
  Params()->spareInt5 = 4242;
  Params()->zoomDivisor = 5;
  host.Call(kSelectorPrepare);
  EXPECT_EQ(Params()->output, 1);
  EXPECT_EQ(Params()->glue, 1);
  EXPECT_EQ(Params()->zoomDivisor, 1);
  EXPECT_EQ(Params()->spareInt5, 4242);
  EXPECT_STREQ(Params()->settingsName, "Orbimap 2 settings");
}

TEST_F(PluginMainTest, AboutShowsTheBoxAndTouchesNoHandle) {
  AboutRecord about{};
  int16_t result = 0;
  intptr_t data = 0;
  PluginMain(kSelectorAbout, &about, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(BoxesShown(kBoxAbout), 1);
  EXPECT_EQ(host.newCalls, 0);
  EXPECT_EQ(host.lockCalls, 0);
  EXPECT_EQ(gDebugLines, 1);
}

TEST_F(PluginMainTest, NullRecordOrSlotIsRefusedWithoutACrash) {
  int16_t result = 0;
  PluginMain(kSelectorPrepare, nullptr, &host.dataSlot, &result);
  EXPECT_EQ(result, kResultBadParameters);
  result = 0;
  PluginMain(kSelectorStart, &host.record, nullptr, &result);
  EXPECT_EQ(result, kResultBadParameters);
  PluginMain(kSelectorFinish, &host.record, &host.dataSlot, nullptr);  // no result slot
  EXPECT_EQ(gDebugLines, 3);
}

TEST_F(PluginMainTest, HandleTooSmallForTheRecordIsNotUsed) {
  host.Call(kSelectorParameters);
  ASSERT_EQ(host.result, 0);
  host.record.parameters->bytes.resize(16);  // e.g. from another build
  host.Call(kSelectorPrepare);
  EXPECT_EQ(host.result, kResultOutOfMemory);
}

TEST_F(PluginMainTest, UnknownSelectorDoesNothing) {
  host.Call(17);
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(host.newCalls, 0);
}

}  // namespace
