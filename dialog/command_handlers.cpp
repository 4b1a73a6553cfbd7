/*
 * Carries out the button commands of the main dialog. The handlers take a control id, change the
 * parameter record or call the command behind the button, and then bring the controls in line with
 * ParamsToControls. The shared refresh flag is only raised here, never lowered, so a handler that
 * has nothing to do leaves an earlier request for a new preview standing.
 */
#include "dialog/command_handlers.h"

#include <cstring>

#include "dialog/colour_picker.h"
#include "dialog/export_commands.h"
#include "dialog/file_dialogs.h"
#include "dialog/gallery_commands.h"
#include "dialog/memory_dots.h"
#include "dialog/option_dialogs.h"
#include "dialog/output_enables.h"
#include "dialog/settings_exchange.h"
#include "frame/engine_state.h"
#include "frame/settings_file.h"
#include "frame/settings_thumbnail.h"
#include "frame/undo.h"
#include "projection/net_catalogue.h"
#include "projection/output_ids.h"
#include "projection/projection_names.h"
#include "render/imaging/blend_modes.h"

namespace {

constexpr int32_t kGridSpacings = 7;
constexpr int32_t kPreviewQualities = 3;

// strncpy writes no terminator when the name fills the whole limit, so the last byte is set by
// hand.
void SetName(MainDialog* dialog, const char* name) {
  std::strncpy(dialog->params->settingsName, name, kPathCapacity - 1);
  dialog->params->settingsName[kPathCapacity - 1] = '\0';
}

// One step forward through 1..count; values below 1 first become 1 when
// asked to.
int32_t StepWrapping(int32_t value, int32_t count, bool raiseToOne) {
  // With a count of 7, 3 steps to 4 and 7 wraps to 1, as does anything above 7. A value of 0 steps
  // to 2 when raised first and to 1 otherwise.
  if (raiseToOne && value < 1) value = 1;
  return value >= count ? 1 : value + 1;
}

void ShowCycledSetting(MainDialog* dialog, bool* refresh) {
  ParamsToControls(dialog);
  *refresh = true;
}

void ShowRandomSettings(MainDialog* dialog, bool* refresh) {
  ParamsToControls(dialog);
  *refresh = true;
  // The new name has to be in place before the name control is redrawn, or the old one would stay
  // on show.
  NameRandomSettings();
  RedrawSettingsName(dialog);
}

}  // namespace

// Works in place, so the buffer must hold kPathCapacity bytes. Only the part from the last dot on
// is replaced: "a.b.c" keeps "a.b" and gets the settings extension.
void DefaultPresetName(char* name) {
  if (name[0] == '\0') std::strcpy(name, kDefaultPresetName);
  char* dot = std::strrchr(name, '.');
  if (dot != nullptr) *dot = '\0';
  const size_t length = std::strlen(name);
  // Room is what remains after the extension and the terminator, so the strcat below cannot run
  // past kPathCapacity.
  const size_t room = kPathCapacity - 1 - std::strlen(kSettingsExtension);
  if (length > room) name[room] = '\0';
  std::strcat(name, kSettingsExtension);
}

void RedrawSettingsName(MainDialog* dialog) { RedrawControl(dialog, kIdSettingsName); }

void OnColourButton(MainDialog* dialog, int32_t id, bool* refresh) {
  if (!IsSwatchKind(GetControlKind(id))) return;
  uint16_t colour[3];
  GetButtonColour(dialog, id, colour);
  // One array serves as both the starting colour and the answer; PickColour copies the start into
  // its request before it writes the host's answer. A cancelled choice returns before the button
  // or the preview is touched.
  if (!PickColour(dialog, GetUiString(dialog->store.text[id]), colour, colour)) return;
  SetButtonColour(dialog, id, colour);
  *refresh = true;
}

