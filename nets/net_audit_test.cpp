// The audit of every built-in net this tree builds: its counts and binding,
// the closed solid behind it (also as admesh sees it), the flat faces as
// isometric, glued and non-overlapping copies of the solid's faces, the
// directions on a face as the gnomonic projection PROJ computes, their
// continuity across glued edges, and the page lookup against a brute-force
// search of every triangle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "nets/poly_net.h"
#include "platform/test_folder.h"
#include "platform/test_outside_tools.h"

namespace {

struct AuditCase {
  const char* name;
  int32_t shape;
  int32_t faces;
  int32_t vertices2D;  // the largest 2D vertex number of the face lists
  int32_t minCorners, maxCorners;
  int32_t gluedEdges;  // placed edges shared by two placed faces (bound nets)
  bool bound;      // the placed faces are bound to a closed solid
  bool flat;       // the solid has no volume (the pillow)
  bool congruent;  // every flat face is its solid face laid flat
  bool gnomonic;   // the directions on a flat face are its gnomonic image
  bool curved;     // the directions come from a curved-face mapper
};

const AuditCase kCases[] = {
    {"tetrahedron", 16, 4, 6, 3, 3, 3, true, false, true, true, false},
    {"cube", 18, 6, 14, 4, 4, 5, true, false, true, true, false},
    {"vertical cross", 75, 6, 16, 4, 4, 5, true, false, true, true, false},
    {"octahedron", 19, 8, 10, 3, 3, 7, true, false, true, true, false},
    {"dodecahedron", 9, 12, 38, 5, 5, 11, true, false, true, true, false},
    {"icosahedron", 23, 20, 22, 3, 3, 19, true, false, true, true, false},
    {"icomap", 17, 20, 22, 3, 3, 19, true, false, true, true, false},
    {"pillow", 83, 6, 6, 3, 3, 7, true, true, true, false, false},
    {"box", 29, 3, 8, 4, 4, 0, false, false, false, false, false},
    {"24 faces a", 0, 24, 50, 4, 4, 23, true, false, true, true, false},
    {"26 faces", 1, 26, 46, 3, 4, 25, true, false, true, true, false},
    {"soccer ball", 2, 32, 118, 5, 6, 31, true, false, true, true, false},
    {"32 faces", 3, 32, 58, 3, 5, 31, true, false, true, true, false},
    {"38 faces", 4, 38, 46, 3, 4, 37, true, false, true, true, false},
    {"60 faces", 5, 60, 122, 4, 4, 59, true, false, true, true, false},
    {"62 faces", 6, 62, 118, 3, 5, 61, true, false, true, true, false},
    {"14 faces", 7, 14, 22, 3, 4, 13, true, false, true, true, false},
    {"30 faces", 8, 30, 62, 4, 4, 29, true, false, true, true, false},
    {"24 faces b", 12, 24, 74, 5, 5, 23, true, false, true, true, false},
    {"spikeball", 13, 60, 220, 5, 5, 40, true, false, true, true, false},
    {"dodo", 20, 72, 240, 4, 10, 60, true, false, true, true, false},
    {"GID", 21, 132, 360, 4, 5, 120, true, false, true, true, false},
    {"conformal dodecahedron", 72, 120, 99, 3, 3, 142, true, false, true, false, true},
    {"balloon", 10, 33, 72, 3, 4, 0, false, false, true, true, false},
    {"paperlock", 11, 13, 44, 3, 4, 0, false, false, false, false, false},
    {"tetrahedron pieces", 15, 4, 12, 3, 3, 0, false, false, true, true, false},
    {"tetra tile", 24, 8, 9, 3, 3, 0, false, false, false, false, false},
    {"square", 28, 8, 9, 3, 3, 0, false, false, false, false, false},
};

// The solid face that placed face p shows: face p, but for the
// pentagonal icositetrahedron, whose fixed seed lays placed face 0 over
// 3D face 5 and placed face 5 over 3D face 0.
int32_t ExpectedSolidFace(int32_t shape, int32_t p) {
  if (shape == 12 && (p == 0 || p == 5)) return 5 - p;
  return p;
}

struct AuditParam {
  AuditCase net;
  uint32_t mode;
};

std::unique_ptr<PolyNet> Build(int32_t shape, uint32_t mode, float aspect = 0.75f, float tabSize = 0.165f) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  SetNetParams(net.get(), aspect, tabSize);
  BuildNet(net.get(), shape, mode, kFitToPage, 0.0, nullptr, 1);
  return net;
}

