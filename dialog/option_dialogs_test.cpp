// The export option dialogs' values and runners, the progress window's
// percentage and job, and the placement of the small windows.
#include "dialog/option_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialog/progress.h"
#include "dialog/test_dialog_fixture.h"
#include "dialog/window_utils.h"
#include "frame/dialog_state.h"

namespace {

TEST(OptionDialogValues, OkClampsEverySizeIntoItsRange) {
  ParameterRecord p = {};
  StorePsdSizeChoice(&p, kRadioCustomSize, 1, 40000);
  EXPECT_EQ(p.psdSizeMode, 3);
  EXPECT_EQ(p.psdWidth, 2);
  EXPECT_EQ(p.psdHeight, 30000);
  StorePsdSizeChoice(&p, kRadioSameProportions, 640, 480);
  EXPECT_EQ(p.psdSizeMode, 2);
  StoreCubeChoice(&p, -5);
  EXPECT_EQ(p.cubeSide, 2);
  StoreFaceExportChoice(&p, kRadioFirstFaceChoice + 1, 40000);
  EXPECT_EQ(p.exportFacesChoice, 1);
  EXPECT_EQ(p.faceSize, 30000);
  BrickSphereChoice brick = {};
  brick.layers = 2;
  brick.plates = true;
  brick.colours[0] = brick.colours[11] = true;
  StoreBrickSphereChoice(&p, brick);
  EXPECT_EQ(p.brickLayers, 3);
  EXPECT_EQ(p.brickPlates, 1);
  EXPECT_EQ(p.spherePlan, 0);
  EXPECT_EQ(p.brickColorset, 0x801);
  brick.layers = 200;
  StoreBrickSphereChoice(&p, brick);
  EXPECT_EQ(p.brickLayers, 150);
  // The pictures of the colour checks.
  EXPECT_EQ(BrickColourBitmap(0), 172);
  EXPECT_EQ(BrickColourBitmap(4), 176);
  EXPECT_EQ(BrickColourBitmap(5), 181);
  EXPECT_EQ(BrickColourBitmap(11), 187);
}

TEST(OptionDialogValues, TheOtherSideKeepsTheInputsProportions) {
  EXPECT_EQ(ProportionalSide(1000, 4000, 2000, true, 7), 500);
  EXPECT_EQ(ProportionalSide(500, 4000, 2000, false, 7), 1000);
  EXPECT_EQ(ProportionalSide(333, 1000, 333, true, 7), 110);
  // Nothing changes without a divisor or past the 32-bit range.
  EXPECT_EQ(ProportionalSide(1000, 0, 2000, true, 7), 7);
  EXPECT_EQ(ProportionalSide(2000000000, 1, 30000, true, 7), 7);
}

TEST(OptionDialogValues, ConfirmedAsTheyOpenTheDialogsKeepTheSettings) {
  ParameterRecord p = {};
  p.psdSizeMode = 3;
  p.psdWidth = 300;
  p.psdHeight = 40;
  p.cubeSide = 64;
  p.exportFacesChoice = 2;
  p.faceSize = 100;
  p.brickLayers = 20;
  p.spherePlan = 1;
  p.LDraw = 1;
  p.brickDiffusion = 1;
  p.brickColorset = 0x5A3;
  for (int32_t kind = 0; kind < kOptionDialogKindCount; ++kind) {
    ParameterRecord stored = p;
    StoreOptionDialogValues(&stored, kind, OpenOptionDialogValues(&p, kind, 256, 128));
    EXPECT_EQ(std::memcmp(&stored, &p, sizeof p), 0) << kind;
  }
  // Outside the custom mode the result's dialog opens with the input's size.
  p.psdSizeMode = 2;
  const OptionDialogValues opened = OpenOptionDialogValues(&p, kOptionPsdWithSize, 256, 128);
  EXPECT_EQ(opened.radio, kRadioSameProportions);
  EXPECT_EQ(opened.size, 256);
  EXPECT_EQ(opened.height, 128);
  // Only the result's and the faces' dialogs have radio buttons; the brick
  // sphere's takes sets of its result bits instead.
  EXPECT_TRUE(OptionDialogHasRadio(kOptionExportFaces, kRadioFaceMap));
  EXPECT_FALSE(OptionDialogHasRadio(kOptionExportFaces, kRadioSameSize));
  EXPECT_FALSE(OptionDialogHasRadio(kOptionCube, kRadioSameSize));
  EXPECT_TRUE(OptionDialogHasRadio(kOptionBrickSphere, kBrickResultPlan | kBrickResultLDraw));
  EXPECT_FALSE(OptionDialogHasRadio(kOptionBrickSphere, 8));
  EXPECT_FALSE(OptionDialogHasRadio(kOptionBrickSphere, 0));
}

using OptionDialogs = DialogTest;

TEST_F(OptionDialogs, ARequestWhileOneOfTheSlotIsOpenStartsNothing) {
  // The result at a chosen size and the brick sphere share their slot.
  gDialogRunState.optionDialogOpen[OptionDialogSlot(kOptionPsdWithSize)] = 1;
  EXPECT_FALSE(ChooseBrickSphere(dialog_));
  EXPECT_EQ(CountCalls(headless_, kCallRunOptionDialog, -1), 0);
  gDialogRunState.optionDialogOpen[OptionDialogSlot(kOptionPsdWithSize)] = 0;
  // A cancelled dialog stores and exports nothing; the flag is free again.
  const ParameterRecord before = *params();
  EXPECT_FALSE(ChooseCube(dialog_));
  EXPECT_EQ(CountCalls(headless_, kCallRunOptionDialog, -1), 1);
  EXPECT_EQ(std::memcmp(params(), &before, sizeof before), 0);
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 0);
  EXPECT_EQ(gDialogRunState.optionDialogOpen[OptionDialogSlot(kOptionCube)], 0);
}

