// The plug-in's descriptor reader and writer against the host's descriptor
// store: the keys a run hands over, what comes back at finish, and a replay
// of what was written.
#include "frame/script_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/plugin_state.h"
#include "host/descriptor_store.h"

namespace {

// A small handle table standing in for the host session's handles.
struct Handles {
  // Each block sits behind its own pointer, so its address, which serves as the handle, stays
  // fixed when blocks grows.
  std::vector<std::unique_ptr<std::vector<char>>> blocks;
  int32_t disposed = 0;
};
// The dispose proc gets a handle and no context, so it reaches the table through this pointer, set
// in SetUp and cleared in TearDown.
Handles* g_handles = nullptr;

HostHandle Create(void* context, int32_t size) {
  Handles* h = (Handles*)context;
  h->blocks.push_back(std::make_unique<std::vector<char>>((size_t)size));
  return (HostHandle)h->blocks.back().get();
}
char* Bytes(void* context, HostHandle handle, int32_t* size) {
  for (auto& b : ((Handles*)context)->blocks) {
    if ((HostHandle)b.get() == handle) {
      *size = (int32_t)b->size();
      return b->data();
    }
  }
  return nullptr;
}
void Dispose(HostHandle handle) {
  for (auto& b : g_handles->blocks) {
    if ((HostHandle)b.get() == handle) {
      // The block is emptied but stays in the table, so a later lookup of the disposed handle
      // finds zero bytes instead of freed memory.
      b->clear();
      b->shrink_to_fit();
      ++g_handles->disposed;
    }
  }
}

// Plays the host around a real ParameterRecord: the descriptor store serves the suites, the handle
// table serves the memory, and the globals point at the fixture's own members. Tests fill the
// descriptor, call the plug-in's reader or writer, and compare the settings or the store's
// content.
class DescriptorStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handles = &handles_;
    std::memset(&record_, 0, sizeof record_);
    // The dispose proc alone is filled in, since script_params.cpp calls no other handle proc.
    handleProcs_ = HandleProcs{1, 6, nullptr, Dispose, nullptr, nullptr, nullptr, nullptr};
    record_.handleProcs = &handleProcs_;
    record_.descriptorParameters = &params_;
    // A signature other than 'PSP8' or 'PSP9' keeps IsPaintShopProHost false, so scripting is not
    // skipped.
    record_.hostSig = MakeFourCharCode('O', 'R', 'B', 'M');
    DescriptorHandleServices services = {&handles_, Create, Bytes};
    DescriptorStoreInstall(&params_, &services, kPlayDialogDontDisplay);
    engine_ = std::make_unique<EngineState>();
    // Starts at 1 so that a silent replay shows as a change to 0 and a skipped read as no change.
    engine_->showDialog = 1;
    settings_ = std::make_unique<ParameterRecord>();
    std::memset(settings_.get(), 0, sizeof *settings_);
    gFilterRecord = &record_;
    // Must be set before the reset, as ResetParameters takes no record and works on the global
    // one.
    gParams = settings_.get();
    ResetForPrepareSettingsOnly();
  }
  void TearDown() override {
    gFilterRecord = nullptr;
    gParams = nullptr;
    g_handles = nullptr;
  }
  // The settings a prepare leaves: the defaults, version -999.
  void ResetForPrepareSettingsOnly() {
    ResetParameters();
    // The value lies outside 1 to 46, so MigrateAngleFloatsOf leaves the floats alone.
    settings_->version = kVersionUnset;
  }
  // A failed ASSERT ends this helper and not the calling test, which goes on to its own checks.
  void Give(const std::vector<std::string>& assignments) {
    DescriptorContent content = {};
    for (const std::string& a : assignments) {
      std::string error;
      ASSERT_TRUE(DescriptorContentApplyAssignment(&content, a.c_str(), &error)) << error;
    }
    ASSERT_TRUE(DescriptorStoreSetContent(&params_, &content));
  }
  DescriptorContent Written() {
    DescriptorContent content = {};
    EXPECT_TRUE(DescriptorStoreGetContent(&params_, &content));
    return content;
  }

  Handles handles_;
  HandleProcs handleProcs_;
  DescriptorParameters params_;
  FilterRecord record_;
  std::unique_ptr<EngineState> engine_;
  std::unique_ptr<ParameterRecord> settings_;
};

