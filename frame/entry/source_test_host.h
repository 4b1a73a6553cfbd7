#pragma once
// Tests only: runs the real plug-in's selectors through the real host
// session in this process, with a start selector of the test's own that sets
// up the engine as the filter's start does, creates the source image and
// hands the engine to the test's step (import, preparation, ...).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "frame/engine_state.h"
#include "frame/entry/plugin_main.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "frame/source_import.h"
#include "host/host_session.h"
#include "platform/files.h"
#include "platform/test_folder.h"
#include "render/imaging/tiled_image.h"

// The step run inside the start selector; false ends the run as a failed
// start does (the host result should then hold the error).
inline std::function<bool(EngineState*)> gSourceTestStep;

inline void SourceTestStart(void* record, intptr_t* data, int16_t* result) {
  gResult = result;
  gDataSlot = data;
  gFilterRecord = static_cast<FilterRecord*>(record);
  LockHandles();
  if (gParams == nullptr || gEngine == nullptr) return;
  if (!AllocEngineBuffers(gEngine)) return;
  EngineStartup(gEngine);
  const VRect filter = GetFilterRect();
  TiledImage* source = &gEngine->images[kSourceImage];
  if (!ImageCreate(source, filter.right - filter.left, filter.bottom - filter.top, SourcePixelType(),
                   kWrapClamp, false)) {
    SetHostResult(kResultNoSourceMemory);
    FinishFilter(gEngine);
    return;
  }
  const bool ok = gSourceTestStep(gEngine);
  ClearHostRects();
  // A failed start gets no finish from the host.
  if (!ok || HostResult() != 0) FinishFilter(gEngine);
}

inline void SourceTestPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result) {
  if (selector == kSelectorStart) {
    SourceTestStart(record, data, result);
    return;
  }
  PluginMain(selector, record, data, result);
}

inline void UseSourceTestTempFolder() { PlatformSetTempPathOverride(TestFolder().c_str()); }

inline HostRunResult RunSourceTest(HostSession& session, std::function<bool(EngineState*)> step) {
  UseSourceTestTempFolder();
  gSourceTestStep = std::move(step);
  return RunFilter(session, SourceTestPluginMain);
}

// The host's rectangles and the dialog's view, which a command must leave
// as it found them.
struct HostView {
  VRect in, out, mask, area;
  int32_t zoom, panX, panY, mode;
};

inline HostView TakeHostView() {
  return {GetInRect(), GetOutRect(), GetMaskRect(), GetRenderArea(), gParams->zoomDivisor, gParams->panX,
          gParams->panY, gParams->outputMode};
}

inline void ExpectSameView(const HostView& a, const HostView& b) {
  EXPECT_TRUE(VRectEqual(a.in, b.in));
  EXPECT_TRUE(VRectEqual(a.out, b.out));
  EXPECT_TRUE(VRectEqual(a.mask, b.mask));
  EXPECT_TRUE(VRectEqual(a.area, b.area));
  EXPECT_EQ(a.zoom, b.zoom);
  EXPECT_EQ(a.panX, b.panX);
  EXPECT_EQ(a.panY, b.panY);
  EXPECT_EQ(a.mode, b.mode);
}
