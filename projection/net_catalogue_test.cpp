#include "projection/net_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "projection/input_projections.h"
#include "projection/output_registry.h"
#include "projection/sector_layout.h"

namespace {

// The companion projection's net shape, as the net code knows it, is the
// one the registry gives that projection.
TEST(ShapeCatalogue, TheCompanionNetIsTheCompanionProjectionsNet) {
  ShapeDescriptor d;
  GetShapeDescriptor(kOutputDodecahedron, &d);
  EXPECT_EQ(CompanionNetShape(kOutputDodecahedron), d.shapeId);
  EXPECT_EQ(CompanionNetShape(kOutputConformalDodecahedron), -1);
}

TEST(ShapeCatalogue, DescriptorsOfTheTable) {
  ShapeDescriptor d;
  GetShapeDescriptor(kOutputEquirectangular, &d);
  EXPECT_EQ(d.shapeId, -1);
  EXPECT_FALSE(HasNetShape(kOutputEquirectangular));
  GetShapeDescriptor(kOutputConformalDodecahedron, &d);
  EXPECT_EQ(d.shapeId, 72);
  EXPECT_EQ(d.source, kShapeSourceCaller);
  GetShapeDescriptor(kOutputGeodesic12I5, &d);
  EXPECT_EQ(d.shapeId, 101);
  EXPECT_EQ(d.source, kShapeSourceAngle);
  EXPECT_EQ(d.layoutAngle, 0.0f);
  GetShapeDescriptor(kOutputVerticalCross, &d);
  EXPECT_EQ(d.shapeId, 75);
  EXPECT_EQ(d.netMode, kNetModeSolid);
  GetShapeDescriptor(kOutputRind2, &d);
  EXPECT_EQ(d.shapeId, 26);
  EXPECT_FLOAT_EQ(d.layoutAngle, 4.194026f);
  GetShapeDescriptor(kOutputSoccerBall, &d);
  EXPECT_EQ(d.shapeId, 2);
  GetShapeDescriptor(kOutputCalliope, &d);
  EXPECT_EQ(d.shapeId, 211);
  GetShapeDescriptor(kOutputCurlicue33, &d);
  EXPECT_EQ(d.shapeId, 296);
  EXPECT_TRUE(IsDualShapeProjection(kOutputCurlicue33));
  EXPECT_TRUE(IsSphericonProjection(kOutputSphericon11_5));
  EXPECT_FALSE(IsSphericonProjection(kOutputCube));
  EXPECT_TRUE(IsPointSetProjection(kOutputTwistlessRind));
  // Every net row of the registry names a shape; only the florets, which
  // the descriptor table leaves out, show none.
  int32_t nets = 0;
  for (const OutputRow& row : OutputRows()) {
    if (row.family != kFamilyNet) continue;
    if (row.net.shapeId != -1) ++nets;
  }
  EXPECT_EQ(nets, 241);
  EXPECT_EQ(DualShapeBase(230), 210);
  EXPECT_EQ(DualShapeBase(264), 231);
  EXPECT_EQ(DualShapeBase(18), 18);
  EXPECT_EQ(PatchVariantMask(195), 3u);
  EXPECT_EQ(PatchVariantMask(215), 3u);
}

TEST(ShapeCatalogue, ExportableNetsAndPartners) {
  EXPECT_TRUE(HasExportableNet(kOutputCube));
  EXPECT_FALSE(HasExportableNet(kOutputIsleOfMan));  // its shape comes from its sector layout
  EXPECT_FALSE(HasExportableNet(kOutputBox));
  EXPECT_FALSE(HasExportableNet(kOutputSquare));
  EXPECT_FALSE(HasExportableNet(kOutputEquirectangular));
  EXPECT_EQ(PartnerProjection(kOutputSquareboxB), kOutputSquareboxB);
  EXPECT_EQ(PartnerProjection(kOutputSquircleboxB), kOutputSquircleboxB);
  EXPECT_EQ(PartnerProjection(kOutputSquareboxA), kOutputSquareboxAPartner);
  EXPECT_EQ(PartnerProjection(kOutputYangDodecahedron), kOutputYangDodecahedronPartner);
}

// Where a sector layout names a net shape, the row agrees with it.
TEST(ShapeCatalogue, RowsAgreeWithTheSectorLayouts) {
  for (const OutputRow& row : OutputRows()) {
    SectorLayout layout;
    SectorLayoutFor(row.id, layout);
    if (layout.netShape == -1) continue;
    EXPECT_EQ(row.net.shapeId, layout.netShape) << row.id;
    EXPECT_EQ(row.net.netMode, static_cast<uint32_t>(layout.netShapeParam)) << row.id;
    EXPECT_NE(row.flags & kOutputNetFromSectorLayout, 0) << row.id;
  }
}

// The crosses of the cube as the cube-map inputs read them: a page point in
// a cell of the cross shows a direction that the input of the same layout
// finds in that cell's face image at the same place within the cell.
TEST(CubeCrosses, ReadBackThroughTheirInputs) {
  struct Layout {
    int32_t output, input, columns, rows;
    int32_t cells[6][2];  // the cell of each face image of the input
  };
  const Layout layouts[] = {
      {kOutputHorizontalCross, kInputHorizontalCross, 4, 3, {{3, 1}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}}},
      {kOutputVerticalCross, kInputVerticalCross, 3, 4, {{1, 3}, {2, 1}, {1, 2}, {1, 1}, {0, 1}, {1, 0}}},
  };
  for (const Layout& l : layouts) {
    auto net = std::make_unique<PolyNet>();
    InitNet(net.get());
    ShapeDescriptor d;
    GetShapeDescriptor(l.output, &d);
    const float aspect = static_cast<float>(l.rows) / static_cast<float>(l.columns);
    EnsureNet(l.output, d, net.get(), aspect, 0.165f, kFitToPage, 0.0f, kNetModeWhole, nullptr, 1);
    FaceLookup lookup = {};
    InitGeomList(&lookup.sweep);
    BuildFaceSweep(net.get(), 0.0f, aspect, -1, 0.0f, &lookup, 0.0f, 1.0f, 0);
    int32_t checked = 0;
    for (int32_t i = 0; i < 60; ++i) {
      for (int32_t j = 0; j < 60; ++j) {
        const float x = (i + 0.37f) / 60.0f, y = (j + 0.61f) / 60.0f * aspect;
        float direction[3];
        uint8_t outside = 1;
        FindNetTriangle(direction, net.get(), nullptr, x, y, &outside, &lookup);
        const int32_t column = static_cast<int32_t>(x * l.columns);
        const int32_t row = static_cast<int32_t>(y / aspect * l.rows);
        int32_t face = -1;
        for (int32_t f = 0; f < 6; ++f)
          if (l.cells[f][0] == column && l.cells[f][1] == row) face = f;
        EXPECT_EQ(outside == 0, face >= 0) << x << ", " << y;
        if (outside) continue;
        InputPoint point;
        const InputProjection input = {l.input, 0, 1.0f, nullptr, nullptr, nullptr};
        ProjectToInput(input, {direction[0], direction[1], direction[2]}, point);
        EXPECT_EQ(point.imageIndex, face) << x << ", " << y;
        EXPECT_NEAR(point.u, x * l.columns - column, 2e-4) << x << ", " << y;
        EXPECT_NEAR(point.v, y / aspect * l.rows - row, 2e-4) << x << ", " << y;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 60 * 60 / 2);
    FreeFaceSweeps(&lookup, nullptr);
  }
}

}  // namespace
