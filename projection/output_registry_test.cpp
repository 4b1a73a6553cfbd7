/*
 * Guards the table of outputs against rows that are lost, duplicated or filled in wrongly. One
 * test walks the whole table and looks each row up again by its id, one compares chosen rows with
 * values written out by hand, and one ties the presence of a handler to the family. A change to a
 * listed row therefore has to be made in the expectations here as well.
 */
#include "projection/output_registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "projection/projection_names.h"

namespace {

// Every row is found by its own id, the menu's ids all have a named row, and
// an id without a row gets the empty row.
TEST(OutputRegistry, EveryRowIsFoundByItsId) {
  int32_t menuRows = 0;
  for (const OutputRow& row : OutputRows()) {
    EXPECT_EQ(OutputRowOf(row.id).id, row.id);
    // Comparing addresses also catches duplicate ids: the lookup returns one row for an id, so a
    // second row with the same id would fail here.
    EXPECT_EQ(&OutputRowOf(row.id), &row);
    if (row.id <= kOutputMenuCount) {
      ++menuRows;
      EXPECT_GT(std::strlen(row.name), 0u) << row.id;
    }
  }
  // Since ids cannot repeat, a full count means that no id from 1 to kOutputMenuCount is missing,
  // as long as no row has an id below 1.
  EXPECT_EQ(menuRows, kOutputMenuCount);
  // Zero, negative ids and gaps between the id ranges must all fall back to the empty row, so
  // callers can read its fields without a null check.
  for (int32_t id : {0, -1, 339, 799, 1037, 1051, 4034, 4044, 100334, 100336}) {
    EXPECT_EQ(OutputRowOf(id).id, 0) << id;
    EXPECT_EQ(OutputRowOf(id).handler, nullptr) << id;
  }
}

// What the engine asks of particular outputs, as the outputs define it.
TEST(OutputRegistry, KnownRows) {
  // The fields a row is compared on, in the order of the initializers below. A viewsFrom of 0
  // stands for an output that takes its views from no polyhedron.
  struct Known {
    int32_t id;
    OutputFamily family;
    OutputTable table;
    OutputShading shading;
    uint8_t flags;
    int32_t viewsFrom;
  };
  // Table and family are independent: the sprocket and the thorn share the cube-face lookup table
  // across two families, while the clover, in the sprocket's family, needs none.
  const Known known[] = {
      {kOutputEquirectangular, kFamilyCylindrical, kTableNone, kShadeNone, kOutputInsideIsBox, 0},
      {kOutputCosineFalloff, kFamilyCylindrical, kTableNone, kShadeCosineFalloff, kOutputInsideIsBox, 0},
      {kOutputBrickPreview, kFamilyBrickPreview, kTableBrickModel, kShadeNone, 0, 0},
      {kOutputFaceMap, kFamilyFaceMap, kTableNone, kShadeNone, 0, 0},
      {kOutputShiftLens, kFamilyPerspective, kTableNone, kShadeNone, kOutputLatitudeShiftsLens, 0},
      {kOutputTunableEllipsoid, kFamilyGoresAndViews, kTableEggArc, kShadeNone, 0, 0},
      {kOutputTunableEgg, kFamilyGoresAndViews, kTableEggArc, kShadeNone, 0, 0},
      {kOutputRobinson, kFamilyConformal, kTableRobinsonInverse, kShadeNone, 0, 0},
      {kOutputMirrors, kFamilyGoresAndViews, kTableMirrorOffsets, kShadeNone, 0, 0},
      {kOutputQuickGlobe, kFamilyGoresAndViews, kTableNone, kShadeGlobe, 0, 0},
      {kOutputGilbertGlobe, kFamilyGoresAndViews, kTableNone, kShadeGlobe, 0, 0},
      {kOutputFoldingSphere, kFamilyWarped, kTableNone, kShadeFoldedFlaps, kOutputHandlerMarksPage, 0},
      {kOutputDiscSphereA, kFamilyWarped, kTableNone, kShadeDiscA, kOutputHandlerMarksPage, 0},
      {kOutputDiscSphere2, kFamilyWarped, kTableNone, kShadeDiscTwo, kOutputHandlerMarksPage, 0},
      {kOutput4Views, kFamilyGoresAndViews, kTableNone, kShadeNone, 0, kOutputTetrahedron},
      {kOutput12Views, kFamilyGoresAndViews, kTableNone, kShadeNone, 0, kOutputDodecahedron},
      {kOutput24Views, kFamilyGoresAndViews, kTableNone, kShadeNone, 0, kOutput24FacesB},
      {kOutput60Views, kFamilyGoresAndViews, kTableNone, kShadeNone, 0, kOutput60Faces},
      {kOutput72Views, kFamilyGoresAndViews, kTableNone, kShadeNone, 0, kOutputDodo},
      {kOutputSprocket6, kFamilySector, kTableLutCubeFace, kShadeNone, 0, 0},
      {kOutputThorn, kFamilyWarped, kTableLutCubeFace, kShadeNone, 0, 0},
      {kOutputWinkelTripel, kFamilySquareConformal, kTableLutWinkelTripel, kShadeNone, 0, 0},
      {kOutputPeirceQuincunx, kFamilySquareConformal, kTableLutQuincunx, kShadeNone, 0, 0},
      {kOutputEqualSquarea, kFamilySquareConformal, kTableLutEqualSquarea, kShadeNone, 0, 0},
      {kOutput4Clover, kFamilySector, kTableNone, kShadeNone, 0, 0},
      {kOutputCube, kFamilyNet, kTableNone, kShadeNone, 0, 0},
      {kOutputLogarithmic, kFamilyConformal, kTableNone, kShadeNone, kOutputInsideIsBox, 0},
  };
  for (const Known& k : known) {
    const OutputRow& row = OutputRowOf(k.id);
    EXPECT_EQ(row.family, k.family) << k.id;
    EXPECT_EQ(row.table, k.table) << k.id;
    EXPECT_EQ(row.shading, k.shading) << k.id;
    // The flags are compared as a whole, so an extra bit fails just as a missing one does.
    EXPECT_EQ(row.flags, k.flags) << k.id;
    EXPECT_EQ(row.viewsFrom, k.viewsFrom) << k.id;
  }
  // The cosine falloff maps exactly like the equirectangular output.
  EXPECT_EQ(OutputRowOf(kOutputCosineFalloff).handler, OutputRowOf(kOutputEquirectangular).handler);
  // The shifted lens shares the rectilinear inverse; what sets it apart is its
  // kOutputLatitudeShiftsLens flag, checked above.
  EXPECT_EQ(OutputRowOf(kOutputShiftLens).handler, OutputRowOf(kOutputRectilinear).handler);
}

// A net has no inverse of its own: the net lookup maps its points. Every
// other family names a handler.
TEST(OutputRegistry, OnlyNetRowsLackAHandler) {
  for (const OutputRow& row : OutputRows()) {
    // The brick sphere and the face map count here too, because their points are also found
    // without a handler of the row.
    const bool mappedByTheNet =
        row.family == kFamilyNet || row.family == kFamilyBrickPreview || row.family == kFamilyFaceMap;
    // The equality works both ways: a sector row without a handler fails, and so does a net row
    // that names one.
    EXPECT_EQ(row.handler == nullptr, mappedByTheNet) << row.id;
  }
}

}  // namespace
