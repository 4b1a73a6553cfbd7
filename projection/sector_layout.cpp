/*
 * Builds the sector layout of an output from two sources: the parameters in its registry row,
 * copied over, and a fixed table keyed by the row's base mapping. The table supplies what follows
 * from the mapping alone, so a row cannot contradict it. The two predicates read the registry
 * directly and need no layout to have been filled first.
 */
#include "projection/sector_layout.h"

#include "platform/elementary_math.h"
#include "projection/output_registry.h"

namespace {

// What a base mapping fixes of the layout besides the row's parameters: the
// net shape of the net kinds and the powers of the kinds that open the
// sector by another divisor.
struct KindFields {
  int32_t netShape;
  int32_t netShapeParam;
  double sectorTurnFactor;
  double powerDivisor;
};

// Kinds without a case of their own, kSectorNone among them, fall to the default: no net and
// neutral factors. As an example of the divisor, kSectorNetAstercurve has 3, so with 6 sectors the
// point is raised to 6 / (2 * 3) = 1, while a divisor of 1 would give 3.
KindFields FieldsOfKind(int32_t kind) {
  switch (kind) {
    case kSectorThorn: return {-1, 0, 1.0, 1.5};
    case kSectorNetCurved1: return {48, 2, 1.0, 1.0};
    case kSectorNetCurved2: return {49, 2, 1.0, 1.0};
    case kSectorNetCurved3: return {50, 2, 1.0, 1.0};
    case kSectorNetScaled: return {51, 0, 1.0, 1.0};
    case kSectorNetStar: return {61, 0, 1.0, 2.0};
    case kSectorNetTrident: return {64, 0, 2.0, 2.0};
    case kSectorNetAstercurve: return {65, 0, 1.0, 3.0};
    case kSectorNetZag: return {66, 0, 1.0, 1.0};
    case kSectorNetShark: return {67, 6, 1.0, 1.0};
    case kSectorNetBurst: return {68, 6, 1.0, 2.5};
    case kSectorNetShard: return {69, 6, 1.0, 1.0};
    case kSectorNetPhenyl: return {70, 0, 1.0, 1.5};
    case kSectorNetQuatretat: return {154, 6, 1.0, 1.0};
    case kSectorNetSplat: return {63, 0, 1.0, 1.5};
    default: return {-1, 0, 1.0, 1.0};
  }
}

}  // namespace

void SectorLayoutFor(int32_t outputId, SectorLayout& layout) {
  const SectorLayoutParams& row = OutputRowOf(outputId).sector;
  layout.kind = row.kind;
  // Without a layout the count is left alone, so a reused record still holds its earlier value;
  // test kind before reading it.
  if (row.kind != kSectorNone) layout.sectors = row.sectors;
  layout.moebiusShift = row.moebiusShift;
  layout.scale = row.scale;
  layout.turn = row.turn;
  layout.tilt = row.tilt;
  // (1, 0) is the unit phasor of angle 0, so a record without a layout turns nothing, whatever
  // angle the row holds.
  layout.inputCis[0] = row.kind != kSectorNone ? PortableCos(row.inputAngle) : 1.0;
  layout.inputCis[1] = row.kind != kSectorNone ? PortableSin(row.inputAngle) : 0.0;
  for (int32_t i = 0; i < 4; ++i) layout.canvas[i] = row.canvas[i];
  const KindFields fields = FieldsOfKind(row.kind);
  layout.netShape = fields.netShape;
  layout.netShapeParam = fields.netShapeParam;
  layout.sectorTurnFactor = fields.sectorTurnFactor;
  layout.powerDivisor = fields.powerDivisor;
}

bool HasSectorLayout(int32_t outputId) { return OutputRowOf(outputId).sector.kind != kSectorNone; }

// Narrower than HasSectorLayout: kSectorThorn has a layout but no net shape, so it gives false
// here.
bool HasSectorNetShape(int32_t outputId) {
  return FieldsOfKind(OutputRowOf(outputId).sector.kind).netShape != -1;
}
