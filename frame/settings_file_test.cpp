/*
 * Builds settings streams of chosen versions word by word, loads them from a file in the test
 * folder and compares the record with hand-worked values; the save tests go the other way and look
 * at the bytes written. Stream makes the bytes, LoadBytes puts them on disk and reads them back
 * through LoadSettingsRecord, and Defaults or EveryFieldSet supplies the record before the load or
 * the save. Items are numbered from 1, the version being item 1, as in WordAt and Gate. The engine
 * is null throughout, so thumbnail data is passed over and thumbLoaded has to come back false
 * wherever it is checked.
 */
#include "frame/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "frame/parameter_record.h"
#include "platform/test_folder.h"

namespace fs = std::filesystem;

namespace {

// A path longer than the record's buffer is cut, not overrun: snprintf stops at sizeof r.path and
// still ends the string with a zero.
PathRecord PathIn(const fs::path& dir, const char* name) {
  PathRecord r;
  std::snprintf(r.path, sizeof r.path, "%s", (dir / name).string().c_str());
  return r;
}

void PutBytes(const PathRecord& r, const std::vector<uint8_t>& bytes) {
  // Truncation matters because LoadBytes writes to one file name again and again; without it a
  // short stream would keep the tail of a longer one before it, and the truncation tests would
  // read on into old bytes.
  std::ofstream out(r.path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<uint8_t> GetBytes(const PathRecord& r) {
  std::ifstream in(r.path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, so the size checks in the tests catch it
  // too.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  // The highest byte goes first, so 48 becomes 00 00 00 30.
  for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(w >> s));
}

// Finds an item by position alone: item 2 starts at byte 4, item 99 at byte 392. This holds only
// for a version-48 stream whose two thumbnail items are one word each, and nothing checks the
// length, so callers first make sure that the save went through. The casts come before the shifts
// because a byte of 0x80 or more moved up 24 bits would not fit a signed int.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t item) {  // item numbers from 1
  size_t at = (item - 1) * 4;
  return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

// The first file version that holds each item (index = item number).
int Gate(int item) {
  // The first line that matches wins, so the limits must stay in rising order: item 46 passes 36,
  // 42 and 44 and stops at 47, which gives version 4. INT32_MIN puts items 1 to 36 into every
  // stream, those of version 0 and below included.
  if (item <= 36) return INT32_MIN;
  if (item <= 42) return 2;
  if (item <= 44) return 3;
  if (item <= 47) return 4;
  if (item <= 49) return 5;
  if (item <= 55) return 8;
  if (item == 56) return 12;
  if (item == 57) return 14;
  if (item == 58) return 16;
  if (item == 59) return 17;
  if (item <= 65) return 18;
  if (item == 66) return 22;
  if (item <= 69) return 23;
  if (item <= 71) return 26;
  if (item <= 75) return 30;
  if (item == 76) return 33;
  if (item <= 80) return 35;
  if (item == 81) return 36;
  if (item == 82) return 37;
  if (item <= 84) return 38;
  if (item == 85) return 40;
  if (item == 86) return 41;
  if (item == 87) return 42;
  if (item == 88) return 43;
  if (item == 89) return 44;
  if (item == 90) return 46;
  if (item <= 96) return 47;
  return 48;
}

// A synthetic stream of the given version: every item the version has, the
// given values, 0 elsewhere; the thumbnail items as the single word 0 unless
// blocks are given.
std::vector<uint8_t> Stream(int32_t version, const std::map<int, uint32_t>& items,
                            const std::vector<uint8_t>& rawSlot = {}, const std::vector<uint8_t>& block = {}) {
  std::vector<uint8_t> out;
  PutWord(out, (uint32_t)version);
  // The version word keeps the number it was given, while the items are chosen as for version 48
  // at most, so a stream of version 1000 has the layout of 48.
  int32_t v = version > 48 ? 48 : version;
  // Item 1 is the version word already written. With single-word thumbnails a version-48 stream
  // comes to 99 items, or 396 bytes.
  for (int item = 2; item <= 99; ++item) {
    if (v < Gate(item)) continue;
    // A given slot or block takes the place of the single word, whatever its length, so all later
    // items move by the difference.
    if (item == 66 && !rawSlot.empty()) {
      out.insert(out.end(), rawSlot.begin(), rawSlot.end());
    } else if (item == 85 && !block.empty()) {
      out.insert(out.end(), block.begin(), block.end());
    } else {
      auto it = items.find(item);
      PutWord(out, it == items.end() ? 0u : it->second);
    }
    // Version 30 stops here although Gate would still admit items 67 to 75. The test is on
    // version, not on a range, because versions 29 and 31 do carry on past the raw thumbnail.
    if (item == 66 && version == 30) break;
  }
  return out;
}

// A record with every stored field at a distinct non-default value.
ParameterRecord EveryFieldSet() {
  ParameterRecord p;
  // Clears the fields that are not listed below as well, so nothing compared later is left
  // indeterminate; the version is 0 until a save sets it to 48.
  std::memset(&p, 0, sizeof p);
  // The steps keep the 27 colour values distinct and inside 16 bits: six steps of 1111 run from
  // 2111 to 7666, and 21 steps of 777 then end at 23983. A swapped channel or triple therefore
  // shows up.
  uint16_t c = 1000;
  for (uint16_t* f : {&p.tabRed, &p.tabGreen, &p.tabBlue, &p.backdropRed, &p.backdropGreen, &p.backdropBlue})
    *f = c += 1111;
  for (uint16_t* rgb : {p.lineColour, p.spareColour1, p.spareColour2, p.spareColour3, p.spareColour4,
                        p.spareColour5, p.spareColour6})
    for (int i = 0; i < 3; ++i) rgb[i] = c += 777;
  // Steps of 7 from -40 never land on 0, and the first five values are negative, which tests the
  // sign. latitudeInteger becomes -5 while latitude is set to -89.999 below, so a version-48 load
  // that derived one from the other would be noticed.
  int32_t n = -40;
  for (int32_t* f : {&p.spareInt1, &p.spareInt2, &p.spareInt3, &p.spareInt4, &p.latitudeInteger, &p.spinInteger,
                     &p.spareInt5, &p.spareInt6, &p.spareInt7, &p.spareInt8, &p.flip, &p.hqpr, &p.spareInt9,
                     &p.longitudeInteger, &p.tabsInteger, &p.spareInt21, &p.spareInt10, &p.spareInt12,
                     &p.spareInt13, &p.FOVInteger, &p.spareInt11, &p.grid, &p.spareInt14, &p.spareInt15,
                     &p.faces, &p.spareInt17, &p.spareInt18, &p.spareInt16, &p.spareInt20, &p.spherePlan,
                     &p.sphereStats, &p.LDraw, &p.brickDiffusion, &p.brickColorset, &p.brickPlates,
                     &p.sharpeningInteger, &p.transparentGaps, &p.edges, &p.anamorphosis, &p.dehalo,
                     &p.previewQuality, &p.indicatrix})
    *f = n += 7;
  p.spareInt19 = 0;  // items 70-71 always leave it 0
  // Ids and sizes must lie in the ranges the loader accepts. Any other value would be replaced by
  // its default on loading, and the round trip would fail.
  p.input = 33;
  p.output = 337;
  p.glue = 69;
  p.grid2 = 7;
  p.brickLayers = 150;
  p.cubeSide = 1024;
  p.faceSize = 700;
  // These are stored times 100 as whole numbers, so the values cover a cut third decimal, both
  // signs, a large number, zero and an amount too small to survive.
  p.spareFloat1 = 0.567f;
  p.spareFloat2 = -12.345f;
  p.spareFloat3 = 1e5f;
  p.spareFloat4 = 0.0f;
  p.spareFloat5 = 7.0f;
  p.spareFloat6 = -0.004f;
  // The angles stay within their limits for the same reason as the ids. Values such as 0.1 and
  // 0.001 have no exact binary form, so a detour through text or hundredths would change their
  // bits.
  p.latitude = -89.999f;
  p.longitude = 179.25f;
  p.spin = 0.1f;
  p.FOV = 179.875f;
  p.tabs = 1e-3f;
  p.sharpen = 100.0f;
  return p;
}

// Adds the field name to the message, since all these checks run inside one shared helper and
// would otherwise be hard to tell apart.
#define EXPECT_SAME_FIELD(a, b, f) EXPECT_EQ((a).f, (b).f) << #f
// Leaves out the six spareFloat fields, which lose decimals in the file and are compared by the
// round-trip test itself, and scriptScratch, which the save sets.
void ExpectStoredFieldsEqual(const ParameterRecord& a, const ParameterRecord& b) {
  EXPECT_SAME_FIELD(a, b, version);
  for (int i = 0; i < 3; ++i) {
    EXPECT_SAME_FIELD(a, b, lineColour[i]);
    EXPECT_SAME_FIELD(a, b, spareColour1[i]);
    EXPECT_SAME_FIELD(a, b, spareColour2[i]);
    EXPECT_SAME_FIELD(a, b, spareColour3[i]);
    EXPECT_SAME_FIELD(a, b, spareColour4[i]);
    EXPECT_SAME_FIELD(a, b, spareColour5[i]);
    EXPECT_SAME_FIELD(a, b, spareColour6[i]);
  }
  EXPECT_SAME_FIELD(a, b, tabRed); EXPECT_SAME_FIELD(a, b, tabGreen); EXPECT_SAME_FIELD(a, b, tabBlue);
  EXPECT_SAME_FIELD(a, b, backdropRed); EXPECT_SAME_FIELD(a, b, backdropGreen); EXPECT_SAME_FIELD(a, b, backdropBlue);
  EXPECT_SAME_FIELD(a, b, input); EXPECT_SAME_FIELD(a, b, output); EXPECT_SAME_FIELD(a, b, glue);
  EXPECT_SAME_FIELD(a, b, spareInt1); EXPECT_SAME_FIELD(a, b, spareInt2); EXPECT_SAME_FIELD(a, b, spareInt3);
  EXPECT_SAME_FIELD(a, b, spareInt4); EXPECT_SAME_FIELD(a, b, spareInt5); EXPECT_SAME_FIELD(a, b, spareInt6);
  EXPECT_SAME_FIELD(a, b, spareInt7); EXPECT_SAME_FIELD(a, b, spareInt8); EXPECT_SAME_FIELD(a, b, spareInt9);
  EXPECT_SAME_FIELD(a, b, spareInt10); EXPECT_SAME_FIELD(a, b, spareInt11); EXPECT_SAME_FIELD(a, b, spareInt12);
  EXPECT_SAME_FIELD(a, b, spareInt13); EXPECT_SAME_FIELD(a, b, spareInt14); EXPECT_SAME_FIELD(a, b, spareInt15);
  EXPECT_SAME_FIELD(a, b, spareInt16); EXPECT_SAME_FIELD(a, b, spareInt17); EXPECT_SAME_FIELD(a, b, spareInt18);
  EXPECT_SAME_FIELD(a, b, spareInt19); EXPECT_SAME_FIELD(a, b, spareInt20); EXPECT_SAME_FIELD(a, b, spareInt21);
  EXPECT_SAME_FIELD(a, b, latitudeInteger); EXPECT_SAME_FIELD(a, b, spinInteger);
  EXPECT_SAME_FIELD(a, b, longitudeInteger); EXPECT_SAME_FIELD(a, b, tabsInteger);
  EXPECT_SAME_FIELD(a, b, sharpeningInteger); EXPECT_SAME_FIELD(a, b, FOVInteger);
  EXPECT_SAME_FIELD(a, b, flip); EXPECT_SAME_FIELD(a, b, hqpr); EXPECT_SAME_FIELD(a, b, grid);
  EXPECT_SAME_FIELD(a, b, faces); EXPECT_SAME_FIELD(a, b, brickLayers); EXPECT_SAME_FIELD(a, b, brickColorset);
  EXPECT_SAME_FIELD(a, b, spherePlan); EXPECT_SAME_FIELD(a, b, sphereStats); EXPECT_SAME_FIELD(a, b, LDraw);
  EXPECT_SAME_FIELD(a, b, brickDiffusion); EXPECT_SAME_FIELD(a, b, brickPlates); EXPECT_SAME_FIELD(a, b, cubeSide);
  EXPECT_SAME_FIELD(a, b, faceSize); EXPECT_SAME_FIELD(a, b, transparentGaps); EXPECT_SAME_FIELD(a, b, indicatrix);
  EXPECT_SAME_FIELD(a, b, edges); EXPECT_SAME_FIELD(a, b, anamorphosis); EXPECT_SAME_FIELD(a, b, dehalo);
  EXPECT_SAME_FIELD(a, b, grid2); EXPECT_SAME_FIELD(a, b, previewQuality);
  // The angles come back bit for bit.
  for (auto f : {&ParameterRecord::latitude, &ParameterRecord::longitude, &ParameterRecord::spin,
                 &ParameterRecord::FOV, &ParameterRecord::tabs, &ParameterRecord::sharpen}) {
    // Comparing the bits instead of the floats also tells 0.0 from -0.0.
    uint32_t x, y;
    std::memcpy(&x, &(a.*f), 4);
    std::memcpy(&y, &(b.*f), 4);
    EXPECT_EQ(x, y);
  }
}

ParameterRecord Defaults() {
  ParameterRecord p;
  std::memset(&p, 0, sizeof p);
  // No stream in these tests carries -999, so a version that was not taken from the file stands
  // out.
  p.version = -999;
  // These ids and sizes, and the FOV of 120, equal what the loader puts in for values out of
  // range. tabs and sharpen stay 0 here, whereas a repaired load gives 33 and 30, so for those two
  // a repair can be told from an untouched field.
  p.input = p.output = p.glue = p.grid2 = 1;
  p.brickLayers = 20;
  p.cubeSide = 256;
  p.faceSize = 500;
  p.FOV = 120.0f;
  p.FOVInteger = 120;
  return p;
}

// Loads bytes as a settings file into p; the result of the load.
int16_t LoadBytes(const std::vector<uint8_t>& bytes, ParameterRecord* p, int32_t mode = kReadLoad,
                  bool* thumbLoaded = nullptr) {
  PathRecord r = PathIn(TestFolder(), "stream.k7k");
  PutBytes(r, bytes);
  bool loaded = true;
  // The local flag stands in when the caller does not ask about thumbnails, and its result is
  // dropped.
  int16_t status = LoadSettingsRecord(p, nullptr, &r, mode, thumbLoaded ? thumbLoaded : &loaded);
  return status;
}

}  // namespace

TEST(SettingsFile, Version48RoundTripRestoresEveryField) {
  fs::path dir = TestFolder();
  for (ParameterRecord written : {Defaults(), EveryFieldSet()}) {
    PathRecord r = PathIn(dir, "round.k7k");
    ASSERT_EQ(SaveSettingsRecord(&written, nullptr, &r, false), kSettingsDone);
    // The save changes the record it is given, which is why the version can be compared between
    // written and read further down.
    EXPECT_EQ(written.version, 48);
    EXPECT_EQ(written.scriptScratch, 1u);
    std::vector<uint8_t> bytes = GetBytes(r);
    ASSERT_EQ(bytes.size(), 396u);

    ParameterRecord read = Defaults();
    // Neither written record has a 5 here, so the load has to set this field back to 0 rather than
    // leave it alone.
    read.spareInt19 = 5;
    // Starts as true so that the false expected below can only come from the load.
    bool thumbLoaded = true;
    ASSERT_EQ(LoadSettingsRecord(&read, nullptr, &r, kReadLoad, &thumbLoaded), kSettingsDone);
    EXPECT_FALSE(thumbLoaded);
    // x100 items come back to 0.01, truncated toward zero.
    ExpectStoredFieldsEqual(read, written);
    // Works in double and narrows to float at the very end, because the comparison is exact and
    // rounding earlier could differ in the last bit.
    for (auto f : {&ParameterRecord::spareFloat1, &ParameterRecord::spareFloat2, &ParameterRecord::spareFloat3,
                   &ParameterRecord::spareFloat4, &ParameterRecord::spareFloat5, &ParameterRecord::spareFloat6})
      EXPECT_EQ(read.*f, (float)(std::trunc((double)(written.*f) * 100.0) * 0.01));
  }
  {
    // Checks fixed numbers as well, which do not depend on the formula above: -12.345 is stored as
    // -1234 and returns as -12.34, and -0.004 gives -0.4, which is stored as 0.
    ParameterRecord p = EveryFieldSet(), back = Defaults();
    PathRecord r = PathIn(dir, "x100.k7k");
    ASSERT_EQ(SaveSettingsRecord(&p, nullptr, &r, false), kSettingsDone);
    ASSERT_EQ(LoadSettingsRecord(&back, nullptr, &r, kReadLoad, nullptr), kSettingsDone);
    EXPECT_FLOAT_EQ(back.spareFloat1, 0.56f);  // 0.567 keeps two decimals
    EXPECT_FLOAT_EQ(back.spareFloat2, -12.34f);
    EXPECT_EQ(back.spareFloat6, 0.0f);
  }
}

TEST(SettingsFile, Version48ByteLayout) {
  ParameterRecord p = EveryFieldSet();
  PathRecord r = PathIn(TestFolder(), "layout.k7k");
  // A thumbnail is asked for, but with a null engine its block stays empty at one word; only so do
  // the fixed item positions below hold.
  ASSERT_EQ(SaveSettingsRecord(&p, nullptr, &r, true), kSettingsDone);
  std::vector<uint8_t> b = GetBytes(r);
  ASSERT_EQ(b.size(), 396u);
  EXPECT_EQ(WordAt(b, 1), 48u);
  EXPECT_EQ(WordAt(b, 2), p.tabRed);
  EXPECT_EQ(WordAt(b, 21), (uint32_t)p.output);
  EXPECT_EQ(WordAt(b, 34), p.spareColour4[0]);  // the triple twice
  EXPECT_EQ(WordAt(b, 44), 1u);
  EXPECT_EQ(WordAt(b, 50), 56u);                // 0.567 x 100, truncated
  // Truncation goes toward zero; rounding down would give -1235.
  EXPECT_EQ(WordAt(b, 51), (uint32_t)-1234);
  EXPECT_EQ(WordAt(b, 58), 1u);
  EXPECT_EQ(WordAt(b, 66), 0u);                 // empty raw thumbnail slot
  EXPECT_EQ(WordAt(b, 70), 0xFFFFFFFFu);
  EXPECT_EQ(WordAt(b, 71), 0xFFFFFFFFu);
  EXPECT_EQ(WordAt(b, 85), 0u);                 // empty thumbnail block
  EXPECT_EQ(WordAt(b, 89), (uint32_t)p.previewQuality);
  uint32_t latitudeBits;
  std::memcpy(&latitudeBits, &p.latitude, 4);
  // The angle items hold the raw bits of the float, unlike the items stored times 100.
  EXPECT_EQ(WordAt(b, 91), latitudeBits);
  EXPECT_EQ(WordAt(b, 99), p.lineColour[2]);
}

TEST(SettingsFile, ShorterStreamCutsAnOlderLongerFile) {
  PathRecord r = PathIn(TestFolder(), "cut.k7k");
  // Without the cut at the end of the save, 4604 of these bytes would remain behind the new
  // stream.
  PutBytes(r, std::vector<uint8_t>(5000, 0xAB));
  ParameterRecord p = EveryFieldSet();
  ASSERT_EQ(SaveSettingsRecord(&p, nullptr, &r, false), kSettingsDone);
  // This size check is what proves the cut, because the reader ignores bytes after the last item
  // and the load below would succeed either way.
  EXPECT_EQ(GetBytes(r).size(), 396u);
  ParameterRecord back = Defaults();
  EXPECT_EQ(LoadSettingsRecord(&back, nullptr, &r, kReadLoad, nullptr), kSettingsDone);
  EXPECT_EQ(back.output, p.output);
}

TEST(SettingsFile, ThumbnailModeChangesNoField) {
  // The older versions are here because their loads run repairs, and none of those may reach the
  // record in this mode.
  for (int32_t version : {48, 30, 10, 0}) {
    ParameterRecord p = EveryFieldSet();
    std::vector<uint8_t> before(sizeof p);
    // A copy of the raw bytes covers the whole record, including fields that are not stored in the
    // file.
    std::memcpy(before.data(), &p, sizeof p);
    bool loaded = true;
    EXPECT_EQ(LoadBytes(Stream(version, {{21, 5}, {25, 3}}), &p, kReadThumbnailOnly, &loaded), kSettingsDone);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::memcmp(before.data(), &p, sizeof p), 0) << version;
  }
}

TEST(SettingsFile, OlderVersionsAreRepaired) {
  struct Case {
    const char* what;
    int32_t version;
    std::map<int, uint32_t> items;
    int32_t output, FOVInteger, longitudeInteger, grid;
  };
  // Neighbouring versions pin down where a repair ends: output 35 becomes 38 in version 44 but
  // stays in 45, and output 16 becomes 17 in 39 but stays in 40. Output 34 of version 31 passes
  // two shifts, to 35 below version 32 and to 36 below version 40. In version 10 longitude 30
  // turns into 100 - 30 = 70. The rectilinear cases show 90 narrowing to 53, while 180 stays and
  // -10 ends at 0.
  const Case cases[] = {
      // output 30 -> 31 (v<28) -> 32 (v<29, >=25) -> 32 (v<32 needs >=34) -> 33 (v<40, >=16).
      {"version 10", 10, {{21, 30}, {25, 30}, {42, 2}, {40, 77}}, 33, 50, 70, 3},
      {"version 44, output 35", 44, {{21, 35}, {40, 90}}, 38, 33, 0, 0},
      {"version 45, output 35", 45, {{21, 35}, {40, 90}}, 35, 90, 0, 0},
      {"version 33, rectilinear 90", 33, {{21, 14}, {40, 90}}, 14, 53, 0, 0},
      {"version 33, rectilinear 180", 33, {{21, 14}, {40, 180}}, 14, 180, 0, 0},
      {"version 33, rectilinear -10", 33, {{21, 14}, {40, (uint32_t)-10}}, 14, 0, 0, 0},
      {"version 40 shifts no output", 40, {{21, 16}, {40, 90}}, 16, 90, 0, 0},
      {"version 39, output 16", 39, {{21, 16}, {40, 90}}, 17, 90, 0, 0},
      {"version 31, output 34", 31, {{21, 34}, {40, 90}}, 36, 90, 0, 0},
  };
  for (const Case& c : cases) {
    ParameterRecord p = Defaults();
    ASSERT_EQ(LoadBytes(Stream(c.version, c.items), &p), kSettingsDone) << c.what;
    // Repairs do not raise the version; the record keeps the number from the file until a save
    // makes it 48.
    EXPECT_EQ(p.version, c.version) << c.what;
    EXPECT_EQ(p.output, c.output) << c.what;
    EXPECT_EQ(p.FOVInteger, c.FOVInteger) << c.what;
    EXPECT_EQ(p.longitudeInteger, c.longitudeInteger) << c.what;
    EXPECT_EQ(p.grid, c.grid) << c.what;
    // Files before version 47 take their angles from the whole-degree copies.
    EXPECT_EQ(p.FOV, (float)c.FOVInteger) << c.what;
  }
}

TEST(SettingsFile, RepairsOfTheOldestVersions) {
  ParameterRecord p = Defaults();
  // Version 6: the tab colour is copied, spareInt17 = 100 and output 50,
  // which the later menu shifts carry to 54; spin, tabs and FOV take the
  // values of their time; input was stored scaled by 0.3.
  ASSERT_EQ(LoadBytes(Stream(6, {{2, 0x1111}, {3, 0x2222}, {4, 0x3333}, {11, 3}, {16, 9}, {26, 44}, {47, 1}, {49, 30}}),
                      &p),
            kSettingsDone);
  EXPECT_EQ(p.spareColour4[0], 0x1111);
  EXPECT_EQ(p.spareColour4[2], 0x3333);
  EXPECT_EQ(p.spareInt17, 100);
  EXPECT_EQ(p.spareInt18, 70);  // 100 - 30 before version 13
  // Four shifts apply, one each below versions 28, 29, 32 and 40: 50, 51, 52, 53, 54.
  EXPECT_EQ(p.output, 54);
  // The stored 3 divided by 0.3.
  EXPECT_EQ(p.input, 10);
  EXPECT_EQ(p.spinInteger, 57);
  // The float is 57, not the stored 9, so the repair of the whole degrees has to run before the
  // angles are taken from them.
  EXPECT_EQ(p.spin, 57.0f);
  EXPECT_EQ(p.tabsInteger, 0);
  EXPECT_EQ(p.FOVInteger, 50);
  EXPECT_EQ(p.faces, 0);

  // Version 0 and below: items 1-36 only.
  ParameterRecord q = Defaults();
  // brickLayers is item 72, which version 0 lacks. The value differs from the default of 20, so
  // both a reset and a stray read would show.
  q.brickLayers = 99;
  ASSERT_EQ(LoadBytes(Stream(0, {{25, 40}, {22, 1}}), &q), kSettingsDone);
  // The same mirroring as in version 10: 100 - 40 = 60.
  EXPECT_EQ(q.longitudeInteger, 60);
  EXPECT_EQ(q.flip, 1);
  EXPECT_EQ(q.brickLayers, 99);
  EXPECT_EQ(q.longitude, 0.0f);  // version 0 is not migrated

  // A version above 48 reads as 48 and ignores what follows.
  ParameterRecord r = Defaults();
  std::vector<uint8_t> future = Stream(1000, {{21, 16}});
  future.insert(future.end(), 64, 0xCC);
  ASSERT_EQ(LoadBytes(future, &r), kSettingsDone);
  EXPECT_EQ(r.version, 1000);
  EXPECT_EQ(r.output, 16);
}

TEST(SettingsFile, AngleFloatsOfVersion46And47) {
  ParameterRecord p = Defaults();
  // Version 46 is the last one without items 91 to 96, so each float has to come from its
  // whole-degree item, the sign included.
  ASSERT_EQ(LoadBytes(Stream(46, {{15, 12}, {25, 34}, {16, (uint32_t)-5}, {40, 80}, {26, 20}, {82, 10}}), &p),
            kSettingsDone);
  EXPECT_EQ(p.latitude, 12.0f);
  EXPECT_EQ(p.longitude, 34.0f);
  EXPECT_EQ(p.spin, -5.0f);
  EXPECT_EQ(p.FOV, 80.0f);
  EXPECT_EQ(p.tabs, 20.0f);
  EXPECT_EQ(p.sharpen, 10.0f);

  float lat = 12.75f;
  uint32_t bits;
  std::memcpy(&bits, &lat, 4);
  ParameterRecord q = Defaults();
  // From version 47 on both copies are stored, and each is read from its own item: 12.75 is not
  // cut to 12, and the whole copy is not recomputed.
  ASSERT_EQ(LoadBytes(Stream(47, {{15, 12}, {91, bits}}), &q), kSettingsDone);
  EXPECT_EQ(q.latitude, 12.75f);
  EXPECT_EQ(q.latitudeInteger, 12);
}

TEST(SettingsFile, Version30EndsAfterTheRawThumbnail) {
  std::vector<uint8_t> slot;
  PutWord(slot, 1);
  PutWord(slot, 64);
  PutWord(slot, 0);
  // Three words and then 64 x 64 x 3 = 12288 bytes, which equals kRawThumbnailSkip, the amount
  // skipped when there is no engine to take the picture.
  slot.insert(slot.end(), 64 * 64 * 3, 0x7F);
  std::vector<uint8_t> bytes = Stream(30, {{21, 10}, {15, 7}}, slot);
  bytes.insert(bytes.end(), 40, 0xEE);  // an old tail that no reader looks at
  ParameterRecord p = Defaults();
  p.brickLayers = 42;
  bool loaded = true;
  ASSERT_EQ(LoadBytes(bytes, &p, kReadLoad, &loaded), kSettingsDone);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(p.brickLayers, 42);  // item 72 is not read
  EXPECT_EQ(p.output, 10);
  // The angle follows its whole copy here too, so the early end of version 30 must not bypass the
  // work done after reading.
  EXPECT_EQ(p.latitude, 7.0f);
}

TEST(SettingsFile, TruncatedStreamsFailAndChangeNothing) {
  ParameterRecord source = EveryFieldSet();
  PathRecord r = PathIn(TestFolder(), "whole.k7k");
  ASSERT_EQ(SaveSettingsRecord(&source, nullptr, &r, false), kSettingsDone);
  std::vector<uint8_t> whole = GetBytes(r);
  // Tries every length from 0 to 395 bytes, so the stream ends inside words as well as between
  // them, and once just before the last item. A reader that wrote straight into the record would
  // already have changed it by then; the values must be held back until the last item has been
  // read.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    ParameterRecord p = Defaults();
    std::vector<uint8_t> before(sizeof p);
    std::memcpy(before.data(), &p, sizeof p);
    std::vector<uint8_t> part(whole.begin(), whole.begin() + (std::ptrdiff_t)cut);
    EXPECT_EQ(LoadBytes(part, &p), kFileReadFailed) << cut;
    EXPECT_EQ(std::memcmp(before.data(), &p, sizeof p), 0) << cut;
  }
}

