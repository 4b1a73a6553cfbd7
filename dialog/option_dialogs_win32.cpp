// The export option dialogs' windows: each procedure fills its controls
// from the settings on opening and stores them on OK (option_dialogs.h).
#include "dialog/dialog_win32.h"
#include "dialog/option_dialogs.h"
#include "frame/dialog_state.h"
#include "frame/engine_state.h"

namespace {

// The controls of the dialogs.
constexpr int32_t kEditSize = 3;   // width, side or size; the brick sphere's layers
// Ids are unique only within one dialog: 4 is an edit here but the first radio button of the face
// export, so an id means something only together with the run's kind.
constexpr int32_t kEditHeight = 4;  // the result's height
constexpr int32_t kCheckPlates = 35;
constexpr int32_t kCheckDiffuse = 6;
constexpr int32_t kCheckSpherePlan = 8;
constexpr int32_t kCheckStatistics = 9;
// The same number as the same-size radio button of the PSD dialog.
constexpr int32_t kCheckLDraw = 10;

// The open dialog of each kind (one at a time): what it edits, and the
// radio button that is current.
struct OptionDialogRun {
  MainDialog* dialog;
  int32_t kind;
  // Kept here because ShownValues takes the radio button from the run and does not ask the
  // controls; it stays 0 for dialogs without radio buttons.
  int32_t radio;
};

// Null until WM_INITDIALOG has stored the pointer.
OptionDialogRun* Run(HWND window) { return reinterpret_cast<OptionDialogRun*>(GetWindowLongPtrA(window, DWLP_USER)); }

bool Checked(HWND window, int32_t id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void Check(HWND window, int32_t id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The edit shows its number selected, with the focus.
void FocusNumber(HWND window, int32_t id, int32_t value) {
  SetItemInt(window, id, value);
  // The range 0 to -1 selects the whole text, so the first key typed replaces the number.
  SendDlgItemMessageA(window, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(window, id));
}

// Needs the dialog's engine to be set, as does InputHeight; the size is the difference of the
// edges, so the rectangle need not start at 0.
int32_t InputWidth(const OptionDialogRun* run) {
  const VRect& input = run->dialog->engine->imageRect;
  return input.right - input.left;
}

int32_t InputHeight(const OptionDialogRun* run) {
  const VRect& input = run->dialog->engine->imageRect;
  return input.bottom - input.top;
}

// What the dialog shows now.
OptionDialogValues ShownValues(HWND window, const OptionDialogRun* run) {
  // Every field is read whatever the kind, so those foreign to it carry no meaning: in the PSD
  // dialog the LDraw check reads the same-size radio button. StoreOptionDialogValues passes on
  // only the fields of its kind.
  OptionDialogValues values = {};
  values.radio = run->radio;
  values.size = GetItemInt(window, kEditSize);
  values.height = GetItemInt(window, kEditHeight);
  BrickSphereChoice& brick = values.brick;
  // The brick sphere has its layers in the same edit the other dialogs use for a size.
  brick.layers = values.size;
  brick.spherePlan = Checked(window, kCheckSpherePlan);
  brick.sphereStatistics = Checked(window, kCheckStatistics);
  brick.ldraw = Checked(window, kCheckLDraw);
  brick.diffuse = Checked(window, kCheckDiffuse);
  brick.plates = Checked(window, kCheckPlates);
  for (int32_t k = 0; k < kBrickColourChecks; ++k) brick.colours[k] = Checked(window, kFirstBrickColourCheck + k);
  return values;
}

void ShowSizes(HWND window, const OptionDialogValues& values) {
  SetItemInt(window, kEditSize, values.size);
  SetItemInt(window, kEditHeight, values.height);
}

// The other edit follows the one typed into in the input's proportions.
void KeepPsdProportions(HWND window, const OptionDialogRun* run, bool fromWidth) {
  // Both numbers are read first because the one to be replaced is also the fallback: with an input
  // side of 0 as divisor it is written back unchanged. With a 256 x 128 input, a typed height of
  // 100 sets the width to 200.
  const int32_t width = GetItemInt(window, kEditSize);
  const int32_t height = GetItemInt(window, kEditHeight);
  if (fromWidth)
    SetItemInt(window, kEditHeight, ProportionalSide(width, InputWidth(run), InputHeight(run), true, height));
  else
    SetItemInt(window, kEditSize, ProportionalSide(height, InputWidth(run), InputHeight(run), false, width));
}

// The controls as the dialog opens; true when the focus is left to the system.
bool OpenDialog(HWND window, OptionDialogRun* run) {
  const OptionDialogValues values =
      OpenOptionDialogValues(run->dialog->params, run->kind, InputWidth(run), InputHeight(run));
  // Must be set before the edits are filled or OK is pressed, since both the typing rule and
  // ShownValues go by it.
  run->radio = values.radio;
  switch (run->kind) {
    case kOptionPsdWithSize:
      ShowSizes(window, values);
      CheckRadioButton(window, kRadioSameSize, kRadioCustomSize, run->radio);
      return true;
    case kOptionCube:
      FocusNumber(window, kEditSize, values.size);
      // FocusNumber has already placed the focus; returning true would let the system move it to
      // its own default control.
      return false;
    case kOptionExportFaces:
      FocusNumber(window, kEditSize, values.size);
      CheckRadioButton(window, kRadioFirstFaceChoice, kRadioFirstFaceChoice + kFaceChoiceCount - 1, run->radio);
      return false;
    default:
      FocusNumber(window, kEditSize, values.brick.layers);
      Check(window, kCheckSpherePlan, values.brick.spherePlan);
      Check(window, kCheckStatistics, values.brick.sphereStatistics);
      Check(window, kCheckLDraw, values.brick.ldraw);
      Check(window, kCheckDiffuse, values.brick.diffuse);
      Check(window, kCheckPlates, values.brick.plates);
      for (int32_t k = 0; k < kBrickColourChecks; ++k) Check(window, kFirstBrickColourCheck + k, values.brick.colours[k]);
      return false;
  }
}

void CommandPsdWithSize(HWND window, OptionDialogRun* run, int32_t id, int32_t code) {
  if (OptionDialogHasRadio(kOptionPsdWithSize, id) && code == BN_CLICKED) {
    // Starts from the numbers on screen, so the same proportions are worked out from the width the
    // user sees, not from the stored one.
    OptionDialogValues values = ShownValues(window, run);
    ClickOptionRadio(&values, id, InputWidth(run), InputHeight(run));
    run->radio = values.radio;
    // Only the edits the button governs are rewritten; a click on custom keeps both numbers for
    // further editing.
    if (id == kRadioSameSize) ShowSizes(window, values);
    if (id == kRadioSameProportions) SetItemInt(window, kEditHeight, values.height);
    return;
  }
  // Typing: only the edit with the focus counts, so that the dialog's own
  // writes into the edits change nothing.
  if ((id == kEditSize || id == kEditHeight) && code == EN_CHANGE && GetFocus() == GetDlgItem(window, id)) {
    // A typed number no longer has to match the input, so same size turns into custom, without
    // touching the other edit. In custom mode the edits are independent and nothing follows.
    if (run->radio == kRadioSameSize) {
      run->radio = kRadioCustomSize;
      CheckRadioButton(window, kRadioSameSize, kRadioCustomSize, run->radio);
    } else if (run->radio == kRadioSameProportions) {
      KeepPsdProportions(window, run, id == kEditSize);
    }
  }
}

INT_PTR CALLBACK OptionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Comes first because filling the controls below sends WM_COMMAND back into this procedure,
    // which then needs the run.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    OptionDialogRun* run = reinterpret_cast<OptionDialogRun*>(lParam);
    CentreDialog(window);
    const int32_t slot = OptionDialogSlot(run->kind);
    // RunOptionDialog raises this window when the slot is asked for again, and clears the entry
    // after the dialog has ended.
    gDialogRunState.optionDialogWindow[slot] = window;
    gDialogRunState.optionDialogOpen[slot] = 1;
    return OpenDialog(window, run) ? TRUE : FALSE;
  }
  OptionDialogRun* run = Run(window);
  // Some messages reach a dialog before WM_INITDIALOG, while there is no run yet.
  if (run == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int32_t id = LOWORD(wParam);
      const int32_t code = HIWORD(wParam);
      if (id == IDOK && code == BN_CLICKED) {
        // Stored before the dialog ends, because the export that follows reads its options from
        // the settings.
        StoreOptionDialogValues(run->dialog->params, run->kind, ShownValues(window, run));
        EndDialog(window, IDOK);
      } else if (id == IDCANCEL) {
        // Escape arrives here as well as the Cancel button, so the notification code is not
        // tested; nothing is stored.
        EndDialog(window, IDCANCEL);
      } else if (run->kind == kOptionPsdWithSize) {
        CommandPsdWithSize(window, run, id, code);
      } else if (run->kind == kOptionExportFaces && OptionDialogHasRadio(run->kind, id) && code == BN_CLICKED) {
        // Only remembered; it reaches the settings when OK reads the shown values.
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
  // The run can live on the stack because DialogBoxParamA returns only after the dialog has ended,
  // so the window's pointer to it stays valid throughout.
  OptionDialogRun run = {dialog, kind, 0};
  const INT_PTR end = DialogBoxParamA(DialogModule(), OptionDialogTemplate(kind), owner, OptionDialogProc,
                                      reinterpret_cast<LPARAM>(&run));
  // A dialog that could not be created returns 0 or -1, which counts as not accepted, just like
  // Cancel.
  return end == IDOK;
}
