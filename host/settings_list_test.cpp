/*
 * Checks the spelling hints and the two listings against the real key table and terminology, so a
 * change to those resources can fail these tests as well as a change to the code. The expected
 * rows are matched as exact text, spacing included. Loops over the table and the menu's names then
 * make sure that no named entry is missing from its listing.
 */
#include "host/settings_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/script_enums.h"
#include "resources/script_keys.h"

namespace {

TEST(SettingsList, NearestNamesForMisspeltSettingsAndValues) {
  const std::vector<std::string> settings = SettingNames();
  const std::vector<std::string> outputs = MenuValueNames("output");
  // among points to one of the two lists above, which must outlive the cases.
  struct Case {
    const char* word;
    const std::vector<std::string>* among;
    std::vector<std::string> expected;
  };
  // "lattiude" needs two edits, exactly the reach of an eight-letter word. The three "stereo"
  // names all count as 1, so their expected order is that of the menu.
  const Case cases[] = {
      {"lattitude", &settings, {"latitude"}},              // a letter too many
      {"BRICK_LAYRS", &settings, {"brick layers"}},        // case and '_' folded, a letter left out
      {"lattiude", &settings, {"latitude"}},               // two letters swapped, one left out
      {"molweide", &outputs, {"Mollweide"}},
      {"mirrorball", &outputs, {"mirror ball"}},
      {"stereo", &outputs, {"stereographic", "stereo twice", "stereo thrice"}},  // words that start so
      {"xyzzy", &settings, {}},                             // nothing near
      {"latitude", &settings, {"latitude integer"}},       // not the name itself
  };
  for (const Case& c : cases) EXPECT_EQ(NearestNames(c.word, *c.among), c.expected) << c.word;
  EXPECT_EQ(DidYouMean("lattitude", settings), " (did you mean \"latitude\"?)");
  EXPECT_EQ(DidYouMean("stereo", outputs), " (did you mean \"stereographic\", \"stereo twice\" or \"stereo thrice\"?)");
  EXPECT_EQ(DidYouMean("xyzzy", settings), "");
}

TEST(SettingsList, EveryNamedKeyWithItsKindAndRange) {
  const std::string text = SettingsListText();
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i) {
    if (!table[i].name[0]) continue;
    // The line break and two spaces tie the name to the start of a row, so a mention inside
    // another row does not count.
    EXPECT_NE(text.find("\n  " + std::string(table[i].name) + " "), std::string::npos) << table[i].name;
  }
  // These rows fix the column widths too; changing the padding in KindText or SettingsListText
  // fails here.
  for (const char* line : {"  brick layers         whole number  3 to 150\n",
                           "  tab red              colour        0 to 255\n",
                           "  latitude             number        -90 to 90 degrees\n",
                           "  output               menu          347 values: orbimap --list output\n",
                           "  flip                 on or off     ", "  cube side            whole number  any, in pixels\n",
                           "  preview quality      -             written back by the plug-in, not read\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(SettingsList, EveryValueOfAMenuWithItsIdAndCode) {
  std::string text, error;
  // The capital letter checks that case is ignored; the heading still shows the table's own
  // spelling, "grid2".
  ASSERT_TRUE(MenuListText("Grid2", &text, &error)) << error;
  EXPECT_NE(text.find("grid2: 7 values"), std::string::npos) << text;
  EXPECT_NE(text.find("      7  Wgr7  45 degrees\n"), std::string::npos) << text;
  ASSERT_TRUE(MenuListText("output", &text, &error)) << error;
  // A name whose code is not its menu position, a hidden output reached by
  // its id alone, and a code of the terminology that no setting has.
  EXPECT_NE(text.find("     16  Wo70  stereographic\n"), std::string::npos);
  // The line break right after the code shows that this row has no name and comes from the second
  // part of the list.
  EXPECT_NE(text.find("   1043  Wp##\n"), std::string::npos);
  EXPECT_NE(text.find("      -  Wp19  5-shuriken (no setting has this code)\n"), std::string::npos);
  // Every name of the terminology is listed.
  for (const std::string& name : MenuValueNames("output")) {
    // A name may end its row or be followed by the note for codes without a setting; either counts
    // as listed.
    const bool listed = text.find("  " + name + "\n") != std::string::npos ||
                        text.find("  " + name + " (no setting has this code)\n") != std::string::npos;
    EXPECT_TRUE(listed) << name;
  }
  // One letter too many, so the error must carry both the hint and the full list of menus, in
  // table order.
  EXPECT_FALSE(MenuListText("outputs", &text, &error));
  EXPECT_NE(error.find("did you mean \"output\"?"), std::string::npos) << error;
  EXPECT_NE(error.find("input, output, glue, grid2"), std::string::npos) << error;
}

}  // namespace
