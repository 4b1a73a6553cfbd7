// The export renders: each layer or image an export writes is rendered into
// the export image at 100 % zoom in output mode 2. Each wrapper saves the
// host state and the settings, changes the few settings its layer needs (a
// cube face's view, one polyhedron face, the face-map projection, the normal
// blend mode), renders the whole image and puts everything back, so the
// settings, the host rectangles, zoom and pan are as before. params is the
// current settings record, the one the render reads. Host's thread.
#pragma once

#include <cstdint>

struct EngineState;
struct ExportLayout;
struct ParameterRecord;
struct TiledImage;

// The view of each cube face 1..6 (degrees), the row of the clamped face id.
struct CubeFaceView {
  float latitude, longitude, spin;
};
CubeFaceView CubeFaceViewOf(int32_t face);

// Picks the wrapper by the layout's kind; layerIndex counts from 1.
void RenderExportLayer(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t layerIndex,
                       const ExportLayout* layout);
// The whole output image as the settings say, over a copy of the source
// when the image has the source's size and type.
void RenderExportImage(EngineState* engine, ParameterRecord* params, TiledImage* image);
// Face layerIndex - 1 of the page net alone, in the normal blend mode.
void RenderPolyhedronFace(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t layerIndex);
// The equirectangular map of the faces of the user's output projection.
void RenderFaceMap(EngineState* engine, ParameterRecord* params, TiledImage* image);
// One 90-degree rectilinear view of the cube face (1..6; clamped), over the
// test pattern, in the normal blend mode.
void RenderCubeFace(EngineState* engine, ParameterRecord* params, TiledImage* image, int32_t face);
