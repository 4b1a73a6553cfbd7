/*
 * Saves settings through the temp-folder functions, changes or resets the values in memory, loads
 * again and compares, with byte-level checks of the two files that have a fixed layout. The
 * fixture aims gParams at its own record and the temporary path at a fresh folder, so settings_ is
 * what the functions under test read and fill. Short, missing and blocked files are made by hand
 * between the calls. The last test runs only outside Windows, since it plants symbolic links.
 */
#include "frame/temp_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "frame/settings_file.h"
#include "platform/test_folder.h"

namespace fs = std::filesystem;

namespace {

class TempSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder();
    // Set before any save, so that the files land in dir_ and not in the user's temporary folder.
    PlatformSetTempPathOverride(dir_.string().c_str());
    settings_ = std::make_unique<ParameterRecord>();
    engine_ = std::make_unique<EngineState>();
    gParams = settings_.get();
    ResetParameters();
    // The flags are process-wide, so those of an earlier test would otherwise still be set.
    std::memset(gMemDotInUse, 0, sizeof gMemDotInUse);
  }
  void TearDown() override {
    PlatformSetTempPathOverride(nullptr);
    // settings_ dies with the fixture, so the global must not keep pointing at it.
    gParams = nullptr;
  }
  // A file that cannot be opened gives an empty vector, which the size checks then report.
  std::vector<uint8_t> Bytes(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
  std::unique_ptr<ParameterRecord> settings_;
  std::unique_ptr<EngineState> engine_;
};

TEST_F(TempSettingsTest, MemoryDotNames) {
  PathRecord r;
  EXPECT_EQ(MemDotFilePath(&r, 7, true), 0);
  EXPECT_EQ(fs::path(r.path).filename().string(), "Orbimap 2 A memory dot 7.k7k");
  EXPECT_EQ(fs::path(r.path).parent_path(), dir_);
  // Dot 25 has a file name like the others but no flag: gMemDotInUse ends at 24.
  MemDotFilePath(&r, 25, false);
  EXPECT_EQ(fs::path(r.path).filename().string(), "Orbimap 2 A memory dot 25.k7k");
}

TEST_F(TempSettingsTest, MemoryDotMapFile) {
  gMemDotInUse[0] = 1;
  gMemDotInUse[3] = 1;
  SaveMemDotMap();
  std::vector<uint8_t> b = Bytes("Orbimap 2 memdot map 2");
  // 4 leading bytes and 25 flags of 4 bytes make 104. ASSERT stops here on a shorter file, because
  // the lines below index into b.
  ASSERT_EQ(b.size(), 104u);
  // Flags are stored high byte first: flag 0 fills bytes 4 to 7 and flag 3 bytes 16 to 19, so each
  // 1 stands in the last byte of its four.
  std::vector<uint8_t> head = {0, 0, 0, 0x30, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 20), head);
  for (size_t i = 20; i < b.size(); ++i) EXPECT_EQ(b[i], 0) << i;

  std::memset(gMemDotInUse, 0, sizeof gMemDotInUse);
  LoadMemDotMap();
  EXPECT_EQ(gMemDotInUse[0], 1u);
  EXPECT_EQ(gMemDotInUse[3], 1u);
  EXPECT_EQ(gMemDotInUse[1], 0u);

  // A short map sets what it holds; the rest becomes 0.
  { std::ofstream(dir_ / "Orbimap 2 memdot map 2", std::ios::binary | std::ios::trunc).write("\0\0\0\x30\0\0\0\x05", 8); }
  // A non-zero value the short file does not hold, so that the 0 below shows the load cleared it.
  gMemDotInUse[3] = 9;
  LoadMemDotMap();
  EXPECT_EQ(gMemDotInUse[0], 5u);
  EXPECT_EQ(gMemDotInUse[3], 0u);

  // A missing map changes nothing.
  fs::remove(dir_ / "Orbimap 2 memdot map 2");
  LoadMemDotMap();
  EXPECT_EQ(gMemDotInUse[0], 5u);
}

