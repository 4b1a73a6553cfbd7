// The windows of the platform that the portable dialog code asks for. On
// Windows they are real windows (the *_win32.cpp files of this folder);
// elsewhere there are none (no_windows_posix.cpp), and each answers as
// stated below.
#pragma once

#include <cstdint>

struct EngineState;
struct ParameterRecord;

// The main dialog in a window of its own, modal over the host's parent
// window, when the host names one: true with ok set to whether OK ended it.
// False where no window can be shown (no parent window, or no windows).
bool RunDialogInWindow(EngineState* engine, ParameterRecord* params, bool* ok);

// An open window brought to the top, or sent a close request that it
// handles after the current message; nothing for null.
void RaiseWindow(void* window);
void PostCloseToWindow(void* window);

// A box (boxes.h) modally over the owner; nothing where there are no
// windows.
void ShowBoxWindow(int32_t box, void* owner);

// The progress window (progress.h) modally over the owner, which runs the
// job one second after it opens and then closes; where there are no
// windows the job runs at once.
typedef void (*ProgressJob)(void* context);
void RunProgressInWindow(void* owner, ProgressJob job, void* context);
// The percentage text of the open progress window.
void SetProgressWindowText(void* window, const char* text);