Vec2 Page(const PolyNet& net, uint32_t v) { return {net.pageVertices[v].x, net.pageVertices[v].y}; }

// The 3D vertex under placed corner k.
int32_t SolidVertex(const PolyNet& net, int32_t p, int32_t k) {
  int32_t f, c;
  PlacedCornerToFaceCorner(p, k, f, c, &net);
  return f < 0 ? -1 : static_cast<int32_t>(net.faces[f].corners3D[c]);
}

double Area2D(const std::vector<Vec2>& poly) {
  double a = 0.0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

// The area of a planar 3D face, concave ones included.
double Area3D(const PolyNet& net, int32_t f) {
  const NetFace& face = net.faces[f];
  Vec3 sum = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < face.cornerCount3D; ++k) {
    const Vec3 a = GetVertex3D(static_cast<int32_t>(face.corners3D[k]), &net);
    const Vec3 b = GetVertex3D(static_cast<int32_t>(face.corners3D[(k + 1) % face.cornerCount3D]), &net);
    const Vec3 c = Vec3Cross(a, b);
    sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
  }
  return 0.5 * Vec3Length(sum);
}

std::vector<Vec2> PlacedPolygon(const PolyNet& net, int32_t p) {
  std::vector<Vec2> poly;
  for (int32_t k = 0; k < net.faces[p].cornerCount2D; ++k) poly.push_back(Page(net, net.faces[p].corners2D[k]));
  return poly;
}

std::vector<Vec2> TrianglePolygon(const PolyNet& net, int32_t t) {
  std::vector<Vec2> poly;
  for (uint32_t corner : net.triangles[t].corners) poly.push_back(Page(net, corner));
  if (Area2D(poly) < 0) std::swap(poly[1], poly[2]);
  return poly;
}

// Whether the interiors of two convex polygons meet: no edge direction of
// either separates them (touching along an edge or at a corner is not
// meeting, containment and coincidence are).
bool ConvexInteriorsMeet(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
  for (const auto* poly : {&a, &b}) {
    for (size_t i = 0; i < poly->size(); ++i) {
      const Vec2& p = (*poly)[i];
      const Vec2& q = (*poly)[(i + 1) % poly->size()];
      const double nx = q.y - p.y, ny = p.x - q.x;
      const double length = std::hypot(nx, ny);
      double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
      for (const Vec2& v : a) {
        const double s = (v.x * nx + v.y * ny) / length;
        minA = std::fmin(minA, s);
        maxA = std::fmax(maxA, s);
      }
      for (const Vec2& v : b) {
        const double s = (v.x * nx + v.y * ny) / length;
        minB = std::fmin(minB, s);
        maxB = std::fmax(maxB, s);
      }
      if (maxA <= minB + 1e-6 || maxB <= minA + 1e-6) return false;
    }
  }
  return true;
}

Vec3 Unit(const float d[3]) {
  const double l = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
  return {d[0] / l, d[1] / l, d[2] / l};
}

// The direction of a page point in one triangle, as the lookup maps it.
bool DirectionIn(const PolyNet& net, int32_t t, Vec2 p, Vec3& out) {
  float w0, w1, w2;
  if (!PointInTriangle(t, static_cast<float>(p.x), static_cast<float>(p.y), w0, w1, w2, &net)) return false;
  FaceLookup lookup = {};
  uint8_t outside = 0;
  float d[3];
  MapNetPointToSphere(&net, w0, w1, w2, t, static_cast<float>(p.x), static_cast<float>(p.y), nullptr, d, &outside,
                      &lookup);
  out = Unit(d);
  return outside == 0;
}

class NetAudit : public testing::TestWithParam<std::tuple<AuditCase, uint32_t>> {
 protected:
  const AuditCase& Case() const { return std::get<0>(GetParam()); }
  uint32_t Mode() const { return std::get<1>(GetParam()); }
};

