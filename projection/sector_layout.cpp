#include "projection/sector_layout.h"

// Stand-in until the lobed outputs arrive with their layout table: every id
// gets the defaults, so no output has a sector layout yet.
// TODO(sector outputs): the table of layouts by output id.
void SectorLayoutFor(int32_t, SectorLayout& layout) {
  layout.kind = -1;
  layout.moebiusShift = 0.0;
  layout.scale = 1.0;
  layout.turn = 0.0;
  layout.tilt = 0.0;
  layout.inputCis[0] = 1.0;
  layout.inputCis[1] = 0.0;
  layout.canvas[0] = 0.0;
  layout.canvas[1] = 0.0;
  layout.canvas[2] = 1000.0;
  layout.canvas[3] = 1000.0;
  layout.sectorTurnFactor = 1.0;
  layout.powerDivisor = 1.0;
  layout.netShape = -1;
  layout.netShapeParam = 0;
}

bool HasSectorLayout(int32_t outputId) {
  SectorLayout layout;
  SectorLayoutFor(outputId, layout);
  return layout.kind != -1;
}

bool HasSectorNetShape(int32_t outputId) {
  SectorLayout layout;
  SectorLayoutFor(outputId, layout);
  return layout.netShape != -1;
}
