// orbimap: runs the Orbimap 2 filter plug-in over an image file, as a host
// application would, and writes the result.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "host/dialog_commands.h"
#include "host/export_option.h"
#include "host/gallery_option.h"
#include "host/host_session.h"
#include "host/image_io.h"
#include "host/image_resize.h"
#include "host/plugin_loader.h"
#include "host/settings_list.h"

namespace {

// The dialog's save-preset button.
constexpr int32_t kSavePresetButton = 26;

// Exit codes, as listed by --help.
constexpr int kExitOk = 0;
// Also used when OUTPUT's format cannot hold the image and when the run rejects the requested
// settings.
constexpr int kExitUsage = 1;
// The input or the mask could not be read, for a reason other than an unsupported kind of image.
constexpr int kExitUnreadable = 2;
// Either the reader calls the image unsupported, or the filter answers 1 to the start selector.
constexpr int kExitRefused = 3;
constexpr int kExitPlugin = 4;
// What remains when no more specific cause of a failed run applies.
constexpr int kExitFilterFailed = 5;
// Covers the result file and also a dialog command that failed during the run.
constexpr int kExitWriteFailed = 6;
// Reached only through the bad_alloc handler in main.
constexpr int kExitNoMemory = 7;
// The shell convention for a program ended by Ctrl-C: 128 plus signal number 2. A cancel in the
// dialog gives the same code.
constexpr int kExitCancelled = 130;

// Ends with the heading of the export kinds, because RunCommandLine prints the kExportKinds table
// right after it and then kUsageEnd. Text added at the end here would come between the heading and
// its table.
const char kUsage[] =
    "usage: orbimap INPUT OUTPUT [options]\n"
    "       orbimap --list [MENU]\n"
    "\n"
    "Runs the Orbimap 2 filter over INPUT and writes the result to OUTPUT.\n"
    "INPUT is a JPEG, PNG or TIFF image: greyscale or RGB, 8 or 16 bits per\n"
    "sample (TIFF also 32-bit float), with or without transparency. OUTPUT's\n"
    "extension picks its format: .jpg or .jpeg (8 bits, no transparency),\n"
    ".png (8 or 16 bits) or .tif or .tiff (any). On success the path of the\n"
    "result is printed.\n"
    "\n"
    "options:\n"
    "  --set NAME=VALUE   a setting by its scripting name (e.g. output, latitude,\n"
    "                     glue); menu items may be given by their names, codes\n"
    "                     or ids (--list names them all); the angles in degrees:\n"
    "                     latitude -90..90, longitude and spin -180..180, FOV\n"
    "                     0..180; tabs and sharpen 0..100\n"
    "  --list             every setting's name, kind and range, and stop\n"
    "  --list MENU        every value of a menu (output, input, glue, grid2) with\n"
    "                     its id and code, and stop\n"
    "  --settings FILE    start from the settings of a preset file\n"
    "  --size WxH         resize the image to W x H pixels before the run (a\n"
    "                     triangle filter: bilinear when enlarging, averaging\n"
    "                     every covered pixel when reducing)\n"
    "  --mask FILE        a selection: a greyscale image of INPUT's size, white\n"
    "                     selected, black not (resized with INPUT by --size)\n"
    "  --dialog           (last, or before another option) open the filter's\n"
    "                     dialog in a window (the Windows build, orbimap.exe):\n"
    "                     OK writes OUTPUT, Cancel writes nothing and exits\n"
    "                     with 130\n"
    "  --dialog ACTION    play the filter's dialog without a window: one action\n"
    "                     on one of its controls, by control id, in the order\n"
    "                     given; then OK. ACTION is press:ID (also press:ID:right,\n"
    "                     press:ID:ctrl for a memory dot or the dot tile, and\n"
    "                     press:ID=FILE, where FILE answers the file dialog the\n"
    "                     press opens), check:ID=0|1, select:ID=ITEM,\n"
    "                     type:ID=TEXT or slide:ID=VALUE\n"
    "  --save-settings FILE\n"
    "                     save the settings of the run, after the dialog actions\n"
    "                     before it, as a preset file (the dialog's save button,\n"
    "                     its file dialog answered with FILE)\n"
    "  --export KIND=FILE run one of the dialog's exports into FILE before the\n"
    "                     filter, as if its button were pressed and its option\n"
    "                     dialog confirmed with the current settings; KIND is\n"
    "                     one of those below. FILE ending in .jpg or .jpeg takes\n"
    "                     the whole image or the result as a JPEG, any other\n"
    "                     name a layered Photoshop document of the input's depth\n"
    "  --memory-dots-gallery PAGE\n"
    "                     write the HTML page of the filled memory dots (the\n"
    "                     dialog's opening settings fill the first free one),\n"
    "                     their pictures in web_images beside it\n"
    "  --presets-gallery FOLDER PAGE\n"
    "                     write the HTML page of the presets (.k7k) in FOLDER,\n"
    "                     each shown by the thumbnail stored in it\n"
    "  --update-presets FOLDER\n"
    "                     render every preset in FOLDER (.k7k, and .k4k, which\n"
    "                     then takes the name .k7k when it is free) and save it\n"
    "                     again in the current format with a fresh thumbnail;\n"
    "                     read-only files and files that are no presets stay\n"
    "                     as they are\n"
    "  --print-descriptor print the settings the filter recorded after the run\n"
    "  --plugin PATH      the plug-in to load (default: the one beside orbimap)\n"
    "  --help             this text\n"
    "\n"
    "export kinds:\n";

// The codes are written out by hand and must be kept in step with the kExit constants.
const char kUsageEnd[] =
    "\n"
    "Ctrl-C cancels the filter.\n"
    "\n"
    "exit codes: 0 done, 1 bad command line or settings, 2 unreadable input or\n"
    "mask, 3 image refused (by this host or the filter), 4 plug-in not loadable,\n"
    "5 the filter failed, 6 the result, an export, a gallery or a preset could not\n"
    "be written (or a preset read), 7 not enough memory, 130 cancelled.\n";

// What ParseCommandLine found. Input and output are set only once all its checks have passed, so
// they stay empty with --help and --list.
struct CommandLine {
  bool list = false;
  std::string listMenu;  // --list MENU; empty for the settings
  std::string input;
  std::string output;
  std::string mask;
  std::string plugin;
  int32_t width = 0;  // --size; 0 keeps the image's size
  int32_t height = 0;
  // The dialog actions, saves, exports, galleries and preset updates share one list in here,
  // dialogCommands, in the order of the command line.
  HostSettingsRequest settings;
  bool dialogWindow = false;  // --dialog without an action
  bool help = false;
};

// Hands the code back, so that a caller can report and leave in one return statement. Messages go
// to stderr, which leaves stdout to the result's path and the requested texts.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "orbimap: %s\n", message.c_str());
  if (code == kExitUsage) std::fprintf(stderr, "Try 'orbimap --help'.\n");
  return code;
}