TEST_P(NetAudit, CountsAndBinding) {
  const AuditCase& c = Case();
  auto net = Build(c.shape, Mode());
  EXPECT_EQ(net->errorCode, 0);
  EXPECT_EQ(net->bindMismatch, 0);
  EXPECT_EQ(net->faceCount, c.faces);
  EXPECT_EQ(net->placedCount, c.faces);
  EXPECT_EQ(net->ownsArrays, 0);
  int32_t most = -1;
  for (int32_t p = 0; p < net->placedCount; ++p) {
    const NetFace& face = net->faces[p];
    EXPECT_GE(face.cornerCount2D, c.minCorners);
    EXPECT_LE(face.cornerCount2D, c.maxCorners);
    for (int32_t k = 0; k < face.cornerCount2D; ++k) most = std::max(most, static_cast<int32_t>(face.corners2D[k]));
    if (c.bound) {
      ASSERT_GE(face.solidFace, 0) << "placed face " << p;
      EXPECT_EQ(net->faces[face.solidFace].cornerCount3D, face.cornerCount2D);
    }
  }
  EXPECT_EQ(most + 1, c.vertices2D);
  // Face i of the 2D list lies over face i of the 3D list wherever the
  // binding can find it so (the tetrahedron's given lists pair otherwise).
  if (c.bound && c.shape != 16 && c.shape != 23) {
    for (int32_t p = 0; p < net->placedCount; ++p) EXPECT_EQ(net->faces[p].solidFace, ExpectedSolidFace(c.shape, p));
  }
}

TEST_P(NetAudit, TheSolidIsClosed) {
  const AuditCase& c = Case();
  if (!c.bound) GTEST_SKIP() << c.name << " has no 3D faces of its own";
  auto net = Build(c.shape, kNetModeSolid);
  // Vertices merged where they coincide (not for the flat pillow, whose two
  // sides meet at its centre).
  std::vector<int32_t> id(net->vertexCount3D);
  for (int32_t v = 0; v < net->vertexCount3D; ++v) {
    id[v] = v;
    if (c.flat) continue;
    for (int32_t w = 0; w < v; ++w)
      if (Vec3Distance(GetVertex3D(v, net.get()), GetVertex3D(w, net.get())) < 1e-9) {
        id[v] = id[w];
        break;
      }
  }
  std::map<std::pair<int32_t, int32_t>, int32_t> directed;
  std::set<int32_t> used;
  for (int32_t f = 0; f < net->faceCount; ++f) {
    const NetFace& face = net->faces[f];
    for (int32_t k = 0; k < face.cornerCount3D; ++k) {
      const int32_t a = id[face.corners3D[k]], b = id[face.corners3D[(k + 1) % face.cornerCount3D]];
      directed[{a, b}] += 1;
      used.insert(a);
    }
  }
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
  }
  const int32_t V = static_cast<int32_t>(used.size());
  const int32_t E = static_cast<int32_t>(directed.size()) / 2;
  EXPECT_EQ(V - E + net->faceCount, 2) << c.name;
}

// admesh reads the solid as an ASCII STL: one part, nothing degenerate,
// reversed or backwards, and (the pillow aside) a positive volume.
TEST_P(NetAudit, AdmeshFindsOneSoundPart) {
  const AuditCase& c = Case();
  if (!c.bound) GTEST_SKIP() << c.name << " has no 3D faces of its own";
  SKIP_WITHOUT_TOOL("admesh");
  auto net = Build(c.shape, kNetModeSolid);
  const std::filesystem::path path = std::filesystem::path(TestFolder()) / (std::to_string(c.shape) + ".stl");
  {
    std::ofstream stl(path);
    stl.precision(17);
    stl << "solid net\n";
    // Each face cut into the triangles of its placed face (concave faces
    // included), lifted onto the solid.
    for (int32_t t = 0; t < net->triangleCount; ++t) {
      const NetTriangle& tri = net->triangles[t];
      if (tri.extra) continue;
      Vec3 corner[3];
      for (int32_t k = 0; k < 3; ++k) corner[k] = GetVertex3D(net->vertex3DByNetVertex[tri.corners[k]], net.get());
      const Vec3 n = Vec3Normalize(Vec3Cross(Vec3Sub(corner[0], corner[1]), Vec3Sub(corner[0], corner[2])));
      stl << "facet normal " << n.x << " " << n.y << " " << n.z << "\nouter loop\n";
      for (const Vec3& v : corner) stl << "vertex " << v.x << " " << v.y << " " << v.z << "\n";
      stl << "endloop\nendfacet\n";
    }
    stl << "endsolid net\n";
  }
  // Both of its streams, so that its warnings are read too.
  const std::string report = RunOutsideTool("(admesh '" + path.string() + "' 2>&1)");
  EXPECT_EQ(OutsideToolValue(report, "Number of parts"), 1.0) << report;
  EXPECT_EQ(OutsideToolValue(report, "Degenerate facets"), 0.0) << report;
  EXPECT_EQ(OutsideToolValue(report, "Facets reversed"), 0.0) << report;
  EXPECT_EQ(OutsideToolValue(report, "Backwards edges"), 0.0) << report;
  EXPECT_EQ(report.find("Reversing all facets"), std::string::npos) << report;
  if (!c.flat) {
    EXPECT_GT(OutsideToolValue(report, "Volume"), 0.0) << report;
  }
}

