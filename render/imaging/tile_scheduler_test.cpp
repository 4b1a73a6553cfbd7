#include "render/imaging/tile_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

// A scripted host: every scheduler hook records what it was asked.
struct FakeHost {
  int32_t outputMode = 1;
  int32_t abortOnPoll = 0;  // the abort procedure answers true from this poll on (0 never)
  int32_t polls = 0;
  int16_t result = 0;
  uint16_t status = 0;
  uint32_t clock = 1000;
  bool tickPerTile = false;  // the clock moves one second per handed-over tile
  int32_t passes = 1;
  int32_t pass = -1;
  VRect area = {0, 0, 0, 0};
  std::vector<int32_t> progress;  // reportProgress(done, total) as done * 10000 + total
  std::vector<float> fractions;
  std::vector<VRect> hostRects;
  int32_t advances = 0;
  std::vector<int32_t> handedOver;  // tile indices in hand-off order
  int32_t incompleteAtHandOver = 0;  // probe tiles not fully written when handed over
  TiledImage* probeImage = nullptr;
  int32_t probeLevel = 0;
};

FakeHost* gFake = nullptr;

// A diagnostic job over the spec's image: every tile adds 1 to the red of
// each of its pixels and writes its tile index into green, which shows which
// tile covered a pixel and how often.
constexpr int32_t kJobTileProbe = -2000;

void RunProbeTile(TileJob* job) {
  const TilingPlan& plan = job->plan;
  TiledImage* image = job->spec.image;
  if (!image) return;
  for (int32_t y = plan.area.top + plan.tileRect.top; y < plan.area.top + plan.tileRect.bottom; ++y) {
    for (int32_t x = plan.area.left + plan.tileRect.left; x < plan.area.left + plan.tileRect.right; ++x) {
      float pixel[4];
      ImageGetPixelF(x, y, image, job->spec.level, pixel);
      pixel[0] += 1.0f;
      pixel[1] = static_cast<float>(plan.tileIndex);
      ImagePutPixelF(x, y, image, job->spec.level, pixel);
    }
  }
}
const TileHooks kProbeHooks = {nullptr, RunProbeTile, nullptr, nullptr, false};

// A kind whose tiles the host is asked for, as render tiles are; its tiles
// do nothing.
constexpr int32_t kJobHostTiles = 2;
const TileHooks kHostTileHooks = {nullptr, nullptr, nullptr, nullptr, true};

bool ProbeTileComplete(const TileJob* job) {
  const TilingPlan& plan = job->plan;
  for (int32_t y = plan.area.top + plan.tileRect.top; y < plan.area.top + plan.tileRect.bottom; ++y) {
    for (int32_t x = plan.area.left + plan.tileRect.left; x < plan.area.left + plan.tileRect.right; ++x) {
      float p[4];
      ImageGetPixelF(x, y, gFake->probeImage, gFake->probeLevel, p);
      if (p[0] < 1.0f || p[1] != float(plan.tileIndex)) return false;
    }
  }
  return true;
}

