// The curved-face mappers of the nets with curvedFaces set, one per family
// of shapes, and the dispatch over the net's shape id.
#include "nets/curved_face_mappers.h"

#include <cmath>

#include "platform/elementary_math.h"
#include "projection/sphere/conformal_maps.h"
#include "projection/sphere/projection_lut.h"

namespace {

// ---- Per-face orientation angles (radians, as single precision) -------------

struct AngleTable {
  // Sized for the longest lists, the 36-entry kT9 and kT10. Shorter tables leave zeros past count,
  // so a face index must be checked against count, not against the array size.
  float angle[36];
  int32_t count;
};

// The product is formed in double and rounded to float once, so table entries carry
// single-precision angles even where a mapper later adds a double turn to them.
constexpr float Pi(double multiple) { return static_cast<float>(multiple * kPi); }

// Pairs of faces turned by fifths of a turn.
constexpr AngleTable MakeFifths() {
  AngleTable t{};
  t.count = 20;
  // Integer division gives both faces of a pair one angle, and the second ten repeats the first:
  // faces 3 and 13 both get 3 / 2 = 1, so 0.4 pi.
  for (int32_t f = 0; f < 20; ++f) t.angle[f] = Pi(0.4 * ((f % 10) / 2));
  return t;
}

constexpr AngleTable MakePentalene() {
  AngleTable t{};
  t.count = 20;
  // The two tens start from different angles but step alike: face 3 gets 1.08 + 0.4 = 1.48 pi,
  // face 13 gets -0.08 + 0.4 = 0.32 pi.
  for (int32_t f = 0; f < 20; ++f) t.angle[f] = f < 10 ? Pi(1.08 + 0.4 * (f / 2)) : Pi(-0.08 + 0.4 * ((f - 10) / 2));
  return t;
}

constexpr AngleTable MakeSixths() {
  AngleTable t{};
  t.count = 24;
  // The first division is integer, the second is not. Face 0 gets 0, faces 1 and 2 get pi/3, and
  // face 11 gets 12 / 2 / 3.0 = 2 pi, so the pairs straddle even indices here, unlike in
  // MakeFifths.
  for (int32_t f = 0; f < 24; ++f) t.angle[f] = Pi(((f % 12) + 1) / 2 / 3.0);
  return t;
}

// Multiples of pi given as numerator over denominator.
template <int32_t N>
constexpr AngleTable MakeList(const int32_t (&numerators)[N], double denominator) {
  AngleTable t{};
  // The count comes from the array's own length, so a list and its bounds check can't drift apart.
  t.count = N;
  for (int32_t f = 0; f < N; ++f) t.angle[f] = Pi(numerators[f] / denominator);
  return t;
}

constexpr int32_t kQuartersAdams[16] = {1, 2, 2, 3, 3, 4, 4, 1, 3, 4, 4, 1, 1, 2, 2, 3};
constexpr int32_t kThirdsPointy[24] = {0, 1, 0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3, 4, 4, 5, 4, 5, 5, 6, 5, 6};
constexpr int32_t kThirdsMirror[24] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 2, 3, 3, 4, 4, 5, 5, 6, 0, 1, 1, 2};
constexpr int32_t kSixthsPhenathene[36] = {5,  7,  7,  9,  9,  11, 11, 13, 13, 15, 15, 17, 11, 13, 13, 15, 15, 17,
                                           17, 19, 7,  9,  9,  11, -1, 1,  1,  3,  3,  5,  5,  7,  7,  9,  9,  11};
constexpr int32_t kSixthsAnthracene[36] = {3, 5, 5, 7, 7, 9,  9,  11, 11, 13, 13, 15, 7,  9,  9,  11, 11, 13,
                                           13, 15, 3, 5, 5, 7, 7, 9,  9,  11, 11, 13, 13, 15, 15, 17, 17, 19};
constexpr int32_t kThirdsTurn[6] = {0, 4, 4, 2, 2, 0};

