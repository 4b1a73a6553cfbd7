/*
 * Turns the settings record into the values an option dialog shows and back again, and runs the
 * commands that open such a dialog and then export. A command goes through RunOptionDialog, which
 * guards the kind's slot in gDialogRunState and hands over to the backend; the export follows only
 * an accepted dialog. The choice itself travels through the settings record, not through a return
 * value, so it has to be stored before the backend reports OK. The value functions touch no
 * window, and the store functions bring sizes and radio buttons into range.
 */
#include "dialog/option_dialogs.h"

#include <algorithm>

#include "dialog/export_commands.h"
#include "dialog/platform_windows.h"
#include "frame/dialog_state.h"
#include "projection/brick_model.h"

namespace {

// Runs the dialog of a kind unless one of its slot is open; true when OK
// ended it.
bool RunOptionDialog(MainDialog* dialog, int32_t kind) {
  const int32_t slot = OptionDialogSlot(kind);
  // The flag is tested before the backend, so a second request raises the open window and returns
  // false, which its caller treats like a cancel: no export starts.
  if (gDialogRunState.optionDialogOpen[slot] != 0) {
    RaiseWindow(gDialogRunState.optionDialogWindow[slot]);
    return false;
  }
  if (dialog->backend == nullptr) return false;
  // Set before the call because a modal dialog keeps handling messages, and a second command can
  // arrive before the first returns.
  gDialogRunState.optionDialogOpen[slot] = 1;
  const bool accepted = dialog->backend->runOptionDialog(dialog->backend->context, kind);
  gDialogRunState.optionDialogOpen[slot] = 0;
  // The window is gone once the dialog has ended, so its handle must not stay behind for a later
  // RaiseWindow.
  gDialogRunState.optionDialogWindow[slot] = nullptr;
  return accepted;
}

}  // namespace

int32_t OptionDialogSlot(int32_t kind) {
  switch (kind) {
    case kOptionCube:
      return 1;
    case kOptionExportFaces:
      return 2;
    default:
      return 0;
  }
}

const char* OptionDialogTemplate(int32_t kind) {
  switch (kind) {
    case kOptionCube:
      return "CHOOSECUBE";
    case kOptionExportFaces:
      return "CHOOSEEXPORTFACES";
    case kOptionBrickSphere:
      return "CHOOSEPSDLEGO";
    default:
      return "CHOOSEPSDWITHSIZE";
  }
}

int32_t ClampExportSize(int32_t size) { return std::clamp(size, kExportSizeMin, kExportSizeMax); }

int32_t ProportionalSide(int32_t side, int32_t inputWidth, int32_t inputHeight, bool fromWidth, int32_t other) {
  // The product is formed in 64 bits: a side of 2000000000 times 30000 is far beyond 32 bits, and
  // only the quotient is checked against that range.
  const int64_t numerator = fromWidth ? inputHeight : inputWidth;
  const int64_t divisor = fromWidth ? inputWidth : inputHeight;
  if (divisor == 0) return other;
  const int64_t result = static_cast<int64_t>(side) * numerator / divisor;
  if (result < INT32_MIN || result > INT32_MAX) return other;
  return static_cast<int32_t>(result);
}

// The pictures come in two runs with a gap: k = 4 gives 176, k = 5 gives 181 and k = 11 gives 187.
// k itself is not checked.
int32_t BrickColourBitmap(int32_t k) {
  constexpr int32_t kFirstFive = 172;
  constexpr int32_t kLastSeven = 181;
  return k < 5 ? kFirstFive + k : kLastSeven + (k - 5);
}

void StorePsdSizeChoice(ParameterRecord* params, int32_t radio, int32_t width, int32_t height) {
  params->psdWidth = ClampExportSize(width);
  params->psdHeight = ClampExportSize(height);
  // The clamp comes before the shift by 9, so custom (12) is stored as mode 3, and a radio of 0
  // becomes 10 and is stored as mode 1.
  params->psdSizeMode = std::clamp(radio, kRadioSameSize, kRadioCustomSize) - (kRadioSameSize - 1);
}

void StoreCubeChoice(ParameterRecord* params, int32_t side) { params->cubeSide = ClampExportSize(side); }

void StoreFaceExportChoice(ParameterRecord* params, int32_t radio, int32_t size) {
  params->exportFacesChoice =
      std::clamp(radio, kRadioFirstFaceChoice, kRadioFirstFaceChoice + kFaceChoiceCount - 1) - kRadioFirstFaceChoice;
  params->faceSize = ClampExportSize(size);
}

void StoreBrickSphereChoice(ParameterRecord* params, const BrickSphereChoice& choice) {
  params->brickLayers = ClampBrickLayers(choice.layers);
  params->spherePlan = choice.spherePlan ? 1 : 0;
  params->sphereStats = choice.sphereStatistics ? 1 : 0;
  params->LDraw = choice.ldraw ? 1 : 0;
  params->brickDiffusion = choice.diffuse ? 1 : 0;
  params->brickPlates = choice.plates ? 1 : 0;
  // The set is rebuilt from 0, so cleared checks lose their bits. Colours 0 and 11 alone give
  // 0x801.
  int32_t set = 0;
  for (int32_t k = 0; k < kBrickColourChecks; ++k)
    if (choice.colours[k]) set |= 1 << k;
  params->brickColorset = set;
}

