#include "dialog/settings_exchange.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialog/test_dialog_fixture.h"
#include "frame/undo.h"
#include "projection/output_ids.h"

namespace {

namespace fs = std::filesystem;

using SettingsExchange = DialogTest;

// Every kind of control takes its setting from the record and gives it back.
TEST_F(SettingsExchange, EveryKindRoundTripsTheRecord) {
  ParameterRecord* p = params();
  p->flip = 1;
  p->previewQuality = 2;
  p->faces = 1;
  p->transparentGaps = 0;
  p->indicatrix = 1;
  p->edges = 1;
  p->anamorphosis = 1;
  p->tabRed = 0x1234, p->tabGreen = 0x5678, p->tabBlue = 0x9ABC;
  p->backdropRed = 1, p->backdropGreen = 2, p->backdropBlue = 3;
  p->lineColour[0] = 0xFF00, p->lineColour[1] = 0x00FF, p->lineColour[2] = 0x8080;
  p->input = 5;
  p->latitude = 12.5f;
  p->longitude = -33.0f;
  p->spin = 170.0f;
  p->FOV = 90.0f;
  p->tabs = 50.0f;
  p->sharpen = 20.0f;
  p->output = 16;
  p->grid = 5;
  p->glue = 7;
  p->dehalo = 1;
  p->grid2 = 5;
  const ParameterRecord before = *p;
  ParamsToControls(dialog_);
  EXPECT_EQ(headless_->controls[kIdFlip].checked, 1);
  EXPECT_EQ(headless_->controls[kIdTransparentGaps].checked, 0);
  EXPECT_EQ(headless_->controls[kIdDehalo].checked, 1);
  EXPECT_EQ(headless_->controls[kIdQualityList].selection, 1);
  EXPECT_EQ(headless_->controls[kIdInputList].selection, 4);
  EXPECT_EQ(headless_->controls[kIdOutputList].selection, 15);
  EXPECT_EQ(headless_->controls[kIdGlueList].selection, 6);
  EXPECT_EQ(headless_->controls[kIdGridList].selection, 4);
  EXPECT_EQ(Text(kIdLatitudeEdit), "12.5");
  EXPECT_EQ(GetStoredValue(dialog_, kIdLatitude), 12);
  EXPECT_EQ(Text(kIdLongitudeEdit), "-33");
  EXPECT_EQ(GetStoredValue(dialog_, kIdLongitude), -33);
  EXPECT_EQ(Text(kIdSpinEdit), "170");
  EXPECT_EQ(Text(kIdFovEdit), "90");
  EXPECT_EQ(Text(kIdTabsEdit), "50");
  EXPECT_EQ(Text(kIdSharpeningEdit), "20");
  EXPECT_EQ(dialog_->store.colour[kIdTabColour][1], 0x5678);
  EXPECT_EQ(dialog_->store.colour[kIdLineColour][2], 0x8080);
  // The record emptied, then filled again from the controls.
  ResetParameters();
  p->flip = p->faces = p->indicatrix = p->edges = p->anamorphosis = p->dehalo = 0;
  p->transparentGaps = 1;
  ControlsToParams(dialog_);
  EXPECT_EQ(std::memcmp(p, &before, sizeof before), 0);
  // The enables follow the output: stereographic takes a field of view.
  EXPECT_TRUE(ControlEnabled(dialog_, kIdFov));
  p->output = 1;
  ParamsToControls(dialog_);
  EXPECT_FALSE(ControlEnabled(dialog_, kIdFov));
}

// The grid list shows the spacing and writes it into both grid fields.
TEST_F(SettingsExchange, GridListShowsTheSpacingAndWritesBothFields) {
  params()->grid = 1;
  params()->grid2 = 4;
  ParamsToControls(dialog_);
  EXPECT_EQ(headless_->controls[kIdGridList].selection, 3);
  ControlsToParams(dialog_);
  EXPECT_EQ(params()->grid, 4);
  EXPECT_EQ(params()->grid2, 4);
}

// A typed number is clamped to the slider's range and keeps its fraction;
// what is not a number reads as 0.
TEST_F(SettingsExchange, TypedNumbersAreClampedAndKeepTheirFraction) {
  const struct {
    const char* typed;
    float latitude;
    const char* shown;
  } cases[] = {{"-95", -90.0f, "-90"}, {"12.5", 12.5f, "12.5"}, {"  +45", 45.0f, "  +45"},
               {"abc", 0.0f, "abc"},   {"nan", 0.0f, "nan"},    {"1e999", 90.0f, "90"}};
  for (const auto& c : cases) {
    TypeInto(dialog_, kIdLatitudeEdit, c.typed);
    ControlsToParams(dialog_);
    EXPECT_EQ(params()->latitude, c.latitude) << c.typed;
    EXPECT_EQ(Text(kIdLatitudeEdit), c.shown) << c.typed;
  }
  // The slider shows the whole part of what was typed.
  TypeInto(dialog_, kIdLatitudeEdit, "12.5");
  EXPECT_EQ(GetStoredValue(dialog_, kIdLatitude), 12);
}

// An output outside the menu (reached by scripting) shows no list item and
// survives the exchange instead of turning into 0.
TEST_F(SettingsExchange, OutputsOutsideTheMenuSurviveTheList) {
  for (int32_t output : {static_cast<int32_t>(kOutputMirrors), static_cast<int32_t>(kOutputCustomNet)}) {
    params()->output = output;
    ParamsToControls(dialog_);
    EXPECT_EQ(headless_->controls[kIdOutputList].selection, -1);
    ControlsToParams(dialog_);
    EXPECT_EQ(params()->output, output);
  }
  // Once the user picks an item, it is the output.
  headless_->backend.selectListItem(headless_, kIdOutputList, 2);
  ControlsToParams(dialog_);
  EXPECT_EQ(params()->output, 3);
}

TEST_F(SettingsExchange, CheckBoxReadsItsTickWhateverItStored) {
  SetStoredValue(dialog_, kIdEdges, 7, false);
  headless_->backend.setCheck(headless_, kIdEdges, true);
  EXPECT_EQ(GetControlValue(dialog_, kIdEdges), 1.0);
  headless_->backend.setCheck(headless_, kIdEdges, false);
  EXPECT_EQ(GetControlValue(dialog_, kIdEdges), 0.0);
  EXPECT_EQ(GetStoredValue(dialog_, kIdEdges), 0);
}

TEST_F(SettingsExchange, ClassifyChangeByControl) {
  const struct {
    int32_t id;
    int32_t change;
  } cases[] = {
      {kIdCancel, kChangeNone},        {kIdOk, kChangeNone},          {kIdPresetsGallery, kChangeNone},
      {kIdSavePreset, kChangeNone},    {kIdZoomIn, kChangeNone},      {kIdZoomOut, kChangeNone},
      {kIdZoomCaption, kChangeNone},   {kIdUndo, kChangeNone},        {kIdLoadPreset, kChangeWithFile},
      {kIdTypingCommit, kChangeSnapshot}, {kIdLatitude, kChangeSnapshot}, {kIdLatitudeEdit, kChangeNone},
      {kIdFlip, kChangeSnapshot},      {kIdLittlePlanet, kChangeSnapshot}, {kIdInfo, kChangeSnapshot},
      {kIdExportFaces, kChangeSnapshot}, {kIdTabColour, kChangeSnapshot}, {kIdOutputList, kChangeSnapshot},
      {kIdLatitudeLabel, kChangeNone}, {kIdLogo, kChangeNone},        {kIdPreview, kChangeNone},
      {kIdDotTile, kChangeNone},       {kDotControlIds[3], kChangeNone},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyChange(dialog_, c.id), c.change) << c.id;
  // A filled dot takes the file snapshot, unless the control key was held.
  dialog_->dots.state[3] = kDotFilled;
  EXPECT_EQ(ClassifyChange(dialog_, kDotControlIds[3]), kChangeWithFile);
  engine()->dragControlKey = 1;
  EXPECT_EQ(ClassifyChange(dialog_, kDotControlIds[3]), kChangeNone);
  // The tile while it shows a dot.
  dialog_->dots.tileDot = 3;
  EXPECT_EQ(ClassifyChange(dialog_, kIdDotTile), kChangeWithFile);
}

TEST_F(SettingsExchange, CommitChangeTakesTheSnapshotOfItsClass) {
  UndoSlot* slots = workspace_->undoSlots;
  params()->glue = 9;
  ParamsToControls(dialog_);
  CommitChange(dialog_, kIdOk);  // none
  EXPECT_EQ(engine()->undoSlot, 0);
  EXPECT_EQ(slots[1].valid, 0);
  CommitChange(dialog_, kIdNextGlue);  // a snapshot in memory
  EXPECT_EQ(engine()->undoSlot, 1);
  EXPECT_EQ(slots[1].valid, 1);
  EXPECT_EQ(slots[1].fileWritten, 0);
  EXPECT_EQ(slots[1].snapshot.glue, 9);
  EXPECT_FALSE(fs::exists(folder_ / "Orbimap 2 undo 1"));
  CommitChange(dialog_, kIdLoadPreset);  // with the slot's file
  EXPECT_EQ(engine()->undoSlot, 0);
  EXPECT_EQ(slots[0].fileWritten, 1);
  EXPECT_TRUE(fs::exists(folder_ / "Orbimap 2 undo 0"));
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 0);
  // A file that cannot be written is reported and not taken as written.
  fs::create_directory(folder_ / "Orbimap 2 undo 1");
  CommitChange(dialog_, kIdLoadPreset);
  EXPECT_EQ(slots[1].fileWritten, 0);
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 1);
}

// Only the user's typing arms the timer: a program's write kills it again.
TEST_F(SettingsExchange, ProgramWritesLeaveTheTypingTimerDisarmed) {
  // A disabled slider's edit box still takes typing.
  SetControlEnabled(dialog_, kIdFov, false);
  TypeInto(dialog_, kIdFovEdit, "77");
  EXPECT_TRUE(headless_->typingTimerArmed);
  EXPECT_EQ(GetStoredValue(dialog_, kIdFov), 77);
  SetItemFloat(dialog_, kIdFovEdit, 60.0);
  EXPECT_FALSE(headless_->typingTimerArmed);
  EXPECT_EQ(Text(kIdFovEdit), "60");
  // Nothing without a window or a control.
  const int32_t writes = CountCalls(headless_, kCallSetText, -1);
  SetItemFloat(dialog_, kNoControl, 1.0);
  EXPECT_EQ(CountCalls(headless_, kCallSetText, -1), writes);
  EXPECT_EQ(GetItemDouble(dialog_, kNoControl), 0.0);
}

}  // namespace
