/*
 * Checks the self-drawn controls through a headless backend that logs drawing operations and calls
 * where a window would show them. A test sets a control's state, calls a drawing, drag or hit-test
 * function, then compares the logged operations in order, the stored value or the returned id with
 * figures worked out beforehand. The log keeps growing within a test, so it is cleared before a
 * second drawing is checked by index from 0. The mouse functions remember the last point, which
 * has to be moved away when the next call must count.
 */
#include "dialog/self_drawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/memory_dots.h"
#include "dialog/test_dialog_fixture.h"
#include "dialog/tooltips.h"

namespace {

using SelfDrawn = DialogTest;

// The copy keeps the operations of one drawing as they were, so a later clear or drawing on the
// same backend cannot change what is being compared.
std::vector<CanvasOp> Ops(const HeadlessBackend* h) { return std::vector<CanvasOp>(h->ops, h->ops + h->opCount); }

// A drag of the latitude slider (-90..90, 240 pixels from column 61) with the
// pointer at column x.
int32_t DragLatitudeTo(MainDialog* dialog, int32_t x) {
  // A drag to the remembered point is ignored, so the remembered column is first put at -999, a
  // column that no drag here uses. Without this, a second drag to the same column would test
  // nothing.
  dialog->params->lastMouseX = static_cast<uint16_t>(-999);
  DragSlider(dialog, kIdLatitude, x, 26);
  return GetStoredValue(dialog, kIdLatitude);
}

// Four pixels are taken off the pointer column and one more for the start of the travel, then 226
// pixels span the range: column left + 118 leaves 113, and 113 * 180 / 226 - 90 = 0.
TEST_F(SelfDrawn, SliderDragMapsThePointerOntoTheRange) {
  const int32_t left = GetItemRect(kIdLatitude).left;
  EXPECT_EQ(DragLatitudeTo(dialog_, left - 4), -90);  // 4 pixels left of the track
  EXPECT_EQ(DragLatitudeTo(dialog_, left + 1 + 4 + 113), 0);
  EXPECT_EQ(Text(kIdLatitudeEdit), "0");
  EXPECT_EQ(DragLatitudeTo(dialog_, left + 1 + 4 + 226), 90);
  EXPECT_EQ(DragLatitudeTo(dialog_, 2000), 90);
  // Past the dialog's left edge the slider goes to its minimum, also where
  // the 4-pixel shift takes the column below 0.
  for (int32_t x : {2, 0, -20, -30000}) EXPECT_EQ(DragLatitudeTo(dialog_, x), -90) << x;
  // A move to the same point changes nothing.
  DragLatitudeTo(dialog_, left + 60);
  // 33 is a value this point could not give, as 60 - 5 = 55 pixels lie near -46. If it survives
  // the second drag, the repeated point really was ignored.
  SetStoredValue(dialog_, kIdLatitude, 33, false);
  DragSlider(dialog_, kIdLatitude, left + 60, 26);
  EXPECT_EQ(GetStoredValue(dialog_, kIdLatitude), 33);
}

TEST_F(SelfDrawn, SliderDrawsTrackAndThumbOrAGreyBar) {
  const DialogRect r = GetItemRect(kIdLatitude);
  // The drawn thumb travels 225 pixels where the drag maps 226, so the middle value stands at 90 *
  // 225 / 180 = 112.5, cut to 112.
  EXPECT_EQ(SliderThumbX(r, -90, -90, 90), r.left + 1);
  EXPECT_EQ(SliderThumbX(r, 90, -90, 90), r.left + 1 + 225);
  EXPECT_EQ(SliderThumbX(r, 0, -90, 90), r.left + 1 + 112);
  SetStoredValue(dialog_, kIdLatitude, 0, false);
  DrawSlider(dialog_, kIdLatitude, &headless_->canvas);
  std::vector<CanvasOp> ops = Ops(headless_);
  // A wrong count ends the test here, since the lines below index the copy. The track has to come
  // first because the thumb is painted over it.
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].bitmap, kBitmapSliderTrack);
  EXPECT_EQ(ops[0].x, r.left);
  EXPECT_EQ(ops[1].bitmap, kBitmapSliderThumb);
  EXPECT_EQ(ops[1].x, r.left + 1 + 112);
  EXPECT_EQ(ops[1].y, r.top + 1);
  // Disabled: a flat bar with a frame and no thumb, and no press reaches it.
  SetControlEnabled(dialog_, kIdLatitude, false);
  ClearHeadlessRecords(headless_);
  DrawSlider(dialog_, kIdLatitude, &headless_->canvas);
  ops = Ops(headless_);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, kOpFill);
  EXPECT_EQ(ops[0].colour, kColourFace);
  EXPECT_EQ(ops[0].rect.right, r.right - 2);
  EXPECT_EQ(ops[0].rect.bottom, r.top + 11);
  EXPECT_EQ(ops[1].kind, kOpBevel);
  EXPECT_EQ(ops[1].colour, kColourDisabledText);
  // The point lies well inside the slider, so only the disabled state can hide it; the same point
  // is found again once the slider is enabled.
  EXPECT_EQ(HitTestControls(dialog_, r.left + 100, r.top + 5), -1);
  SetControlEnabled(dialog_, kIdLatitude, true);
  EXPECT_EQ(HitTestControls(dialog_, r.left + 100, r.top + 5), kIdLatitude);
}

