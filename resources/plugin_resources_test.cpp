// The property list and the terminology, parsed back field by field; the
// committed resource files agree with the tables; on Windows, the compiled
// plug-in carries both as resource 16000.
#include "resources/plugin_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A little-endian reader over resource bytes that fails the test instead of
// reading past the end.
struct Reader {
  // The reader only refers to the vector, so the bytes must outlive it; each use below names a
  // local vector first, because a temporary would leave this reference dangling.
  const std::vector<uint8_t>& b;
  size_t at = 0;
  // Once a read has failed this stays false, so later reads return zeros or empty values without
  // moving the position, even where a smaller read would still fit. A test can therefore do a
  // batch of reads and assert ok once at the end.
  bool ok = true;
  bool Need(size_t n) {
    if (at + n > b.size()) ok = false;
    return ok;
  }
  uint32_t U16() {
    if (!Need(2)) return 0;
    uint32_t v = b[at] | b[at + 1] << 8;
    at += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    // Each byte is widened to unsigned before shifting, because a byte promoted to a signed int
    // would reach the sign bit at a shift of 24.
    uint32_t v = (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
    at += 4;
    return v;
  }
  // A code stored least significant byte first, as its four characters.
  std::string Code() {
    uint32_t v = U32();
    // The first character comes from the top byte, so stored bytes 'M', 'F', 'B', '8' read as
    // "8BFM". A failed read gives four zero characters, not an empty string.
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
  }
  std::string Pascal() {
    if (!Need(1)) return "";
    // One length byte precedes the text, which limits it to 255 bytes, and no terminator is read.
    size_t n = b[at++];
    if (!Need(n)) return "";
    std::string s(b.begin() + (std::ptrdiff_t)at, b.begin() + (std::ptrdiff_t)(at + n));
    at += n;
    return s;
  }
  std::vector<uint8_t> Take(size_t n) {
    if (!Need(n)) return {};
    std::vector<uint8_t> v(b.begin() + (std::ptrdiff_t)at, b.begin() + (std::ptrdiff_t)(at + n));
    at += n;
    return v;
  }
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  // Binary mode keeps Windows from translating line ends. A file that cannot be opened yields an
  // empty vector, which then fails the comparison with the built bytes.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string CString(const std::vector<uint8_t>& data) {
  // The scan is bounded by the data size, so text that fills its data with no terminator is not
  // overrun, and padding after the first zero byte is dropped.
  return std::string((const char*)data.data(), strnlen((const char*)data.data(), data.size()));
}

// After a ten-byte header, each property is a 16-byte head followed by its data. The final
// position check catches trailing bytes, and the key list fixes the order, including "enbl"
// appearing twice.
TEST(PluginResources, PropertyListParsesBack) {
  std::vector<uint8_t> pipl = BuildPluginPropertyList();
  Reader r{pipl};
  EXPECT_EQ(r.U16(), 1u);
  EXPECT_EQ(r.U32(), 0u);
  ASSERT_EQ(r.U32(), 10u);
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.Code(), "8BIM");
    std::string key = r.Code();
    EXPECT_EQ(r.U32(), 0u);
    uint32_t length = r.U32();
    // Data lengths are multiples of four: the ten characters of "PluginMain" need at least 12
    // bytes.
    EXPECT_EQ(length % 4, 0u) << key;
    std::vector<uint8_t> data = r.Take(length);
    ASSERT_TRUE(r.ok) << key;
    keys.push_back(key);
    Reader d{data};
    if (key == "kind") {
      EXPECT_EQ(d.Code(), "8BFM");
    }
    if (key == "name") {
      EXPECT_EQ(d.Pascal(), "Orbimap 2...");
    }
    if (key == "catg") {
      EXPECT_EQ(d.Pascal(), "Quorvex");
    }
    if (key == "vers") {
      EXPECT_EQ(d.U32(), 0x00040000u);
    }
    if (key == "8664") {
      EXPECT_EQ(CString(data), "PluginMain");
    }
    if (key == "hstm") {
      EXPECT_EQ(d.U32(), 0u);
      EXPECT_EQ(d.Code(), "WQw2");
      EXPECT_EQ(d.Code(), "WQw2");
      EXPECT_EQ(d.U16(), 16000u);
      // The number and codes before the text take 4 + 4 + 4 + 2 = 14 bytes, so the text is
      // whatever follows offset 14.
      EXPECT_EQ(CString(d.Take(data.size() - d.at)), "Quorvex Orbimap 2");
    }
    if (key == "mode") {
      EXPECT_EQ(d.U16(), 0x5000u);  // grayscale and RGB
    }
    if (key == "enbl") {
      EXPECT_EQ(CString(data),
                "( in (PSHOP_ImageMode, RGBMode, GrayScaleMode, RGB48Mode, Gray16Mode, Gray32Mode, RGB96Mode) ) "
                "&& (PSHOP_ImageMode !=  MultichannelMode) ");
    }
    if (key == "fici") {
      // This has to stop the test on a mismatch, since the loop below slices seven groups of four
      // bytes without going through the reader.
      ASSERT_EQ(data.size(), 28u);
      for (int c = 0; c < 7; ++c) EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4 * c, data.begin() + 4 * c + 4),
                                            (std::vector<uint8_t>{1, 1, 1, 0}));
    }
  }
  EXPECT_EQ(r.at, pipl.size());
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "catg", "vers", "8664", "hstm", "mode", "enbl", "enbl",
                                            "fici"}));
}

