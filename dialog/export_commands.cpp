#include "dialog/export_commands.h"

#include <cstdio>

#include "dialog/file_dialogs.h"
#include "export/export_driver.h"
#include "export/export_layout.h"
#include "frame/parameter_record.h"
#include "projection/projection_names.h"

namespace {

void CopyName(char* destination, const char* name) {
  std::snprintf(destination, kPathCapacity, "%s", name);
}

// A command that cannot run: the beep, and why.
int16_t Refuse(MainDialog* dialog, const char* why) {
  FileCommandFailed(dialog, kExportUnavailable, why);
  return kExportUnavailable;
}

// The export of the kind into the file the Save dialog of a document gives,
// offered under the default name in the export folder.
int16_t ExportToChosenFile(MainDialog* dialog, const char* defaultName, uint32_t kind) {
  ParameterRecord* p = dialog->params;
  p->exportKind = static_cast<int32_t>(kind);
  char path[kPathCapacity];
  char title[kPathCapacity];
  CopyName(path, defaultName);
  CopyName(title, defaultName);
  dialog->fileStatus = kFileCancelled;
  if (SaveFileDialog(dialog, path, title, p->exportFolder, kFileDialogPhotoshop, "Save a PSD file") == 0)
    return kFileCancelled;
  PathRecord record = {};
  CopyName(record.path, path);
  uint8_t cancel = 0;
  const int16_t result = ExportKindToFile(dialog->engine, p, kind, &record, &cancel);
  if (result == kExportOk)
    dialog->fileStatus = kFileOk;
  else
    FileCommandFailed(dialog, result, ExportMessage());
  return result;
}

}  // namespace

int16_t ExportResultPsd(MainDialog* dialog) {
  return ExportToChosenFile(dialog, "Orbimap 2 result.psd", kExportKindResult);
}

int16_t ExportCubeMapPsd(MainDialog* dialog) {
  return ExportToChosenFile(dialog, "Cube map.psd", kExportKindCubeMap);
}

int16_t ExportFacesPsd(MainDialog* dialog) {
  return ExportToChosenFile(dialog, "Poly faces.psd", kExportKindPolyhedronFaces);
}

int16_t AskAndExportObj(MainDialog* dialog) {
  return Refuse(dialog, "the export of 3D geometry (.obj and .stl) is not built yet");
}

int16_t AskAndExportFaceMap(MainDialog* dialog) {
  return ExportToChosenFile(dialog, "Polyhedron", kExportKindFaceMap);
}

int16_t ExportBrickSphereFiles(MainDialog* dialog) {
  dialog->params->exportKind = static_cast<int32_t>(kExportKindSpherePlan);
  return Refuse(dialog, "the export of the brick sphere's files is not built yet");
}

void RefuseFacesExport(MainDialog* dialog) {
  char why[160];
  std::snprintf(why, sizeof why, "the output projection \"%s\" has no polyhedron faces to export",
                OutputProjectionName(dialog->params->output));
  Refuse(dialog, why);
}

void SavePresetsGallery(MainDialog* dialog) { Refuse(dialog, "the presets gallery is not built yet"); }
void SaveMemoryDotsGallery(MainDialog* dialog) { Refuse(dialog, "the memory dots gallery is not built yet"); }
void BatchUpdatePresetFolder(MainDialog* dialog) {
  Refuse(dialog, "the batch update of a preset folder is not built yet");
}
