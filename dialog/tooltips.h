// Tooltips: every control can show a text that is the string resource 700
// plus its id. The real controls have tooltips of their own; the self-drawn
// ones share one tooltip over the whole client area that follows the
// control under the pointer (its zone).
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The string resource of a control's tooltip is this plus the control's id.
constexpr int32_t kTooltipStringBase = 700;

// The first control, in id order, whose window holds the point; -1 none.
int32_t FindZoneUnderPoint(int32_t x, int32_t y);

// Every mouse message first: the zone under the pointer becomes the hovered
// zone, and the shared tooltip hides when the pointer has moved onto
// another control, to show again with that control's text.
void RelayTooltipEvent(MainDialog* dialog, int32_t x, int32_t y);

// The string resource that answers a text request: of the tool's own control
// (toolControl, 0 for the shared tooltip) or of the hovered zone; 0 when no
// text shows.
int32_t TooltipStringId(const MainDialog* dialog, int32_t toolControl);
