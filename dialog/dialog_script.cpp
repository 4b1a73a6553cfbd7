/*
 * Plays commands supplied by the host's script suite on an open dialog and reports an outcome for
 * each one it reaches. PlayDialogScript fetches them in order, and PlayScriptCommand checks each
 * against its control before handing it to the driver. Answers for modal windows travel through
 * fields of the headless backend, so the dialog must belong to a headless session. The first
 * outcome other than kScriptPlayed stops the script and cancels a dialog that is still open.
 */
#include "dialog/dialog_script.h"

#include <cstring>

#include "dialog/dialog_driver.h"
#include "dialog/file_dialogs.h"
#include "dialog/settings_exchange.h"
#include "frame/file_io.h"
#include "frame/filter_record.h"
#include "host/dialog_script_suite.h"

namespace {

// A result that is not null holds the suite until a matching ReleaseScript; after null there is
// nothing to release.
const DialogScriptSuite* AcquireScript() {
  SPBasicSuite* basic = HostBasicSuite();
  if (basic == nullptr || basic->AcquireSuite == nullptr) return nullptr;
  const void* suite = nullptr;
  if (basic->AcquireSuite(kDialogScriptSuiteName, kDialogScriptSuiteVersion, &suite) != 0) return nullptr;
  return static_cast<const DialogScriptSuite*>(suite);
}

void ReleaseScript() {
  SPBasicSuite* basic = HostBasicSuite();
  if (basic != nullptr && basic->ReleaseSuite != nullptr)
    basic->ReleaseSuite(kDialogScriptSuiteName, kDialogScriptSuiteVersion);
}

// The function reportMessage is left out of this test because it is optional; PlayDialogScript
// checks it before calling it.
bool Usable(const DialogScriptSuite* suite) {
  return suite != nullptr && suite->commandCount != nullptr && suite->getCommand != nullptr &&
         suite->reportOutcome != nullptr;
}

// Dots, the tile and the logo are played as mouse clicks at their centres, and the first two take
// the modifiers along. The button kinds go straight to a command, which has no place for
// modifiers, so these are ignored there.
int32_t Press(MainDialog* dialog, const DialogScriptCommand& command) {
  const int32_t id = command.control;
  const int32_t kind = GetControlKind(id);
  const bool right = (command.modifiers & kScriptRightButton) != 0;
  const bool control = (command.modifiers & kScriptControlKey) != 0;
  if (kind == kKindMemoryDot) {
    ClickDot(dialog, DotIndexOfControl(id), right, control);
  } else if (kind == kKindDotTile) {
    ClickTile(dialog, right, control);
  } else if (kind == kKindLogo) {
    ClickLogo(dialog);
  } else if (kind == kKindPushButton || kind == kKindIconButton || kind == kKindSwatch || id == kIdZoomCaption) {
    // Buttons shown disabled as windows take no clicks.
    const bool window = kind == kKindPushButton || id == kIdZoomIn || id == kIdZoomOut;
    // Other icon buttons, swatches and the zoom caption are passed on to the dialog even when
    // their flag is off.
    if (window && !ControlEnabled(dialog, id)) return kScriptDisabled;
    PressButton(dialog, id);
  } else {
    return kScriptNoSuchControl;
  }
  return kScriptPlayed;
}

// Whether every line of a press's text fits a path.
bool LinesFitPaths(const char* text) {
  for (const char* line = text;;) {
    const char* end = std::strchr(line, '\n');
    const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
    // The terminating null needs a place too: with a capacity of 8, a line of 7 characters fits
    // and one of 8 does not.
    if (length >= static_cast<size_t>(kPathCapacity)) return false;
    if (end == nullptr) return true;
    line = end + 1;
  }
}

// A press whose text answers the file dialogs it opens and whose value
// picks the radio button of the option dialog it opens, which is confirmed:
// the file must have been asked for, and written or read; the radio button
// must be one of the option dialog's.
int32_t PressWithAnswers(MainDialog* dialog, const DialogScriptCommand& command) {
  HeadlessBackend* headless = HeadlessBackendOf(dialog);
  const bool answers = command.text != nullptr && command.text[0] != '\0';
  if (answers && !LinesFitPaths(command.text)) return kScriptBadValue;
  // The modal windows open and close inside Press, so their answers must be in place beforehand.
  // The offset and the taken flags start afresh so that nothing from an earlier command is counted
  // for this one.
  headless->fileAnswer = answers ? command.text : nullptr;
  headless->fileAnswerOffset = 0;
  headless->fileAnswerTaken = false;
  headless->optionConfirms = true;
  headless->optionRadio = command.value;
  headless->optionDialogTaken = false;
  headless->optionRadioMissing = false;
  // Cleared so that a failure read after the press belongs to this press and not to an earlier
  // file command.
  dialog->fileStatus = kFileOk;
  dialog->fileFailure[0] = '\0';
  const int32_t outcome = Press(dialog, command);
  // The text is only borrowed from the command, so the pointer is dropped once the press returns.
  // The taken and missing flags stay, as the checks below read them.
  headless->fileAnswer = nullptr;
  headless->optionConfirms = false;
  headless->optionRadio = 0;
  if (outcome != kScriptPlayed) return outcome;
  // A refusal says why; a file that was taken and not written or read
  // (also by an export that was cancelled) failed.
  const bool failed =
      dialog->fileFailure[0] != '\0' || (headless->fileAnswerTaken && dialog->fileStatus != kFileOk);
  // Failure is tested first: a refused command may have opened no dialog at all, and the later
  // checks would then hide its reason. A press without text skips this test, so a file dialog that
  // was cancelled still counts as played.
  if (answers && failed) return kScriptCommandFailed;
  // A value of 0 asks for no radio button. A value of 3 fails here if no option dialog opened or
  // if the dialog had no such button.
  if (command.value != 0 && (!headless->optionDialogTaken || headless->optionRadioMissing)) return kScriptBadValue;
  if (answers && !headless->fileAnswerTaken) return kScriptNoFileDialog;
  return kScriptPlayed;
}

}  // namespace