constexpr AngleTable kT1 = MakeFifths();
constexpr AngleTable kT2 = MakePentalene();
constexpr AngleTable kT3 = MakeList(kQuartersAdams, 2.0);
constexpr AngleTable kT6 = MakeSixths();
constexpr AngleTable kT7 = MakeList(kThirdsPointy, 3.0);
constexpr AngleTable kT8 = MakeList(kThirdsMirror, 3.0);
constexpr AngleTable kT9 = MakeList(kSixthsPhenathene, 6.0);
constexpr AngleTable kT10 = MakeList(kSixthsAnthracene, 6.0);
constexpr AngleTable kT11 = MakeList(kThirdsTurn, 3.0);
// In double precision.
constexpr double kT4[12] = {0.0, 0.0, -2.0 * kPi / 3.0, -2.0 * kPi / 3.0, -4.0 * kPi / 3.0, -4.0 * kPi / 3.0,
                            0.0, 0.0, -2.0 * kPi / 3.0, -2.0 * kPi / 3.0, -4.0 * kPi / 3.0, -4.0 * kPi / 3.0};
// Plain arrays such as this one and kT4 carry no count; their mappers pass the length to InTable
// as a literal, which must change together with the array.
constexpr float kT5[4] = {Pi(-4.0 / 3.0), Pi(-4.0 / 3.0), Pi(-2.0 / 3.0), Pi(-2.0 / 3.0)};

// ---- Constants of the closing steps ---------------------------------------------

constexpr double kStarTurn = 3.4557519183;
constexpr double kTriangleTurn0 = 4.188790204;
constexpr double kTriangleTurn1 = 4.712388979794897;
constexpr double kQuarterTurnBack = -1.5707963268333334;
constexpr double kTwelfthTurn = 0.5235987755;
// The same angle as kTwelfthTurn with more digits. The two are used in different mappers, and
// swapping them shifts results in the last places.
constexpr double kTwelfthTurnExact = 0.5235987755982989;
constexpr double kThirdTurn = 2.0943951023931957;
constexpr double kVertexTilt = -0.6154797086703874;
constexpr double kCubeVertexTilt = -0.6154797086703873;
constexpr double kEighthTurn = 0.78539816325;

// The regular tetrahedron's face normals, normalised once more.
struct TetraNormals {
  Vec3 n[4];
};

TetraNormals MakeTetraNormals() {
  TetraNormals t = {{{0.94280905, 0.0, -0.33333334},
                     {-0.4714045, 0.8164966, -0.33333334},
                     {-0.4714045, -0.8164966, -0.33333334},
                     {0.0, 0.0, 1.0}}};
  // The literals have seven or eight digits, so their lengths are slightly off 1. Without this
  // step the face with the longest normal would win near-ties in TetraFaceOf.
  for (Vec3& v : t.n) Normalize3d(v);
  return t;
}

const TetraNormals kTetraNormals = MakeTetraNormals();

// ---- Small helpers -----------------------------------------------------------------

