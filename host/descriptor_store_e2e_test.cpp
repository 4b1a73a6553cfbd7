// Settings through the real plug-in: --set and --settings reach it through
// the descriptor, it writes its settings back at finish, and the written
// descriptor replays the same run.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/plugin_loader.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

// The plug-in keeps its cached settings and memory-dot map in the system's
// temporary folder: point that at the test's folder ("" puts the system's
// own back).
void UseTemporaryFolder(const std::string& folder) {
  static const std::string original = [] {
#ifdef _WIN32
    const char* v = std::getenv("TMP");
#else
    const char* v = std::getenv("TMPDIR");
#endif
    return std::string(v ? v : "");
  }();
  const std::string& value = folder.empty() ? original : folder;
#ifdef _WIN32
  _putenv_s("TMP", value.c_str());
  _putenv_s("TEMP", value.c_str());
#else
  if (value.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", value.c_str(), 1);
#endif
}

// The first word of every line: the KEY=VALUE assignments.
std::vector<std::string> Assignments(const std::string& described) {
  std::vector<std::string> out;
  std::istringstream in(described);
  std::string line;
  while (std::getline(in, line)) out.push_back(line.substr(0, line.find(' ')));
  return out;
}

std::string Line(const std::string& described, const char* key) {
  std::istringstream in(described);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(std::string(key) + "=", 0) == 0) return line.substr(0, line.find(' '));
  return "";
}

class DescriptorRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(LoadPluginLibrary(ORBIMAP_PLUGIN_PATH, plugin_, error)) << error;
  }
  static void TearDownTestSuite() { UnloadPluginLibrary(plugin_); }
  void SetUp() override {
    UseTemporaryFolder("");
    folder_ = TestFolder();
    UseTemporaryFolder(folder_);
  }
  void TearDown() override { UseTemporaryFolder(""); }
  HostRunResult Run(HostSession& session) { return RunFilter(session, plugin_.pluginMain); }
  static PluginLibrary plugin_;
  std::string folder_;
};

PluginLibrary DescriptorRun::plugin_;

TEST_F(DescriptorRun, SetOptionsComeBackInTheWrittenDescriptor) {
  HostSession session;
  session.image = PatternImage(96, 48, 3, false, 8, 5);
  session.settings.assignments = {"output=stereographic", "latitude=-90", "glue=screen", "tab red=200",
                                  "brick layers=44", "dehalo=on"};
  session.settings.printDescriptor = true;
  const HostRunResult run = Run(session);
  ASSERT_TRUE(run.ok) << run.message;
  const std::string& d = session.descriptorText;
  EXPECT_EQ(Line(d, "Vers"), "Vers=48");
  EXPECT_EQ(Line(d, "Woky"), "Woky=Wo70");
  EXPECT_EQ(Line(d, "0034"), "0034=-90");
  EXPECT_EQ(Line(d, "0008"), "0008=-90");
  EXPECT_EQ(Line(d, "GLUE"), "GLUE=GL10");
  EXPECT_EQ(Line(d, "0001"), "0001=200");
  EXPECT_EQ(Line(d, "0018"), "0018=44");
  EXPECT_EQ(Line(d, "0031"), "0031=true");
  EXPECT_EQ(Line(d, "0015"), "");  // the grid key is never written
  EXPECT_EQ(Assignments(d).size(), 44u);
}

TEST_F(DescriptorRun, WrittenDescriptorReplaysTheSameRun) {
  HostSession first;
  first.image = PatternImage(80, 40, 3, true, 16, 9);
  const HostImage source = first.image;
  // The colours are given too: the descriptor keeps their top bytes only,
  // and a net shows its tab and backdrop colours.
  first.settings.assignments = {"output=cube",    "longitude=33.25", "spin=-12",         "flip=1",
                                "FOV=95.5",       "tab red=215",     "tab green=172",    "tab blue=220",
                                "backdrop red=255", "backdrop green=255", "backdrop blue=255"};
  first.settings.printDescriptor = true;
  ASSERT_TRUE(Run(first).ok);

  HostSession replay;
  replay.image = source;
  replay.settings.assignments = Assignments(first.descriptorText);
  replay.settings.printDescriptor = true;
  const HostRunResult run = Run(replay);
  ASSERT_TRUE(run.ok) << run.message;
  EXPECT_EQ(replay.descriptorText, first.descriptorText);
  EXPECT_TRUE(replay.image.pixels == first.image.pixels);
}

TEST_F(DescriptorRun, SettingsFileIsTheStartingPoint) {
  // A preset: the settings file the plug-in keeps of its last run.
  HostSession maker;
  maker.image = PatternImage(16, 8, 3, false, 8, 2);
  maker.settings.assignments = {"input=2",          "output=16",         "glue=9", "grid2=4", "brick layers=30",
                                "cube side=300",    "latitude=20.5",     "tab red=100"};
  ASSERT_TRUE(Run(maker).ok);
  const std::string path = (std::filesystem::path(folder_) / "little planet.k7k").string();
  std::filesystem::copy_file(std::filesystem::path(folder_) / kCachedSettingsName, path);

  HostSession session;
  session.image = PatternImage(64, 32, 1, false, 8, 3);
  session.settings.settingsFile = path;
  session.settings.assignments = {"glue=normal"};  // on top of the file
  session.settings.printDescriptor = true;
  const HostRunResult run = Run(session);
  ASSERT_TRUE(run.ok) << run.message;
  const std::string& d = session.descriptorText;
  EXPECT_EQ(Line(d, "Wiky"), "Wiky=Wi02");
  EXPECT_EQ(Line(d, "Woky"), "Woky=Wo70");
  EXPECT_EQ(Line(d, "GLUE"), "GLUE=GL01");
  EXPECT_EQ(Line(d, "Wgky"), "Wgky=Wgr4");
  EXPECT_EQ(Line(d, "0034"), "0034=20.5");
  EXPECT_EQ(Line(d, "0001"), "0001=100");
  EXPECT_EQ(Line(d, "0021"), "0021=300");
}

