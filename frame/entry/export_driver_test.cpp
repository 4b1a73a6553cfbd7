// The export driver in whole filter runs through the host's session.
#include "export/export_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "export/codec/maker.h"
#include "export/brick_files.h"
#include "export/export_layout.h"
#include "export/export_renders.h"
#include "export/mesh_export.h"
#include "export/test_psd_tools.h"
#include "frame/entry/source_test_host.h"
#include "frame/render_driver.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "platform/test_folder.h"

namespace {

// Runs exports inside whole filter runs and checks what they leave behind: files, result codes,
// the message and the settings. WithEngine starts a run on a prepared session, and its body sets
// gParams, takes an empty folder from ExportFolder and calls the export. The documents are then
// read back, inside the body or after the run, through psd-tools, ffmpeg, exiftool or identify,
// and tests that need a tool skip themselves without it. The tests share gParams, the one export
// folder path and, for the progress window, three globals, so a test must put back whatever
// outlives its own run.
constexpr double kPi = 3.141592653589793;

// An equirectangular panorama whose colour is a smooth function of the
// direction, different on every side, with no seam and no pole.
HostImage DirectionColourImage(int32_t width, int32_t height) {
  // Every channel is 0.5 plus at most 0.3 and 0.12 either way, so it stays within 0.08 to 0.92.
  // Scaled and rounded that is about 20 to 235, and the cast to a byte cannot overflow or clip.
  // Larger factors would break that.
  HostImage image;
  InitImage(image, width, height, 3, false, 8);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Pixel centres are sampled, hence the half. With a width of 512, column 0 lies at -pi +
      // pi/512 and column 511 at pi - pi/512, so the two edges are neighbours across the seam and
      // the image centre looks along +z.
      const double lon = ((x + 0.5) / width - 0.5) * 2.0 * kPi;
      const double lat = (0.5 - (y + 0.5) / height) * kPi;
      const double dx = std::cos(lat) * std::sin(lon), dy = std::sin(lat), dz = std::cos(lat) * std::cos(lon);
      const double rgb[3] = {0.5 + 0.3 * dx + 0.12 * std::sin(4.0 * dy + 2.0 * dz),
                             0.5 + 0.3 * dy + 0.12 * std::sin(5.0 * dx - dz),
                             0.5 + 0.3 * dz + 0.12 * std::cos(4.0 * dx * dy + 3.0 * dy)};
      for (int32_t c = 0; c < 3; ++c)
        image.pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(rgb[c] * 255.0 + 0.5);
    }
  return image;
}

// The pixels go out as they lie in memory, so the image must have three interleaved 8-bit channels
// and no row padding. The 255 in the header is the largest sample value.
void WritePpm(const HostImage& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
}

// The length handed over counts the terminating zero: a path of 7 characters is passed as 8.
PathRecord PathOf(const std::string& path) {
  PathRecord record;
  SetPathRecord(&record, path.c_str(), static_cast<int32_t>(path.size() + 1));
  return record;
}

// A fresh folder for the exports inside the run's test folder (which the
// run empties when it starts).
std::string ExportFolder() {
  // Each call asks for the same name and deletes what it finds there. A second call in one test
  // therefore wipes the files of the first, so check or read those before calling again. Tests
  // that compare two documents take the folder once.
  PathRecord temp;
  TempPathRecord(&temp, "exports");
  std::filesystem::remove_all(temp.path);
  std::filesystem::create_directories(temp.path);
  return temp.path;
}

// A start of the test's own: the engine of a real run, handed to body.
void WithEngine(HostSession& session, std::function<void(EngineState*)> body) {
  // The body returns nothing so that ASSERT macros can be used in it. A failed ASSERT leaves only
  // the body: the run still ends normally and the test goes on after WithEngine, which is why
  // later code checks again that its files were read.
  const HostRunResult run = RunSourceTest(session, [&](EngineState* engine) {
    InstallSchedulerHost();
    body(engine);
    return true;
  });
  EXPECT_TRUE(run.ok) << run.message;
}