void Write(float out[3], const Vec3F& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Mappers that work in double narrow to float here, at the very end.
void Write(float out[3], const Vec3& v) { Write(out, ToVec3F(v)); }

// Overwrites the face code as well as the flag and direction, so it has to run after any
// provisional face code has been stored.
void MarkOutside(float out[3], uint8_t* outside, int32_t* faceCode) {
  *outside = 1;
  *faceCode = kCurvedFaceOutside;
  out[0] = out[1] = 0.0f;
  out[2] = 1.0f;
}

// The lookup-table sample of a face map: P read as a complex number.
Complex SampleLut(int32_t lut, const Complex& p, TiledImage* image) {
  switch (lut) {
    case kLutSector36: return LoadLut3(p, image);
    case kLutSector60: return LoadLut4(p, image);
    case kLutSector30: return LoadLut5(p, image);
    case kLutFace6: return LoadLut6(p, image);
    case kLutFace7: return LoadLut7(p, image);
    case kLutFace8: return LoadLut8(p, image);
    case kLutQuincunxTurned: return LoadLut9(p, image);
    case kLutFace13: return LoadLut13(p, image);
    case kLutFace14: return LoadLut14(p, image);
    case kLutFace15: return LoadLut15(p, image);
    // A table with no case here, such as kLutCubeFace, yields the chart's origin; the cube tables
    // are read through the SquareToHemisphere functions instead.
    default: return {0.0, 0.0};
  }
}

// The turned face-map point of the lookup-table family: the table at P,
// mirrored for faces of one parity, turned by theta.
Complex TurnedFacePoint(int32_t lut, const Complex& p, bool mirror, double theta, TiledImage* image) {
  Complex q = SampleLut(lut, p, image);
  // The mirror must come before the turn. With q = (0.3, 0.2) and theta = pi/2, mirroring first
  // gives (0.3, -0.2) and then (0.2, 0.3); turning first would end at (-0.2, -0.3).
  if (mirror) q.im = -q.im;
  return Times(q, Cis(theta));
}

// Takes the plane point at twice its size, the same factor MapTetraRhombus applies before the
// double-precision call.
Vec3F Stereo2(const Complex& q) {
  Vec3F v;
  StereoPlaneToSphereF(static_cast<float>(2.0 * q.re), static_cast<float>(2.0 * q.im), v);
  return v;
}

// The other closing step, used where a net covers the sphere with half as many faces: it takes q
// undoubled and applies the power 2 instead of flipping a second set of faces.
Vec3F PowerTwo(const Complex& q) {
  bool scratch = false;
  Vec3F v;
  PlaneConformalPowerF(q.re, q.im, 2.0, scratch, v, false);
  return v;
}

// Also rejects negative faces. A mapper that gets false here returns before reading its angle
// table, and MapCurvedFacePoint then marks the point outside.
bool InTable(int32_t f, int32_t count) { return f >= 0 && f < count; }

// ---- The lookup-table family ---------------------------------------------------------

// 30, 31: the 36-degree sectors of the five-fold stars.
bool MapFifths(int32_t f, const Complex& p, int32_t variant, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, kT1.count)) return false;
  // Odd faces are mirrored, so the two faces sharing an angle lie on either side of a common line.
  // Face 3 is mirrored and turned by 0.4 pi plus kStarTurn, 1.5 pi in all.
  const Complex q = TurnedFacePoint(kLutSector36, p, f & 1, kT1.angle[f] + kStarTurn, lut);
  v = variant == 0 ? Stereo2(q) : PowerTwo(q);
  // Faces 10 to 19 have the same angles as 0 to 9, so this sign is all that separates face 13 from
  // face 3.
  if (f > 9) v.z = -v.z;
  return true;
}

// 40: the two pentagons of the pentalene.
bool MapPentalene(int32_t f, const Complex& p, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, kT2.count)) return false;
  Complex q = TurnedFacePoint(kLutSector36, p, f & 1, kT2.angle[f], lut);
  // The axis change below is a rotation for the first ten faces but a reflection for the others.
  // Negating the real part first cancels that reflection, so both pentagons keep the same
  // handedness.
  if (f > 9) q.re = -q.re;
  const Vec3F s = Stereo2(q);
  v = {f > 9 ? s.z : -s.z, s.x, -s.y};
  return true;
}

// 58: the two diamonds of the Adams hemispheres.
bool MapAdamsDiamonds(int32_t f, const Complex& p, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, kT3.count)) return false;
  Complex q = TurnedFacePoint(kLutQuincunxTurned, p, f & 1, kT3.angle[f], lut);
  // Mirrors the second diamond, faces 8 to 15, to offset the opposite sign of s.z below, as in
  // MapPentalene.
  if (f >= 8) q.re = -q.re;
  const Vec3F s = Stereo2(q);
  v = {f > 7 ? s.z : -s.z, s.x, -s.y};
  return true;
}

// 32, 33, 35: the 60-degree sectors of the triangles.
bool MapTriangles(int32_t f, float w0, float w2, int32_t variant, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, 12)) return false;
  // A point past the face's hypotenuse is folded back onto it.
  const Complex p = {w0, std::fmin(w2, 1.0f - w0)};
  // The closing turn depends on the variant: 0 is shape 32, 1 is shape 33 and 2 is shape 35.
  const double turn = variant == 0 ? kTriangleTurn0 : variant == 1 ? kTriangleTurn1 : kQuarterTurnBack;
  // Even faces are the mirrored ones here, the reverse of the 36-degree and 30-degree sector nets.
  const Complex q = TurnedFacePoint(kLutSector60, p, (f & 1) == 0, kT4[f] + turn, lut);
  const Vec3F s = variant == 1 ? PowerTwo(q) : Stereo2(q);
  // Variant 2 moves the chart's pole onto the x axis by a quarter turn about y, in opposite senses
  // for the two halves. The other variants keep the pole on z and flip its sign.
  if (variant == 2)
    v = f > 5 ? Vec3F{s.z, s.y, -s.x} : Vec3F{-s.z, s.y, s.x};
  else
    v = {s.x, s.y, f > 5 ? -s.z : s.z};
  return true;
}

