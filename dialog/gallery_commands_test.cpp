/*
 * Plays two of the gallery commands, and the cancelled memory-dots page, on the headless dialog
 * and checks what they leave behind. Play feeds the file dialogs their answers and runs a command
 * to its end; the tests then look at the failure text, the files in the fixture's folder and the
 * parameters. RecordOpen stands in for the shell, so an opened page shows up in gOpened, which
 * SetUp empties for each test.
 */
#include "dialog/gallery_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/file_dialogs.h"
#include "dialog/test_dialog_fixture.h"
#include "frame/filter_record.h"
#include "frame/path_utils.h"
#include "frame/settings_file.h"
#include "render/imaging/tiled_image.h"

namespace {

namespace fs = std::filesystem;

// Global because a ShellOpener is a plain function pointer with no context argument to carry a
// fixture.
std::vector<std::string> gOpened;

void RecordOpen(const char* path) { gOpened.push_back(path); }

class GalleryCommands : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ImageInit(&engine()->settingsThumbnail, engine(), HostBufferProcs());
    ASSERT_TRUE(
        ImageCreate(&engine()->settingsThumbnail, kThumbnailSide, kThumbnailSide, kPixelRGBA8, kWrapClamp, false));
    gOpened.clear();
    SetShellOpener(RecordOpen);
  }
  void TearDown() override {
    // The opener is shared by every dialog in the process, so the default goes back in before the
    // next fixture runs.
    SetShellOpener(nullptr);
    ImageRelease(&engine()->settingsThumbnail);
    DialogTest::TearDown();
  }

  // Runs the command with the answers to its file dialogs, a line each.
  void Play(void (*command)(MainDialog*), const std::string& answers) {
    // The backend keeps only this pointer, not a copy, so the string must outlive the command; the
    // pointer is cleared again below.
    headless_->fileAnswer = answers.c_str();
    headless_->fileAnswerOffset = 0;
    // An earlier command's failure is wiped, so Failure() speaks for this run alone.
    dialog_->fileStatus = kFileOk;
    dialog_->fileFailure[0] = '\0';
    command(dialog_);
    headless_->fileAnswer = nullptr;
  }

  // Why the last command failed, or null.
  const char* Failure() const { return dialog_->fileFailure[0] != '\0' ? dialog_->fileFailure : nullptr; }

  std::string Folder(const char* name) {
    const fs::path folder = folder_ / name;
    fs::create_directories(folder);
    return folder.string() + kPathSeparator;
  }

  void SavePreset(const std::string& path, float latitude) {
    // The preset is written from the live parameters, so their latitude is swapped in for the save
    // and put back afterwards.
    const float before = params()->latitude;
    params()->latitude = latitude;
    PathRecord record;
    std::snprintf(record.path, sizeof record.path, "%s", path.c_str());
    ASSERT_EQ(SaveSettingsRecord(params(), engine(), &record, false), kSettingsDone);
    params()->latitude = before;
  }
};

TEST_F(GalleryCommands, AWrittenPageIsOpenedAndAFailedOneReported) {
  const std::string presets = Folder("presets");
  SavePreset(presets + "one.k7k", 10.0f);
  const std::string page = Folder("site") + "presets.html";
  // The first answer picks the folder: any.k7k is never created, only its directory counts. The
  // second answer names the page to write.
  Play(SavePresetsGallery, presets + "any.k7k\n" + page);
  EXPECT_EQ(Failure(), nullptr) << Failure();
  EXPECT_EQ(gOpened, std::vector<std::string>{page});
  EXPECT_TRUE(fs::exists(page));
  // The folder pick and the page's folder are remembered.
  EXPECT_STREQ(params()->presetFolder, presets.c_str());
  EXPECT_STREQ(params()->exportFolder, Folder("site").c_str());

  gOpened.clear();
  // This directory is never created, so the page cannot be written there.
  const std::string missing = (folder_ / "missing" / "presets.html").string();
  Play(SavePresetsGallery, presets + "any.k7k\n" + missing);
  ASSERT_NE(Failure(), nullptr);
  EXPECT_NE(std::string(Failure()).find(missing), std::string::npos);
  EXPECT_TRUE(gOpened.empty());

  // Cancelled dialogs: nothing is written or opened.
  Play(SavePresetsGallery, presets + "any.k7k");
  Play(SaveMemoryDotsGallery, "");
  EXPECT_TRUE(gOpened.empty());
  EXPECT_EQ(Failure(), nullptr);
}

TEST_F(GalleryCommands, TheBatchUpdateGivesTheUserTheirSettingsBackWithoutTheSpareSlot) {
  const std::string presets = Folder("presets");
  SavePreset(presets + "far.k7k", 60.0f);
  // The user's 25 differs from the preset's 60, so either value leaking into the other shows.
  params()->latitude = 25.0f;
  params()->latitudeInteger = 25;
  ParamsToControls(dialog_);
  // A temporary folder that cannot be written: the spare memory-dot slot
  // stays empty.
  PlatformSetTempPathOverride((folder_ / "no such folder").string().c_str());
  Play(BatchUpdatePresetFolder, presets + "far.k7k");
  EXPECT_FLOAT_EQ(params()->latitude, 25.0f);
  EXPECT_EQ(params()->latitudeInteger, 25);
  // The dialog shows them again.
  EXPECT_EQ(Text(kIdLatitudeEdit), "25");
  EXPECT_STREQ(params()->presetFolder, presets.c_str());

  // The preset was rendered and saved again with its own settings and a
  // thumbnail.
  PathRecord record;
  std::snprintf(record.path, sizeof record.path, "%s", (presets + "far.k7k").c_str());
  // The copy starts with the user's latitude of 25, so reading 60 below proves that the value came
  // from the file.
  ParameterRecord loaded = *params();
  bool thumbnail = false;
  ASSERT_EQ(LoadSettingsRecord(&loaded, engine(), &record, kReadLoad, &thumbnail), kSettingsDone);
  EXPECT_FLOAT_EQ(loaded.latitude, 60.0f);
  EXPECT_TRUE(thumbnail);
}

}  // namespace