// The layer's red, green and blue samples, interleaved.
std::vector<uint8_t> LayerRgb(const PsdProbe::Layer& layer) {
  // Takes one byte per sample, so it fits 8-bit documents only; LayerSamples handles 16 bits.
  // Channels 0, 1 and 2 must exist and be equally long, since the length of channel 0 bounds the
  // loop for all three.
  std::vector<uint8_t> rgb;
  const size_t n = layer.channels.at(0).size();
  for (size_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < 3; ++c) rgb.push_back(layer.channels.at(c)[i]);
  return rgb;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Pictures of different sizes, or an empty one from a view that was not written, score 0 and so
  // fail a check that asks for a high score.
  if (a.size() != b.size() || a.empty()) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(a.size());
  // Identical pictures would divide by zero, so they get a fixed 99, above any threshold used
  // here.
  return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Indexed by face id minus 1, as ids run from 1 to 6. The order is that of CubeFaceViewOf: id 1
// looks down and id 6 to the front. The same text ends the file's name and names its layer.
const char* const kCubeSuffixes[kCubeFaceCount] = {"_d", "_u", "_l", "_b", "_r", "_f"};

// The six faces of a cube map against ffmpeg's v360 filter, each face a
// rectilinear view of 90 degrees. The sign convention, fixed once on the left
// face (yaw) and the down face (pitch and roll): yaw = longitude, pitch =
// latitude, roll = -spin. A face turned the wrong way scores near 10 dB.
TEST(ExportDriver, TheCubeMapsSixFacesMatchFfmpegsViews) {
  SKIP_WITHOUT_PSD_TOOLS();
  SKIP_WITHOUT_TOOL("ffmpeg");
  constexpr int32_t kSide = 128;
  std::string folder;
  HostSession session;
  // 512 columns span 360 degrees, so a face's 90 degrees cover 128 of them, the same as kSide.
  // Faces and source are then about equally fine, and little of the difference comes from
  // resampling.
  session.image = DirectionColourImage(512, 256);
  WithEngine(session, [&](EngineState* engine) {
    folder = ExportFolder();
    const PathRecord path = PathOf(folder + "/Cube map.psd");
    gParams->exportKind = kExportKindCubeMap;
    gParams->cubeSide = kSide;
    EXPECT_EQ(ExportLayeredPsd(engine, gParams, &path, nullptr), kExportOk) << ExportMessage();
  });
  // The six documents and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 6);
  // Written only after the six documents are counted, because it goes into the same folder and
  // would be the seventh file.
  WritePpm(session.image, folder + "/pano.ppm");
  for (int32_t face = 1; face <= kCubeFaceCount; ++face) {
    SCOPED_TRACE(kCubeSuffixes[face - 1]);
    const PsdProbe probe = ProbePsd(folder + "/Cube map" + kCubeSuffixes[face - 1] + ".psd", folder);
    ASSERT_TRUE(probe.read) << probe.error;
    ASSERT_EQ(probe.layers.size(), 1u);
    EXPECT_EQ(probe.layers[0].name, kCubeSuffixes[face - 1]);
    EXPECT_EQ(probe.width, kSide);
    EXPECT_EQ(probe.height, kSide);
    const CubeFaceView v = CubeFaceViewOf(face);
    char filter[200];
    std::snprintf(filter, sizeof filter,
                  "v360=input=e:output=flat:yaw=%g:pitch=%g:roll=%g:h_fov=90:v_fov=90:w=%d:h=%d", v.longitude,
                  v.latitude, -v.spin, static_cast<int>(kSide), static_cast<int>(kSide));
    int code = -1;
    RunOutsideTool("ffmpeg -v error -y -i '" + folder + "/pano.ppm' -vf '" + filter +
                       "' -f rawvideo -pix_fmt rgb24 '" + folder + "/view.rgb'",
                   &code);
    // The view file has the same name for every face. Going on after a failed ffmpeg would compare
    // this face with the picture left from the one before.
    ASSERT_EQ(code, 0);
    // The raw rgb24 output has no header and interleaves its samples as LayerRgb does, so the two
    // can be compared byte by byte.
    EXPECT_GT(Psnr(LayerRgb(probe.layers[0]), ReadFileBytes(folder + "/view.rgb")), 40.0);
  }
}


// Every file in the folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted for comparison. Expected
  // lists must be in byte order: "My Cube.obj" comes before "My_Cube.jpg" because a space sorts
  // before an underscore. Folders are listed too, which the failing cube export relies on.
  std::sort(names.begin(), names.end());
  return names;
}

// How a command runs its export once its file is chosen.
enum class Command { kind, polyhedron, brickSphere };

// One row of the table: the settings a command needs and the files it must leave. The extension of
// the file name chooses between a PSD document and a JPEG, and the written list must be sorted as
// FilesIn sorts it.
struct ExportCase {
  const char* name;
  uint32_t kind;
  const char* file;
  std::vector<std::string> written;
  int32_t output;  // the output projection the export needs, 0 any
  Command command = Command::kind;
};

// The order of the rows matters. A row with output 0 keeps the projection set by the row before,
// so from "faces" on they all run with output 7. The last two rows go through commands of their
// own, which write several files under names derived from the one chosen.
const ExportCase kEveryExport[] = {
    {"cube map", kExportKindCubeMap, "Cube map.psd",
     {"Cube map_b.psd", "Cube map_d.psd", "Cube map_f.psd", "Cube map_l.psd", "Cube map_r.psd", "Cube map_u.psd"}, 0},
    {"faces", kExportKindPolyhedronFaces, "Poly faces.psd", {"Poly faces.psd"}, 7},
    {"whole image", kExportKindWholeImage, "whole.psd", {"whole.psd"}, 0},
    {"whole image as JPEG", kExportKindWholeImage, "whole.jpg", {"whole.jpg"}, 0},
    {"result", kExportKindResult, "Orbimap 2 result.psd", {"Orbimap 2 result.psd"}, 0},
    {"result as JPEG", kExportKindResult, "result.jpeg", {"result.jpeg"}, 0},
    {"face map", kExportKindFaceMap, "Polyhedron.psd", {"Polyhedron.psd"}, 7},
    {"sphere plan", kExportKindSpherePlan, "Sphere plan.psd", {"Sphere plan.psd"}, 0},
    {"polyhedron", kExportKindPolyhedronTexture, "My Cube.obj",
     {"My Cube.obj", "My_Cube.jpg", "My_Cube.mtl", "My_Cube.stl"}, 7, Command::polyhedron},
    {"brick sphere", kExportKindSpherePlan, "sphere", {"sphere.html", "sphere.ldr"}, 0, Command::brickSphere},
};