// Splits at the first x or X, and both halves must be plain numbers from 1 to 300000. "800x600"
// gives 800 and 600; "800x600x3" fails, because the second half "600x3" holds a non-digit. On
// failure width may already be overwritten, so the caller must not go on with it.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& digits, int32_t& out) {
    // Signs, blanks and decimal points are rejected here, since atoi would accept or ignore them.
    // At most six digits keeps the number at 999999 or less, well within int, before the range is
    // checked.
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    out = std::atoi(digits.c_str());
    return out >= 1 && out <= 300000;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// False with a message for the user; the options that take a value accept it
// as the next argument.
bool ParseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
  // Collected during the loop and counted after it, so INPUT and OUTPUT may stand before, between
  // or after the options.
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves the loop's i past it. It is taken whatever it looks like,
    // even with a leading dash, so "--mask --size" makes "--size" the mask's name.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--list") {
      line.list = true;
      // The menu is optional, so the next argument is taken only when it does not begin with a
      // dash: "--list glue" lists a menu, "--list --help" does not.
      if (i + 1 < argc && argv[i + 1][0] != '-') line.listMenu = argv[++i];
    } else if (arg == "--set") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      // Only a missing "=" or an empty name is refused here; "glue=" passes with an empty value,
      // and a value may itself contain "=".
      if (eq == std::string::npos || eq == 0) {
        error = "--set " + v + ": expected NAME=VALUE";
        return false;
      }
      line.settings.assignments.push_back(v);
    } else if (arg == "--settings") {
      if (!value(line.settings.settingsFile)) return false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, line.width, line.height)) {
        error = "--size " + v + ": expected WIDTHxHEIGHT, each 1 to 300000 pixels";
        return false;
      }
    } else if (arg == "--mask") {
      if (!value(line.mask)) return false;
    } else if (arg == "--plugin") {
      if (!value(line.plugin)) return false;
    } else if (arg == "--dialog") {
      // An action follows unless the option ends the line or another follows.
      if (i + 1 >= argc || argv[i + 1][0] == '-') {
        line.dialogWindow = true;
        continue;
      }
      v = argv[++i];
      HostDialogCommand command;
      // The parser fills in error itself, so the text is passed on unchanged.
      if (!ParseDialogCommand(v, command, error)) return false;
      line.settings.dialogCommands.push_back(command);
    } else if (arg == "--save-settings") {
      if (!value(v)) return false;
      // The save button, its file dialog answered with the file.
      HostDialogCommand command;
      // Queued like any other press, so the file gets the settings as the actions before it on the
      // command line left them.
      command.action = kScriptPress;
      command.control = kSavePresetButton;
      std::error_code ec;
      // Resolved against the current folder now, so a later change of folder does not move the
      // file. The file need not exist yet; if resolving fails, the name is used as typed.
      const std::filesystem::path file = std::filesystem::absolute(v, ec);
      command.text = ec ? v : file.string();
      command.source = "--save-settings " + v;
      line.settings.dialogCommands.push_back(command);
    } else if (arg == "--export") {
      if (!value(v)) return false;
      HostDialogCommand command;
      if (!ParseExportCommand(v, command, error)) return false;
      line.settings.dialogCommands.push_back(command);
    } else if (arg == "--memory-dots-gallery") {
      if (!value(v)) return false;
      line.settings.dialogCommands.push_back(MemoryDotsGalleryCommand(v));
    } else if (arg == "--presets-gallery") {
      std::string page;
      // The operands run from left to right, so the folder is taken first and the page second; if
      // either is missing, error is already set.
      if (!value(v) || !value(page)) return false;
      line.settings.dialogCommands.push_back(PresetsGalleryCommand(v, page));
    } else if (arg == "--update-presets") {
      if (!value(v)) return false;
      line.settings.dialogCommands.push_back(UpdatePresetsCommand(v));
    } else if (arg == "--print-descriptor") {
      line.settings.printDescriptor = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  // Help and the lists need no images, so they return before the count below. A bad option
  // anywhere on the line has already failed in the loop, even after --help.
  if (line.help) return true;
  if (line.list) {
    if (!positional.empty()) error = "--list takes at most a menu's name, not " + positional[0];
    return positional.empty();
  }
  // Refused here, before any image is read or the plug-in is loaded.
  if (line.dialogWindow && !HostHasWindows()) {
    error = "--dialog without an action opens the filter's dialog in a window, which only the Windows build "
            "(orbimap.exe) has; give an action to play it here, e.g. --dialog press:94";
    return false;
  }
  // Looks at the whole list, so any option that queued a command conflicts with the window,
  // whichever of the two came first.
  if (line.dialogWindow && !line.settings.dialogCommands.empty()) {
    error = "--dialog without an action opens the dialog for its user; it cannot be played by --dialog ACTION, "
            "--save-settings or --export in the same run";
    return false;
  }
  if (positional.size() != 2) {
    // With 0 or 1 names something is missing; otherwise there are at least three, so positional[2]
    // exists and is the first one too many.
    error = positional.size() < 2 ? "an INPUT and an OUTPUT image are needed"
                                  : "too many arguments: " + positional[2];
    return false;
  }
  line.input = positional[0];
  line.output = positional[1];
  return true;
}

