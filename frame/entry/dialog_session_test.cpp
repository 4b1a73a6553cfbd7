// Dialog sessions played as calls inside whole filter runs: the real
// selectors through the host's session in this process, the dialog on the
// headless backend, the engine, the host's displayPixels and advanceState
// and the temporary folder all real.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog_driver.h"
#include "dialog/main_dialog.h"
#include "dialog/memory_dots.h"
#include "dialog/preview_view.h"
#include "dialog/settings_exchange.h"
#include "frame/engine_state.h"
#include "frame/entry/dialog_run_test_support.h"
#include "frame/entry/plugin_main.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "projection/projection_names.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/test_folder.h"
#include "render/imaging/pixel_access.h"
#include "render/imaging/tiled_image.h"

namespace {

namespace fs = std::filesystem;

class DialogSession : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    session_.image = PatternImage(256, 128, 3, false, 8);
  }

  int32_t Displays() const { return session_.display.calls; }
  // The last map shown that is not the memory-dot tile's thumbnail.
  const DisplayCall& LastPreviewCall() const {
    const auto& history = session_.display.history;
    for (auto it = history.rbegin(); it != history.rend(); ++it)
      if (it->map.bounds.right != kDotTileImageSide || it->map.bounds.bottom != kDotTileImageSide) return *it;
    static const DisplayCall kNone = {};
    ADD_FAILURE() << "no preview was shown";
    return kNone;
  }
  static std::string Text(MainDialog* d, int32_t id) { return HeadlessBackendOf(d)->controls[id].text; }
  static int32_t Calls(MainDialog* d, int32_t kind, int32_t id = -1) {
    return CountCalls(HeadlessBackendOf(d), kind, id);
  }
  fs::path DotFile(int32_t dot) const { return folder_ / ("Orbimap 2 A memory dot " + std::to_string(dot) + ".k7k"); }

};