// The kind is passed on only for a plain export. The polyhedron and brick sphere commands take
// none, and their result codes are returned unchanged, so the caller checks all rows alike.
int16_t RunCommand(EngineState* engine, const ExportCase& c, const PathRecord* path, uint8_t* cancel) {
  switch (c.command) {
    case Command::polyhedron: return ExportPolyhedronObj(engine, gParams, path, cancel);
    case Command::brickSphere: return ExportBrickSphereFiles(engine, gParams, path, cancel);
    default: return ExportKindToFile(engine, gParams, c.kind, path, cancel);
  }
}

TEST(ExportDriver, EveryExportLeavesTheSettingsHostRectsZoomAndPanAsItFoundThem) {
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
  WithEngine(session, [&](EngineState* engine) {
    // The run's first render imports the source.
    ASSERT_TRUE(EnsureSourceImage(engine));
    // None of the view settings is zero, so an export that resets them for its own renders and
    // does not put them back is caught by the byte comparison below.
    gParams->latitude = 20.0f;
    gParams->longitude = 30.0f;
    gParams->spin = 10.0f;
    gParams->FOV = 120.0f;
    gParams->glue = 4;
    gParams->cubeSide = gParams->faceSize = 24;
    gParams->psdWidth = 40;
    gParams->psdHeight = 20;
    gParams->brickLayers = 10;
    // The brick sphere command writes its statistics page and LDraw model.
    gParams->spherePlan = 0;
    gParams->sphereStats = gParams->LDraw = 1;
    // The texture renders with its gaps transparent, and the tabs off.
    gParams->transparentGaps = 0;
    // This and the gaps are set to the opposite of what the texture render uses. If they already
    // had its values, a missing restore would go unnoticed.
    gParams->tabs = 20.0f;
    for (const ExportCase& c : kEveryExport) {
      SCOPED_TRACE(c.name);
      const std::string folder = ExportFolder();
      const PathRecord path = PathOf(folder + "/" + c.file);
      // Never set back to an earlier value, so it carries over into the following rows.
      if (c.output != 0) gParams->output = c.output;
      // The command's own changes: the kind, and for documents the path.
      gParams->exportKind = static_cast<int32_t>(c.kind);
      if (std::string(c.file).find(".psd") != std::string::npos) gParams->lastPsdPath = path;
      gParams->zoomDivisor = 2;
      gParams->panX = 14;
      gParams->panY = 6;
      // All eight edges differ, so a swapped edge or one rectangle written over the other shows up
      // in the comparison of the host views.
      SetInRect(VRect{1, 2, 3, 4});
      SetOutRect(VRect{5, 6, 7, 8});
      // The whole record is copied as raw bytes, which covers every field without naming it. It
      // must come after the last assignment to gParams and before the export; a setting changed in
      // between would be reported as the export's doing.
      const std::vector<uint8_t> settings(reinterpret_cast<uint8_t*>(gParams),
                                          reinterpret_cast<uint8_t*>(gParams) + sizeof(ParameterRecord));
      const HostView before = TakeHostView();
      uint8_t cancel = 0;
      EXPECT_EQ(RunCommand(engine, c, &path, &cancel), kExportOk) << ExportMessage();
      EXPECT_EQ(ExportMessage(), std::string());
      EXPECT_EQ(FilesIn(folder), c.written);
      ExpectSameView(before, TakeHostView());
      EXPECT_EQ(std::memcmp(settings.data(), gParams, sizeof(ParameterRecord)), 0);
      // Besides the settings, the shared workspace must be clean for the next row: no face
      // selected, no target image left pointing at the export's own, and no tiles kept in the
      // internal image.
      EXPECT_EQ(engine->workspace->outputNet.selectedFace, -1);
      EXPECT_EQ(engine->workspace->targetImage, nullptr);
      EXPECT_FALSE(ImageHasTiles(&engine->workspace->internalImage));
    }
  });
}

// A file named as the export's target before it runs.
void PlantFile(const std::string& path, const std::string& content) {
  // Binary mode keeps the content byte for byte, and the stream closes at the end of the function,
  // so the file is complete before the export meets it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string FileText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

#ifndef _WIN32
TEST(ExportDriver, AReadOnlyFolderTakesNoExport) {
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
  bool writable = false;
  WithEngine(session, [&](EngineState* engine) {
    const std::string folder = ExportFolder();
    // Read and execute let the folder be listed and its entries be looked up, while nothing can be
    // created in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The super-user writes into read-only folders.
    const std::string probe = folder + "/probe";
    if (FILE* file = std::fopen(probe.c_str(), "w")) {
      std::fclose(file);
      writable = true;
    }
    if (!writable) {
      const PathRecord path = PathOf(folder + "/result.psd");
      uint8_t cancel = 0;
      EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &path, &cancel), kFileOpenFailed);
      EXPECT_NE(std::string(ExportMessage()).find("result.psd"), std::string::npos);
    }
    // Given back even when the checks were left out, since the next ExportFolder call has to
    // delete this folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!writable) {
      EXPECT_TRUE(FilesIn(folder).empty());
    }
  });
  // The skip returns from the function it stands in. Inside the body it would end just the body,
  // so the finding is carried out in a flag and the test skips here, after the run has ended and
  // the permissions are restored.
  if (writable) GTEST_SKIP() << "this user writes into read-only folders";
}
#endif