// 34: four faces, each opened by the cube of its sector to a half disc.
bool MapTetraRhombus(int32_t f, float w0, float w2, TiledImage* lut, Vec3& v) {
  if (!InTable(f, 4)) return false;
  const Complex p = {w0, std::fmin(w2, 1.0f - w0)};
  Complex q = SampleLut(kLutSector60, p, lut);
  // The mirrored faces are 0 and 3, which is no parity rule, so the steps of TurnedFacePoint are
  // written out here.
  if (f == 0 || f == 3) q.im = -q.im;
  q = Times(q, Cis(kT5[f] + kQuarterTurnBack));
  Complex cubed;
  // Cubing triples the angle and keeps radius 1 fixed, while radius 0.5 becomes 0.125. The kT5
  // turns become whole turns (3 * -4/3 pi = -4 pi), which leaves the mirror and the sign of s.z to
  // tell the four faces apart.
  ComplexPowReal(cubed, q, 3.0);
  Vec3 s;
  StereoPlaneToSphere(2.0 * cubed.re, 2.0 * cubed.im, s);
  v = {s.x, f < 2 ? -s.z : s.z, s.y};
  return true;
}

// 36, 65, 37: the 30-degree sectors of the hexagons.
bool MapSixths(int32_t f, const Complex& p, int32_t variant, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, kT6.count)) return false;
  // Shapes 36 and 65 need the extra twelfth of a turn; shape 37, closed by the power 2, goes
  // without it.
  const double theta = kT6.angle[f] + (variant == 0 ? kTwelfthTurn : 0.0);
  const Complex q = TurnedFacePoint(kLutSector30, p, f & 1, theta, lut);
  v = variant == 0 ? Stereo2(q) : PowerTwo(q);
  if (f > 11) v.z = -v.z;
  return true;
}

// 59: a third of a hemisphere opened by the power 3.
bool MapPointy(int32_t f, const Complex& p, TiledImage* lut, Vec3& v) {
  if (!InTable(f, kT7.count)) return false;
  const Complex q = TurnedFacePoint(kLutSector30, p, f & 1, kT7.angle[f] + kTwelfthTurn, lut);
  const Vec3F s = Stereo2(q);
  // Within each group of four, faces 2 and 3 repeat the angles of 0 and 1, and bit 1 of the face
  // index picks the other side through the sign of s.z.
  v = {s.x, (f & 2) != 0 ? -s.z : s.z, -s.y};
  bool scratch = false;
  // The power step is not a rotation, so it can't trade places with the axis change before it or
  // the tilt after it.
  ConformalPower0(v, 0.333333333, scratch);
  RotateAboutX(v, -0.5235987755982988);
  return true;
}

// 41: the two hexagons of the naphthalene.
bool MapNaphthalene(int32_t f, const Complex& p, TiledImage* lut, Vec3F& v) {
  if (!InTable(f, kT8.count)) return false;
  Complex q = TurnedFacePoint(kLutSector30, p, f & 1, kT8.angle[f], lut);
  // Faces 12 to 23 form the second hexagon; the mirror pairs with the changed sign of s.z below to
  // keep the handedness.
  if (f >= 12) q.re = -q.re;
  const Vec3F s = Stereo2(q);
  v = {f > 11 ? s.z : -s.z, s.x, -s.y};
  return true;
}

// 42, 70, 71: three hexagons, each half a third of the sphere.
bool MapThreeHexagons(int32_t f, const Complex& p, bool turned, TiledImage* lut, Vec3& v) {
  const AngleTable& table = turned ? kT10 : kT9;
  if (!InTable(f, table.count)) return false;
  const Complex q = TurnedFacePoint(kLutSector30, p, f & 1, table.angle[f], lut);
  InverseStereographic(q, v);
  bool scratch = false;
  ConformalPower0(v, 1.5, scratch);
  if (!turned) {
    // f / 12 is an integer hexagon index from 0 to 2, giving turns of 0, 120 and 240 degrees. The
    // quarter turn about x that follows must come last, since it moves the axis these turns use.
    RotateAboutY(v, (f / 12) * 2.0 * kPi / 3.0);
    v = {v.x, -v.z, v.y};
    return true;
  }
  // k runs from 2 to 4, so the hexagons turn by -240, -360 and -480 degrees; the middle one is a
  // full turn and is skipped.
  const int32_t k = f / 12 + 2;
  if (k != 3) RotateAboutY(v, k * 2.0 * kPi / -3.0);
  return true;
}

