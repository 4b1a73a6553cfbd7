// The export option dialogs' windows: each procedure fills its controls
// from the settings on opening and stores them on OK (option_dialogs.h).
#include <algorithm>

#include "dialog/dialog_win32.h"
#include "dialog/option_dialogs.h"
#include "frame/dialog_state.h"
#include "frame/engine_state.h"
#include "projection/brick_model.h"

namespace {

// The controls of the dialogs.
constexpr int32_t kEditSize = 3;   // width, side or size; the brick sphere's layers
constexpr int32_t kEditHeight = 4;  // the result's height
constexpr int32_t kCheckPlates = 35;
constexpr int32_t kCheckDiffuse = 6;
constexpr int32_t kCheckSpherePlan = 8;
constexpr int32_t kCheckStatistics = 9;
constexpr int32_t kCheckLDraw = 10;

// The open dialog of each kind (one at a time): what it edits, and the
// radio button that is current.
struct OptionDialogRun {
  MainDialog* dialog;
  int32_t kind;
  int32_t radio;
};

OptionDialogRun* Run(HWND window) { return reinterpret_cast<OptionDialogRun*>(GetWindowLongPtrA(window, DWLP_USER)); }

bool Checked(HWND window, int32_t id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void Check(HWND window, int32_t id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The edit shows its number selected, with the focus.
void FocusNumber(HWND window, int32_t id, int32_t value) {
  SetItemInt(window, id, value);
  SendDlgItemMessageA(window, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(window, id));
}

VRect InputRect(const OptionDialogRun* run) { return run->dialog->engine->imageRect; }

void ShowInputSize(HWND window, const OptionDialogRun* run) {
  const VRect input = InputRect(run);
  SetItemInt(window, kEditSize, input.right - input.left);
  SetItemInt(window, kEditHeight, input.bottom - input.top);
}

// The other edit follows the one given in the input's proportions.
void KeepPsdProportions(HWND window, const OptionDialogRun* run, bool fromWidth) {
  const VRect input = InputRect(run);
  const int32_t width = GetItemInt(window, kEditSize);
  const int32_t height = GetItemInt(window, kEditHeight);
  const int32_t inputWidth = input.right - input.left;
  const int32_t inputHeight = input.bottom - input.top;
  if (fromWidth)
    SetItemInt(window, kEditHeight, ProportionalSide(width, inputWidth, inputHeight, true, height));
  else
    SetItemInt(window, kEditSize, ProportionalSide(height, inputWidth, inputHeight, false, width));
}

void OpenPsdWithSize(HWND window, OptionDialogRun* run) {
  const ParameterRecord* p = run->dialog->params;
  const int32_t mode = std::clamp(p->psdSizeMode, 1, 3);
  if (mode == kRadioCustomSize - (kRadioSameSize - 1)) {
    SetItemInt(window, kEditSize, p->psdWidth);
    SetItemInt(window, kEditHeight, p->psdHeight);
  } else {
    ShowInputSize(window, run);
  }
  run->radio = mode + (kRadioSameSize - 1);
  CheckRadioButton(window, kRadioSameSize, kRadioCustomSize, run->radio);
}

void CommandPsdWithSize(HWND window, OptionDialogRun* run, int32_t id, int32_t code) {
  if (id >= kRadioSameSize && id <= kRadioCustomSize && code == BN_CLICKED) {
    run->radio = id;
    if (id == kRadioSameSize) ShowInputSize(window, run);
    if (id == kRadioSameProportions) KeepPsdProportions(window, run, true);
    return;
  }
  // Typing: only the edit with the focus counts, so that the dialog's own
  // writes into the edits change nothing.
  if ((id == kEditSize || id == kEditHeight) && code == EN_CHANGE && GetFocus() == GetDlgItem(window, id)) {
    if (run->radio == kRadioSameSize) {
      run->radio = kRadioCustomSize;
      CheckRadioButton(window, kRadioSameSize, kRadioCustomSize, run->radio);
    } else if (run->radio == kRadioSameProportions) {
      KeepPsdProportions(window, run, id == kEditSize);
    }
  }
}

void OpenExportFaces(HWND window, OptionDialogRun* run) {
  const ParameterRecord* p = run->dialog->params;
  FocusNumber(window, kEditSize, p->faceSize);
  run->radio = std::clamp(p->exportFacesChoice, 0, kFaceChoiceCount - 1) + kRadioFirstFaceChoice;
  CheckRadioButton(window, kRadioFirstFaceChoice, kRadioFirstFaceChoice + kFaceChoiceCount - 1, run->radio);
}

void OpenBrickSphere(HWND window, OptionDialogRun* run) {
  const ParameterRecord* p = run->dialog->params;
  FocusNumber(window, kEditSize, p->brickLayers);
  Check(window, kCheckSpherePlan, p->spherePlan != 0);
  Check(window, kCheckStatistics, p->sphereStats != 0);
  Check(window, kCheckLDraw, p->LDraw != 0);
  Check(window, kCheckDiffuse, p->brickDiffusion != 0);
  Check(window, kCheckPlates, p->brickPlates != 0);
  for (int32_t k = 0; k < kBrickColourChecks; ++k)
    Check(window, kFirstBrickColourCheck + k, (p->brickColorset >> k & 1) != 0);
}

void StoreChoice(HWND window, OptionDialogRun* run) {
  ParameterRecord* p = run->dialog->params;
  switch (run->kind) {
    case kOptionPsdWithSize:
      StorePsdSizeChoice(p, run->radio, GetItemInt(window, kEditSize), GetItemInt(window, kEditHeight));
      break;
    case kOptionCube:
      StoreCubeChoice(p, GetItemInt(window, kEditSize));
      break;
    case kOptionExportFaces:
      StoreFaceExportChoice(p, run->radio, GetItemInt(window, kEditSize));
      break;
    default: {
      BrickSphereChoice choice = {};
      choice.layers = GetItemInt(window, kEditSize);
      choice.spherePlan = Checked(window, kCheckSpherePlan);
      choice.sphereStatistics = Checked(window, kCheckStatistics);
      choice.ldraw = Checked(window, kCheckLDraw);
      choice.diffuse = Checked(window, kCheckDiffuse);
      choice.plates = Checked(window, kCheckPlates);
      for (int32_t k = 0; k < kBrickColourChecks; ++k) choice.colours[k] = Checked(window, kFirstBrickColourCheck + k);
      StoreBrickSphereChoice(p, choice);
      break;
    }
  }
}

INT_PTR CALLBACK OptionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    OptionDialogRun* run = reinterpret_cast<OptionDialogRun*>(lParam);
    CentreDialog(window);
    const int32_t slot = OptionDialogSlot(run->kind);
    gDialogRunState.optionDialogWindow[slot] = window;
    gDialogRunState.optionDialogOpen[slot] = 1;
    switch (run->kind) {
      case kOptionPsdWithSize:
        OpenPsdWithSize(window, run);
        return TRUE;
      case kOptionCube:
        FocusNumber(window, kEditSize, run->dialog->params->cubeSide);
        return FALSE;
      case kOptionExportFaces:
        OpenExportFaces(window, run);
        return FALSE;
      default:
        OpenBrickSphere(window, run);
        return FALSE;
    }
  }
  OptionDialogRun* run = Run(window);
  if (run == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int32_t id = LOWORD(wParam);
      const int32_t code = HIWORD(wParam);
      if (id == IDOK && code == BN_CLICKED) {
        StoreChoice(window, run);
        EndDialog(window, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(window, IDCANCEL);
      } else if (run->kind == kOptionPsdWithSize) {
        CommandPsdWithSize(window, run, id, code);
      } else if (run->kind == kOptionExportFaces && id >= kRadioFirstFaceChoice &&
                 id < kRadioFirstFaceChoice + kFaceChoiceCount && code == BN_CLICKED) {
        run->radio = id;
      }
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool RunOptionDialogInWindow(HWND owner, MainDialog* dialog, int32_t kind) {
  OptionDialogRun run = {dialog, kind, 0};
  const INT_PTR end = DialogBoxParamA(DialogModule(), OptionDialogTemplate(kind), owner, OptionDialogProc,
                                      reinterpret_cast<LPARAM>(&run));
  return end == IDOK;
}
