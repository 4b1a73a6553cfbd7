// The brick sphere's and the polyhedron's files, exported through the
// dialog's buttons inside whole filter runs as a dialog script plays them,
// and checked by outside readers: admesh on the STL, assimp on the OBJ,
// tidy on the statistics page, psd-tools on the sphere plan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/control_table.h"
#include "dialog/dialog_script.h"
#include "dialog/option_dialogs.h"
#include "dialog/main_dialog.h"
#include "platform/test_outside_tools.h"
#include "export/test_psd_tools.h"
#include "frame/entry/dialog_run_test_support.h"
#include "frame/entry/plugin_main.h"
#include "frame/parameter_record.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "platform/files.h"
#include "platform/test_folder.h"
#include "projection/output_ids.h"

namespace {

namespace fs = std::filesystem;

// Reading in binary keeps each CR LF pair as written, which ParseLDraw depends on. A file that
// cannot be opened gives an empty string, so it is the caller's own checks that fail.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the lines that start with lead; an empty lead keeps them all. The trailing space in a lead
// matters: "v " takes vertices but not "vt" or "vn" lines. Only the LF is cut off, so a CR would
// stay on the line.
std::vector<std::string> Lines(const std::string& text, const std::string& lead = "") {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(lead, 0) == 0) lines.push_back(line);
  return lines;
}

// A count of assimp's summary ("Meshes:   1"); -1 when it is missing.
int AssimpCount(const std::string& info, const std::string& name) {
  std::smatch m;
  // The newline on each side ties the match to a whole line, so a name that merely ends another
  // label is not taken. No real count is negative, so -1 fails any comparison.
  if (!std::regex_search(info, m, std::regex("\n" + name + ": +(\\d+)\n"))) return -1;
  return std::stoi(m[1]);
}

// A panorama of six plain regions in the palette's own colours: the sky
// yellow, the ground green, and around the horizon the front (the middle of
// the image) red, the back blue, white to the right of the front and black
// to its left.
HostImage LetteredPanorama() {
  HostImage image;
  image.width = 64;
  image.height = 32;
  image.colourPlanes = 3;
  image.pixels.resize(64 * 32 * 3);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // The column's centre as a fraction of the width. Red is what is left when no branch
      // applies: columns 24 to 39 of rows 8 to 23. Black takes columns 8 to 23, white 40 to 55,
      // and blue wraps around the edges with 0 to 7 and 56 to 63.
      const double u = (x + 0.5) / 64.0;
      uint8_t rgb[3] = {242, 0, 42};  // red
      if (y < 8)
        rgb[0] = 251, rgb[1] = 225, rgb[2] = 11;  // yellow
      else if (y >= 24)
        rgb[0] = 0, rgb[1] = 143, rgb[2] = 81;  // green
      else if (u < 0.125 || u >= 0.875)
        rgb[0] = 52, rgb[1] = 77, rgb[2] = 153;  // blue
      else if (u >= 0.625)
        rgb[0] = rgb[1] = rgb[2] = 255;  // white
      else if (u < 0.375)
        rgb[0] = rgb[1] = rgb[2] = 0;  // black
      for (int32_t k = 0; k < 3; ++k) image.pixels[(y * 64 + x) * 3 + k] = rgb[k];
    }
  return image;
}

class GeometryExports : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    // Set after the base fixture's own setup. A test that needs another picture replaces it before
    // its call to Run.
    session_.image = SmoothPanoramaImage(256, 128, 3, false, 8);
  }

  // Hides the base class's Run to check its result as well. The check does not stop the test, so
  // the file checks after a failed run still report.
  void Run(std::function<void(MainDialog*)> play) {
    const HostRunResult run = DialogRunTest::Run(std::move(play));
    EXPECT_TRUE(run.ok) << run.message;
  }

  // A press that must play.
  static int32_t Press(MainDialog* dialog, int32_t id, const std::string& file, int32_t radio) {
    // The base class must be named here, as a plain Press would call this function again without
    // end.
    const int32_t outcome = DialogRunTest::Press(dialog, id, file, radio);
    EXPECT_EQ(outcome, kScriptPlayed) << dialog->fileFailure;
    return outcome;
  }

  static void SelectOutput(MainDialog* dialog, int32_t output) {
    // A failed ASSERT leaves only this helper, not the script that called it. The second one makes
    // sure that the selection reached the parameters the export works from.
    const DialogScriptCommand select = {kScriptSelect, kIdOutputList, 0, output, nullptr};
    ASSERT_EQ(PlayScriptCommand(dialog, select), kScriptPlayed);
    ASSERT_EQ(dialog->params->output, output);
  }
};

