// The brick sphere's files: the building plan of one layer per document
// layer, the "Sphere statistics" page with the cells of each colour, and
// the LDraw model that shows the sphere one layer per step. Host's thread.
#pragma once

#include <cstdint>

#include "frame/file_io.h"
#include "projection/brick_model.h"

struct EngineState;
struct ParameterRecord;
struct TextOut;
struct TiledImage;

// Plan layer `layer` (from 1) of the model into an RGBA image of 8, 16 or
// 32 bits: every cell of the layer a 10 x 10 block at (9x, 9y), sharing its
// border lines with its neighbours; empty cells white with light grey
// lines, filled ones in their display colour with black outlines, hidden
// cells with a black dot. Nothing for a model without cells.
void DrawBrickPlanLayer(const BrickModel* model, TiledImage* image, int32_t layer);

// The statistics page of a sphere of `layers` layers: the total and the
// visible cells of colours 1 to 12.
void WriteSphereStatistics(TextOut* out, int32_t layers, const uint32_t totals[kBrickPaletteSize],
                           const uint32_t visible[kBrickPaletteSize]);

// The LDraw model: one 1 x 1 plate or brick per filled cell, a step per
// layer from the bottom. Uses the model's LDraw writer fields.
void WriteLDraw(BrickModel* model, TextOut* out);

// The brick sphere command once its file is chosen: the sphere plan
// document at path when the settings ask for it, then the statistics page
// (skipped after a plan that was cancelled or failed) and the LDraw model
// beside path, with the extensions ".html" and ".ldr", all of one model of
// the current settings. 0, or the first failure (ExportMessage says why);
// a model that cannot be built writes neither text file.
int16_t ExportBrickSphereFiles(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                               uint8_t* cancelOut);
