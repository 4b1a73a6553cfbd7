/*
 * Stores the parameter record as a run of big-endian 32-bit items with thumbnail data at two
 * places, and reads such streams back, older versions included. Items carry no names, so
 * WriteSettingsStream and ReadItems have to agree on their order, which the item numbers beside
 * the calls record. A load works on a copy: the version comes first, then the items with
 * version-dependent repairs between them, then the angle migration and the range checks, and the
 * caller's record is replaced last. Item errors gather in one status that is looked at after the
 * whole pass.
 */
#include "frame/settings_file.h"

#include <cmath>
#include <cstring>

#include "frame/parameter_record.h"
#include "frame/settings_thumbnail.h"
#include "platform/elementary_math.h"
#include "platform/float_convert.h"
#include "projection/output_ids.h"
#include "resources/script_enums.h"
#include "resources/script_keys.h"

// The i32 arithmetic of the repairs wraps instead of overflowing.
static int32_t Wrap(int64_t value) { return (int32_t)(uint32_t)(uint64_t)value; }

// ---------------------------------------------------------------------------
// Writing

namespace {
struct StreamWriter {
  FileHandle file;
  int16_t status;  // 0, or -20 once any write failed
};
}  // namespace

// A failed write is remembered and the following items are still attempted; nothing sets status
// back, so one test at the end covers them.
static void Put(StreamWriter* w, uint32_t value) {
  if (WriteBE32(value, w->file) != kFileOk) w->status = kFileWriteFailed;
}
static void PutInt(StreamWriter* w, int32_t value) { Put(w, (uint32_t)value); }
static void PutColour(StreamWriter* w, uint16_t r, uint16_t g, uint16_t b) {
  Put(w, r);
  Put(w, g);
  Put(w, b);
}
static void PutColour(StreamWriter* w, const uint16_t rgb[3]) { PutColour(w, rgb[0], rgb[1], rgb[2]); }
// Stores hundredths and cuts the rest: 1.259 becomes 125, which GetX100 reads back as 1.25.
static void PutX100(StreamWriter* w, float value) { PutInt(w, TruncToInt32((double)value * 100.0)); }
static void PutBits(StreamWriter* w, float value) { Put(w, FloatBits(value)); }