TEST_F(DescriptorStoreTest, OnlyLatitudeGiven) {
  DescriptorContent content = {};
  DescriptorEntry e = {};
  e.key = MakeFourCharCode('0', '0', '3', '4');
  e.type = kDescTypeFloat;
  e.floatValue = 45.5;
  DescriptorContentPut(&content, e);
  ASSERT_TRUE(DescriptorStoreSetContent(&params_, &content));
  // Stale values that the read must replace. Glue 12 lies inside the accepted range of 1 to 69, so
  // its return to 1 proves the reset to defaults and not the range check.
  settings_->output = 99;
  settings_->glue = 12;
  EXPECT_TRUE(ScriptingAvailable(engine_.get()));
  EXPECT_NE(params_.descriptor, nullptr);  // the probe leaves the descriptor in place
  EXPECT_EQ(ReadScriptParams(engine_.get()), 0);
  EXPECT_EQ(engine_->showDialog, 0);  // a silent replay
  EXPECT_EQ(settings_->latitude, 45.5f);
  EXPECT_EQ(settings_->latitudeInteger, 0);  // version stays -999: no migration
  EXPECT_EQ(settings_->version, kVersionUnset);
  EXPECT_EQ(settings_->output, 1);  // defaults for every key not given
  EXPECT_EQ(settings_->glue, 1);
  EXPECT_EQ(params_.descriptor, nullptr);  // read and disposed
  EXPECT_EQ(handles_.disposed, 1);
}

TEST_F(DescriptorStoreTest, OldVersionMigratesTheIntegerAngles) {
  // Version 40 is within 1 to 46, so latitude is taken from the whole degrees. The read returns 1
  // because playInfo asks for the dialog, not because the descriptors are unusable.
  Give({"version=40", "latitude integer=10"});
  params_.playInfo = kPlayDialogDisplay;
  EXPECT_EQ(ReadScriptParams(engine_.get()), 1);
  EXPECT_EQ(engine_->showDialog, 1);
  EXPECT_EQ(settings_->latitude, 10.0f);
}

TEST_F(DescriptorStoreTest, AssignmentsReachTheSettings) {
  Give({"output=stereographic", "input=Mercator", "glue=screen", "grid2=15 degrees", "latitude=-33.25",
        "tab_red=200", "flip=on", "brick layers=40", "FOV=97.5"});
  ASSERT_EQ(ReadScriptParams(engine_.get()), 0);
  EXPECT_EQ(settings_->output, 16);
  EXPECT_EQ(settings_->input, 20);
  EXPECT_EQ(settings_->glue, 10);
  EXPECT_EQ(settings_->grid2, 5);
  EXPECT_EQ(settings_->latitude, -33.25f);
  // The whole copy is cut toward zero: -33.25 gives -33, not -34.
  EXPECT_EQ(settings_->latitudeInteger, -33);
  EXPECT_EQ(settings_->FOV, 97.5f);
  EXPECT_EQ(settings_->FOVInteger, 97);
  // An 8-bit channel goes to the high byte of the 16-bit field: 200 becomes 51200.
  EXPECT_EQ(settings_->tabRed, 200 * 256);
  EXPECT_EQ(settings_->flip, 1);
  EXPECT_EQ(settings_->brickLayers, 40);
}

TEST_F(DescriptorStoreTest, FinishWritesEveryKeyButGrid) {
  // Not a multiple of 256, so the test sees the low byte dropped: 55255 / 256 is cut to 215.
  settings_->tabRed = 55255;
  settings_->output = 16;
  settings_->flip = 1;
  settings_->hqpr = 1;
  settings_->latitude = 12.5f;
  settings_->lineColour[1] = 0x1234;
  ASSERT_EQ(WriteScriptParams(), 0);
  EXPECT_EQ(params_.recordInfo, 0);
  DescriptorContent out = Written();
  EXPECT_EQ(out.count, 44);
  EXPECT_EQ(DescriptorContentFind(&out, MakeFourCharCode('0', '0', '1', '5')), nullptr);
  auto find = [&](const char* key) {
    const DescriptorEntry* e = DescriptorContentFind(&out, (DescriptorKeyID)MakeScriptCode({key[0], key[1], key[2], key[3], 0}));
    EXPECT_NE(e, nullptr) << key;
    // A missing key yields a blank entry, so the checks that follow fail one by one without a null
    // being followed.
    return e ? *e : DescriptorEntry{};
  };
  EXPECT_EQ(find("Vers").intValue, 48);
  EXPECT_EQ(find("0001").intValue, 215);
  EXPECT_EQ(find("Woky").type, kDescTypeEnumerated);
  EXPECT_EQ(find("Woky").intValue, (int32_t)MakeScriptCode("Wo70"));
  EXPECT_EQ(find("Woky").enumType, (int32_t)kEnumTypeOutput);
  EXPECT_EQ(find("0011").type, kDescTypeBoolean);
  EXPECT_EQ(find("hqpr").type, kDescTypeInteger);
  EXPECT_EQ(find("0032").intValue, settings_->previewQuality);
  // 12.5 has an exact form in both float and double, so plain equality holds.
  EXPECT_EQ(find("0034").floatValue, 12.5);
  EXPECT_EQ(find("0041").intValue, 0x12);
  std::string text = DescribeDescriptor(&out);
  EXPECT_NE(text.find("Woky=Wo70         # output: stereographic\n"), std::string::npos) << text;
  // Every line given back as an assignment rebuilds the same descriptor.
  DescriptorContent again = {};
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The part before the first space is the assignment; the rest of the line, such as "# output:
    // stereographic", is description.
    std::string word = text.substr(at, text.find(' ', at) - at);
    std::string error;
    EXPECT_TRUE(DescriptorContentApplyAssignment(&again, word.c_str(), &error)) << word << ": " << error;
    at = end + 1;
  }
  EXPECT_EQ(DescribeDescriptor(&again), text);
}