// The format has no offsets to jump by, so every field must be read in order, and one wrong count
// would misalign everything after it. That is why the counts are asserted while plain values are
// only expected.
TEST(PluginResources, TerminologyParsesBack) {
  std::vector<uint8_t> aete = BuildTerminology();
  Reader r{aete};
  EXPECT_EQ(r.U16(), 1u);
  EXPECT_EQ(r.U16(), 1u);
  EXPECT_EQ(r.U16(), 0u);
  EXPECT_EQ(r.U16(), 0u);
  ASSERT_EQ(r.U16(), 1u);  // one suite
  EXPECT_EQ(r.Pascal(), "Quorvex");
  EXPECT_EQ(r.Pascal(), "Orbimap 2");
  EXPECT_EQ(r.Code(), "WQw2");
  EXPECT_EQ(r.U16(), 1u);
  EXPECT_EQ(r.U16(), 1u);
  ASSERT_EQ(r.U16(), 1u);  // one event
  EXPECT_EQ(r.Pascal(), "Orbimap 2");
  EXPECT_EQ(r.Pascal(), "Reprojects spherical panoramas");
  EXPECT_EQ(r.Code(), "WQw2");
  EXPECT_EQ(r.Code(), "WQw2");
  EXPECT_EQ(r.Code(), "null");
  EXPECT_EQ(r.Pascal(), "");
  EXPECT_EQ(r.U16(), 0u);
  EXPECT_EQ(r.Code(), "#ImR");
  EXPECT_EQ(r.Pascal(), "");
  EXPECT_EQ(r.U16(), 0xB000u);
  ASSERT_EQ(r.U16(), 41u);
  struct Param { std::string name, key, type, description; uint32_t flags; };
  std::vector<Param> params;
  for (int i = 0; i < 41; ++i) {
    Param p;
    p.name = r.Pascal();
    p.key = r.Code();
    p.type = r.Code();
    p.description = r.Pascal();
    p.flags = r.U16();
    params.push_back(p);
  }
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(params[0].key, "Vers");
  EXPECT_EQ(params[7].name, "input");
  EXPECT_EQ(params[7].type, "Wity");
  EXPECT_EQ(params[7].flags, 0xA000u);
  EXPECT_EQ(params[10].type, "Woty");
  EXPECT_EQ(params[10].flags, 0x8000u);
  EXPECT_EQ(params[15].key, "0015");  // grid is in the terminology, though never read
  EXPECT_EQ(params[27].description, "sharpening");
  EXPECT_EQ(params[32].key, "Wgky");
  EXPECT_EQ(params[40].name, "sharpen");
  EXPECT_EQ(params[40].type, "doub");
  int doubles = 0;
  for (const Param& p : params) {
    doubles += p.type == "doub";
    EXPECT_NE(p.key, "hqpr");
    EXPECT_EQ(p.flags, (p.name == "input" || p.name == "glue" || p.name == "grid2") ? 0xA000u : 0x8000u) << p.name;
  }
  EXPECT_EQ(doubles, 6);

  EXPECT_EQ(r.U16(), 0u);  // classes
  EXPECT_EQ(r.U16(), 0u);  // comparison operators
  ASSERT_EQ(r.U16(), 4u);
  // These are counts of listed names, not of convertible ids: "GLty" lists 61 names while the glue
  // conversion run covers 69 ids.
  const struct { const char* type; uint32_t count; const char* firstName; } enums[] = {
      {"Wgty", 7, "none"}, {"Wity", 33, "equirectangular"}, {"Woty", 333, "equirectangular"}, {"GLty", 61, "normal"}};
  for (const auto& e : enums) {
    EXPECT_EQ(r.Code(), e.type);
    uint32_t count = r.U16();
    EXPECT_EQ(count, e.count) << e.type;
    // Stopping at the first failed read keeps a bad count from reporting thousands of follow-on
    // mismatches.
    for (uint32_t i = 0; i < count && r.ok; ++i) {
      std::string name = r.Pascal();
      std::string code = r.Code();
      std::string description = r.Pascal();
      if (i == 0) {
        EXPECT_EQ(name, e.firstName);
      }
      EXPECT_EQ(code.size(), 4u);
      // Three entries have a description that differs from their name; the others must repeat the
      // name exactly, including trailing spaces.
      const char* expected = name == "starburst"         ? "Isle of Man"
                             : name == "YangIcosahedron" ? "YangYangIcosahedron"
                             : name == "squircleboxB"    ? "squirclebox B"
                                                         : name.c_str();
      EXPECT_EQ(description, expected);
    }
  }
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.at, aete.size());
}

