// The export driver: turns a request to export the current settings into
// files. A job lays the export out, switches the engine to the export
// output mode, renders into the Workspace's export image through the export
// renders and writes a layered Photoshop document or a JPEG file, each file
// under a name of its own until it is complete. Jobs run in the progress
// window that the dialog installs, or at once where there is none. params is
// the current settings record, the one renders read. Host's thread.
#pragma once

#include <cstdint>

#include "frame/file_io.h"

struct EngineState;
struct ParameterRecord;
struct TiledImage;

// ExportJobKind: what the progress window runs.
constexpr uint32_t kExportJobLayeredPsd = 2;
constexpr uint32_t kExportJobFlatJpeg = 5;

// Results of the jobs besides the file layer's codes (99 a file could not be
// made, -20 a write failed); ExportMessage then says why.
constexpr int16_t kExportOk = 0;
constexpr int16_t kExportBusyOrCancelled = 199;  // a job was running, or this one was cancelled
constexpr int16_t kExportNoImage = -99;          // no source or no memory for the export image
constexpr int16_t kExportTooLarge = -98;         // the file format cannot hold the export
constexpr int16_t kExportUnavailable = -97;      // the export needs what is not built yet

// What the last job reported, for the user: empty after a success.
const char* ExportMessage();

// The dialog's progress window: run opens it modally; its timer runs
// RunPendingExportJob and the window closes itself after the job.
struct ExportProgressWindow {
  bool (*isOpen)();
  void (*run)(EngineState* engine, ParameterRecord* params);
};
// Installs (copied) the window; null: none, jobs run at once.
void SetExportProgressWindow(const ExportProgressWindow* window);

// Stores the job (the target and the kind) in the Workspace, clears the
// cancel byte and runs the job in the progress window: the job's result, or
// 199 when a window is open already or the job was cancelled (*cancelOut is
// then 1). The path must stay valid while the job runs.
int16_t RunExportWithProgress(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                              uint8_t* cancelOut, uint32_t jobKind);
// The job stored in the Workspace, with the Workspace's cancel byte.
int16_t RunPendingExportJob(EngineState* engine, ParameterRecord* params);

// Job 2: the layered document of the settings' ExportKind (a cube map as
// six documents, the chosen name with "_d", "_u", "_l", "_b", "_r", "_f"
// before the extension; a failure while they are written leaves none).
int16_t ExportLayeredPsd(EngineState* engine, ParameterRecord* params, const PathRecord* path, const uint8_t* cancel);
// Job 5: the output image in RGBA 8-bit as a JPEG file with EXIF and IPTC.
int16_t ExportFlatImageFile(EngineState* engine, ParameterRecord* params, const PathRecord* path,
                            const uint8_t* cancel);

// An 8-bit image as a JPEG stream at quality 80 with the EXIF block and the
// IPTC keywords of keywordKind (an ExportKind or a keyword kind): 0, or the
// JPEG writer's or the file layer's failure.
int16_t WriteExportJpeg(const TiledImage* image, FileHandle file, int32_t keywordKind);

// An export command once its file is chosen: the kind into the settings
// and, for documents, the path into the last-export path; then the job in
// the progress window. The whole image and the result at a chosen size go
// to a JPEG file when the name ends in .jpg or .jpeg, every other export to
// a layered document.
int16_t ExportKindToFile(EngineState* engine, ParameterRecord* params, uint32_t kind, const PathRecord* path,
                         uint8_t* cancelOut);
