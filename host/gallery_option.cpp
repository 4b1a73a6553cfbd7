/*
 * Turns each gallery or update request into a single press for the dialog script. Control and
 * modifier pick the action, and the text answers the dialogs it opens, folder before page with a
 * newline between. The source spells out the option, which the session puts before a failure
 * message.
 */
#include "host/gallery_option.h"

#include "host/dialog_script_suite.h"

namespace {

// The dialog's memory-dot tile and presets gallery button.
constexpr int32_t kDotTile = 98;
constexpr int32_t kButtonPresetsGallery = 15;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The folder as the dialog's folder pick answers it: with its separator.
std::string FolderAnswer(const std::string& folder) {
  // An empty folder means the current one; it is handled first because back() needs a non-empty
  // string.
  if (folder.empty()) return std::string(".") + kSeparator;
  const char last = folder.back();
  // Either slash counts on both platforms: "presets/" stays as it is, "presets" gains kSeparator.
  return last == '/' || last == '\\' ? folder : folder + kSeparator;
}

HostDialogCommand Press(int32_t control, int32_t modifiers, const std::string& answers, const std::string& source) {
  HostDialogCommand command;
  command.action = kScriptPress;
  command.control = control;
  command.modifiers = modifiers;
  command.text = answers;
  command.source = source;
  return command;
}

}  // namespace

HostDialogCommand MemoryDotsGalleryCommand(const std::string& page) {
  return Press(kDotTile, kScriptRightButton, page, "--memory-dots-gallery " + page);
}

HostDialogCommand PresetsGalleryCommand(const std::string& folder, const std::string& page) {
  return Press(kButtonPresetsGallery, 0, FolderAnswer(folder) + "\n" + page,
               "--presets-gallery " + folder + " " + page);
}

HostDialogCommand UpdatePresetsCommand(const std::string& folder) {
  return Press(kDotTile, kScriptControlKey, FolderAnswer(folder), "--update-presets " + folder);
}