bool HostOffersDialogScript() {
  const DialogScriptSuite* suite = AcquireScript();
  if (suite == nullptr) return false;
  ReleaseScript();
  return Usable(suite);
}

int32_t PlayScriptCommand(MainDialog* dialog, const DialogScriptCommand& command) {
  if (dialog->ended) return kScriptDialogEnded;
  const int32_t id = command.control;
  const int32_t kind = GetControlKind(id);
  switch (command.action) {
    case kScriptPress:
      return PressWithAnswers(dialog, command);
    case kScriptCheck:
      if (kind != kKindCheckBox) return kScriptNoSuchControl;
      if (!ControlEnabled(dialog, id)) return kScriptDisabled;
      if (command.value != 0 && command.value != 1) return kScriptBadValue;
      SetCheckBox(dialog, id, command.value != 0);
      return kScriptPlayed;
    case kScriptSelect:
      if (kind != kKindList) return kScriptNoSuchControl;
      // A list of 5 items takes 1 to 5; 0 is refused, since it would clear the selection.
      if (command.value < 1 || command.value > HeadlessBackendOf(dialog)->controls[id].itemCount)
        return kScriptBadValue;
      SelectListItem(dialog, id, command.value);
      return kScriptPlayed;
    case kScriptType:
      if (kind != kKindSliderEdit) return kScriptNoSuchControl;
      TypeInto(dialog, id, command.text != nullptr ? command.text : "");
      // The timer runs out at once, so work the dialog puts off until typing pauses is done before
      // the next command.
      ExpireTypingTimer(dialog);
      return kScriptPlayed;
    case kScriptSlide: {
      if (kind != kKindSlider) return kScriptNoSuchControl;
      if (!ControlEnabled(dialog, id)) return kScriptDisabled;
      // The column is found before the mouse is pressed, so a value the track cannot give leaves
      // the slider untouched.
      const int32_t x = SliderColumnFor(dialog, id, command.value);
      if (x < 0) return kScriptBadValue;
      DragSliderTo(dialog, id, x);
      return kScriptPlayed;
    }
    default:
      return kScriptNoSuchControl;
  }
}

void PlayDialogScript(MainDialog* dialog, void*) {
  const DialogScriptSuite* suite = AcquireScript();
  if (!Usable(suite)) {
    // A suite that was acquired but lacks a needed function is still held and has to be given
    // back.
    if (suite != nullptr) ReleaseScript();
    return;
  }
  const int32_t count = suite->commandCount();
  for (int32_t i = 0; i < count; ++i) {
    DialogScriptCommand command = {};
    // A command the host fails to deliver counts as kScriptNoSuchControl and so ends the script
    // like any other failure.
    const int32_t outcome = suite->getCommand(i, &command) ? PlayScriptCommand(dialog, command) : kScriptNoSuchControl;
    // Why a command that ran failed.
    if (outcome == kScriptCommandFailed && suite->reportMessage != nullptr)
      suite->reportMessage(i, dialog->fileFailure[0] != '\0' ? dialog->fileFailure : "the file could not be written or read");
    suite->reportOutcome(i, outcome);
    if (outcome != kScriptPlayed) {
      // A script that went wrong does not apply half of itself.
      if (!dialog->ended) PressButton(dialog, kIdCancel);
      break;
    }
  }
  // A script that runs out without OK or Cancel leaves the dialog open for the caller.
  ReleaseScript();
}