// Every placed face is the solid's face laid flat: its edges and its area
// at one scale of the whole net, glued to its placed neighbours along the
// edge the two 3D faces share, and clear of the other faces of its piece.
TEST_P(NetAudit, FacesAreIsometricGluedAndApart) {
  const AuditCase& c = Case();
  auto net = Build(c.shape, Mode());
  const PolyNet& n = *net;
  std::vector<double> ratios;
  // The box is the isometric image of a cube: its edges shrink alike, its
  // faces are not congruent to the cube's. The other nets that are not
  // congruent (the square, the sheared tile, the map tiles) are left out.
  const bool edgesAlike = c.congruent || c.shape == 29;
  for (int32_t p = 0; p < n.placedCount && edgesAlike; ++p) {
    const NetFace& face = n.faces[p];
    for (int32_t k = 0; k < face.cornerCount2D; ++k) {
      const int32_t k1 = (k + 1) % face.cornerCount2D;
      const double flat = Vec3Distance({Page(n, face.corners2D[k]).x, Page(n, face.corners2D[k]).y, 0.0},
                                       {Page(n, face.corners2D[k1]).x, Page(n, face.corners2D[k1]).y, 0.0}) /
                          n.fitScale;
      const int32_t a = c.bound ? SolidVertex(n, p, k) : n.tableVertexMap[face.corners2D[k]];
      const int32_t b = c.bound ? SolidVertex(n, p, k1) : n.tableVertexMap[face.corners2D[k1]];
      ASSERT_GE(a, 0);
      ASSERT_GE(b, 0);
      ratios.push_back(flat / Vec3Distance(GetVertex3D(a, &n), GetVertex3D(b, &n)));
    }
    if (c.bound && c.congruent) {
      const double area = Area2D(PlacedPolygon(n, p)) / (double(n.fitScale) * n.fitScale);
      EXPECT_GT(area, 0.0) << "placed faces wind counter-clockwise in the table's numbers";
      ratios.push_back(std::sqrt(area / Area3D(n, face.solidFace)));
    }
  }
  for (double r : ratios) EXPECT_NEAR(r / ratios[0], 1.0, 2e-4) << c.name;

  int32_t links = 0;
  for (int32_t p = 0; p < n.placedCount && c.bound; ++p) {
    const NetFace& face = n.faces[p];
    for (int32_t k = 0; k < face.cornerCount2D; ++k) {
      const int32_t g = face.placedNeighbour[k];
      if (g < 0) continue;
      ++links;
      const int32_t gc = face.placedNeighbourCorner[k];
      const int32_t gPrev = (gc + n.faces[g].cornerCount2D - 1) % n.faces[g].cornerCount2D;
      // The same 3D edge, run the other way, and the 3D faces neighbours across it.
      EXPECT_EQ(SolidVertex(n, p, k), SolidVertex(n, g, gc));
      EXPECT_EQ(SolidVertex(n, p, (k + 1) % face.cornerCount2D), SolidVertex(n, g, gPrev));
      int32_t f, fc;
      PlacedCornerToFaceCorner(p, k, f, fc, &n);
      EXPECT_EQ(n.faces[f].solidNeighbour[fc], n.faces[g].solidFace);
    }
  }
  if (c.bound) {
    EXPECT_EQ(links, 2 * c.gluedEdges);
  }

  // The triangles of different faces (concave faces are cut into several)
  // meet at most along edges and corners.
  for (int32_t t = 0; t < n.triangleCount; ++t) {
    if (n.triangles[t].extra) continue;
    for (int32_t u = t + 1; u < n.triangleCount; ++u) {
      if (n.triangles[u].extra || n.triangles[u].placedFace == n.triangles[t].placedFace) continue;
      EXPECT_FALSE(ConvexInteriorsMeet(TrianglePolygon(n, t), TrianglePolygon(n, u)))
          << "faces " << n.triangles[t].placedFace << " and " << n.triangles[u].placedFace;
    }
  }
}

