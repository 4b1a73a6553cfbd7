/*
 * Turns the net of a polyhedron projection into OBJ, STL and MTL text that goes with a rendered
 * JPEG texture. ExportPolyhedronObj drives the work: it renders the texture, opens the three text
 * files, builds the net as a solid, marks its triangles, runs the writers and then publishes or
 * discards the files. MarkVisibleFaces has to run before WriteObj and WriteStl, because both pick
 * triangles by the exported flag and rely on it to mean that all three corners resolve. Both take
 * winding and normals from WriteOrder, so the two files describe the same facets.
 */
#include "export/mesh_export.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "export/codec/maker.h"
#include "export/codec/metadata.h"
#include "export/export_driver.h"
#include "export/export_file.h"
#include "export/text_out.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/parameter_record.h"
#include "nets/poly_net.h"
#include "projection/net_catalogue.h"
#include "projection/projection_names.h"
#include "projection/sphere/sphere_math.h"

namespace {

// Where corner k of triangle t lies: its page vertex and its 3D vertex.
struct TriangleCorner {
  // Zero-based index into pageVertices; WriteObj adds 1 when it prints it.
  int32_t pageVertex;
  int32_t vertex3D;
};

// The last corner of the triangle's placed face on the triangle's corner k,
// and the solid's corner behind it; false when there is none.
bool FindTriangleCorner(const PolyNet* net, int32_t t, int32_t k, TriangleCorner* out) {
  const NetTriangle& tri = net->triangles[t];
  const int32_t f = tri.placedFace;
  // A triangle outside any placed face, such as one with placedFace -1, stops here before the
  // value is used as an index.
  if (f < 0 || f >= net->faceCount) return false;
  const NetFace& placed = net->faces[f];
  int32_t c = -1;
  for (int32_t i = 0; i < placed.cornerCount2D && i < kNetMaxCorners; ++i)
    if (placed.corners2D[i] == tri.corners[k]) c = i;
  if (c < 0) return false;
  int32_t g = -1, m = -1;
  // g receives the solid face and m the corner on it. Both start at -1, so a lookup that leaves
  // them unset fails the range check below.
  PlacedCornerToFaceCorner(f, c, g, m, net);
  if (g < 0 || g >= net->faceCount || m < 0 || m >= net->faces[g].cornerCount3D) return false;
  const int32_t v = static_cast<int32_t>(net->faces[g].corners3D[m]);
  // kNetMaxVertices is also where WriteObj stops listing v and vt lines, so an accepted corner
  // stays within that limit.
  if (v < 0 || v >= kNetMaxVertices || placed.corners2D[c] >= static_cast<uint32_t>(kNetMaxVertices)) return false;
  out->pageVertex = static_cast<int32_t>(placed.corners2D[c]);
  out->vertex3D = v;
  return true;
}

// A 3D vertex as the files write it: y negated, or x alone negated for a
// net that asks for the flip.
Vec3 WrittenVertex(const PolyNet* net, int32_t i) {
  // Either branch negates exactly one axis, which mirrors the solid and reverses its winding.
  // WriteOrder reverses the corners to make up for it, so the two must change together.
  const Vec3 v = GetVertex3D(i, net);
  return net->exportFlip != 0 ? Vec3{-v.x, v.y, v.z} : Vec3{v.x, -v.y, v.z};
}

// The triangle's corners in the written order (its corners 2, 1, 0), their
// positions and the facet's normal.
struct WrittenTriangle {
  TriangleCorner corners[3];
  Vec3 p[3];
  Vec3 normal;
};

// Call this only for triangles that MarkVisibleFaces has flagged: the result of FindTriangleCorner
// is ignored here, and a corner that did not resolve would stay at vertex 0.
WrittenTriangle WriteOrder(const PolyNet* net, int32_t t) {
  WrittenTriangle w = {};
  for (int32_t i = 0; i < 3; ++i) {
    FindTriangleCorner(net, t, 2 - i, &w.corners[i]);
    w.p[i] = WrittenVertex(net, w.corners[i].vertex3D);
  }
  // Stored corners (0.1,0,0), (1,0,0), (1,1,0) are written as (1,-1,0), (1,0,0), (0.1,0,0). Then a
  // is (0,1,0), b is (-0.9,0,0), and their cross product (0,0,0.9) normalises to (0,0,1).
  const Vec3 a = {w.p[1].x - w.p[0].x, w.p[1].y - w.p[0].y, w.p[1].z - w.p[0].z};
  const Vec3 b = {w.p[2].x - w.p[1].x, w.p[2].y - w.p[1].y, w.p[2].z - w.p[1].z};
  w.normal = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  Normalize3d(w.normal);
  return w;
}

// Values are cut to single precision before printing, so eight decimals show the rounded float:
// 0.1 gives 0.10000000.
void PutFloat(TextOut* out, const char* lead, float value) {
  TextOutPrintf(out, "%s%.8f", lead, static_cast<double>(value));
}

void PutVector(TextOut* out, const char* tag, const Vec3& v) {
  TextOutPut(out, tag);
  PutFloat(out, " ", static_cast<float>(v.x));
  PutFloat(out, " ", static_cast<float>(v.y));
  PutFloat(out, " ", static_cast<float>(v.z));
  TextOutPut(out, "\n");
}

// The net of the projection as a solid without tabs, at the texture's
// detail.
void BuildSolid(PolyNet* net, int32_t projection) {
  ShapeDescriptor shape;
  GetShapeDescriptor(projection, &shape);
  net->selectedFace = -1;
  EnsureNet(projection, shape, net, 1.0f, 0.0f, kFitToPage, 0.0f, kNetModeSolid, HostBufferProcs(), 1);
}

}  // namespace

