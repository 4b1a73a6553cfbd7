// The main dialog's export commands: the option dialogs of the result at a
// chosen size (CHOOSEPSDWITHSIZE), the cube map (CHOOSECUBE), the
// polyhedron exports (CHOOSEEXPORTFACES) and the brick sphere
// (CHOOSEPSDLEGO), then the Save dialog and the export. There are no windows for them yet: an option dialog is confirmed
// as it opens, or with the radio button that a dialog script picks, and the
// Save dialog takes the script's file, or is cancelled when there is none.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// Radio buttons of the option dialogs, by id.
constexpr int32_t kRadioSameSize = 10;         // CHOOSEPSDWITHSIZE: "Same size as input"
constexpr int32_t kRadioSameProportions = 11;  // "Same proportions as input"
constexpr int32_t kRadioCustomSize = 12;       // "Custom size in pixels:"
constexpr int32_t kRadioFaceImages = 4;        // CHOOSEEXPORTFACES: "Export images of all faces"
constexpr int32_t kRadioGeometry = 5;          // "Export 3D geometry to .obj and .stl files"
constexpr int32_t kRadioFaceMap = 6;           // "Export equirectangular map of faces"
// CHOOSEPSDLEGO has check boxes for its results; a script names the ones it
// ticks (the others cleared) by these bits in place of a radio button.
constexpr int32_t kBrickResultPlan = 1;        // "Sphere plan"
constexpr int32_t kBrickResultStatistics = 2;  // "Sphere statistics"
constexpr int32_t kBrickResultLDraw = 4;       // "LDraw file"

// What a dialog script answers the windows that the next command opens: the
// files of its file dialogs, one line each in the order they open (none
// left: the dialog is cancelled) and the option
// dialog's radio button (0: as the dialog opens). Setting them forgets the
// failure of the commands before; ending them keeps it.
struct ScriptedAnswers {
  const char* file;
  int32_t radio;
};
void SetScriptedAnswers(const ScriptedAnswers* answers);
void EndScriptedAnswers();

// Whether the option dialog of the button has that radio button (0 always).
bool OptionDialogTakesRadio(int32_t buttonId, int32_t radio);

// Why the export that the commands since SetScriptedAnswers ran into a
// file failed, or null when none failed.
const char* FailedExportMessage();

// True while a dialog script answers the windows (no user sees them).
bool ScriptedAnswersActive();
// A command that ran failed, for the script's report.
void ReportCommandFailure(const char* message);

// The Save dialog: the chosen file, its folder remembered as the export
// folder; false when it is cancelled.
bool AskSaveFile(MainDialog* dialog, PathRecord* path);
// "Choose any file in the source folder": the folder of the chosen file,
// with its separator, remembered as the source folder; false when cancelled.
bool ChooseSourceFolderFile(MainDialog* dialog, char folder[kPathCapacity]);

// The faces button of an output without faces to export: a Save dialog's
// file waits in vain, so the export fails.
void RefuseFacesExport(MainDialog* dialog);

// Each answers true when its option dialog was confirmed (the export has
// then run, or its Save dialog was cancelled).
bool ChoosePsdWithSize(MainDialog* dialog);
bool ChooseCube(MainDialog* dialog);
bool ChooseExportFaces(MainDialog* dialog);
// The brick sphere: the layers clamped to 3..150, then the plan's document,
// the statistics page and the LDraw model the settings ask for, the text
// files beside the file the Save dialog gives.
bool ChooseBrickSphere(MainDialog* dialog);