// On each flat face the directions are the gnomonic projection about the
// face's foot: PROJ's gnom maps them to a similarity image of the page
// points, turned but not mirrored, as the rectilinear output maps them
// (page right -x and page down -y looking along +z).
TEST_P(NetAudit, DirectionsOnAFaceAreGnomonic) {
  const AuditCase& c = Case();
  if (!c.gnomonic) GTEST_SKIP() << c.name << ": its faces are not the flat images of a solid's faces";
#ifdef _WIN32
  GTEST_SKIP() << "PROJ is not available on this platform";
#else
  if (std::system("command -v proj >/dev/null 2>&1") != 0) GTEST_SKIP() << "proj not installed";
  auto net = Build(c.shape, Mode());
  const PolyNet& n = *net;
  const std::filesystem::path path = std::filesystem::path(TestFolder()) / (std::to_string(c.shape) + "-lonlat.txt");
  for (int32_t p = 0; p < n.placedCount; ++p) {
    // Page samples inside the face's triangles and their directions.
    std::vector<Vec2> page;
    std::vector<Vec3> dirs;
    for (int32_t t = 0; t < n.triangleCount; ++t) {
      if (n.triangles[t].placedFace != p || n.triangles[t].extra) continue;
      const Vec2 a = Page(n, n.triangles[t].corners[0]), b = Page(n, n.triangles[t].corners[1]),
                 d = Page(n, n.triangles[t].corners[2]);
      for (const auto& w : {std::array<double, 3>{0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6},
                            {0.34, 0.33, 0.33}, {0.05, 0.45, 0.5}}) {
        const Vec2 q = {w[0] * a.x + w[1] * b.x + w[2] * d.x, w[0] * a.y + w[1] * b.y + w[2] * d.y};
        Vec3 dir;
        ASSERT_TRUE(DirectionIn(n, t, q, dir));
        page.push_back(q);
        dirs.push_back(dir);
      }
    }
    ASSERT_GE(page.size(), 5u);
    // The foot of the face's plane from the centre, as a direction.
    Vec3 corner[3];
    for (int32_t i = 0; i < 3; ++i) {
      const float* v = n.pageVertices[n.faces[p].corners2D[i]].direction;
      corner[i] = {v[0], v[1], v[2]};
    }
    Vec3 normal = Vec3Normalize(Vec3Cross(Vec3Sub(corner[0], corner[1]), Vec3Sub(corner[0], corner[2])));
    if (Vec3Dot(normal, corner[0]) < 0) normal = {-normal.x, -normal.y, -normal.z};
    const double lon0 = std::atan2(normal.x, normal.z) * 180 / kPi, lat0 = std::asin(normal.y) * 180 / kPi;
    {
      std::ofstream out(path);
      out.precision(17);
      for (const Vec3& v : dirs) out << std::atan2(v.x, v.z) * 180 / kPi << " " << std::asin(v.y) * 180 / kPi << "\n";
    }
    char command[512];
    std::snprintf(command, sizeof(command), "proj -f %%.15f +proj=gnom +R=1 +lon_0=%.15f +lat_0=%.15f < '%s'", lon0,
                  lat0, path.string().c_str());
    FILE* pipe = popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<Vec2> gnom;
    double x, y;
    while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2) gnom.push_back({x, y});
    pclose(pipe);
    ASSERT_EQ(gnom.size(), page.size());
    // The similarity X = a px - b py + tx, Y = b px + a py + ty through the
    // first two samples, checked on all.
    const double dpx = page[1].x - page[0].x, dpy = page[1].y - page[0].y;
    const double dgx = gnom[1].x - gnom[0].x, dgy = gnom[1].y - gnom[0].y;
    const double den = dpx * dpx + dpy * dpy;
    const double sa = (dgx * dpx + dgy * dpy) / den, sb = (dgy * dpx - dgx * dpy) / den;
    double worst = 0.0;
    for (size_t i = 0; i < page.size(); ++i) {
      const double px = page[i].x - page[0].x, py = page[i].y - page[0].y;
      const double ex = gnom[0].x + sa * px - sb * py, ey = gnom[0].y + sb * px + sa * py;
      worst = std::fmax(worst, std::hypot(ex - gnom[i].x, ey - gnom[i].y));
    }
    const double scale = std::hypot(sa, sb);
    EXPECT_LT(worst / scale, 1e-4) << c.name << " face " << p;
  }