TEST_F(SelfDrawn, HitTestFindsOnlyPressableControls) {
  const auto centre = [](int32_t id) {
    const DialogRect r = GetItemRect(id);
    return DialogPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // The casts give each element the type int32_t; a braced list that mixes enumerators and
  // integers has no single type for the loop to deduce.
  for (int32_t id : {static_cast<int32_t>(kIdPreview), static_cast<int32_t>(kIdLogo),
                     static_cast<int32_t>(kIdDotTile), kDotControlIds[0], kDotControlIds[24]}) {
    const DialogPoint p = centre(id);
    EXPECT_EQ(HitTestControls(dialog_, p.x, p.y), id) << id;
  }
  // Points over controls outside the pressable set must give -1, and not the id of a pressable
  // neighbour that happens to reach there.
  for (int32_t id : {kIdLatitudeLabel, kIdFlip, kIdOk, kIdOutputList, kIdLatitudeEdit}) {
    const DialogPoint p = centre(id);
    EXPECT_EQ(HitTestControls(dialog_, p.x, p.y), -1) << id;
  }
}

TEST_F(SelfDrawn, LabelTextSitsByItsAlignment) {
  // The rectangle is 52 wide, so a 48-pixel text leaves a slack of 4: right alignment starts at 1
  // + 4 = 5, centring at 1 + 2 = 3. Vertically 20..36 becomes 20..34, then 18..32 after the offset
  // of -2; that is exactly 14 high, so the line starts at 18.
  const DialogRect r = {1, 20, 53, 36};
  EXPECT_EQ(LabelTextOrigin(r, kAlignRight, 48, -2).x, 5);
  EXPECT_EQ(LabelTextOrigin(r, kAlignRight, 48, -2).y, 18);
  EXPECT_EQ(LabelTextOrigin(r, kAlignLeft, 48, -2).x, 1);
  EXPECT_EQ(LabelTextOrigin(r, kAlignCentre, 48, -2).x, 3);
  // A taller rectangle centres the 14-pixel line.
  EXPECT_EQ(LabelTextOrigin(DialogRect{0, 0, 50, 30}, kAlignLeft, 10, 0).y, 7);
  // Wider than the rectangle: from its left edge.
  EXPECT_EQ(LabelTextOrigin(r, kAlignCentre, 400, -2).x, 1);
  // The latitude label, right-aligned, black; grey while disabled.
  DrawStaticLabel(dialog_, kIdLatitudeLabel, &headless_->canvas);
  std::vector<CanvasOp> ops = Ops(headless_);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].bitmap, kBitmapBackground);
  EXPECT_EQ(ops[1].kind, kOpText);
  EXPECT_EQ(std::string(ops[1].text), "Latitude");
  // The headless font gives each character the same width, so the 8 letters end exactly at 53, the
  // label's right edge.
  EXPECT_EQ(ops[1].x, 53 - 8 * kHeadlessCharacterWidth);
  EXPECT_EQ(ops[1].colour, kColourBlack);
  SetControlEnabled(dialog_, kIdLatitudeLabel, false);
  ClearHeadlessRecords(headless_);
  DrawStaticLabel(dialog_, kIdLatitudeLabel, &headless_->canvas);
  EXPECT_EQ(headless_->ops[1].colour, kColourDisabledText);
}

TEST_F(SelfDrawn, SettingsNameIsCentredAndCutAtItsField) {
  const DialogRect field = GetItemRect(kIdSettingsName);
  std::strcpy(params()->settingsName, "abc");
  DrawControl(dialog_, kIdSettingsName, &headless_->canvas);
  // The text is the second operation, hence index 1. One pixel at the left of the field is given
  // up before centring, which is why the width shared out is right - left - 1.
  const CanvasOp* text = &headless_->ops[1];
  EXPECT_EQ(text->x, field.left + 1 + (field.right - field.left - 1 - 3 * kHeadlessCharacterWidth) / 2);
  EXPECT_EQ(text->clip.right, field.right);
  // 200 characters are wider than the field, so centring gives way to the left edge and the clip
  // has to cut the rest. The copy takes 201 bytes of settingsName, terminator included.
  std::string longName(200, 'x');
  std::strcpy(params()->settingsName, longName.c_str());
  ClearHeadlessRecords(headless_);
  DrawControl(dialog_, kIdSettingsName, &headless_->canvas);
  EXPECT_EQ(headless_->ops[1].x, field.left + 1);
  EXPECT_EQ(headless_->ops[1].clip.left, field.left);
  EXPECT_EQ(headless_->ops[1].clip.right, field.right);
}

