// Linux has no windows for the dialog: the main dialog is not shown (the
// caller answers as for a host without a window), boxes are only counted,
// and a progress job runs at once.
#include "dialog/platform_windows.h"

bool RunDialogInWindow(EngineState*, ParameterRecord*, bool*) { return false; }

void RaiseWindow(void*) {}

void PostCloseToWindow(void*) {}

void ShowBoxWindow(int32_t, void*) {}

void RunProgressInWindow(void*, ProgressJob job, void* context) { job(context); }

void SetProgressWindowText(void*, const char*) {}