TEST(ExportDriver, AnExportThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  HostSession session;
  session.image = SmoothPanoramaImage(96, 48, 3, false, 8);
  WithEngine(session, [&](EngineState* engine) {
    gParams->psdWidth = 200;
    gParams->psdHeight = 100;
    gParams->cubeSide = 64;
    uint8_t cancel = 0;
    {
      SCOPED_TRACE("no such folder");
      const std::string folder = ExportFolder();
      const PathRecord path = PathOf(folder + "/missing/result.psd");
      EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &path, &cancel), kFileOpenFailed);
      // The message has to name the path that failed, so that a user can tell which file was
      // meant.
      EXPECT_NE(std::string(ExportMessage()).find("missing/result.psd"), std::string::npos) << ExportMessage();
      EXPECT_TRUE(FilesIn(folder).empty());
    }
    {
      SCOPED_TRACE("a folder where a cube face goes");
      const std::string folder = ExportFolder();
      // A folder already has the name of face 4, so that file cannot be put in place while the
      // faces before it in the list can. This gives a failure in the middle of a set of six.
      std::filesystem::create_directory(folder + "/Cube map_b.psd");
      PlantFile(folder + "/Cube map_d.psd", "an older face");
      const PathRecord path = PathOf(folder + "/Cube map.psd");
      EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindCubeMap, &path, &cancel), kFileOpenFailed);
      EXPECT_NE(std::string(ExportMessage()).find("Cube map_b.psd"), std::string::npos) << ExportMessage();
      // The faces written before the failing one are gone again.
      EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Cube map_b.psd", "Cube map_d.psd"}));
      // The name alone would not prove much, since a new face would have the same one. The content
      // shows that the older file survived the failed export.
      EXPECT_EQ(FileText(folder + "/Cube map_d.psd"), "an older face");
    }
#ifndef _WIN32
    {
      SCOPED_TRACE("a full disk");
      // Files may grow to 20,000 bytes: a write past that fails as on a
      // full disk.
      const std::string folder = ExportFolder();
      PlantFile(folder + "/Orbimap 2 result.psd", "the older result");
      PlantFile(folder + "/whole.jpg", "the older picture");
      struct rlimit old;
      getrlimit(RLIMIT_FSIZE, &old);
      // By default a write past the limit ends the process with this signal. Ignored, the write
      // fails with an error instead, which the export can report.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit small = old;
      // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the
      // soft one again afterwards.
      small.rlim_cur = 20000;
      setrlimit(RLIMIT_FSIZE, &small);
      const PathRecord psd = PathOf(folder + "/Orbimap 2 result.psd");
      const int16_t psdResult = ExportKindToFile(engine, gParams, kExportKindResult, &psd, &cancel);
      // Copied at once, because the second export reports through the same ExportMessage.
      const std::string psdMessage = ExportMessage();
      // A JPEG of 200 x 100 pixels could stay below 20,000 bytes. This size, a hundred times the
      // pixels, makes it run into the limit as well.
      gParams->psdWidth = 2000;
      gParams->psdHeight = 1000;
      const PathRecord jpeg = PathOf(folder + "/whole.jpg");
      const int16_t jpegResult = ExportKindToFile(engine, gParams, kExportKindResult, &jpeg, &cancel);
      const std::string jpegMessage = ExportMessage();
      // Lifted before any check, because the limit holds for every file this process writes,
      // including one that the test's own output may go to.
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, SIG_DFL);
      EXPECT_EQ(psdResult, kFileWriteFailed);
      EXPECT_NE(psdMessage.find("disk"), std::string::npos) << psdMessage;
      EXPECT_EQ(jpegResult, kFileWriteFailed);
      EXPECT_NE(jpegMessage.find("disk"), std::string::npos) << jpegMessage;
      EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Orbimap 2 result.psd", "whole.jpg"}));
      EXPECT_EQ(FileText(folder + "/Orbimap 2 result.psd"), "the older result");
      EXPECT_EQ(FileText(folder + "/whole.jpg"), "the older picture");
    }
#endif
  });
}

// The dialog's progress window, as a test plays it.
bool gWindowOpen = false;
// Makes TestWindowRun raise the cancel flag. It is a global because the window is given as plain
// functions, which can capture nothing, so a test must set it back.
bool gCancelDuringJob = false;
int32_t gWindowRuns = 0;

