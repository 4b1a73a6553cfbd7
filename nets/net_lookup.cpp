// The page lookup: which triangle of a net lies under a page point, and the
// direction of the sphere the point shows. Runs on the render workers; it
// reads the net and writes only the tile job's own lookup record.
#include <cmath>
#include <initializer_list>

#include "nets/curved_face_mappers.h"
#include "nets/poly_net.h"

namespace {

constexpr float kGuardKey = 99999.0f;
// The limit is slightly below 0, so a point on an edge shared by two triangles is not lost to
// rounding in both.
constexpr float kWeightTolerance = -1e-6f;

void AddSweepEntry(FaceLookup* lookup, float key, int32_t triangle, int32_t delta, float minX, float maxX) {
  GeomNode* node = NewGeomNode(&lookup->sweep);
  // An entry that cannot be had is left out; the lookup goes on without it.
  if (node == nullptr) return;
  node->sortKey = key;
  node->sweepTriangle = triangle;
  node->sweepDelta = delta;
  node->sweepMinX = minX;
  node->sweepMaxX = maxX;
}

// The direction as an equirectangular (u, v); whether v lies clear of the
// poles.
bool IsAwayFromPoles(Vec3 d, double& u, double& v) {
  Normalize3d(d);
  VectorToUv(d, u, v);
  return v >= 0.001 && v <= 0.999;
}

double Fraction(double a) { return a - std::floor(a); }

// The blend of a uv surface: in equirectangular coordinates, the u of the
// corners carried across the seam where they straddle it.
Vec3 BlendUv(const Vec3 d[3], const double w[3]) {
  double u[3], v[3];
  int32_t valid[3];
  for (int32_t k = 0; k < 3; ++k) valid[k] = IsAwayFromPoles(d[k], u[k], v[k]) ? 1 : 0;
  // With a single corner clear of the poles, the corner nearest to it in v is counted as well. The
  // three tests run in order, and each sees what the ones before it have set.
  if (valid[0] + valid[1] + valid[2] <= 1) {
    if (valid[0]) valid[std::fabs(v[0] - v[2]) > std::fabs(v[0] - v[1]) ? 1 : 2] = 1;
    if (valid[1]) valid[std::fabs(v[1] - v[0]) > std::fabs(v[1] - v[2]) ? 2 : 0] = 1;
    if (valid[2]) valid[std::fabs(v[2] - v[1]) > std::fabs(v[2] - v[0]) ? 0 : 1] = 1;
  }
  int32_t q[3];
  // q is the quarter of the circle in which u lies, 0 to 3. A corner with valid 0 lands in quarter
  // 0 and so counts as low, but it has no weight in the sum of u below.
  for (int32_t k = 0; k < 3; ++k) q[k] = static_cast<int32_t>(std::floor(Fraction(u[k]) * 4.0 * valid[k]));
  const bool low[3] = {q[0] < 1, q[1] < 1, q[2] < 1};
  const bool high[3] = {q[0] >= 3, q[1] >= 3, q[2] >= 3};
  const int32_t lows = low[0] + low[1] + low[2];
  const int32_t highs = high[0] + high[1] + high[2];
  // The corners straddle the seam when all three lie in the outer quarters with some on each side.
  // For u of 0.95, 0.98 and 0.05, the last becomes 1.05, and equal weights then give about 0.993
  // rather than 0.66.
  if (lows + highs == 3 && lows >= 1 && highs >= 1)
    for (int32_t k = 0; k < 3; ++k)
      if (low[k]) u[k] += 1.0;
  double uSum = 0.0, uWeight = 0.0;
  for (int32_t k = 0; k < 3; ++k) {
    uSum += w[k] * valid[k] * u[k];
    uWeight += w[k] * valid[k];
  }
  // A triangle with no corner clear of the poles takes u 0.5.
  const double uu = uWeight != 0.0 ? uSum / uWeight : 0.5;
  const double vv = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
  Vec3 out;
  UvToVector(uu, vv, out);
  return out;
}

}  // namespace

