/*
 * Fills, randomises and copies the settings record that gParams points to, which must be set
 * before any function here that uses it. A prepare clears the engine's buffers and the render
 * state and then writes the defaults; presets and dice overwrite just the view. Angles and some
 * amounts are held twice, as a float and as a truncated integer, and the code writes both
 * together. All random values come through RandomInRange from one generator, so the order of the
 * draws decides the result. Snapshots use one field list for saving and restoring, so the two
 * directions cannot drift apart.
 */
#include "frame/parameter_record.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "frame/dialog_state.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/plugin_state.h"
#include "platform/crt_rand.h"
#include "projection/output_ids.h"

// Copies a NUL-terminated name of at most kPathCapacity - 1 characters.
static void CopyName(char* target, const char* text) {
  // Setting the name to itself needs no copy.
  if (target == text) return;
  size_t length = 0;
  while (length < kPathCapacity - 1 && text[length] != '\0') ++length;
  // memmove, because text may point into target, as when a name is shortened to its own tail.
  std::memmove(target, text, length);
  // The length stops at kPathCapacity - 1, so the terminator always has room.
  target[length] = '\0';
}

// Writes no output mode, zoom, version or name, so it can also run in the middle of a session. The
// defaults copied to integers are whole numbers, so the casts lose nothing.
void ResetParameters() {
  ParameterRecord* p = gParams;
  p->viewDefaults = 0;
  p->input = 1;
  p->output = 1;
  p->latitude = kDefaultLatitude;
  p->longitude = kDefaultLongitude;
  p->spin = kDefaultSpin;
  p->latitudeInteger = static_cast<int32_t>(kDefaultLatitude);
  p->longitudeInteger = static_cast<int32_t>(kDefaultLongitude);
  p->spinInteger = static_cast<int32_t>(kDefaultSpin);
  p->FOV = kDefaultFOV;
  p->FOVInteger = static_cast<int32_t>(kDefaultFOV);
  p->tabs = kDefaultTabs;
  p->tabsInteger = static_cast<int32_t>(kDefaultTabs);
  p->sharpen = kDefaultSharpen;
  p->sharpeningInteger = static_cast<int32_t>(kDefaultSharpen);
  p->tabRed = 55255;
  p->tabGreen = 44204;
  p->tabBlue = 56540;
  // Colour channels use 16 bits, so 65535 in all three is white.
  p->backdropRed = p->backdropGreen = p->backdropBlue = 65535;
  p->lineColour[0] = p->lineColour[1] = p->lineColour[2] = 0;
  p->flip = 0;
  p->hqpr = 0;
  // Apart from this field and spareInt20, the spare fields have no default and keep what they
  // held.
  p->spareInt1 = 21;
  p->glue = 1;
  p->grid = 0;
  p->faces = 0;
  p->brickLayers = 20;
  // 63 sets bits 0 to 5, the lower six of the twelve colour bits.
  p->brickColorset = 63;
  p->spherePlan = 1;
  p->sphereStats = 1;
  p->LDraw = 0;
  p->brickDiffusion = 0;
  p->brickPlates = 0;
  p->spareInt20 = 0;
  p->cubeSide = 256;
  p->faceSize = 500;
  p->transparentGaps = 1;
  p->indicatrix = 0;
  p->edges = 0;
  p->anamorphosis = 0;
  p->forceTransparency = 0;
  p->dehalo = 0;
  p->grid2 = 1;
  p->previewQuality = 3;
  p->altOutput = kOutputTetrahedron;
}

// Needs both gEngine and gParams. ResetParameters can come last because it leaves the version, the
// name and the render state set here alone; the blend mode it writes again, with the same value.
void ResetForPrepare() {
  ClearEngineBuffers(gEngine);
  gParams->livePreview = 0;
  gDialogRunState.mainWindow = nullptr;
  gParams->zoomDivisor = 1;
  gParams->outputMode = kOutputModeFinal;
  gParams->version = kVersionUnset;
  gParams->glue = 1;
  CopyName(gParams->settingsName, "Orbimap 2 settings");
  ResetParameters();
}