// ---- The tetrahedral family ---------------------------------------------------------

// The plane point of the flat blend of the corners, lifted by the inverse
// stereographic projection with x negated.
Vec3 BlendedChartDirection(int32_t t, float w0, float w1, float w2, const PolyNet* net, float blend[3]) {
  // Only the first two components of the blend are used, as plane coordinates; the third is
  // ignored.
  TriangleWeightsToDirection(t, w0, w1, w2, blend, net);
  Vec3 v;
  InverseStereographic({blend[0], blend[1]}, v);
  v.x = -v.x;
  return v;
}

// 54: the stereographic chart of the Reuleaux face, stood on its
// tetrahedron face k.
Vec3 TetraStereo(Vec3 v, int32_t k) {
  RotateAboutZ(v, kTwelfthTurnExact);
  RotateAboutX(v, 0.3398369094541219);
  // Face 0 takes just the shared steps. Face 1 is tilted and mirrored in y, while faces 2 and 3
  // are mirrored in x and turned a third of a turn in opposite directions.
  if (k == 1) {
    RotateAboutX(v, 1.2309594173407747);
    v.y = -v.y;
  } else if (k == 2 || k == 3) {
    v.x = -v.x;
    RotateAboutY(v, k == 2 ? 2.0943951023931953 : -2.0943951023931953);
  }
  RotateAboutX(v, 1.2309594173407747);
  RotateAboutY(v, 1.0471975511965979);
  return {v.x, -v.z, v.y};
}

// 55: the orthographic patch of table 7.
Vec3 TetraPatch7(int32_t f, float w0, float w2, TiledImage* lut) {
  // Six triangles make up one curved face: k selects the face and f % 6 the sector in it. For f =
  // 8, k is 1 and the sector is 2, with angle 4/3 pi.
  const int32_t k = f / 6;
  // The table point is (w2, w0) here, the reverse of the (w0, w2) used by the sector tables.
  const Complex q = TurnedFacePoint(kLutFace7, {w2, w0}, (f & 1) == 0, kT11.angle[f % 6], lut);
  // Beyond the unit disc the patch stays on the rim.
  const double lift = 1.0 - q.re * q.re - q.im * q.im;
  // The clamp keeps the root real: for q = (0.9, 0.9) lift is -0.62, and z becomes 0 instead of
  // NaN.
  Vec3 v = {q.re, q.im, std::sqrt(std::fmax(lift, 0.0))};
  RotateAboutZ(v, kTwelfthTurnExact);
  RotateAboutX(v, kVertexTilt);
  double a, c;
  switch (k % 4) {
    case 0: a = v.z; c = v.x; break;
    case 1: a = v.x; c = -v.z; break;
    case 2: a = -v.z; c = -v.x; break;
    default: a = -v.x; c = v.z; break;
  }
  // The eight faces differ by rotations alone, so handedness is kept. k = 1 leaves v as it is, and
  // k = 5 gives (-v.z, -v.y, -v.x).
  return k < 4 ? Vec3{a, v.y, -c} : Vec3{c, -v.y, -a};
}

// 52, 53: the stereographic patch of table 8.
bool TetraPatch8(int32_t f, float w0, float w2, int32_t variant, TiledImage* lut, Vec3& out) {
  const int32_t k = f / 6;
  double theta = kT11.angle[f % 6];
  // Shape 53 adds a third of a turn, and its face 1 a second one, so that face is turned by 4/3 pi
  // on top of its sector angle.
  if (variant == 2) theta += kThirdTurn;
  if (variant == 2 && k == 1) theta += kThirdTurn;
  const Complex q = TurnedFacePoint(kLutFace8, {w2, w0}, (f & 1) == 0, theta, lut);
  Vec3 v;
  InverseStereographic(q, v);
  RotateAboutZ(v, kTwelfthTurnExact);
  // Shape 52 closes with a power step, the one path here that can fail. The direction is written
  // even then, and the result tells the caller to set the flag.
  if (variant == 1) {
    bool overflow = false;
    ConformalPower0(v, 0.5, overflow);
    out = v;
    return !overflow;
  }
  // The two results differ by a half turn about z, which places face 1 opposite the other face.
  out = k != 1 ? Vec3{v.x, v.z, -v.y} : Vec3{-v.x, -v.z, -v.y};
  return true;
}