void BuildFaceSweep(const PolyNet* net, float yTop, float yBottom, int32_t group, float margin, FaceLookup* lookup,
                    float xLeft, float xRight, uint8_t filterByBox) {
  // The limits start crossed over, so the first triangle sets both; if none is added,
  // FindNetTriangle turns every finite x away.
  lookup->listMinX = 100.0f;
  lookup->listMaxX = -100.0f;
  FreeGeomList(&lookup->sweep);
  for (int32_t t = 0; t < net->triangleCount; ++t) {
    const NetTriangle& tri = net->triangles[t];
    if (filterByBox && (yTop >= tri.maxY + margin || tri.minY - margin >= yBottom || xLeft >= tri.maxX + margin ||
                        tri.minX - margin >= xRight))
      continue;
    if (group != -1 && static_cast<int16_t>(tri.group) != group) continue;
    lookup->listMinX = std::fmin(lookup->listMinX, tri.minX);
    lookup->listMaxX = std::fmax(lookup->listMaxX, tri.maxX);
    AddSweepEntry(lookup, tri.minX, t, 1, tri.minX, tri.maxX);
    AddSweepEntry(lookup, tri.maxX, t, -1, tri.minX, tri.maxX);
  }
  // The two guards enclose the real entries, so a search has an entry to stand on at either end of
  // the page. Their delta of 0 leaves the sums alone.
  AddSweepEntry(lookup, -kGuardKey, -1, 0, -kGuardKey, -kGuardKey);
  AddSweepEntry(lookup, kGuardKey, -1, 0, kGuardKey, kGuardKey);
  SortGeomList(&lookup->sweep);
  // sweepSum tells how many x ranges are open just past an entry. Ranges 0..2 and 1..3 give the
  // sums 1, 2, 1, 0 at 0, 1, 2, 3.
  int32_t sum = 0;
  for (GeomNode* node = lookup->sweep.next; !node->isHead; node = node->next) {
    sum += node->sweepDelta;
    node->sweepSum = sum;
  }
  lookup->lastTriangle = lookup->previousTriangle = -1;
  lookup->faceCode = 0;
  lookup->hitCellTag = -1;
  // The old cursor pointed into the list freed above, so it must be set anew before a search.
  lookup->cursor = lookup->sweep.next;
}

// Finds the last entry whose key is not above x, walking from the given entry, so a search that
// starts near its goal takes few steps. With keys 0, 1, 2, 3 and x = 1.5, a start at 3 walks back
// to 1. If x lies before every key, the first entry is returned.
GeomNode* SeekSweepEntry(GeomNode* from, float x) {
  GeomNode* entry = from;
  if (!entry->next->isHead && entry->next->sortKey <= x) {
    while (!entry->next->isHead && entry->next->sortKey <= x) entry = entry->next;
  } else {
    while (entry->sortKey > x && !entry->prev->isHead) entry = entry->prev;
  }
  return entry;
}

// Keeps the last two distinct triangles; a repeat must not push the older one out.
void RememberTriangle(FaceLookup* lookup, int32_t t) {
  if (t == lookup->lastTriangle) return;
  lookup->previousTriangle = lookup->lastTriangle;
  lookup->lastTriangle = t;
}

bool TriangleBoxContains(float x, float y, int32_t t, const PolyNet* net) {
  if (t < 0 || t >= net->triangleCount) return false;
  const NetTriangle& tri = net->triangles[t];
  return x >= tri.minX && x <= tri.maxX && y >= tri.minY && y <= tri.maxY;
}

bool PointInTriangle(int32_t t, float x, float y, float& w0, float& w1, float& w2, const PolyNet* net) {
  const NetTriangle& tri = net->triangles[t];
  if (x < tri.minX || x > tri.maxX) return false;
  const PageVertex& p0 = net->pageVertices[tri.corners[0]];
  const PageVertex& p1 = net->pageVertices[tri.corners[1]];
  const PageVertex& p2 = net->pageVertices[tri.corners[2]];
  const float r = tri.reciprocalDeterminant;
  // The weights are signed areas scaled by the stored reciprocal of the whole. The function
  // returns at the first one that fails, so the later weights may be left unset when it returns
  // false.
  w0 = ((p1.x - x) * (p2.y - y) - (p1.y - y) * (p2.x - x)) * r;
  if (w0 < kWeightTolerance) return false;
  w1 = ((p0.y - y) * (p2.x - x) - (p0.x - x) * (p2.y - y)) * r;
  if (w1 < kWeightTolerance) return false;
  w2 = ((p0.x - x) * (p1.y - y) - (p0.y - y) * (p1.x - x)) * r;
  return w2 >= kWeightTolerance;
}