// Separates an image that was understood but is not supported (3) from one that could not be read
// (2), for the input and the mask alike.
int ExitCodeForRead(const ImageIoResult& result) {
  return result.status == ImageIoStatus::unsupported ? kExitRefused : kExitUnreadable;
}

}  // namespace

// Does the whole job in stages: parse, read, check, resize, load the plug-in, run it, write. Each
// stage that fails returns its own exit code, and whatever can be refused early is refused before
// the filter starts, since the run may take long.
static int RunCommandLine(int argc, char** argv) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(argc, argv, line, error)) return Fail(kExitUsage, error);
  if (line.help) {
    std::fputs(kUsage, stdout);
    // One line per kind, with the name padded to 18 columns; a longer name would push its
    // description out of line.
    for (const ExportKindName& kind : kExportKinds) std::printf("  %-18s %s\n", kind.name, kind.what);
    std::fputs(kUsageEnd, stdout);
    return kExitOk;
  }
  if (line.list) {
    std::string text = SettingsListText();
    // Without a menu name the settings list stays as the text; an unknown name counts as a wrong
    // command line.
    if (!line.listMenu.empty() && !MenuListText(line.listMenu, &text, &error)) return Fail(kExitUsage, error);
    std::fputs(text.c_str(), stdout);
    return kExitOk;
  }

  HostSession session;
  session.settings = line.settings;
  // In this mode the command list is empty, as ParseCommandLine made sure, so the user alone works
  // the dialog.
  if (line.dialogWindow) {
    session.options.showDialog = true;
    session.options.dialogWindow = true;
    session.options.pickColoursInWindow = true;
  }
  ImageIoResult read = ReadImageFile(line.input, session.image);
  if (read.status != ImageIoStatus::ok) return Fail(ExitCodeForRead(read), read.message);
  // Asked before the run, so that an unsuitable OUTPUT does not cost a whole filter run first.
  const ImageIoResult writable = CheckOutputFormat(line.output, session.image);
  if (writable.status != ImageIoStatus::ok) return Fail(kExitUsage, writable.message);
  if (!line.mask.empty()) {
    // Must come before the resize: the mask is matched against INPUT's own size, not against that
    // of --size.
    read = ReadMaskFile(line.mask, session.image.width, session.image.height, session.mask);
    if (read.status != ImageIoStatus::ok) return Fail(ExitCodeForRead(read), read.message);
  }
  // The selection belongs to the document and is resized with it.
  if (line.width > 0 &&
      (line.width != session.image.width || line.height != session.image.height)) {
    // Skipped when the size already matches, which keeps the samples exactly as read. Testing the
    // width for 0 is enough, because ParseSize accepts only pairs in which both are at least 1.
    session.image = ResizeImage(session.image, line.width, line.height);
    // Without --mask the mask has no pixels and must stay that way.
    if (!session.mask.pixels.empty()) {
      session.mask = ResizeImage(session.mask, line.width, line.height);
    }
  }

  // Folder and file name are joined as they stand, with no separator added here. A path given by
  // --plugin is used unchanged.
  const std::string pluginPath =
      line.plugin.empty() ? ExecutableFolder() + DefaultPluginFileName() : line.plugin;
  PluginLibrary plugin;
  if (!LoadPluginLibrary(pluginPath, plugin, error)) return Fail(kExitPlugin, error);

  session.options.showProgress = true;
  // Installed only now, just before the run, so until this point Ctrl-C keeps its usual effect on
  // the program.
  InstallInterruptHandler();
  const HostRunResult run = RunFilter(session, plugin.pluginMain);
  // Unloaded on success and failure alike before the outcome is looked at, so nothing in run or
  // session that is read below may point into the library.
  UnloadPluginLibrary(plugin);
  if (!run.ok) {
    // The order of these tests decides the code. The host's own kinds of failure come first, and
    // only then do the filter's result codes count.
    if (run.failure == HostRunFailure::request) return Fail(kExitUsage, run.message);
    if (run.failure == HostRunFailure::command) return Fail(kExitWriteFailed, run.message);
    if (run.result == kResultUserCancel) return Fail(kExitCancelled, run.message);
    // Result 1 means a refused image only when it comes from the start selector; from any other
    // selector it ends as 5.
    if (run.selector == kSelectorStart && run.result == 1) return Fail(kExitRefused, run.message);
    return Fail(kExitFilterFailed, run.message);
  }

  // Reached only after a successful run, so a failed or cancelled one does not write the result
  // over an existing OUTPUT.
  const ImageIoResult written = WriteImageFile(line.output, session.image);
  if (written.status != ImageIoStatus::ok) {
    return Fail(kExitWriteFailed, written.message);
  }
  // Printed before the path, so that the path stays the last line on stdout.
  if (line.settings.printDescriptor) std::fputs(session.descriptorText.c_str(), stdout);
  std::printf("%s\n", line.output.c_str());
  return kExitOk;
}

// Turns running out of memory at any stage into exit code 7. A size within the limits can still be
// far too large: 300000 x 300000 pixels of 8-bit RGB take 270 GB. Only bad_alloc is caught here.
int main(int argc, char** argv) {
  try {
    return RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail(kExitNoMemory, "not enough memory for this image");
  }
}