// Changes the caller's record as well as the file: the version and scriptScratch are set before
// the first item, even if a write fails later. The reader finds items by position, so a change in
// their order or number needs a new version and a matching gate in ReadItems.
int16_t WriteSettingsStream(ParameterRecord* p, EngineState* engine, FileHandle file, bool withThumbnail) {
  StreamWriter w = {file, kFileOk};
  p->version = kSettingsVersion;
  p->scriptScratch = 1;
  PutInt(&w, p->version);                                      // 1
  PutColour(&w, p->tabRed, p->tabGreen, p->tabBlue);           // 2-4
  PutColour(&w, p->backdropRed, p->backdropGreen, p->backdropBlue);  // 5-7
  PutColour(&w, p->spareColour1);                              // 8-10
  PutInt(&w, p->input);                                        // 11
  PutInt(&w, p->spareInt2);                                    // 12-14
  PutInt(&w, p->spareInt3);
  PutInt(&w, p->spareInt4);
  PutInt(&w, p->latitudeInteger);                              // 15
  PutInt(&w, p->spinInteger);                                  // 16
  PutInt(&w, p->spareInt5);                                    // 17-20
  PutInt(&w, p->spareInt6);
  PutInt(&w, p->spareInt7);
  PutInt(&w, p->spareInt8);
  PutInt(&w, p->output);                                       // 21
  PutInt(&w, p->flip);                                         // 22
  PutInt(&w, p->hqpr);                                         // 23
  PutInt(&w, p->spareInt9);                                    // 24
  PutInt(&w, p->longitudeInteger);                             // 25
  PutInt(&w, p->tabsInteger);                                  // 26
  PutInt(&w, p->spareInt21);                                   // 27
  PutInt(&w, p->spareInt10);                                   // 28
  PutInt(&w, p->spareInt12);                                   // 29
  PutInt(&w, p->spareInt13);                                   // 30
  PutColour(&w, p->spareColour4);                              // 31-33
  PutColour(&w, p->spareColour4);                              // 34-36, the same triple again
  PutColour(&w, p->spareColour6);                              // 37-39
  PutInt(&w, p->FOVInteger);                                   // 40
  PutInt(&w, p->spareInt11);                                   // 41
  PutInt(&w, p->grid);                                         // 42
  PutInt(&w, p->glue);                                         // 43
  // This item and item 58 keep their places in the stream, but ReadItems discards what they hold.
  Put(&w, p->scriptScratch);                                   // 44
  PutInt(&w, p->spareInt14);                                   // 45
  PutInt(&w, p->spareInt15);                                   // 46
  PutInt(&w, p->faces);                                        // 47
  PutInt(&w, p->spareInt17);                                   // 48
  PutInt(&w, p->spareInt18);                                   // 49
  PutX100(&w, p->spareFloat1);                                 // 50-55
  PutX100(&w, p->spareFloat2);
  PutX100(&w, p->spareFloat3);
  PutX100(&w, p->spareFloat4);
  PutX100(&w, p->spareFloat5);
  PutX100(&w, p->spareFloat6);
  PutInt(&w, p->spareInt1);                                    // 56
  PutInt(&w, p->spareInt16);                                   // 57
  Put(&w, p->scriptScratch);                                   // 58
  PutInt(&w, p->spareInt19);                                   // 59
  PutColour(&w, p->spareColour2);                              // 60-62
  PutColour(&w, p->spareColour3);                              // 63-65
  // Holds the place that ReadRawSlot expects for files from version 22 on. It bypasses Put, so its
  // failure is noted by hand, as for item 85.
  if (WriteEmptyRawThumbnail(file) != kFileOk) w.status = kFileWriteFailed;  // 66
  PutColour(&w, p->spareColour5);                              // 67-69
  Put(&w, 0xFFFFFFFFu);                                        // 70-71
  Put(&w, 0xFFFFFFFFu);
  PutInt(&w, p->brickLayers);                                  // 72
  PutInt(&w, p->spareInt20);                                   // 73
  PutInt(&w, p->spherePlan);                                   // 74
  PutInt(&w, p->sphereStats);                                  // 75
  PutInt(&w, p->cubeSide);                                     // 76
  PutInt(&w, p->LDraw);                                        // 77
  PutInt(&w, p->brickDiffusion);                               // 78
  PutInt(&w, p->brickColorset);                                // 79
  PutInt(&w, p->brickPlates);                                  // 80
  PutInt(&w, p->faceSize);                                     // 81
  PutInt(&w, p->sharpeningInteger);                            // 82
  PutInt(&w, p->transparentGaps);                              // 83
  PutInt(&w, p->edges);                                        // 84
  if (WriteThumbnailBlock(engine, file, withThumbnail) != kFileOk) w.status = kFileWriteFailed;  // 85
  PutInt(&w, p->anamorphosis);                                 // 86
  PutInt(&w, p->dehalo);                                       // 87
  PutInt(&w, p->grid2);                                        // 88
  PutInt(&w, p->previewQuality);                               // 89
  PutInt(&w, p->indicatrix);                                   // 90
  // The whole-number copies went out earlier, in items 15, 16, 25, 26, 40 and 82. Both forms are
  // written as they stand; nothing here brings them into line.
  PutBits(&w, p->latitude);                                    // 91-96
  PutBits(&w, p->longitude);
  PutBits(&w, p->spin);
  PutBits(&w, p->FOV);
  PutBits(&w, p->tabs);
  PutBits(&w, p->sharpen);
  PutColour(&w, p->lineColour);                                // 97-99
  return w.status;
}

// ---------------------------------------------------------------------------
// Reading

namespace {
// State of one pass over a stream. The version decides which items exist, and the first failure
// stops all further reading, so the Get helpers need no checks at their calls.
struct StreamReader {
  FileHandle file;
  int32_t version;
  int16_t status;  // 0, or -19 from the first failed read on
  EngineState* engine;  // null: the thumbnail items are passed over
  ThumbnailRead thumbnail;
};
}  // namespace