OptionDialogValues OpenOptionDialogValues(const ParameterRecord* p, int32_t kind, int32_t inputWidth,
                                          int32_t inputHeight) {
  OptionDialogValues values = {};
  switch (kind) {
    case kOptionPsdWithSize: {
      // A record still filled with zeros has mode 0, which opens as mode 1, the same size.
      const int32_t mode = std::clamp(p->psdSizeMode, 1, 3);
      values.radio = mode + (kRadioSameSize - 1);
      const bool custom = values.radio == kRadioCustomSize;
      // Custom sizes of 300 x 40 are shown only in mode 3. In mode 2 with a 256 x 128 input the
      // dialog opens at 256 x 128, and OK then stores those numbers over the old ones.
      values.size = custom ? p->psdWidth : inputWidth;
      values.height = custom ? p->psdHeight : inputHeight;
      break;
    }
    case kOptionCube:
      values.size = p->cubeSide;
      break;
    case kOptionExportFaces:
      values.radio = std::clamp(p->exportFacesChoice, 0, kFaceChoiceCount - 1) + kRadioFirstFaceChoice;
      values.size = p->faceSize;
      break;
    default:
      values.brick.layers = p->brickLayers;
      values.brick.spherePlan = p->spherePlan != 0;
      values.brick.sphereStatistics = p->sphereStats != 0;
      values.brick.ldraw = p->LDraw != 0;
      values.brick.diffuse = p->brickDiffusion != 0;
      values.brick.plates = p->brickPlates != 0;
      for (int32_t k = 0; k < kBrickColourChecks; ++k) values.brick.colours[k] = (p->brickColorset >> k & 1) != 0;
      break;
  }
  return values;
}

bool OptionDialogHasRadio(int32_t kind, int32_t radio) {
  switch (kind) {
    case kOptionPsdWithSize:
      return radio >= kRadioSameSize && radio <= kRadioCustomSize;
    case kOptionExportFaces:
      return radio >= kRadioFirstFaceChoice && radio < kRadioFirstFaceChoice + kFaceChoiceCount;
    case kOptionBrickSphere:
      // Accepts 1 to 7, the non-empty sets of the three result bits; 0 and 8 are refused.
      return radio >= kBrickResultPlan && radio <= (kBrickResultPlan | kBrickResultStatistics | kBrickResultLDraw);
    default:
      return false;
  }
}

void TickBrickResults(OptionDialogValues* values, int32_t bits) {
  values->brick.spherePlan = (bits & kBrickResultPlan) != 0;
  values->brick.sphereStatistics = (bits & kBrickResultStatistics) != 0;
  values->brick.ldraw = (bits & kBrickResultLDraw) != 0;
}

// The custom button leaves both sizes as they are. For the same proportions the width leads: 300
// with a 256 x 128 input sets the height to 150.
void ClickOptionRadio(OptionDialogValues* values, int32_t radio, int32_t inputWidth, int32_t inputHeight) {
  values->radio = radio;
  if (radio == kRadioSameSize) {
    values->size = inputWidth;
    values->height = inputHeight;
  } else if (radio == kRadioSameProportions) {
    values->height = ProportionalSide(values->size, inputWidth, inputHeight, true, values->height);
  }
}

void StoreOptionDialogValues(ParameterRecord* params, int32_t kind, const OptionDialogValues& values) {
  switch (kind) {
    case kOptionPsdWithSize:
      StorePsdSizeChoice(params, values.radio, values.size, values.height);
      break;
    case kOptionCube:
      StoreCubeChoice(params, values.size);
      break;
    case kOptionExportFaces:
      StoreFaceExportChoice(params, values.radio, values.size);
      break;
    // The brick sphere is the default here as in OpenOptionDialogValues; the two switches must
    // pair the kinds alike, or confirming an untouched dialog would change settings.
    default:
      StoreBrickSphereChoice(params, values.brick);
      break;
  }
}

bool ChoosePsdWithSize(MainDialog* dialog) {
  if (!RunOptionDialog(dialog, kOptionPsdWithSize)) return false;
  ExportResultPsd(dialog);
  return true;
}

bool ChooseCube(MainDialog* dialog) {
  if (!RunOptionDialog(dialog, kOptionCube)) return false;
  ExportCubeMapPsd(dialog);
  return true;
}

bool ChooseExportFaces(MainDialog* dialog) {
  if (!RunOptionDialog(dialog, kOptionExportFaces)) return false;
  // Read only after the dialog has returned, since OK has just stored the choice: 1 is the
  // geometry, 2 the map, and 0 falls to the images of the faces.
  switch (dialog->params->exportFacesChoice) {
    case 1:
      AskAndExportObj(dialog);
      break;
    case 2:
      AskAndExportFaceMap(dialog);
      break;
    default:
      ExportFacesPsd(dialog);
      break;
  }
  return true;
}

bool ChooseBrickSphere(MainDialog* dialog) {
  if (!RunOptionDialog(dialog, kOptionBrickSphere)) return false;
  AskAndExportBrickSphere(dialog);
  return true;
}
