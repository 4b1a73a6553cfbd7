// Tests only: an open main dialog on the headless backend over the frame's
// fake host (frame/test_fake_host.h), with default settings, a Workspace for
// the enables and the undo slots, and the test's own temporary folder. The
// controls are loaded as the dialog's start loads them, without its first
// render.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dialog/dialog_driver.h"
#include "dialog/dialog_record.h"
#include "dialog/headless_backend.h"
#include "dialog/memory_dots.h"
#include "dialog/self_drawn.h"
#include "dialog/settings_exchange.h"
#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/temp_settings.h"
#include "frame/test_fake_host.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = UseTestTempFolder();
    frame_.host.SetImage(kImageModeRGB, 8, 64, 32, 3);
    frame_.engine->workspace = workspace_.get();
    ResetParameters();
    std::fill(gMemDotInUse, gMemDotInUse + kMemDotCount, 0u);
    ASSERT_TRUE(OpenHeadlessSession(&session_, frame_.engine.get(), frame_.params.get()));
    dialog_ = session_.dialog;
    headless_ = session_.backend;
    dialog_->hoveredZone = -1;
    ResetDialogCaches(dialog_);
    LoadControlDescriptors(dialog_);
    FillLists(dialog_);
    LoadSliderRanges(dialog_);
    ResetDots(dialog_);
    ClearHeadlessRecords(headless_);
  }
  void TearDown() override {
    CloseHeadlessSession(&session_);
    PlatformSetTempPathOverride(nullptr);
  }

  ParameterRecord* params() { return frame_.params.get(); }
  EngineState* engine() { return frame_.engine.get(); }
  std::string Text(int32_t id) const { return headless_->controls[id].text; }

  std::filesystem::path folder_;
  FrameUnderTest frame_;
  std::unique_ptr<Workspace> workspace_ = std::make_unique<Workspace>();
  HeadlessSession session_ = {};
  MainDialog* dialog_ = nullptr;
  HeadlessBackend* headless_ = nullptr;
};