// Reads the next item when the file's version has it; false when it is
// absent or the stream has failed (the target then keeps its value).
static bool Next(StreamReader* r, int32_t gate, uint32_t* item) {
  // An item the version lacks takes no bytes from the file, so the position stays in step with
  // older, shorter streams.
  if (r->status != kFileOk || r->version < gate) return false;
  uint32_t value;
  r->status = ReadBE32(&value, r->file);
  if (r->status != kFileOk) return false;
  *item = value;
  return true;
}

// The lowest int32_t, so that version < gate is false for any version a file can hold, negative
// ones included.
static constexpr int32_t kAllVersions = INT32_MIN;
// "gores multi" before version 45, when it moved to its present id.
static constexpr int32_t kOldGoresMultiId = 35;

// True means a value from the file was stored. Repairs that belong to one item test this, so they
// do not alter a value the file never supplied.
static bool GetInt(StreamReader* r, int32_t gate, int32_t* field) {
  uint32_t item;
  if (!Next(r, gate, &item)) return false;
  *field = (int32_t)item;
  return true;
}
// Keeps the low 16 bits: an item of 0x00012345 gives 0x2345.
static void GetU16(StreamReader* r, int32_t gate, uint16_t* field) {
  uint32_t item;
  if (Next(r, gate, &item)) *field = (uint16_t)item;
}
static void GetColour(StreamReader* r, int32_t gate, uint16_t* red, uint16_t* green, uint16_t* blue) {
  GetU16(r, gate, red);
  GetU16(r, gate, green);
  GetU16(r, gate, blue);
}
static void GetColour(StreamReader* r, int32_t gate, uint16_t rgb[3]) { GetColour(r, gate, &rgb[0], &rgb[1], &rgb[2]); }
// The item is made signed before the scaling, so 0xFFFFFF83, which is -125, gives -1.25 and not a
// huge positive number.
static void GetX100(StreamReader* r, int32_t gate, float* field) {
  uint32_t item;
  if (Next(r, gate, &item)) *field = (float)((double)(int32_t)item * 0.01);
}
static void GetBits(StreamReader* r, int32_t gate, float* field) {
  uint32_t item;
  if (Next(r, gate, &item)) *field = FloatFromBits(item);
}
static void Discard(StreamReader* r, int32_t gate) {
  uint32_t item;
  Next(r, gate, &item);
}

// Items 66 (the raw slot of older files) and 85 (the thumbnail block): what
// they hold waits in the reader until the whole stream has been read.
static void ReadRawSlot(StreamReader* r, int32_t gate) {
  if (r->status != kFileOk || r->version < gate) return;
  r->status = ReadRawThumbnail(r->engine, r->file, &r->thumbnail);
}
static void ReadBlock(StreamReader* r, int32_t gate) {
  if (r->status != kFileOk || r->version < gate) return;
  r->status = ReadThumbnailBlock(r->engine, r->file, &r->thumbnail);
}

// The field of view of version-33 and older files with the rectilinear
// output (14) was stored for a different lens model.
static void ConvertOldRectilinearFov(ParameterRecord* p) {
  // f is the angle as a share of 180 degrees, and the halved tangent gives the new share g. For
  // 90, f is 0.5, the tangent is 1, atan(0.5) gives a g of about 0.295, and the result is 53.13,
  // stored as 53 in FOVInteger.
  float f = (float)((double)p->FOVInteger / 180.0);
  if (f < 0.0f) f = 0.0f;
  // At 180 degrees the half angle reaches 90, where the tangent has no finite value, so such
  // fields of view are left as they are.
  if (f >= 1.0f) return;
  float g = (float)(PortableAtan(0.5 * PortableTan((double)f * 1.5707963265)) * 0.6366197724870984);
  p->FOVInteger = TruncToInt32((double)g * 180.0);
  // For versions 1 to 33 a load later overwrites this with the whole value, 53.0 in the example,
  // in MigrateAngleFloatsOf.
  p->FOV = (float)((double)g * 180.0);
}