TEST_F(DialogSession, OpensWithThePreviewAndStoresTheOpeningSettingsInTheFirstFreeDot) {
  const HostRunResult run = Run([&](MainDialog* d) {
    EXPECT_EQ(d->params->outputMode, kOutputModePreview);
    EXPECT_EQ(d->params->capturedControl, -1);
    // The whole image fits at 100 %: no zoom, the first preview shown.
    EXPECT_EQ(d->engine->fitZoom, 1);
    EXPECT_EQ(d->engine->maxZoom, 1);
    EXPECT_EQ(Text(d, kIdZoomCaption), "100%");
    EXPECT_FALSE(ControlEnabled(d, kIdZoomIn));
    EXPECT_FALSE(ControlEnabled(d, kIdZoomOut));
    EXPECT_GE(Displays(), 1);
    EXPECT_EQ(LastPreviewCall().map.bounds.right, 256);
    EXPECT_EQ(LastPreviewCall().map.bounds.bottom, 128);
    // The opening settings in dot 0, not kept, shown in the tile.
    EXPECT_TRUE(fs::exists(DotFile(0)));
    EXPECT_EQ(d->dots.state[0], kDotCurrent);
    EXPECT_FALSE(DotKept(0));
    EXPECT_EQ(d->dots.tileDot, 0);
    // A press on the preview starts no pan while the image shows whole.
    PressMouse(d, 600, 240, false, false);
    EXPECT_EQ(d->params->capturedControl, -1);
    EXPECT_EQ(Calls(d, kCallCaptureMouse), 0);
    ReleaseMouse(d, 600, 240);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, TypingCommitsOnceWhenTheTimerRunsOut) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ClearHeadlessRecords(HeadlessBackendOf(d));
    const int32_t shown = Displays();
    TypeInto(d, kIdLatitudeEdit, "4");
    TypeInto(d, kIdLatitudeEdit, "45");
    EXPECT_EQ(Calls(d, kCallSetTimer, kTypingTimerId), 2);
    EXPECT_EQ(GetStoredValue(d, kIdLatitude), 45);
    EXPECT_EQ(d->params->latitude, 0.0f);
    EXPECT_EQ(Displays(), shown);
    EXPECT_TRUE(ExpireTypingTimer(d));
    EXPECT_EQ(d->params->latitude, 45.0f);
    EXPECT_EQ(Displays(), shown + 1);
    EXPECT_EQ(d->engine->workspace->undoSlots[d->engine->undoSlot].snapshot.latitude, 45.0f);
    EXPECT_FALSE(ExpireTypingTimer(d));
    // A number beyond the range: the slider at the end at once, the text as
    // typed until the commit writes the clamped value back.
    TypeInto(d, kIdFovEdit, "500");
    EXPECT_EQ(GetStoredValue(d, kIdFov), 180);
    EXPECT_EQ(Text(d, kIdFovEdit), "500");
    ExpireTypingTimer(d);
    EXPECT_EQ(Text(d, kIdFovEdit), "180");
    EXPECT_EQ(d->params->FOV, 180.0f);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, CheckBoxRendersOnceAndItsSnapshotFollows) {
  const HostRunResult run = Run([&](MainDialog* d) {
    const int32_t shown = Displays();
    SetCheckBox(d, kIdFlip, true);
    EXPECT_EQ(Displays(), shown + 1);
    EXPECT_EQ(d->params->flip, 1);
    EXPECT_EQ(d->engine->workspace->undoSlots[d->engine->undoSlot].snapshot.flip, 1);
    // A list's pick renders once and takes its snapshot.
    SelectListItem(d, kIdGlueList, 5);
    EXPECT_EQ(Displays(), shown + 2);
    EXPECT_EQ(d->params->glue, 5);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, CycleButtonsStepAndWrapAround) {
  const HostRunResult run = Run(
      [&](MainDialog* d) {
        ParameterRecord* p = d->params;
        p->output = kOutputMenuCount;
        p->grid2 = 0;
        p->glue = 69;
        p->previewQuality = 3;
        p->input = 33;
        ParamsToControls(d);
        const int32_t shown = Displays();
        for (int32_t id : {kIdNextOutput, kIdNextGrid, kIdNextGlue, kIdNextQuality, kIdNextInput}) PressButton(d, id);
        EXPECT_EQ(p->output, 1);
        EXPECT_EQ(p->grid2, 2);
        EXPECT_EQ(p->grid, 2);  // the grid list writes both fields
        EXPECT_EQ(p->glue, 1);
        EXPECT_EQ(p->previewQuality, 1);
        EXPECT_EQ(p->input, 1);
        EXPECT_EQ(HeadlessBackendOf(d)->controls[kIdOutputList].selection, 0);
        EXPECT_EQ(Displays(), shown + 5);
        PressButton(d, kIdNextOutput);
        EXPECT_EQ(p->output, 2);
      },
      {"output=1"});
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, ResetDiceAndLittlePlanet) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    // The dice with the Windows runtime's sequence from seed 1.
    CrtSrand(1);
    PressButton(d, kIdDice);
    EXPECT_EQ(p->latitude, -88.0f);
    EXPECT_EQ(p->longitude, 89.0f);
    EXPECT_EQ(p->spin, 114.0f);
    EXPECT_EQ(p->spinInteger, 114);
    EXPECT_EQ(Text(d, kIdLongitudeEdit), "89");
    EXPECT_STREQ(p->settingsName, "random settings");
    PressButton(d, kIdDiceRightAngles);
    EXPECT_EQ(p->latitude, 90.0f);
    EXPECT_EQ(p->longitude, -90.0f);
    EXPECT_EQ(p->spin, 0.0f);
    // Reset: the three angles in both copies; the field of view stays.
    p->FOV = 77.0f;
    p->longitude = 12.0f;
    p->longitudeInteger = 12;
    ParamsToControls(d);
    PressButton(d, kIdResetOrientation);
    EXPECT_EQ(p->latitude, 0.0f);
    EXPECT_EQ(p->longitude, 0.0f);
    EXPECT_EQ(p->longitudeInteger, 0);
    EXPECT_EQ(p->FOV, 77.0f);
    EXPECT_EQ(Text(d, kIdLatitudeEdit), "0");
    // Little Planet: the stereographic view from below.
    PressButton(d, kIdLittlePlanet);
    EXPECT_EQ(p->output, 16);
    EXPECT_EQ(p->latitude, -90.0f);
    EXPECT_EQ(p->FOV, 110.0f);
    EXPECT_STREQ(p->settingsName, "little planet.k7k");
    EXPECT_EQ(HeadlessBackendOf(d)->controls[kIdOutputList].selection, 15);
    EXPECT_TRUE(ControlEnabled(d, kIdFov));
  });
  EXPECT_TRUE(run.ok) << run.message;
}