// Each solid face is claimed by the first piece that reaches it, through the face's tag. If pieces
// 1 and 2 both show face 0, the first triangle of piece 1 changes the tag from 0 to 1, its other
// triangles match that tag, and those of piece 2 find 1 instead of 2 and stay unmarked.
void MarkVisibleFaces(PolyNet* net) {
  FillFaceTags(0, net);
  const int32_t count = net->triangleCount < kNetMaxVertices ? net->triangleCount : kNetMaxVertices;
  for (int32_t t = 0; t < count; ++t) {
    NetTriangle& tri = net->triangles[t];
    // Cleared before any test, so a triangle skipped below does not keep a flag from an earlier
    // run.
    tri.exported = 0;
    if (tri.extra != 0) continue;
    TriangleCorner corners[3];
    if (!FindTriangleCorner(net, t, 0, &corners[0]) || !FindTriangleCorner(net, t, 1, &corners[1]) ||
        !FindTriangleCorner(net, t, 2, &corners[2]))
      continue;
    int32_t g = -1, m = -1;
    // Corner 0 is enough to find the solid face, since only g is used from this lookup.
    PlacedCornerToFaceCorner(tri.placedFace, 0, g, m, net);
    if (g < 0 || g >= net->faceCount) continue;
    const uint32_t tag = net->faces[g].tag;
    if (tag == 0) net->faces[g].tag = tri.piece;
    tri.exported = tag == 0 || tag == tri.piece ? 1 : 0;
  }
}

