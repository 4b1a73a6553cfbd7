/*
 * Hit-tests the pointer against the control rectangles in id order and keeps the result in
 * hoveredZone, from which the shared tooltip's string number is later derived.
 */
#include "dialog/tooltips.h"

#include "dialog/control_table.h"

// Text requests may name zones up to this id.
constexpr int32_t kLastTooltipZone = 200;

int32_t FindZoneUnderPoint(int32_t x, int32_t y) {
  for (int32_t id = 0; id < kControlIdCount; ++id)
    if (DialogRectHolds(GetItemRect(id), x, y)) return id;
  return -1;
}

void RelayTooltipEvent(MainDialog* dialog, int32_t x, int32_t y) {
  const int32_t zone = FindZoneUnderPoint(x, y);
  const int32_t previous = dialog->hoveredZone;
  dialog->hoveredZone = zone;
  // Ids 0 and -1 still replace hoveredZone but pop nothing; TooltipStringId answers 0 for them.
  if (zone >= 1 && zone != previous && dialog->backend != nullptr)
    dialog->backend->popTooltip(dialog->backend->context);
}

int32_t TooltipStringId(const MainDialog* dialog, int32_t toolControl) {
  const int32_t zone = toolControl != 0 ? toolControl : dialog->hoveredZone;
  return zone >= 1 && zone <= kLastTooltipZone ? kTooltipStringBase + zone : 0;
}
