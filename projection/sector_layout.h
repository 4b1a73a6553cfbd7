#pragma once
// The record of a lobed output projection: n equal sectors around the centre
// of the picture, each opened up by a complex power and mapped by one of the
// base mappings. The parameters of each layout are a column of its output's
// registry row; SectorLayoutFor turns them into the record the view holds.

#include <cstdint>

// Base mappings (SectorLayout::kind).
constexpr int32_t kSectorNone = -1;
constexpr int32_t kSectorStereographic = 0;   // a stereographic disc
constexpr int32_t kSectorConformalPower = 1;  // the plane opened by 4/3
constexpr int32_t kSectorEllipse = 2;
constexpr int32_t kSectorGuyou = 3;
constexpr int32_t kSectorEllipseTurned = 4;
constexpr int32_t kSectorThorn = 5;
// 6..20: drawn from the net of the layout's shape.
constexpr int32_t kSectorNetCurved1 = 6;
constexpr int32_t kSectorNetCurved2 = 7;
constexpr int32_t kSectorNetCurved3 = 8;
constexpr int32_t kSectorNetScaled = 9;
constexpr int32_t kSectorNetStar = 10;
constexpr int32_t kSectorNetTrident = 11;
constexpr int32_t kSectorNetAstercurve = 12;
constexpr int32_t kSectorNetZag = 13;
constexpr int32_t kSectorNetShark = 14;
constexpr int32_t kSectorNetBurst = 15;
constexpr int32_t kSectorNetShard = 16;
constexpr int32_t kSectorThornQuadrants = 17;
constexpr int32_t kSectorNetPhenyl = 18;
constexpr int32_t kSectorNetQuatretat = 19;
constexpr int32_t kSectorNetSplat = 20;

constexpr double kSectorDegree = 3.14159265358979323846 / 180.0;

// A layout as its registry row gives it: angles in radians, the canvas in
// thousandths of the unit square (0..1000 spans it, centred on the origin).
struct SectorLayoutParams {
  int32_t kind = kSectorNone;
  int32_t sectors = 0;
  double inputAngle = 0.0;  // b: the plane point is turned by cis(b) first
  double scale = 1.0;
  double moebiusShift = 0.0;
  double turn = 0.0;
  double tilt = 0.0;
  double canvas[4] = {0.0, 0.0, 1000.0, 1000.0};
};

struct SectorLayout {
  int32_t kind;            // base mapping 0..20; -1: the projection has no sector layout
  int32_t sectors;         // n, 2..8 (not written without a layout)
  double moebiusShift;     // t of the final MobiusShift inside ConformalPower
  double scale;            // factor on the opened-up plane point
  double turn;             // final rotation about z, radians
  double tilt;             // final rotation about y, radians
  double inputCis[2];      // (cos b, sin b): turns the plane point first
  double canvas[4];        // left, top, right, bottom in thousandths of the unit square
  double sectorTurnFactor; // multiplies the turn back into the sector
  double powerDivisor;     // d: the point is raised to n / (2 d)
  int32_t netShape;        // shape id of the net base mappings, -1 none
  int32_t netShapeParam;
};

// Fills the layout of an output projection from its registry row; ids
// without one get the defaults (kind -1, scale 1, canvas 0..1000, no net
// shape).
void SectorLayoutFor(int32_t outputId, SectorLayout& layout);
bool HasSectorLayout(int32_t outputId);
bool HasSectorNetShape(int32_t outputId);