bool TestWindowIsOpen() { return gWindowOpen; }
// Plays the modal window: the job has finished when this returns, so ExportKindToFile can answer
// with its result. The cancel goes into the workspace's flag and not the caller's byte, which lets
// the test check that the export passes it on.
void TestWindowRun(EngineState* engine, ParameterRecord* params) {
  ++gWindowRuns;
  // A cancel raised while the job runs.
  if (gCancelDuringJob) engine->workspace->exportCancel = 1;
  RunPendingExportJob(engine, params);
}

TEST(ExportDriver, TheProgressWindowRunsTheJobAndABusyOrCancelledExportWritesNothing) {
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
  WithEngine(session, [&](EngineState* engine) {
    const ExportProgressWindow window = {TestWindowIsOpen, TestWindowRun};
    // The driver is handed the address of a local, so it must be taken back before this body ends.
    // Use EXPECT and not ASSERT in between: an early return would leave the pointer behind for
    // later tests.
    SetExportProgressWindow(&window);
    gParams->cubeSide = 16;
    const std::string folder = ExportFolder();
    const PathRecord path = PathOf(folder + "/Cube map.psd");
    uint8_t cancel = 0;
    gWindowRuns = 0;
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindCubeMap, &path, &cancel), kExportOk);
    EXPECT_EQ(gWindowRuns, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(FilesIn(folder).size(), 6u);
    // A window open already: nothing starts.
    const std::string other = ExportFolder();
    // The folder was emptied again by the second ExportFolder call, so the six faces checked above
    // are gone and any file found from here on was written by a refused or cancelled export.
    const PathRecord otherPath = PathOf(other + "/Cube map.psd");
    gWindowOpen = true;
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindCubeMap, &otherPath, &cancel), kExportBusyOrCancelled);
    gWindowOpen = false;
    // Still 1: the busy export was turned away before its window ran.
    EXPECT_EQ(gWindowRuns, 1);
    EXPECT_TRUE(FilesIn(other).empty());
    // Cancelled while it runs: no file, the caller's byte raised.
    gCancelDuringJob = true;
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindCubeMap, &otherPath, &cancel), kExportBusyOrCancelled);
    gCancelDuringJob = false;
    // The cancel was raised in the workspace only, so a 1 here shows that it reached the caller's
    // byte.
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(FilesIn(other).empty());
    SetExportProgressWindow(nullptr);
  });
}

TEST(ExportDriver, TheHostsAbortCancelsASpherePlanAndWritesNothing) {
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
  session.options.abortRequested = true;
  // WithEngine cannot be used, as it expects the run to end well. The flag shows that the body was
  // reached and ran to its end, which the ignored run result would not tell.
  bool exported = false;
  // The run itself ends cancelled afterwards.
  RunSourceTest(session, [&](EngineState* engine) {
    InstallSchedulerHost();
    const std::string folder = ExportFolder();
    gParams->brickLayers = 5;
    uint8_t cancel = 0;
    const PathRecord path = PathOf(folder + "/plan.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindSpherePlan, &path, &cancel), kExportBusyOrCancelled);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(FilesIn(folder).empty());
    exported = true;
    return true;
  });
  EXPECT_TRUE(exported);
}

TEST(ExportDriver, DocumentsTooLargeAreRefusedBeforeRendering) {
  HostSession session;
  // The depth matters: the same 30,000 x 30,000 pixels with four 8-bit channels would come to 3.6
  // GB, below the 4 GB the message speaks of.
  session.image = SmoothPanoramaImage(64, 32, 3, false, 32);
  WithEngine(session, [&](EngineState* engine) {
    const std::string folder = ExportFolder();
    uint8_t cancel = 0;
    // 30,000 x 30,000 pixels of four floats: 14.4 GB of layer data.
    gParams->psdWidth = gParams->psdHeight = 30000;
    const PathRecord path = PathOf(folder + "/huge.psd");
    // Refused before the image is made (which would fail for want of memory).
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &path, &cancel), kExportTooLarge);
    EXPECT_NE(std::string(ExportMessage()).find("4 GB"), std::string::npos) << ExportMessage();
    EXPECT_TRUE(FilesIn(folder).empty());
  });
}

// The exported image of a result export as floats 0..1, read by psd-tools.
std::vector<double> LayerSamples(const PsdProbe& probe, int32_t channel) {
  // For depths of 8 and 16 bits. Two-byte samples are big-endian: the bytes 0x80 0x00 give 32768 /
  // 65535, about 0.5. The probe must hold a layer, since at() throws otherwise, and an incomplete
  // last sample is dropped.
  std::vector<double> out;
  const std::vector<uint8_t>& bytes = probe.layers.at(0).channels.at(channel);
  const size_t step = static_cast<size_t>(probe.depth / 8);
  for (size_t i = 0; i + step <= bytes.size(); i += step)
    out.push_back(step == 1 ? bytes[i] / 255.0 : (bytes[i] << 8 | bytes[i + 1]) / 65535.0);
  return out;
}

