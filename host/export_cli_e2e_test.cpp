// The exports of the orbimap program (--export KIND=FILE): each played on the
// real plug-in's dialog through the host interface, before the filter runs
// as usual.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/image_io.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

namespace fs = std::filesystem;

// An exit code of -1 means that the program did not exit by itself, for example because a signal
// ended it. No test expects that value.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The tests join paths with '/' and convert them only where the command line or the program reads
// them.
std::string NativePath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

// A file that cannot be opened reads as an empty string, so callers check the size before they
// index. Binary mode keeps the bytes as they are on Windows too.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SetUp points the plug-in's temp folder into the test's own folder and writes a 128 by 64 input;
// Run then starts the program on that input, and the tests inspect the files it leaves in folder_.
class ExportOption : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    // Read before it is replaced, so that TearDown can put it back for the tests that follow in
    // this process.
    previousTemp_ = PluginTempFolder();
    fs::create_directory(folder_ + "/temp");
    SetPluginTempFolder(NativePath(folder_ + "/temp"));
    input_ = folder_ + "/in.png";
    ASSERT_EQ(WriteImageFile(input_, SmoothPanoramaImage(128, 64, 3, false, 8)).status, ImageIoStatus::ok);
  }
  void TearDown() override { SetPluginTempFolder(previousTemp_); }

  // Runs orbimap over the input into output with the arguments.
  Outcome Run(const std::string& output, const std::vector<std::string>& args) {
    // Each argument is quoted, so a kind with a blank, such as cube map, stays in one piece; an
    // argument must hold no double quote of its own. An empty output leaves out both image paths,
    // as --help needs.
    std::string command = "\"" + NativePath(ORBIMAP_CLI_PATH) + "\"";
    if (!output.empty()) command += " \"" + NativePath(input_) + "\" \"" + NativePath(folder_ + "/" + output) + "\"";
    for (const std::string& a : args) command += " \"" + a + "\"";
    const std::string out = folder_ + "/stdout.txt", err = folder_ + "/stderr.txt";
    command += " > \"" + NativePath(out) + "\" 2> \"" + NativePath(err) + "\"";
#ifdef _WIN32
    // The Windows command interpreter strips the first and the last quote of such a line, so an
    // outer pair is added for it to take.
    command = "\"" + command + "\"";
#endif
    Outcome o;
    const int status = std::system(command.c_str());
#ifdef _WIN32
    o.exitCode = status;
#else
    // Here std::system returns a wait status, not the exit code itself: on Linux exit code 6
    // arrives as 1536.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    o.out = ReadText(out);
    o.err = ReadText(err);
    return o;
  }

  std::string File(const std::string& name) const { return NativePath(folder_ + "/" + name); }

  // The document's header: "8BPS", version 1, its height, width and depth.
  void ExpectDocument(const std::string& name, int32_t width, int32_t height) const {
    // The header is 26 bytes long, so this check covers every offset read below.
    const std::string bytes = ReadText(folder_ + "/" + name);
    ASSERT_GE(bytes.size(), 26u) << name;
    EXPECT_EQ(bytes.substr(0, 6), std::string("8BPS\0\1", 6)) << name;
    // The bytes go through uint8_t because a plain char from 0x80 up may be negative and would
    // spill its sign into the higher bytes. A width of 128 ends in just such a byte.
    auto be32 = [&](size_t at) {
      return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
                                  static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
    };
    EXPECT_EQ(be32(14), height) << name;
    EXPECT_EQ(be32(18), width) << name;
  }

  std::string folder_;
  std::string input_;
  std::string previousTemp_;
};

TEST_F(ExportOption, EveryKindWritesItsFilesAndTheFilterRunsAsUsual) {
  const Outcome plain = Run("plain.png", {"--set", "output=7"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // Five exports share one run, so each has to leave the dialog fit for the next one.
  const Outcome o = Run("out.png", {"--set", "output=7", "--set", "cube side=32", "--set", "face size=40",
                                     "--export", "cube map=" + File("cube.psd"), "--export",
                                     "faces=" + File("faces.psd"), "--export", "whole image=" + File("whole.psd"),
                                     "--export", "result=" + File("result.jpg"), "--export",
                                     "face map=" + File("map.psd")});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The face's letter goes before the extension, as in cube_d.psd, and nothing is written under
  // the plain name. The side of 32 comes from the cube side setting.
  for (const char* face : {"_d", "_u", "_l", "_b", "_r", "_f"})
    ExpectDocument(std::string("cube") + face + ".psd", 32, 32);
  EXPECT_FALSE(fs::exists(folder_ + "/cube.psd"));
  ExpectDocument("whole.psd", 128, 64);
  // The map is twice as wide as it is high: a face size of 40 gives 80 by 40.
  ExpectDocument("map.psd", 80, 40);
  EXPECT_TRUE(fs::exists(folder_ + "/faces.psd"));
  const std::string jpeg = ReadText(folder_ + "/result.jpg");
  ASSERT_GE(jpeg.size(), 2u);
  // These two bytes begin every JPEG file.
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  // The exports leave the filter's own result as it is without them.
  HostImage a, b;
  ASSERT_EQ(ReadImageFile(folder_ + "/plain.png", a).status, ImageIoStatus::ok);
  ASSERT_EQ(ReadImageFile(folder_ + "/out.png", b).status, ImageIoStatus::ok);
  EXPECT_EQ(a.pixels, b.pixels);
}

// The first two rows fail while the export is played, with exit code 6. The last two are refused
// by ParseExportCommand, with exit code 1.
TEST_F(ExportOption, AnExportThatFailsFailsTheRunWithItsReason) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"--export", "whole image=" + NativePath(folder_ + "/missing/whole.psd")}, 6, "missing"},
      {{"--set", "output=1", "--export", "faces=" + NativePath(folder_ + "/faces.psd")}, 6, "no polyhedron faces"},
      {{"--export", "brick=" + NativePath(folder_ + "/b.psd")}, 1, "unknown kind brick (cube map, faces"},
      {{"--export", "cube map"}, 1, "expected KIND=FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome o = Run("failed.png", c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    // A failed export also keeps the filter from writing its own result.
    EXPECT_FALSE(fs::exists(folder_ + "/failed.png"));
  }
  // Nothing of any export was left behind.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    // SetUp makes in.png and temp, and Run makes the two text files, so another name would be a
    // leftover of an export.
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "in.png" || name == "temp" || name == "stdout.txt" || name == "stderr.txt") << name;
  }
}

TEST_F(ExportOption, HelpListsTheKinds) {
  const Outcome o = Run("", {"--help"});
  ASSERT_EQ(o.exitCode, 0);
  // The blanks around a kind match its entry in the list and not the same word within a
  // description.
  for (const char* line :
       {"--export KIND=FILE", "  cube map ", "  faces ", "  whole image ", "  result ", "  face map "})
    EXPECT_NE(o.out.find(line), std::string::npos) << line;
}

}  // namespace
