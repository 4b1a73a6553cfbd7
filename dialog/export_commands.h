// The commands behind the export buttons once their option dialog has been
// accepted, and the galleries of the memory-dot tile and the presets
// button. No export writer is built yet: each command stores its export
// kind where it has one and refuses with the system beep, the dialog's
// answer to a command it cannot run, as a cancelled export answers.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

// The export kinds the commands store in the settings.
constexpr int32_t kExportCubeMap = 1;
constexpr int32_t kExportPolyhedronFaces = 2;
constexpr int32_t kExportResultAtSize = 6;
constexpr int32_t kExportSpherePlan = 0;

// kFileCancelled each.
int16_t ExportResultPsd(MainDialog* dialog);
int16_t ExportCubeMapPsd(MainDialog* dialog);
int16_t ExportFacesPsd(MainDialog* dialog);
int16_t AskAndExportObj(MainDialog* dialog);
int16_t AskAndExportFaceMap(MainDialog* dialog);
int16_t ExportBrickSphereFiles(MainDialog* dialog);

// The galleries and the batch update of a preset folder: nothing written.
void SavePresetsGallery(MainDialog* dialog);
void SaveMemoryDotsGallery(MainDialog* dialog);
void BatchUpdatePresetFolder(MainDialog* dialog);