TEST(ExportDriver, AResultAtTheSourcesSizeBlendsOverTheSourceAndAtAnotherSizeOverNothing) {
  SKIP_WITHOUT_PSD_TOOLS();
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 16);
  std::string folder;
  WithEngine(session, [&](EngineState* engine) {
    folder = ExportFolder();
    // The render gives the source back; "darken" keeps the darker of it
    // and the pixel underneath.
    gParams->input = gParams->output = 1;
    gParams->latitude = gParams->longitude = gParams->spin = 0.0f;
    gParams->glue = 6;
    uint8_t cancel = 0;
    gParams->psdWidth = 64;
    gParams->psdHeight = 32;
    const PathRecord same = PathOf(folder + "/same.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &same, &cancel), kExportOk) << ExportMessage();
    gParams->psdWidth = 128;
    gParams->psdHeight = 64;
    const PathRecord other = PathOf(folder + "/other.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &other, &cancel), kExportOk) << ExportMessage();
  });
  const PsdProbe same = ProbePsd(folder + "/same.psd", folder);
  const PsdProbe other = ProbePsd(folder + "/other.psd", folder);
  ASSERT_TRUE(same.read && other.read);
  // A 16-bit image gives a 16-bit document.
  EXPECT_EQ(same.depth, 16);
  EXPECT_EQ(same.layers.at(0).name, "Layer 1");
  EXPECT_EQ(other.width, 128);
  // The means run over the colour channels only, without alpha, hence the division by three times
  // the number of pixels: 6,144 samples for the smaller document and 24,576 for the larger.
  double sameMean = 0.0, otherMean = 0.0;
  for (int32_t c = 0; c < 3; ++c) {
    for (double v : LayerSamples(same, c)) sameMean += v;
    for (double v : LayerSamples(other, c)) otherMean += v;
  }
  sameMean /= 3.0 * 64 * 32;
  otherMean /= 3.0 * 128 * 64;
  // Over the source the picture itself shows (its mean is 0.5); over
  // transparent black, black.
  EXPECT_GT(sameMean, 0.45);
  EXPECT_LT(otherMean, 0.02);
}

// An export image starts as transparent black, also where an earlier
// export's pixels lay in the memory it takes.
TEST(ExportDriver, AFreshExportImageHoldsNoEarlierPixels) {
  SKIP_WITHOUT_PSD_TOOLS();
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
  std::string folder;
  WithEngine(session, [&](EngineState* engine) {
    folder = ExportFolder();
    // Differs from the source's 64 x 32, so the result is blended over transparent black and not
    // over the source. At four 8-bit channels the picture needs 240,000 bytes, well within one of
    // the 1 MiB blocks below.
    gParams->psdWidth = 300;
    gParams->psdHeight = 200;
    uint8_t cancel = 0;
    const PathRecord first = PathOf(folder + "/first.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &first, &cancel), kExportOk);
    // Memory of the export image's size, written and given back, as a
    // render or an export before may leave it.
    std::vector<void*> blocks;
    // All eight blocks are held together before any is freed, so they are eight different pieces
    // of memory. One by one, the allocator could hand out the same piece each time.
    for (int32_t i = 0; i < 8; ++i) {
      blocks.push_back(std::malloc(size_t{1} << 20));
      if (blocks.back() != nullptr) std::memset(blocks.back(), 0xFF, size_t{1} << 20);
    }
    for (void* block : blocks) std::free(block);
    // "darken" keeps the darker of the picture and what lies underneath.
    gParams->glue = 6;
    const PathRecord second = PathOf(folder + "/second.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &second, &cancel), kExportOk);
  });
  const PsdProbe probe = ProbePsd(folder + "/second.psd", folder);
  ASSERT_TRUE(probe.read);
  // The darker of the picture and zero is zero. Had 0xFF bytes remained underneath, the picture
  // itself would show through and the first sample above zero would stop the test.
  for (int32_t c = 0; c < 3; ++c)
    for (double v : LayerSamples(probe, c)) ASSERT_EQ(v, 0.0);
}

TEST(ExportDriver, ExportRendersTakeEveryPixelAsSelected) {
  std::vector<uint8_t> plain, masked;
  for (const bool withMask : {false, true}) {
    HostSession session;
    session.image = SmoothPanoramaImage(64, 32, 3, false, 8);
    if (withMask) {
      // Nothing selected.
      InitImage(session.mask, 64, 32, 1, false, 8);
      std::fill(session.mask.pixels.begin(), session.mask.pixels.end(), 0);
    }
    WithEngine(session, [&](EngineState* engine) {
      const std::string folder = ExportFolder();
      // Turns the view away from the source. At the source's own size the result is blended over
      // the source, so pixels held back by the empty mask would keep the unturned picture and make
      // the two files differ.
      gParams->longitude = 90.0f;
      const PathRecord path = PathOf(folder + "/result.psd");
      uint8_t cancel = 0;
      gParams->psdWidth = 64;
      gParams->psdHeight = 32;
      EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindResult, &path, &cancel), kExportOk) << ExportMessage();
      (withMask ? masked : plain) = ReadFileBytes(folder + "/result.psd");
    });
  }
  // The layers and the merged image alike, byte for byte.
  const PsdSections a = PsdSectionsOf(plain), b = PsdSectionsOf(masked);
  // Each file is compared from its own offset, so the parts before the layer section may differ.
  // Both offsets must be known good before they are used to build the ranges.
  ASSERT_TRUE(a.whole && b.whole);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + static_cast<std::ptrdiff_t>(a.layerSectionAt), plain.end()),
            std::vector<uint8_t>(masked.begin() + static_cast<std::ptrdiff_t>(b.layerSectionAt), masked.end()));
}

