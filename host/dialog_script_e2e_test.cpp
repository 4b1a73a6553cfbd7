// The dialog script end to end: the orbimap program plays the real plug-in's
// dialog from --dialog commands, through the host interface only.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/image_io.h"
#include "host/orbimap_run_test_support.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

namespace fs = std::filesystem;

class DialogScript : public OrbimapProgramTest {
 protected:
  // A function that returns a value cannot use the ASSERT macros, so a failed read is recorded
  // here and the test goes on with the image as it is.
  HostImage Read(const std::string& output) {
    HostImage image;
    EXPECT_EQ(ReadImageFile(folder_ + "/" + output, image).status, ImageIoStatus::ok) << output;
    return image;
  }
};

// What the dialog's controls set renders as the same settings given by name.
TEST_F(DialogScript, TheDialogsCommandsGiveTheSettingsTheirNamesGive) {
  // Both argument lists of a row must render the same pixels. In the first row a single press has
  // to arrive at five named settings, starting from another output; in the second, 500 typed into
  // control 104 has to render as fov=180.
  const struct {
    std::vector<std::string> dialog;
    std::vector<std::string> named;
  } cases[] = {
      {{"--set", "output=1", "--dialog", "press:9"},
       {"--set", "output=16", "--set", "latitude=-90", "--set", "longitude=0", "--set", "spin=0", "--set",
        "fov=110"}},
      {{"--set", "output=16", "--dialog", "slide:37=45", "--dialog", "type:104=500"},
       {"--set", "output=16", "--set", "latitude=45", "--set", "fov=180"}},
      {{"--set", "output=1", "--dialog", "select:51=3", "--dialog", "press:94"}, {"--set", "output=4"}},
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    // The declarators are evaluated in order, so a reads n before b's initialiser raises it: the
    // first pass writes dialog0.png and named0.png.
    const std::string a = "dialog" + std::to_string(n) + ".png", b = "named" + std::to_string(n++) + ".png";
    const Outcome played = Run(a, c.dialog);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const Outcome named = Run(b, c.named);
    ASSERT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(Read(a).pixels, Read(b).pixels) << a;
  }
}

TEST_F(DialogScript, MemoryDotsKeepTheirFilesInThePluginsTempFolder) {
  const Outcome o = Run("dot.png", {"--set", "output=3", "--dialog", "press:47"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // Dot 0 took the opening settings, dot 1 (control 47) was stored and kept.
  EXPECT_TRUE(fs::exists(folder_ + "/temp/Orbimap 2 A memory dot 0.k7k"));
  EXPECT_TRUE(fs::exists(folder_ + "/temp/Orbimap 2 A memory dot 1.k7k"));
  std::ifstream map(folder_ + "/temp/Orbimap 2 memdot map 2", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(map)), {});
  // The map is 26 entries of four bytes, 104 in all, and the last byte of an entry is the one
  // checked. Dot 0 has the second entry, so its byte is 7, and dot 1 the third, so its byte is 11.
  // The size is asserted first because the lines below index into the string.
  ASSERT_EQ(bytes.size(), 26u * 4u);
  EXPECT_EQ(bytes[4 + 3], 0);  // dot 0 not kept
  EXPECT_EQ(bytes[8 + 3], 1);  // dot 1 kept
}

// Exit code 1 marks a command that could not be played and 130 a dialog that a command cancelled.
// An id has to fit its action as well: control 94 can be pressed, but check:94=1 finds no such
// control. The last row is refused by the parser, before any dialog is played.
TEST_F(DialogScript, CommandsThatCannotBePlayedFailTheRun) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"--dialog", "check:94=1"}, 1, "--dialog check:94=1: the dialog has no control of that id"},
      {{"--dialog", "select:51=999"}, 1, "cannot take that value"},
      {{"--dialog", "slide:37=95"}, 1, "cannot take that value"},
      {{"--dialog", "press:5"}, 1, "no control of that id"},
      {{"--dialog", "press:3", "--dialog", "press:94"}, 1, "--dialog press:94: the dialog had already ended"},
      {{"--dialog", "press:2"}, 130, "cancelled"},
      {{"--dialog", "press:94:left"}, 1, ":right or :ctrl"},
  };
  for (const auto& c : cases) ExpectFailedRun(c.args, c.exitCode, c.says);
}

// --save-settings presses the save button and answers its file dialog: the
// preset renders as the settings it was saved from, read back by --settings
// and by the load button.
TEST_F(DialogScript, SavedSettingsReadBackAsTheyWereSaved) {
  const std::string preset = folder_ + "/mine.k7k";
  // Both settings differ from what the later runs are given by name, so the preset has to carry
  // them.
  const Outcome saved =
      Run("saved.png", {"--set", "output=16", "--set", "latitude=-45", "--save-settings", NativePath(preset)});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  std::ifstream file(preset, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GE(bytes.size(), 4u);
  // The length is passed because the literal begins with zero bytes, which would otherwise end the
  // string at once.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x30", 4));  // settings version 48
  const Outcome read = Run("read.png", {"--settings", NativePath(preset)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  // No setting is named here, so the pixels can match saved.png only if the loaded file brings the
  // output and the latitude with it.
  const Outcome loaded = Run("loaded.png", {"--dialog", "press:35=" + NativePath(preset)});
  ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
  // The same output without the latitude. Its pixels must differ from saved.png, which shows that
  // the two equal comparisons below do depend on the saved latitude.
  const Outcome plain = Run("plain.png", {"--set", "output=16"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(Read("read.png").pixels, Read("saved.png").pixels);
  EXPECT_EQ(Read("loaded.png").pixels, Read("saved.png").pixels);
  EXPECT_NE(Read("plain.png").pixels, Read("saved.png").pixels);
  // A name without an extension gets the presets' one, as the file dialog
  // gives it.
  ASSERT_EQ(Run("named.png", {"--save-settings", NativePath(folder_ + "/bare")}).exitCode, 0);
  EXPECT_TRUE(fs::exists(folder_ + "/bare.k7k"));
}

// Exit code 6 stands for a file that could not be written or read, and 1 for a press that was
// given a file but opened no file dialog to use it.
TEST_F(DialogScript, FilesThatAnswerNoFileDialogOrCannotBeWrittenFailTheRun) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"--save-settings", NativePath(folder_ + "/missing/mine.k7k")}, 6, "--save-settings "},
      {{"--dialog", "press:35=" + NativePath(folder_ + "/in.png")}, 6, "no settings file"},
      {{"--dialog", "press:74=" + NativePath(folder_ + "/x.k7k")}, 1, "opens no file dialog"},
  };
  for (const auto& c : cases) ExpectFailedRun(c.args, c.exitCode, c.says);
  // A failed save must not create the missing folder to make room for its file.
  EXPECT_FALSE(fs::exists(folder_ + "/missing"));
}

#ifndef _WIN32
// A bare --dialog, with no command after it, has to end with a message and exit code 1 in this
// build. The test is compiled out on Windows, where that refusal is not expected.
TEST_F(DialogScript, TheDialogWindowIsRefusedWhereThereAreNoWindows) {
  const Outcome o = Run("window.png", {"--dialog"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("only the Windows build"), std::string::npos) << o.err;
}
#endif

}  // namespace