// Undo goes back to the state before the last change, and a second undo
// forward again, also across a memory dot's recall with its settings file.
TEST_F(DialogSession, UndoAndRedoAcrossARecall) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    PressButton(d, kIdNextOutput);  // output 2
    ClickDot(d, 1, false, false);   // stored into dot 1, kept
    EXPECT_TRUE(DotKept(1));
    PressButton(d, kIdNextOutput);
    PressButton(d, kIdNextOutput);  // output 4
    ClickDot(d, 1, false, false);   // recalled
    EXPECT_EQ(p->output, 2);
    EXPECT_STREQ(p->settingsName, "dot 2");
    EXPECT_EQ(d->engine->workspace->undoSlots[d->engine->undoSlot].fileWritten, 1);
    PressButton(d, kIdUndo);
    EXPECT_EQ(p->output, 4);
    EXPECT_EQ(HeadlessBackendOf(d)->controls[kIdOutputList].selection, 3);
    PressButton(d, kIdUndo);
    EXPECT_EQ(p->output, 2);
    EXPECT_STREQ(p->settingsName, "dot 2");
    // Undo's own click takes no snapshot: a third undo goes back again.
    PressButton(d, kIdUndo);
    EXPECT_EQ(p->output, 4);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, MemoryDotsStoreRecallUnkeepAndDelete) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    // A control-click on an empty dot stores for this run only, and takes
    // no undo snapshot.
    const int32_t undoSlot = d->engine->undoSlot;
    ClickDot(d, 3, false, true);
    EXPECT_TRUE(fs::exists(DotFile(3)));
    EXPECT_FALSE(DotKept(3));
    EXPECT_EQ(d->dots.state[3], kDotCurrent);
    EXPECT_EQ(d->dots.state[0], kDotFilled);  // the opening dot is current no more
    EXPECT_EQ(d->engine->undoSlot, undoSlot);
    // A right click on an empty dot stores and keeps; the release away from
    // the dot still runs its command.
    const DialogRect dot4 = GetItemRect(kDotControlIds[4]);
    PressMouse(d, dot4.left + 2, dot4.top + 2, true, false);
    ReleaseMouse(d, dot4.left + 200, dot4.top + 2);
    EXPECT_TRUE(DotKept(4));
    EXPECT_EQ(d->dots.tileDot, 4);
    // Hovering over a filled dot shows it in the tile; over an empty one
    // clears the tile; over empty space leaves it.
    const DialogRect dot3 = GetItemRect(kDotControlIds[3]);
    MoveMouse(d, dot3.left + 2, dot3.top + 2);
    EXPECT_EQ(d->dots.tileDot, 3);
    MoveMouse(d, 700, 600);
    EXPECT_EQ(d->dots.tileDot, 3);
    const DialogRect dot9 = GetItemRect(kDotControlIds[9]);
    MoveMouse(d, dot9.left + 2, dot9.top + 2);
    EXPECT_EQ(d->dots.tileDot, -1);
    // A plain click on the tile with no dot shown recalls nothing.
    p->output = 7;
    ParamsToControls(d);
    ClickTile(d, false, false);
    EXPECT_EQ(p->output, 7);
    // The tile recalls the dot it shows.
    MoveMouse(d, dot3.left + 2, dot3.top + 2);
    ClickTile(d, false, false);
    EXPECT_EQ(p->output, 1);
    EXPECT_STREQ(p->settingsName, "dot 4");
    // A control-click on a filled dot unkeeps it; it stays filled this run.
    ClickDot(d, 4, false, true);
    EXPECT_FALSE(DotKept(4));
    EXPECT_NE(d->dots.state[4], kDotEmpty);
    // A right click on a filled dot deletes it (its file stays).
    ClickDot(d, 3, true, false);
    EXPECT_EQ(d->dots.state[3], kDotEmpty);
    EXPECT_TRUE(fs::exists(DotFile(3)));
    // A dot file that cannot be written is reported and the dot stays empty.
    fs::create_directory(DotFile(5));
    const int32_t beeps = Calls(d, kCallBeep);
    ClickDot(d, 5, false, false);
    EXPECT_EQ(Calls(d, kCallBeep), beeps + 1);
    EXPECT_EQ(d->dots.state[5], kDotEmpty);
    EXPECT_FALSE(DotKept(5));
    // A dot file that does not load is refused: settings and name stay.
    ClickDot(d, 6, false, false);
    fs::resize_file(DotFile(6), 10);
    p->output = 9;
    ParamsToControls(d);
    ClickDot(d, 6, false, false);
    EXPECT_EQ(p->output, 9);
    EXPECT_EQ(Calls(d, kCallBeep), beeps + 2);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