TEST_F(DescriptorStoreTest, WrittenDescriptorReplaysTheSameSettings) {
  Give({"output=cube", "glue=multiply", "longitude=-120.75", "spin=33", "hqpr=1", "indicatrix=1",
        "backdrop green=17", "sharpen=55.5", "face size=640"});
  ASSERT_EQ(ReadScriptParams(engine_.get()), 0);
  // A copy is needed, since the write and the reset below both change the record in place.
  ParameterRecord first = *settings_;
  ASSERT_EQ(WriteScriptParams(), 0);
  ASSERT_NE(params_.descriptor, nullptr);

  // The next run: a prepare's reset, then the recorded descriptor.
  ResetForPrepareSettingsOnly();
  settings_->output = 3;
  EXPECT_TRUE(ScriptingAvailable(engine_.get()));
  ASSERT_EQ(ReadScriptParams(engine_.get()), 0);
  EXPECT_EQ(settings_->output, first.output);
  EXPECT_EQ(settings_->glue, first.glue);
  EXPECT_EQ(settings_->longitude, -120.75f);
  EXPECT_EQ(settings_->longitudeInteger, -120);
  EXPECT_EQ(settings_->spin, 33.0f);
  EXPECT_EQ(settings_->hqpr, 1);  // written as an integer, read back
  EXPECT_EQ(settings_->indicatrix, 1);
  // Nothing is lost on this trip because the low byte is zero: 4352 is written as 17 and read as
  // 17 * 256.
  EXPECT_EQ(settings_->backdropGreen, 17 * 256);
  EXPECT_EQ(settings_->sharpen, 55.5f);
  EXPECT_EQ(settings_->faceSize, 640);
  // Version 48 came back with the descriptor, which is what keeps -120.75 from being replaced by
  // its whole copy, -120.
  EXPECT_EQ(settings_->version, 48);
}

TEST_F(DescriptorStoreTest, HostsWithoutDescriptors) {
  // Paint Shop Pro skips scripting and keeps the dialog flag.
  Give({"output=cube"});
  record_.hostSig = MakeFourCharCode('P', 'S', 'P', '9');
  settings_->output = 5;
  EXPECT_FALSE(ScriptingAvailable(engine_.get()));
  // Here 0 means the read was skipped, not that the dialog is off: showDialog keeps its 1.
  EXPECT_EQ(ReadScriptParams(engine_.get()), 0);
  EXPECT_EQ(settings_->output, 5);
  EXPECT_EQ(engine_->showDialog, 1);

  // A host with an incomplete suite: not usable, nothing read or written.
  record_.hostSig = 0;
  ReadDescriptorProcs partial = *params_.readDescriptorProcs;
  // The proc count of the copy is still full, so the check of the single pointers has to notice
  // the gap.
  partial.getPinnedFloatProc = nullptr;
  ReadDescriptorProcs* full = params_.readDescriptorProcs;
  params_.readDescriptorProcs = &partial;
  EXPECT_FALSE(HostDescriptorsUsable());
  EXPECT_EQ(ReadScriptParams(engine_.get()), 1);
  EXPECT_EQ(WriteScriptParams(), 0);
  EXPECT_EQ(settings_->output, 5);
  // Restored because partial is local to the test and the last part needs a complete suite.
  params_.readDescriptorProcs = full;

  // No recorded parameters: the dialog follows playInfo, settings stay.
  params_.descriptor = nullptr;
  params_.playInfo = kPlayDialogDisplay;
  EXPECT_FALSE(ScriptingAvailable(engine_.get()));
  EXPECT_EQ(ReadScriptParams(engine_.get()), 1);
  EXPECT_EQ(settings_->output, 5);
}

