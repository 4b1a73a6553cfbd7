/*
 * Checks the id and four-character code conversions against expected pairs written out by hand,
 * and the terminology lists against those conversions. The output and input tests hand their
 * golden table to CheckBothDirections, which sweeps ids and codes well beyond the table so that
 * gaps are tested as strictly as entries. Grid, glue and quality codes follow a regular pattern,
 * so their expected text is computed instead. The last test walks the terminology and requires a
 * code to convert unless it is listed as having no id. The tests share only constant tables and
 * can run in any order.
 */
#include "resources/script_enums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One expected pair. The array holds four characters and the terminating zero, so a longer literal
// does not compile and the code can be used directly as a C string.
struct IdCode {
  int32_t id;
  char code[5];
};

// Golden tables, every pair written out: a shifted run fails.
const IdCode kOutputGolden[] = {
    {1, "Wo01"}, {2, "Wo02"}, {3, "Wo03"}, {4, "Wo04"}, {5, "Wo05"}, {6, "Wo06"}, {7, "Wo07"},
    {8, "Wo08"}, {9, "Wo09"}, {10, "Wo10"}, {11, "Wo11"}, {12, "Wo12"}, {13, "Wo13"}, {14, "Wo14"},
    {15, "Wo15"}, {16, "Wo70"}, {17, "Wo16"}, {18, "Wo17"}, {19, "Wo18"}, {20, "Wo19"},
    {21, "Wo20"}, {22, "Wo21"}, {23, "Wo22"}, {24, "Wo23"}, {25, "Wo24"}, {26, "Wo25"},
    {27, "Wo26"}, {28, "Wo27"}, {29, "Wo28"}, {30, "Wo29"}, {31, "Wo30"}, {32, "Wo31"},
    {33, "Wo32"}, {34, "Wo33"}, {35, "WQ46"}, {36, "Wo35"}, {37, "Wo36"}, {38, "Wo37"},
    {39, "Wo38"}, {40, "Wo39"}, {41, "Wo40"}, {42, "Wo41"}, {43, "Wo42"}, {44, "Wo43"},
    {45, "Wo44"}, {46, "Wo45"}, {47, "Wo46"}, {48, "Wo47"}, {49, "Wo48"}, {50, "Wo49"},
    {51, "Wo50"}, {52, "Wo51"}, {53, "Wo52"}, {54, "Wo53"}, {55, "Wo54"}, {56, "Wo56"},
    {57, "Wo57"}, {58, "Wo58"}, {59, "Wo59"}, {60, "Wo60"}, {61, "Wo61"}, {62, "Wo62"},
    {63, "Wo63"}, {64, "Wo64"}, {65, "Wo65"}, {66, "Wo66"}, {67, "Wo67"}, {68, "Wo68"},
    {69, "Wo69"}, {70, "Wo71"}, {71, "Wo72"}, {72, "Wo73"}, {73, "Wo74"}, {74, "Wo75"},
    {75, "Wo76"}, {76, "Wo77"}, {77, "Wo78"}, {78, "Wo79"}, {79, "Wo80"}, {80, "Wo81"},
    {81, "Wo82"}, {82, "Wo83"}, {83, "Wo84"}, {84, "Wo85"}, {85, "Wo86"}, {86, "Wo87"},
    {87, "Wo88"}, {88, "Wo89"}, {89, "Wo90"}, {90, "Wo91"}, {91, "Wo92"}, {92, "Wo93"},
    {93, "Wo94"}, {94, "Wo95"}, {95, "Wo96"}, {96, "Wo97"}, {97, "Wo98"}, {98, "Wo99"},
    {99, "Wp00"}, {100, "Wp01"}, {101, "Wp02"}, {102, "Wp03"}, {103, "Wp04"}, {104, "Wp05"},
    {105, "Wp06"}, {106, "Wp08"}, {107, "Wp09"}, {108, "Wp10"}, {109, "Wp11"}, {110, "Wp12"},
    {111, "Wp13"}, {112, "Wp14"}, {113, "Wp15"}, {114, "Wp16"}, {115, "Wp17"}, {116, "Wp18"},
    {117, "Wp41"}, {118, "Wp29"}, {119, "Wp30"}, {120, "Wp31"}, {121, "Wp33"}, {122, "Wp38"},
    {123, "Wp39"}, {124, "Wp20"}, {125, "Wp32"}, {126, "Wp40"}, {127, "Wp21"}, {128, "Wp23"},
    {129, "Wp24"}, {130, "Wp25"}, {131, "Wp26"}, {132, "Wp27"}, {133, "Wp28"}, {134, "Wp42"},
    {135, "Wp43"}, {136, "Wp44"}, {137, "WQ45"}, {138, "Wp47"}, {139, "Wp48"}, {140, "Wp49"},
    {141, "Wp50"}, {142, "Wp51"}, {143, "Wp53"}, {144, "Wp54"}, {145, "Wp56"}, {146, "Wp58"},
    {147, "Wp59"}, {148, "Wp60"}, {149, "Wp61"}, {150, "Wp55"}, {151, "Wp57"}, {152, "Wp62"},
    {153, "Wp63"}, {154, "Wp64"}, {155, "Wp65"}, {156, "Wp66"}, {157, "Wp67"}, {158, "Wp68"},
    {159, "Wp69"}, {160, "Wp70"}, {161, "Wp71"}, {162, "Wp72"}, {163, "Wp73"}, {164, "Wp76"},
    {165, "Wp77"}, {166, "Wp78"}, {167, "Wp79"}, {168, "Wp80"}, {169, "Wp81"}, {170, "Wp82"},
    {171, "Wp83"}, {172, "Wp84"}, {173, "Wp85"}, {174, "Wp86"}, {175, "Wp89"}, {176, "Wp90"},
    {177, "Wq00"}, {178, "Wq01"}, {179, "Wq02"}, {180, "Wq03"}, {181, "Wq04"}, {182, "Wq05"},
    {183, "Wq06"}, {184, "Wq07"}, {185, "Wq08"}, {186, "Wq09"}, {187, "Wq10"}, {188, "Wq11"},
    {189, "Wq12"}, {190, "Wq13"}, {191, "Wq14"}, {192, "Wq15"}, {193, "Wq16"}, {194, "Wq17"},
    {195, "Wq18"}, {196, "Wq19"}, {197, "Wq20"}, {198, "Wq21"}, {199, "Wr00"}, {200, "Wr01"},
    {201, "Wr02"}, {202, "Wr30"}, {203, "Wr40"}, {204, "Wr03"}, {205, "Wr31"}, {206, "Wr04"},
    {207, "Wr05"}, {208, "Wr06"}, {209, "Wr07"}, {210, "Wr32"}, {211, "Wr41"}, {212, "Wr08"},
    {213, "Wr33"}, {214, "Wr42"}, {215, "Wr09"}, {216, "Wr10"}, {217, "Wr11"}, {218, "Wr12"},
    {219, "Wr13"}, {220, "Wr34"}, {221, "Wr43"}, {222, "Wr14"}, {223, "Wr35"}, {224, "Wr44"},
    {225, "Wr15"}, {226, "Wr36"}, {227, "Wr16"}, {228, "Wr17"}, {229, "Wr18"}, {230, "Wr19"},
    {231, "Wr20"}, {232, "Wr21"}, {233, "Wr37"}, {234, "Wr45"}, {235, "Wr22"}, {236, "Wr38"},
    {237, "Wr46"}, {238, "Wr23"}, {239, "Wr39"}, {240, "Wr47"}, {241, "Wr24"}, {242, "Wr25"},
    {243, "Wr26"}, {244, "Wr27"}, {245, "Wr28"}, {246, "Wr29"}, {247, "Wr48"}, {248, "Wr49"},
    {249, "Wr50"}, {250, "Wr51"}, {251, "Wr52"}, {252, "Wr53"}, {253, "Wr54"}, {254, "Wr55"},
    {255, "Wr62"}, {256, "Wr63"}, {257, "Wr64"}, {258, "Wr65"}, {259, "Wr66"}, {260, "Wr67"},
    {261, "Wr68"}, {262, "Wr69"}, {263, "Wr56"}, {264, "Wr57"}, {265, "Wr58"}, {266, "Wr59"},
    {267, "Wr60"}, {268, "Wr70"}, {269, "Wr71"}, {270, "Wr72"}, {271, "Wr73"}, {272, "Wr74"},
    {273, "Wr75"}, {274, "Wr76"}, {275, "Wr77"}, {276, "Wr78"}, {277, "Wr79"}, {278, "Wr80"},
    {279, "Wr81"}, {280, "Wr82"}, {281, "Wr83"}, {282, "Wr84"}, {283, "Wr85"}, {284, "Wr86"},
    {285, "Wr87"}, {286, "Wr88"}, {287, "Wr89"}, {288, "Wr90"}, {289, "Wr91"}, {290, "Wr92"},
    {291, "Wr93"}, {292, "Wr94"}, {293, "Wr95"}, {294, "Wr96"}, {295, "Wr97"}, {296, "Wr98"},
    {297, "Wr99"}, {298, "Ws00"}, {299, "Ws01"}, {300, "Ws02"}, {301, "Wt34"}, {302, "Ws03"},
    {303, "Ws04"}, {304, "Wt01"}, {305, "Wt02"}, {306, "Wt03"}, {307, "Wt04"}, {308, "Wt05"},
    {309, "Wt06"}, {310, "Wt07"}, {311, "Wt08"}, {312, "Wt09"}, {313, "Wt10"}, {314, "Wt11"},
    {315, "Wt12"}, {316, "Wt13"}, {317, "Wt14"}, {318, "Wt15"}, {319, "Wt16"}, {320, "Wt17"},
    {321, "Wt18"}, {322, "Wt19"}, {323, "Wt20"}, {324, "Wt21"}, {325, "Wt22"}, {326, "Wt23"},
    {327, "Wt24"}, {328, "Wt25"}, {329, "Wt26"}, {330, "Wt27"}, {331, "Wt28"}, {332, "Wt29"},
    {333, "Wt30"}, {334, "Wt31"}, {335, "Wt32"}, {336, "Wt33"}, {337, "Wt36"}, {338, "Wt35"},
    {800, "Ws05"}, {1038, "Wp34"}, {1039, "Wp35"}, {1040, "Wp36"}, {1041, "Wp37"}, {1042, "Wp88"},
    {1043, "Wp##"}, {1046, "Wo55"}, {1047, "Wp87"},
};
// Ids and code numbers agree up to 16, then drift: Wi17 is skipped, so id 17 is Wi18. Near the end
// the order also swaps, with 31 as Wi33 and 32 as Wi32.
const IdCode kInputGolden[] = {
    {1, "Wi01"}, {2, "Wi02"}, {3, "Wi03"}, {4, "Wi04"}, {5, "Wi05"}, {6, "Wi06"}, {7, "Wi07"},
    {8, "Wi08"}, {9, "Wi09"}, {10, "Wi10"}, {11, "Wi11"}, {12, "Wi12"}, {13, "Wi13"}, {14, "Wi14"},
    {15, "Wi15"}, {16, "Wi16"}, {17, "Wi18"}, {18, "Wi19"}, {19, "Wi20"}, {20, "Wi21"},
    {21, "Wi22"}, {22, "Wi23"}, {23, "Wi24"}, {24, "Wi25"}, {25, "Wi26"}, {26, "Wi27"},
    {27, "Wi28"}, {28, "Wi29"}, {29, "Wi30"}, {30, "Wi31"}, {31, "Wi33"}, {32, "Wi32"},
    {33, "Wi35"},
};