TEST_F(GeometryExports, TheStlOfEachClosedSolidIsOneSoundPartOfItsVolumeFromTheOrigin) {
  SKIP_WITHOUT_TOOL("admesh");
  // Volumes of the Platonic solids and the soccer ball (the truncated
  // icosahedron) of circumradius R.
  const double s3 = std::sqrt(3.0), s5 = std::sqrt(5.0);
  // Each volume goes through the edge length that belongs to circumradius r. For the cube the edge
  // is 2r/sqrt(3), so r = sqrt(3) gives edge 2 and volume 8; the tetrahedron within that same cube
  // gets 8/3.
  const struct {
    int32_t output;
    const char* name;  // of the files; the STL's header names the projection
    std::function<double(double)> volume;
    // Null means that the title equals the file name. Only the soccer ball differs, with an
    // underscore in the file name and a space in the title.
    const char* title = nullptr;
  } solids[] = {
      {kOutputTetrahedron, "tetrahedron", [=](double r) { return 8.0 * r * r * r / (9.0 * s3); }},
      {kOutputCube, "cube", [=](double r) { return std::pow(2.0 * r / s3, 3.0); }},
      {kOutputOctahedron, "octahedron", [](double r) { return 4.0 * r * r * r / 3.0; }},
      {kOutputDodecahedron, "dodecahedron",
       [=](double r) { return (15.0 + 7.0 * s5) / 4.0 * std::pow(4.0 * r / (s3 * (1.0 + s5)), 3.0); }},
      {kOutputIcosahedron, "icosahedron",
       [=](double r) { return 5.0 * (3.0 + s5) / 12.0 * std::pow(4.0 * r / std::sqrt(10.0 + 2.0 * s5), 3.0); }},
      {kOutputSoccerBall, "soccer_ball",
       [=](double r) { return (125.0 + 43.0 * s5) / 4.0 * std::pow(4.0 * r / std::sqrt(58.0 + 18.0 * s5), 3.0); },
       "soccer ball"},
  };
  // All six solids are exported in one run, so each export after the first also starts from what
  // the one before left in the dialog.
  Run([&](MainDialog* d) {
    for (const auto& solid : solids) {
      SelectOutput(d, solid.output);
      Press(d, kIdExportFaces, File(std::string(solid.name) + ".obj"), kRadioGeometry);
    }
  });
  for (const auto& solid : solids) {
    SCOPED_TRACE(solid.name);
    // The circumradius of the written vertices.
    double radius = 0.0;
    // The size is measured, not assumed, so the volume check holds at any scale. It takes the
    // OBJ's vertices to be centred on the origin, while the STL is expected to be shifted so that
    // its lowest corner lies there.
    for (const std::string& v : Lines(ReadText(File(std::string(solid.name) + ".obj")), "v ")) {
      double x = 0, y = 0, z = 0;
      ASSERT_EQ(std::sscanf(v.c_str(), "v %lf %lf %lf", &x, &y, &z), 3) << v;
      radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
    }
    ASSERT_GT(radius, 0.0);
    int exitCode = -1;
    const std::string report = RunOutsideTool("admesh \"" + File(std::string(solid.name) + ".stl") + "\"", &exitCode);
    ASSERT_EQ(exitCode, 0) << report;
    const std::string title = solid.title != nullptr ? solid.title : solid.name;
    EXPECT_NE(report.find("solid " + title + " from Orbimap"), std::string::npos) << report;
    // admesh repairs what it loads and counts the repairs, so the zeros below mean that the facets
    // already had the right winding and normals.
    EXPECT_EQ(OutsideToolValue(report, "Number of parts"), 1.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Backwards edges"), 0.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Normals fixed"), 0.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Facets reversed"), 0.0) << report;
    EXPECT_EQ(OutsideToolValue(report, "Total disconnected facets"), 0.0) << report;
    // The tolerance is relative, one part in ten thousand, because the volumes differ widely
    // between the solids.
    EXPECT_NEAR(OutsideToolValue(report, "Volume"), solid.volume(radius), 1e-4 * solid.volume(radius)) << report;
    for (const char* axis : {"Min X", "Min Y", "Min Z"}) EXPECT_EQ(OutsideToolValue(report, axis), 0.0) << axis;
  }
}

