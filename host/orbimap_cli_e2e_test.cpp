// The orbimap program as a user runs it: whole runs from files to files, and
// its answers to bad command lines and bad files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>
#include <tiffio.h>

#include "host/image_io.h"
#include "host/orbimap_run_test_support.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

// The program's output without its line ending (\r\n on Windows).
std::string FirstLine(const std::string& text) {
  // Without a line ending find_first_of gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find_first_of("\r\n"));
}

// Each case writes an image, runs the program over it with settings that should leave the picture
// where it was, and compares the file it wrote with the original. The cases differ in depth,
// channels and file format.
TEST(OrbimapCommandLine, ReproducesImagesThroughThePlugin) {
  const std::string folder = TestFolder();
  const struct {
    HostImage image;
    const char* input;
    const char* output;
    bool selection;
  } cases[] = {
      {SmoothPanoramaImage(518, 259, 3, false, 8), "rgb8.png", "rgb8-out.tif", false},
      {SmoothPanoramaImage(300, 150, 3, true, 16), "rgba16.png", "rgba16-out.png", true},
      {SmoothPanoramaImage(260, 130, 1, true, 32), "greya32.tif", "greya32-out.tiff", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input = folder + "/" + c.input, output = folder + "/" + c.output;
    ASSERT_EQ(WriteImageFile(input, c.image).status, ImageIoStatus::ok);
    // Settings that keep the sphere in place.
    std::vector<std::string> args = {input, output, "--set", "input=equirectangular", "--set",
                                     "output=equirectangular", "--set", "latitude=0", "--set", "longitude=0",
                                     "--set", "spin=0"};
    // The mask has the document's size, as a selection must. It needs no expected picture of its
    // own: result and original are nearly equal here, so a blend of the two at any strength is
    // too.
    if (c.selection) {
      const std::string mask = folder + "/mask.png";
      ASSERT_EQ(
          WriteImageFile(mask, PatternImage(c.image.width, c.image.height, 1, false, 8)).status,
          ImageIoStatus::ok);
      args.insert(args.end(), {"--mask", mask});
    }
    const Outcome o = RunOrbimap(folder, args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(FirstLine(o.out), output);
    HostImage result;
    ASSERT_EQ(ReadImageFile(output, result).status, ImageIoStatus::ok);
    EXPECT_EQ(result.depth, c.image.depth);
    EXPECT_EQ(result.hasAlpha, c.image.hasAlpha);
    ASSERT_EQ(result.pixels.size(), c.image.pixels.size());
    EXPECT_LT(LargestDifferenceOffThePoles(result, c.image), 0.01);
  }
}

// A 4 x 2 image is enlarged to 600 x 300 along with its mask. The picture is one flat grey, so
// resampling, remapping and blending through the mask must all give 90 again, and any other value
// betrays an error in one of them.
TEST(OrbimapCommandLine, SizeResizesTheDocumentAndItsSelectionBeforeTheRun) {
  const std::string folder = TestFolder();
  HostImage image;
  InitImage(image, 4, 2, 1, false, 8);
  image.pixels.assign(8, 90);
  ASSERT_EQ(WriteImageFile(folder + "/flat.png", image).status, ImageIoStatus::ok);
  // The selection is given at the input's size.
  ASSERT_EQ(WriteImageFile(folder + "/mask.png", PatternImage(4, 2, 1, false, 8)).status,
            ImageIoStatus::ok);
  // The mask fits the 4 x 2 input, not the 600 x 300 document, yet the run must succeed; a mask of
  // the wrong size ends with exit code 3, as a case further down shows.
  const Outcome o = RunOrbimap(folder, {folder + "/flat.png", folder + "/big.png", "--size", "600x300",
                                        "--mask", folder + "/mask.png", "--set", "latitude=0", "--set",
                                        "longitude=0", "--set", "spin=0"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  HostImage result;
  ASSERT_EQ(ReadImageFile(folder + "/big.png", result).status, ImageIoStatus::ok);
  EXPECT_EQ(result.width, 600);
  EXPECT_EQ(result.height, 300);
  EXPECT_EQ(result.pixels, std::vector<uint8_t>(600 * 300, 90));
}

// A TIFF of five samples a pixel: multichannel.
void WriteFiveChannelTiff(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  // TIFFSetField takes variable arguments, so each value must have the type its tag expects: 32
  // bits for width and length, 16 for the tags below.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(5));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(8));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(PHOTOMETRIC_RGB));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
  // RGB accounts for three of the five samples; the other two have to be declared as extra
  // samples.
  uint16_t extras[2] = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(2), extras);
  // One row: 2 pixels * 5 samples * 1 byte = 10 bytes.
  uint8_t row[10] = {};
  TIFFWriteScanline(tif, row, 0, 0);
  TIFFClose(tif);
}

TEST(OrbimapCommandLine, ErrorsAreClearAndWriteNothing) {
  const std::string folder = TestFolder();
  const std::string good = folder + "/good.png", alpha = folder + "/alpha.png";
  ASSERT_EQ(WriteImageFile(good, PatternImage(20, 10, 3, false, 8)).status, ImageIoStatus::ok);
  ASSERT_EQ(WriteImageFile(alpha, PatternImage(20, 10, 3, true, 8)).status, ImageIoStatus::ok);
  ASSERT_EQ(WriteImageFile(folder + "/small-mask.png", PatternImage(5, 5, 1, false, 8)).status,
            ImageIoStatus::ok);
  { std::ofstream(folder + "/text.png") << "not an image"; }
  WriteFiveChannelTiff(folder + "/five.tif");
  // An output name taken by a folder, which must survive the failed write.
  std::filesystem::create_directory(folder + "/folder.png");
  const std::string out = folder + "/out.png";
#ifdef _WIN32
  const std::string pipe = "NUL";
#else
  // A pipe as the input: read, it would wait for a writer forever.
  const std::string pipe = folder + "/pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
#endif

  // Exit code 1 is for a bad command line, including setting values and output formats; 2 for an
  // input or mask that cannot be read; 3 for an image or mask that is refused; 4 for a plug-in
  // that does not load; 6 for a result that cannot be written.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{}, 1, "INPUT and an OUTPUT"},
      {{good, out, "--frobnicate"}, 1, "unknown option --frobnicate"},
      {{good, out, "--size", "10"}, 1, "--size 10"},
      {{good, out, "--size"}, 1, "--size needs a value"},
      {{good, out, "--set", "latitude"}, 1, "NAME=VALUE"},
      {{good, out, "--set", "nosuchname=1"}, 1, "nosuchname"},
      {{good, folder + "/out.bmp"}, 1, "unknown output format"},
      {{alpha, folder + "/out.jpg"}, 1, "JPEG"},
      {{folder + "/missing.png", out}, 2, "no such file"},
      {{folder + "/text.png", out}, 2, "not a JPEG, PNG or TIFF"},
      {{folder + "/folder.png", out}, 2, "is a folder"},
      {{pipe, out}, 2, "not an ordinary file"},
      {{good, out, "--set", "latitude=1e308"}, 1, "from -90 to 90"},
      {{good, out, "--set", "sharpen=nan"}, 1, "from 0 to 100"},
      {{folder + "/five.tif", out}, 3, "multichannel"},
      {{good, out, "--mask", folder + "/small-mask.png"}, 3, "selection mask"},
      {{good, out, "--mask", folder + "/missing.png"}, 2, "missing.png"},
      {{good, out, "--plugin", folder + "/missing-plugin"}, 4, "cannot be loaded"},
      {{good, folder + "/no-such-folder/out.png"}, 6, "cannot be created"},
      {{good, folder + "/folder.png"}, 6, "could not be written"},
  };
  for (const auto& c : cases) {
    std::string line;
    // Keeps the last path component of each argument for a short trace. Where there is no
    // separator, npos + 1 wraps to 0 and the argument stays whole: --size remains --size, while a
    // path ending in /good.png becomes good.png.
    for (const std::string& a : c.args) line += a.substr(a.find_last_of("/\\") + 1) + " ";
    SCOPED_TRACE(line);
    const Outcome o = RunOrbimap(folder, c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
    // Nothing deletes this file between cases, so if one run wrote it, the later cases would fail
    // as well; the first failure is the one to look at.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/folder.png"));
  // No temporary result file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

// Runs a plug-in that ends in a chosen way and checks how the program reports it. Two cases share
// exit code 5, so the message must tell them apart by the result and the step that gave it; -30100
// is kResultBadParameters in host/plugin_api.h.
TEST(OrbimapCommandLine, ThePluginsResultsBecomeExitCodes) {
  const std::string folder = TestFolder();
  const struct {
    int32_t width;  // the stand-in plug-in fails by the image's width
    int exitCode;
    const char* says;
  } cases[] = {
      {1, 3, "refused"},
      {2, 130, "cancelled"},
      {3, 5, "out of memory (prepare"},
      {4, 5, "result -30100 (finish"},
      {5, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // Names carry the width, so a result left by one case cannot be taken for another's.
    const std::string input = folder + "/w" + std::to_string(c.width) + ".png";
    const std::string output = folder + "/w" + std::to_string(c.width) + "-out.png";
    ASSERT_EQ(WriteImageFile(input, PatternImage(c.width, 2, 1, false, 8)).status,
              ImageIoStatus::ok);
    const Outcome o =
        RunOrbimap(folder, {input, output, "--plugin", NativePath(ORBIMAP_TEST_PLUGIN_PATH)});
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(std::filesystem::exists(output), c.exitCode == 0);
  }
}

// Help needs no input or output and goes to stdout, unlike the message for an empty command line,
// which goes to stderr with exit code 1.
TEST(OrbimapCommandLine, HelpListsTheOptionsAndExitCodes) {
  const std::string folder = TestFolder();
  const Outcome o = RunOrbimap(folder, {"--help"});
  EXPECT_EQ(o.exitCode, 0);
  for (const char* word : {"--set", "--list", "--settings", "--size", "--mask", "--dialog", "--print-descriptor",
                           "--plugin", "exit codes"}) {
    EXPECT_NE(o.out.find(word), std::string::npos) << word;
  }
}

TEST(OrbimapCommandLine, ListNamesTheSettingsAndAMenusValues) {
  const std::string folder = TestFolder();
  Outcome o = RunOrbimap(folder, {"--list"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  for (const char* word : {"latitude", "-90 to 90 degrees", "brick layers", "orbimap --list output"})
    EXPECT_NE(o.out.find(word), std::string::npos) << word;
  o = RunOrbimap(folder, {"--list", "output"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // The two spaces are part of the match, so a change to the list's column layout breaks this
  // check.
  EXPECT_NE(o.out.find("Wo70  stereographic"), std::string::npos) << o.out;
  o = RunOrbimap(folder, {"--list", "outputs"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("did you mean \"output\"?"), std::string::npos) << o.err;
  // A misspelt setting or value names the nearest.
  const std::string good = folder + "/good.png";
  ASSERT_EQ(WriteImageFile(good, PatternImage(20, 10, 3, false, 8)).status, ImageIoStatus::ok);
  // The value lacks an l and the capital, yet the suggestion must give the proper spelling.
  o = RunOrbimap(folder, {good, folder + "/out.png", "--set", "output=molweide"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("did you mean \"Mollweide\"?"), std::string::npos) << o.err;
}

}  // namespace
