/*
 * Checks the metadata blocks byte by byte and the keyword lists word by word, with the clock fixed
 * so that the date dataset is predictable. BytesOf copies a built block out, Datasets splits its
 * record part back into numbers and texts, and Keywords reads the stored list, so that
 * expectations are written as plain vectors. The tests that build blocks free them through
 * MetaBlockFree, which also makes the same block buildable again.
 */
#include "export/codec/metadata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "export/codec/maker.h"
#include "export/codec/utc_clock.h"
#include "projection/output_ids.h"
#include "projection/projection_names.h"

namespace {

// 4 March 2021, 13:45:06 UTC.
int64_t FixedClock() { return 1614865506; }

// The clock is set for the whole module, not for one block, so TearDown takes FixedClock out again
// and later tests don't inherit it.
class MetadataTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMetadataClock(FixedClock); }
  void TearDown() override { SetMetadataClock(nullptr); }
};

// Copies length bytes, what was really written, and not capacity. The copy stays valid after
// MetaBlockFree.
std::vector<uint8_t> BytesOf(const MetaBlock& block) {
  return block.buffer == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(block.buffer, block.buffer + block.length);
}

// Takes a std::string so that zero bytes can be part of the text, provided the caller built it
// with an explicit length.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A count of zero or less gives an empty list.
std::vector<std::string> Keywords(const IptcInfo& info) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < info.keywordCount; ++i) out.push_back(info.keywords[i]);
  return out;
}

// The record-2 datasets of a record block: (number, data).
std::vector<std::pair<int, std::string>> Datasets(const std::vector<uint8_t>& b, size_t at, size_t end) {
  std::vector<std::pair<int, std::string>> out;
  // A dataset needs at least its 5 leading bytes and the marks 1C 02, so the single padding zero
  // at the end stops the loop and isn't reported.
  while (at + 5 <= end && b[at] == 0x1C && b[at + 1] == 2) {
    // High byte first: 01 02 gives 258.
    const size_t length = static_cast<size_t>(b[at + 3]) << 8 | b[at + 4];
    out.emplace_back(b[at + 2], std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 5),
                                            b.begin() + static_cast<std::ptrdiff_t>(at + 5 + length)));
    at += 5 + length;
  }
  return out;
}

TEST_F(MetadataTest, TheExifBlockNamesTheSoftware) {
  // Written out by hand and not taken from the builder's table: 01 31 is entry 305, 00 02 its
  // ASCII type, 0A the 10 characters and 1A the offset 26, where the "O" stands.
  const std::vector<uint8_t> tiff = {0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x31,
                                     0x00, 0x02, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00,
                                     0x00, 0x00, 'O',  'r',  'b',  'i',  'm',  'a',  'p',  ' ',  '2',  0x00};
  std::vector<uint8_t> withHeader = {0x45, 0x78, 0x69, 0x66, 0x00, 0x00};
  withHeader.insert(withHeader.end(), tiff.begin(), tiff.end());
  // The header goes in front of the same 36 bytes, and the offset 26 inside them doesn't change
  // with it.
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header);
    MetaBlock block;
    // Needed before the first build: the members of a local MetaBlock start out undefined, and a
    // stray non-null buffer would read as already built.
    MetaBlockInit(&block);
    EXPECT_EQ(BuildExifBlock(&block, header, true), header ? 42 : 36);
    EXPECT_EQ(block.buffer, nullptr);  // counting builds nothing
    EXPECT_EQ(BuildExifBlock(&block, header, false), header ? 42 : 36);
    EXPECT_EQ(BytesOf(block), header ? withHeader : tiff);
    // A built block is left alone until it is freed.
    EXPECT_EQ(BuildExifBlock(&block, header, false), 0);
    // With keep the call must leave the buffer in place; only the second call releases it.
    MetaBlockFree(&block, true);
    EXPECT_NE(block.buffer, nullptr);
    MetaBlockFree(&block, false);
    EXPECT_EQ(block.buffer, nullptr);
    EXPECT_EQ(BuildExifBlock(&block, header, false), header ? 42 : 36);
    MetaBlockFree(&block, false);
  }
  EXPECT_EQ(BuildExifBlock(nullptr, true, false), 0);
}