TEST_F(GeometryExports, AssimpLoadsTheObjWithItsOneMaterialAndTexture) {
  SKIP_WITHOUT_TOOL("assimp");
  // The OBJ keeps the chosen name, while its companions get a base name without the space. For the
  // name with bytes above 127 no base is prescribed; the test reads it from the OBJ and only asks
  // that all files agree on it.
  const struct {
    const char* chosen;
    const char* safe;  // the companions' base name
  } names[] = {{"My Shape.obj", "My_Shape"}, {"Cub\xE9 \xE0 moi.obj", nullptr}};
  float tabs = 0.0f;
  Run([&](MainDialog* d) {
    SelectOutput(d, kOutputCube);
    tabs = d->params->tabs;
    for (const auto& n : names) Press(d, kIdExportFaces, File(n.chosen), kRadioGeometry);
    // The export put the tabs and the output back.
    EXPECT_EQ(d->params->tabs, tabs);
    EXPECT_EQ(d->params->output, kOutputCube);
  });
  for (const auto& n : names) {
    SCOPED_TRACE(n.chosen);
    const std::string obj = ReadText(File(n.chosen));
    // The OBJ names its MTL and material; the MTL names that material and
    // the texture beside it.
    const std::vector<std::string> mtllib = Lines(obj, "mtllib ");
    const std::vector<std::string> usemtl = Lines(obj, "usemtl ");
    ASSERT_EQ(mtllib.size(), 1u);
    ASSERT_EQ(usemtl.size(), 1u);
    // Cuts the 7 characters of "mtllib " and the 4 of ".mtl": "mtllib My_Shape.mtl" has 19, which
    // leaves the 8 of "My_Shape".
    const std::string base = mtllib[0].substr(7, mtllib[0].size() - 7 - 4);
    if (n.safe != nullptr) {
      EXPECT_EQ(base, n.safe);
    }
    EXPECT_EQ(usemtl[0], "usemtl " + base + "_material");
    const std::string mtl = ReadText(File(base + ".mtl"));
    // Comparing whole lists also demands that there is exactly one such line.
    EXPECT_EQ(Lines(mtl, "newmtl "), std::vector<std::string>{"newmtl " + base + "_material"});
    EXPECT_EQ(Lines(mtl, "map_Kd "), std::vector<std::string>{"map_Kd " + base + ".jpg"});
    EXPECT_TRUE(fs::exists(File(base + ".jpg")));
    EXPECT_TRUE(fs::exists(File(base + ".stl")));
    int exitCode = -1;
    const std::string info = RunOutsideTool("assimp info \"" + File(n.chosen) + "\"", &exitCode);
    ASSERT_EQ(exitCode, 0) << info;
    EXPECT_EQ(AssimpCount(info, "Meshes"), 1) << info;
    EXPECT_EQ(AssimpCount(info, "Materials"), 1) << info;
    EXPECT_EQ(AssimpCount(info, "Faces"), static_cast<int>(Lines(obj, "f ").size())) << info;
    // Six square sides of two triangles each.
    EXPECT_EQ(Lines(obj, "f ").size(), 12u);
    EXPECT_NE(info.find("'" + base + "_material'"), std::string::npos) << info;
    EXPECT_NE(info.find("Texture Refs:\n    '" + base + ".jpg'"), std::string::npos) << info;
  }
  // The texture is the face size squared.
  if (OutsideToolAvailable("identify")) {
    const std::string size = RunOutsideTool("identify -format %wx%h \"" + File("My_Shape.jpg") + "\"");
    EXPECT_EQ(size, "500x500");
  }
}

