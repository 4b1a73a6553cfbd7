/*
 * Drives SaveUndo and RestoreUndo through short sequences and checks the settings, the slot index
 * and the files in a fresh temporary folder. The fixture owns the settings, engine and workspace
 * that the functions reach through gParams and the engine pointer. Since undoSlot starts at 0, the
 * first save goes into slot 1 and the second into slot 0, which is why the tests look for the file
 * "undo 1" first.
 */
#include "frame/undo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "platform/test_folder.h"

namespace fs = std::filesystem;

namespace {

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder();
    PlatformSetTempPathOverride(dir_.string().c_str());
    settings_ = std::make_unique<ParameterRecord>();
    engine_ = std::make_unique<EngineState>();
    workspace_ = std::make_unique<Workspace>();
    // The engine only borrows the workspace; without one, both undo functions return at once and
    // nothing would be tested.
    engine_->workspace = workspace_.get();
    engine_->undoSlot = 0;
    gParams = settings_.get();
    ResetParameters();
  }
  void TearDown() override {
    PlatformSetTempPathOverride(nullptr);
    gParams = nullptr;
  }
  fs::path dir_;
  std::unique_ptr<ParameterRecord> settings_;
  std::unique_ptr<EngineState> engine_;
  std::unique_ptr<Workspace> workspace_;
};

TEST_F(UndoTest, UndoTogglesBetweenTheLastTwoStates) {
  settings_->output = 3;
  SaveUndo(engine_.get(), true);  // the dialog opens
  EXPECT_EQ(engine_->undoSlot, 1);
  EXPECT_TRUE(fs::exists(dir_ / "Orbimap 2 undo 1"));
  // Slot 0 was never filled, so its valid flag stops the restore before it touches the settings or
  // the index.
  RestoreUndo(engine_.get());  // nothing to undo yet
  EXPECT_EQ(settings_->output, 3);
  EXPECT_EQ(engine_->undoSlot, 1);

  settings_->output = 8;
  settings_->latitude = 45.0f;
  SaveUndo(engine_.get(), true);
  EXPECT_TRUE(fs::exists(dir_ / "Orbimap 2 undo 0"));
  RestoreUndo(engine_.get());
  EXPECT_EQ(settings_->output, 3);
  EXPECT_EQ(settings_->latitude, 0.0f);
  RestoreUndo(engine_.get());  // undo the undo
  EXPECT_EQ(settings_->output, 8);
  EXPECT_EQ(settings_->latitude, 45.0f);
}

TEST_F(UndoTest, ChangeWithoutFileRestoresSnapshotFieldsOnly) {
  SaveUndo(engine_.get(), true);
  settings_->output = 5;
  settings_->cubeSide = 512;
  // Goes into slot 0 as a snapshot only: output 5 is kept there, the cube side 512 nowhere.
  SaveUndo(engine_.get(), false);
  RestoreUndo(engine_.get());  // slot 1 has a file: the whole settings come back
  EXPECT_EQ(settings_->output, 1);
  EXPECT_EQ(settings_->cubeSide, 256);
  RestoreUndo(engine_.get());  // slot 0 has no file: the cube side is not in a snapshot
  EXPECT_EQ(settings_->output, 5);
  // Still the 256 that slot 1's file brought back; the restore from slot 0 left this field alone.
  EXPECT_EQ(settings_->cubeSide, 256);
}

TEST_F(UndoTest, UnreadableUndoFileLeavesTheSnapshot) {
  settings_->glue = 4;
  SaveUndo(engine_.get(), true);
  settings_->glue = 6;
  SaveUndo(engine_.get(), true);
  // Slot 1 still counts its file as written, so the restore tries it and fails, after the snapshot
  // has already brought back 4.
  fs::resize_file(dir_ / "Orbimap 2 undo 1", 10);
  RestoreUndo(engine_.get());
  EXPECT_EQ(settings_->glue, 4);
  // The slot becomes current even though its file could not be read.
  EXPECT_EQ(engine_->undoSlot, 1);
}

// An undo file that cannot be written is reported, and the slot keeps only
// its snapshot.
TEST_F(UndoTest, UndoFileThatCannotBeWrittenIsReported) {
  fs::create_directory(dir_ / "Orbimap 2 undo 1");  // in the way of the file
  settings_->glue = 4;
  EXPECT_NE(SaveUndo(engine_.get(), true), 0);
  EXPECT_EQ(workspace_->undoSlots[1].valid, 1);
  EXPECT_EQ(workspace_->undoSlots[1].fileWritten, 0);
  // The failed save had already moved to slot 1, so this one goes to slot 0, whose name is free.
  EXPECT_EQ(SaveUndo(engine_.get(), true), 0);  // slot 0's file is written
  EXPECT_EQ(workspace_->undoSlots[0].fileWritten, 1);
}

}  // namespace

#ifndef _WIN32
// Both names start as links to one victim, and the two saves must replace both. The final restore
// goes back from slot 0 to slot 1, where output was 3.
TEST_F(UndoTest, PlantedLinksAtTheUndoFilesAreReplacedNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  { std::ofstream(victim, std::ios::binary) << "precious"; }
  fs::create_symlink(victim, dir_ / "Orbimap 2 undo 0");
  fs::create_symlink(victim, dir_ / "Orbimap 2 undo 1");
  settings_->output = 3;
  SaveUndo(engine_.get(), true);
  settings_->output = 5;
  SaveUndo(engine_.get(), true);
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "Orbimap 2 undo 0")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "Orbimap 2 undo 1")));
  RestoreUndo(engine_.get());
  EXPECT_EQ(settings_->output, 3);
}
#endif
