#pragma once
// The layout of the polyhedron-faces export, which renders every face of a
// net on a layer of its own: for each face the turn that makes it
// narrowest and the centre of its box at that turn, one common scale, and
// the height-to-width ratio of the widest face that sizes the layers.

#include <cstdint>

#include "nets/poly_net.h"

// The entries of a face whose layout is not measured (the f32 -999.999).
constexpr float kFaceLayoutUnmeasured = -999.999f;

// Where the measurement writes: per face (kNetMaxFaces entries each) the
// centre of its box and its turn in radians, and the common scale.
struct FaceLayoutTables {
  float* centreX;
  float* centreY;
  float* angle;
  float* scale;
};

// How the faces are built for their measurement.
struct FaceLayoutBuild {
  void (*describe)(int32_t projection, ShapeDescriptor* descriptor);  // a projection's net
  float tabSize;      // the tabs setting x 0.005
  uint8_t fineDetail; // 0 for previews
  BufferProcs* bufferProcs;
};

// Measures faces 0..faceCount-1 of the projection's net, built one face at
// a time, unfitted, at every candidate turn (each edge's heading and its
// opposite; on equal widths the earlier candidate). The shape is built
// once; only the steps from the layout angle on run per candidate. Returns
// false, with the ratio and the scale 0, when no face has a width (no
// faces, or none with a box); faces without a box keep their unmeasured
// entries. The net is left built for the last candidate of the last face.
bool MeasureFaceLayout(const FaceLayoutBuild& build, int32_t projection, int32_t faceCount, PolyNet* net,
                       const FaceLayoutTables& out, float* ratio);

// The export's entry: a net that names a companion projection (anchors[0])
// is measured on a net of the companion of its own, freed afterwards;
// false with the ratio 1 (a square layout) when that net cannot be
// allocated.
bool MeasureExportFaceLayout(const FaceLayoutBuild& build, int32_t projection, int32_t faceCount, PolyNet* net,
                             const FaceLayoutTables& out, float* ratio);