TEST(ProgressWindow, PercentOfTheLayersDoneAndThisLayersShare) {
  EXPECT_EQ(ProgressPercent(0, 250, 1000, 1), 25);
  EXPECT_EQ(ProgressPercent(2, 500, 1000, 4), 62);
  EXPECT_EQ(ProgressPercent(0, 999, 1000, 1), 99);
  EXPECT_EQ(ProgressPercent(3, 0, 1, 0), 0);
}

TEST(ProgressWindow, TheJobRunsOnceAndASecondWindowIsRefusedMeanwhile) {
  struct Run {
    int32_t ran = 0;
    bool nested = true;
  } run;
  EXPECT_TRUE(RunProgressWindow(
      nullptr,
      [](void* context) {
        Run* r = static_cast<Run*>(context);
        ++r->ran;
        r->nested = RunProgressWindow(nullptr, [](void*) {}, nullptr);
      },
      &run));
  EXPECT_EQ(run.ran, 1);
  EXPECT_FALSE(run.nested);
  // No window is open: a cancel changes nothing.
  CancelProgress();
  EXPECT_FALSE(ProgressCancelRequested());
}

TEST(WindowPlacement, CentredOneThirdDownAndKeptOnTheScreen) {
  const DialogRect owner = {100, 50, 900, 650};  // 800 x 600
  const struct {
    int32_t width, height;
    bool systemMenu;
    int32_t x, y;
  } cases[] = {
      // (800 - 200) / 2 - 18 + 100; 50 + (600 - 300) / 3.
      {200, 300, true, 382, 150},
      // Without a system menu the caption counts two thirds.
      {200, 300, false, 388, 150},
      // Taller than the free height: at the owner's top.
      {200, 700, true, 382, 50},
      // Past the screen's right edge: pushed left, never beyond 0.
      {1100, 100, true, 0, 216},
  };
  for (const auto& c : cases) {
    const DialogPoint at = CentredOverOwner(owner, c.width, c.height, 18, c.systemMenu, 1024, 768);
    EXPECT_EQ(at.x, c.x) << c.width;
    EXPECT_EQ(at.y, c.y) << c.width;
  }
  const DialogPoint below = CentredOverOwner(DialogRect{0, 600, 400, 700}, 100, 300, 18, true, 1024, 768);
  EXPECT_EQ(below.y, 468);
  EXPECT_EQ(CentredOverParent(owner, 200, 100).x, 400);
  EXPECT_EQ(CentredOverParent(owner, 200, 100).y, 300);
  EXPECT_EQ(CentredOverParent(DialogRect{0, 0, 100, 100}, 300, 300).x, 0);
}

TEST(ColourConversions, HighBytesGoThroughTheLowBytesDoNot) {
  const uint16_t colour[3] = {0x12AB, 0xFF01, 0x0080};
  const uint32_t ref = RGBColor16ToColorref(colour);
  EXPECT_EQ(ref, 0x00FF12u);
  uint16_t back[3];
  ColorrefToRGBColor16(ref, back);
  EXPECT_EQ(back[0], 0x1200);
  EXPECT_EQ(back[1], 0xFF00);
  EXPECT_EQ(back[2], 0x0000);
}

}  // namespace
