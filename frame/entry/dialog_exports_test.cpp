// The dialog's export commands played as a dialog script plays them, inside
// whole filter runs: the option dialogs confirmed or given a radio button,
// the Save dialog answered with a file or cancelled, the export's outcome.
#include "dialog/option_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dialog/control_table.h"
#include "dialog/dialog_script.h"
#include "dialog/file_dialogs.h"
#include "dialog/main_dialog.h"
#include "export/test_psd_tools.h"
#include "frame/engine_state.h"
#include "frame/entry/dialog_run_test_support.h"
#include "frame/entry/plugin_main.h"
#include "frame/parameter_record.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "platform/files.h"
#include "platform/test_folder.h"

namespace {

namespace fs = std::filesystem;

class DialogExports : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    session_.image = SmoothPanoramaImage(256, 128, 3, false, 8);
  }
};

TEST_F(DialogExports, TheResultsOptionDialogTakesItsRadioButtonsAsAUserWould) {
  const std::string same = File("same.psd");
  const std::string proportions = File("proportions.psd");
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    // The custom size, then "same proportions": the height follows the width.
    p->psdSizeMode = 3;
    p->psdWidth = 300;
    p->psdHeight = 40;
    EXPECT_EQ(Press(d, kIdExportResult, proportions, kRadioSameProportions), kScriptPlayed);
    EXPECT_EQ(p->psdSizeMode, 2);
    EXPECT_EQ(p->psdWidth, 300);
    EXPECT_EQ(p->psdHeight, 150);
    EXPECT_EQ(p->exportKind, 6);
    EXPECT_EQ(std::string(p->lastPsdPath.path), proportions);
    EXPECT_EQ(std::string(p->exportFolder), File(""));
    // "Same size as input".
    EXPECT_EQ(Press(d, kIdExportResult, same, kRadioSameSize), kScriptPlayed);
    EXPECT_EQ(p->psdSizeMode, 1);
    EXPECT_EQ(p->psdWidth, 256);
    EXPECT_EQ(p->psdHeight, 128);
    // A radio button the dialog does not have.
    EXPECT_EQ(Press(d, kIdExportResult, same, kRadioFaceMap), kScriptBadValue);
    EXPECT_EQ(Press(d, kIdExportCubeMap, same, kRadioSameSize), kScriptBadValue);
  });
  EXPECT_TRUE(run.ok) << run.message;
  EXPECT_TRUE(fs::exists(same));
  EXPECT_TRUE(fs::exists(proportions));
  if (!PythonWithPsdTools().empty()) {
    const PsdProbe probe = ProbePsd(proportions, folder_.string());
    EXPECT_EQ(probe.width, 300);
    EXPECT_EQ(probe.height, 150);
  }
}

TEST_F(DialogExports, ACancelledSaveDialogWritesNothingAndAFailedExportSaysWhy) {
  const HostRunResult run = Run([&](MainDialog* d) {
    ParameterRecord* p = d->params;
    // No file: the Save dialog is cancelled once the option dialog took its values.
    p->cubeSide = 1;
    EXPECT_EQ(Press(d, kIdExportCubeMap, ""), kScriptPlayed);
    EXPECT_EQ(p->cubeSide, 2);
    EXPECT_EQ(d->fileStatus, kFileCancelled);
    // A folder that does not exist.
    EXPECT_EQ(Press(d, kIdExportCubeMap, File("missing/cube.psd")), kScriptCommandFailed);
    EXPECT_NE(std::string(d->fileFailure).find("missing/cube_d.psd"), std::string::npos);
    // The faces button only beeps for a map projection; for a solid the
    // geometry goes nowhere when its folder is missing.
    EXPECT_EQ(Press(d, kIdExportFaces, File("faces.psd")), kScriptCommandFailed);
    EXPECT_NE(std::string(d->fileFailure).find("no polyhedron faces"), std::string::npos);
    const DialogScriptCommand cube = {kScriptSelect, kIdOutputList, 0, 7, nullptr};
    ASSERT_EQ(PlayScriptCommand(d, cube), kScriptPlayed);
    ASSERT_EQ(p->output, 7);
    EXPECT_EQ(Press(d, kIdExportFaces, File("missing/cube.obj"), kRadioGeometry), kScriptCommandFailed);
    EXPECT_NE(std::string(d->fileFailure).find("missing/cube.jpg"), std::string::npos)
        << d->fileFailure;
    EXPECT_EQ(p->exportFacesChoice, 1);
    // The brick sphere's text files likewise.
    EXPECT_EQ(Press(d, kIdExportBrickSphere, File("missing/sphere"), kBrickResultStatistics | kBrickResultLDraw),
              kScriptCommandFailed);
    EXPECT_NE(std::string(d->fileFailure).find("missing/sphere.html"), std::string::npos)
        << d->fileFailure;
    // The faces as the option dialog opens with its last choice, the
    // geometry: nothing is asked without a file.
    EXPECT_EQ(Press(d, kIdExportFaces, ""), kScriptPlayed);
    EXPECT_EQ(Press(d, kIdExportFaces, File("faces.psd"), kRadioFaceImages), kScriptPlayed);
    EXPECT_EQ(p->exportFacesChoice, 0);
    EXPECT_EQ(p->exportKind, 2);
  });
  EXPECT_TRUE(run.ok) << run.message;
  // Only the faces were written, and no file was left half-written.
  EXPECT_TRUE(fs::exists(File("faces.psd")));
  EXPECT_FALSE(fs::exists(File("missing")));
  EXPECT_FALSE(fs::exists(File("cube.obj")));
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_EQ(name.find("cube_"), std::string::npos) << name;
  }
}

}  // namespace
