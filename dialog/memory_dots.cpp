/*
 * Keeps sets of settings in numbered dots, backed by files, and shows a dot's thumbnail in a tile.
 * A dot has a state in the dialog record (empty, filled or current) and a separate kept flag in
 * gMemDotInUse, from which RefreshAllDots marks dots as filled after ResetDots has emptied the
 * states. StoreDot writes the file before it changes a state, and RecallDot loads it before it
 * touches the controls, so a failure leaves both alone. ClearCurrentDots runs before a new dot
 * becomes current, so at most one is.
 */
#include "dialog/memory_dots.h"

#include <cstdio>

#include "dialog/preview_view.h"
#include "dialog/settings_exchange.h"
#include "frame/engine_state.h"
#include "frame/filter_record.h"
#include "frame/settings_file.h"
#include "frame/settings_thumbnail.h"
#include "frame/temp_settings.h"
#include "platform/files.h"
#include "render/imaging/image_copy.h"

namespace {

// The tile's thumbnail lies 4 pixels in from the tile's frame.
constexpr int32_t kTileInset = 4;

bool ValidDot(int32_t dot) { return dot >= 0 && dot < kMemoryDotCount; }

void SetKept(int32_t dot, bool kept) { gMemDotInUse[dot] = kept ? 1u : 0u; }

void RedrawDot(MainDialog* dialog, int32_t dot) { RedrawControl(dialog, DotControlId(dot)); }

void Beep(MainDialog* dialog) {
  if (dialog->backend != nullptr) dialog->backend->beep(dialog->backend->context);
}

// Gives the address of the pointer, so that callers can create and release the image in place. It
// is null without an engine or a workspace, and then there is no tile image to work on.
TiledImage** TileImage(MainDialog* dialog) {
  Workspace* workspace = dialog->engine != nullptr ? dialog->engine->workspace : nullptr;
  return workspace != nullptr ? &workspace->dotTileImage : nullptr;
}

void ReleaseTileImage(MainDialog* dialog) {
  TiledImage** image = TileImage(dialog);
  if (image != nullptr) ImageDestroy(image);
}

}  // namespace

bool DotKept(int32_t dot) { return ValidDot(dot) && gMemDotInUse[dot] != 0; }

// The kept flag changes the look of filled and current dots, but not of empty ones. A current dot
// that is kept and not pressed gives 208; once no longer kept it gives 202.
int32_t DotBitmapId(uint16_t state, bool kept, bool pressed) {
  switch (state) {
    case kDotFilled:
      return kept ? (pressed ? 216 : 215) : (pressed ? 214 : 213);
    case kDotCurrent:
      return kept ? (pressed ? 212 : 208) : (pressed ? 211 : 202);
    default:
      return pressed ? 210 : 203;
  }
}

bool IsMemoryDotControl(const MainDialog* dialog, int32_t id, bool* filled, int32_t* dot) {
  const int32_t index = DotIndexOfControl(id);
  // For a control that is no dot the outputs keep their values, so the caller must look at the
  // result first.
  if (index < 0) return false;
  *dot = index;
  *filled = dialog->dots.state[index] != kDotEmpty;
  return true;
}

void DrawMemoryDot(MainDialog* dialog, int32_t id, int32_t look, DialogCanvas* canvas) {
  const int32_t dot = DotIndexOfControl(id);
  if (dot < 0) return;
  const DialogRect rect = GetItemRect(id);
  const int32_t bitmap = DotBitmapId(dialog->dots.state[dot], DotKept(dot), (look & kDotPressedBit) != 0);
  canvas->blit(canvas->context, rect.left, rect.top + 2, bitmap, rect);
}

void DrawDotTile(MainDialog* dialog, DialogCanvas* canvas) {
  const DialogRect rect = GetItemRect(kIdDotTile);
  canvas->blit(canvas->context, rect.left, rect.top, kBitmapTileFrame, rect);
  TiledImage** image = TileImage(dialog);
  // Without a thumbnail the tile shows its bare frame.
  if (image == nullptr || *image == nullptr || !ImageHasTiles(*image)) return;
  const DialogRect square = {rect.left + kTileInset, rect.top + kTileInset, rect.left + kTileInset + kDotTileImageSide,
                             rect.top + kTileInset + kDotTileImageSide};
  DrawImageToDialog(dialog, canvas, square, *image, 0, 0, 1);
}

void ResetDots(MainDialog* dialog) {
  for (uint16_t& state : dialog->dots.state) state = kDotEmpty;
  dialog->dots.tileDot = dialog->dots.hoveredDot = -1;
  if (dialog->backend == nullptr) return;
  ReleaseTileImage(dialog);
  RedrawControl(dialog, kIdDotTile);
}

void RefreshAllDots(MainDialog* dialog) {
  for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) {
    if (DotKept(dot)) dialog->dots.state[dot] = kDotFilled;
    RedrawDot(dialog, dot);
  }
}

void ClearCurrentDots(MainDialog* dialog) {
  for (int32_t dot = 0; dot < kMemoryDotCount; ++dot) {
    if (dialog->dots.state[dot] != kDotCurrent) continue;
    dialog->dots.state[dot] = kDotFilled;
    RedrawDot(dialog, dot);
  }
}

// Goes by the kept flag and not by the state, so a dot filled for this run only also counts as
// free. Gives -1 when all are kept.
int32_t FirstFreeDot(const MainDialog* dialog) {
  if (dialog->engine == nullptr) return -1;
  for (int32_t dot = 0; dot < kMemoryDotCount; ++dot)
    if (!DotKept(dot)) return dot;
  return -1;
}