// Packs a run-time string. MakeScriptCode accepts only a five-char array, so the text goes through
// one first. Exactly four bytes are copied, so text must have at least four; anything after them
// is ignored.
ScriptCode Code(const char* text) {
  char t[5] = {};
  std::memcpy(t, text, 4);
  return MakeScriptCode(t);
}

// Turns a code back into text so that a failed comparison prints readable characters. The buffer
// starts uninitialised and relies on ScriptCodeText to write the terminating zero.
std::string Text(ScriptCode code) {
  char t[5];
  ScriptCodeText(code, t);
  return t;
}

// Every code of the given two-character prefixes with a two-digit tail.
std::vector<std::string> AllCodes(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> codes;
  for (const char* p : prefixes)
    for (int n = 0; n < 100; ++n) {
      char t[5];
      // Two prefix characters, two digits and the zero fill the buffer exactly: "Wo" with 7 gives
      // "Wo07". A longer prefix would be cut off.
      std::snprintf(t, sizeof t, "%s%02d", p, n);
      codes.push_back(t);
    }
  return codes;
}

// Compares both conversions with a golden table whose length N is deduced from the array. The
// ASSERT macros return from this helper at the first mismatch, but the calling test carries on
// with its own checks.
template <int32_t N>
void CheckBothDirections(ScriptCode type, const IdCode (&golden)[N], const std::vector<std::string>& allCodes,
                         int32_t maxId) {
  // Two indexes over the same pairs, one for each direction, so that a failed lookup identifies an
  // id or code that must be unknown.
  std::map<int32_t, std::string> codeOf;
  std::map<std::string, int32_t> idOf;
  for (const IdCode& g : golden) {
    // emplace reports false for a key already present, so a repeated id or code in the golden
    // table fails here instead of silently hiding a pair. Together the two checks make the table
    // one to one.
    ASSERT_TRUE(codeOf.emplace(g.id, g.code).second) << g.id;
    ASSERT_TRUE(idOf.emplace(g.code, g.id).second) << g.code;
  }
  // Id to code, over every id up to past the largest.
  for (int32_t id = -5; id <= maxId; ++id) {
    // Zero is not the code of "<NO>", so an unknown id passes only if the call really writes its
    // result.
    ScriptCode code = 0;
    EnumValueToCode(id, type, code);
    const auto it = codeOf.find(id);
    ASSERT_EQ(Text(code), it == codeOf.end() ? "<NO>" : it->second) << "id " << id;
  }
  // Code to id, over every code of the type's prefixes and the odd ones.
  std::set<std::string> codes(allCodes.begin(), allCodes.end());
  // Adds codes that the digit patterns cannot produce, such as "Wp##". The set drops the
  // duplicates.
  for (const IdCode& g : golden) codes.insert(g.code);
  // The placeholder written for unknown ids must not itself convert to an id.
  codes.insert("<NO>");
  for (const std::string& c : codes) {
    // Neither a valid id nor the failure result, so a call that leaves value untouched is caught
    // in both cases.
    int32_t value = -1;
    const bool known = EnumCodeToValue(type, Code(c.c_str()), value);
    const auto it = idOf.find(c);
    ASSERT_EQ(known, it != idOf.end()) << c;
    ASSERT_EQ(value, it == idOf.end() ? 0 : it->second) << c;
  }
}

}  // namespace