TEST(SettingsFile, HostileThumbnailsFailCleanly) {
  // The length word and the number of data bytes are given separately, so a block can announce
  // more than it holds.
  auto block = [](uint32_t flag, uint32_t length, size_t dataBytes) {
    std::vector<uint8_t> b;
    PutWord(b, flag);
    PutWord(b, 128);
    PutWord(b, 128);
    PutWord(b, length);
    b.insert(b.end(), dataBytes, 0x55);
    return b;
  };
  struct Case { const char* what; std::vector<uint8_t> bytes; int16_t want; };
  // Version 22 has item 66 as its last item, so nothing follows these three words and any skip
  // over picture data runs off the end of the file.
  std::vector<uint8_t> rawHuge;
  PutWord(rawHuge, 1);
  PutWord(rawHuge, 0x7FFFFFFF);
  PutWord(rawHuge, 0);
  // 49153 is one byte above kThumbnailJpegCapacity: too long to hold, yet all there, so it is
  // passed over and the load succeeds. The failing cases announce more than the file has, and
  // 0x80000000 is negative when taken as a signed length. Success also needs items 86 to 99 to be
  // readable behind the block.
  const Case cases[] = {
      {"JPEG longer than its buffer, skipped", Stream(48, {{21, 16}}, {}, block(1, 49153, 49153)), kSettingsDone},
      {"JPEG longer than the file", Stream(48, {}, {}, block(1, 40000, 100)), kFileReadFailed},
      {"JPEG length 0xFFFFFFFF", Stream(48, {}, {}, block(1, 0xFFFFFFFFu, 0)), kFileReadFailed},
      {"other block beyond the file", Stream(48, {}, {}, block(2, 1u << 30, 10)), kFileReadFailed},
      {"negative block length", Stream(48, {}, {}, block(7, 0x80000000u, 10)), kFileReadFailed},
      {"raw slot past the end", Stream(22, {}, rawHuge), kFileReadFailed},
      {"JPEG that fits", Stream(48, {{21, 16}}, {}, block(1, 300, 300)), kSettingsDone},
      {"other block skipped by length", Stream(48, {{21, 16}}, {}, block(2, 60000, 60000)), kSettingsDone},
  };
  for (const Case& c : cases) {
    ParameterRecord p = Defaults();
    std::vector<uint8_t> before(sizeof p);
    std::memcpy(before.data(), &p, sizeof p);
    EXPECT_EQ(LoadBytes(c.bytes, &p), c.want) << c.what;
    if (c.want != kSettingsDone) EXPECT_EQ(std::memcmp(before.data(), &p, sizeof p), 0) << c.what;
    else EXPECT_EQ(p.output, 16) << c.what;  // the items after the block are in place
  }
}