void WriteObj(const PolyNet* net, TextOut* out, const char* base) {
  char date[64];
  FormatExportDate(date, sizeof date);
  TextOutPrintf(out, "# Exported from Orbimap 2 %s\n# %s\n\nmtllib %s.mtl\n\ng OrbimapPolyhedron\n\n", kMakerWebAddress,
                date, base);
  const int32_t last3D = MaxVertex3DIndex(net);
  // Every 3D vertex is listed, even one that no exported triangle uses, because the f lines refer
  // to vertices by position in this list.
  for (int32_t i = 0; i <= last3D && i < kNetMaxVertices; ++i) PutVector(out, "v", WrittenVertex(net, i));
  TextOutPut(out, "\n");
  const int32_t count = net->triangleCount < kNetMaxVertices ? net->triangleCount : kNetMaxVertices;
  // Writes one normal per exported triangle, in triangle order. The face loop below counts normals
  // in the same order, so both loops need the same filter.
  for (int32_t t = 0; t < count; ++t)
    if (net->triangles[t].exported != 0) PutVector(out, "vn", WriteOrder(net, t).normal);
  TextOutPut(out, "\n");
  const int32_t lastPage = MaxNetVertexIndex(net);
  for (int32_t i = 0; i <= lastPage && i < kNetMaxVertices; ++i) {
    TextOutPut(out, "vt");
    PutFloat(out, " ", net->pageVertices[i].x);
    // Page y grows downward while OBJ texture v grows upward, so y 0 becomes 1 and y 0.5 stays
    // 0.5.
    PutFloat(out, " ", 1.0f - net->pageVertices[i].y);
    TextOutPut(out, "\n");
  }
  TextOutPrintf(out, "\nusemtl %s_material\n\n", base);
  if (count < 1) {
    TextOutPut(out, "\n");
    return;
  }
  // OBJ indexes start at 1, hence this start value and the + 1 on both vertex indexes. The counter
  // moves on only after a written face.
  int32_t normal = 1;
  for (int32_t t = 0; t < count; ++t) {
    if (net->triangles[t].exported == 0) continue;
    const WrittenTriangle w = WriteOrder(net, t);
    TextOutPut(out, "f");
    for (const TriangleCorner& c : w.corners)
      TextOutPrintf(out, " %d/%d/%d", static_cast<int>(c.vertex3D + 1), static_cast<int>(c.pageVertex + 1),
                    static_cast<int>(normal));
    TextOutPut(out, "\n");
    ++normal;
  }
  TextOutPut(out, "\n");
}

// The material name has to match the usemtl line of WriteObj, and the map_Kd name the texture
// file, so all of them are formed from the same base.
void WriteMtl(TextOut* out, const char* base) {
  TextOutPrintf(out, "# Exported from Orbimap 2 %s\n#\n\nnewmtl %s_material\n", kMakerWebAddress, base);
  TextOutPut(out, "d 1.00000\nillum 2\nKd 1.0 1.0 1.0\nKa 1.0 1.0 1.0\nKs 0.5 0.5 0.9\nKe 0.0 0.0 0.0\n");
  TextOutPrintf(out, "map_Kd %s.jpg\n", base);
}

void WriteStl(const PolyNet* net, TextOut* out, const char* name) {
  // The smallest written coordinate on each axis goes to 0.
  Vec3 low = {0.0, 0.0, 0.0};
  const int32_t last3D = MaxVertex3DIndex(net);
  for (int32_t i = 0; i <= last3D && i < kNetMaxVertices; ++i) {
    const Vec3 v = WrittenVertex(net, i);
    // The first vertex seeds the minimum; starting from 0 would leave a solid with only positive
    // coordinates away from the origin.
    if (i == 0 || v.x < low.x) low.x = v.x;
    if (i == 0 || v.y < low.y) low.y = v.y;
    if (i == 0 || v.z < low.z) low.z = v.z;
  }
  TextOutPrintf(out, "solid %s from Orbimap\n", name);
  const int32_t count = net->triangleCount < kNetMaxVertices ? net->triangleCount : kNetMaxVertices;
  for (int32_t t = 0; t < count; ++t) {
    if (net->triangles[t].exported == 0) continue;
    const WrittenTriangle w = WriteOrder(net, t);
    TextOutPrintf(out, "   facet normal %E %E %E\n      outer loop\n", w.normal.x, w.normal.y, w.normal.z);
    // With written y running from -1 to 0, low.y is -1 and the facet's y values become 0 to 1. The
    // shift leaves the normal unchanged.
    for (const Vec3& p : w.p) TextOutPrintf(out, "         vertex %E %E %E\n", p.x - low.x, p.y - low.y, p.z - low.z);
    TextOutPut(out, "      endloop\n   endfacet\n");
  }
  TextOutPrintf(out, "endsolid %s from Orbimap\n", name);
}