// Reads the whole stream into p, applying the repairs at their places. A
// version-30 stream ends after item 66.
static void ReadItems(StreamReader* r, ParameterRecord* p) {
  // Items a file lacks keep what p held on entry, unless a repair sets them. The repairs between
  // the reads also run after a failed read; the caller then throws the whole copy away.
  const int32_t v = r->version;
  GetColour(r, kAllVersions, &p->tabRed, &p->tabGreen, &p->tabBlue);  // 2-4
  GetColour(r, kAllVersions, &p->backdropRed, &p->backdropGreen, &p->backdropBlue);  // 5-7
  GetColour(r, kAllVersions, p->spareColour1);                        // 8-10
  GetInt(r, kAllVersions, &p->input);                                 // 11
  GetInt(r, kAllVersions, &p->spareInt2);                             // 12-14
  GetInt(r, kAllVersions, &p->spareInt3);
  GetInt(r, kAllVersions, &p->spareInt4);
  GetInt(r, kAllVersions, &p->latitudeInteger);                       // 15
  GetInt(r, kAllVersions, &p->spinInteger);                           // 16
  GetInt(r, kAllVersions, &p->spareInt5);                             // 17-20
  GetInt(r, kAllVersions, &p->spareInt6);
  GetInt(r, kAllVersions, &p->spareInt7);
  GetInt(r, kAllVersions, &p->spareInt8);
  GetInt(r, kAllVersions, &p->output);                                // 21
  GetInt(r, kAllVersions, &p->flip);                                  // 22
  GetInt(r, kAllVersions, &p->hqpr);                                  // 23
  GetInt(r, kAllVersions, &p->spareInt9);                             // 24
  GetInt(r, kAllVersions, &p->longitudeInteger);                      // 25
  // Longitudes before version 15 counted the other way.
  if (v < 15) p->longitudeInteger = Wrap(100 - (int64_t)p->longitudeInteger);
  GetInt(r, kAllVersions, &p->tabsInteger);                           // 26
  GetInt(r, kAllVersions, &p->spareInt21);                            // 27
  GetInt(r, kAllVersions, &p->spareInt10);                            // 28
  GetInt(r, kAllVersions, &p->spareInt12);                            // 29
  GetInt(r, kAllVersions, &p->spareInt13);                            // 30
  GetColour(r, kAllVersions, p->spareColour4);                        // 31-33
  GetColour(r, kAllVersions, p->spareColour4);                        // 34-36: the second triple wins
  GetColour(r, 2, p->spareColour6);                                   // 37-39
  GetInt(r, 2, &p->FOVInteger);                                       // 40
  GetInt(r, 2, &p->spareInt11);                                       // 41
  // Grid choices before version 11 started one lower.
  if (GetInt(r, 2, &p->grid) && v < 11) p->grid = Wrap((int64_t)p->grid + 1);  // 42
  GetInt(r, 3, &p->glue);                                             // 43
  Discard(r, 3);                                                      // 44
  GetInt(r, 4, &p->spareInt14);                                       // 45
  GetInt(r, 4, &p->spareInt15);                                       // 46
  GetInt(r, 4, &p->faces);                                            // 47
  // The face switch means something else before version 25.
  if (v < 25) p->faces = 0;
  GetInt(r, 5, &p->spareInt17);                                       // 48
  // Item 49 before version 13 counted down from 100.
  if (GetInt(r, 5, &p->spareInt18) && v < 13) p->spareInt18 = Wrap(100 - (int64_t)p->spareInt18);  // 49
  // Before version 7 these fields did not exist (the output id is of that
  // version's menu; the renumbering below brings it up to date).
  if (v < 7) {
    // The tab colour read in items 2 to 4 serves for spareColour4 too, replacing what items 31 to
    // 36 gave.
    p->spareColour4[0] = p->tabRed;
    p->spareColour4[1] = p->tabGreen;
    p->spareColour4[2] = p->tabBlue;
    p->spareInt17 = 100;
    // Goes through the four shifts below like an id from a file: 51, 52, 53 and finally 54.
    p->output = 50;
  }
  GetX100(r, 8, &p->spareFloat1);                                     // 50-52
  GetX100(r, 8, &p->spareFloat2);
  GetX100(r, 8, &p->spareFloat3);
  // Files before version 9 kept no field of view.
  if (v < 9) p->FOVInteger = 0;
  GetX100(r, 8, &p->spareFloat4);                                     // 53-55
  GetX100(r, 8, &p->spareFloat5);
  GetX100(r, 8, &p->spareFloat6);
  GetInt(r, 12, &p->spareInt1);                                       // 56
  GetInt(r, 14, &p->spareInt16);                                      // 57
  Discard(r, 16);                                                     // 58
  GetInt(r, 17, &p->spareInt19);                                      // 59
  GetColour(r, 18, p->spareColour2);                                  // 60-62
  GetColour(r, 18, p->spareColour3);                                  // 63-65
  // Spin, tabs and field of view of files before 19, 20 and 21.
  if (v < 19) p->spinInteger = 57;
  if (v < 20) p->tabsInteger = 0;
  // Overrides the 0 set above for versions before 9. With the rectilinear output,
  // ConvertOldRectilinearFov then turns 50 into 26.
  if (v < 21) p->FOVInteger = 50;
  // The projection menus grew over the versions: the ids above each
  // insertion move up.
  if (v < 27) p->faces = 0;
  // The shifts build on one another, so their order is fixed. Id 24 from a version 26 file becomes
  // 25, then 26 since it now reaches 25, skips the third step, and ends as 27 after the version 40
  // step. With the first two swapped, it would miss one shift.
  if (v < 28) p->output = Wrap((int64_t)p->output + 1);
  if (v < 29 && p->output >= 25) p->output = Wrap((int64_t)p->output + 1);
  if (v < 32 && p->output >= 34) p->output = Wrap((int64_t)p->output + 1);
  if (v < 24) {
    p->spareInt14 = 0;
    // Rescales the old input number and cuts the fraction: 3 becomes 10 and 1 becomes 3.
    p->input = TruncToInt32((double)p->input / 0.3);
  }
  // The rectilinear test below compares with the present id, so it has to follow the shifts: a
  // version 27 file holds 13 for what is 14 now.
  if (v < 40 && p->output >= 16) p->output = Wrap((int64_t)p->output + 1);
  // The rectilinear output's old field of view.
  if (p->output == kOutputRectilinear && v < 34) ConvertOldRectilinearFov(p);
  ReadRawSlot(r, 22);                                                 // 66
  // The short format of version 30 ends here; its raw picture is shown but
  // not reported as loaded.
  if (v == 30) {
    r->thumbnail.loaded = false;
    return;
  }
  GetColour(r, 23, p->spareColour5);                                  // 67-69
  uint32_t item;
  // Item 71 has the last word on spareInt19, over items 59 and 70. The division cuts toward zero:
  // 131072 gives 2 and -1 gives 0.
  if (Next(r, 26, &item)) p->spareInt19 = (int32_t)item / 65536;      // 70
  if (Next(r, 26, &item)) p->spareInt19 = (int32_t)item / 65536;      // 71
  // Version 30 has returned by now, so in effect these four items begin with version 31.
  GetInt(r, 30, &p->brickLayers);                                     // 72
  GetInt(r, 30, &p->spareInt20);                                      // 73
  GetInt(r, 30, &p->spherePlan);                                      // 74
  GetInt(r, 30, &p->sphereStats);                                     // 75
  GetInt(r, 33, &p->cubeSide);                                        // 76
  GetInt(r, 35, &p->LDraw);                                           // 77
  GetInt(r, 35, &p->brickDiffusion);                                  // 78
  GetInt(r, 35, &p->brickColorset);                                   // 79
  GetInt(r, 35, &p->brickPlates);                                     // 80
  GetInt(r, 36, &p->faceSize);                                        // 81
  GetInt(r, 37, &p->sharpeningInteger);                               // 82
  GetInt(r, 38, &p->transparentGaps);                                 // 83
  GetInt(r, 38, &p->edges);                                           // 84
  ReadBlock(r, 40);                                                   // 85
  GetInt(r, 41, &p->anamorphosis);                                    // 86
  GetInt(r, 42, &p->dehalo);                                          // 87
  GetInt(r, 43, &p->grid2);                                           // 88
  GetInt(r, 44, &p->previewQuality);                                  // 89
  // Output 35 of files before version 45 is today's "gores multi".
  if (v < 45 && p->output == kOldGoresMultiId) {
    // The id is compared after the earlier shifts, so a 34 from a version 39 file has become 35
    // and lands here too. On a load FOVInteger then passes its 33 on to FOV, since versions 1 to
    // 44 are migrated.
    p->output = kOutputGoresMulti;
    p->FOVInteger = 33;
  }
  GetInt(r, 46, &p->indicatrix);                                      // 90
  // The gate of 47 meets the limit of 46 in MigrateAngleFloatsOf: a loaded file of version 1 or
  // later has its floats either stored or derived from the whole copies.
  GetBits(r, 47, &p->latitude);                                       // 91-96
  GetBits(r, 47, &p->longitude);
  GetBits(r, 47, &p->spin);
  GetBits(r, 47, &p->FOV);
  GetBits(r, 47, &p->tabs);
  GetBits(r, 47, &p->sharpen);
  GetColour(r, 48, p->lineColour);                                    // 97-99
}

