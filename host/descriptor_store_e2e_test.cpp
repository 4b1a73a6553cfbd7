// Settings through the real plug-in: --set and --settings reach it through
// the descriptor, it writes its settings back at finish, and the written
// descriptor replays the same run.
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