// The kept dots survive the run; the next run's opening settings go into the
// lowest dot that is not kept, and nowhere when all are.
TEST_F(DialogSession, KeptDotsSurviveTheRunAndTheFirstFreeDotTakesTheOpening) {
  HostRunResult run = Run([&](MainDialog* d) {
    ClickDot(d, 1, false, false);
    ClickDot(d, 2, false, false);
    ClickDot(d, 2, false, true);  // kept no more
  });
  ASSERT_TRUE(run.ok) << run.message;
  run = Run([&](MainDialog* d) {
    EXPECT_EQ(d->dots.state[1], kDotFilled);
    EXPECT_EQ(d->dots.state[0], kDotCurrent);  // dot 0 was never kept
    EXPECT_EQ(d->dots.state[2], kDotEmpty);
    // Keep every dot.
    ClickDot(d, 0, true, false);
    for (int32_t dot = 0; dot < kMemoryDotCount; ++dot)
      if (d->dots.state[dot] == kDotEmpty) ClickDot(d, dot, false, false);
    for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) EXPECT_TRUE(DotKept(dot)) << dot;
  });
  ASSERT_TRUE(run.ok) << run.message;
  fs::remove(DotFile(2));
  run = Run([&](MainDialog* d) {
    EXPECT_EQ(FirstFreeDot(d), -1);
    EXPECT_EQ(d->dots.tileDot, -1);
    for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) EXPECT_EQ(d->dots.state[dot], kDotFilled) << dot;
  });
  EXPECT_TRUE(run.ok) << run.message;
  EXPECT_FALSE(fs::exists(DotFile(2)));
}

