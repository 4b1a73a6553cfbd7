/*
 * Turns KIND=FILE into a press of one dialog button, with FILE as the answer to the file dialog it
 * opens. The table ties each kind's name to its button and to a radio button of the option dialog,
 * and ParseExportCommand copies both into the command. A new kind therefore needs a row here and a
 * higher kExportKindNames.
 */
#include "host/export_option.h"

#include "host/dialog_script_suite.h"

namespace {

// The dialog's export buttons and its option dialogs' radio buttons.
constexpr int32_t kButtonResult = 40;
constexpr int32_t kButtonCubeMap = 65;
constexpr int32_t kButtonFaces = 83;
constexpr int32_t kRadioFaceImages = 4;
constexpr int32_t kRadioFaceMap = 6;
constexpr int32_t kRadioSameSize = 10;

}  // namespace

// Kinds that share a button differ by their radio button: faces and face map both press 83, with 4
// and 6. A 0 confirms the option dialog as it opens.
const ExportKindName kExportKinds[kExportKindNames] = {
    {"cube map", kButtonCubeMap, 0,
     "six documents: FILE with _d, _u, _l, _b, _r or _f added\n"
     "                     (--set \"cube side=N\" sets their side)"},
    {"faces", kButtonFaces, kRadioFaceImages,
     "the faces of the output's polyhedron, one layer each\n"
     "                     (--set \"face size=N\" sets their size)"},
    {"whole image", kButtonResult, kRadioSameSize, "the result at the input's size"},
    {"result", kButtonResult, 0,
     "the result at the export dialog's size (a fresh run: the\n"
     "                     input's)"},
    {"face map", kButtonFaces, kRadioFaceMap, "an equirectangular map of the polyhedron's faces"},
};

bool ParseExportCommand(const std::string& text, HostDialogCommand& command, std::string& error) {
  command = HostDialogCommand{};
  command.source = "--export " + text;
  const size_t equals = text.find('=');
  // Also refuses an empty file, as in "cube map=". The first '=' divides the text, so the file's
  // name may hold others.
  if (equals == std::string::npos || equals + 1 >= text.size()) {
    error = "--export " + text + ": expected KIND=FILE, e.g. \"cube map=out.psd\"";
    return false;
  }
  const std::string kind = text.substr(0, equals);
  for (const ExportKindName& k : kExportKinds) {
    // The name must match exactly, including case and blanks; an empty kind matches no row and is
    // reported as unknown.
    if (kind != k.name) continue;
    command.action = kScriptPress;
    command.control = k.button;
    command.value = k.radio;
    command.text = text.substr(equals + 1);
    return true;
  }
  std::string names;
  for (const ExportKindName& k : kExportKinds) names += std::string(names.empty() ? "" : ", ") + k.name;
  error = "--export " + text + ": unknown kind " + kind + " (" + names + ")";
  return false;
}