#endif
}

// The direction a face shows at a point of its edge, found from inside the
// face (a point on the edge itself may fall between the triangles of both
// faces by the rounding of page positions): the directions at two points
// stepped in from the edge, carried on to the edge.
bool DirectionAtEdge(const PolyNet& net, int32_t face, Vec2 q, Vec2 inward, double step, Vec3& out) {
  Vec3 near = {0, 0, 0}, far = {0, 0, 0};
  bool inNear = false, inFar = false;
  const Vec2 qNear = {q.x + inward.x * step, q.y + inward.y * step};
  const Vec2 qFar = {q.x + inward.x * 2.0 * step, q.y + inward.y * 2.0 * step};
  for (int32_t t = 0; t < net.triangleCount; ++t) {
    if (net.triangles[t].extra || net.triangles[t].placedFace != face) continue;
    if (!inNear) inNear = DirectionIn(net, t, qNear, near);
    if (!inFar) inFar = DirectionIn(net, t, qFar, far);
  }
  out = {2.0 * near.x - far.x, 2.0 * near.y - far.y, 2.0 * near.z - far.z};
  return inNear && inFar;
}

// A point on a glued edge shows the same direction from either face.
TEST_P(NetAudit, DirectionsAgreeAcrossGluedEdges) {
  const AuditCase& c = Case();
  if (c.curved) GTEST_SKIP() << c.name << " takes its directions from a curved-face mapper";
  auto net = Build(c.shape, Mode());
  const PolyNet& n = *net;
  int32_t checked = 0;
  for (int32_t p = 0; p < n.placedCount; ++p) {
    const NetFace& face = n.faces[p];
    for (int32_t k = 0; k < face.cornerCount2D; ++k) {
      // The face across the edge on the page: the one that runs along it the
      // other way (the box's faces carry no placed links).
      const uint32_t from = face.corners2D[k], to = face.corners2D[(k + 1) % face.cornerCount2D];
      int32_t g = -1;
      for (int32_t q = 0; q < n.placedCount; ++q)
        for (int32_t kk = 0; kk < n.faces[q].cornerCount2D; ++kk)
          if (n.faces[q].corners2D[kk] == to && n.faces[q].corners2D[(kk + 1) % n.faces[q].cornerCount2D] == from) g = q;
      if (g < 0) continue;
      const Vec2 a = Page(n, from), b = Page(n, to);
      // Placed faces wind counter-clockwise in the page's numbers: the face
      // lies to the left of its edge.
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const Vec2 left = {-(b.y - a.y) / length, (b.x - a.x) / length};
      for (double s : {0.1, 0.37, 0.5, 0.81}) {
        const Vec2 q = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
        Vec3 mine, theirs;
        ASSERT_TRUE(DirectionAtEdge(n, p, q, left, 2e-4 * length, mine));
        ASSERT_TRUE(DirectionAtEdge(n, g, q, {-left.x, -left.y}, 2e-4 * length, theirs));
        EXPECT_LT(Vec3Distance(mine, theirs), 2e-5) << c.name << " faces " << p << ", " << g;
        ++checked;
      }
    }
  }
  if (c.gluedEdges > 0) {
    EXPECT_GT(checked, 0);
  }
}