// The frames a swatch draws in each state, outside in, then its face and
// its colour patch from the channels' high bytes.
TEST_F(SelfDrawn, ColourSwatchFrameSequences) {
  const DialogRect r = {10, 20, 30, 40};
  // The low bytes are there to be dropped: 0x12FF must give 0x12, not a rounded 0x13. Red lands in
  // the lowest byte, so the three channels make 0x563412.
  const uint16_t colour[3] = {0x12FF, 0x3400, 0x56AA};
  const uint32_t rgb = 0x563412;
  struct Op {
    int32_t kind;
    DialogRect rect;
    uint32_t colour, colour2;
  };
  // Selection keeps the geometry but gives each bevel one colour on all sides. Focus adds a black
  // frame outside, which moves the normal bevels and the face one pixel inwards (the face from 12
  // to 13). Disabled has a single frame, so its face starts at 11 while the colour patch stays at
  // 12.
  const struct {
    uint32_t state;
    std::vector<Op> ops;
  } cases[] = {
      {0,
       {{kOpBevel, {10, 20, 30, 40}, kColourFaceLight, kColourBlack},
        {kOpBevel, {11, 21, 29, 39}, kColourWhite, kColourShadow},
        {kOpFill, {12, 22, 29, 39}, kColourFace, 0},
        {kOpFill, {12, 22, 29, 39}, rgb, 0}}},
      {kSwatchSelected,
       {{kOpBevel, {10, 20, 30, 40}, kColourBlack, kColourBlack},
        {kOpBevel, {11, 21, 29, 39}, kColourShadow, kColourShadow},
        {kOpFill, {12, 22, 29, 39}, kColourFace, 0},
        {kOpFill, {12, 22, 29, 39}, rgb, 0}}},
      {kSwatchFocus,
       {{kOpBevel, {10, 20, 30, 40}, kColourBlack, kColourBlack},
        {kOpBevel, {11, 21, 29, 39}, kColourFaceLight, kColourBlack},
        {kOpBevel, {12, 22, 28, 38}, kColourWhite, kColourShadow},
        {kOpFill, {13, 23, 28, 38}, kColourFace, 0},
        {kOpFill, {13, 23, 28, 38}, rgb, 0},
        {kOpFocusFrame, {14, 24, 27, 37}, 0, 0}}},
      {kSwatchDisabled,
       {{kOpBevel, {10, 20, 30, 40}, kColourDisabledText, kColourDisabledText},
        {kOpFill, {11, 21, 30, 40}, kColourFace, 0},
        {kOpFill, {12, 22, 29, 39}, rgb, 0}}},
  };
  // Each case starts with an empty log, and the count is asserted before the operations are read,
  // so a missing one stops the test instead of comparing leftovers.
  for (const auto& c : cases) {
    ClearHeadlessRecords(headless_);
    DrawColourSwatch(&headless_->canvas, r, c.state, colour);
    ASSERT_EQ(headless_->opCount, static_cast<int32_t>(c.ops.size())) << c.state;
    for (size_t i = 0; i < c.ops.size(); ++i) {
      const CanvasOp& got = headless_->ops[i];
      const Op& want = c.ops[i];
      EXPECT_EQ(got.kind, want.kind) << c.state << " op " << i;
      EXPECT_EQ(got.rect.left, want.rect.left) << c.state << " op " << i;
      EXPECT_EQ(got.rect.top, want.rect.top) << c.state << " op " << i;
      EXPECT_EQ(got.rect.right, want.rect.right) << c.state << " op " << i;
      EXPECT_EQ(got.rect.bottom, want.rect.bottom) << c.state << " op " << i;
      EXPECT_EQ(got.colour, want.colour) << c.state << " op " << i;
      // Only a bevel has a second colour; the 0 given for the other kinds is a filler.
      if (want.kind == kOpBevel) {
        EXPECT_EQ(got.colour2, want.colour2) << c.state << " op " << i;
      }
    }
  }
}

