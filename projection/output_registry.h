#pragma once
// The output projection registry: one row per output id, saying everything
// the engine asks of an output in one place: its menu name, the family or
// solid it belongs to, the handler that inverts it, how its plane rectangle
// is framed on the page, the table it needs before the workers start, and
// how its samples are shaded. The rows are in output_registry.cpp, in id
// order.

#include <cstdint>
#include <span>

#include "nets/poly_net.h"
#include "projection/output_handlers.h"
#include "projection/output_ids.h"
#include "projection/sector_layout.h"

// Which family an output's inverse belongs to (the file its handler is in).
enum OutputFamily : uint8_t {
  kFamilyNet,              // drawn through a polyhedron net: no inverse of its own
  kFamilyAzimuthal,        // azimuthal and polar (output_azimuthal.cpp)
  kFamilyCylindrical,      // cylindrical and pseudocylindrical (output_cylindrical.cpp)
  kFamilyPerspective,      // perspective and panoramic (output_perspective.cpp)
  kFamilyConformal,        // conformal and composite (output_conformal.cpp)
  kFamilySector,           // n lobes around the centre, each a sector of one base mapping
  kFamilySquareConformal,  // quincunx and square-conformal maps
  kFamilyGoresAndViews,    // gores, stars, globes, cylinders and view grids
  kFamilyWarped,           // folded, tiled and warped spheres
  kFamilyBrickPreview,     // the brick sphere, ray-marched through its voxel model
  kFamilyFaceMap,          // the faces of a net as an equirectangular map
};

// How SetupProjectionFrame finds the plane rectangle fitted into the page.
enum FrameRule : uint8_t {
  kFrameSquare,         // the unit square around the origin
  kFrameRect,           // the row's rectangle
  kFrameGrid,           // columns x rows unit cells around the origin; 0 x 0: from the page net's faces
  kFrameSectorCanvas,   // the sector layout's canvas (the unit square without a layout)
  kFrameGores,          // the row's rectangle, with the gore count and curve of the gore family
  kFrameFoldingSphere,  // the folding sphere's strip and flaps, sized by the gore count
};

struct PlaneRect {
  double xMin, yMin, xMax, yMax;
};

struct OutputFrame {
  FrameRule rule = kFrameSquare;
  PlaneRect rect = {-0.5, -0.5, 0.5, 0.5};
  int16_t columns = 0;  // kFrameGrid
  int16_t rows = 0;
  int16_t gores = 0;  // kFrameGores and kFrameFoldingSphere: the gore count; 0 from the FOV
};

// A table that the render brings up to date on the host's thread before the
// first worker of a job starts.
enum OutputTable : uint8_t {
  kTableNone,
  kTableBrickModel,       // the brick sphere's voxel model
  kTableEggArc,           // the arc-length table of the tunable ellipsoid and egg
  kTableRobinsonInverse,  // Robinson's inverse latitude table
  kTableMirrorOffsets,    // the mirrors' random offsets, drawn anew when the spin changes
  kTableLutQuincunx,      // lookup table 1: the square onto the disc, conformal
  kTableLutCubeFace,      // lookup table 2: the square onto a face of the cube, conformal
  kTableLutWinkelTripel,  // lookup table 10: the inverse Winkel Tripel
  kTableLutEqualSquarea,  // lookup table 12: the square onto a quarter sphere, equal area
};

// The lighting an output gives its own samples after they are taken.
enum OutputShading : uint8_t {
  kShadeNone,
  kShadeGlobe,           // two lights, highlights and a sky reflection on a glossy ball
  kShadeFoldedFlaps,     // the folded flaps lightened
  kShadeDiscA,           // the disc sphere's shading by its disc value
  kShadeDiscTwo,         // the second disc sphere's flaps in the tab colour
  kShadeCosineFalloff,   // darkening from the equator to the poles
};

// What else an output asks of the mapping and the view set-up.
enum OutputFlags : uint8_t {
  kOutputHandlerMarksPage = 1,     // a point whose handler leaves status -3 lies on the net's paper
  kOutputLatitudeShiftsLens = 2,   // the latitude shifts the lens instead of turning the view
  kOutputNetOutline = 4,           // an outline or curved-face net, whose faces are not exported
  kOutputNetFromSectorLayout = 8,  // the net shape is the one the sector layout names
  // The handler's inside is a box of the plane, across by u alone and down
  // by v alone (or the whole plane), and it gives no status of its own.
  kOutputInsideIsBox = 16,
};

struct OutputRow {
  int32_t id = 0;
  const char* name = "";        // the menu's name, "" for an id without one
  const char* familyName = "";  // the family or solid added to exported keywords, or ""
  OutputFamily family = kFamilyNet;
  OutputHandler handler = nullptr;  // null: only the net lookup maps the point
  OutputFrame frame = {};
  OutputTable table = kTableNone;
  OutputShading shading = kShadeNone;
  int32_t viewsFrom = 0;  // view grids: the polyhedron output whose faces give the views
  SectorLayoutParams sector = {};  // lobed outputs: their sector layout (kind -1 none)
  ShapeDescriptor net = {};        // the net the output is drawn through (shape -1: none)
  uint8_t flags = 0;      // OutputFlags
};

// The row of an id; an id without a row gets a row of id 0 (no name, no
// handler, the square frame).
const OutputRow& OutputRowOf(int32_t id);

// Every row, in id order.
std::span<const OutputRow> OutputRows();