// The settings file's bytes, and one big-endian item of them (items count from 1).
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}
uint32_t ItemOf(const std::vector<uint8_t>& b, int item) {
  const size_t at = static_cast<size_t>(item - 1) * 4;
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
void SetItem(std::vector<uint8_t>& b, int item, uint32_t value) {
  for (int k = 0; k < 4; ++k) b[static_cast<size_t>(item - 1) * 4 + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}
uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Presets whose angles and amounts (items 91-96) are not numbers, infinite
// or out of range load as their defaults: the picture is the one the preset
// renders with those defaults, a real picture, and the repaired value is what
// the plug-in saves back into its cached settings and descriptor.
TEST_F(DescriptorRun, HostilePresetsLoadFiniteAndRenderARealPicture) {
  HostSession maker;
  maker.image = PatternImage(16, 8, 3, false, 8, 2);
  maker.settings.assignments = {"output=stereographic", "latitude=20", "longitude=30", "spin=10",
                                "FOV=100",              "tabs=40",     "sharpen=50"};
  ASSERT_TRUE(Run(maker).ok);
  const std::vector<uint8_t> preset = ReadBytes((std::filesystem::path(folder_) / kCachedSettingsName).string());
  ASSERT_EQ(preset.size(), 396u);
  const HostImage source = SmoothPanoramaImage(128, 64, 3, false, 8);
  const std::string path = (std::filesystem::path(folder_) / "hostile.k7k").string();
  auto render = [&](const std::vector<uint8_t>& bytes, std::string* descriptor) {
    WriteBytes(path, bytes);
    HostSession session;
    session.image = source;
    session.settings.settingsFile = path;
    session.settings.printDescriptor = true;
    const HostRunResult run = Run(session);
    EXPECT_TRUE(run.ok) << run.message;
    *descriptor = session.descriptorText;
    return session.image;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Each angle's item, the item of its whole copy, its key and its default.
  const struct {
    int item, wholeItem;
    const char* line;
    float byDefault;
    uint32_t hostile;
  } cases[] = {
      {91, 15, "0034=0", 0.0f, Bits(nan)},        {92, 25, "0035=0", 0.0f, Bits(nan)},
      {93, 16, "0036=0", 0.0f, Bits(nan)},        {94, 40, "0037=120", 120.0f, Bits(nan)},
      {95, 26, "0038=33", 33.0f, Bits(nan)},      {96, 82, "0039=30", 30.0f, 0x7FC00000u},
      {91, 15, "0034=0", 0.0f, Bits(inf)},        {92, 25, "0035=0", 0.0f, Bits(-inf)},
      {93, 16, "0036=0", 0.0f, 0x7F7FFFFFu},      {94, 40, "0037=120", 120.0f, Bits(1e30f)},
      {95, 26, "0038=33", 33.0f, Bits(-inf)},     {96, 82, "0039=30", 30.0f, Bits(-1.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " = 0x" << std::hex << c.hostile);
    std::vector<uint8_t> hostile = preset, repaired = preset;
    SetItem(hostile, c.item, c.hostile);
    SetItem(repaired, c.item, Bits(c.byDefault));
    SetItem(repaired, c.wholeItem, static_cast<uint32_t>(static_cast<int32_t>(c.byDefault)));
    std::string described, expectedDescription;
    const HostImage expected = render(repaired, &expectedDescription);
    const HostImage got = render(hostile, &described);
    EXPECT_TRUE(got.pixels == expected.pixels);
    EXPECT_EQ(described, expectedDescription);
    EXPECT_EQ(Line(described, std::string(c.line).substr(0, 4).c_str()), c.line);
    // A real picture: many different values, not a flat fill.
    std::set<uint8_t> values(got.pixels.begin(), got.pixels.end());
    EXPECT_GT(values.size(), 50u);
    // The cached settings of the run hold the default.
    const std::vector<uint8_t> cached = ReadBytes((std::filesystem::path(folder_) / kCachedSettingsName).string());
    ASSERT_EQ(cached.size(), 396u);
    EXPECT_EQ(ItemOf(cached, c.item), Bits(c.byDefault));
  }
}

TEST_F(DescriptorRun, BadSettingsAreRefusedBeforeTheRun) {
  const std::string damaged = (std::filesystem::path(folder_) / "damaged.k7k").string();
  { std::FILE* f = std::fopen(damaged.c_str(), "wb"); std::fputs("not settings", f); std::fclose(f); }
  const struct { std::vector<std::string> set; std::string file; const char* mentions; } cases[] = {
      {{"nosuchname=1"}, "", "unknown parameter"},
      {{"output=nowhere"}, "", "no value"},
      {{}, damaged, "damaged"},
      {{}, damaged + ".missing", "cannot be opened"},
  };
  for (const auto& c : cases) {
    HostSession session;
    session.image = PatternImage(16, 8, 3, false, 8, 1);
    const HostImage before = session.image;
    session.settings.assignments = c.set;
    session.settings.settingsFile = c.file;
    const HostRunResult run = Run(session);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.message.find(c.mentions), std::string::npos) << c.mentions << ": " << run.message;
    EXPECT_EQ(session.parameters, nullptr);  // the plug-in was never called
    EXPECT_TRUE(session.image.pixels == before.pixels);
  }
}

}  // namespace
