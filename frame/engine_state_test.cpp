/*
 * Drives the engine's memory through its life cycle on a fake host: sizes at prepare, allocation,
 * start-up, growth of the row buffer and teardown. The tests follow the order the engine needs,
 * with geometry before buffer sizes and sizes before allocation. Failures are provoked through
 * impossible sizes and then read back from the host result and gStatusCode.
 */
#include "frame/engine_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "frame/test_fake_host.h"

namespace {

class EngineStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestTempFolder();
    host.SetImage(kImageModeRGB, 8, 1, 1, 3);
    // Host handles start with undefined contents.
    std::memset(engine.get(), 0xA5, sizeof(EngineState));
    // The fill pattern leaves garbage in every pointer and handle. They must be forgotten before
    // anything tries to free them, which TearDown does even when a test allocated nothing.
    ClearEngineBuffers(engine.get());
  }
  void TearDown() override {
    EngineTeardown(engine.get());
  }

  // Declared first because the references below bind to its members, and members are initialised
  // in order of declaration.
  FrameUnderTest frame;
  FakeHost& host = frame.host;
  std::unique_ptr<ParameterRecord>& params = frame.params;
  std::unique_ptr<EngineState>& engine = frame.engine;
};

TEST_F(EngineStateTest, RowCellsAtPrepare) {
  ComputeImageGeometry(engine.get());
  // The two candidates are 2 * (1 + 4) = 10 and 3 * 1 + 2184 = 2187.
  EXPECT_EQ(engine->rowCells, 2187);  // max(10, 2187, 4) for a 1 x 1 image
  VRect wide;
  SetRenderArea(engine.get(), *MakeVRect(&wide, 0, 0, 5000, 10), 1);
  SizeRowCells(engine.get());
  // Here the width term wins: 17184 against 2 * 5004 = 10008.
  EXPECT_EQ(engine->rowCells, 3 * 5000 + 2184);
  SetRenderArea(engine.get(), *MakeVRect(&wide, 0, 0, 100, 5000), 1);
  SizeRowCells(engine.get());
  // In a tall area the longer side decides: 10008 against 3 * 100 + 2184 = 2484.
  EXPECT_EQ(engine->rowCells, 2 * (5000 + 4));
  SetBufferSizes(engine.get());
  EXPECT_EQ(engine->cellRowBufferSize, engine->rowCells * static_cast<int32_t>(sizeof(MappedPoint)));
}

TEST_F(EngineStateTest, StartAllocatesAndSetsUpAndTeardownFreesEverything) {
  ComputeImageGeometry(engine.get());
  SetBufferSizes(engine.get());
  // The export defaults checked below are set only while this flag is nonzero; start-up then
  // clears it.
  engine->firstRun = 1;
  ASSERT_TRUE(AllocEngineBuffers(engine.get()));
  EngineStartup(engine.get());
  Workspace* w = engine->workspace;
  ASSERT_NE(w, nullptr);
  ASSERT_NE(engine->cellRowBuffer, nullptr);
  ASSERT_NE(w->dotPreviewImage, nullptr);
  EXPECT_EQ(w->dotPreviewImage->levelWidth[0], 100);
  EXPECT_EQ(engine->settingsThumbnail.levelWidth[0], 128);
  EXPECT_EQ(engine->images[kLutImage].levelWidth[0], 50);
  EXPECT_EQ(engine->images[kLutImage].pixelType, kPixelRGBAF);
  EXPECT_EQ(w->outputNet.buildKey.projection, kNetKeyInvalid);
  EXPECT_EQ(w->curveTable[0], 999.0f);
  EXPECT_EQ(w->dotIndex, -1);
  EXPECT_EQ(w->undoSlots[0].valid + w->undoSlots[1].valid, 0);
  EXPECT_EQ(engine->undoSlot, 0);
  EXPECT_EQ(params->exportKind, 3);
  EXPECT_EQ(params->psdWidth, 100);
  EXPECT_EQ(params->psdSizeMode, 1);
  EXPECT_EQ(engine->firstRun, 0);
  EXPECT_EQ(params->sourceImported, 0);
  EXPECT_EQ(engine->previewControlRect.right, 1);

  engine->previewPlaneSize = 64;
  engine->previewBuffer = static_cast<uint8_t*>(std::malloc(64));  // a last preview
  FinishFilter(engine.get());
  EXPECT_EQ(engine->workspace, nullptr);
  EXPECT_EQ(engine->cellRowBuffer, nullptr);
  EXPECT_EQ(engine->previewBuffer, nullptr);
  EXPECT_EQ(engine->cellRowBufferHandle, -1);
  // A second finish, as after a failed start, finds nothing to free.
  FinishFilter(engine.get());
}

