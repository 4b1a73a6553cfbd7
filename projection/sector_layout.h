#pragma once
// The record of a lobed output projection: n equal sectors around the centre
// of the picture, each opened up by a complex power and mapped by one of the
// base mappings. Also read by the nets' shape catalogue.

#include <cstdint>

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

// Fills the layout of an output projection; ids without one get the
// defaults (kind -1, scale 1, canvas 0..1000, no net shape).
void SectorLayoutFor(int32_t outputId, SectorLayout& layout);
bool HasSectorLayout(int32_t outputId);
bool HasSectorNetShape(int32_t outputId);
