/*
 * Compares the control table and the output rules with expectations written out by hand. The
 * control tests go through the public lookups, so they cover the pair logic and the layout rule as
 * well as the stored rows, and then check that ids outside the lists fall back to the defaults.
 * The output test walks the registered outputs and compares the enable flags of each with lists of
 * id ranges. The tests share only constants and can run in any order.
 */
#include "dialog/control_table.h"

#include <gtest/gtest.h>

#include <set>

#include "dialog/output_enables.h"
#include "dialog/self_drawn.h"
#include "projection/output_registry.h"

namespace {

// The control table as the dialog's layout lists it: kind, client rectangle
// (left, top, right, bottom), icon, text index, minimum (a label's
// alignment), maximum and the other member of a slider pair.
struct ListedControl {
  int32_t id;
  // The kind GetControlKind reports, so edit boxes are listed as kKindSliderEdit although their
  // rows are stored as sliders.
  int32_t kind;
  // The rectangle after the layout rule, not the stored one. When a row moves, this entry has to
  // move with it, with the growth of buttons, lists and the zoom caption added.
  DialogRect rect;
  int32_t icon;
  int32_t text;
  int32_t minimum;
  int32_t maximum;
  // For a slider this is its edit box and for an edit box its slider; 65535 means the control is
  // in no pair.
  int32_t pair;
};

// Ids and coordinates are plain numbers, so a changed id constant or a mistyped row shows up as a
// difference. The input list, id 12, ends at 195 here because its stored 176 grows by 19. The
// memory dots and row 0 are missing on purpose, as the test checks them separately.
constexpr ListedControl kListed[] = {
      {2, kKindPushButton, {635, 602, 697, 630}, -1, 0, 0, 100, 65535},
      {3, kKindPushButton, {786, 602, 848, 630}, -1, 0, 0, 100, 65535},
      {4, kKindCheckBox, {262, 268, 276, 282}, -1, 0, 0, 100, 65535},
      {7, kKindSwatch, {61, 217, 81, 237}, -1, 35, 0, 100, 65535},
      {8, kKindSwatch, {281, 217, 301, 237}, -1, 36, 0, 100, 65535},
      {9, kKindIconButton, {56, 510, 118, 538}, 247, 0, 0, 100, 65535},
      {12, kKindList, {61, 416, 195, 433}, -1, 0, 0, 100, 65535},
      {13, kKindIconButton, {151, 360, 168, 378}, 231, 0, 0, 100, 65535},
      {15, kKindIconButton, {832, 502, 848, 518}, 236, 0, 0, 100, 65535},
      {18, kKindNone, {347, 0, 863, 488}, -1, 0, 0, 100, 65535},
      {21, kKindList, {60, 361, 149, 378}, -1, 0, 0, 100, 65535},
      {22, kKindLabel, {4, 421, 53, 438}, -1, 9, 0, 100, 65535},
      {23, kKindLabel, {80, 299, 172, 315}, -1, 21, 1, 100, 65535},
      {25, kKindLogo, {12, 605, 36, 629}, -1, 0, 0, 100, 65535},
      {26, kKindIconButton, {239, 463, 301, 491}, 241, 0, 0, 100, 65535},
      {28, kKindCheckBox, {177, 298, 191, 312}, -1, 0, 0, 100, 65535},
      {32, kKindIconButton, {689, 501, 706, 518}, 5, 0, 0, 100, 65535},
      {33, kKindIconButton, {626, 501, 643, 518}, 169, 0, 0, 100, 65535},
      {34, kKindNone, {648, 500, 683, 518}, -1, 0, 0, 100, 65535},
      {35, kKindIconButton, {239, 414, 301, 442}, 240, 0, 0, 100, 65535},
      {36, kKindLabel, {1, 20, 53, 36}, -1, 11, 0, 100, 65535},
      {37, kKindSlider, {61, 20, 301, 32}, -1, 1, -90, 90, 86},
      {38, kKindLabel, {1, 69, 53, 85}, -1, 12, 0, 100, 65535},
      {39, kKindSlider, {61, 69, 301, 81}, -1, 1, -180, 180, 85},
      {40, kKindIconButton, {147, 510, 209, 538}, 232, 0, 0, 100, 65535},
      {41, kKindLabel, {7, 366, 53, 381}, -1, 7, 0, 100, 65535},
      {46, kKindIconButton, {147, 556, 209, 584}, 229, 0, 0, 100, 65535},
      {48, kKindCheckBox, {61, 123, 75, 137}, -1, 0, 0, 100, 65535},
      {49, kKindLabel, {82, 123, 147, 139}, -1, 3, 1, 100, 65535},
      {50, kKindLabel, {4, 449, 53, 466}, -1, 17, 0, 100, 65535},
      {51, kKindList, {61, 444, 195, 461}, -1, 0, 0, 100, 65535},
      {52, kKindList, {60, 330, 149, 347}, -1, 0, 0, 100, 65535},
      {53, kKindLabel, {7, 335, 53, 351}, -1, 4, 0, 100, 65535},
      {54, kKindLabel, {196, 269, 258, 285}, -1, 5, 1, 100, 65535},
      {56, kKindLabel, {1, 45, 53, 61}, -1, 28, 0, 100, 65535},
      {57, kKindSlider, {61, 45, 301, 57}, -1, 1, -180, 180, 91},
      {58, kKindLabel, {1, 154, 53, 170}, -1, 18, 0, 100, 65535},
      {59, kKindSlider, {61, 154, 301, 166}, -1, 1, 0, 100, 92},
      {60, kKindLabel, {2, 221, 54, 237}, -1, 19, 0, 100, 65535},
      {61, kKindSlider, {61, 179, 301, 191}, -1, 1, 0, 100, 93},
      {62, kKindLabel, {165, 221, 276, 237}, -1, 22, 0, 100, 65535},
      {64, kKindIconButton, {147, 602, 209, 630}, 230, 0, 0, 100, 65535},
      {65, kKindIconButton, {56, 601, 118, 630}, 233, 0, 0, 100, 65535},
      {70, kKindLabel, {5, 478, 53, 495}, -1, 13, 0, 100, 65535},
      {71, kKindCheckBox, {61, 298, 75, 312}, -1, 0, 0, 100, 65535},
      {72, kKindIconButton, {239, 556, 301, 584}, 237, 0, 0, 100, 65535},
      {73, kKindList, {61, 473, 195, 490}, -1, 0, 0, 100, 65535},
      {74, kKindIconButton, {239, 510, 301, 538}, 242, 0, 0, 100, 65535},
      {75, kKindIconButton, {56, 556, 118, 584}, 225, 0, 0, 100, 65535},
      {76, kKindLabel, {483, 548, 854, 566}, -1, -1, 0, 100, 65535},
      {79, kKindLabel, {197, 299, 259, 315}, -1, 24, 1, 100, 65535},
      {81, kKindIconButton, {202, 473, 219, 491}, 231, 0, 0, 100, 65535},
      {82, kKindLabel, {1, 178, 53, 194}, -1, 20, 0, 100, 65535},
      {83, kKindIconButton, {239, 602, 301, 630}, 234, 0, 0, 100, 65535},
      {84, kKindLabel, {281, 269, 343, 285}, -1, 14, 1, 100, 65535},
      {85, kKindSliderEdit, {310, 67, 333, 83}, -1, 0, -180, 180, 39},
      {86, kKindSliderEdit, {310, 18, 333, 34}, -1, 0, -90, 90, 37},
      {90, kKindCheckBox, {61, 268, 75, 282}, -1, 0, 0, 100, 65535},
      {91, kKindSliderEdit, {310, 43, 333, 59}, -1, 0, -180, 180, 57},
      {92, kKindSliderEdit, {309, 152, 333, 168}, -1, 0, 0, 100, 59},
      {93, kKindSliderEdit, {309, 177, 333, 193}, -1, 0, 0, 100, 61},
      {94, kKindIconButton, {202, 444, 219, 462}, 231, 0, 0, 100, 65535},
      {97, kKindIconButton, {202, 416, 219, 434}, 231, 0, 0, 100, 65535},
      {98, kKindDotTile, {348, 505, 444, 601}, -1, 0, 0, 100, 65535},
      {99, kKindIconButton, {483, 504, 507, 528}, 235, 0, 0, 100, 65535},
      {102, kKindLabel, {2, 94, 53, 110}, -1, 6, 0, 100, 65535},
      {103, kKindSlider, {61, 94, 301, 106}, -1, 1, 0, 180, 104},
      {104, kKindSliderEdit, {310, 92, 333, 108}, -1, 0, 0, 180, 103},
      {105, kKindCheckBox, {177, 268, 191, 282}, -1, 0, 0, 100, 65535},
      {110, kKindIconButton, {151, 330, 168, 348}, 231, 0, 0, 100, 65535},
      {116, kKindLabel, {80, 269, 172, 285}, -1, 10, 1, 100, 65535},
      {117, kKindLabel, {281, 299, 338, 315}, -1, 8, 1, 100, 65535},
      {118, kKindCheckBox, {262, 298, 276, 312}, -1, 0, 0, 100, 65535},
      {119, kKindSwatch, {161, 217, 181, 237}, -1, 37, 0, 100, 65535},
      {120, kKindLabel, {102, 221, 154, 237}, -1, 16, 0, 100, 65535},
};

// The dots' top-left corners by dot index; every dot is 12 x 12.
constexpr DialogPoint kDotCorners[] = {{330, 494}, {333, 506}, {333, 518}, {329, 531}, {325, 544}, {321, 557}, {321, 570}, {325, 582}, {333, 593}, {341, 603}, {352, 611}, {364, 620}, {377, 626}, {392, 630}, {407, 630}, {421, 626}, {434, 620}, {446, 611}, {455, 599}, {461, 586}, {465, 571}, {465, 556}, {461, 542}, {455, 529}, {446, 517}};

// Gives a plain yes or no, so a failed check prints the id streamed after it but not which edge
// differs.
bool SameRect(DialogRect a, DialogRect b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Works in passes: the listed controls, the dots, the client area, then the ids that neither list
// names, and last some ids at and beyond the limits.
TEST(ControlTable, EveryIdHasTheListedRowOrTheDefaults) {
  // Collects the ids the first two passes have covered, so that the later loop can demand the
  // defaults from all the others. A row added to the table but not to a list here fails there.
  std::set<int32_t> seen;
  for (const ListedControl& c : kListed) {
    seen.insert(c.id);
    const ControlDescriptor d = GetControlDescriptor(c.id);
    // Compares through GetControlKind because d.kind would be kKindSlider for an edit box too.
    EXPECT_EQ(GetControlKind(c.id), c.kind) << c.id;
    EXPECT_TRUE(SameRect(GetControlLayoutRect(c.id), c.rect)) << c.id;
    EXPECT_EQ(d.icon, c.icon) << c.id;
    EXPECT_EQ(d.text, c.text) << c.id;
    EXPECT_EQ(d.minimum, c.minimum) << c.id;
    EXPECT_EQ(d.maximum, c.maximum) << c.id;
    // The list has no column for the track; it follows from the kind, and an edit box must not
    // have one.
    EXPECT_EQ(d.track, c.kind == kKindSlider ? kBitmapSliderTrack : -1) << c.id;
    // Both members of a pair name the edit box and the slider.
    if (c.kind == kKindSlider) {
      EXPECT_EQ(d.editId, c.pair) << c.id;
      EXPECT_EQ(d.mainId, c.id) << c.id;
    } else if (c.kind == kKindSliderEdit) {
      EXPECT_EQ(d.editId, c.id) << c.id;
      // For edit box 86 the listed partner is 37, which must come back as the main id while the
      // edit id is 86 itself.
      EXPECT_EQ(d.mainId, c.pair) << c.id;
    } else {
      EXPECT_EQ(d.editId, kNoControl) << c.id;
      // Controls without a kind, 18 and 34, are excluded along with labels and swatches, because
      // the descriptor returns plain defaults for them.
      const bool ownMain = c.kind != kKindLabel && c.kind != kKindSwatch && c.kind != kKindNone;
      EXPECT_EQ(d.mainId, ownMain ? c.id : kNoControl) << c.id;
    }
  }
  for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) {
    const int32_t id = kDotControlIds[dot];
    seen.insert(id);
    EXPECT_EQ(GetControlKind(id), kKindMemoryDot) << id;
    // Checks the search in the other direction, which also proves that no id appears twice in
    // kDotControlIds: a repeated id would give the index of its first place.
    EXPECT_EQ(DotIndexOfControl(id), dot);
    const DialogPoint p = kDotCorners[dot];
    // Dots are not touched by the layout rule, so the corner plus 12 is exact: dot 0 at (330, 494)
    // must end at (342, 506).
    EXPECT_TRUE(SameRect(GetControlLayoutRect(id), DialogRect{p.x, p.y, p.x + 12, p.y + 12})) << id;
  }
  // Row 0 is the client area; every other id has no row and no rectangle.
  EXPECT_TRUE(SameRect(GetControlLayoutRect(0), DialogRect{0, 0, kDialogWidth, kDialogHeight}));
  // Starts at 1 because id 0 does have a rectangle, checked just above.
  for (int32_t id = 1; id < kControlIdCount; ++id) {
    if (seen.count(id) != 0) continue;
    const ControlDescriptor d = GetControlDescriptor(id);
    EXPECT_EQ(d.kind, kKindNone) << id;
    // A maximum of 100 tells the real defaults from a descriptor that was merely zeroed.
    EXPECT_EQ(d.maximum, 100) << id;
    EXPECT_EQ(d.mainId, kNoControl) << id;
    EXPECT_TRUE(SameRect(GetControlLayoutRect(id), DialogRect{0, 0, 0, 0})) << id;
  }
  // Covers negative ids, the first id past the layout rule (121), the last id with an index entry
  // (199), the first without one (200) and the typing timer's pseudo control (777). The last two
  // would read outside the index if the range test were missing.
  for (int32_t id : {-1, -200, 121, 199, 200, 777}) {
    EXPECT_EQ(GetControlKind(id), kKindNone) << id;
    EXPECT_TRUE(SameRect(GetControlLayoutRect(id), DialogRect{0, 0, 0, 0})) << id;
  }
}

TEST(ControlTable, DotIndicesClampAndUnknownControlsAreNoDots) {
  EXPECT_EQ(DotControlId(-3), kDotControlIds[0]);
  // Index 25 is one past the last dot, the nearest value that has to be clamped.
  EXPECT_EQ(DotControlId(25), kDotControlIds[24]);
  EXPECT_EQ(DotIndexOfControl(kIdDotTile), -1);
  // Either member of a pair leads to the slider, and a control outside any pair gives -1.
  EXPECT_EQ(SliderOfPair(kIdLatitudeEdit), kIdLatitude);
  EXPECT_EQ(SliderOfPair(kIdLatitude), kIdLatitude);
  EXPECT_EQ(SliderOfPair(kIdFlip), -1);
}

// Both ends belong to the range, so a single id is written twice, as in {18, 18}.
struct IdRange {
  int32_t first, last;
};

// The ranges may stand in any order and may overlap; an empty list holds no id.
bool InRanges(int32_t id, std::initializer_list<IdRange> ranges) {
  for (const IdRange& r : ranges)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

// Which controls every output enables, against lists worked out from the
// rules the dialog follows (later rules overriding earlier ones).
TEST(OutputEnables, EveryOutputEnablesItsControls) {
  // Goes through the registry and not through the ranges, so a newly registered output is tested
  // at once. It fails until its id is added to the list of each control it enables.
  for (const OutputRow& row : OutputRows()) {
    const int32_t id = row.id;
    const OutputEnables e = ComputeOutputEnables(id, false);
    // The only ids this list shares with the tabs list are 300 and 301.
    const bool fov = InRanges(id, {{14, 16}, {18, 18}, {38, 38}, {52, 52}, {56, 60}, {63, 68}, {73, 79}, {82, 82},
                                   {85, 85}, {88, 88}, {135, 136}, {255, 255}, {288, 288}, {297, 298},
                                   {300, 301}, {100335, 100335}});
    const bool tabs = InRanges(id, {{6, 10}, {25, 34}, {44, 44}, {47, 47}, {54, 55}, {168, 170}, {174, 174},
                                    {177, 198}, {292, 293}, {300, 301}, {800, 800}, {1046, 1046}});
    // Contains every id of the tabs list except 300 and 301, which have tabs but no face export.
    const bool exportable = InRanges(id, {{6, 10}, {25, 34}, {44, 44}, {47, 47}, {54, 55}, {70, 72}, {168, 170},
                                          {172, 246}, {248, 250}, {253, 254}, {256, 287}, {289, 296},
                                          {304, 336}, {800, 800}, {1046, 1050}, {4035, 4043}});
    // Contains the whole export list and more: 247, for example, lies in this list but falls
    // between two ranges of the export list.
    const bool net = InRanges(id, {{6, 10}, {21, 21}, {25, 34}, {41, 42}, {44, 44}, {47, 47}, {54, 55}, {64, 64},
                                   {70, 72}, {86, 86}, {97, 98}, {100, 107}, {113, 117}, {122, 127}, {129, 129},
                                   {137, 137}, {144, 145}, {150, 158}, {161, 163}, {166, 170}, {172, 250},
                                   {253, 254}, {256, 287}, {289, 296}, {302, 336}, {800, 800}, {1043, 1043},
                                   {1046, 1050}, {4035, 4043}});
    EXPECT_EQ(e.fieldOfView, fov) << id;
    EXPECT_EQ(e.tabs, tabs) << id;
    EXPECT_EQ(e.faceExport, exportable) << id;
    EXPECT_EQ(e.faces, net) << id;
    // Glue does not depend on the output, only on the second argument: it is on for every id with
    // false and off for every id with true.
    EXPECT_TRUE(e.glue) << id;
    EXPECT_FALSE(ComputeOutputEnables(id, true).glue) << id;
  }
}

}  // namespace
