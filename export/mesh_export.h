// The polyhedron of a net output as geometry files: a Wavefront OBJ with
// its MTL material and a JPEG texture of the net page, and an ASCII STL for
// printing, all from the page net built as a solid without tabs. Host's
// thread.
#pragma once

#include <cstdint>

#include "frame/file_io.h"

struct EngineState;
struct ParameterRecord;
struct PolyNet;
struct TextOut;

// The triangles to write, in their exported flags: every face triangle
// whose corners lead to the solid, each solid face once, for the first
// piece that reaches it. Uses the faces' tags as scratch.
void MarkVisibleFaces(PolyNet* net);

// The files' text of a net whose exported flags are marked. base is the
// safe file name (without folder or extension) that the OBJ, MTL and
// texture share; name heads the STL.
void WriteObj(const PolyNet* net, TextOut* out, const char* base);
void WriteMtl(TextOut* out, const char* base);
void WriteStl(const PolyNet* net, TextOut* out, const char* name);

// The whole export for the OBJ at objPath: the texture (the net page
// rendered square at the face size, its gaps filled), then the OBJ, STL
// and MTL beside it, named from the OBJ's name made safe, with the tabs off
// and through the partner of a paired net; the settings are as before
// afterwards. 0, or the first failure (ExportMessage says why); the three
// text files are written all or none, and none after a texture that
// failed.
int16_t ExportPolyhedronObj(EngineState* engine, ParameterRecord* params, const PathRecord* objPath,
                            uint8_t* cancelOut);