// 56: the Octreleaux face through the three discs.
Vec3 TetraDiscs(Vec3 v, int32_t k) {
  RotateAboutZ(v, kPi / 2.0);
  RotateAboutX(v, kVertexTilt);
  double e, g;
  // Produces the same eight rotations per k as TetraPatch7, by a different naming of the
  // intermediate axes.
  switch (k % 4) {
    case 0: e = -v.x; g = v.z; break;
    case 1: e = v.z; g = v.x; break;
    case 2: e = v.x; g = -v.z; break;
    default: e = -v.z; g = -v.x; break;
  }
  return k <= 3 ? Vec3{g, v.y, e} : Vec3{-e, -v.y, -g};
}

bool MapTetrahedral(const PolyNet* net, int32_t t, int32_t f, float w0, float w1, float w2, float out[3],
                    uint8_t* outside, int32_t* faceCode) {
  float blend[3];
  const Vec3 v = BlendedChartDirection(t, w0, w1, w2, net, blend);
  // Shape 56 is bounded by its discs; the others accept a point whose chart direction is nearest
  // face 3, the one with normal (0, 0, 1).
  const bool onFace = net->shapeId == 56 ? !TetraDiscTest(t, w0, w1, w2, net) : TetraFaceOf(v) == 3;
  // Nothing has been written yet at this point; the caller answers false with MarkOutside.
  if (!onFace || f < 0) return false;
  const int32_t k = f / 6;
  *faceCode = k;
  switch (net->shapeId) {
    case 54: Write(out, TetraStereo(v, k)); return true;
    case 55: Write(out, TetraPatch7(f, w0, w2, net->curvedLut)); return true;
    case 56: Write(out, TetraDiscs(v, k)); return true;
    default: {
      Vec3 d;
      const bool inside = TetraPatch8(f, w0, w2, net->shapeId == 52 ? 1 : 2, net->curvedLut, d);
      Write(out, d);
      // Unlike MarkOutside, this keeps the face code and the direction already written.
      if (!inside) *outside = 1;
      return true;
    }
  }
}

// ---- The weight-warping family ----------------------------------------------------------

// The weights moved by a face table: P = (w2, w0) gives w2 and w0.
void WarpWeights(int32_t lut, float& w0, float& w1, float& w2, TiledImage* image) {
  const Complex q = SampleLut(lut, {w2, w0}, image);
  w2 = static_cast<float>(q.re);
  w0 = static_cast<float>(q.im);
  // w1 takes the remainder, so the moved weights still sum to 1. All three come from q, which was
  // sampled before w0 and w2 were overwritten.
  w1 = static_cast<float>(1.0 - q.re - q.im);
}

// The weights moved by table 15: P = (w1, w2).
void WarpWeights15(float& w0, float& w1, float& w2, TiledImage* image) {
  // The parts come back crossed: w1 enters as the real part, while the real part of the result
  // becomes w2.
  const Complex q = LoadLut15({w1, w2}, image);
  w0 = static_cast<float>(1.0 - q.re - q.im);
  w1 = static_cast<float>(q.im);
  w2 = static_cast<float>(q.re);
}

// The isometric turns: (z, y) by an eighth of a turn, then (x, y) by the
// second angle.
void IsoTurn(float out[3], double second) {
  Complex zy = Times({out[2], out[1]}, Cis(kEighthTurn));
  // Uses the y already turned by the first step, so the order matters. (0, 0, 1) first becomes (0,
  // 0.707, 0.707), and a second angle of 30 degrees then gives (-0.354, 0.612, 0.707).
  const Complex xy = Times({out[0], zy.im}, Cis(second));
  out[0] = static_cast<float>(xy.re);
  out[1] = static_cast<float>(xy.im);
  out[2] = static_cast<float>(zy.re);
}

