// The commands behind the export buttons once their option dialog has been
// accepted: the Save dialog (file_dialogs.h), then the export driver's job
// in the progress window. Each answers the job's result, or kFileCancelled
// when the Save dialog was cancelled; a failed export is reported with a
// beep and its reason kept in the dialog's record. The exports that are not
// built yet (the 3D geometry, the brick sphere's files), and the galleries
// of the memory-dot tile and the presets button with the batch update of a
// preset folder, refuse with the system beep.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

int16_t ExportResultPsd(MainDialog* dialog);
int16_t ExportCubeMapPsd(MainDialog* dialog);
int16_t ExportFacesPsd(MainDialog* dialog);
int16_t AskAndExportObj(MainDialog* dialog);
int16_t AskAndExportFaceMap(MainDialog* dialog);
int16_t ExportBrickSphereFiles(MainDialog* dialog);

// The faces button of an output without faces to export.
void RefuseFacesExport(MainDialog* dialog);

void SavePresetsGallery(MainDialog* dialog);
void SaveMemoryDotsGallery(MainDialog* dialog);
void BatchUpdatePresetFolder(MainDialog* dialog);
