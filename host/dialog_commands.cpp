/*
 * Turns the text after --dialog into one HostDialogCommand by cutting it from the outside in: the
 * action before the first colon, the file or value after the first '=', a press's modifier, and
 * last the control id that remains. The command is reset first and filled on the way, so after a
 * false return it may be half filled and only the error message counts. Whether the dialog has the
 * control or accepts the value is not checked here.
 */
#include "host/dialog_commands.h"

#include <cstdlib>
#include <limits>

namespace {

// A whole number of at most nine digits with an optional sign.
bool ParseWhole(const std::string& text, int32_t& out) {
  size_t start = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // Nine digits reach 999999999 at most, which fits int32_t and a 32-bit long, so strtol cannot
  // overflow. A sign with no digit after it is refused too.
  if (text.size() <= start || text.size() - start > 9) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  out = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}

struct ActionName {
  const char* name;
  int32_t action;
};

constexpr ActionName kActions[] = {{"press", kScriptPress},
                                   {"check", kScriptCheck},
                                   {"select", kScriptSelect},
                                   {"type", kScriptType},
                                   {"slide", kScriptSlide}};

}  // namespace

bool ParseDialogCommand(const std::string& text, HostDialogCommand& command, std::string& error) {
  command = HostDialogCommand{};
  command.source = "--dialog " + text;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    error = "--dialog " + text + ": expected ACTION:ID, e.g. press:94 or check:48=1";
    return false;
  }
  const std::string name = text.substr(0, colon);
  for (const ActionName& a : kActions)
    if (name == a.name) command.action = a.action;
  // No action has the number 0, so the reset value still stands when no name matched.
  if (command.action == 0) {
    error = "--dialog " + text + ": unknown action " + name + " (press, check, select, type or slide)";
    return false;
  }
  std::string rest = text.substr(colon + 1);
  std::string value;
  if (command.action == kScriptPress) {
    // The file after '=' may hold colons of its own.
    const size_t equals = rest.find('=');
    if (equals != std::string::npos) {
      command.text = rest.substr(equals + 1);
      rest = rest.substr(0, equals);
      if (command.text.empty()) {
        error = "--dialog " + text + ": expected a file after '='";
        return false;
      }
    }
    // The file is cut off by now: press:35:ctrl=a=b.k7k has left 35:ctrl here, and ctrl is the
    // modifier.
    const size_t modifier = rest.find(':');
    if (modifier != std::string::npos) {
      const std::string key = rest.substr(modifier + 1);
      if (key == "right") {
        command.modifiers = kScriptRightButton;
      } else if (key == "ctrl") {
        command.modifiers = kScriptControlKey;
      } else {
        error = "--dialog " + text + ": a press takes :right or :ctrl, not :" + key;
        return false;
      }
      rest = rest.substr(0, modifier);
    }
  } else {
    const size_t equals = rest.find('=');
    if (equals == std::string::npos) {
      error = "--dialog " + text + ": expected " + name + ":ID=VALUE";
      return false;
    }
    value = rest.substr(equals + 1);
    rest = rest.substr(0, equals);
  }
  // ParseWhole accepts a sign, so -3 parses and is refused by its range. An empty id, as in
  // select:=3, fails in ParseWhole.
  if (!ParseWhole(rest, command.control) || command.control < 0) {
    error = "--dialog " + text + ": the control id " + rest + " is not a number";
    return false;
  }
  if (command.action == kScriptType) {
    command.text = value;
  } else if (command.action != kScriptPress && !ParseWhole(value, command.value)) {
    error = "--dialog " + text + ": the value " + value + " is not a whole number";
    return false;
  }
  return true;
}