// 62, 63: the blended point of the flat cube onto the conformal cube, stood
// on a cube vertex.
void CubeFaceToHemisphere(float out[3], TiledImage* lut) {
  const float ax = std::fabs(out[0]), ay = std::fabs(out[1]), az = std::fabs(out[2]);
  int32_t axis = 0;
  if (ay > ax && ay > az) axis = 1;
  if (az > ax && az > ay) axis = 2;
  // The two remaining axes in rising order: y and z for axis 0, x and z for axis 1, x and y for
  // axis 2.
  const int32_t i = axis == 0 ? 1 : 0, j = axis == 2 ? 1 : 2;
  Vec3F unused;
  const Complex h = SquareToHemisphere({out[i], out[j]}, unused, lut);
  Vec3F d = {out[0], out[1], out[2]};
  float* c = &d.x;
  const float major = c[axis];
  c[i] = static_cast<float>(h.re);
  c[j] = static_cast<float>(h.im);
  c[axis] = major;
  // The table changed two coordinates and left the third, so the length has to be restored before
  // the turns.
  Normalize3f(d);
  Vec3 v = {d.x, d.y, d.z};
  RotateAboutZ(v, kEighthTurn);
  RotateAboutX(v, kCubeVertexTilt);
  Write(out, v);
}

// 60, 64: the warped blend halved into a hemisphere, the halves of the page
// below the middle of page vertices 22 and 50 turned to the other one.
bool HemisphereHalves(const PolyNet* net, float x, float y, float out[3]) {
  Vec3 v = {out[0], out[1], out[2]};
  Normalize3d(v);
  RotateAboutX(v, 0.7853981633974483);
  bool overflow = false;
  ConformalPower0(v, 2.0, overflow);
  // Requires a net with at least 51 page vertices; shapes 60 and 64 are the ones sent here.
  const PageVertex& a = net->pageVertices[22];
  const PageVertex& b = net->pageVertices[50];
  // Below the midpoint, a direction whose x sign matches its side of vertex 22 gets a half turn
  // about y. To the right of that vertex, (0.6, 0, 0.8) becomes (-0.6, 0, -0.8), while (-0.6, 0,
  // 0.8) stays.
  if (y > (b.y + a.y) * 0.5f && ((x > a.x && v.x > 0.0) || (x <= a.x && v.x <= 0.0))) v = {-v.x, v.y, -v.z};
  Write(out, v);
  return !overflow;
}

}  // namespace

// Must name the same table that MapCurvedFacePoint samples for the shape, because the host loads
// by this answer. Shapes 54 and 56 fall to the default, as their mappers read no table.
int32_t CurvedFaceLutOf(int32_t shape) {
  switch (shape) {
    case 30: case 31: case 40:
      return kLutSector36;
    case 32: case 33: case 34: case 35:
      return kLutSector60;
    case 36: case 37: case 41: case 42: case 59: case 65: case 70: case 71:
      return kLutSector30;
    case 58:
      return kLutQuincunxTurned;
    case 38: case 39:
      return kLutFace6;
    case 55:
      return kLutFace7;
    case 52: case 53:
      return kLutFace8;
    case 67: case 68:
      return kLutFace13;
    case 69:
      return kLutFace14;
    case 72:
      return kLutFace15;
    case 43: case 46: case 47: case 51: case 57: case 60: case 61: case 62: case 63: case 64: case 66:
      return kLutCubeFace;
    default:
      return kLutNone;
  }
}