TEST_F(SelfDrawn, MemoryDotLooksAndThePressedLookOfAHeldDot) {
  // Each row gives the normal and pressed bitmap for one state and flag. The flag makes no
  // difference to an empty dot, while filled and current dots have a separate pair for each
  // setting.
  const struct {
    uint16_t state;
    bool kept;
    int32_t normal, pressed;
  } looks[] = {{kDotEmpty, false, 203, 210}, {kDotEmpty, true, 203, 210},  {kDotFilled, true, 215, 216},
               {kDotFilled, false, 213, 214}, {kDotCurrent, true, 208, 212}, {kDotCurrent, false, 202, 211}};
  for (const auto& l : looks) {
    EXPECT_EQ(DotBitmapId(l.state, l.kept, false), l.normal);
    EXPECT_EQ(DotBitmapId(l.state, l.kept, true), l.pressed);
  }
  // Held under the pointer the dot looks pressed, away from it not; it is
  // drawn again only when the pointer moved.
  const int32_t id = kDotControlIds[5];
  const DialogRect r = GetItemRect(id);
  params()->lastMouseX = static_cast<uint16_t>(-999);
  TrackButtonPress(dialog_, id, r.left + 3, r.top + 3);
  EXPECT_EQ(GetStoredValue(dialog_, id) & kDotPressedBit, kDotPressedBit);
  // 210 is the pressed bitmap of an empty dot in the table above. It is looked for at the end of
  // the log, so operations logged earlier do not matter.
  EXPECT_EQ(headless_->ops[headless_->opCount - 1].bitmap, 210);
  EXPECT_EQ(headless_->ops[headless_->opCount - 1].y, r.top + 2);
  // The count is taken after the first press: the repeated point must leave it alone, and the move
  // 30 pixels past the right edge must add exactly one.
  const int32_t redraws = CountCalls(headless_, kCallRedraw, id);
  TrackButtonPress(dialog_, id, r.left + 3, r.top + 3);
  EXPECT_EQ(CountCalls(headless_, kCallRedraw, id), redraws);
  TrackButtonPress(dialog_, id, r.right + 30, r.top + 3);
  EXPECT_EQ(GetStoredValue(dialog_, id) & kDotPressedBit, 0);
  EXPECT_EQ(CountCalls(headless_, kCallRedraw, id), redraws + 1);
}

TEST_F(SelfDrawn, ListsHoldTheirItemsAndIconButtonsNoCaption) {
  // Nothing in this test fills the lists, so the counts check what the fixture's set-up left in
  // them. Items count from 1, so the third quality is the last, and item 4 must give an empty text
  // rather than a null pointer, which std::string cannot take.
  EXPECT_EQ(headless_->controls[kIdGlueList].itemCount, 69);
  EXPECT_EQ(headless_->controls[kIdInputList].itemCount, 33);
  EXPECT_EQ(headless_->controls[kIdOutputList].itemCount, 337);
  EXPECT_EQ(headless_->controls[kIdGridList].itemCount, 7);
  EXPECT_EQ(headless_->controls[kIdQualityList].itemCount, 3);
  EXPECT_EQ(std::string(ListItemText(kIdGridList, 2)), "5'");
  EXPECT_EQ(std::string(ListItemText(kIdQualityList, 3)), "best");
  EXPECT_EQ(std::string(ListItemText(kIdOutputList, 16)), "stereographic");
  EXPECT_EQ(std::string(ListItemText(kIdQualityList, 4)), "");
  EXPECT_EQ(Text(kIdUndo), "");
}

TEST_F(SelfDrawn, TooltipZonesAndTheirTexts) {
  // The background label 62 and the line swatch 119 overlap: the lower id.
  EXPECT_EQ(FindZoneUnderPoint(170, 225), kIdBackdropLabel);
  EXPECT_EQ(FindZoneUnderPoint(864, 643), -1);
  // Both points lie over the same label. The pop belongs to entering a zone, so the second event
  // adds none.
  RelayTooltipEvent(dialog_, 170, 225);
  RelayTooltipEvent(dialog_, 171, 226);
  EXPECT_EQ(CountCalls(headless_, kCallPopTooltip, -1), 1);
  // Id 0 asks for the text of the zone last relayed, so its answer changes with the events; a
  // control's own id is answered whatever the pointer is over.
  EXPECT_EQ(TooltipStringId(dialog_, 0), 762);
  EXPECT_EQ(TooltipStringId(dialog_, kIdFlip), 748);
  RelayTooltipEvent(dialog_, 864, 643);  // over no control: no pop
  EXPECT_EQ(CountCalls(headless_, kCallPopTooltip, -1), 1);
  EXPECT_EQ(TooltipStringId(dialog_, 0), 0);
  // Coming from empty space onto a control counts as entering a zone, so the count goes from 1 to
  // 2.
  RelayTooltipEvent(dialog_, 65, 26);  // onto the latitude slider
  EXPECT_EQ(CountCalls(headless_, kCallPopTooltip, -1), 2);
  EXPECT_EQ(TooltipStringId(dialog_, 0), 737);
}

}  // namespace