TEST_F(GeometryExports, TheTexturesGapsAreFilledFromTheFacesAroundThem) {
  SKIP_WITHOUT_TOOL("convert");
  Run([&](MainDialog* d) {
    SelectOutput(d, kOutputCube);
    // A backdrop that the panorama never shows.
    d->params->backdropRed = d->params->backdropBlue = 0;
    // Full green at 16 bits per channel, with red and blue at zero, so backdrop left in the
    // texture is easy to tell from the picture.
    d->params->backdropGreen = 65535;
    d->params->faceSize = 128;
    Press(d, kIdExportFaces, File("cube.obj"), kRadioGeometry);
  });
  int exitCode = -1;
  // Raw output has no header, just three bytes per pixel, so the size check below also proves the
  // texture to be 128 pixels square.
  const std::string rgb = RunOutsideTool("convert \"" + File("cube.jpg") + "\" -depth 8 rgb:-", &exitCode);
  ASSERT_EQ(exitCode, 0);
  ASSERT_EQ(rgb.size(), 128u * 128u * 3u);
  // The panorama's channels lie within 0.1..0.9: neither the backdrop nor
  // the black of a transparent pixel is left anywhere.
  size_t backdrop = 0, black = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    // char may be signed: without the cast a byte of 200 would read as -56 and pass for dark.
    const int r = static_cast<uint8_t>(rgb[i]), g = static_cast<uint8_t>(rgb[i + 1]);
    const int b = static_cast<uint8_t>(rgb[i + 2]);
    // The panorama's range of 0.1 to 0.9 is about 25 to 230 in bytes. The limits here and below
    // lie outside it, which leaves some room for JPEG losses.
    if (g > 235 && r < 20 && b < 20) ++backdrop;
    if (r < 12 && g < 12 && b < 12) ++black;
  }
  EXPECT_EQ(backdrop, 0u);
  EXPECT_EQ(black, 0u);
}

TEST_F(GeometryExports, ATextureThatCannotBeWrittenLeavesNoGeometry) {
  // A folder where the texture should go.
  fs::create_directory(File("Solid.jpg"));
  Run([&](MainDialog* d) {
    SelectOutput(d, kOutputCube);
    const std::string file = File("Solid.obj");
    // Played directly, since the fixture's Press expects success. The command holds only a pointer
    // to the path, so the string must live until it has been played.
    const DialogScriptCommand press = {kScriptPress, kIdExportFaces, 0, kRadioGeometry, file.c_str()};
    EXPECT_EQ(PlayScriptCommand(d, press), kScriptCommandFailed);
    ASSERT_NE(d->fileFailure[0], '\0');
    EXPECT_NE(std::string(d->fileFailure).find("Solid.jpg"), std::string::npos) << d->fileFailure;
  });
  for (const char* name : {"Solid.obj", "Solid.mtl", "Solid.stl"}) EXPECT_FALSE(fs::exists(File(name))) << name;
}

// Part lines of an LDraw file by colour: their X, Y, Z.
struct LDrawParts {
  // Keyed by LDraw colour number; each inner vector holds x, y and z in that order.
  std::map<int, std::vector<std::vector<int>>> byColour;
  size_t count = 0;
};