TEST(ScriptEnums, OutputCodesBothDirections) {
  // Ids 1 to 338 plus nine separate ones make 347, so a dropped or added row stops the build.
  static_assert(sizeof(kOutputGolden) / sizeof(kOutputGolden[0]) == 347);
  // WQ is among the prefixes because ids 35 and 137 have the codes WQ46 and WQ45. The id limit
  // lies far above the largest id, 1047, and past 16 bits: if ids were truncated, 65537 would come
  // back as Wo01.
  CheckBothDirections(kEnumTypeOutput, kOutputGolden, AllCodes({"Wo", "Wp", "Wq", "Wr", "Ws", "Wt", "WQ"}), 110000);
  ScriptCode code;
  // Id 16 takes Wo70 out of sequence, which shifts the ids after it by one: Wo16 belongs to id 17,
  // as checked below.
  EnumValueToCode(16, kEnumTypeOutput, code);
  EXPECT_EQ(Text(code), "Wo70");
  // The first id after the continuous run; the next known one is 800.
  EnumValueToCode(339, kEnumTypeOutput, code);
  EXPECT_EQ(code, kScriptCodeNone);
  EnumValueToCode(1043, kEnumTypeOutput, code);
  EXPECT_EQ(Text(code), "Wp##");
  int32_t value;
  EXPECT_TRUE(EnumCodeToValue(kEnumTypeOutput, Code("Wo16"), value));
  EXPECT_EQ(value, 17);
  // Ids 1044 and 1045 have no code.
  EnumValueToCode(1044, kEnumTypeOutput, code);
  EXPECT_EQ(code, kScriptCodeNone);
}