TEST(ExportDriver, TheWholeImageAsJpegCarriesItsMetadata) {
  SKIP_WITHOUT_TOOL("exiftool");
  HostSession session;
  // The source has 16 bits a sample, so this also takes the JPEG export through its conversion to
  // 8 bits.
  session.image = SmoothPanoramaImage(96, 48, 3, false, 16);
  std::string folder;
  WithEngine(session, [&](EngineState* engine) {
    folder = ExportFolder();
    const PathRecord path = PathOf(folder + "/whole.jpg");
    uint8_t cancel = 0;
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindWholeImage, &path, &cancel), kExportOk) << ExportMessage();
  });
  const std::string tags =
      RunOutsideTool("exiftool -s -s -FileType -ImageWidth -ImageHeight -Comment -IPTC:all -EXIF:Software '" + folder +
                     "/whole.jpg'");
  // With -s given twice exiftool prints each tag as its short name, a colon and the value, which
  // is the form searched for here.
  for (const char* want : {"FileType: JPEG", "ImageWidth: 96", "ImageHeight: 48", "Keywords: Orbimap 2, panorama",
                           "Caption-Abstract: Made with Orbimap 2", "Software: Orbimap 2"})
    EXPECT_NE(tags.find(want), std::string::npos) << want << "\n" << tags;
  EXPECT_NE(tags.find(std::string("Comment: ") + kMakerWebAddress), std::string::npos) << tags;
}

TEST(ExportDriver, ImageMagickReadsTheDocumentsOfEveryDepth) {
  SKIP_WITHOUT_TOOL("identify");
  for (const int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    HostSession session;
    session.image = SmoothPanoramaImage(48, 24, 3, false, depth);
    std::string folder;
    WithEngine(session, [&](EngineState* engine) {
      folder = ExportFolder();
      const PathRecord path = PathOf(folder + "/whole.psd");
      uint8_t cancel = 0;
      EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindWholeImage, &path, &cancel), kExportOk);
    });
    int code = -1;
    const std::string info = RunOutsideTool("identify -format '%w %h %z\\n' '" + folder + "/whole.psd'", &code);
    EXPECT_EQ(code, 0);
    // identify prints one line for each image it finds in a document, layers included, so only the
    // first line is compared.
    EXPECT_EQ(info.substr(0, info.find('\n')), "48 24 " + std::to_string(depth)) << info;
  }
}

// The faces of the cube, each alone on a layer of its own, filling it.
TEST(ExportDriver, ThePolyhedronFacesLieOneOnEachLayer) {
  SKIP_WITHOUT_PSD_TOOLS();
  HostSession session;
  session.image = DirectionColourImage(256, 128);
  std::string folder;
  WithEngine(session, [&](EngineState* engine) {
    folder = ExportFolder();
    gParams->output = 7;  // cube
    gParams->faceSize = 48;
    gParams->tabs = 0.0f;
    const PathRecord path = PathOf(folder + "/Poly faces.psd");
    uint8_t cancel = 0;
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindPolyhedronFaces, &path, &cancel), kExportOk)
        << ExportMessage();
    // An output without faces has none to export.
    gParams->output = 1;
    // Output 1 has no faces, so this request must be refused with its own code and message, even
    // though the same call worked a moment ago.
    const PathRecord none = PathOf(folder + "/none.psd");
    EXPECT_EQ(ExportKindToFile(engine, gParams, kExportKindPolyhedronFaces, &none, &cancel), kExportUnavailable);
    EXPECT_NE(std::string(ExportMessage()).find("no polyhedron faces"), std::string::npos) << ExportMessage();
  });
  const PsdProbe probe = ProbePsd(folder + "/Poly faces.psd", folder);
  ASSERT_TRUE(probe.read) << probe.error;
  ASSERT_EQ(probe.layers.size(), 6u);
  EXPECT_EQ(probe.width, 48);
  EXPECT_EQ(probe.height, 48);
  std::vector<std::vector<uint8_t>> seen;
  for (size_t i = 0; i < probe.layers.size(); ++i) {
    SCOPED_TRACE(i);
    const PsdProbe::Layer& layer = probe.layers[i];
    EXPECT_EQ(layer.name, "face " + std::to_string(i + 1));
    // The square face covers its square layer.
    const std::vector<uint8_t>& alpha = layer.channels.at(-1);
    const size_t opaque = static_cast<size_t>(std::count(alpha.begin(), alpha.end(), 255));
    // A layer has 48 x 48 = 2,304 pixels, so more than 2,073 must be fully opaque. The remainder
    // leaves room for soft edges.
    EXPECT_GT(opaque, alpha.size() * 9 / 10);
    // Kept for comparing all 15 pairs. Below 25 dB the typical difference is more than 14 steps of
    // 255, so a face drawn twice under two names would fail.
    seen.push_back(LayerRgb(layer));
  }
  // Each face shows its own side of the sphere.
  for (size_t a = 0; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b) EXPECT_LT(Psnr(seen[a], seen[b]), 25.0) << a << " " << b;
}