TEST(SettingsFile, AbsurdIdsTakeTheirDefaults) {
  // The items cover values far too large, negative ones and a zero size. Each is judged on its
  // own, so one bad id does not make the load fail or disturb its neighbours.
  std::map<int, uint32_t> items = {{11, 9999}, {21, 0x7FFFFFFF}, {43, (uint32_t)-3}, {88, 100},
                                   {72, 1u << 30}, {76, 0}, {81, (uint32_t)-1}, {40, 77}};
  ParameterRecord p = Defaults();
  ASSERT_EQ(LoadBytes(Stream(48, items), &p), kSettingsDone);
  EXPECT_EQ(p.input, 1);
  EXPECT_EQ(p.output, 1);
  EXPECT_EQ(p.glue, 1);
  EXPECT_EQ(p.grid2, 1);
  EXPECT_EQ(p.brickLayers, 20);
  EXPECT_EQ(p.cubeSide, 256);
  EXPECT_EQ(p.faceSize, 500);
  EXPECT_EQ(p.FOVInteger, 77);  // not an index: kept as stored
  // Ids outside the menu that scripting reaches stay.
  ParameterRecord q = Defaults();
  ASSERT_EQ(LoadBytes(Stream(48, {{21, 1043}}), &q), kSettingsDone);
  EXPECT_EQ(q.output, 1043);
  // Old repairs on hostile values stay defined (no overflow).
  ParameterRecord r = Defaults();
  // 0x80000000 is the lowest 32-bit integer. Repairs such as 100 - x or a division by 0.3 give
  // results beyond 32 bits for it, so they need wider or clamped arithmetic. The input that
  // results is out of range and ends as 1.
  ASSERT_EQ(LoadBytes(Stream(5, {{11, 0x80000000u}, {25, 0x80000000u}, {49, 0x80000000u}}), &r), kSettingsDone);
  EXPECT_EQ(r.input, 1);
}

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Items 91-96 that are not numbers, infinite or outside their field's range
// load as the field's default, with its whole copy, and are saved back so;
// the other angles keep their values.
TEST(SettingsFile, HostileAngleItemsLoadAsTheirDefaults) {
  // Pointers to members let one loop run over all six angles. byDefault is a whole number in every
  // row, so casting it gives the expected whole copy exactly.
  struct Field {
    int item;
    float ParameterRecord::*value;
    int32_t ParameterRecord::*whole;
    float byDefault, good, below, above;
  };
  // below and above lie just outside the limits, for example 90.5 for a latitude that may reach
  // 90, so a limit that is too wide is caught as well as a missing one.
  const Field fields[] = {
      {91, &ParameterRecord::latitude, &ParameterRecord::latitudeInteger, 0.0f, 12.5f, -90.5f, 90.5f},
      {92, &ParameterRecord::longitude, &ParameterRecord::longitudeInteger, 0.0f, -33.25f, -180.5f, 180.5f},
      {93, &ParameterRecord::spin, &ParameterRecord::spinInteger, 0.0f, 77.0f, -181.0f, 181.0f},
      {94, &ParameterRecord::FOV, &ParameterRecord::FOVInteger, 120.0f, 95.5f, -0.5f, 180.5f},
      {95, &ParameterRecord::tabs, &ParameterRecord::tabsInteger, 33.0f, 40.0f, -1.0f, 101.0f},
      {96, &ParameterRecord::sharpen, &ParameterRecord::sharpeningInteger, 30.0f, 55.0f, -0.25f, 100.5f},
  };
  std::map<int, uint32_t> good;
  for (const Field& f : fields) good[f.item] = Bits(f.good);
  PathRecord saved = PathIn(TestFolder(), "repaired.k7k");
  for (const Field& f : fields) {
    // Two NaNs, both infinities and the largest float come first. NaN makes every ordered
    // comparison false, so a check that only asks whether a value is too low or too high would let
    // it through.
    const uint32_t hostile[] = {0x7FC00000u, 0xFFC00001u, 0x7F800000u, 0xFF800000u, 0x7F7FFFFFu,
                                Bits(-1e30f),  Bits(f.below), Bits(f.above)};
    for (uint32_t word : hostile) {
      SCOPED_TRACE(testing::Message() << "item " << f.item << " = 0x" << std::hex << word);
      std::map<int, uint32_t> items = good;
      items[f.item] = word;
      ParameterRecord p = Defaults();
      p.*f.whole = 999;
      ASSERT_EQ(LoadBytes(Stream(48, items), &p), kSettingsDone);
      EXPECT_EQ(Bits(p.*f.value), Bits(f.byDefault));
      // The stream holds 0 in the whole-degree items, so the 120, 33 and 30 of FOV, tabs and
      // sharpen can only come from the repair.
      EXPECT_EQ(p.*f.whole, (int32_t)f.byDefault);
      for (const Field& other : fields) {
        if (other.item == f.item) continue;
        EXPECT_EQ(p.*other.value, other.good);
      }
      // Saving again shows that the repaired value, not the word that was read, goes into the next
      // file.
      ASSERT_EQ(SaveSettingsRecord(&p, nullptr, &saved, false), kSettingsDone);
      EXPECT_EQ(WordAt(GetBytes(saved), (size_t)f.item), Bits(f.byDefault));
    }
  }
  // The limits themselves are in range.
  ParameterRecord q = Defaults();
  ASSERT_EQ(LoadBytes(Stream(48, {{91, Bits(-90.0f)}, {92, Bits(180.0f)}, {94, Bits(180.0f)}, {96, Bits(100.0f)}}), &q),
            kSettingsDone);
  EXPECT_EQ(q.latitude, -90.0f);
  EXPECT_EQ(q.longitude, 180.0f);
  EXPECT_EQ(q.FOV, 180.0f);
  EXPECT_EQ(q.sharpen, 100.0f);
  // Files before version 47 take the angles from their whole copies, which
  // are checked alike.
  ParameterRecord old = Defaults();
  // The whole copies become floats first and are checked after that: 2000000000 is no latitude and
  // gives 0, -5 is below the FOV range and gives 120, and 70 is kept. Both copies have to be put
  // right, or they would disagree.
  ASSERT_EQ(LoadBytes(Stream(46, {{15, 2000000000u}, {40, (uint32_t)-5}, {82, 70}}), &old), kSettingsDone);
  EXPECT_EQ(old.latitude, 0.0f);
  EXPECT_EQ(old.latitudeInteger, 0);
  EXPECT_EQ(old.FOV, 120.0f);
  EXPECT_EQ(old.FOVInteger, 120);
  EXPECT_EQ(old.sharpen, 70.0f);
}

TEST(SettingsFile, OpenFailures) {
  ParameterRecord p = Defaults();
  PathRecord missing = PathIn(TestFolder(), "no such file.k7k");
  EXPECT_EQ(LoadSettingsRecord(&p, nullptr, &missing, kReadLoad, nullptr), kFileOpenFailed);
  PathRecord folder = PathIn(TestFolder(), "");
  // This fails at the open, before any item is written, and so gives a different code from the
  // failed write below.
  EXPECT_EQ(SaveSettingsRecord(&p, nullptr, &folder, false), kFileOpenFailed);
#ifndef _WIN32
  // A device that refuses every write: the failure is reported.
  PathRecord full;
  std::strcpy(full.path, "/dev/full");
  // Not every system outside Windows has this device, so the check is left out where it is absent.
  // Opening it works and each write fails for lack of space, an error that buffered output may not
  // show until it is flushed or closed.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(SaveSettingsRecord(&p, nullptr, &full, false), kFileWriteFailed);
  }
#endif
}
