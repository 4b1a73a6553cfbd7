// The progress window MONDO_PROGRESS: it opens over its owner, runs the job
// in its one-shot timer a second later and closes when the job is done.
#include "dialog/dialog_win32.h"
#include "dialog/platform_windows.h"
#include "frame/dialog_state.h"

namespace {

constexpr UINT_PTR kProgressTimer = 993;
constexpr UINT kProgressDelay = 1000;
constexpr int32_t kPercentText = 2;

struct ProgressRun {
  ProgressJob job;
  void* context;
  bool waitCursor;
};

void CloseProgress(HWND window, ProgressRun* run) {
  KillTimer(window, kProgressTimer);
  if (run->waitCursor) {
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    run->waitCursor = false;
  }
  EndDialog(window, 1);
  gDialogRunState.progressWindow = nullptr;
}

INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    ProgressRun* run = reinterpret_cast<ProgressRun*>(lParam);
    gDialogRunState.progressWindow = window;
    CentreDialog(window);
    ShowWindow(window, SW_SHOWNORMAL);
    BringWindowToTop(window);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    run->waitCursor = true;
    SetTimer(window, kProgressTimer, kProgressDelay, nullptr);
    return TRUE;
  }
  ProgressRun* run = reinterpret_cast<ProgressRun*>(GetWindowLongPtrA(window, DWLP_USER));
  if (run == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      // The job runs once, inside the timer message; the window's own
      // messages wait until it is done.
      KillTimer(window, kProgressTimer);
      if (run->job != nullptr) run->job(run->context);
      run->job = nullptr;
      CloseProgress(window, run);
      return TRUE;
    case WM_CLOSE:
      CloseProgress(window, run);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunProgressInWindow(void* owner, ProgressJob job, void* context) {
  ProgressRun run = {job, context, false};
  // Without a window (or when it cannot be made) the job runs at once.
  if (owner == nullptr || DialogBoxParamA(DialogModule(), "MONDO_PROGRESS", static_cast<HWND>(owner),
                                          ProgressDialogProc, reinterpret_cast<LPARAM>(&run)) == -1)
    job(context);
}

void SetProgressWindowText(void* window, const char* text) {
  HWND item = GetDlgItem(static_cast<HWND>(window), kPercentText);
  if (item == nullptr) return;
  SetWindowTextA(item, text);
  // The job keeps the window from painting: the text is drawn now.
  UpdateWindow(item);
}
