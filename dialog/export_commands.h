// The commands behind the export buttons once their option dialog has been
// accepted: the Save dialog (file_dialogs.h), then the export driver's job
// in the progress window. Each answers the job's result, or kFileCancelled
// when the Save dialog was cancelled; a failed export is reported with a
// beep and its reason kept in the dialog's record.
#pragma once

#include <cstdint>

#include "dialog/dialog_record.h"

int16_t ExportResultPsd(MainDialog* dialog);
int16_t ExportCubeMapPsd(MainDialog* dialog);
int16_t ExportFacesPsd(MainDialog* dialog);
int16_t AskAndExportObj(MainDialog* dialog);
int16_t AskAndExportFaceMap(MainDialog* dialog);
// The brick sphere's files the settings tick (plan, statistics, LDraw),
// named after the one file the Save dialog gives; kFileOk when none is ticked.
int16_t AskAndExportBrickSphere(MainDialog* dialog);

// The faces button of an output without faces to export.
void RefuseFacesExport(MainDialog* dialog);