void MigrateAngleFloatsOf(ParameterRecord* p) {
  // Version 47 and later hold floats of their own, and an unset version such as -999 says nothing
  // about its age, so both keep theirs. At version 46 a latitudeInteger of 10 gives 10.0.
  if (p->version < 1 || p->version > 46) return;
  p->latitude = (float)p->latitudeInteger;
  p->longitude = (float)p->longitudeInteger;
  p->spin = (float)p->spinInteger;
  p->FOV = (float)p->FOVInteger;
  p->tabs = (float)p->tabsInteger;
  p->sharpen = (float)p->sharpeningInteger;
}

// The output ids a settings file may hold: those the scripting knows.
static bool IsKnownOutputId(int32_t id) {
  ScriptCode code;
  EnumValueToCode(id, kEnumTypeOutput, code);
  return code != kScriptCodeNone;
}

// Serves file loads and descriptor reads alike. A value outside its range is replaced, not moved
// to the nearest limit: 151 brick layers become 20, while 150 stay.
void SanitizeSettingsIds(ParameterRecord* p) {
  if (p->input < 1 || p->input > 33) p->input = 1;
  if (!IsKnownOutputId(p->output)) p->output = 1;
  if (p->glue < 1 || p->glue > 69) p->glue = 1;
  if (p->grid2 < 1 || p->grid2 > 7) p->grid2 = 1;
  if (p->brickLayers < 3 || p->brickLayers > 150) p->brickLayers = 20;
  if (p->cubeSide < 2 || p->cubeSide > 30000) p->cubeSide = 256;
  if (p->faceSize < 2 || p->faceSize > 30000) p->faceSize = 500;
}