TEST_F(DescriptorStoreTest, UnknownCodesAndAbsurdValuesTakeDefaults) {
  DescriptorContent content = {};
  DescriptorEntry out = {MakeFourCharCode('W', 'o', 'k', 'y'), kDescTypeEnumerated, (int32_t)kEnumTypeOutput,
                         (int32_t)MakeScriptCode("Wo00"), 0.0};
  DescriptorEntry glue = {MakeFourCharCode('G', 'L', 'U', 'E'), kDescTypeEnumerated, (int32_t)kEnumTypeGlue,
                          (int32_t)MakeScriptCode("Wo01"), 0.0};
  // -7 is below the smallest accepted count of 3, so brickLayers falls back to 20.
  DescriptorEntry layers = {MakeFourCharCode('0', '0', '1', '8'), kDescTypeInteger, 0, -7, 0.0};
  DescriptorContentPut(&content, out);
  DescriptorContentPut(&content, glue);
  DescriptorContentPut(&content, layers);
  ASSERT_TRUE(DescriptorStoreSetContent(&params_, &content));
  ReadScriptParams(engine_.get());
  EXPECT_EQ(settings_->output, 1);
  EXPECT_EQ(settings_->glue, 1);
  EXPECT_EQ(settings_->brickLayers, 20);
}

// A host's descriptor may carry any double: those that are not numbers,
// beyond single precision or outside the key's range take the default.
TEST_F(DescriptorStoreTest, HostileFloatsTakeTheirDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // 1e-50 is too small for a float and becomes 0, which is in range and so stays instead of giving
  // way to the default of 30. 180 shows that the upper limit is itself accepted, while 3.5e38 is
  // just above the largest float.
  const struct {
    const char* key;
    float ParameterRecord::*field;
    double value;
    float want;
  } cases[] = {
      {"0034", &ParameterRecord::latitude, nan, 0.0f},       {"0034", &ParameterRecord::latitude, 1e308, 0.0f},
      {"0034", &ParameterRecord::latitude, 3.5e38, 0.0f},    {"0034", &ParameterRecord::latitude, -91.0, 0.0f},
      {"0035", &ParameterRecord::longitude, -inf, 0.0f},     {"0036", &ParameterRecord::spin, 540.0, 0.0f},
      {"0037", &ParameterRecord::FOV, inf, 120.0f},          {"0037", &ParameterRecord::FOV, -1.0, 120.0f},
      {"0038", &ParameterRecord::tabs, nan, 33.0f},          {"0039", &ParameterRecord::sharpen, nan, 30.0f},
      {"0039", &ParameterRecord::sharpen, 1e-50, 0.0f},      {"0037", &ParameterRecord::FOV, 180.0, 180.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
    ResetForPrepareSettingsOnly();
    DescriptorContent content = {};
    DescriptorEntry e = {};
    e.key = MakeFourCharCode(c.key[0], c.key[1], c.key[2], c.key[3]);
    e.type = kDescTypeFloat;
    e.floatValue = c.value;
    DescriptorContentPut(&content, e);
    // Given anew for each case, since the read before it disposed the last descriptor.
    ASSERT_TRUE(DescriptorStoreSetContent(&params_, &content));
    ReadScriptParams(engine_.get());
    EXPECT_EQ(settings_.get()->*c.field, c.want);
  }
}

TEST_F(DescriptorStoreTest, HqprIsReadAsBooleanOrInteger) {
  // The boolean follows the key table's kind; the integer takes the special case in ReadKeyValue.
  for (DescriptorTypeID type : {kDescTypeBoolean, kDescTypeInteger}) {
    DescriptorContent content = {};
    DescriptorEntry hqpr = {MakeFourCharCode('h', 'q', 'p', 'r'), type, 0, 1, 0.0};
    DescriptorContentPut(&content, hqpr);
    ASSERT_TRUE(DescriptorStoreSetContent(&params_, &content));
    settings_->hqpr = 0;
    ReadScriptParams(engine_.get());
    EXPECT_EQ(settings_->hqpr, 1) << (type == kDescTypeBoolean ? "boolean" : "integer");
  }
}

TEST_F(DescriptorStoreTest, ForeignHandlesAreNotRead) {
  // The block is in the handle table, so Bytes finds its 16 bytes; the refusal cannot come from a
  // failed lookup.
  HostHandle foreign = Create(&handles_, 16);  // not a descriptor of the store
  params_.descriptor = foreign;
  DescriptorContent content;
  EXPECT_FALSE(DescriptorStoreGetContent(&params_, &content));
  EXPECT_FALSE(ScriptingAvailable(engine_.get()));
}

}  // namespace
