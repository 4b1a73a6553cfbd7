#pragma once
// Tests only: whole filter runs through the host's session in this process
// whose dialog is played by the test on the headless backend, with a temp
// folder of the test's own for the plug-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog/dialog_script.h"
#include "dialog/main_dialog.h"
#include "frame/entry/plugin_main.h"
#include "host/host_session.h"
#include "platform/files.h"
#include "platform/test_folder.h"

class DialogRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    PlatformSetTempPathOverride(folder_.string().c_str());
  }
  void TearDown() override {
    SetDialogPlayer(nullptr, nullptr);
    PlatformSetTempPathOverride(nullptr);
  }

  // One filter run whose dialog play plays; the settings, when given, come
  // through the scripting descriptor first.
  HostRunResult Run(std::function<void(MainDialog*)> play, std::vector<std::string> settings = {}) {
    session_.settings.assignments = std::move(settings);
    session_.options.showDialog = true;
    play_ = std::move(play);
    played_ = false;
    SetDialogPlayer(&Play, this);
    const HostRunResult run = RunFilter(session_, PluginMain);
    SetDialogPlayer(nullptr, nullptr);
    EXPECT_TRUE(played_);
    return run;
  }

  // A press of the button whose Save or Open dialog takes file and whose
  // option dialog takes the radio button.
  static int32_t Press(MainDialog* dialog, int32_t id, const std::string& file, int32_t radio = 0) {
    const DialogScriptCommand command = {kScriptPress, id, 0, radio, file.c_str()};
    return PlayScriptCommand(dialog, command);
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
  HostSession session_;

 private:
  static void Play(MainDialog* dialog, void* self) {
    DialogRunTest* test = static_cast<DialogRunTest*>(self);
    test->played_ = true;
    test->play_(dialog);
  }

  std::function<void(MainDialog*)> play_;
  bool played_ = false;
};
