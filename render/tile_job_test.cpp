/*
 * Tests the memory layout of a tile's cell grid and the way a tiled job reacts to the host's
 * answers. For the second part a scripted host stands in: Advance puts the next answer into
 * gHostAnswer, the scheduler reaches it through Result and SetResult, and Record notes the tiles
 * handed over. That state is global, so ScriptedRender resets it before a test and unregisters its
 * host and hooks afterwards.
 */
#include "render/tile_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "projection/mapped_point.h"
#include "projection/projection_view.h"
#include "render/imaging/tile_scheduler.h"

namespace {

TEST(CellGrid, OneCellOfBorderAroundTheTile) {
  // VRect lists top, left, bottom, right: {128, 256, 200, 300} is 44 wide and 72 high, which the
  // border makes 46 x 74.
  const struct {
    VRect tile;
    int32_t width, height;
  } cases[] = {{VRect{0, 0, 128, 128}, 130, 130}, {VRect{128, 256, 200, 300}, 46, 74}};
  for (const auto& c : cases) {
    RenderTile job = {};
    job.plan.tileRect = c.tile;
    auto view = std::make_unique<ProjectionView>();
    job.views = view.get();
    job.grids = new CellGrid[1]();
    job.viewCount = 1;
    ASSERT_TRUE(AllocCellGrids(&job, 0, 1));
    EXPECT_EQ(job.plan.gridWidth, c.width);
    EXPECT_EQ(job.plan.gridHeight, c.height);
    const VRect& t = c.tile;
    EXPECT_EQ(CellAt(t.left - 1, t.top - 1, view.get()), job.grids[0].cells);
    // The cell at (right, bottom) is the last one, index 46 * 74 - 1 = 3403 in the second case:
    // rows follow each other without gaps.
    EXPECT_EQ(CellAt(t.right, t.bottom, view.get()), job.grids[0].cells + c.width * c.height - 1);
    EXPECT_EQ(CellAt(t.right + 1, t.top, view.get()), nullptr);
    EXPECT_EQ(CellAt(t.left - 2, t.top, view.get()), nullptr);
    // Accessors outside the grid answer their defaults.
    EXPECT_EQ(GetCellStatus(t.right + 1, t.top, view.get()), -10003);
    EXPECT_EQ(GetCellRegion(t.right + 1, t.top, view.get()), -10002);
    EXPECT_EQ(GetCellInputU(t.right + 1, t.top, view.get()), 0.0f);
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    SetCellRGBA(t.left, t.top, view.get(), colour);
    float back[4] = {};
    GetCellRGBA(t.left, t.top, view.get(), back);
    EXPECT_EQ(back[3], 0.4f);
    SetCellGridWeight(t.left, t.top, view.get(), 0.7f);
    EXPECT_EQ(GetCellGridWeight(t.left, t.top, view.get()), 0.7f);
    ClearCellPlanes(t.left, t.top, view.get());
    EXPECT_EQ(GetCellGridWeight(t.left, t.top, view.get()), 0.0f);
    // Frees the cells alone; the views and grids arrays stay with the test.
    FreeCellGrids(&job);
    job.views = nullptr;  // owned by the test
    delete[] job.grids;
  }
}

// A host that answers each tile's request from a script (0 past its end).
int32_t gAdvances = 0;
int16_t gHostAnswer = 0;
std::vector<int16_t> gAnswers;
std::vector<int32_t> gHandedOver;
int32_t FinalMode() { return 0; }
int16_t Result() { return gHostAnswer; }
void SetResult(int16_t r) { gHostAnswer = r; }
// 128 high and 512 wide, so the job has four tiles in one row, 0 to 3.
VRect Area() { return VRect{0, 0, 128, 512}; }
void Advance() {
  const size_t i = static_cast<size_t>(gAdvances++);
  gHostAnswer = i < gAnswers.size() ? gAnswers[i] : 0;
}
bool SetupNothing(TileJob*) { return true; }
void RunNothing(TileJob*) {}
void Record(TileJob* job) { gHandedOver.push_back(job->plan.tileIndex); }
void ReleaseNothing(TileJob*) {}

struct ScriptedRender {
  SchedulerHost host = {};
  TileHooks hooks = {SetupNothing, RunNothing, Record, ReleaseNothing, true};
  explicit ScriptedRender(std::vector<int16_t> answers) {
    gAdvances = 0;
    gHostAnswer = 0;
    gAnswers = std::move(answers);
    gHandedOver.clear();
    host.outputMode = FinalMode;
    host.hostResult = Result;
    host.setHostResult = SetResult;
    host.renderArea = Area;
    host.advanceHostState = Advance;
    // The scheduler gets pointers to members, so this object has to live until the job has ended.
    SetSchedulerHost(&host);
    SetTileHooks(kJobRender, &hooks);
    SetWorkerSlotLimit(1);  // tiles finish in order
  }
  ~ScriptedRender() {
    SetWorkerSlotLimit(0);
    SetTileHooks(kJobRender, nullptr);
    SetSchedulerHost(nullptr);
  }
};

// The answers run 0, -1, 0, 0. Tile 1 is left out, the job still completes, and the -1 has to
// survive the zeros that Advance stores for tiles 2 and 3.
TEST(RenderJob, TheFirstHostErrorStaysTheResultAndItsTileIsNotComposited) {
  ScriptedRender render({0, -1});
  JobSpec spec = {nullptr, -1, VRect{0, 0, 0, 0}, nullptr};
  EXPECT_EQ(RunTiledJob(kJobRender, spec, 0), kJobCompleted);
  EXPECT_EQ(gAdvances, 4);
  EXPECT_EQ(gHostAnswer, -1);  // the later successes did not overwrite it
  EXPECT_EQ(gHandedOver, (std::vector<int32_t>{0, 2, 3}));
}

// The answers are 0, -1 and -128 for tiles 0 to 2: a cancel replaces the remembered error, whereas
// a later success does not.
TEST(RenderJob, ACancelAfterAnEarlierErrorStillStopsTheFinalRender) {
  ScriptedRender render({0, -1, -128});
  JobSpec spec = {nullptr, -1, VRect{0, 0, 0, 0}, nullptr};
  EXPECT_EQ(RunTiledJob(kJobRender, spec, 0), kJobCancelled);
  EXPECT_EQ(gHostAnswer, -128);
  EXPECT_EQ(gAdvances, 3);  // the tile after the cancel is neither asked for nor composited
  EXPECT_EQ(gHandedOver, (std::vector<int32_t>{0}));
}

}  // namespace
