/*
 * Runs one job at a time behind the progress window, carrying percentages from the job to the
 * window and the cancel request back to the engine. RunProgressWindow fills the file's shared
 * variables before the job starts, and ShowProgressFraction and CancelProgress use them to find
 * the engine.
 */
#include "dialog/progress.h"

#include <cmath>
#include <cstdio>

#include "export/export_driver.h"
#include "frame/dialog_state.h"
#include "frame/engine_state.h"

namespace {

EngineState* gProgressEngine = nullptr;
bool gProgressRunning = false;
bool gCancelRequested = false;

struct ExportJob {
  EngineState* engine;
  ParameterRecord* params;
};

void RunExportJob(void* context) {
  const ExportJob* job = static_cast<const ExportJob*>(context);
  RunPendingExportJob(job->engine, job->params);
}

bool ProgressWindowOpen() { return gProgressRunning; }

void RunExportInWindow(EngineState* engine, ParameterRecord* params) {
  ExportJob job = {engine, params};
  RunProgressWindow(engine, RunExportJob, &job);
}

}  // namespace

void InstallExportProgressWindow() {
  const ExportProgressWindow window = {ProgressWindowOpen, RunExportInWindow};
  SetExportProgressWindow(&window);
}

bool RunProgressWindow(EngineState* engine, ProgressJob job, void* context) {
  // A nested run would replace the engine of the outer one and clear its cancel request.
  if (gProgressRunning) return false;
  gProgressRunning = true;
  gProgressEngine = engine;
  gCancelRequested = false;
  RunProgressInWindow(gDialogRunState.mainWindow, job, context);
  gProgressEngine = nullptr;
  gProgressRunning = false;
  // The cancel request is not cleared here, so it can still be asked for after the run.
  gDialogRunState.progressWindow = nullptr;
  return true;
}

int32_t ProgressPercent(uint32_t layersDone, int32_t done, int32_t per, int32_t total) {
  // With 2 layers done, 500 of 1000 in the current one and 4 in total, the result is 2500 * 100 /
  // 4000 = 62.
  const int32_t whole = total * per;
  if (whole == 0) return 0;
  return (static_cast<int32_t>(layersDone) * per + done) * 100 / whole;
}

void ShowProgressPercent(EngineState* engine, int32_t done, int32_t per, int32_t total) {
  void* window = gDialogRunState.progressWindow;
  if (window == nullptr || engine == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(ProgressPercent(engine->exportLayersDone, done, per, total)));
  SetProgressWindowText(window, text);
  RaiseWindow(window);
}

void ShowProgressFraction(float f) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(f >= 0.0f)) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  ShowProgressPercent(gProgressEngine, static_cast<int32_t>(std::trunc(f * 1000.0f)), 1000, 1);
}

void CancelProgress() {
  if (gDialogRunState.progressWindow == nullptr) return;
  SetProgressWindowText(gDialogRunState.progressWindow, "Cancelling...");
  gCancelRequested = true;
  if (gProgressEngine != nullptr && gProgressEngine->workspace != nullptr) gProgressEngine->workspace->exportCancel = 1;
}

bool ProgressCancelRequested() { return gCancelRequested; }