TEST_F(TempSettingsTest, CachedSettingsCarryNoThumbnail) {
  settings_->output = 42;
  settings_->latitude = 33.5f;
  EXPECT_EQ(SaveCachedSettings(), kSettingsDone);
  std::vector<uint8_t> b = Bytes("Orbimap 2 cached settings D");
  ASSERT_EQ(b.size(), 396u);
  // Item 85 counts from 1 and so starts at byte 84 * 4 = 336; the four bytes or-ed together give 0
  // only when each one is 0.
  EXPECT_EQ(b[84 * 4] | b[84 * 4 + 1] | b[84 * 4 + 2] | b[84 * 4 + 3], 0);  // item 85

  // Wipes 42 and 33.5 from memory, so that they can only come back from the file.
  ResetParameters();
  LoadCachedSettings();
  EXPECT_EQ(settings_->output, 42);
  EXPECT_EQ(settings_->latitude, 33.5f);
  EXPECT_EQ(settings_->version, 48);
}

TEST_F(TempSettingsTest, MissingOrDamagedCachedSettingsChangeNothing) {
  settings_->output = 7;
  LoadCachedSettings();  // no file yet
  EXPECT_EQ(settings_->output, 7);
  SaveCachedSettings();
  // Cuts the 396 bytes to 200. The file holds output 7 and memory 9, so a partly applied load
  // could show up as 7.
  fs::resize_file(dir_ / "Orbimap 2 cached settings D", 200);
  settings_->output = 9;
  LoadCachedSettings();
  EXPECT_EQ(settings_->output, 9);
}

TEST_F(TempSettingsTest, MemoryDotsStoreAndRecall) {
  settings_->glue = 33;
  EXPECT_EQ(SaveMemDot(engine_.get(), 4), 0);
  EXPECT_TRUE(fs::exists(dir_ / "Orbimap 2 A memory dot 4.k7k"));
  settings_->glue = 1;
  EXPECT_EQ(LoadMemDot(engine_.get(), 4), 0);
  EXPECT_EQ(settings_->glue, 33);
  settings_->glue = 2;
  EXPECT_EQ(LoadMemDot(engine_.get(), 5), kFileOpenFailed);  // no such dot: nothing changes
  EXPECT_EQ(settings_->glue, 2);
  // A dot file that cannot be written is reported, not taken as stored.
  fs::create_directory(dir_ / "Orbimap 2 A memory dot 6.k7k");
  // A directory occupies the dot's name, so no file can take its place.
  EXPECT_NE(SaveMemDot(engine_.get(), 6), 0);
}

}  // namespace

#ifndef _WIN32
// Links planted at the temp names by anyone who can write to the folder are
// replaced by the files, never written through; nothing else is left behind.
TEST_F(TempSettingsTest, PlantedLinksAreReplacedNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  { std::ofstream(victim, std::ios::binary) << "precious"; }
  const char* names[] = {"Orbimap 2 cached settings D", "Orbimap 2 memdot map 2", "Orbimap 2 A memory dot 0.k7k",
                         "Orbimap 2 A memory dot 25.k7k"};
  fs::create_symlink(victim, dir_ / names[0]);
  fs::create_symlink(victim, dir_ / names[1]);
  // This link's target does not exist; writing through the link would create it, which the check
  // below would find.
  fs::create_symlink(dir_ / "made through a dangling link", dir_ / names[2]);
  fs::create_symlink(victim, dir_ / names[3]);
  settings_->output = 46;
  gMemDotInUse[4] = 1;
  EXPECT_EQ(SaveCachedSettings(), kSettingsDone);
  SaveMemDotMap();
  SaveMemDot(engine_.get(), 0);
  SaveMemDot(engine_.get(), kScratchMemDot);
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(fs::exists(dir_ / "made through a dangling link"));
  for (const char* name : names) {
    // symlink_status looks at the name itself; status would follow a surviving link and see the
    // regular file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name))) << name;
    // The mask keeps the group and other bits, so none means that only the owner has access.
    EXPECT_EQ((fs::status(dir_ / name).permissions() & (fs::perms::group_all | fs::perms::others_all)),
              fs::perms::none)
        << name;
  }
  EXPECT_EQ(Bytes(names[1]).size(), 104u);
  ResetParameters();
  LoadCachedSettings();
  EXPECT_EQ(settings_->output, 46);
  // Counting the entries also catches a working file left behind by a save.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 5);  // the four and the victim
}
#endif
