// Dual shapes and the rhombic hexecontahedron.
#include "nets/dual_shapes.h"

#include <cstring>

#include "platform/memory.h"

namespace {

#include "nets/hexecontahedron_table.inc"

// Bounds the walk in WalkVertexFaces, which otherwise ends only on returning to its start face or
// on an invalid link; a ring of links that misses the start face would loop for ever.
constexpr int32_t kWalkLimit = 300;

void FinishSolid(PolyNet* net) {
  ComputeFaceGeometry(net);
  LinkSolidFaces(net);
}

Vec3 FacePoint(const NetFace& face) { return {face.facePoint[0], face.facePoint[1], face.facePoint[2]}; }

// The ids whose finished solid BuildDualShapeById shifts by 0.4 along x.
bool OffCentre(int32_t shapeId) {
  switch (shapeId) {
    case 211: case 214: case 215: case 219: case 221: case 222: case 223: case 224: case 225: case 226:
    case 227: case 228: case 229:
      return true;
    default:
      return false;
  }
}

}  // namespace

void WalkVertexFaces(const PolyNet* base, int32_t face, int32_t corner, PolyNet* net, const PointSetOptions& options,
                     int32_t dualIndex, uint8_t (*visited)[kNetMaxCorners]) {
  GeomNode polygon;
  InitGeomList(&polygon);
  const NetFace& first = base->faces[face];
  // The start face's point goes in before the loop, because the loop adds only the face it steps
  // to. Points within mergeTol merge, so the polygon can have fewer points than the walk has
  // faces.
  AddPointIfFar(FacePoint(first), &polygon, static_cast<int32_t>(first.faceKey), options.mergeTol);
  int32_t g = face, e = corner;
  for (int32_t step = 0; step < kWalkLimit; ++step) {
    // Marked before the exit test, so the last edge of the walk is recorded too and the scan in
    // BuildDualShape does not start from it again.
    visited[g][e] = 1;
    const int32_t h = base->faces[g].solidNeighbour[e];
    const int32_t c = base->faces[g].solidNeighbourCorner[e];
    // h == face closes the ring. The other tests catch an edge without a valid neighbour; the walk
    // then stops there and keeps the points gathered so far.
    if (h == face || h < 0 || h >= base->faceCount || c < 0 || c >= base->faces[h].cornerCount3D) break;
    AddPointIfFar(FacePoint(base->faces[h]), &polygon, static_cast<int32_t>(base->faces[h].faceKey),
                  options.mergeTol);
    // The edge of h that ends at the vertex walked round.
    e = PrevCorner3D(base, h, PrevCorner3D(base, h, c));
    g = h;
  }
  GeomNode centre;
  InitGeomNode(&centre);
  // Edge k runs from corner k to the next one, so this is the vertex at the end of the starting
  // edge. If it is out of range no faces are added, but the marks stay set.
  const int32_t v = static_cast<int32_t>(first.corners3D[NextCorner3D(base, face, corner)]);
  if (v >= 0 && v < base->vertexCount3D) {
    const Vec3 p = GetVertex3D(v, base);
    centre.point[0] = p.x;
    centre.point[1] = p.y;
    centre.point[2] = p.z;
    centre.key = dualIndex;
    centre.tag = 0xFFFF;
    PolygonToFaces(&polygon, &centre, net, options);
  }
  FreeGeomList(&polygon);
}