// Each angle is written with its integer copy, as a reader of either must see the same view. Tabs,
// sharpening, colours and brick settings stay as the user left them, and so does settingsName.
void ApplyLittlePlanet() {
  ParameterRecord* p = gParams;
  p->viewDefaults = 0;
  p->input = 1;
  p->output = 16;
  p->latitude = -90.0f;
  p->latitudeInteger = -90;
  p->longitude = 0.0f;
  p->longitudeInteger = 0;
  p->spin = 0.0f;
  p->spinInteger = 0;
  p->FOV = 110.0f;
  p->FOVInteger = 110;
  p->flip = 0;
  p->glue = 1;
  p->grid = 0;
  p->indicatrix = 0;
  p->edges = 0;
  p->anamorphosis = 0;
  p->grid2 = 1;
}

void NameRandomSettings() { SetSettingsName("random settings"); }

void SetSettingsName(const char* name) {
  if (name != nullptr) CopyName(gParams->settingsName, name);
}

// Stores an angle as its float field and its truncated integer copy.
static void SetAngle(float* value, int32_t* integerCopy, int32_t degrees) {
  *value = static_cast<float>(degrees);
  *integerCopy = degrees;
}

// Latitude covers -90 to 90 with one draw. Longitude and spin add a value from -180 to 0 to one
// from 0 to 180, so they cover -180 to 180, and angles near 0 come up more often than the ends
// because more pairs add up to them.
void DiceOrientation() {
  ParameterRecord* p = gParams;
  SetAngle(&p->latitude, &p->latitudeInteger, RandomInRange(0, 180) - 90);
  // Two draws each, in this order: first, then second.
  int32_t first = RandomInRange(0, 180) - 180;
  SetAngle(&p->longitude, &p->longitudeInteger, first + RandomInRange(0, 180));
  first = RandomInRange(0, 180) - 180;
  SetAngle(&p->spin, &p->spinInteger, first + RandomInRange(0, 180));
}

// Latitude is -90, 0 or 90. Longitude and spin are -180, -90, 0 or 90; 180 is left out because it
// is the same turn as -180 and would count twice.
void DiceOrientationConstrained() {
  ParameterRecord* p = gParams;
  SetAngle(&p->latitude, &p->latitudeInteger, 90 * RandomInRange(0, 2) - 90);
  SetAngle(&p->longitude, &p->longitudeInteger, 90 * (RandomInRange(0, 3) - 2));
  SetAngle(&p->spin, &p->spinInteger, 90 * (RandomInRange(0, 3) - 2));
}

// Keeps the low 32 bits of the time. Two calls within the same second give the same seed.
void SeedRandom() { CrtSrand(static_cast<uint32_t>(static_cast<int64_t>(std::time(nullptr)))); }

// Draws again until a masked value fits, instead of taking a remainder. For 0 to 180 the mask is
// 255: a generator value of 11478 gives 717, masked 205, which is too large, while 29358 gives
// 1834, masked 42, which is returned. Equal bounds still use mask 1, so even then a draw is
// consumed and odd ones are repeated.
int32_t RandomInRange(int32_t a, int32_t b) {
  // The closed range in order; the span in 64 bits, so that any two
  // values give it without overflow.
  const int32_t lo = std::min(a, b);
  const int32_t hi = std::max(a, b);
  const int64_t span = static_cast<int64_t>(hi) - lo;
  // The smallest mask 2^k - 1 (at least 1) not below the span.
  int64_t mask = 1;
  while (span > mask && mask != 0x7FFFFFFF) mask = 2 * mask + 1;
  // Draw from bits 4..14 of the generator until the value fits.
  // The draw never exceeds 2047, so spans above 2047 only reach their lower
  // part, and smaller spans accept more than half of the draws.
  for (;;) {
    // Added in 64 bits, so a range that ends near INT32_MAX cannot overflow before the test.
    const int64_t r = lo + ((static_cast<int64_t>(CrtRand()) >> 4) & mask);
    // Only the upper bound needs a test, since the masked draw is never negative.
    if (r <= hi) return static_cast<int32_t>(r);
  }
}

// Final and preview modes measure the host's out rect; export mode reads the target image and
// gives 0 while there is none, so callers that divide by the width must check for it.
int32_t SourceImageWidth() {
  if (gParams->outputMode != kOutputModeExport) {
    const VRect out = GetOutRect();
    return out.right - out.left;
  }
  const Workspace* workspace = gEngine->workspace;
  if (workspace == nullptr || workspace->targetImage == nullptr) return 0;
  return workspace->targetImage->levelWidth[0];
}