int16_t ExportPolyhedronObj(EngineState* engine, ParameterRecord* params, const PathRecord* objPath,
                            uint8_t* cancelOut) {
  ClearExportMessage();
  if (cancelOut != nullptr) *cancelOut = 0;
  if (engine == nullptr || engine->workspace == nullptr || params == nullptr)
    return ReportExportFailure(kExportNoImage, "the filter has no engine to export with");
  if (objPath == nullptr || objPath->path[0] == '\0')
    return ReportExportFailure(kFileOpenFailed, "no file was named for the polyhedron");
  if (!HasExportableNet(params->output))
    return ReportExportFailure(kExportUnavailable, "the output projection \"%s\" has no polyhedron to export",
                               OutputProjectionName(params->output));

  // The companions' names: the OBJ's name made safe once, for every file
  // and every link between them.
  PathRecord jpgPath, mtlPath, stlPath;
  // Filled by the first CompanionPath call alone; the other two pass null for it.
  char base[kPathCapacity];
  if (!CompanionPath(objPath, ".jpg", true, &jpgPath, base) ||
      !CompanionPath(objPath, ".mtl", true, &mtlPath, nullptr) ||
      !CompanionPath(objPath, ".stl", true, &stlPath, nullptr))
    return ReportExportFailure(kFileOpenFailed, "the names beside %s would be longer than %d characters",
                               objPath->path, static_cast<int>(kPathCapacity - 1));

  const float tabs = params->tabs;
  const int32_t output = params->output;
  // The texture, the solid and the STL's name all read these changed settings. From here on there
  // is no early return, so the restore at the end is always reached.
  params->tabs = 0.0f;
  params->output = PartnerProjection(output);

  params->exportKind = static_cast<int32_t>(kExportKindPolyhedronTexture);
  int16_t result = RunExportWithProgress(engine, params, &jpgPath, cancelOut, kExportJobFlatJpeg);

  ExportFile files[3];
  const PathRecord* paths[3] = {objPath, &stlPath, &mtlPath};
  int32_t opened = 0;
  TextOut* out = nullptr;
  if (result == kExportOk) {
    out = new (std::nothrow) TextOut;
    if (out == nullptr) result = ReportExportFailure(kExportNoImage, "not enough memory to write %s", objPath->path);
  }
  // All three files are opened before any text is written, and opened counts only successes, so
  // the clean-up loop touches just the files that exist.
  while (result == kExportOk && opened < 3) {
    if (OpenExportFile(paths[opened], &files[opened]) != kFileOk)
      result = ReportExportFailure(kFileOpenFailed, "cannot write %s: its folder is missing or cannot be written",
                                   paths[opened]->path);
    else
      ++opened;
  }
  if (result == kExportOk) {
    PolyNet* net = &engine->workspace->outputNet;
    BuildSolid(net, params->output);
    MarkVisibleFaces(net);
    for (int32_t i = 0; i < 3 && result == kExportOk; ++i) {
      // One TextOut serves the three files in turn, so each has to be flushed before the next is
      // attached. The order of files and paths matches the tests on i.
      TextOutInit(out, files[i].file);
      if (i == 0) WriteObj(net, out, base);
      if (i == 1) WriteStl(net, out, OutputProjectionName(params->output));
      if (i == 2) WriteMtl(out, base);
      if (!TextOutFlush(out))
        result = ReportExportFailure(kFileWriteFailed, "writing %s failed (is the disk full?)", paths[i]->path);
    }
    // The tags held piece numbers as scratch values for MarkVisibleFaces, so they go back to 0.
    FillFaceTags(0, net);
    FreeNetArrays(net, HostBufferProcs());
  }
  for (int32_t i = 0; i < opened; ++i) {
    if (result != kExportOk) {
      DiscardExportFile(&files[i]);
    } else if (PublishExportFile(&files[i]) != kFileOk) {
      result = ReportExportFailure(kFileWriteFailed, "writing %s failed (is the disk full?)", paths[i]->path);
    }
  }
  delete out;
  params->tabs = tabs;
  params->output = output;
  return result;
}
