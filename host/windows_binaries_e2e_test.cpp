// The Windows binaries as they ship: the plug-in module carries no debug
// sections outside Debug builds (they go to a file beside it), and
// orbimap.exe is a console program. Read from the files' PE headers; the
// native build has no PE files and skips.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
struct PeFile {
  bool valid = false;
  uint16_t subsystem = 0;
  std::vector<std::string> sections;
};

uint32_t Little(const std::vector<uint8_t>& b, size_t at, int32_t bytes) {
  uint32_t v = 0;
  for (int32_t i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// The subsystem and the section names of a PE file; long names ("/4") are
// looked up in the COFF string table.
PeFile ReadPeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  PeFile pe;
  if (b.size() < 0x40) return pe;
  const size_t header = Little(b, 0x3C, 4);
  if (header + 24 > b.size() || std::memcmp(&b[header], "PE\0\0", 4) != 0) return pe;
  const size_t sectionCount = Little(b, header + 6, 2);
  const size_t symbols = Little(b, header + 12, 4);
  const size_t symbolCount = Little(b, header + 16, 4);
  const size_t optionalSize = Little(b, header + 20, 2);
  const size_t optional = header + 24;
  const size_t table = optional + optionalSize;
  if (optional + 70 > b.size() || table + sectionCount * 40 > b.size()) return pe;
  pe.subsystem = static_cast<uint16_t>(Little(b, optional + 68, 2));
  const size_t strings = symbols + symbolCount * 18;
  for (size_t i = 0; i < sectionCount; ++i) {
    const char* raw = reinterpret_cast<const char*>(&b[table + i * 40]);
    std::string name(raw, strnlen(raw, 8));
    if (!name.empty() && name[0] == '/' && symbols != 0) {
      const size_t at = strings + static_cast<size_t>(std::stoul(name.substr(1)));
      if (at < b.size()) name = reinterpret_cast<const char*>(&b[at]);
    }
    pe.sections.push_back(name);
  }
  pe.valid = true;
  return pe;
}
#endif

TEST(WindowsBinaries, ThePluginCarriesNoDebugSectionsOutsideDebugBuilds) {
#ifndef _WIN32
  GTEST_SKIP() << "the native plug-in is not a PE file";
#else
  if (ORBIMAP_DEBUG_BUILD) GTEST_SKIP() << "Debug builds keep their debug sections";
  const PeFile pe = ReadPeFile(ORBIMAP_PLUGIN_PATH);
  ASSERT_TRUE(pe.valid);
  EXPECT_GT(pe.sections.size(), 3u);
  // Names of more than 8 characters (all the debug sections have them) live
  // in the string table; one that could not be looked up counts too.
  for (const std::string& name : pe.sections) {
    EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
    EXPECT_NE(name.rfind('/', 0), 0u) << name;
  }
  std::ifstream debug(std::string(ORBIMAP_PLUGIN_PATH) + ".debug", std::ios::binary);
  EXPECT_TRUE(debug.good()) << "the debug sections go beside the module";
#endif
}

TEST(WindowsBinaries, OrbimapIsAConsoleProgram) {
#ifndef _WIN32
  GTEST_SKIP() << "the native program is not a PE file";
#else
  constexpr uint16_t kWindowsConsoleSubsystem = 3;
  const PeFile pe = ReadPeFile(ORBIMAP_CLI_PATH);
  ASSERT_TRUE(pe.valid);
  EXPECT_EQ(pe.subsystem, kWindowsConsoleSubsystem);
#endif
}

}  // namespace