TEST_F(MetadataTest, IptcRecordsInTheirOrder) {
  IptcInfo info;
  ClearIptcKeywords(&info);
  const int32_t address = static_cast<int32_t>(std::strlen(kMakerWebAddress));
  // Each dataset is 5 bytes plus its data: version 2, date 8, caption 19 and product name 9 give
  // 7, 13, 24 and 14. With the 23 characters of the address the sum is 86, already even.
  int32_t plain = 7 + (5 + address) + 13 + 24 + 14;
  plain += plain % 2;
  EXPECT_EQ(BuildIptcRecords(&info, true), plain);

  AddIptcKeyword(&info, "panorama");
  AddIptcKeyword(&info, "cubes");
  const int32_t records = BuildIptcRecords(&info, true);
  // "panorama" adds 5 + 8 and "cubes" 5 + 5, which makes 109, so the records come to 110 with the
  // padding.
  const int32_t sum = 7 + (5 + address) + 13 + 24 + 14 + 13 + 10;
  // Guards the test itself: an address of the other parity would make the sum even, and the
  // padding would go unchecked.
  ASSERT_EQ(sum % 2, 1);  // an odd total gains a zero byte
  EXPECT_EQ(records, sum + 1);

  // 14 + 12 + 110 = 136 bytes.
  ASSERT_EQ(BuildPhotoshopResourceBlock(&info, true, false), 14 + 12 + records);
  const std::vector<uint8_t> b = BytesOf(info.block);
  ASSERT_EQ(b.size(), static_cast<size_t>(14 + 12 + records));
  // The length 14 is given because a string made from the literal alone would stop in front of the
  // zero.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14), Text(std::string("Photoshop 3.0\0", 14)));
  // The size is four bytes, high first. The expectation puts it in the last one only, which holds
  // while the records stay below 256 bytes.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.begin() + 26),
            (std::vector<uint8_t>{'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, static_cast<uint8_t>(records)}));
  // The product's name comes as the first keyword although it was never added to the list, and the
  // added words follow in the order of their calls.
  const std::vector<std::pair<int, std::string>> expected = {
      {0, std::string("\0\x02", 2)}, {115, kMakerWebAddress},   {55, "20210304"}, {120, "Made with Orbimap 2"},
      {25, "Orbimap 2"},             {25, "panorama"},         {25, "cubes"}};
  // The records start at 26, after the 14 header bytes and the 12 of the resource.
  EXPECT_EQ(Datasets(b, 26, b.size()), expected);
  EXPECT_EQ(b.back(), 0);
  EXPECT_EQ(BuildPhotoshopResourceBlock(&info, true, false), 0);  // already built
  // Frees the buffer but leaves the keywords, so the next build gives the same records again.
  MetaBlockFree(&info.block, false);

  // Without the header the block starts at "8BIM".
  ASSERT_EQ(BuildPhotoshopResourceBlock(&info, false, false), 12 + records);
  EXPECT_EQ(info.block.buffer[0], '8');
  MetaBlockFree(&info.block, false);
  EXPECT_EQ(BuildPhotoshopResourceBlock(nullptr, true, false), 0);
}

TEST_F(MetadataTest, TheFullestKeywordListFitsItsBlock) {
  // 19 keywords of 49 characters: more than a 1000-byte block would hold.
  IptcInfo info;
  ClearIptcKeywords(&info);
  std::vector<std::string> added;
  for (int i = 0; i < 20; ++i) {
    // A letter of its own for each word, so none begins with another and only the full list can
    // refuse one.
    std::string word(49, static_cast<char>('a' + i));
    added.push_back(word);
    AddIptcKeyword(&info, word.c_str());
  }
  ASSERT_EQ(info.keywordCount, 19);  // the twentieth is refused
  const int32_t size = BuildPhotoshopResourceBlock(&info, true, false);
  // The fixed datasets take 86 bytes and the keywords 19 * 54 = 1026, so with the 26 in front the
  // block is 1138 bytes.
  ASSERT_GT(size, 1000);
  // A put that found no room would have written nothing and left the length short of the counted
  // size.
  EXPECT_EQ(info.block.length, static_cast<uint32_t>(size));
  const std::vector<uint8_t> b = BytesOf(info.block);
  const std::vector<std::pair<int, std::string>> datasets = Datasets(b, 26, b.size());
  // Five datasets come before the stored keywords: version, source, date, caption and the
  // product's name.
  ASSERT_EQ(datasets.size(), 5u + 19u);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(datasets[5 + i].second, added[i]);
  MetaBlockFree(&info.block, false);
}

TEST_F(MetadataTest, KeywordRules) {
  IptcInfo info;
  ClearIptcKeywords(&info);
  AddIptcKeyword(&info, "cubemap");
  AddIptcKeyword(&info, "CUBE");     // a stored keyword begins with it
  AddIptcKeyword(&info, "cube");
  AddIptcKeyword(&info, "CubeMap");
  AddIptcKeyword(&info, "cubemaps");  // longer than the stored one: accepted
  AddIptcKeyword(&info, "");
  AddIptcKeyword(&info, nullptr);
  // The two sides of the limit: 50 characters leave no room for the terminator and are refused, 49
  // just fit.
  AddIptcKeyword(&info, std::string(50, 'x').c_str());
  AddIptcKeyword(&info, std::string(49, 'y').c_str());
  EXPECT_EQ(Keywords(info), (std::vector<std::string>{"cubemap", "cubemaps", std::string(49, 'y')}));
  ClearIptcKeywords(&info);
  AddIptcKeyword(&info, "cube");
  AddIptcKeyword(&info, "cubemap");  // begins with a stored one, which is no reason to refuse
  EXPECT_EQ(Keywords(info), (std::vector<std::string>{"cube", "cubemap"}));
  // A negative count must be left as it is, not repaired and not used as an index.
  info.keywordCount = -1;
  AddIptcKeyword(&info, "sphere");
  EXPECT_EQ(info.keywordCount, -1);
}

TEST_F(MetadataTest, ExportKeywords) {
  struct Case {
    const char* what;
    bool hasLayout;
    KeywordLayout layout;
    int32_t keywordKind;
    std::vector<std::string> expected;
  };
  // A keywordKind of -1 matches neither kind and adds nothing. In the case with both a texture
  // layout and the texture kind, the second set of words is refused as stored, so the layout's
  // order remains.
  const Case cases[] = {
      {"32-bit cube face 3", true, {4, kExportKindCubeMap, 3}, -1,
       {"HDR", "high dynamic range", "panorama", "cube", "cubemap", "left", "270"}},
      {"cube face 1", true, {1, kExportKindCubeMap, 1}, -1, {"panorama", "cube", "cubemap", "bottom"}},
      {"cube face 2", true, {2, kExportKindCubeMap, 2}, -1, {"panorama", "cube", "cubemap", "top"}},
      {"cube face 4", true, {1, kExportKindCubeMap, 4}, -1, {"panorama", "cube", "cubemap", "back", "180"}},
      {"cube face 5", true, {1, kExportKindCubeMap, 5}, -1, {"panorama", "cube", "cubemap", "right", "90"}},
      {"cube face 6", true, {1, kExportKindCubeMap, 6}, -1, {"panorama", "cube", "cubemap", "front", "0"}},
      {"sphere plan", true, {1, kExportKindSpherePlan, 0}, -1, {"panorama", "lego", "sphere"}},
      {"polyhedron faces", true, {1, kExportKindPolyhedronFaces, 0}, -1, {"panorama", "polyhedron"}},
      {"texture layout and kind", true, {1, kExportKindPolyhedronTexture, 0}, kKeywordKindTexture,
       {"panorama", "3D", "texturemap", "obj"}},
      {"whole image", true, {2, 3, 0}, -1, {"panorama"}},
      {"texture without layout", false, {}, kKeywordKindTexture, {"panorama", "texturemap", "3D", "obj"}},
      {"gallery cell", false, {}, kKeywordKindGallery, {"panorama", "gallery", "preset"}},
      {"gallery item", false, {}, -1, {"panorama"}},
  };
  for (const Case& c : cases) {
    // A new list for each case, since words left from an earlier one would cause refusals.
    IptcInfo info;
    ClearIptcKeywords(&info);
    AddExportKeywords(&info, c.hasLayout ? &c.layout : nullptr, c.keywordKind);
    EXPECT_EQ(Keywords(info), c.expected) << c.what;
  }
}

TEST_F(MetadataTest, SettingsKeywords) {
  const int32_t output = 2;
  // The expected names come from the same functions the code calls, so the test checks which names
  // are added and where, not their wording.
  const std::string name = OutputProjectionName(output);
  const std::string family = ProjectionFamilyName(output);
  // An empty name would be ignored by AddIptcKeyword, and the expected lists would then be wrong.
  ASSERT_FALSE(name.empty());
  struct Case {
    const char* what;
    KeywordSettings settings;
    std::vector<std::string> expected;
  };
  std::vector<std::string> named = {name};
  // A projection may have no family name, and then no keyword is expected for it.
  if (!family.empty()) named.push_back(family);
  std::vector<std::string> everything = named;
  for (const char* k : {"grid", "graticule", "anamorphic"}) everything.push_back(k);
  everything.push_back(BlendModeName(5));
  // The numbers follow KeywordSettings: export kind, output, plates, grid, anamorphosis, glue.
  // Kind 3 is neither a sphere plan nor a cube map, so the projection names are expected; a glue
  // of 1 adds no blend mode.
  const Case cases[] = {
      {"whole image", {3, output, 0, 0, 0, 1}, named},
      {"graticule, anamorphosis, blend mode", {3, output, 0, 2, 1, 5}, everything},
      {"grid 1 draws none", {3, output, 0, 1, 0, 1}, named},
      {"cube map: no projection names", {kExportKindCubeMap, output, 0, 0, 0, 1}, {}},
      {"sphere plan of bricks", {kExportKindSpherePlan, output, 0, 0, 0, 1}, {"bricks"}},
      {"sphere plan of plates", {kExportKindSpherePlan, output, 1, 0, 0, 1}, {"plates"}},
  };
  for (const Case& c : cases) {
    IptcInfo info;
    ClearIptcKeywords(&info);
    AddSettingsKeywords(&info, &c.settings);
    EXPECT_EQ(Keywords(info), c.expected) << c.what;
  }
}

}  // namespace