namespace {
// A float setting, its whole copy, its scripting key and its default.
struct FloatSetting {
  float ParameterRecord::*value;
  int32_t ParameterRecord::*whole;
  ScriptCode key;
  float byDefault;
};

constexpr FloatSetting kFloatSettings[] = {
    {&ParameterRecord::latitude, &ParameterRecord::latitudeInteger, MakeScriptCode("0034"), kDefaultLatitude},
    {&ParameterRecord::longitude, &ParameterRecord::longitudeInteger, MakeScriptCode("0035"), kDefaultLongitude},
    {&ParameterRecord::spin, &ParameterRecord::spinInteger, MakeScriptCode("0036"), kDefaultSpin},
    {&ParameterRecord::FOV, &ParameterRecord::FOVInteger, MakeScriptCode("0037"), kDefaultFOV},
    {&ParameterRecord::tabs, &ParameterRecord::tabsInteger, MakeScriptCode("0038"), kDefaultTabs},
    {&ParameterRecord::sharpen, &ParameterRecord::sharpeningInteger, MakeScriptCode("0039"), kDefaultSharpen},
};
}  // namespace

void SanitizeSettingsFloats(ParameterRecord* p) {
  for (const FloatSetting& setting : kFloatSettings) {
    // The limits come from the scripting key table. The result is used without a null test, so
    // each key in kFloatSettings must be in that table.
    const ScriptKeyInfo* info = FindScriptKey(setting.key);
    const float value = p->*setting.value;
    // Both limits belong to the range. The finite test also turns away infinities and not-a-number
    // from GetBits.
    if (std::isfinite(value) && value >= info->minimum && value <= info->maximum) continue;
    p->*setting.value = setting.byDefault;
    p->*setting.whole = TruncToInt32(setting.byDefault);
  }
}

