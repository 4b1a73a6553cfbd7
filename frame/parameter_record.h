// The ParameterRecord: every user setting, the dialog's view state and the
// state of the current render. It lives in the host's parameters handle and
// is reached through gParams while the handle is locked. The same type is
// the SettingsSnapshot that temporary renders and undo copy settings into.
#pragma once

#include <cstdint>

#include "frame/file_io.h"
#include "projection/view_settings.h"  // the output modes

// Settings format version written by files and descriptors.
constexpr int32_t kSettingsVersion = 48;
// The version a prepare leaves: no settings have been loaded yet.
constexpr int32_t kVersionUnset = -999;

// Defaults of the angles (degrees) and amounts.
constexpr float kDefaultLatitude = 0.0f;
constexpr float kDefaultLongitude = 0.0f;
constexpr float kDefaultSpin = 0.0f;
constexpr float kDefaultFOV = 120.0f;
constexpr float kDefaultTabs = 33.0f;
constexpr float kDefaultSharpen = 30.0f;


// Fields in their order. Fields named after a scripting parameter carry that
// parameter's meaning; the spare fields are only stored and copied.
struct ParameterRecord {
  uint8_t reservedByte;  // 0 when the record is created
  int32_t capturedControl;  // control holding the mouse capture, -1 none, 18 preview pan
  uint32_t pressTick;
  int32_t drawnControl;
  uint8_t dragMoved;
  uint8_t viewChanged;
  uint16_t lastMouseX, lastMouseY;
  uint16_t mouseX, mouseY;
  uint8_t livePreview;  // the host offers advanceState and displayPixels
  float spareFloat1, spareFloat2, spareFloat3, spareFloat4, spareFloat5, spareFloat6;
  int32_t dialogScratch;
  uint32_t scriptScratch;
  int32_t glue;  // BlendMode 1..69
  int32_t zoomDivisor;  // preview zoom divisor, 1 = 100 %
  int32_t outputMode;  // kOutputModeFinal, kOutputModePreview or kOutputModeExport
  int32_t passCount;  // at least 1
  int32_t currentPass;  // 1..passCount, -1 none
  int32_t panX, panY;  // preview pan offset in source pixels
  int32_t version;
  int32_t spareInt1;
  int32_t exportFacesChoice;
  int32_t psdSizeMode;
  int32_t psdWidth, psdHeight;
  uint8_t sourceImported;  // the host image is in the source image
  uint16_t lineColour[3];  // red, green, blue
  uint16_t tabRed, tabGreen, tabBlue;
  uint16_t backdropRed, backdropGreen, backdropBlue;
  uint16_t spareColour1[3], spareColour2[3], spareColour3[3];
  uint16_t spareColour4[3], spareColour5[3], spareColour6[3];
  int32_t input;  // input projection id
  int32_t spareInt2, spareInt3, spareInt4;
  int32_t latitudeInteger;
  int32_t spinInteger;
  int32_t spareInt5, spareInt6, spareInt7, spareInt8;
  int32_t output;  // output projection id
  int32_t flip;
  int32_t hqpr;
  int32_t grid;  // older grid choice
  int32_t spareInt9;
  int32_t longitudeInteger;
  int32_t tabsInteger;
  int32_t sharpeningInteger;
  int32_t spareInt10;
  int32_t FOVInteger;
  int32_t spareInt11, spareInt12, spareInt13, spareInt14, spareInt15, spareInt16;
  int32_t faces;
  int32_t spareInt17, spareInt18, spareInt19;
  int32_t brickLayers;  // 3..150
  int32_t spareInt20;
  int32_t brickColorset;  // bits 0..11: the brick colours allowed
  int32_t spherePlan;
  int32_t sphereStats;
  int32_t LDraw;
  int32_t brickDiffusion;
  int32_t brickPlates;
  int32_t cubeSide;
  int32_t faceSize;
  int32_t spareInt21;
  float latitude;  // degrees
  float longitude;
  float spin;
  float FOV;
  float tabs;
  float sharpen;
  int32_t transparentGaps;
  int32_t indicatrix;
  int32_t edges;
  int32_t anamorphosis;
  int32_t forceTransparency;
  int32_t dehalo;
  int32_t grid2;  // graticule spacing 1..7
  int32_t previewQuality;
  uint8_t viewDefaults;
  int32_t altOutput;
  int32_t exportKind;
  char settingsFolder[kPathCapacity];
  char exportFolder[kPathCapacity];
  char presetFolder[kPathCapacity];
  uint8_t batchScratch;
  char settingsName[kPathCapacity];
  uint8_t panned;
  PathRecord lastPsdPath;
};

// A copy of the settings fields, taken around temporary renders, for the
// dialog's Cancel and for undo. Only the settings fields are copied.
typedef ParameterRecord SettingsSnapshot;

// Writes the default settings into gParams; the render state, dialog state,
// folders, names and spare fields keep their values.
void ResetParameters();

// The reset of every prepare: engine buffers forgotten, render state and
// settings name back to their start values, then the defaults.
void ResetForPrepare();

// The Little Planet preset: a stereographic view from the south pole.
void ApplyLittlePlanet();

// settingsName = "random settings".
void NameRandomSettings();

// settingsName = the first 259 characters of name (nothing for a null name).
void SetSettingsName(const char* name);

// Random view angles; the constrained dice draws multiples of 90 degrees.
void DiceOrientation();
void DiceOrientationConstrained();

// Seeds the C library generator with the current time in seconds.
void SeedRandom();

// A draw from the closed range between a and b (either order).
int32_t RandomInRange(int32_t a, int32_t b);

// Width of the current source of pixels: the host's out rect, or the
// export target image in output mode 2.
int32_t SourceImageWidth();

struct EngineState;

// Copies the settings fields from gParams into the snapshot (toParams false)
// or back (toParams true); every other field of the target keeps its value.
void CopySettingsSnapshot(SettingsSnapshot* snapshot, bool toParams);
void SaveSettingsSnapshot(SettingsSnapshot* snapshot);
void RestoreSettingsSnapshot(SettingsSnapshot* snapshot);