// Checks the model's grammar line by line and gathers its parts.
LDrawParts ParseLDraw(const std::string& text, int32_t layers, int32_t layerHeight, int32_t width,
                      const char* part) {
  LDrawParts parts;
  // A doubled CR is what a text-mode write on Windows makes of a line that already ends in CR LF.
  EXPECT_EQ(text.find("\r\r"), std::string::npos);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without its CR LF at " << at;
    // Needed to end the loop: npos + 2 wraps around to 1, and the scan would start over without
    // end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  const std::regex head(R"(0 Lego sphere generated by Orbimap 2 on \d{1,2} [A-Z][a-z]+ \d{4} at \d\d:\d\d:\d\d)");
  // A part line gives the colour, the position and a 3 by 3 matrix. The pattern accepts only the
  // identity, so no part may be turned or scaled.
  const std::regex partLine(R"(1 (\d+) (-?\d+) (-?\d+) (-?\d+) 1 0 0 0 1 0 0 0 1 )" + std::string(part));
  const std::set<int> colours = {0, 1, 2, 4, 15, 14, 7, 8, 6, 12, 13, 10};
  EXPECT_TRUE(!lines.empty() && std::regex_match(lines[0], head)) << (lines.empty() ? "" : lines[0]);
  int32_t layer = 0;
  const int32_t half = width / 2;
  std::set<std::vector<int>> seen;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch m;
    if (line == "0 STEP") {
      // A step may stand only between two layers: after at least one layer and directly before the
      // next one's heading. None may follow the last layer.
      EXPECT_TRUE(layer >= 1 && i + 1 < lines.size() && lines[i + 1].rfind("0 Layer ", 0) == 0) << i;
    } else if (line.rfind("0 Layer ", 0) == 0) {
      ++layer;
      EXPECT_EQ(line, "0 Layer " + std::to_string(layer) + " of " + std::to_string(layers));
      if (layer > 1) {
        EXPECT_EQ(lines[i - 1], "0 STEP") << line;
      }
    } else if (std::regex_match(line, m, partLine)) {
      const int colour = std::stoi(m[1]), x = std::stoi(m[2]), y = std::stoi(m[3]), z = std::stoi(m[4]);
      EXPECT_TRUE(colours.count(colour)) << line;
      // LDraw's y points down, so higher layers get smaller values. With 20 layers of height 24,
      // layer 1 lies at 240 and layer 20 at 240 - 456 = -216.
      EXPECT_EQ(y, layers / 2 * layerHeight - layerHeight * (layer - 1)) << line;
      // Columns are 20 units apart and start at -20 * half. For width 24 that allows x from -240
      // to 220.
      EXPECT_TRUE(x % 20 == 0 && x >= -20 * half && x < -20 * half + 20 * width) << line;
      // Rows run the other way, so the open end is the negative one: for width 24, z goes from 240
      // down to -220.
      EXPECT_TRUE(z % 20 == 0 && z <= 20 * half && z > 20 * half - 20 * width) << line;
      EXPECT_TRUE(seen.insert({x, y, z}).second) << "two parts at " << line;
      parts.byColour[colour].push_back({x, y, z});
      ++parts.count;
    } else {
      // The one other line allowed is the closing "0", and only at the very end.
      EXPECT_TRUE(i + 1 == lines.size() && line == "0") << "line " << i << ": " << line;
    }
  }
  EXPECT_EQ(layer, layers);
  EXPECT_EQ(lines.empty() ? "" : lines.back(), "0");
  return parts;
}

// The filled cells of the statistics page: the sum of its totals.
size_t StatisticsTotal(const std::string& page) {
  size_t total = 0;
  const std::regex row(R"(([a-z -]+?) +(\d+) +(\d+)<br>)");
  // Adds the first number of each row; the second has to be there for the row to match but is not
  // counted.
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) total += std::stoul((*it)[2]);
  return total;
}

TEST_F(GeometryExports, TheStatisticsPageAndTheLDrawModelOfTwentyLayers) {
  // Both kinds give a model as wide as it is high: 20 layers of 24 make 480 units, as do 24
  // columns of 20, and 20 layers of 8 make 160, as do 8 columns of 20.
  const struct {
    int32_t plates;
    int32_t layerHeight, width;
    const char* part;
  } kinds[] = {{0, 24, 24, "3005.DAT"}, {1, 8, 8, "3024.DAT"}};
  Run([&](MainDialog* d) {
    d->params->brickLayers = 20;
    for (const auto& k : kinds) {
      d->params->brickPlates = k.plates;
      Press(d, kIdExportBrickSphere, File(std::string("sphere ") + k.part), kBrickResultStatistics | kBrickResultLDraw);
    }
  });
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.part);
    const std::string stem = File(std::string("sphere ") + k.part);
    // The extension is replaced, not appended: "sphere 3005.DAT" leads to "sphere 3005.html" and
    // "sphere 3005.ldr".
    const std::string page = ReadText(fs::path(stem).replace_extension(".html").string());
    const std::string model = ReadText(fs::path(stem).replace_extension(".ldr").string());
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(model.empty());
    EXPECT_NE(page.find("Cell count for 20-layer sphere:"), std::string::npos);
    const LDrawParts parts = ParseLDraw(model, 20, k.layerHeight, k.width, k.part);
    // Every filled cell is one part.
    EXPECT_GT(parts.count, 0u);
    EXPECT_EQ(parts.count, StatisticsTotal(page));
    if (OutsideToolAvailable("tidy")) {
      int exitCode = -1;
      const std::string report =
          RunOutsideTool("tidy -q -e \"" + fs::path(stem).replace_extension(".html").string() + "\" 2>&1", &exitCode);
      // tidy exits with 1 for mere warnings and 2 for errors, so warnings are accepted. Its
      // messages go to the error stream, hence the redirection above.
      EXPECT_LT(exitCode, 2) << report;
      EXPECT_EQ(report.find("Error:"), std::string::npos) << report;
    }
  }
}