int16_t ReadSettingsStreamInto(ParameterRecord* params, EngineState* engine, FileHandle file, int32_t mode,
                               bool* thumbLoaded) {
  if (thumbLoaded) *thumbLoaded = false;
  // A null record is allowed in the other modes, which look at the thumbnail and never write
  // through params.
  if (params == nullptr && mode == kReadLoad) return kFileReadFailed;
  // Work on a copy: nothing of a stream that fails reaches the settings or
  // the thumbnail, and the thumbnail mode never changes the settings.
  ParameterRecord work;
  if (params != nullptr) work = *params;
  else std::memset(&work, 0, sizeof work);
  uint32_t version;
  int16_t status = ReadBE32(&version, file);
  if (status != kFileOk) return kFileReadFailed;
  // A loaded record keeps the file's version until a writer stamps the current one. Streams newer
  // than this code are read as far as item 99, and the rest is left unread.
  work.version = (int32_t)version;
  StreamReader r = {file, (int32_t)version, kFileOk, engine, {}};
  BeginThumbnailRead(&r.thumbnail);
  ReadItems(&r, &work);
  const bool whole = r.status == kFileOk;
  // Called on failure as well as success, so that BeginThumbnailRead is matched; whole tells it
  // how the stream ended.
  EndThumbnailRead(engine, &r.thumbnail, whole);
  if (!whole) return kFileReadFailed;
  if (thumbLoaded) *thumbLoaded = r.thumbnail.loaded;
  if (mode != kReadLoad) return kSettingsDone;
  // Also after the short version-30 format, so that the angles
  // follow their whole-degree copies for every file older than version 47.
  MigrateAngleFloatsOf(&work);
  // Both checks follow the migration, so floats derived from whole degrees pass the range test
  // too.
  SanitizeSettingsIds(&work);
  SanitizeSettingsFloats(&work);
  *params = work;
  return kSettingsDone;
}

// Writes over the file in place, so a failure part way may already have changed it;
// SaveSettingsRecordByReplacing works through a ReplacementFile instead. An error from opening is
// returned as it is, while later ones become kFileWriteFailed.
int16_t SaveSettingsRecord(ParameterRecord* params, EngineState* engine, const PathRecord* record,
                           bool withThumbnail) {
  FileHandle file = kNoFile;
  int16_t status = OpenPathRecord(record, &file, kOpenForWriting);
  if (status != kFileOk) return status;
  status = WriteSettingsStream(params, engine, file, withThumbnail);
  // A shorter stream must not keep the tail of an older, longer file.
  if (TruncateFile(file) != kFileOk) status = kFileWriteFailed;
  PlatformCloseFile(file);
  return status == kFileOk ? kSettingsDone : kFileWriteFailed;
}

int16_t SaveSettingsRecordByReplacing(ParameterRecord* params, EngineState* engine, const PathRecord* record,
                                      bool withThumbnail) {
  ReplacementFile replacement;
  int16_t status = OpenReplacement(record, &replacement);
  if (status != kFileOk) return status;
  status = WriteSettingsStream(params, engine, replacement.file, withThumbnail);
  // The outcome of the writing goes in and the outcome of the closing comes out, so a complete
  // stream whose close fails still counts as a failed save.
  status = CloseReplacement(&replacement, status == kFileOk);
  return status == kFileOk ? kSettingsDone : kFileWriteFailed;
}

int16_t LoadSettingsRecord(ParameterRecord* params, EngineState* engine, const PathRecord* record, int32_t mode,
                           bool* thumbLoaded) {
  // Needed here as well, because a failed open returns before ReadSettingsStreamInto can clear it.
  if (thumbLoaded) *thumbLoaded = false;
  FileHandle file = kNoFile;
  int16_t status = OpenPathRecord(record, &file, kOpenForReading);
  if (status != kFileOk) return status;
  status = ReadSettingsStreamInto(params, engine, file, mode, thumbLoaded);
  PlatformCloseFile(file);
  return status;
}
