#include "dialog/export_commands.h"

#include "dialog/file_dialogs.h"

namespace {

int16_t Refuse(MainDialog* dialog) {
  if (dialog->backend != nullptr) dialog->backend->beep(dialog->backend->context);
  return kFileCancelled;
}

int16_t RefuseKind(MainDialog* dialog, int32_t kind) {
  dialog->params->exportKind = kind;
  return Refuse(dialog);
}

}  // namespace

int16_t ExportResultPsd(MainDialog* dialog) { return RefuseKind(dialog, kExportResultAtSize); }
int16_t ExportCubeMapPsd(MainDialog* dialog) { return RefuseKind(dialog, kExportCubeMap); }
int16_t ExportFacesPsd(MainDialog* dialog) { return RefuseKind(dialog, kExportPolyhedronFaces); }
int16_t AskAndExportObj(MainDialog* dialog) { return Refuse(dialog); }
int16_t AskAndExportFaceMap(MainDialog* dialog) { return Refuse(dialog); }
int16_t ExportBrickSphereFiles(MainDialog* dialog) { return RefuseKind(dialog, kExportSpherePlan); }

void SavePresetsGallery(MainDialog* dialog) { Refuse(dialog); }
void SaveMemoryDotsGallery(MainDialog* dialog) { Refuse(dialog); }
void BatchUpdatePresetFolder(MainDialog* dialog) { Refuse(dialog); }