TEST_F(GeometryExports, TheLDrawModelMirrorsTheSphereAsItsMappingSays) {
  session_.image = LetteredPanorama();
  Run([&](MainDialog* d) {
    d->params->brickLayers = 20;
    d->params->brickPlates = 0;
    Press(d, kIdExportBrickSphere, File("lettered"), kBrickResultLDraw);
  });
  // Only the model was asked for, so no statistics page may appear.
  EXPECT_FALSE(fs::exists(File("lettered.html")));
  const LDrawParts parts = ParseLDraw(ReadText(File("lettered.ldr")), 20, 24, 24, "3005.DAT");
  // The mean place of each colour's parts.
  auto mean = [&](int colour, int axis) {
    const auto& list = parts.byColour.at(colour);
    double sum = 0.0;
    for (const auto& p : list) sum += p[axis];
    return sum / static_cast<double>(list.size());
  };
  constexpr int kRed = 4, kBlue = 1, kYellow = 14, kGreen = 2, kWhite = 15, kBlack = 0;
  constexpr int X = 0, Y = 1, Z = 2;
  // Must come before the means, as at() throws for a colour that has no parts.
  for (int c : {kRed, kBlue, kYellow, kGreen, kWhite, kBlack}) ASSERT_TRUE(parts.byColour.count(c)) << c;
  // The front along +X, the sky up (LDraw's y points down), and the view's
  // right (white) toward +Z: a mirror image, as the columns run along X and
  // the rows toward -Z.
  EXPECT_GT(mean(kRed, X), 100.0);
  EXPECT_LT(mean(kBlue, X), -100.0);
  EXPECT_LT(mean(kYellow, Y), -100.0);
  EXPECT_GT(mean(kGreen, Y), 100.0);
  EXPECT_GT(mean(kWhite, Z), 100.0);
  EXPECT_LT(mean(kBlack, Z), -100.0);
}

TEST_F(GeometryExports, TheSpherePlanHasALayerPerBrickLayer) {
  if (PythonWithPsdTools().empty()) GTEST_SKIP() << "psd-tools is not installed";
  // Replaces the fixture's picture before the run; the plan is expected to have a depth of 16
  // below.
  session_.image = SmoothPanoramaImage(256, 128, 3, false, 16);
  Run([&](MainDialog* d) {
    d->params->brickLayers = 20;
    d->params->brickPlates = 1;
    Press(d, kIdExportBrickSphere, File("plan.psd"), kBrickResultPlan);
    // Checked inside the script, while the dialog and its parameters are at hand.
    EXPECT_EQ(std::string(d->params->lastPsdPath.path), File("plan.psd"));
  });
  EXPECT_FALSE(fs::exists(File("plan.ldr")));
  const PsdProbe probe = ProbePsd(File("plan.psd"), folder_.string());
  EXPECT_EQ(probe.width, 73);
  EXPECT_EQ(probe.height, 73);
  EXPECT_EQ(probe.depth, 16);
  ASSERT_EQ(probe.layers.size(), 20u);
  // Layers are listed from the bottom up and numbered from 1, so index 9 is "10". Of the names
  // checked, the two end layers also say which end they are.
  EXPECT_EQ(probe.layers[0].name, "1 bottom");
  EXPECT_EQ(probe.layers[9].name, "10");
  EXPECT_EQ(probe.layers[19].name, "20 top");
}

}  // namespace