int32_t TetraFaceOf(const Vec3& direction) {
  int32_t best = 0;
  double bestDot = Vec3Dot(direction, kTetraNormals.n[0]);
  for (int32_t i = 1; i < 4; ++i) {
    const double d = Vec3Dot(direction, kTetraNormals.n[i]);
    // The strict comparison keeps the lower face on a tie: (-1, 0, 0) scores about 0.47 for faces
    // 1 and 2, and 1 wins. The direction need not be of unit length, since scaling it doesn't
    // change the order.
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return best;
}

bool TetraDiscTest(int32_t t, float w0, float w1, float w2, const PolyNet* net) {
  static constexpr double kCentres[3][2] = {
      {-1.4142135623730951, 0.0}, {0.7071067811865476, 1.224744871}, {0.7071067811865476, -1.224744871}};
  float blend[3];
  TriangleWeightsToDirection(t, w0, w1, w2, blend, net);
  // Being off one disc is enough, so the face is the discs' intersection. The chart's origin is
  // sqrt 2, about 1.414, from each centre and therefore inside.
  for (const auto& c : kCentres)
    if (std::hypot(blend[0] - c[0], blend[1] - c[1]) > 1.7320508075688772) return true;
  return false;
}

// The sector nets fill vf or vd and share the ending below; the tetrahedral and weight-warping
// nets write the direction themselves and return early. The outside flag is only ever raised, so
// the caller must clear it beforehand.
void MapCurvedFacePoint(const PolyNet* net, int32_t t, float w0, float w1, float w2, float x, float y,
                        float outDirection[3], uint8_t* outside, int32_t* faceCode) {
  const int32_t f = net->triangles[t].placedFace;
  TiledImage* lut = net->curvedLut;
  const Complex p = {w0, w2};
  Vec3F vf = {0.0f, 0.0f, 1.0f};
  Vec3 vd = {0.0, 0.0, 1.0};
  bool mapped = false, isDouble = false;
  *faceCode = f;
  switch (net->shapeId) {
    case 30: case 31:
      mapped = MapFifths(f, p, net->shapeId == 30 ? 0 : 1, lut, vf);
      break;
    case 40:
      mapped = MapPentalene(f, p, lut, vf);
      break;
    case 58:
      mapped = MapAdamsDiamonds(f, p, lut, vf);
      break;
    case 32: case 33: case 35:
      mapped = MapTriangles(f, w0, w2, net->shapeId == 32 ? 0 : net->shapeId == 33 ? 1 : 2, lut, vf);
      break;
    case 34:
      // The mapper's result also selects which vector is written at the end, vd instead of vf.
      mapped = isDouble = MapTetraRhombus(f, w0, w2, lut, vd);
      break;
    case 36: case 65: case 37:
      mapped = MapSixths(f, p, net->shapeId == 37 ? 1 : 0, lut, vf);
      break;
    case 59:
      mapped = isDouble = MapPointy(f, p, lut, vd);
      break;
    case 41:
      mapped = MapNaphthalene(f, p, lut, vf);
      break;
    case 42: case 70: case 71:
      mapped = isDouble = MapThreeHexagons(f, p, net->shapeId == 71, lut, vd);
      break;
    case 52: case 53: case 54: case 55: case 56:
      if (!MapTetrahedral(net, t, f, w0, w1, w2, outDirection, outside, faceCode))
        MarkOutside(outDirection, outside, faceCode);
      return;
    default: {
      // The weight-warping members answer the triangle index.
      *faceCode = t;
      // The mappers below change their weights in place, so they work on copies.
      float a = w0, b = w1, c = w2;
      switch (net->shapeId) {
        case 38: case 39:
          WarpWeights(kLutFace6, a, b, c, lut);
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          // The temporary is built from the old components before the array is overwritten. The
          // swap with three negations is a rotation, so handedness is kept.
          Write(outDirection, Vec3F{-outDirection[1], -outDirection[0], -outDirection[2]});
          return;
        case 69:
          WarpWeights(kLutFace14, a, b, c, lut);
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          return;
        case 67: case 68:
          WarpWeights(kLutFace13, a, b, c, lut);
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          return;
        case 72:
          *faceCode = t / 10;
          WarpWeights15(a, b, c, lut);
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          return;
        case 43: case 61: case 57: case 46: case 66: case 47: case 51: case 60: case 64:
          SquareToHemisphereBary(a, b, c, lut);
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          // Shapes 43, 57 and 61 keep the blended direction as it is; the rest of this group add a
          // closing step after the blend.
          if (net->shapeId == 46 || net->shapeId == 66) IsoTurn(outDirection, 0.6108652380833334);
          if (net->shapeId == 47 || net->shapeId == 51) IsoTurn(outDirection, 0.5235987755);
          if ((net->shapeId == 60 || net->shapeId == 64) && !HemisphereHalves(net, x, y, outDirection))
            *outside = 1;
          return;
        case 62: case 63:
          // Here the order is reversed: the weights are blended unwarped, and the table is applied
          // to the resulting point on the cube.
          TriangleWeightsToDirection(t, a, b, c, outDirection, net);
          CubeFaceToHemisphere(outDirection, lut);
          return;
        default:
          MarkOutside(outDirection, outside, faceCode);
          return;
      }
    }
  }
  // Catches the sector mappers that rejected the face index, before the default vectors could be
  // written as if they were results.
  if (!mapped) {
    MarkOutside(outDirection, outside, faceCode);
    return;
  }
  if (isDouble)
    Write(outDirection, vd);
  else
    Write(outDirection, vf);
}