Vec3 BlendCornerDirections(int32_t t, double w0, double w1, double w2, const PolyNet* net) {
  const Vec3 d[3] = {TriangleCornerDirection(t, 0, net), TriangleCornerDirection(t, 1, net),
                     TriangleCornerDirection(t, 2, net)};
  if (net->uvSurface == 0) return WeightedSum3(w0, w1, w2, d[0], d[1], d[2]);
  const double w[3] = {w0, w1, w2};
  return BlendUv(d, w);
}

void TriangleWeightsToDirection(int32_t t, float w0, float w1, float w2, float outDirection[3], const PolyNet* net) {
  const Vec3 d = BlendCornerDirections(t, w0, w1, w2, net);
  outDirection[0] = static_cast<float>(d.x);
  outDirection[1] = static_cast<float>(d.y);
  outDirection[2] = static_cast<float>(d.z);
}

bool SolveBilinearParameter(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Vec2& point, double A,
                            double B, double K, double& result) {
  const double b1 = (a.x - b.x - c.x + d.x) * point.y - (a.y - b.y - c.y + d.y) * point.x + B;
  // c1 is 0 when the point lies on the line a-c, the side where the parameter is 0. The quadratic
  // is A t^2 + b1 t + c1 = 0, with K in the place of 1 / (2 A).
  const double c1 = (c.x - a.x) * (point.y - a.y) - (c.y - a.y) * (point.x - a.x);
  // A patch with parallel opposite sides has a linear inverse.
  if (A == 0.0) {
    if (b1 == 0.0) return false;
    result = -c1 / b1;
    return true;
  }
  const double discriminant = b1 * b1 - 4.0 * A * c1;
  if (!(discriminant >= 0.0)) return false;
  result = (std::sqrt(discriminant) - b1) * K;
  return true;
}

void TriangleToDirection(int32_t t, float x, float y, float outDirection[3], uint8_t* outside, const PolyNet* net) {
  outDirection[0] = 1.0f;
  outDirection[1] = outDirection[2] = 0.0f;
  const int32_t p = net->triangles[t].placedFace;
  if (p < 0) return;
  const NetFace& face = net->faces[p];
  // Only three-cornered faces with a curveSlot go on, and that vertex serves as the fourth corner
  // of the patch. Other faces keep (1, 0, 0) and leave outside untouched.
  if (face.cornerCount2D != 3 || face.curveSlot == -1) return;
  const Vec2 p0 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[0]), net);
  const Vec2 p1 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[1]), net);
  const Vec2 p2 = GetPageVertexXY(static_cast<int32_t>(face.corners2D[2]), net);
  const Vec2 p3 = GetPageVertexXY(face.curveSlot, net);
  const Vec2 point = {x, y};
  const double* k = face.curveControls;
  double s, u;
  // s runs from side p0-p3 to side p1-p2, and u from side p0-p1 to side p3-p2. The corner order in
  // these two calls has to match the blends below.
  if (!SolveBilinearParameter(p0, p1, p3, p2, point, k[0], k[1], k[2], s) ||
      !SolveBilinearParameter(p1, p2, p0, p3, point, k[3], k[4], k[5], u)) {
    *outside = 1;
    return;
  }
  int32_t c[4];
  for (int32_t i = 0; i < 3; ++i) {
    int32_t f, fc;
    PlacedCornerToFaceCorner(p, i, f, fc, net);
    c[i] = f >= 0 ? static_cast<int32_t>(net->faces[f].corners3D[fc]) : -1;
  }
  c[3] = net->vertex3DByNetVertex[face.curveSlot];
  for (int32_t v : c)
    if (v < 0) {
      *outside = 1;
      return;
    }
  const Vec3 c0 = GetVertex3D(c[0], net), c1 = GetVertex3D(c[1], net);
  const Vec3 c2 = GetVertex3D(c[2], net), c3 = GetVertex3D(c[3], net);
  Vec3F out;
  if (net->uvSurface == 0) {
    const Vec3 a = Vec3Lerp(s, c0, c1), b = Vec3Lerp(s, c3, c2);
    const Vec3 d = Vec3Lerp(u, a, b);
    out = ToVec3F(d);
    Normalize3fSafe(out);
  } else {
    double uu[4], vv[4];
    const Vec3 corners[4] = {c0, c1, c2, c3};
    int32_t q[4];
    bool low = false, high = false;
    for (int32_t i = 0; i < 4; ++i) {
      IsAwayFromPoles(corners[i], uu[i], vv[i]);
      q[i] = static_cast<int32_t>(std::floor(Fraction(uu[i]) * 4.0));
      low = low || q[i] < 1;
      high = high || q[i] >= 3;
    }
    // Unlike in BlendUv, one corner in each outer quarter is enough to shift the low ones,
    // whatever the others do, and corners near a pole are not left out.
    if (low && high)
      for (int32_t i = 0; i < 4; ++i)
        if (q[i] < 1) uu[i] += 1.0;
    const double ua = uu[0] + (uu[1] - uu[0]) * s, ub = uu[3] + (uu[2] - uu[3]) * s;
    const double va = vv[0] + (vv[1] - vv[0]) * s, vb = vv[3] + (vv[2] - vv[3]) * s;
    UvToVectorF(static_cast<float>(ua + (ub - ua) * u), static_cast<float>(va + (vb - va) * u), out);
  }
  outDirection[0] = -out.x;
  outDirection[1] = -out.y;
  outDirection[2] = out.z;
}