void OnPresetAndExportCommands(MainDialog* dialog, int32_t id, bool* refresh) {
  ParameterRecord* p = dialog->params;
  // The mouse button and key recorded with the click choose between the three actions of the tile
  // dot below; the right button wins when both are set.
  const bool right = dialog->engine->dragRightButton != 0;
  const bool control = dialog->engine->dragControlKey != 0;
  if (id == kIdSavePreset) {
    ThumbnailFromPreview(dialog->engine);
    // The name is completed before the save uses it, and redrawn afterwards because this call may
    // have changed it.
    DefaultPresetName(p->settingsName);
    SaveSettingsCommand(dialog);
    RedrawSettingsName(dialog);
  } else if (id == kIdLoadPreset) {
    // Without a loaded file the controls, the name and the preview stay as they are.
    if (!OpenSettingsCommand(dialog)) return;
    ParamsToControls(dialog);
    RedrawSettingsName(dialog);
    *refresh = true;
  } else if (id == kIdExportBrickSphere) {
    // Only the brick preview shows the brick settings.
    if (ChooseBrickSphere(dialog) && p->output == kOutputBrickPreview) *refresh = true;
  } else if (id == kIdExportResult) {
    if (ChoosePsdWithSize(dialog)) *refresh = true;
  } else if (id == kIdExportCubeMap) {
    if (ChooseCube(dialog)) *refresh = true;
  } else if (id == kIdExportFaces) {
    // An output without an exportable net is refused before any options are asked for.
    if (!HasExportableNet(p->output)) {
      RefuseFacesExport(dialog);
    } else if (ChooseExportFaces(dialog)) {
      *refresh = true;
    }
  } else if (id == kIdLittlePlanet) {
    ApplyLittlePlanet();
    ParamsToControls(dialog);
    SetName(dialog, "little planet.k7k");
    RedrawSettingsName(dialog);
    *refresh = true;
  } else if (DotIndexOfControl(id) >= 0) {
    OnMemoryDotCommand(dialog, DotIndexOfControl(id), refresh);
  } else if (id == kIdDotTile) {
    if (right)
      SaveMemoryDotsGallery(dialog);
    else if (control)
      BatchUpdatePresetFolder(dialog);
    else
      RecallTileDot(dialog, refresh);
  } else if (id == kIdPresetsGallery) {
    SavePresetsGallery(dialog);
  }
}

void OnUndoCommand(MainDialog* dialog, int32_t id, bool* refresh) {
  if (id == kIdUndo) {
    // The undo changes the parameters only, so the controls and the name have to be brought up to
    // date after it.
    RestoreUndo(dialog->engine);
    ParamsToControls(dialog);
    *refresh = true;
    RedrawSettingsName(dialog);
  }
  // A change by any other means than a dot ends the dot's current mark.
  if ((id == kIdUndo || ClassifyChange(dialog, id) != kChangeNone) && DotIndexOfControl(id) < 0)
    ClearCurrentDots(dialog);
}

void OnCycleCommands(MainDialog* dialog, int32_t id, bool* refresh) {
  ParameterRecord* p = dialog->params;
  switch (id) {
    case kIdNextGlue:
      p->glue = StepWrapping(p->glue, kBlendModeCount, false);
      ShowCycledSetting(dialog, refresh);
      break;
    case kIdNextGrid:
      // Grid and quality treat a value below 1 as the first choice, so a click on 0 goes straight
      // to 2; the other cycles go from 0 to 1.
      p->grid2 = StepWrapping(p->grid2, kGridSpacings, true);
      ShowCycledSetting(dialog, refresh);
      break;
    case kIdNextQuality:
      p->previewQuality = StepWrapping(p->previewQuality, kPreviewQualities, true);
      ShowCycledSetting(dialog, refresh);
      break;
    case kIdNextInput:
      p->input = StepWrapping(p->input, kInputProjectionCount, false);
      ShowCycledSetting(dialog, refresh);
      break;
    case kIdNextOutput:
      p->output = StepWrapping(p->output, kOutputMenuCount, false);
      ShowCycledSetting(dialog, refresh);
      break;
    case kIdDice:
      DiceOrientation();
      ShowRandomSettings(dialog, refresh);
      break;
    case kIdDiceRightAngles:
      DiceOrientationConstrained();
      ShowRandomSettings(dialog, refresh);
      break;
    default:
      break;
  }
}

void OnResetCommand(MainDialog* dialog, int32_t id, bool* refresh) {
  if (id != kIdResetOrientation) return;
  ParameterRecord* p = dialog->params;
  // Each angle is held as a float and as an integer; both are cleared together so that they cannot
  // disagree when ParamsToControls fills the controls.
  p->latitude = p->longitude = p->spin = 0.0f;
  p->latitudeInteger = p->longitudeInteger = p->spinInteger = 0;
  ParamsToControls(dialog);
  *refresh = true;
  RedrawSettingsName(dialog);
}