// Editing the tables without rerunning the generator fails here, because the plug-in is compiled
// from the committed files and not from the tables.
TEST(PluginResources, CommittedFilesMatchTheTables) {
  const std::string folder = ORBIMAP_RESOURCE_FOLDER;
  EXPECT_EQ(ReadFile(folder + "/pipl.bin"), BuildPluginPropertyList()) << "run generate_resources " << folder;
  EXPECT_EQ(ReadFile(folder + "/terminology.bin"), BuildTerminology()) << "run generate_resources " << folder;
}

#ifdef _WIN32
// The compiled plug-in holds both resources, byte for byte.
TEST(PluginResources, PluginModuleCarriesTheResources) {
  std::string path = ORBIMAP_PLUGIN_PATH;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path under wine
  // Loading as a data file maps the module without running its entry point or resolving its
  // imports, so the resources can be read without a host.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << path;
  const struct { const char* type; std::vector<uint8_t> expected; } resources[] = {
      {"PiPL", BuildPluginPropertyList()}, {"aete", BuildTerminology()}};
  for (const auto& res : resources) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kPluginResourceId), res.type);
    ASSERT_NE(found, nullptr) << res.type;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    ASSERT_NE(loaded, nullptr);
    const uint8_t* bytes = (const uint8_t*)LockResource(loaded);
    ASSERT_NE(bytes, nullptr);
    // The locked pointer refers to the mapped module, so the bytes are copied and compared before
    // the library is freed.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), res.expected) << res.type;
  }
  FreeLibrary(module);
}
#endif

}  // namespace