void BuildDualShape(PolyNet* net, BufferProcs* bufferProcs, int32_t baseShape, const PointSetOptions& options) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  int64_t handle = -1, marksHandle = -1;
  auto* base = static_cast<PolyNet*>(AllocBlock(static_cast<int32_t>(sizeof(PolyNet)), &handle, bufferProcs));
  auto* visited = static_cast<uint8_t(*)[kNetMaxCorners]>(
      AllocBlock(static_cast<int32_t>(sizeof(uint8_t[kNetMaxFaces][kNetMaxCorners])), &marksHandle, bufferProcs));
  if (base != nullptr && visited != nullptr) {
    // The scan below takes a nonzero byte as already walked, so all marks must start at 0.
    std::memset(visited, 0, sizeof(uint8_t[kNetMaxFaces][kNetMaxCorners]));
    InitNet(base);
    // The page and tab settings come from net, so the caller must have initialised it before this
    // call.
    SetNetParams(base, net->pageRect[3], net->tabSize);
    base->netContext = net->netContext;
    BuildNet(base, baseShape, kNetModeSolid, kFitNone, 0.0, bufferProcs, 1);
    CopyPointSetOptions(options, net);
    int32_t dualIndex = 0;
    // One walk marks edges in several faces, and the scan skips those later. dualIndex rises with
    // each walk started, even one that adds no faces, so group keys can have gaps.
    for (int32_t f = 0; f < base->faceCount; ++f)
      for (int32_t k = 0; k < base->faces[f].cornerCount3D && k < kNetMaxCorners; ++k)
        if (!visited[f][k]) WalkVertexFaces(base, f, k, net, options, dualIndex++, visited);
    FreeNetArrays(base, bufferProcs);
  }
  FreeBlock(&visited, &marksHandle, bufferProcs);
  FreeBlock(&base, &handle, bufferProcs);
  FinishSolid(net);
}

void BuildDualShapeById(PolyNet* net, BufferProcs* bufferProcs, int32_t shapeId) {
  PointSetOptions options;
  InitPointSetOptions(options);
  options.cutMode = 0;
  options.overlapTestOff = 0;
  BuildDualShape(net, bufferProcs, DualShapeBase(shapeId), options);
  // The base's curves, traced again over its points, cut the dual along
  // the edges between the points they join.
  GeomNode points, segments;
  InitGeomList(&points);
  InitGeomList(&segments);
  PointSetOptions baseOptions;
  InitPointSetOptions(baseOptions);
  baseOptions.curveSegments = &segments;
  // Same base id as the dual above, so the points traced here can be matched to the dual's
  // vertices.
  GeneratePointSet(&points, baseOptions, DualShapeBase(shapeId));
  MatchPointsToVertices(&points, net);
  MarkEdgesFromLists(&points, &segments, net);
  FreeGeomList(&segments);
  FreeGeomList(&points);
  net->relinkPieces = 1;
  net->facesPerPiece = 96;
  net->depthFirstGrow = 1;
  net->pieceOrientation = (shapeId == 215 || shapeId == 221) ? 6 : 5;
  // The shift comes last because the traced points are matched by position; moving the vertices
  // earlier would put them 0.4 away from their points.
  if (OffCentre(shapeId)) TranslateVertices3D(net, {0.4, 0.0, 0.0});
}

void BuildRhombicHexecontahedron(PolyNet* net, BufferProcs* bufferProcs, uint32_t cutMode) {
  AllocNetArrays(net, bufferProcs, kNetMaxVertices, kNetMaxFaces);
  for (const auto& row : kHexecontahedronFaces) {
    uint32_t corners[4];
    bool complete = true;
    for (int32_t k = 0; k < 4; ++k) {
      // Table rows count vertices from 1, so an entry of 1 reads vertex row 0.
      const double* v = kHexecontahedronVertices[row[k] - 1];
      int32_t added = 0;
      // Vertices shared between rhombi, and repeated table rows, merge within 1e-8, so faces meet
      // on common indices. A negative index means failure, and the face is then skipped below.
      const int32_t index = FindOrAddVertex3D(net, {v[0], v[1], v[2]}, 1e-8, added);
      complete = complete && index >= 0;
      corners[k] = static_cast<uint32_t>(index);
    }
    if (!complete) continue;
    FaceSpec spec;
    InitFaceSpec(spec);
    spec.corners = corners;
    spec.cornerCount = 4;
    AddFace(net, &spec);
  }
  net->depthFirstGrow = 1;
  net->cutMode = cutMode;
  FinishSolid(net);
}
