#include "dialog/export_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialog/control_table.h"
#include "export/brick_files.h"
#include "export/export_driver.h"
#include "export/export_layout.h"
#include "export/mesh_export.h"
#include "frame/engine_state.h"
#include "frame/parameter_record.h"
#include "frame/path_utils.h"
#include "projection/projection_names.h"

namespace {

constexpr int32_t kMinSide = 2;
constexpr int32_t kMaxSide = 30000;

const char* gFile = nullptr;
const char* gNextAnswer = nullptr;  // the line of gFile that the next file dialog takes
int32_t gRadio = 0;
bool gFailed = false;
char gFailure[640];

int32_t ClampSide(int32_t value) { return std::clamp(value, kMinSide, kMaxSide); }

void Failed(const char* message) {
  gFailed = true;
  std::snprintf(gFailure, sizeof gFailure, "%s", message);
}

// The next file dialog's answer: the next line of the script's text; false
// when none is left (the dialog is cancelled) or it is too long.
bool NextFileAnswer(char* out, size_t capacity) {
  if (gNextAnswer == nullptr || gNextAnswer[0] == '\0') return false;
  const char* end = std::strchr(gNextAnswer, '\n');
  const size_t length = end != nullptr ? static_cast<size_t>(end - gNextAnswer) : std::strlen(gNextAnswer);
  const char* answer = gNextAnswer;
  gNextAnswer = end != nullptr ? end + 1 : answer + length;
  if (length == 0) return false;
  if (length >= capacity) {
    Failed("the file name is longer than 259 characters");
    return false;
  }
  std::memcpy(out, answer, length);
  out[length] = '\0';
  return true;
}

// The export of the kind into the file the Save dialog gives.
void ExportToChosenFile(MainDialog* dialog, uint32_t kind) {
  PathRecord path;
  if (!AskSaveFile(dialog, &path)) return;
  uint8_t cancel = 0;
  if (ExportKindToFile(dialog->engine, dialog->params, kind, &path, &cancel) != kExportOk) Failed(ExportMessage());
}

}  // namespace

void SetScriptedAnswers(const ScriptedAnswers* answers) {
  gFile = answers != nullptr ? answers->file : nullptr;
  gNextAnswer = gFile;
  gRadio = answers != nullptr ? answers->radio : 0;
  gFailed = false;
  gFailure[0] = '\0';
}

void EndScriptedAnswers() {
  gFile = nullptr;
  gNextAnswer = nullptr;
  gRadio = 0;
}

bool OptionDialogTakesRadio(int32_t buttonId, int32_t radio) {
  if (radio == 0) return true;
  if (buttonId == kIdExportResult) return radio >= kRadioSameSize && radio <= kRadioCustomSize;
  if (buttonId == kIdExportFaces) return radio >= kRadioFaceImages && radio <= kRadioFaceMap;
  if (buttonId == kIdExportBrickSphere)
    return radio >= kBrickResultPlan && radio <= (kBrickResultPlan | kBrickResultStatistics | kBrickResultLDraw);
  return false;
}

const char* FailedExportMessage() { return gFailed ? gFailure : nullptr; }

bool ScriptedAnswersActive() { return gFile != nullptr; }

void ReportCommandFailure(const char* message) { Failed(message); }

bool AskSaveFile(MainDialog* dialog, PathRecord* path) {
  if (!NextFileAnswer(path->path, sizeof path->path)) return false;
  FolderFromPath(dialog->params->exportFolder, path->path);
  return true;
}

bool ChooseSourceFolderFile(MainDialog* dialog, char folder[kPathCapacity]) {
  char file[kPathCapacity];
  if (!NextFileAnswer(file, sizeof file)) return false;
  FolderFromPath(folder, file);
  if (folder[0] == '\0') {
    folder[0] = '.';
    folder[1] = kPathSeparator;
    folder[2] = '\0';
  }
  std::memcpy(dialog->params->presetFolder, folder, kPathCapacity);
  return true;
}

void RefuseFacesExport(MainDialog* dialog) {
  if (gFile == nullptr || gFile[0] == '\0') return;
  char message[sizeof gFailure];
  std::snprintf(message, sizeof message, "the output projection \"%s\" has no polyhedron faces to export",
                OutputProjectionName(dialog->params->output));
  Failed(message);
}

bool ChoosePsdWithSize(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  const VRect& input = dialog->engine->imageRect;
  const int32_t inputWidth = input.right - input.left, inputHeight = input.bottom - input.top;
  // Opening: the custom size in the custom mode, else the input's.
  int32_t radio = std::clamp(p->psdSizeMode + kRadioSameSize - 1, kRadioSameSize, kRadioCustomSize);
  int32_t width = p->psdSizeMode == 3 ? p->psdWidth : inputWidth;
  int32_t height = p->psdSizeMode == 3 ? p->psdHeight : inputHeight;
  if (gRadio != 0) {
    radio = gRadio;
    if (radio == kRadioSameSize) {
      width = inputWidth;
      height = inputHeight;
    } else if (radio == kRadioSameProportions && inputWidth != 0) {
      height = static_cast<int32_t>(static_cast<int64_t>(width) * inputHeight / inputWidth);
    }
  }
  // OK.
  p->psdWidth = ClampSide(width);
  p->psdHeight = ClampSide(height);
  p->psdSizeMode = radio - kRadioSameSize + 1;
  ExportToChosenFile(dialog, kExportKindResult);
  return true;
}

bool ChooseCube(MainDialog* dialog) {
  dialog->params->cubeSide = ClampSide(dialog->params->cubeSide);
  ExportToChosenFile(dialog, kExportKindCubeMap);
  return true;
}

bool ChooseExportFaces(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  const int32_t radio = gRadio != 0 ? gRadio : std::clamp(p->exportFacesChoice, 0, 2) + kRadioFaceImages;
  p->exportFacesChoice = radio - kRadioFaceImages;
  p->faceSize = ClampSide(p->faceSize);
  switch (radio) {
    case kRadioFaceImages:
      ExportToChosenFile(dialog, kExportKindPolyhedronFaces);
      break;
    case kRadioFaceMap:
      ExportToChosenFile(dialog, kExportKindFaceMap);
      break;
    default: {
      // The geometry: the OBJ's name, the texture, MTL and STL beside it.
      PathRecord path;
      if (!AskSaveFile(dialog, &path)) break;
      uint8_t cancel = 0;
      if (ExportPolyhedronObj(dialog->engine, p, &path, &cancel) != kExportOk) Failed(ExportMessage());
      break;
    }
  }
  return true;
}

bool ChooseBrickSphere(MainDialog* dialog) {
  ParameterRecord* p = dialog->params;
  if (gRadio != 0) {
    p->spherePlan = (gRadio & kBrickResultPlan) != 0 ? 1 : 0;
    p->sphereStats = (gRadio & kBrickResultStatistics) != 0 ? 1 : 0;
    p->LDraw = (gRadio & kBrickResultLDraw) != 0 ? 1 : 0;
  }
  // OK.
  p->brickLayers = ClampBrickLayers(p->brickLayers);
  p->brickColorset = static_cast<int32_t>(static_cast<uint32_t>(p->brickColorset) & kBrickAllColours);
  if (p->spherePlan == 0 && p->sphereStats == 0 && p->LDraw == 0) return true;
  PathRecord path;
  if (!AskSaveFile(dialog, &path)) return true;
  uint8_t cancel = 0;
  if (ExportBrickSphereFiles(dialog->engine, p, &path, &cancel) != kExportOk) Failed(ExportMessage());
  return true;
}
