/*
 * Checks the host access functions against a fake host whose record the tests read and alter
 * directly. A test sets fields in the record, the parameters or the engine, calls a function, then
 * compares what the record holds with what the getters return. Every test starts from an 8-bit RGB
 * image of 1000 by 800 with three planes at zoom 1. The fake host starts with 32-bit coordinates
 * in force, so a test that wants the 16-bit fields clears that flag first.
 */
#include "frame/filter_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/test_fake_host.h"

namespace {

bool Same(VRect a, VRect b) { return VRectEqual(a, b); }

class FilterRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetImage(kImageModeRGB, 8, 1000, 800, 3);
    params->zoomDivisor = 1;
  }

  // Declared ahead of the references because members are initialised in order and these bind to
  // parts of the frame.
  FrameUnderTest frame;
  FakeHost& host = frame.host;
  std::unique_ptr<ParameterRecord>& params = frame.params;
  std::unique_ptr<EngineState>& engine = frame.engine;
};

TEST_F(FilterRecordTest, SetHostRectsDividesFloatOffsetAndPanTowardZero) {
  params->zoomDivisor = 3;
  params->panX = 7;
  params->panY = -7;
  VRect tile;
  SetHostRects(*MakeVRect(&tile, 0, 0, 128, 128));
  VRect expected;
  // 7 / 3 is 2 and -7 / 3 is -2; rounding down would give -3 and a top edge of -3. The tile keeps
  // its size of 128.
  MakeVRect(&expected, 2, -2, 130, 126);
  EXPECT_TRUE(Same(GetInRect(), expected));
  EXPECT_TRUE(Same(GetOutRect(), expected));
  EXPECT_EQ(host.record.inputRate, 3 * 65536);
  EXPECT_EQ(host.record.maskRate, 3 * 65536);
  EXPECT_EQ(host.record.inputPadding, -1);
  EXPECT_EQ(host.record.maskPadding, -1);
  EXPECT_EQ(host.record.inHiPlane, 2);
  EXPECT_EQ(host.record.outHiPlane, 2);
  // A floating layer's offset is divided by the zoom too.
  host.big.floatCoord32 = VPoint{-31, 31};
  params->panX = params->panY = 0;
  SetHostRects(tile);
  // The point holds v before h, so 31 / 3 = 10 moves the tile right and -31 / 3 = -10 moves it up.
  MakeVRect(&expected, 10, -10, 138, 118);
  EXPECT_TRUE(Same(GetInRect(), expected));
}

TEST_F(FilterRecordTest, BigDocumentRectsFollowTheHostsFlag) {
  VRect r;
  // 40000 does not fit in 16 bits, so it survives only by way of the 32-bit rect.
  MakeVRect(&r, 40000, 5, 40100, 70);
  SetInRect(r);  // 32-bit coordinates in force
  EXPECT_TRUE(Same(host.big.inRect32, r));
  EXPECT_TRUE(Same(GetInRect(), r));
  host.big.using32BitCoordinates = 0;
  MakeVRect(&r, -3, 5, 100, 70);
  SetOutRect(r);
  EXPECT_EQ(host.record.outRect.left, -3);
  EXPECT_EQ(host.record.outRect.bottom, 70);
  EXPECT_TRUE(Same(GetOutRect(), r));  // sign-extended
  host.record.floatCoord = Point16{-4, 9};
  EXPECT_EQ(GetFloatCoord().v, -4);
  EXPECT_EQ(GetFloatCoord().h, 9);
}

TEST_F(FilterRecordTest, RequestHostRectsKeepsTheMaskMinimalUntilTheSourceIsPrepared) {
  VRect area;
  StoreRenderArea(*MakeVRect(&area, 100, 50, 300, 250));
  host.record.haveMask = 1;
  engine->sourcePrepared = 0;
  RequestHostRects(engine.get(), 2);
  VRect minimal;
  // The single pixel sits at the filter rect's corner, 0,0, not at the render area's corner,
  // 100,50.
  MakeVRect(&minimal, 0, 0, 1, 1);
  EXPECT_TRUE(Same(GetMaskRect(), minimal));
  EXPECT_TRUE(Same(GetInRect(), area));
  EXPECT_EQ(engine->areaWidth, 200);
  // The last row counted from the area's top: 250 - 50 - 1.
  EXPECT_EQ(engine->areaBounds[1], 199);
  EXPECT_EQ(params->zoomDivisor, 2);
  EXPECT_EQ(host.record.inputRate, 2 * 65536);
  engine->sourcePrepared = 1;
  RequestHostRects(engine.get(), 1);
  EXPECT_TRUE(Same(GetMaskRect(), area));
  host.record.haveMask = 0;
  RequestHostRects(engine.get(), 1);
  // Even with the source prepared, a host without a mask is asked for one pixel only.
  EXPECT_TRUE(Same(GetMaskRect(), minimal));
}

TEST_F(FilterRecordTest, HostStateRoundTripPutsTheRequestBack) {
  VRect a, b, c;
  // All twelve edges differ, so a mixed-up rect or edge would show.
  SetInRect(*MakeVRect(&a, 1, 2, 3, 4));
  SetOutRect(*MakeVRect(&b, 5, 6, 7, 8));
  SetMaskRect(*MakeVRect(&c, 9, 10, 11, 12));
  params->panX = 11;
  params->panY = -12;
  // Export rather than preview, so that restoring does not go on to SetupPreviewArea.
  params->outputMode = kOutputModeExport;
  params->zoomDivisor = 4;
  engine->importRow = 77;
  HostState state;
  SaveHostState(&state, engine.get());
  // Every saved value is overwritten before the restore; otherwise a restore that did nothing
  // would pass.
  ClearHostRects();
  params->panX = params->panY = 0;
  params->outputMode = kOutputModeFinal;
  params->zoomDivisor = 1;
  engine->importRow = 0;
  RestoreHostState(&state, engine.get());
  EXPECT_TRUE(Same(GetInRect(), a));
  EXPECT_TRUE(Same(GetOutRect(), b));
  EXPECT_TRUE(Same(GetMaskRect(), c));
  EXPECT_EQ(params->panX, 11);
  EXPECT_EQ(params->panY, -12);
  EXPECT_EQ(params->outputMode, kOutputModeExport);
  EXPECT_EQ(params->zoomDivisor, 4);
  EXPECT_EQ(engine->importRow, 77);
}