bool StoreDot(MainDialog* dialog, int32_t dot) {
  if (!ValidDot(dot)) return false;
  ThumbnailFromPreview(dialog->engine);
  // A dot whose file was not written holds nothing.
  if (SaveMemDot(dialog->engine, dot) != kFileOk) {
    Beep(dialog);
    return false;
  }
  ClearCurrentDots(dialog);
  dialog->dots.state[dot] = kDotCurrent;
  RedrawDot(dialog, dot);
  dialog->dots.hoveredDot = -1;
  LoadDotThumbnail(dialog, dot);
  dialog->dots.tileDot = dialog->dots.hoveredDot = dot;
  return true;
}

void RecallDot(MainDialog* dialog, int32_t dot, bool* refresh) {
  if (!ValidDot(dot)) return;
  // A file that does not load (missing, damaged, a thumbnail that does not
  // fit) leaves the settings and their name as they were.
  if (LoadMemDot(dialog->engine, dot) != kFileOk) {
    Beep(dialog);
    return;
  }
  std::snprintf(dialog->params->settingsName, kPathCapacity, "dot %d", static_cast<int>(dot + 1));
  ClearCurrentDots(dialog);
  dialog->dots.state[dot] = kDotCurrent;
  RedrawDot(dialog, dot);
  // The controls must take over the loaded settings now: the render that refresh asks for begins
  // by copying the controls into the settings and would otherwise bring the old values back.
  ParamsToControls(dialog);
  *refresh = true;
}

void AutoStoreDot(MainDialog* dialog) {
  const int32_t dot = FirstFreeDot(dialog);
  // The kept flag is not set, so this dot stays free for the next dialog's opening settings. With
  // dots 0 and 1 kept, dot 2 is used; with all kept, nothing is stored.
  if (dot >= 0 && StoreDot(dialog, dot)) PreviewDot(dialog, dot);
}

void LoadDotThumbnail(MainDialog* dialog, int32_t dot) {
  TiledImage** image = TileImage(dialog);
  if (image == nullptr || !ValidDot(dot)) return;
  PathRecord record;
  MemDotFilePath(&record, dot, false);
  bool loaded = false;
  if (PlatformPathExists(record.path)) {
    const int16_t read = ReadSettingsFile(&record, kReadThumbnailOnly, &loaded);
    // Both the flag and the return code must agree before the thumbnail is used.
    loaded = loaded && read == kSettingsDone;
  }
  if (loaded && *image == nullptr)
    *image = ImageNew(dialog->engine, kDotTileImageSide, kDotTileImageSide, kPixelRGBA8, kWrapClamp, false,
                      HostBufferProcs());
  if (loaded && *image != nullptr && ImageHasTiles(*image)) {
    // The pixels come from the engine's settingsThumbnail after the read above. The tile needs its
    // own copy, because that one buffer serves whichever dot was read last.
    CopyImage(&dialog->engine->settingsThumbnail, *image);
  } else {
    ImageDestroy(image);
  }
  RedrawControl(dialog, kIdDotTile);
}

void PreviewDot(MainDialog* dialog, int32_t dot) {
  if (!ValidDot(dot)) return;
  LoadDotThumbnail(dialog, dot);
  dialog->dots.tileDot = dialog->dots.hoveredDot = dot;
}

void ClearDotPreview(MainDialog* dialog) {
  ReleaseTileImage(dialog);
  RedrawControl(dialog, kIdDotTile);
  dialog->dots.tileDot = dialog->dots.hoveredDot = -1;
}

void HoverDot(MainDialog* dialog, bool filled, int32_t dot) {
  if (!filled) {
    ClearDotPreview(dialog);
    return;
  }
  // Mouse moves call this again and again over the same dot; the check avoids reading its file
  // each time.
  if (dot == dialog->dots.hoveredDot) return;
  LoadDotThumbnail(dialog, dot);
  dialog->dots.tileDot = dialog->dots.hoveredDot = dot;
}

void OnMemoryDotCommand(MainDialog* dialog, int32_t dot, bool* refresh) {
  if (!ValidDot(dot)) return;
  const bool right = dialog->engine->dragRightButton != 0;
  const bool control = dialog->engine->dragControlKey != 0;
  if (dialog->dots.state[dot] == kDotEmpty) {
    // A plain or right click keeps what it stores; a control-click stores
    // for this run only.
    SetKept(dot, !control);
    // The kept flag is set before storing because StoreDot's redraw chooses the bitmap by it. If
    // storing fails, the flag is taken back and the dot stays empty.
    if (!StoreDot(dialog, dot)) SetKept(dot, false);
    return;
  }
  if (right) {
    // Forgetting a dot clears its state, its flag and the tile; its file is not touched here.
    dialog->dots.state[dot] = kDotEmpty;
    SetKept(dot, false);
    RedrawDot(dialog, dot);
    ClearDotPreview(dialog);
  } else if (control) {
    // The state stays, so the dot can still be recalled in this dialog, but RefreshAllDots will
    // not fill it in the next one.
    SetKept(dot, false);
    RedrawDot(dialog, dot);
  } else {
    RecallDot(dialog, dot, refresh);
  }
}

void RecallTileDot(MainDialog* dialog, bool* refresh) {
  // tileDot is -1 while the tile shows no dot, and then nothing is recalled.
  if (dialog->dots.tileDot >= 0) RecallDot(dialog, dialog->dots.tileDot, refresh);
}