const SchedulerHost kFakeHooks = {
    [] { return gFake->outputMode; },
    [] { return gFake->abortOnPoll > 0 && ++gFake->polls >= gFake->abortOnPoll; },
    [] { return gFake->result; },
    [](int16_t r) { gFake->result = r; },
    [](uint16_t s) { gFake->status = s; },
    [](int32_t done, int32_t total) { gFake->progress.push_back(done * 10000 + total); },
    [] { return gFake->passes; },
    [] { return gFake->pass; },
    [] { return gFake->clock; },
    [](float f) { gFake->fractions.push_back(f); },
    [] { return gFake->area; },
    [](VRect r) { gFake->hostRects.push_back(r); },
    [] { ++gFake->advances; },
    [](const TileJob* job) {
      gFake->handedOver.push_back(job->plan.tileIndex);
      if (job->kind == kJobTileProbe && !ProbeTileComplete(job)) ++gFake->incompleteAtHandOver;
      if (gFake->tickPerTile) ++gFake->clock;
    },
};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &fake;
    SetSchedulerHost(&kFakeHooks);
    SetTileHooks(kJobTileProbe, &kProbeHooks);
    SetTileHooks(kJobHostTiles, &kHostTileHooks);
  }
  void TearDown() override {
    SetSchedulerHost(nullptr);
    SetTileHooks(kJobTileProbe, nullptr);
    SetTileHooks(kJobHostTiles, nullptr);
    SetWorkerSlotLimit(0);
    SetWorkerThreadStarter(nullptr);
    if (image.tiles) ImageRelease(&image);
    gFake = nullptr;
  }

  // A float image cleared to zero, for probe jobs over an area of it.
  void MakeImage(int32_t width, int32_t height) {
    if (image.tiles) ImageRelease(&image);
    ImageInit(&image, nullptr);
    ASSERT_TRUE(ImageCreate(&image, width, height, kPixelRGBAF, kWrapClamp, false));
    ClearImage();
    fake.probeImage = &image;
  }

  void ClearImage() {
    const float zero[4] = {0, 0, 0, 0};
    for (int32_t y = 0; y < image.levelHeight[0]; ++y)
      for (int32_t x = 0; x < image.levelWidth[0]; ++x) ImagePutPixelF(x, y, &image, 0, zero);
  }

  JobResult RunProbe(VRect area) {
    JobSpec spec{&image, 0, area, nullptr};
    return RunTiledJob(kJobTileProbe, spec, 0);
  }

  // Pixels visited once by the tile that covers them; untouched outside the
  // area and outside the first `tiles` tiles.
  void ExpectCoverage(VRect area, int32_t tiles) {
    TilingPlan plan{};
    SetupDefaultTiling(&plan, area, 0);
    int32_t wrong = 0;
    for (int32_t y = 0; y < image.levelHeight[0]; ++y) {
      for (int32_t x = 0; x < image.levelWidth[0]; ++x) {
        float p[4];
        ImageGetPixelF(x, y, &image, 0, p);
        bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        int32_t tile = -1;
        if (inside) {
          tile = (y - area.top) / kJobTileSide * plan.tilesPerRow + (x - area.left) / kJobTileSide;
          if (tile >= tiles) tile = -1;
        }
        float visits = tile >= 0 ? 1.0f : 0.0f;
        float green = tile >= 0 ? float(tile) : 0.0f;
        if (p[0] != visits || p[1] != green) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  FakeHost fake;
  TiledImage image{};
};

}  // namespace

TEST(Tiling, PlanAndTileRectangles) {
  TilingPlan plan{};
  SetupDefaultTiling(&plan, VRect{10, 20, 210, 320}, 0);  // 300 x 200 at (20, 10)
  EXPECT_EQ(plan.side, 128);
  EXPECT_EQ(plan.width, 300);
  EXPECT_EQ(plan.height, 200);
  EXPECT_EQ(plan.tilesPerRow, 3);
  EXPECT_EQ(plan.tileCount, 6);
  EXPECT_EQ(plan.tileRect.top, -1);

  struct Case {
    int32_t index;
    VRect rect;  // relative to the area's top-left
  };
  const Case cases[] = {
      {0, {0, 0, 128, 128}}, {2, {0, 256, 128, 300}}, {3, {128, 0, 200, 128}},
      {4, {128, 128, 200, 256}}, {5, {128, 256, 200, 300}},
  };
  for (const Case& c : cases) {
    plan.tileIndex = c.index;
    TileRect(&plan);
    EXPECT_EQ(plan.tileRect.top, c.rect.top) << c.index;
    EXPECT_EQ(plan.tileRect.left, c.rect.left) << c.index;
    EXPECT_EQ(plan.tileRect.bottom, c.rect.bottom) << c.index;
    EXPECT_EQ(plan.tileRect.right, c.rect.right) << c.index;
  }

  SetupDefaultTiling(&plan, VRect{0, 0, 256, 256}, 0);
  EXPECT_EQ(plan.tileCount, 4);
  plan.tileIndex = 3;
  TileRect(&plan);
  EXPECT_EQ(plan.tileRect.bottom - plan.tileRect.top, 128);
  EXPECT_EQ(plan.tileRect.right - plan.tileRect.left, 128);

  plan.tileIndex = 4;  // no such tile
  TileRect(&plan);
  EXPECT_EQ(plan.tileRect.left, -1);

  // Areas without width or height (or turned inside out) have no tiles.
  for (VRect empty : {VRect{0, 0, 0, 100}, VRect{0, 0, 100, 0}, VRect{0, 0, -300, -300}}) {
    SetupDefaultTiling(&plan, empty, 0);
    EXPECT_EQ(plan.tileCount, 0);
    TileRect(&plan);
    EXPECT_EQ(plan.tileRect.top, -1);
  }
  SetupDefaultTiling(nullptr, VRect{0, 0, 1, 1}, 0);  // ignored
}

TEST_F(SchedulerTest, EveryTileRunsOnceWithAnySlotCount) {
  MakeImage(700, 420);
  const VRect area = {7, 5, 407, 690};  // 685 x 400: 6 x 4 tiles with remainders
  for (int32_t slots : {1, 3, 0}) {
    SetWorkerSlotLimit(slots);
    ClearImage();
    fake.handedOver.clear();
    ASSERT_EQ(RunProbe(area), kJobCompleted);
    const SchedulerState& state = CurrentSchedulerState();
    EXPECT_EQ(state.tileCount, 24);
    EXPECT_EQ(state.started, 24);
    EXPECT_EQ(state.done, 24);
    if (slots > 0) {
      EXPECT_EQ(state.slotCount, slots);
    }
    EXPECT_LE(state.slotCount, kMaxWorkerSlots);
    EXPECT_EQ(fake.handedOver.size(), 24u);
    EXPECT_EQ(fake.incompleteAtHandOver, 0);  // results were complete when read
    ExpectCoverage(area, 24);
  }
}

TEST_F(SchedulerTest, OneSlotRunsTilesInIndexOrder) {
  MakeImage(300, 200);
  SetWorkerSlotLimit(1);
  ASSERT_EQ(RunProbe(VRect{0, 0, 200, 300}), kJobCompleted);
  EXPECT_EQ(CurrentSchedulerState().slotCount, 1);
  EXPECT_EQ(fake.handedOver, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SchedulerTest, MoreSlotsThanTilesStartsOneSlotPerTile) {
  MakeImage(300, 200);
  SetWorkerSlotLimit(8);
  ASSERT_EQ(RunProbe(VRect{0, 0, 200, 300}), kJobCompleted);
  EXPECT_LE(CurrentSchedulerState().slotCount, 6);
  ExpectCoverage(VRect{0, 0, 200, 300}, 6);
}

TEST_F(SchedulerTest, EmptyAreaReturnsAtOnce) {
  MakeImage(16, 16);
  fake.pass = 1;
  EXPECT_EQ(RunProbe(VRect{4, 4, 4, 12}), kJobCompleted);
  EXPECT_EQ(CurrentSchedulerState().tileCount, 0);
  EXPECT_TRUE(fake.handedOver.empty());
  EXPECT_TRUE(fake.progress.empty());
  ExpectCoverage(VRect{0, 0, 0, 0}, 0);
}

TEST_F(SchedulerTest, AbortInFinalRenderStopsNewTiles) {
  MakeImage(1024, 512);  // 8 x 4 = 32 tiles
  const VRect area = {0, 0, 512, 1024};
  SetWorkerSlotLimit(4);
  fake.outputMode = 0;
  fake.abortOnPoll = 3;  // the third finished tile sees the abort
  ASSERT_EQ(RunProbe(area), kJobCancelled);
  const SchedulerState& state = CurrentSchedulerState();
  // Four tiles started, two refills before the abort, none after it; every
  // started tile finished, and only the two before the abort were handed over.
  EXPECT_EQ(state.started, 6);
  EXPECT_EQ(state.done, 6);
  EXPECT_EQ(state.cancel, 1);
  EXPECT_EQ(fake.handedOver.size(), 2u);
  EXPECT_EQ(fake.result, -128);
  EXPECT_EQ(fake.status, 228);
  ExpectCoverage(area, 6);

  // The next job clears the flag and runs every tile.
  fake.result = 0;
  fake.abortOnPoll = 0;
  MakeImage(1024, 512);
  ASSERT_EQ(RunProbe(area), kJobCompleted);
  EXPECT_EQ(CurrentSchedulerState().cancel, 0);
  ExpectCoverage(area, 32);
}

TEST_F(SchedulerTest, CancelAnsweredByTheHostStopsTheFinalRenderOnly) {
  MakeImage(512, 128);  // 4 tiles
  const VRect area = {0, 0, 128, 512};
  SetWorkerSlotLimit(1);
  // The host answered an earlier request with a cancel: the first finished
  // tile stops the job.
  fake.outputMode = 0;
  fake.result = -128;
  ASSERT_EQ(RunProbe(area), kJobCancelled);
  EXPECT_EQ(CurrentSchedulerState().started, 1);
  EXPECT_TRUE(fake.handedOver.empty());

  // The preview neither polls the abort nor acts on the result.
  fake.outputMode = 1;
  fake.abortOnPoll = 1;
  fake.polls = 0;
  MakeImage(512, 128);
  ASSERT_EQ(RunProbe(area), kJobCompleted);
  EXPECT_EQ(fake.polls, 0);
  ExpectCoverage(area, 4);
}

TEST_F(SchedulerTest, HostTilesAreAskedForExceptInExports) {
  fake.area = VRect{100, 200, 300, 456};  // 256 x 200: 2 x 2 tiles
  SetWorkerSlotLimit(1);
  JobSpec spec{nullptr, -1, VRect{0, 0, 0, 0}, nullptr};
  for (int32_t mode : {0, 1, 2}) {
    fake.outputMode = mode;
    fake.hostRects.clear();
    fake.advances = 0;
    ASSERT_EQ(RunTiledJob(kJobHostTiles, spec, 0), kJobCompleted);
    EXPECT_EQ(CurrentSchedulerState().tileCount, 4);
    if (mode == 2) {
      EXPECT_TRUE(fake.hostRects.empty());
      EXPECT_EQ(fake.advances, 0);
    } else {
      ASSERT_EQ(fake.hostRects.size(), 4u);
      EXPECT_EQ(fake.advances, 4);
      // Tile rectangles relative to the area: the last one is 128 x 72.
      EXPECT_EQ(fake.hostRects[3].top, 128);
      EXPECT_EQ(fake.hostRects[3].left, 128);
      EXPECT_EQ(fake.hostRects[3].bottom, 200);
      EXPECT_EQ(fake.hostRects[3].right, 256);
    }
  }
}

TEST_F(SchedulerTest, ProgressAtMostOncePerSecondAcrossPasses) {
  MakeImage(1280, 128);  // 10 tiles
  const VRect area = {0, 0, 128, 1280};
  SetWorkerSlotLimit(1);
  fake.outputMode = 0;
  fake.passes = 2;
  fake.tickPerTile = true;  // a new second at every tile: every tile reports
  std::vector<int32_t> expected;
  for (int32_t pass = 1; pass <= 2; ++pass) {
    fake.pass = pass;
    ASSERT_EQ(RunProbe(area), kJobCompleted);
    for (int32_t done = 1; done <= 10; ++done) expected.push_back(((pass - 1) * 10 + done) * 50 * 10000 + 1000);
    MakeImage(1280, 128);
  }
  EXPECT_EQ(fake.progress, expected);

  // A clock that stands still: only the first finished tile reports, until
  // ResetProgress restarts the clock (and reports 1 of 100 itself).
  fake.tickPerTile = false;
  fake.pass = 1;
  fake.progress.clear();
  ASSERT_EQ(RunProbe(area), kJobCompleted);
  EXPECT_EQ(fake.progress, (std::vector<int32_t>{50 * 10000 + 1000}));
  fake.progress.clear();
  ResetProgress();
  EXPECT_EQ(fake.progress, (std::vector<int32_t>{1 * 10000 + 100}));

  // Exports report to the progress window, previews nowhere, and no pass
  // means no progress.
  fake.progress.clear();
  fake.outputMode = 2;
  fake.tickPerTile = true;
  MakeImage(1280, 128);
  ASSERT_EQ(RunProbe(area), kJobCompleted);
  EXPECT_TRUE(fake.progress.empty());
  ASSERT_EQ(fake.fractions.size(), 10u);
  EXPECT_FLOAT_EQ(fake.fractions[0], 0.05f);
  EXPECT_FLOAT_EQ(fake.fractions[9], 0.5f);
  fake.fractions.clear();
  for (int32_t mode : {1, 0}) {
    fake.outputMode = mode;
    fake.pass = mode == 1 ? 1 : -1;
    MakeImage(1280, 128);
    ASSERT_EQ(RunProbe(area), kJobCompleted);
  }
  EXPECT_TRUE(fake.progress.empty());
  EXPECT_TRUE(fake.fractions.empty());
}

namespace {

int32_t gStartsAllowed = 0;

bool LimitedStarter(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes) {
  if (gStartsAllowed <= 0) {
    *out = nullptr;
    return false;
  }
  --gStartsAllowed;
  return ThreadStart(out, proc, argument, stackBytes);
}

}  // namespace

TEST_F(SchedulerTest, FailedThreadStartEndsTheJobWithoutWaiting) {
  MakeImage(1280, 128);  // 10 tiles
  const VRect area = {0, 0, 128, 1280};
  SetWorkerThreadStarter(LimitedStarter);
  SetWorkerSlotLimit(2);

  // The second slot's thread cannot be made: the first slot's tile
  // finishes, nothing more starts.
  gStartsAllowed = 1;
  ASSERT_EQ(RunProbe(area), kJobFailed);
  EXPECT_EQ(CurrentSchedulerState().started, 1);
  EXPECT_EQ(CurrentSchedulerState().done, 1);
  ExpectCoverage(area, 1);

  // No thread at all: the job ends at once.
  gStartsAllowed = 0;
  MakeImage(1280, 128);
  ASSERT_EQ(RunProbe(area), kJobFailed);
  EXPECT_EQ(CurrentSchedulerState().started, 0);
  ExpectCoverage(area, 0);

  // The next job with working threads runs completely.
  SetWorkerThreadStarter(nullptr);
  MakeImage(1280, 128);
  ASSERT_EQ(RunProbe(area), kJobCompleted);
  ExpectCoverage(area, 10);
}

namespace {

// Worker threads counted out as they end, after the scheduler's own body.
std::atomic<int32_t> gThreadsStarted{0};
std::atomic<int32_t> gThreadsEnded{0};

struct CountedStart {
  ThreadProc proc;
  void* argument;
};

void CountedBody(void* raw) {
  CountedStart start = *static_cast<CountedStart*>(raw);
  delete static_cast<CountedStart*>(raw);
  start.proc(start.argument);
  // A thread that lingers after its tile: only a join waits for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  gThreadsEnded.fetch_add(1);
}

bool CountingStarter(ThreadHandle* out, ThreadProc proc, void* argument, size_t stackBytes) {
  CountedStart* start = new CountedStart{proc, argument};
  if (!ThreadStart(out, CountedBody, start, stackBytes)) {
    delete start;
    return false;
  }
  gThreadsStarted.fetch_add(1);
  return true;
}

}  // namespace

// A job makes one worker thread per slot, however many tiles run on it, and
// every worker has ended when the job returns, also after a cancel.
TEST_F(SchedulerTest, EachSlotHasOneWorkerThatHasEndedWhenTheJobReturns) {
  SetWorkerThreadStarter(CountingStarter);
  SetWorkerSlotLimit(3);
  MakeImage(1024, 512);  // 32 tiles
  const VRect area = {0, 0, 512, 1024};
  for (int32_t abortOnPoll : {0, 5}) {
    gThreadsStarted = 0;
    gThreadsEnded = 0;
    fake.outputMode = 0;
    fake.result = 0;
    fake.polls = 0;
    fake.abortOnPoll = abortOnPoll;
    ClearImage();
    RunProbe(area);
    EXPECT_EQ(gThreadsStarted.load(), std::min(3, ProcessorCount())) << "abort at poll " << abortOnPoll;
    EXPECT_EQ(gThreadsEnded.load(), gThreadsStarted.load()) << "abort at poll " << abortOnPoll;
  }
}

#ifdef NDEBUG
// Release builds refuse a job started while another runs (debug builds
// assert).
TEST_F(SchedulerTest, NestedJobIsRefused) {
  static JobResult nested = kJobCompleted;
  SchedulerHost nesting{};
  nesting.tileHandedOver = [](const TileJob*) {
    nested = RunTiledJob(kJobTileProbe, JobSpec{nullptr, 0, {0, 0, 8, 8}, nullptr}, 0);
  };
  SetSchedulerHost(&nesting);
  MakeImage(128, 128);
  EXPECT_EQ(RunProbe(VRect{0, 0, 128, 128}), kJobCompleted);
  EXPECT_EQ(nested, kJobFailed);
}
#endif
