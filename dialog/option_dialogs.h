// The export option dialogs: the small modal dialogs that ask for an
// export's options before its file is asked for (the result at a chosen
// size, the cube map, the polyhedron exports, the brick sphere). Each stores
// its values in the settings when the user presses OK and then starts its
// export; Cancel changes nothing. A second request while one is open brings
// the open one to the top and starts nothing.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

enum OptionDialogKind : int32_t {
  kOptionPsdWithSize = 0,  // CHOOSEPSDWITHSIZE
  kOptionCube = 1,         // CHOOSECUBE
  kOptionExportFaces = 2,  // CHOOSEEXPORTFACES
  kOptionBrickSphere = 3,  // CHOOSEPSDLEGO
  kOptionDialogKindCount = 4,
};

// The open flag and window each kind keeps (frame/dialog_state.h); the
// result at a chosen size and the brick sphere share one.
int32_t OptionDialogSlot(int32_t kind);
// The dialog resource of a kind.
const char* OptionDialogTemplate(int32_t kind);

// The sizes of the PSD, cube and face exports as OK stores them (the brick
// sphere's layers are clamped as its model clamps them).
constexpr int32_t kExportSizeMin = 2;
constexpr int32_t kExportSizeMax = 30000;
int32_t ClampExportSize(int32_t size);

// The radio buttons of the PSD size modes (mode + 9) and of the face export
// choices (choice + 4).
constexpr int32_t kRadioSameSize = 10;
constexpr int32_t kRadioSameProportions = 11;
constexpr int32_t kRadioCustomSize = 12;
constexpr int32_t kRadioFaceImages = 4;  // "Export images of all faces"
constexpr int32_t kRadioGeometry = 5;    // "Export 3D geometry to .obj and .stl files"
constexpr int32_t kRadioFaceMap = 6;     // "Export equirectangular map of faces"
constexpr int32_t kRadioFirstFaceChoice = kRadioFaceImages;
constexpr int32_t kFaceChoiceCount = 3;

// The other side of a size kept in the input's proportions: from the width,
// width x inputHeight / inputWidth; from the height, height x inputWidth /
// inputHeight (integer division). other unchanged when the divisor is 0 or
// the result leaves the 32-bit range.
int32_t ProportionalSide(int32_t side, int32_t inputWidth, int32_t inputHeight, bool fromWidth, int32_t other);

// The brick sphere's colour checks and their pictures, by brick colour
// k = 0..11 (bit k of the colour set).
constexpr int32_t kBrickColourChecks = 12;
constexpr int32_t kFirstBrickColourCheck = 11;
int32_t BrickColourBitmap(int32_t k);

// What OK stores.
void StorePsdSizeChoice(ParameterRecord* params, int32_t radio, int32_t width, int32_t height);
void StoreCubeChoice(ParameterRecord* params, int32_t side);
void StoreFaceExportChoice(ParameterRecord* params, int32_t radio, int32_t size);
struct BrickSphereChoice {
  int32_t layers;
  bool spherePlan, sphereStatistics, ldraw, diffuse, plates;
  bool colours[kBrickColourChecks];
};
void StoreBrickSphereChoice(ParameterRecord* params, const BrickSphereChoice& choice);

// What an option dialog shows: its radio button (0 for the dialogs without
// radio buttons), its size edits (the width, the cube's side or the face
// size; the height) and the brick sphere's edit and checks.
struct OptionDialogValues {
  int32_t radio;
  int32_t size;
  int32_t height;
  BrickSphereChoice brick;
};
// As the dialog of the kind opens over these settings: the result's custom
// size in the custom mode, else the input's size (inputWidth x inputHeight).
OptionDialogValues OpenOptionDialogValues(const ParameterRecord* params, int32_t kind, int32_t inputWidth,
                                          int32_t inputHeight);
// The brick sphere's dialog has check boxes for its results, no radio
// buttons: a script names the results it ticks (the others cleared) by
// these bits where it names a radio button for the other dialogs.
constexpr int32_t kBrickResultPlan = 1;        // "Sphere plan"
constexpr int32_t kBrickResultStatistics = 2;  // "Sphere statistics"
constexpr int32_t kBrickResultLDraw = 4;       // "LDraw file"

// Whether the dialog of the kind has the radio button (for the brick
// sphere: whether radio is a set of its result bits).
bool OptionDialogHasRadio(int32_t kind, int32_t radio);
// The brick sphere's results ticked as the bits say.
void TickBrickResults(OptionDialogValues* values, int32_t bits);
// A click on one of its radio buttons: "same size" shows the input's size,
// "same proportions" the height that keeps the width in the input's
// proportions.
void ClickOptionRadio(OptionDialogValues* values, int32_t radio, int32_t inputWidth, int32_t inputHeight);
// What OK stores of the values.
void StoreOptionDialogValues(ParameterRecord* params, int32_t kind, const OptionDialogValues& values);

// The four commands: the dialog, and after OK its export. True when OK
// ended the dialog.
bool ChoosePsdWithSize(MainDialog* dialog);
bool ChooseCube(MainDialog* dialog);
bool ChooseExportFaces(MainDialog* dialog);
bool ChooseBrickSphere(MainDialog* dialog);