// A new setting has to be added to this list by hand, or Cancel and undo will not bring it back.
// The brick settings, cubeSide, faceSize, previewQuality, altOutput and the render state are not
// in it, so they keep their current values on a restore.
void CopySettingsSnapshot(SettingsSnapshot* snapshot, bool toParams) {
  ParameterRecord* from = toParams ? snapshot : gParams;
  ParameterRecord* to = toParams ? gParams : snapshot;
  if (from == to) return;
  CopyName(to->settingsName, from->settingsName);
  std::memcpy(to->lineColour, from->lineColour, sizeof to->lineColour);
  to->tabRed = from->tabRed;
  to->tabGreen = from->tabGreen;
  to->tabBlue = from->tabBlue;
  to->backdropRed = from->backdropRed;
  to->backdropGreen = from->backdropGreen;
  to->backdropBlue = from->backdropBlue;
  std::memcpy(to->spareColour1, from->spareColour1, sizeof to->spareColour1);
  std::memcpy(to->spareColour2, from->spareColour2, sizeof to->spareColour2);
  std::memcpy(to->spareColour3, from->spareColour3, sizeof to->spareColour3);
  std::memcpy(to->spareColour4, from->spareColour4, sizeof to->spareColour4);
  std::memcpy(to->spareColour5, from->spareColour5, sizeof to->spareColour5);
  std::memcpy(to->spareColour6, from->spareColour6, sizeof to->spareColour6);
  to->input = from->input;
  to->spareInt2 = from->spareInt2;
  to->spareInt3 = from->spareInt3;
  to->spareInt4 = from->spareInt4;
  // The integer copies travel with the float fields further down; copying only one of the two
  // would leave the record at odds with itself.
  to->latitudeInteger = from->latitudeInteger;
  to->spinInteger = from->spinInteger;
  to->spareInt5 = from->spareInt5;
  to->spareInt6 = from->spareInt6;
  to->spareInt7 = from->spareInt7;
  to->spareInt8 = from->spareInt8;
  to->output = from->output;
  to->flip = from->flip;
  to->hqpr = from->hqpr;
  to->grid = from->grid;
  to->spareInt9 = from->spareInt9;
  to->longitudeInteger = from->longitudeInteger;
  to->tabsInteger = from->tabsInteger;
  to->sharpeningInteger = from->sharpeningInteger;
  to->spareInt10 = from->spareInt10;
  to->FOVInteger = from->FOVInteger;
  to->spareInt11 = from->spareInt11;
  to->spareInt12 = from->spareInt12;
  to->spareInt13 = from->spareInt13;
  to->spareInt14 = from->spareInt14;
  to->spareInt15 = from->spareInt15;
  to->spareInt16 = from->spareInt16;
  to->faces = from->faces;
  to->spareInt17 = from->spareInt17;
  to->spareInt18 = from->spareInt18;
  to->spareInt1 = from->spareInt1;
  to->spareFloat1 = from->spareFloat1;
  to->spareFloat2 = from->spareFloat2;
  to->spareFloat3 = from->spareFloat3;
  to->spareFloat4 = from->spareFloat4;
  to->spareFloat5 = from->spareFloat5;
  to->spareFloat6 = from->spareFloat6;
  to->glue = from->glue;
  to->transparentGaps = from->transparentGaps;
  to->indicatrix = from->indicatrix;
  to->edges = from->edges;
  to->anamorphosis = from->anamorphosis;
  to->dehalo = from->dehalo;
  to->grid2 = from->grid2;
  to->latitude = from->latitude;
  to->longitude = from->longitude;
  to->spin = from->spin;
  to->FOV = from->FOV;
  to->tabs = from->tabs;
  to->sharpen = from->sharpen;
}

// Fills only the listed fields, so the rest of a new snapshot holds whatever its memory held and
// must not be read as settings.
void SaveSettingsSnapshot(SettingsSnapshot* snapshot) {
  CopySettingsSnapshot(snapshot, false);
}

// The snapshot itself is not changed, so it can be restored more than once.
void RestoreSettingsSnapshot(SettingsSnapshot* snapshot) {
  CopySettingsSnapshot(snapshot, true);
}