TEST(ScriptEnums, InputCodesBothDirections) {
  CheckBothDirections(kEnumTypeInput, kInputGolden, AllCodes({"Wi"}), 1000);
  // Starts nonzero so that the check for 0 proves the failing call cleared it.
  int32_t value = 7;
  EXPECT_FALSE(EnumCodeToValue(kEnumTypeInput, Code("Wi17"), value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(EnumCodeToValue(kEnumTypeInput, Code("Wi18"), value));
  EXPECT_EQ(value, 17);
  EXPECT_TRUE(EnumCodeToValue(kEnumTypeInput, Code("Wi35"), value));
  EXPECT_EQ(value, 33);
}

TEST(ScriptEnums, GridGlueAndQualityCodes) {
  struct Type {
    ScriptCode type;
    const char* prefix;
    int32_t count;
    int digits;
  };
  // The digit count sets the zero padding: id 1 is "Wgr1" for the grid but "GL01" for the glue.
  const Type types[] = {{kEnumTypeGrid, "Wgr", 7, 1}, {kEnumTypeGlue, "GL", 69, 2}, {kEnumTypeQuality, "IQr", 3, 1}};
  for (const Type& t : types) {
    for (int32_t id = -2; id <= t.count + 5; ++id) {
      ScriptCode code;
      EnumValueToCode(id, t.type, code);
      char want[8];
      // The star takes its width from digits. An id outside the range still yields a string, which
      // serves below as a code that must be rejected.
      std::snprintf(want, sizeof want, "%s%0*d", t.prefix, t.digits, id);
      const bool inRange = id >= 1 && id <= t.count;
      EXPECT_EQ(Text(code), inRange ? std::string(want) : std::string("<NO>")) << id;
      // Only four-character strings are codes: grid id 10 would give "Wgr10", which Code would cut
      // to "Wgr1", a valid code. Negative ids are left out because "GL-2" does have four
      // characters yet does not stand for an id.
      if (id >= 0 && std::strlen(want) == 4) {
        int32_t value = -1;
        EXPECT_EQ(EnumCodeToValue(t.type, Code(want), value), inRange) << want;
        EXPECT_EQ(value, inRange ? id : 0) << want;
      }
    }
  }
  int32_t value;
  EXPECT_TRUE(EnumCodeToValue(kEnumTypeGlue, Code("GL69"), value));
  EXPECT_EQ(value, 69);
}

TEST(ScriptEnums, UnknownTypesAndCodesOfOtherTypes) {
  int32_t value = 5;
  // A code that is valid for one type must be unknown to another, so the lookup has to respect the
  // type and not search all tables.
  EXPECT_FALSE(EnumCodeToValue(kEnumTypeInput, Code("Wo01"), value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(EnumCodeToValue(kEnumTypeOutput, Code("Wi01"), value));
  EXPECT_FALSE(EnumCodeToValue(kEnumTypeGlue, Code("gl01"), value));  // no case folding
  EXPECT_FALSE(EnumCodeToValue(Code("Xxty"), Code("Wo01"), value));
  EXPECT_EQ(value, 0);
  // Id 0 belongs to no table, so known types and the invented one must give the same placeholder,
  // and that placeholder must not convert back.
  for (ScriptCode type : {kEnumTypeGrid, kEnumTypeInput, kEnumTypeOutput, kEnumTypeGlue, kEnumTypeQuality, Code("Xxty")}) {
    ScriptCode code = 0;
    EnumValueToCode(0, type, code);
    EXPECT_EQ(code, kScriptCodeNone);
    EXPECT_FALSE(EnumCodeToValue(type, kScriptCodeNone, value));
    EXPECT_EQ(value, 0);
  }
}

// Codes the terminology offers the host that no setting has: they convert to
// nothing, so a recorded action naming one is reported unknown.
TEST(ScriptEnums, TerminologyCodesConvertOrAreKnownToLackAnId) {
  // Terminology codes without an id. A code that gains an id must leave this set, and one that
  // loses its id must join it, or the comparison below fails.
  const std::set<std::string> lacking = {"Wi17", "Wi34", "Wo34", "Wp19", "Wp52", "Wp74", "Wp75", "Wp91"};
  struct Expect {
    ScriptCode type;
    int32_t count;
  };
  // The counts are those of the resource, not of the ids: the glue offers 61 items for 69 ids, and
  // the output 333 for 347.
  for (const Expect& e : {Expect{kEnumTypeGrid, 7}, Expect{kEnumTypeInput, 33}, Expect{kEnumTypeGlue, 61},
                          Expect{kEnumTypeOutput, 333}}) {
    const TerminologyEnum terms = TerminologyEnumeration(e.type);
    ASSERT_EQ(terms.count, e.count);
    for (int32_t i = 0; i < terms.count; ++i) {
      const TerminologyEnumItem& item = terms.items[i];
      int32_t value = -1;
      const bool known = EnumCodeToValue(e.type, item.code, value);
      // Fails both ways: when an unlisted code does not convert and when a listed one does.
      EXPECT_EQ(known, lacking.count(Text(item.code)) == 0) << Text(item.code) << " " << item.name;
      if (!known) {
        EXPECT_EQ(value, 0);
      }
      ASSERT_NE(item.name, nullptr);
      ASSERT_NE(item.description, nullptr);
    }
  }
  // Quality codes convert, but the terminology has no items for that type.
  EXPECT_EQ(TerminologyEnumeration(kEnumTypeQuality).count, 0);

  // Items as they stand in the resource.
  const TerminologyEnum inputs = TerminologyEnumeration(kEnumTypeInput);
  // Names must match byte for byte, including the multi-byte character here and the trailing space
  // of "Robinson " below.
  EXPECT_STREQ(inputs.items[7].name, "circular 180\xE2\xAE\x9E");
  EXPECT_STREQ(inputs.items[15].name, "Robinson ");
  // Resource order is not code order: Wi18 comes before Wi17, so sorting the items would break
  // these checks.
  EXPECT_EQ(Text(inputs.items[15].code), "Wi18");
  EXPECT_EQ(Text(inputs.items[16].code), "Wi17");
  const TerminologyEnum outputs = TerminologyEnumeration(kEnumTypeOutput);
  EXPECT_EQ(Text(outputs.items[23].code), "Wt35");
  EXPECT_STREQ(outputs.items[23].name, "mirrors");
  std::map<std::string, std::string> described;
  // Collects only items whose description differs from their name. Comparing the whole map then
  // shows that the three expected names are the only such ones, not merely that they are present.
  for (int32_t i = 0; i < outputs.count; ++i)
    if (std::strcmp(outputs.items[i].name, outputs.items[i].description) != 0)
      described[outputs.items[i].name] = outputs.items[i].description;
  const std::map<std::string, std::string> want = {
      {"starburst", "Isle of Man"}, {"YangIcosahedron", "YangYangIcosahedron"}, {"squircleboxB", "squirclebox B"}};
  EXPECT_EQ(described, want);
  // The last item is checked through count, which ties the end of the list to its length.
  EXPECT_EQ(Text(outputs.items[outputs.count - 1].code), "Wt33");
}
