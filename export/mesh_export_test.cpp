// The geometry files' text from a hand-made net: one square solid face laid
// out twice (two pieces), with a tab triangle.
#include "export/mesh_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/codec/utc_clock.h"
#include "export/text_out.h"
#include "nets/poly_net.h"
#include "platform/files.h"
#include "platform/test_folder.h"

namespace {

// Unix seconds that lie 49506 seconds into their UTC day, which is the 13:45:06 the OBJ test looks
// for.
int64_t FixedClock() { return 1614865506; }

// Goes through a real file because TextOut writes to a file handle. The text is flushed before the
// handle is closed, and read back in binary mode so that a carriage return would show up in the
// result.
std::string WrittenText(const std::function<void(TextOut*)>& write) {
  const std::string path = TestFolder() + "/out.txt";
  FileHandle file = kNoFile;
  EXPECT_TRUE(PlatformOpenFile(path.c_str(), true, &file));
  auto out = std::make_unique<TextOut>();
  TextOutInit(out.get(), file);
  write(out.get());
  EXPECT_TRUE(TextOutFlush(out.get()));
  PlatformCloseFile(file);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The numbers after the line's first word(s) up to the count.
std::vector<double> NumbersOf(const std::string& line, size_t skipWords) {
  std::istringstream in(line);
  std::string word;
  for (size_t i = 0; i < skipWords; ++i) in >> word;
  std::vector<double> numbers;
  // Stops at the first token that is not a number. Leading blanks don't count as words, so an
  // indented "facet normal" line needs skipWords 2.
  for (double v; in >> v;) numbers.push_back(v);
  return numbers;
}

// Searching backwards from position 0 makes rfind a plain prefix test. The space in a lead such as
// "v " keeps vn and vt lines out.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& lead) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(lead, 0) == 0) lines.push_back(line);
  return lines;
}

// Solid face 0 is the unit square (one corner at x = 0.1); placed face
// `first` shows it in piece 1 at page vertices 0..3, the other placed face
// shows it again in piece 2 at page vertices 4..7. Triangles: two of the
// first placed face, two of the second, then a tab.
struct SquareNet {
  std::unique_ptr<PolyNet> net = std::make_unique<PolyNet>();
  // first has to be 0 or 1, as the other placed face is taken as 1 - first.
  explicit SquareNet(int32_t first) {
    InitNet(net.get());
    EXPECT_TRUE(AllocNetArrays(net.get(), nullptr, kNetMaxVertices, kNetMaxFaces));
    // The 0.1 breaks the square's symmetry, so swapped corners or a missed shift change the
    // printed numbers.
    const double corners[4][3] = {{0.1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t k = 0; k < 3; ++k) net->vertices3D[i][k] = corners[i][k];
    net->faceCount = net->placedCount = 2;
    // Entry 0 plays two parts: its 3D corners are the solid face, and its 2D corners are filled
    // below as a placed face.
    NetFace& solid = net->faces[0];
    solid.cornerCount3D = 4;
    for (uint32_t c = 0; c < 4; ++c) solid.corners3D[c] = c;
    for (int32_t p = 0; p < 2; ++p) {
      NetFace& placed = net->faces[p];
      placed.cornerCount2D = 4;
      // Both placed faces point at solid face 0 with no corner offset, so corner c of either one
      // leads to solid corner c. This is what makes them compete for the same face.
      placed.solidFace = 0;
      placed.cornerOffset = 0;
      const uint32_t page = p == first ? 0 : 4;
      for (uint32_t c = 0; c < 4; ++c) {
        placed.corners2D[c] = page + c;
        net->pageVertices[page + c].x = 0.1f * static_cast<float>(page + c);
        // Corners 0 and 1 lie at the top of the page and 2 and 3 halfway down, so page vertex 2 is
        // (0.2, 0.5).
        net->pageVertices[page + c].y = c < 2 ? 0.0f : 0.5f;
      }
    }
    const struct {
      uint32_t a, b, c;
      int16_t face;
      uint16_t piece;
      uint8_t extra;
    } triangles[] = {{0, 1, 2, static_cast<int16_t>(first), 1, 0},
                     {0, 2, 3, static_cast<int16_t>(first), 1, 0},
                     {4, 5, 6, static_cast<int16_t>(1 - first), 2, 0},
                     {4, 6, 7, static_cast<int16_t>(1 - first), 2, 0},
                     {0, 1, 4, -1, 1, 1}};
    // The fifth triangle is the tab: it has extra set and placedFace -1, and must never be marked.
    net->triangleCount = 0;
    for (const auto& t : triangles) {
      NetTriangle& tri = net->triangles[net->triangleCount++];
      tri.corners[0] = t.a;
      tri.corners[1] = t.b;
      tri.corners[2] = t.c;
      tri.placedFace = t.face;
      tri.piece = t.piece;
      tri.extra = t.extra;
    }
  }
  ~SquareNet() { FreeNetArrays(net.get(), nullptr); }
  std::vector<int> Exported() const {
    std::vector<int> flags;
    for (int32_t t = 0; t < net->triangleCount; ++t) flags.push_back(net->triangles[t].exported);
    return flags;
  }
};

// Running with first 0 and then 1 swaps which placed face belongs to piece 1 while the flags stay
// the same, so triangle order decides and not the number of the placed face.
TEST(MeshExport, EachSolidFaceIsWrittenOnceByThePieceThatReachesItFirstAndTabsNever) {
  const struct {
    int32_t first;  // the placed face of piece 1
  } cases[] = {{0}, {1}};
  for (const auto& c : cases) {
    SquareNet square(c.first);
    MarkVisibleFaces(square.net.get());
    EXPECT_EQ(square.Exported(), (std::vector<int>{1, 1, 0, 0, 0})) << c.first;
  }
  // The first piece in triangle order wins, whatever its number.
  SquareNet square(0);
  // Moves both triangles of piece 2 ahead of those of piece 1, so piece 2 now claims the solid
  // face.
  std::swap(square.net->triangles[0], square.net->triangles[2]);
  std::swap(square.net->triangles[1], square.net->triangles[3]);
  MarkVisibleFaces(square.net.get());
  EXPECT_EQ(square.Exported(), (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_EQ(square.net->triangles[0].piece, 2);
}

TEST(MeshExport, TheObjListsVerticesNormalsPagePositionsAndFacesInWrittenOrder) {
  SetMetadataClock(FixedClock);
  SquareNet square(0);
  MarkVisibleFaces(square.net.get());
  const std::string text = WrittenText([&](TextOut* out) { WriteObj(square.net.get(), out, "My_Shape"); });
  // The clock is shared state, so it is reset before the first check; an ASSERT that leaves the
  // test early can't pass the fixed time on to other tests.
  SetMetadataClock(nullptr);
  EXPECT_EQ(text.rfind("# Exported from Orbimap 2 ", 0), 0u) << text;
  EXPECT_NE(text.find("\n# on 4 March 2021 at 13:45:06\n\nmtllib My_Shape.mtl\n\ng OrbimapPolyhedron\n\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nusemtl My_Shape_material\n"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The y axis is turned over; 0.1 is printed as single precision rounds it.
  EXPECT_EQ(LinesStartingWith(text, "v "),
            (std::vector<std::string>{"v 0.10000000 -0.00000000 0.00000000", "v 1.00000000 -0.00000000 0.00000000",
                                      "v 1.00000000 -1.00000000 0.00000000", "v 0.00000000 -1.00000000 0.00000000"}));
  // One normal per written triangle, from its corners 2, 1, 0.
  const std::vector<std::string> vn = LinesStartingWith(text, "vn ");
  ASSERT_EQ(vn.size(), 2u);
  // Compared as numbers and not as text, so a component printed as -0.00000000 still equals 0.
  for (const std::string& line : vn) EXPECT_EQ(NumbersOf(line, 1), (std::vector<double>{0, 0, 1})) << line;
  // Page positions with v upward: the top of the page is 1.
  const std::vector<std::string> vt = LinesStartingWith(text, "vt ");
  // Eight, not four: the page vertices of the unmarked second piece are listed too, which keeps
  // the indexes in the f lines right.
  ASSERT_EQ(vt.size(), 8u);
  EXPECT_EQ(vt[0], "vt 0.00000000 1.00000000");
  EXPECT_EQ(vt[2], "vt 0.20000000 0.50000000");
  // The second triangle has corners 0, 2, 3; reversed and counted from 1 they become 4, 3, 1, with
  // normal 2.
  EXPECT_EQ(LinesStartingWith(text, "f "), (std::vector<std::string>{"f 3/3/1 2/2/1 1/1/1", "f 4/4/2 3/3/2 1/1/2"}));
}

// Stored vertex 2 is (1,1,0), so the flip gives (-1,1,0) and leaves y alone. In the STL the
// smallest x is then -1, which moves corner 0 from -0.1 to 0.9.
TEST(MeshExport, AFlippedNetTurnsOverXInEveryFile) {
  SquareNet square(0);
  square.net->exportFlip = 1;
  MarkVisibleFaces(square.net.get());
  const std::string obj = WrittenText([&](TextOut* out) { WriteObj(square.net.get(), out, "a"); });
  EXPECT_EQ(LinesStartingWith(obj, "v ")[2], "v -1.00000000 1.00000000 0.00000000");
  const std::string stl = WrittenText([&](TextOut* out) { WriteStl(square.net.get(), out, "square"); });
  // x turned over, y as stored, shifted to the origin.
  EXPECT_NE(stl.find("         vertex 0.000000E+00 1.000000E+00 0.000000E+00\n"
                     "         vertex 0.000000E+00 0.000000E+00 0.000000E+00\n"
                     "         vertex 9.000000E-01 0.000000E+00 0.000000E+00\n"),
            std::string::npos)
      << stl;
}

// Written y runs from -1 to 0, so the shift adds 1 to it, while the smallest x is already 0 at the
// fourth corner. Corner 0 therefore moves from (0.1, 0) to (0.1, 1).
TEST(MeshExport, TheStlHoldsTheWrittenTrianglesFromTheOrigin) {
  SquareNet square(0);
  MarkVisibleFaces(square.net.get());
  const std::string text = WrittenText([&](TextOut* out) { WriteStl(square.net.get(), out, "cube"); });
  EXPECT_EQ(text.rfind("solid cube from Orbimap\n", 0), 0u) << text;
  const std::vector<std::string> normals = LinesStartingWith(text, "   facet normal ");
  // An ASSERT, because the next line indexes the vector and must not run on an empty one.
  ASSERT_EQ(normals.size(), 2u);
  EXPECT_EQ(NumbersOf(normals[0], 2), (std::vector<double>{0, 0, 1}));
  // Corners 2, 1, 0 of the first triangle, moved so the smallest x and y are 0.
  EXPECT_NE(text.find("\n      outer loop\n"
                      "         vertex 1.000000E+00 0.000000E+00 0.000000E+00\n"
                      "         vertex 1.000000E+00 1.000000E+00 0.000000E+00\n"
                      "         vertex 1.000000E-01 1.000000E+00 0.000000E+00\n"
                      "      endloop\n   endfacet\n"),
            std::string::npos)
      << text;
  // Comparing the tail from this offset also proves that nothing follows the endsolid line.
  const size_t end = text.size() - std::string("endsolid cube from Orbimap\n").size();
  EXPECT_EQ(text.substr(end), "endsolid cube from Orbimap\n");
}

// Needs no net, since the material depends on the base name alone. The search starts at the end of
// the first line, so the maker's address in it is not checked.
TEST(MeshExport, TheMtlNamesTheMaterialAndTextureOfTheBase) {
  const std::string text = WrittenText([&](TextOut* out) { WriteMtl(out, "My_Shape"); });
  EXPECT_NE(text.find("\n#\n\nnewmtl My_Shape_material\nd 1.00000\nillum 2\nKd 1.0 1.0 1.0\nKa 1.0 1.0 1.0\n"
                      "Ks 0.5 0.5 0.9\nKe 0.0 0.0 0.0\nmap_Kd My_Shape.jpg\n"),
            std::string::npos)
      << text;
}

}  // namespace