// The tile shows its thumbnail 1:1 through the host's displayPixels, 4
// pixels in from its frame.
TEST_F(DialogSession, TileShowsItsThumbnailThroughTheHost) {
  const HostRunResult run = Run([&](MainDialog* d) {
    TiledImage*& tile = d->engine->workspace->dotTileImage;
    ImageDestroy(&tile);
    tile = ImageNew(d->engine, kDotTileImageSide, kDotTileImageSide, kPixelRGBA8, kWrapClamp, false, HostBufferProcs());
    ASSERT_NE(tile, nullptr);
    for (int32_t y = 0; y < kDotTileImageSide; ++y)
      for (int32_t x = 0; x < kDotTileImageSide; ++x) ImageSetRGBA8(x, y, tile, 0, x, y, 200, 255);
    RedrawControl(d, kIdDotTile);
    const DisplayCall& last = session_.display.history.back();
    EXPECT_EQ(last.map.imageMode, kImageModeRGB);
    EXPECT_EQ(last.map.bounds.right, kDotTileImageSide);
    EXPECT_EQ(last.map.bounds.bottom, kDotTileImageSide);
    EXPECT_EQ(last.map.colBytes, 3);
    EXPECT_EQ(last.dstRow, 505 + 4);
    EXPECT_EQ(last.dstCol, 348 + 4);
    const std::vector<uint8_t>& shown = session_.display.pixels;
    const size_t plane = kDotTileImageSide * kDotTileImageSide;
    ASSERT_EQ(shown.size(), 3 * plane);
    EXPECT_EQ(shown[5 * kDotTileImageSide + 7], 7);          // red: the column
    EXPECT_EQ(shown[plane + 5 * kDotTileImageSide + 7], 5);  // green: the row
    EXPECT_EQ(shown[2 * plane + 40], 200);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

// A dot file whose thumbnail block claims more than the thumbnail buffer
// holds is refused whole: the recall changes nothing and the tile stays
// empty.
TEST_F(DialogSession, DotWithAnOversizedThumbnailIsRefused) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ClickDot(d, 7, false, false);
    std::string bytes;
    {
      std::ifstream in(DotFile(7), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The thumbnail block at item 85, a JPEG block of 128 x 128, claims
    // 60000 bytes, more than its buffer holds and than the file has left.
    constexpr size_t kThumbnailItem = 84 * 4;
    ASSERT_GT(bytes.size(), kThumbnailItem + 16);
    ASSERT_EQ(bytes.substr(kThumbnailItem, 12), std::string("\0\0\0\x01\0\0\0\x80\0\0\0\x80", 12));
    ASSERT_LT(bytes.size(), 60000u);
    bytes.replace(kThumbnailItem + 12, 4, std::string("\0\0\xea\x60", 4));
    std::ofstream(DotFile(7), std::ios::binary | std::ios::trunc) << bytes;
    ParameterRecord* p = d->params;
    p->output = 9;
    ParamsToControls(d);
    const int32_t beeps = Calls(d, kCallBeep);
    const DialogRect dot = GetItemRect(kDotControlIds[7]);
    const DialogRect first = GetItemRect(kDotControlIds[0]);
    MoveMouse(d, first.left + 3, first.top + 3);
    MoveMouse(d, dot.left + 3, dot.top + 3);  // hover: no thumbnail to show
    EXPECT_EQ(d->engine->workspace->dotTileImage, nullptr);
    ClickDot(d, 7, false, false);
    EXPECT_EQ(p->output, 9);
    EXPECT_STRNE(p->settingsName, "dot 8");
    ClickTile(d, false, false);
    EXPECT_EQ(p->output, 9);
    EXPECT_EQ(Calls(d, kCallBeep), beeps + 2);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, FaceExportOfAMapBeepsAndStillTakesItsSnapshot) {
  const HostRunResult run = Run([&](MainDialog* d) {
    const int32_t slot = d->engine->undoSlot;
    PressButton(d, kIdExportFaces);
    EXPECT_EQ(Calls(d, kCallBeep), 1);
    EXPECT_NE(d->engine->undoSlot, slot);
    EXPECT_FALSE(ControlEnabled(d, kIdExportFaces));
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, CancelRestoresTheOpeningSettingsAndOkKeepsTheControls) {
  // The settings fields of the record, copied into a cleared record.
  const auto settingsOf = [](ParameterRecord* record) {
    auto copy = std::make_unique<ParameterRecord>();
    std::memset(copy.get(), 0, sizeof *copy);
    CopySettingsSnapshot(copy.get(), false);
    EXPECT_EQ(record, gParams);
    return copy;
  };
  HostRunResult run = Run([&](MainDialog* d) {
    PressButton(d, kIdNextOutput);
    SetCheckBox(d, kIdEdges, true);
    TypeInto(d, kIdSpinEdit, "33");
    ExpireTypingTimer(d);
    PressButton(d, kIdCancel);
    EXPECT_TRUE(d->ended);
    // The settings are those of the snapshot the dialog took as it opened.
    const auto now = settingsOf(d->params);
    const ParameterRecord kept = *d->params;
    *d->params = d->cancelSnapshot;
    const auto opening = settingsOf(d->params);
    *d->params = kept;
    EXPECT_EQ(std::memcmp(now.get(), opening.get(), sizeof(ParameterRecord)), 0);
    EXPECT_EQ(d->params->output, 1);
    EXPECT_EQ(d->params->edges, 0);
    EXPECT_EQ(d->params->spin, 0.0f);
  });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.result, kResultUserCancel);
  // OK before the typing timer fired keeps what the controls show.
  run = Run([&](MainDialog* d) {
    TypeInto(d, kIdSpinEdit, "33");
    PressButton(d, kIdOk);
    EXPECT_EQ(d->params->spin, 33.0f);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

TEST_F(DialogSession, ThirtyTwoBitImagesKeepTheGlueControlsDisabled) {
  session_.image = PatternImage(64, 32, 3, false, 32);
  const HostRunResult run = Run([&](MainDialog* d) {
    EXPECT_FALSE(ControlEnabled(d, kIdGlueLabel));
    PressButton(d, kIdNextOutput);
    EXPECT_FALSE(ControlEnabled(d, kIdGlueLabel));
    EXPECT_FALSE(ControlEnabled(d, kIdGlueList));
    // The label drawn grey.
    HeadlessBackend* h = HeadlessBackendOf(d);
    ClearHeadlessRecords(h);
    RedrawControl(d, kIdGlueLabel);
    ASSERT_GE(h->opCount, 2);
    EXPECT_EQ(h->ops[1].colour, 0x8C8C8Cu);
  });
  EXPECT_TRUE(run.ok) << run.message;
}

// A 2000 x 1000 image in the 512 x 484 view: the fit divisor is 4.
class DialogPreview : public DialogSession {
 protected:
  void SetUp() override {
    DialogSession::SetUp();
    session_.image = PatternImage(2000, 1000, 3, false, 8);
  }
  // The last map shown: its bounds and where it went.
  void ExpectShown(VRect bounds, int32_t row, int32_t column) {
    const DisplayCall& last = LastPreviewCall();
    EXPECT_EQ(last.map.bounds.top, bounds.top);
    EXPECT_EQ(last.map.bounds.left, bounds.left);
    EXPECT_EQ(last.map.bounds.bottom, bounds.bottom);
    EXPECT_EQ(last.map.bounds.right, bounds.right);
    EXPECT_EQ(last.srcRect.bottom, bounds.bottom);
    EXPECT_EQ(last.srcRect.right, bounds.right);
    EXPECT_EQ(last.dstRow, row);
    EXPECT_EQ(last.dstCol, column);
    EXPECT_EQ(last.map.rowBytes, bounds.right - bounds.left);
    EXPECT_EQ(last.map.imageMode, kImageModeRGB);
  }
  // The source column and row at the view's centre.
  static int32_t CentreX(MainDialog* d) { return d->params->panX + 256 * d->params->zoomDivisor; }
  static int32_t CentreY(MainDialog* d) {
    const int32_t shownHeight = std::min(1000 / d->params->zoomDivisor, 484);
    return d->params->panY + shownHeight * d->params->zoomDivisor / 2;
  }
};

TEST_F(DialogPreview, ZoomStepsShowTheirAreasAndKeepTheCentre) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    EXPECT_EQ(d->engine->fitZoom, 4);
    EXPECT_EQ(p->zoomDivisor, 4);
    EXPECT_FALSE(ControlEnabled(d, kIdZoomOut));
    EXPECT_TRUE(ControlEnabled(d, kIdZoomIn));
    EXPECT_EQ(Text(d, kIdZoomCaption), "25%");
    ExpectShown(VRect{0, 0, 250, 500}, 119, 355);
    const struct {
      int32_t divisor;
      const char* caption;
      VRect bounds;
      int32_t row, column;
    } steps[] = {{3, "33%", {0, 0, 333, 512}, 77, 349},
                 {2, "50%", {0, 0, 484, 512}, 2, 349},
                 {1, "100%", {0, 0, 484, 512}, 2, 349}};
    for (const auto& s : steps) {
      PressButton(d, kIdZoomIn);
      EXPECT_EQ(p->zoomDivisor, s.divisor);
      EXPECT_EQ(Text(d, kIdZoomCaption), s.caption);
      ExpectShown(s.bounds, s.row, s.column);
      // The source point at the centre stays, within the halving of pixels.
      EXPECT_NEAR(CentreX(d), 1000, 2) << s.divisor;
      EXPECT_NEAR(CentreY(d), 500, 2) << s.divisor;
    }
    EXPECT_FALSE(ControlEnabled(d, kIdZoomIn));
    // Out again: the centre stays until the largest divisor puts the pan
    // back to the corner.
    PressButton(d, kIdZoomOut);
    EXPECT_EQ(p->zoomDivisor, 2);
    ExpectShown(VRect{0, 0, 484, 512}, 2, 349);
    EXPECT_NEAR(CentreX(d), 1000, 2);
    PressButton(d, kIdZoomOut);
    PressButton(d, kIdZoomOut);
    EXPECT_EQ(p->zoomDivisor, 4);
    EXPECT_EQ(p->panX, 0);
    EXPECT_EQ(p->panY, 0);
    ExpectShown(VRect{0, 0, 250, 500}, 119, 355);
    // 1:1 at once.
    PressButton(d, kIdZoomCaption);
    EXPECT_EQ(p->zoomDivisor, 1);
    PressButton(d, kIdCancel);
  });
  EXPECT_EQ(run.result, kResultUserCancel);
}

TEST_F(DialogPreview, PanFollowsTheDragAndStaysInsideTheImage) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    PressButton(d, kIdZoomIn);
    PressButton(d, kIdZoomIn);  // d = 2: 1000 x 500 behind the 512 x 484 view
    const int32_t panX = p->panX;
    ASSERT_GE(panX, 20);
    const int32_t advances = session_.advanceCalls;
    const int32_t shown = Displays();
    DragPreviewBy(d, 10, 0);
    EXPECT_EQ(p->panX, panX - 20);
    // The drag showed the host's pixels; the release rendered once.
    EXPECT_GT(session_.advanceCalls, advances);
    EXPECT_EQ(Displays(), shown + 2);
    DragPreviewBy(d, 3000, 3000);
    EXPECT_EQ(p->panX, 0);
    EXPECT_EQ(p->panY, 0);
    DragPreviewBy(d, -200, -200);
    DragPreviewBy(d, -200, -200);
    DragPreviewBy(d, -200, -200);
    EXPECT_EQ(p->panX, (1000 - 512) * 2);
    EXPECT_EQ(p->panY, (500 - 484) * 2);
    // Zooming in and out again never takes the pan past the edge.
    PressButton(d, kIdZoomIn);
    EXPECT_LE(p->panX, (2000 - 512) * 1);
    PressButton(d, kIdZoomOut);
    EXPECT_LE(p->panX, (1000 - 512) * 2);
    PressButton(d, kIdCancel);
  });
  EXPECT_EQ(run.result, kResultUserCancel);
}

// After a change of zoom that did not render, the preview area is larger
// than the buffer: the display reads only what the buffer holds.
TEST_F(DialogPreview, DisplayReadsOnlyInsideThePreviewBuffer) {
  const HostRunResult run = Run([&](MainDialog* d) {
    EXPECT_EQ(d->engine->previewBufferWidth, 500);
    EXPECT_EQ(d->engine->previewBufferHeight, 250);
    d->params->zoomDivisor = 2;
    DrawPreviewNow(d, true);
    const DisplayCall& last = LastPreviewCall();
    EXPECT_EQ(last.map.bounds.right, 500);
    EXPECT_EQ(last.map.bounds.bottom, 250);
    EXPECT_EQ(last.srcRect.right, 500);
    EXPECT_EQ(last.srcRect.bottom, 250);
    EXPECT_EQ(last.map.planeBytes, 500 * 250);
    PressButton(d, kIdCancel);
  });
  EXPECT_EQ(run.result, kResultUserCancel);
}

}  // namespace
