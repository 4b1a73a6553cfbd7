// The export progress window: a small modal window that shows a
// percentage while a long export runs. The job runs on the host's thread
// one second after the window opens, and the window closes when it is
// done; where no window can be shown (no main dialog window, no windows on
// the platform) the job runs at once. While it runs, the renderers report
// into the window's percentage.
#pragma once

#include <cstdint>

#include "dialog/platform_windows.h"

struct EngineState;

// Opens the window over the main dialog and runs the job in it. The
// cancel request is cleared first. Refused (false, the job not run) while
// the window is already open.
bool RunProgressWindow(EngineState* engine, ProgressJob job, void* context);

// The window as the export driver's progress window (export_driver.h):
// each export job runs in it, where windows can be shown.
void InstallExportProgressWindow();

// (layersDone x per + done) x 100 / (total x per) in 32-bit integers,
// truncated; 0 for an empty total.
int32_t ProgressPercent(uint32_t layersDone, int32_t done, int32_t per, int32_t total);

// The percentage of the engine's export layers done and this layer's
// share into the window, when it is open.
void ShowProgressPercent(EngineState* engine, int32_t done, int32_t per, int32_t total);
// f is the finished fraction 0..1 of the current export pass.
void ShowProgressFraction(float f);
// While the window is open, its text becomes "Cancelling..." and the
// cancel request is raised, also to the running export; nothing otherwise.
void CancelProgress();
bool ProgressCancelRequested();