TEST_F(EngineStateTest, TeardownOfAnEngineThatNeverAllocatedIsSafe) {
  EngineTeardown(engine.get());
  EXPECT_EQ(engine->workspace, nullptr);
}

TEST_F(EngineStateTest, FailedAllocationReportsAndEmptiesTheHostRects) {
  // The Workspace is requested even though the row buffer fails, so the null check below also
  // covers the release of a half-finished allocation.
  engine->cellRowBufferSize = -1;  // no such block
  VRect r;
  // A non-empty rect beforehand, so that finding it empty afterwards shows that the failure path
  // cleared it.
  SetInRect(*MakeVRect(&r, 0, 0, 1, 1));
  EXPECT_FALSE(AllocEngineBuffers(engine.get()));
  EXPECT_EQ(host.result, kResultNoEngineMemory);
  EXPECT_EQ(gStatusCode, kStatusEngineBuffersFailed);
  EXPECT_EQ(engine->workspace, nullptr);
  EXPECT_TRUE(VRectIsEmpty(GetInRect()));
}

TEST_F(EngineStateTest, CellRowBufferGrowsToTheAreaWidth) {
  ComputeImageGeometry(engine.get());
  SetBufferSizes(engine.get());
  ASSERT_TRUE(AllocEngineBuffers(engine.get()));
  // Prepared for the 1 x 1 image, this holds 2187 records. A width of 1000 needs 1004 and keeps
  // the block; 9000 needs 9004 and forces a new one.
  const int32_t prepared = engine->cellRowBufferSize;
  VRect area;
  StoreRenderArea(*MakeVRect(&area, 0, 0, 1000, 10));  // needs fewer records
  EnsureCellRowBuffer(engine.get());
  EXPECT_EQ(engine->cellRowBufferSize, prepared);
  StoreRenderArea(*MakeVRect(&area, 0, 0, 9000, 10));
  EnsureCellRowBuffer(engine.get());
  EXPECT_EQ(engine->rowCells, 9004);
  EXPECT_EQ(engine->cellRowBufferSize, 9004 * static_cast<int32_t>(sizeof(MappedPoint)));
  EXPECT_NE(engine->cellRowBuffer, nullptr);
  EXPECT_EQ(host.result, 0);
}

TEST_F(EngineStateTest, ACellRowBufferThatCannotBeGrownCancelsTheRender) {
  ComputeImageGeometry(engine.get());
  SetBufferSizes(engine.get());
  ASSERT_TRUE(AllocEngineBuffers(engine.get()));
  // A render area so wide that its row of cells exceeds any block the
  // filter can ask for.
  VRect area;
  // The byte count is worked out in 64 bits and exceeds INT32_MAX, so the old block is freed and
  // no new one is requested.
  StoreRenderArea(*MakeVRect(&area, 0, 0, 2000000000, 1));
  gStatusCode = 0;
  EnsureCellRowBuffer(engine.get());
  EXPECT_EQ(gStatusCode, 225);
  EXPECT_EQ(host.result, -128);
  EXPECT_EQ(engine->cellRowBuffer, nullptr);
  // The stored size must be 0 together with the null pointer. With the old size kept, a later
  // small request would look satisfied and return without a buffer.
  EXPECT_EQ(engine->cellRowBufferSize, 0);
  // The next render asks again and gets its buffer.
  host.result = 0;
  gStatusCode = 0;
  StoreRenderArea(*MakeVRect(&area, 0, 0, 500, 1));
  EnsureCellRowBuffer(engine.get());
  EXPECT_NE(engine->cellRowBuffer, nullptr);
  // 500 columns plus the 4 extra records. The buffer is sized for exactly this need, not for the
  // larger size set at prepare.
  EXPECT_EQ(engine->cellRowBufferSize, 504 * static_cast<int32_t>(sizeof(MappedPoint)));
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(gStatusCode, 0);
}

}  // namespace
