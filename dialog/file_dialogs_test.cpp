/*
 * Checks the filter strings directly, and the file commands through a dialog whose headless
 * backend answers in place of the system's dialogs. Each command test sets fileAnswer to the path
 * the user would pick, runs the command, then looks at the settings, the files on disk and the
 * calls the backend counted. Setting fileAnswerOffset back to 0 comes before a further question in
 * the same test.
 */
#include "dialog/file_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog/test_dialog_fixture.h"
#include "frame/dialog_state.h"
#include "frame/path_utils.h"

namespace {

namespace fs = std::filesystem;

TEST(FileFilters, DefaultExtensionIsTheFirstPatternsUnlessItIsAWildcard) {
  const struct {
    int32_t kind;
    bool has;
    const char* extension;
  } cases[] = {
      {kFileDialogPhotoshop, true, "psd"}, {kFileDialogPresets, true, "k7k"}, {kFileDialogAllFiles, false, ""},
      {kFileDialogImages, true, "bmp"},    {kFileDialogHtml, true, "html"},
  };
  for (const auto& c : cases) {
    char filter[160];
    // The length includes the zero that ends the list, so the last two bytes are that zero and the
    // pattern's own.
    const int32_t length = BuildFileFilter(c.kind, filter, sizeof filter);
    ASSERT_GT(length, 0);
    // Description, zero, pattern, zero, zero.
    EXPECT_STREQ(filter, FileFilterDescription(c.kind));
    EXPECT_STREQ(filter + std::strlen(filter) + 1, FileFilterPattern(c.kind));
    EXPECT_EQ(filter[length - 1], '\0');
    EXPECT_EQ(filter[length - 2], '\0');
    char extension[16];
    EXPECT_EQ(DefaultExtensionOfFilter(0, filter, extension, sizeof extension), c.has) << c.kind;
    // For the wildcard filter this expects an empty text: the extension is cleared even when the
    // answer is false.
    EXPECT_STREQ(extension, c.extension);
    // There is no second pattern.
    EXPECT_FALSE(DefaultExtensionOfFilter(1, filter, extension, sizeof extension));
  }
  // The index-th pattern of a longer filter.
  const char twoPatterns[] = "Pictures\0*.png\0Documents\0*.psd;*.pdd\0";
  char extension[16];
  // Index 1 steps over "Pictures", "*.png" and "Documents", then takes the text after "*." up to
  // the semicolon.
  EXPECT_TRUE(DefaultExtensionOfFilter(1, twoPatterns, extension, sizeof extension));
  EXPECT_STREQ(extension, "psd");
  char tiny[2];
  // Two bytes hold one character and the zero, while "psd" needs four, so nothing is cut short:
  // the answer is false.
  EXPECT_FALSE(DefaultExtensionOfFilter(1, twoPatterns, tiny, sizeof tiny));
}

using FileCommands = DialogTest;

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
// which is why the caller checks the size first.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FileCommands, SavingOffersTheSettingsNameAndTakesTheChosenFilesNameAndFolder) {
  ParameterRecord* p = params();
  std::strcpy(p->settingsName, "my view.k7k");
  std::strcpy(p->settingsFolder, folder_.string().c_str());
  const std::string answer = (folder_ / "mine").string();
  headless_->fileAnswer = answer.c_str();
  EXPECT_EQ(SaveSettingsCommand(dialog_), kFileOk);
  EXPECT_STREQ(headless_->fileDefaultName, "my view");
  EXPECT_STREQ(headless_->fileTitle, "Save a settings file");
  EXPECT_STREQ(headless_->fileFolder, folder_.string().c_str());
  // The presets' extension is added to a typed name without one.
  EXPECT_STREQ(p->settingsName, "mine.k7k");
  // The folder was set without a separator at its end; the one taken from the chosen path has it.
  EXPECT_EQ(std::string(p->settingsFolder), folder_.string() + kPathSeparator);
  const std::string bytes = ReadBytes(folder_ / "mine.k7k");
  ASSERT_GE(bytes.size(), 4u);
  // The version comes first as a big-endian number, here 48. The explicit length is needed because
  // the text begins with zeros.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x30", 4));
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 0);
}

