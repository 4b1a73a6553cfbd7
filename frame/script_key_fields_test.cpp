/*
 * Pins the key list, the direction table and the conversions between keys and settings fields. The
 * settings tests start from a zeroed record, so a field that no setter reached would read 0.
 */
#include "frame/script_key_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "frame/parameter_record.h"

TEST(ScriptKeys, KeyListAndDirections) {
  EXPECT_EQ(ScriptKeys[0], MakeScriptCode("Vers"));
  EXPECT_EQ(ScriptKeys[16], MakeScriptCode("0015"));
  EXPECT_EQ(ScriptKeys[kScriptKeyCount - 1], MakeScriptCode("0042"));
  // The list carries one entry beyond the count, a 0 that ends it.
  EXPECT_EQ(ScriptKeys[kScriptKeyCount], 0u);
  int read = 0, written = 0;
  std::set<ScriptCode> distinct;
  for (int32_t i = 0; i < kScriptKeyCount; ++i) {
    const ScriptKeyInfo& info = ScriptKeyTable()[i];
    EXPECT_EQ(info.key, ScriptKeys[i]);
    distinct.insert(info.key);
    read += info.read != kScriptNone;
    written += info.written != kScriptNone;
    // Compares addresses: the search must return this very row. A repeated key would return the
    // earlier row and fail here.
    EXPECT_EQ(FindScriptKey(info.key), &info);
  }
  EXPECT_EQ(distinct.size(), 45u);
  // Five of the 45 keys are not read: 0015, 0032 and 0040 to 0042. Only 0015 is not written
  // either, which leaves 44.
  EXPECT_EQ(read, 40);
  EXPECT_EQ(written, 44);
  EXPECT_EQ(FindScriptKey(MakeScriptCode("0015"))->written, kScriptNone);
  EXPECT_EQ(FindScriptKey(MakeScriptCode("hqpr"))->read, kScriptBoolean);
  EXPECT_EQ(FindScriptKey(MakeScriptCode("hqpr"))->written, kScriptInteger);
  EXPECT_EQ(FindScriptKey(MakeScriptCode("Woky"))->enumType, kEnumTypeOutput);
  EXPECT_EQ(FindScriptKey(MakeScriptCode("none")), nullptr);
}

TEST(ScriptKeys, ColoursTravelAsTheirHighByte) {
  ParameterRecord p;
  std::memset(&p, 0, sizeof p);
  p.tabRed = 55255;
  p.lineColour[2] = 0x12FF;
  // 55255 / 256 = 215, and 0x12FF gives 0x12: the low byte is dropped, not rounded.
  EXPECT_EQ(ScriptKeyIntValue(&p, MakeScriptCode("0001")), 215);
  EXPECT_EQ(ScriptKeyIntValue(&p, MakeScriptCode("0042")), 0x12);
  SetScriptKeyInt(&p, MakeScriptCode("0001"), 215);
  EXPECT_EQ(p.tabRed, 215 * 256);
  EXPECT_EQ(p.scriptScratch, 215u);
  SetScriptKeyInt(&p, MakeScriptCode("0004"), 300);  // kept to 16 bits
  EXPECT_EQ(p.backdropRed, (300 * 256) % 65536);
}

TEST(ScriptKeys, FieldsBehindTheKeys) {
  ParameterRecord p;
  std::memset(&p, 0, sizeof p);
  SetScriptKeyInt(&p, MakeScriptCode("Woky"), 16);
  SetScriptKeyInt(&p, MakeScriptCode("0027"), 44);
  SetScriptKeyFloat(&p, MakeScriptCode("0039"), 12.75);
  SetScriptKeyFloat(&p, MakeScriptCode("0034"), 0.1);
  EXPECT_EQ(p.output, 16);
  EXPECT_EQ(p.sharpeningInteger, 44);
  EXPECT_EQ(p.sharpen, 12.75f);
  EXPECT_EQ(p.latitude, 0.1f);
  // 0.1 has no exact float, so what comes back is the float's value widened, not the double 0.1.
  EXPECT_EQ(ScriptKeyFloatValue(&p, MakeScriptCode("0034")), (double)0.1f);
  EXPECT_EQ(ScriptKeyIntValue(&p, MakeScriptCode("0034")), 0);  // not an integer key
}