void MapNetPointToSphere(const PolyNet* net, float w0, float w1, float w2, int32_t t, float x, float y, void*,
                         float outDirection[3], uint8_t* outside, FaceLookup* lookup) {
  lookup->direction[0] = 1.0;
  lookup->direction[1] = lookup->direction[2] = 0.0;
  if (net->curvedFaces == 1) {
    // The shape's own mapper; the lookup's direction stays (1, 0, 0).
    lookup->faceCode = 0;
    MapCurvedFacePoint(net, t, w0, w1, w2, x, y, outDirection, outside, &lookup->faceCode);
  } else {
    if (net->triangles[t].curved)
      TriangleToDirection(t, x, y, outDirection, outside, net);
    else
      TriangleWeightsToDirection(t, w0, w1, w2, outDirection, net);
    // This is stored before the steps below change outDirection, so the lookup keeps the blended
    // value itself.
    for (int32_t i = 0; i < 3; ++i) lookup->direction[i] = outDirection[i];
  }
  if (net->mapVariant != 1) {
    // The first two places of outDirection are read as u and v here, and 0.75 shifts u by three
    // quarters of a turn.
    Vec3F d;
    UvToVectorF(outDirection[0] + 0.75f, outDirection[1], d);
    outDirection[0] = d.x;
    outDirection[1] = d.y;
    outDirection[2] = d.z;
    return;
  }
  Vec3F d = {outDirection[0], outDirection[1], outDirection[2]};
  // The subtraction has to come before the normalising below, since it changes the length.
  if (lookup->squashMode == 3)
    d = {static_cast<float>(d.x - net->referenceDirection[0]), static_cast<float>(d.y - net->referenceDirection[1]),
         static_cast<float>(d.z - net->referenceDirection[2])};
  Normalize3fSafe2(d);
  outDirection[0] = d.x;
  outDirection[1] = d.y;
  outDirection[2] = d.z;
}