TEST_F(FileCommands, ACancelledOrFailedSaveKeepsTheNameAndSaysSo) {
  ParameterRecord* p = params();
  std::strcpy(p->settingsName, "kept.k7k");
  // No answer has been set yet, which the backend treats as a cancelled dialog.
  EXPECT_EQ(SaveSettingsCommand(dialog_), kFileCancelled);
  EXPECT_STREQ(p->settingsName, "kept.k7k");
  EXPECT_EQ(CountCalls(headless_, kCallAskFileName, -1), 1);
  // A folder that does not exist: the write fails and the user hears it.
  const std::string answer = (folder_ / "missing" / "x.k7k").string();
  headless_->fileAnswer = answer.c_str();
  EXPECT_NE(SaveSettingsCommand(dialog_), kFileOk);
  EXPECT_NE(dialog_->fileStatus, kFileOk);
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 1);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // While a file dialog is open no second one opens.
  headless_->fileAnswerOffset = 0;
  gDialogRunState.fileDialogGuard = 1;
  // The guard is raised by hand to stand for an open dialog. The path is not empty, so the 0 comes
  // from the guard and not from a missing name.
  char path[kPathCapacity] = "x";
  EXPECT_EQ(SaveFileDialog(dialog_, path, nullptr, nullptr, kFileDialogPresets, "Save"), 0u);
  gDialogRunState.fileDialogGuard = 0;
  // Still the cancelled save and the failed one: the guarded call never reached the backend.
  EXPECT_EQ(CountCalls(headless_, kCallAskFileName, -1), 2);
}

TEST_F(FileCommands, OpeningLoadsAPresetAndRefusesWhatIsNone) {
  ParameterRecord* p = params();
  p->output = 16;
  p->latitude = -45.0f;
  const std::string preset = (folder_ / "view.k7k").string();
  headless_->fileAnswer = preset.c_str();
  ASSERT_EQ(SaveSettingsCommand(dialog_), kFileOk);
  // Both values are moved away from the saved ones, so that finding 16 and -45 again proves the
  // file was loaded.
  p->output = 3;
  p->latitude = 10.0f;
  headless_->fileAnswerOffset = 0;
  EXPECT_TRUE(OpenSettingsCommand(dialog_));
  EXPECT_EQ(p->output, 16);
  EXPECT_EQ(p->latitude, -45.0f);
  EXPECT_STREQ(headless_->fileTitle, "Open a settings file");
  // A file that is no preset, and one that is gone, change nothing.
  const fs::path picture = folder_ / "picture.png";
  std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(4000, 'x');
  p->output = 5;
  std::strcpy(p->settingsName, "before.k7k");
  const ParameterRecord before = *p;
  // The picture opens but fails the version check; the other file cannot be opened at all.
  for (const fs::path& file : {picture, folder_ / "gone.k7k"}) {
    const std::string answer = file.string();
    headless_->fileAnswer = answer.c_str();
    headless_->fileAnswerOffset = 0;
    EXPECT_FALSE(OpenSettingsCommand(dialog_)) << answer;
    // Compares the whole record, so the settings name, which the dialog overwrites on the way,
    // must be back as well.
    EXPECT_EQ(std::memcmp(p, &before, sizeof before), 0) << answer;
    EXPECT_NE(dialog_->fileStatus, kFileOk);
  }
  // One beep for each refused file; the save and the load that worked added none.
  EXPECT_EQ(CountCalls(headless_, kCallBeep, -1), 2);
}

TEST_F(FileCommands, APickedFileNamesItsFolder) {
  // The test creates neither the folder nor the file: the folder is worked out from the path's
  // text alone.
  const std::string answer = (folder_ / "sub" / "any.jpg").string();
  headless_->fileAnswer = answer.c_str();
  char folder[kPathCapacity] = "";
  EXPECT_TRUE(ChooseSourceFolderFile(dialog_, folder, kFileDialogImages));
  EXPECT_EQ(std::string(folder), (folder_ / "sub").string() + kPathSeparator);
  EXPECT_STREQ(headless_->fileTitle, "Choose any file in the source folder");
}

}  // namespace
