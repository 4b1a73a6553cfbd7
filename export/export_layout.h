// What one export writes: the kind of export, its layers and their size and
// depth, as the export renders, the document writer and the keyword lists
// read it; with the names of the layers.
#pragma once

#include <cstdint>

#include "export/codec/metadata.h"  // the ExportKind values that choose keywords

struct EngineState;
struct ParameterRecord;

// ExportKind values besides those of the keyword lists (metadata.h): the
// sphere plan 0, the cube map 1, the polyhedron faces 2, the texture 4.
constexpr uint32_t kExportKindWholeImage = 3;  // the whole output image (the start-up value)
constexpr uint32_t kExportKindResult = 6;      // the result at a chosen size
constexpr uint32_t kExportKindFaceMap = 7;     // an equirectangular map of the polyhedron's faces

// Bytes per channel sample of an export, from the host image's depth.
constexpr int32_t kDepth8 = 1;
constexpr int32_t kDepth16 = 2;
constexpr int32_t kDepth32 = 4;

// Cube faces 1..6: down, up, left, back, right, front.
constexpr int32_t kCubeFaceCount = 6;

struct ExportLayout {
  int32_t channels;    // 4 in every layout
  int32_t layers;
  int32_t width;       // pixels of one layer
  int32_t height;
  int32_t firstLayer;  // layer i (from 1) renders layer index firstLayer + i - 1
  uint32_t kind;       // the ExportKind
  int32_t depthCode;   // kDepth8, kDepth16 or kDepth32
  int32_t faceId;      // the cube face 1..6 of a cube-map file, -1 otherwise
};

// The host image's depth as a depth code (8-bit when it is none of the three).
int32_t HostDepthCode();

// The layout of one image: 4 channels, one layer, the engine's image
// rectangle (the host's filter rectangle), or for the result at a chosen
// size the custom width and height; the face size squared for a texture
// and twice the face size by the face size for a face map.
void LayoutSingleImage(const EngineState* engine, const ParameterRecord* params, ExportLayout* layout);

// The layout of the ExportKind in params. The polyhedron faces take one
// layer per face group of the output's net, the face size shortened along
// one side by the height-to-width ratio of the widest face at its narrowest
// turn; the turns and the faces' centres go into the Workspace for the
// one-face renders. False for a kind that cannot be laid out here (the
// sphere plan, which needs the brick model).
bool ComputeExportLayout(EngineState* engine, const ParameterRecord* params, ExportLayout* layout);

// The name of layer index (from 1): "1 bottom" ... "N top" for sphere plans,
// the face's file suffix ("_d", "_u", "_l", "_b", "_r", "_f") for a cube
// face, "face N" for polyhedron faces and textures, else "Layer 1". In a
// static buffer shared by all calls, valid until the next one.
const char* LayerName(int32_t index, const ExportLayout* layout);

// The key words of the layout that the IPTC keywords read.
KeywordLayout KeywordLayoutOf(const ExportLayout* layout);