TEST(ExportLayout, LayersAndTheirNamesFollowTheKind) {
  HostSession session;
  session.image = SmoothPanoramaImage(64, 32, 3, false, 16);
  WithEngine(session, [&](EngineState* engine) {
    ExportLayout layout;
    // The four sizes all differ, so each width and height checked below shows which setting the
    // layout took it from.
    gParams->cubeSide = 300;
    gParams->faceSize = 500;
    gParams->psdWidth = 40;
    gParams->psdHeight = 30;
    gParams->exportKind = kExportKindCubeMap;
    ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
    EXPECT_EQ(layout.layers, 6);
    EXPECT_EQ(layout.width, 300);
    EXPECT_EQ(layout.height, 300);
    EXPECT_EQ(layout.depthCode, kDepth16);
    gParams->exportKind = kExportKindResult;
    ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
    EXPECT_EQ(layout.width, 40);
    EXPECT_EQ(layout.height, 30);
    EXPECT_STREQ(LayerName(1, &layout), "Layer 1");
    gParams->exportKind = kExportKindWholeImage;
    ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
    // The source's own size, not the 40 x 30 still set for the result.
    EXPECT_EQ(layout.width, 64);
    EXPECT_EQ(layout.height, 32);
    gParams->exportKind = kExportKindFaceMap;
    ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
    EXPECT_EQ(layout.width, 1000);
    EXPECT_EQ(layout.height, 500);
    // A net without faces has no face to lay out.
    gParams->exportKind = kExportKindPolyhedronFaces;
    // This relies on the run starting with an output that has no faces, since the test sets none.
    EXPECT_FALSE(ComputeExportLayout(engine, gParams, &layout));
    gParams->exportKind = kExportKindPolyhedronTexture;
    ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
    EXPECT_STREQ(LayerName(3, &layout), "face 3");
    // Sphere plans: a layer per brick layer, the count clamped to 3..150,
    // 9 pixels a cell and one more.
    gParams->exportKind = kExportKindSpherePlan;
    // The sides give (side - 1) / 9 cells: 24, 8, 60 and 3. That fits 1.2 cells per layer of
    // bricks and 0.4 per layer of plates: 20 layers make 24 or 8, the clamped 150 plates make 60,
    // and 3 bricks make 3.6, cut to 3.
    struct {
      int32_t layers, plates, layoutLayers, side;
    } const plans[] = {{20, 0, 20, 217}, {20, 1, 20, 73}, {200, 1, 150, 541}, {-5, 0, 3, 28}};
    for (const auto& c : plans) {
      gParams->brickLayers = c.layers;
      gParams->brickPlates = c.plates;
      ASSERT_TRUE(ComputeExportLayout(engine, gParams, &layout));
      EXPECT_EQ(layout.layers, c.layoutLayers) << c.layers;
      EXPECT_EQ(layout.width, c.side) << c.layers;
      EXPECT_EQ(layout.height, c.side) << c.layers;
      // Computing the layout alone makes no cell grid, so the loop has nothing to free.
      EXPECT_EQ(layout.brick.cells, nullptr);
    }
  });
  // Sphere plans: one layer is the top; twenty run from the bottom.
  ExportLayout plan = {};
  // LayerName reads the layout alone, so a zeroed one filled in by hand is enough and no run is
  // needed.
  plan.kind = kExportKindSpherePlan;
  plan.layers = 1;
  EXPECT_STREQ(LayerName(1, &plan), "1 top");
  plan.layers = 20;
  EXPECT_STREQ(LayerName(1, &plan), "1 bottom");
  EXPECT_STREQ(LayerName(2, &plan), "2");
  EXPECT_STREQ(LayerName(19, &plan), "19");
  EXPECT_STREQ(LayerName(20, &plan), "20 top");
  // Cube faces by their id; another id names no face.
  ExportLayout cube = {};
  cube.kind = kExportKindCubeMap;
  for (int32_t face = 1; face <= kCubeFaceCount; ++face) {
    // The name follows the face id and not the layer number, which is 1 each time because every
    // cube document holds a single layer.
    cube.faceId = face;
    EXPECT_STREQ(LayerName(1, &cube), kCubeSuffixes[face - 1]);
  }
  cube.faceId = 0;
  // The fallback differs from the view's: an id of 0 gets the general layer name here, whereas
  // CubeFaceViewOf moves it to the nearest face.
  EXPECT_STREQ(LayerName(1, &cube), "Layer 1");
  // A face id below 1 renders face 1, one above 6 face 6.
  EXPECT_EQ(CubeFaceViewOf(0).latitude, -90.0f);
  EXPECT_EQ(CubeFaceViewOf(9).longitude, 0.0f);
  EXPECT_EQ(CubeFaceViewOf(9).latitude, 0.0f);
}

}  // namespace
