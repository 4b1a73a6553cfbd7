/*
 * Checks ParseDialogCommand with two tables: texts that must parse, with the fields they give, and
 * malformed texts, with a part of the message each must give. The parser runs alone, without a
 * dialog, so the ids and values only have to be well formed.
 */
#include "host/dialog_commands.h"

#include <gtest/gtest.h>

namespace {

// The typed column is compared with command.text, which holds a press's file as well as an edit
// box's text. Fields that an action does not use are expected to stay 0 or empty.
TEST(DialogCommands, EveryActionReadsItsControlAndValue) {
  const struct {
    const char* text;
    int32_t action, control, modifiers, value;
    const char* typed;
  } cases[] = {
      {"press:94", kScriptPress, 94, 0, 0, ""},
      {"press:10:right", kScriptPress, 10, kScriptRightButton, 0, ""},
      {"press:98:ctrl", kScriptPress, 98, kScriptControlKey, 0, ""},
      {"press:26=C:\\p\\mine.k7k", kScriptPress, 26, 0, 0, "C:\\p\\mine.k7k"},
      {"press:35:ctrl=a=b.k7k", kScriptPress, 35, kScriptControlKey, 0, "a=b.k7k"},
      {"check:48=1", kScriptCheck, 48, 0, 1, ""},
      {"select:51=16", kScriptSelect, 51, 0, 16, ""},
      {"type:86=-12.5", kScriptType, 86, 0, 0, "-12.5"},
      {"type:86=", kScriptType, 86, 0, 0, ""},
      {"slide:37=-45", kScriptSlide, 37, 0, -45, ""},
  };
  for (const auto& c : cases) {
    HostDialogCommand command;
    std::string error;
    // Stops at the first text that does not parse, since the fields compared below would mean
    // nothing.
    ASSERT_TRUE(ParseDialogCommand(c.text, command, error)) << c.text << ": " << error;
    EXPECT_EQ(command.action, c.action) << c.text;
    EXPECT_EQ(command.control, c.control) << c.text;
    EXPECT_EQ(command.modifiers, c.modifiers) << c.text;
    EXPECT_EQ(command.value, c.value) << c.text;
    EXPECT_EQ(command.text, c.typed) << c.text;
    EXPECT_EQ(command.source, std::string("--dialog ") + c.text);
  }
}

// Only a part of each message is compared. The rows include near misses: -3 is a number but no id,
// and 1234567890 has ten digits, one more than the parser takes.
TEST(DialogCommands, MalformedCommandsSayWhatIsWrong) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"press", "ACTION:ID"},        {"push:94", "unknown action push"}, {"press:94:left", ":right or :ctrl"},
      {"press:x", "not a number"},   {"press:-3", "not a number"},       {"check:48", "check:ID=VALUE"},
      {"check:48=yes", "not a whole number"}, {"slide:37=1.5", "not a whole number"},
      {"select:=3", "not a number"}, {"slide:37=1234567890", "not a whole number"},
      {"press:26=", "a file after '='"},
  };
  for (const auto& c : cases) {
    HostDialogCommand command;
    std::string error;
    EXPECT_FALSE(ParseDialogCommand(c.text, command, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