TEST_F(FilterRecordTest, PassCounters) {
  SetPassCount(2);
  SetCurrentPass(0);
  EXPECT_EQ(CurrentPass(), 1);
  SetCurrentPass(9);
  EXPECT_EQ(CurrentPass(), 2);
  ClearCurrentPass();
  EXPECT_EQ(CurrentPass(), -1);
  // A count below 1 is raised to 1.
  SetPassCount(-3);
  EXPECT_EQ(PassCount(), 1);
}

TEST_F(FilterRecordTest, ImageModeQueries) {
  const struct {
    // The last two pairs are modes without a deep form here and must come back unchanged.
    int16_t mode, base;
  } modes[] = {{10, 1}, {17, 1}, {11, 3}, {16, 3}, {12, 9}, {13, 4}, {14, 7}, {15, 8}, {5, 5}, {3, 3}};
  for (const auto& m : modes) EXPECT_EQ(BaseImageMode(m.mode), m.base) << m.mode;

  host.record.imageMode = kImageModeRGB48;
  host.record.depth = 16;
  EXPECT_TRUE(Is16BitImage());
  EXPECT_FALSE(Is8BitImage());
  host.record.imageMode = kImageModeGray32;
  host.record.depth = 32;
  EXPECT_TRUE(Is32BitImage());
  params->outputMode = kOutputModeFinal;
  EXPECT_TRUE(OutputIsFloat());
  // The image is still 32-bit; only the output mode has changed, and that alone turns the answer
  // to false.
  params->outputMode = kOutputModePreview;
  EXPECT_FALSE(OutputIsFloat());
  host.record.filterCase = kFilterCaseEditableTransparencyWithSelection;
  EXPECT_TRUE(HasEditableTransparency());
  host.record.filterCase = kFilterCaseProtectedTransparencyNoSelection;
  EXPECT_FALSE(HasEditableTransparency());
}

TEST_F(FilterRecordTest, RectangleHelpers) {
  VRect r;
  MakeVRect(&r, 0, 0, 1, 1);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_EQ(r.right, 1);

  VRect a, b, out;
  MakeVRect(&a, 0, 0, 10, 10);
  MakeVRect(&b, 20, 20, 30, 30);
  IntersectVRect(&out, &a, b);
  // The edges cross, left 20 against right 10, instead of being set to zero.
  EXPECT_GT(out.left, out.right);
  EXPECT_TRUE(VRectIsEmpty(out));
  EXPECT_TRUE(Same(a, out));  // a is changed too

  MakeVRect(&r, -7, 7, 10, 11);
  ScaleVRect(&r, 1, 0);  // a divisor of 0 is taken as 1
  EXPECT_EQ(r.left, -7);
  ScaleVRect(&r, 1, 2);
  // -7 / 2 is cut toward zero, giving -3 rather than -4.
  EXPECT_EQ(r.left, -3);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 5);

  VRect limit, big;
  MakeVRect(&limit, 0, 0, 50, 40);
  MakeVRect(&big, 10, 10, 200, 200);
  ClampVRectSize(&out, limit, &big);
  // The limit gives only its size: 10 + 50 = 60 across and 10 + 40 = 50 down.
  EXPECT_EQ(out.right, 60);
  EXPECT_EQ(out.bottom, 50);

  MakeVRect(&r, 0, 0, 11, 5);
  MakeVRect(&limit, 0, 0, 100, 100);
  CentreVRect(&out, &r, limit);
  EXPECT_EQ(out.left, 45);  // 50 - 11 / 2
  // The height of 5 is halved to 2, so 50 - 2 = 48.
  EXPECT_EQ(out.top, 48);
  EXPECT_EQ(out.right - out.left, 11);

  // ClampVRectSize has already cut this rect in place to 10,10 to 60,50.
  VRectToOrigin(&out, big);
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 0);

  const Rect16 narrow = VRectToRect16(*MakeVRect(&r, 70000, -1, 70010, 3));
  // The cast keeps the low 16 bits, 70000 - 65536 = 4464.
  EXPECT_EQ(narrow.left, static_cast<int16_t>(70000));
  SetVRect(nullptr, 0, 0, 1, 1);  // ignored
}

TEST_F(FilterRecordTest, ProgressAndAbortCallTheHost) {
  // The host hears one more than was done.
  ReportProgress(0, 4);
  // The last step, 999, is heard as 1000 of 1000, so a finished run reaches its full total.
  ReportProgress(999, 1000);
  const std::vector<std::pair<int32_t, int32_t>> heard = {{1, 4}, {1000, 1000}};
  EXPECT_EQ(host.progress, heard);
  host.record.progressProc = nullptr;
  ReportProgress(3, 4);  // a host without progress hears nothing, and nothing breaks
  EXPECT_EQ(host.progress, heard);
  // With 0 the fake host asks to stop at the very first poll.
  host.abortAfterPolls = 0;
  EXPECT_TRUE(HostAbortRequested());
  host.record.abortProc = nullptr;
  EXPECT_FALSE(HostAbortRequested());
}

}  // namespace
