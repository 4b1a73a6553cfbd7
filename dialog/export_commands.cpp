/*
 * Gives the export commands one common course: ExportToChosenFile asks for the file, hands it to
 * an ExportRunner and turns the outcome into the dialog's fileStatus or a reported failure. The
 * layered documents share one runner that takes no kind as an argument but reads
 * params->exportKind, so ExportDocument must store it there before the run. The OBJ and brick
 * sphere commands pass runners of their own.
 */
#include "dialog/export_commands.h"

#include <cstdio>

#include "dialog/file_dialogs.h"
#include "export/brick_files.h"
#include "export/export_driver.h"
#include "export/export_layout.h"
#include "export/mesh_export.h"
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

// What runs once the Save dialog has given its file.
using ExportRunner = int16_t (*)(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                                 uint8_t* cancel);

int16_t RunDriverExport(EngineState* engine, ParameterRecord* params, const PathRecord* path, uint8_t* cancel) {
  return ExportKindToFile(engine, params, static_cast<uint32_t>(params->exportKind), path, cancel);
}

// The export into the file the Save dialog gives, offered under the default
// name in the export folder.
int16_t ExportToChosenFile(MainDialog* dialog, const char* defaultName, int32_t dialogKind, const char* title,
                           ExportRunner run) {
  ParameterRecord* p = dialog->params;
  char path[kPathCapacity];
  char name[kPathCapacity];
  // Both buffers start with the default: path is what the dialog edits, name receives the chosen
  // file's name. Without a name buffer RunFileDialog would not update exportFolder.
  CopyName(path, defaultName);
  CopyName(name, defaultName);
  // Set before asking, so that a cancelled dialog, or one refused because another is open, leaves
  // this status.
  dialog->fileStatus = kFileCancelled;
  if (SaveFileDialog(dialog, path, name, p->exportFolder, dialogKind, title) == 0) return kFileCancelled;
  PathRecord record = {};
  CopyName(record.path, path);
  uint8_t cancel = 0;
  const int16_t result = run(dialog->engine, p, &record, &cancel);
  if (result == kExportOk)
    dialog->fileStatus = kFileOk;
  else
    FileCommandFailed(dialog, result, ExportMessage());
  return result;
}

// A layered document of the kind.
int16_t ExportDocument(MainDialog* dialog, const char* defaultName, uint32_t kind) {
  dialog->params->exportKind = static_cast<int32_t>(kind);
  return ExportToChosenFile(dialog, defaultName, kFileDialogPhotoshop, "Save a PSD file", RunDriverExport);
}

}  // namespace

int16_t ExportResultPsd(MainDialog* dialog) { return ExportDocument(dialog, "Orbimap 2 result.psd", kExportKindResult); }

int16_t ExportCubeMapPsd(MainDialog* dialog) { return ExportDocument(dialog, "Cube map.psd", kExportKindCubeMap); }

int16_t ExportFacesPsd(MainDialog* dialog) {
  return ExportDocument(dialog, "Poly faces.psd", kExportKindPolyhedronFaces);
}

int16_t AskAndExportObj(MainDialog* dialog) {
  return ExportToChosenFile(dialog, "Polyhedron.obj", kFileDialogWavefront, "Save a Wavefront OBJ file",
                            ExportPolyhedronObj);
}

// The offered name has no extension; RunFileDialog adds the Photoshop filter's, so accepting it
// unchanged gives Polyhedron.psd.
int16_t AskAndExportFaceMap(MainDialog* dialog) { return ExportDocument(dialog, "Polyhedron", kExportKindFaceMap); }

int16_t AskAndExportBrickSphere(MainDialog* dialog) {
  const ParameterRecord* p = dialog->params;
  // With nothing ticked, success is answered without a dialog and fileStatus stays as it was.
  if (p->spherePlan == 0 && p->sphereStats == 0 && p->LDraw == 0) return kFileOk;
  dialog->params->exportKind = static_cast<int32_t>(kExportKindSpherePlan);
  return ExportToChosenFile(dialog, "Sphere plan.psd", kFileDialogPhotoshop, "Save the brick sphere's files",
                            ExportBrickSphereFiles);
}

void RefuseFacesExport(MainDialog* dialog) {
  // A long projection name is cut to fit. The text may live on the stack because FileCommandFailed
  // copies it into the dialog's record.
  char why[160];
  std::snprintf(why, sizeof why, "the output projection \"%s\" has no polyhedron faces to export",
                OutputProjectionName(dialog->params->output));
  Refuse(dialog, why);
}
