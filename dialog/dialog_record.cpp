/*
 * Reads and writes the per-control state that the dialog's parts share, checking ids before they
 * index an array. Setters store first and redraw afterwards, so the drawing finds the new value.
 * The enabled flags live in the engine's Workspace, which may be absent, while values, ranges and
 * colours live in the dialog's own store.
 */
#include "dialog/dialog_record.h"

#include "frame/engine_state.h"

static bool ValidId(int32_t id) { return id >= 0 && id < kControlIdCount; }

bool ControlEnabled(const MainDialog* dialog, int32_t id) {
  // An id out of range counts as disabled even without a Workspace, so this test comes before the
  // fallback to enabled.
  if (!ValidId(id)) return false;
  const Workspace* workspace = dialog->engine != nullptr ? dialog->engine->workspace : nullptr;
  return workspace == nullptr || workspace->controlEnables[id] != 0;
}

void SetControlEnabled(MainDialog* dialog, int32_t id, bool enabled) {
  Workspace* workspace = dialog->engine != nullptr ? dialog->engine->workspace : nullptr;
  // Without a Workspace the change is dropped, and ControlEnabled goes on answering true for the
  // id.
  if (ValidId(id) && workspace != nullptr) workspace->controlEnables[id] = enabled ? 1 : 0;
}

void ResetDialogCaches(MainDialog* dialog) {
  for (int32_t id = 0; id < kControlIdCount; ++id) SetControlEnabled(dialog, id, true);
}

void LoadControlDescriptors(MainDialog* dialog) {
  for (int32_t id = 0; id < kControlIdCount; ++id) {
    const ControlDescriptor d = GetControlDescriptor(id);
    dialog->store.track[id] = d.track;
    dialog->store.icon[id] = d.icon;
    dialog->store.text[id] = d.text;
    // An icon button shows its icon and no caption.
    if (IsIconButtonKind(d.kind) && dialog->backend != nullptr)
      dialog->backend->setText(dialog->backend->context, id, "");
  }
}

void LoadSliderRanges(MainDialog* dialog) {
  for (int32_t id = 0; id < kControlIdCount; ++id) {
    // Other kinds keep the range already in the store.
    if (!IsSliderKind(GetControlKind(id))) continue;
    const ControlDescriptor d = GetControlDescriptor(id);
    SetControlRange(dialog, id, d.minimum, d.maximum);
  }
}

void SetControlRange(MainDialog* dialog, int32_t id, int32_t minimum, int32_t maximum) {
  if (!ValidId(id)) return;
  dialog->store.minimum[id] = minimum;
  dialog->store.maximum[id] = maximum;
}

int32_t GetStoredValue(const MainDialog* dialog, int32_t id) { return ValidId(id) ? dialog->store.value[id] : 0; }

void SetStoredValue(MainDialog* dialog, int32_t id, int32_t value, bool redraw) {
  if (!ValidId(id)) return;
  dialog->store.value[id] = value;
  if (redraw) RedrawControl(dialog, id);
}

void GetButtonColour(const MainDialog* dialog, int32_t id, uint16_t colour[3]) {
  // All three components are written even for an id out of range, which gives zeros, so the caller
  // never reads an unset colour.
  for (int32_t c = 0; c < 3; ++c) colour[c] = ValidId(id) ? dialog->store.colour[id][c] : 0;
}

void SetButtonColour(MainDialog* dialog, int32_t id, const uint16_t colour[3], bool redraw) {
  if (!ValidId(id)) return;
  for (int32_t c = 0; c < 3; ++c) dialog->store.colour[id][c] = colour[c];
  if (redraw) RedrawControl(dialog, id);
}

void RedrawControl(MainDialog* dialog, int32_t id) {
  if (dialog->backend != nullptr) dialog->backend->redraw(dialog->backend->context, id);
}

int32_t TruncateToInt(double value) {
  // Only a NaN differs from itself. It would pass both range tests below and reach the cast, whose
  // result would be undefined.
  if (!(value == value)) return 0;
  // The ends are pinned before the cast because converting a double beyond the range is undefined.
  // 3000000000.0 gives INT32_MAX, while -2.9 passes through and gives -2.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