// The lookup, with the sweep built per band of rows as the renderer builds
// it, against every triangle tried in turn.
TEST_P(NetAudit, LookupAgreesWithABruteForceSearch) {
  const AuditCase& c = Case();
  if (c.curved) GTEST_SKIP() << c.name << " takes its directions from a curved-face mapper";
  auto net = Build(c.shape, Mode());
  const PolyNet& n = *net;
  std::mt19937 random(c.shape);
  std::uniform_real_distribution<float> ux(-0.02f, 1.02f), uy(-0.02f, 0.77f);
  FaceLookup lookup = {};
  InitGeomList(&lookup.sweep);
  constexpr float kBand = 0.05f;
  int32_t faces = 0, tabs = 0;
  for (float top = -0.05f; top < 0.8f; top += kBand) {
    BuildFaceSweep(&n, top, top + kBand, -1, 0.002f, &lookup, -0.05f, 1.05f, 1);
    for (int32_t i = 0; i < 400; ++i) {
      const float x = ux(random);
      const float y = std::fmin(top + kBand, top + uy(random) * kBand / 0.79f);
      float d[3] = {9, 9, 9};
      uint8_t outside = 0;
      FindNetTriangle(d, &n, nullptr, x, y, &outside, &lookup);
      int32_t face = -1, tab = -1;
      std::set<int32_t> tabFaces;  // tabs of neighbouring pieces may overlap: any of them may answer
      for (int32_t t = 0; t < n.triangleCount; ++t) {
        float w0, w1, w2;
        if (!PointInTriangle(t, x, y, w0, w1, w2, &n)) continue;
        if (n.triangles[t].extra) {
          if (tab < 0) tab = t;
          tabFaces.insert(n.triangles[t].placedFace);
        } else if (face < 0) {
          face = t;
        }
      }
      if (face >= 0) {
        ++faces;
        ASSERT_EQ(outside, 0) << x << ", " << y;
        EXPECT_EQ(lookup.hit, 1);
        EXPECT_EQ(lookup.onTab, 0);
        Vec3 expected;
        ASSERT_TRUE(DirectionIn(n, face, {x, y}, expected));
        EXPECT_LT(Vec3Distance(Unit(d), expected), 2e-5) << x << ", " << y;
      } else if (tab >= 0) {
        ++tabs;
        EXPECT_EQ(outside, 1);
        EXPECT_EQ(lookup.onTab, 1) << x << ", " << y;
        EXPECT_EQ(tabFaces.count(lookup.tabFace), 1u) << x << ", " << y;
      } else {
        EXPECT_EQ(outside, 1);
        EXPECT_EQ(lookup.hit, 0) << x << ", " << y;
      }
    }
  }
  FreeFaceSweeps(&lookup, nullptr);
  EXPECT_GT(faces, 100);
  if (Mode() == kNetModeWhole) {
    EXPECT_GT(tabs, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltinNets, NetAudit,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(kNetModeWhole, kNetModeSolid)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name + (std::get<1>(info.param) == kNetModeWhole ? "_whole" : "_solid");
                         });

// The custom net holds nothing: every point lies outside, and it counts as
// built, so a second request with the same key leaves it alone.
TEST(CustomNet, IsEmptyAndBuiltOnce) {
  auto net = std::make_unique<PolyNet>();
  InitNet(net.get());
  const ShapeDescriptor custom = {22, 0, 0, 0.0f, kShapeSourceCaller};
  EnsureNet(1046, custom, net.get(), 0.5f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->triangleCount, 0);
  EXPECT_EQ(net->errorCode, 0);
  net->pageCentre[0] = 7.0f;  // a rebuild would set it again
  EnsureNet(1046, custom, net.get(), 0.5f, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
  EXPECT_EQ(net->pageCentre[0], 7.0f);
  FaceLookup lookup = {};
  InitGeomList(&lookup.sweep);
  BuildFaceSweep(net.get(), 0.0f, 0.5f, -1, 0.0f, &lookup, 0.0f, 1.0f, 1);
  float d[3];
  uint8_t outside = 0;
  FindNetTriangle(d, net.get(), nullptr, 0.5f, 0.25f, &outside, &lookup);
  EXPECT_EQ(outside, 1);
  EXPECT_EQ(lookup.hit, 0);
  FreeFaceSweeps(&lookup, nullptr);
}

}  // namespace