bool TryNetTriangle(int32_t t, const PolyNet* net, float x, float y, uint8_t* outside, FaceLookup* lookup,
                    float outDirection[3], void* context) {
  if (t < 0) return false;
  float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;
  lookup->hit = PointInTriangle(t, x, y, w0, w1, w2, net) ? 1 : 0;
  if (!lookup->hit) return false;
  const NetTriangle& tri = net->triangles[t];
  // A triangle marked extra is noted but does not end the search, so an ordinary one under the
  // same point still wins. FindNetTriangle falls back on the note if none is found.
  if (tri.extra) {
    lookup->hit = 0;
    lookup->tabTriangle = t;
    lookup->tabTriangleFace = tri.placedFace;
    return false;
  }
  *outside = 0;
  lookup->hitCellTag = tri.cellTag;
  MapNetPointToSphere(net, w0, w1, w2, t, x, y, context, outDirection, outside, lookup);
  // The mapper can set outside again after it was cleared above, so lying in the triangle is not
  // enough for a hit, and a refused triangle is not remembered.
  if (*outside)
    lookup->hit = 0;
  else
    RememberTriangle(lookup, t);
  return lookup->hit != 0;
}

void FindNetTriangle(float outDirection[3], const PolyNet* net, void* context, float x, float y, uint8_t* outside,
                     FaceLookup* lookup) {
  lookup->hit = 0;
  lookup->onTab = 0;
  lookup->tabFace = -1;
  *outside = 1;
  lookup->direction[0] = 1.0;
  lookup->direction[1] = lookup->direction[2] = 0.0;
  const float* e = net->netExtents;
  // A point turned away here leaves outDirection as the caller had it, with outside 1 and hit 0.
  if (x < lookup->listMinX || x < e[0] || x > lookup->listMaxX || x > e[1] || y > e[3] || y < e[2]) return;
  lookup->tabTriangle = lookup->tabTriangleFace = -1;
  bool found = false;
  // The two guards alone make a count of 2, so more than that means there are triangles to search.
  if (GeomListCount(&lookup->sweep) > 2) {
    lookup->cursor = SeekSweepEntry(lookup->cursor, x);
    GeomNode* sought = lookup->cursor;
    if (sought->sweepSum == 0) return;
    const int32_t last = lookup->lastTriangle, previous = lookup->previousTriangle;
    if (TriangleBoxContains(x, y, last, net)) found = TryNetTriangle(last, net, x, y, outside, lookup, outDirection, context);
    if (!found && TriangleBoxContains(x, y, previous, net))
      found = TryNetTriangle(previous, net, x, y, outside, lookup, outDirection, context);
    // Back from the sought entry through the triangles whose x range has
    // begun and not yet ended there.
    int32_t count = sought->sweepSum;
    for (GeomNode* entry = sought; !found && !entry->isHead; entry = entry->prev) {
      const int32_t t = entry->sweepTriangle;
      // A triangle is tried at its opening entry alone, one that closed before x is passed over,
      // and the two remembered ones have had their turn above.
      if (entry->sweepDelta == 1 && entry->sweepMaxX >= x && t != last && t != previous)
        found = TryNetTriangle(t, net, x, y, outside, lookup, outDirection, context);
      count -= entry->sweepDelta;
      if (count < 0) break;
    }
  }
  if (!found && lookup->tabTriangle != -1) {
    lookup->hit = 1;
    lookup->onTab = 1;
    lookup->tabFace = lookup->tabTriangleFace;
    *outside = 1;
    outDirection[0] = 1.0f;
    outDirection[1] = outDirection[2] = 0.0f;
    // The next search looks at this triangle first; being extra, it is only noted again and does
    // not hide an ordinary one.
    RememberTriangle(lookup, lookup->tabTriangle);
  }
  // A sliver counts as a miss even when the point was found in it, though outDirection keeps what
  // was written.
  if (lookup->hit && lookup->lastTriangle >= 0 && net->triangles[lookup->lastTriangle].sliver) {
    *outside = 1;
    lookup->hit = 0;
    lookup->onTab = 0;
    lookup->tabFace = -1;
  }
}

void FreeFaceSweeps(FaceLookup* outputLookup, FaceLookup* inputLookup) {
  for (FaceLookup* lookup : {outputLookup, inputLookup}) {
    // A lookup whose sweep was never made a list holds no entries.
    if (lookup == nullptr || lookup->sweep.owner == nullptr) continue;
    FreeGeomList(&lookup->sweep);
    // The entry it pointed to is gone. With the list empty, FindNetTriangle skips the search and
    // does not follow the cursor.
    lookup->cursor = &lookup->sweep;
  }
}
