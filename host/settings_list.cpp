/*
 * Builds the setting and menu listings and the spelling hints afresh on each call from the script
 * key table, the terminology's enumerations and the conversion between ids and codes. Folded
 * brings names to one form before they are compared, and MenuKey uses it to find a menu's table
 * entry, whose enumType then leads to the values. NearestNames ranks candidates by EditDistance
 * and DidYouMean puts them into words, which MenuListText adds to its error for an unknown menu.
 */
#include "host/settings_list.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "resources/script_enums.h"
#include "resources/script_keys.h"

namespace {

// Names compare with case ignored and '_' standing for a space, as --set
// reads them.
char Fold(char c) {
  if (c == '_') return ' ';
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = Fold(c);
  return out;
}

// Insertions, deletions, changes and swaps of neighbours that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i letters of a into the first j of b; row and column
  // 0 are pure deletions and insertions.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two neighbours in the wrong order cost 1 here, where two changes would cost 2: "ab"
      // becomes "ba" through d[0][0] + 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Gives the table's own entry, or null. A key that exists but is not enumerated, such as latitude,
// also gives null.
const ScriptKeyInfo* MenuKey(const std::string& menu) {
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i)
    if (table[i].read == kScriptEnumerated && Folded(table[i].name) == Folded(menu)) return &table[i];
  return nullptr;
}

std::vector<std::string> MenuNames() {
  std::vector<std::string> names;
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i)
    if (table[i].read == kScriptEnumerated) names.push_back(table[i].name);
  return names;
}

// %g drops trailing zeros, so 90.0f reads "90".
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The ids of a menu's type that the conversion table knows, with their codes.
std::vector<std::pair<int32_t, ScriptCode>> MenuIds(ScriptCode type) {
  constexpr int32_t kLargestId = 2000;  // above every id of every menu
  std::vector<std::pair<int32_t, ScriptCode>> ids;
  for (int32_t id = 1; id <= kLargestId; ++id) {
    // Reset for each id, so that a code found for the id before cannot be counted again.
    ScriptCode code = kScriptCodeNone;
    EnumValueToCode(id, type, code);
    if (code != kScriptCodeNone) ids.emplace_back(id, code);
  }
  return ids;
}

// What a key takes, as the list shows it.
std::string KindText(const ScriptKeyInfo& key) {
  // Both bounds at zero mean that the key has no range, not that it takes only 0.
  const bool ranged = key.minimum != 0.0f || key.maximum != 0.0f;
  std::string range = ranged ? Number(key.minimum) + " to " + Number(key.maximum) : "";
  if (ranged && key.minimum == key.maximum) range = Number(key.minimum);
  // With a range the unit follows it, as in "-90 to 90 degrees"; without one the text becomes
  // "any, in pixels".
  auto withUnit = [&](std::string text) {
    if (text.empty()) text = "any";
    if (key.unit[0]) text += std::string(ranged ? " " : ", in ") + key.unit;
    return text;
  };
  switch (key.read) {
    case kScriptInteger: return "whole number  " + withUnit(range);
    case kScriptFloat: return "number        " + withUnit(range);
    case kScriptBoolean: return "on or off     on, off (or 1, 0, true, false, yes, no)";
    case kScriptColour: return "colour        0 to 255";
    case kScriptEnumerated: {
      // Counted from the conversion table, as in the heading of MenuListText, so both show the
      // same number even where the terminology names more or fewer values.
      const size_t count = MenuIds(key.enumType).size();
      return "menu          " + std::to_string(count) + " values: orbimap --list " + key.name;
    }
    case kScriptNone:
      break;
  }
  return key.written != kScriptNone ? "-             written back by the plug-in, not read"
                                    : "-             neither read nor written by the plug-in";
}

}  // namespace

// Leaves out keys that the plug-in does not read, though SettingsListText still shows them; a hint
// built from these names therefore never offers a setting that cannot be set.
std::vector<std::string> SettingNames() {
  std::vector<std::string> names;
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i)
    if (table[i].name[0] && table[i].read != kScriptNone) names.push_back(table[i].name);
  return names;
}

// Keeps the terminology's order and includes names whose code no setting has. An unknown menu
// gives an empty list.
std::vector<std::string> MenuValueNames(const std::string& menu) {
  std::vector<std::string> names;
  const ScriptKeyInfo* key = MenuKey(menu);
  if (key == nullptr) return names;
  const TerminologyEnum items = TerminologyEnumeration(key->enumType);
  for (int32_t i = 0; i < items.count; ++i) names.push_back(items.items[i].name);
  return names;
}

std::string SettingsListText() {
  std::string text =
      "The settings that --set NAME=VALUE takes, by their names in the plug-in's\n"
      "scripting terminology (case does not matter, and _ may stand for a space).\n"
      "A menu takes the name, the code or the id of one of its values: orbimap\n"
      "--list MENU shows them.\n\n";
  char line[256];
  // The kind column is 13 wide plus a space, matching the 14 characters that each text of KindText
  // spends on its kind; change them together.
  std::snprintf(line, sizeof line, "  %-20s %-13s %s\n", "name", "kind", "takes");
  text += line;
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i) {
    if (!table[i].name[0]) continue;
    std::snprintf(line, sizeof line, "  %-20s %s\n", table[i].name, KindText(table[i]).c_str());
    text += line;
  }
  text +=
      "\nAn angle's whole-degree copy (latitude integer, ...) sets the angle too, and the\n"
      "angle sets its copy.\n";
  return text;
}

// Writes *text only on success and *error only on failure; the other string keeps what it held.
bool MenuListText(const std::string& menu, std::string* text, std::string* error) {
  const ScriptKeyInfo* key = MenuKey(menu);
  if (key == nullptr) {
    std::string menus;
    for (const std::string& name : MenuNames()) menus += (menus.empty() ? "" : ", ") + name;
    *error = "\"" + menu + "\" is not a menu" + DidYouMean(menu, MenuNames()) + "; the menus are " + menus;
    return false;
  }
  // The two lists need not match: an id may have no name, and a named code may have no id. The
  // first loop goes through the names, the second adds the ids left over.
  const std::vector<std::pair<int32_t, ScriptCode>> ids = MenuIds(key->enumType);
  const TerminologyEnum items = TerminologyEnumeration(key->enumType);
  *text = std::string(key->name) + ": " + std::to_string(ids.size()) + " values; --set " + key->name +
          "=VALUE takes a value's name, its code or its id\n\n";
  char line[256];
  std::snprintf(line, sizeof line, "  %5s  %-4s  %s\n", "id", "code", "name");
  *text += line;
  // The terminology's items in its own order, each with the id its code
  // stands for.
  std::vector<ScriptCode> named;
  for (int32_t i = 0; i < items.count; ++i) {
    const TerminologyEnumItem& item = items.items[i];
    // Four letters of the code and the terminator.
    char code[5];
    ScriptCodeText(item.code, code);
    int32_t id = 0;
    if (EnumCodeToValue(key->enumType, item.code, id)) {
      std::snprintf(line, sizeof line, "  %5d  %-4s  %s\n", id, code, item.name);
      // Remembered so that the second loop skips this code.
      named.push_back(item.code);
    } else {
      std::snprintf(line, sizeof line, "  %5s  %-4s  %s (no setting has this code)\n", "-", code, item.name);
    }
    *text += line;
  }
  // Ids whose code has no name in the terminology.
  bool heading = false;
  for (const auto& [id, code] : ids) {
    if (std::find(named.begin(), named.end(), code) != named.end()) continue;
    if (!heading) *text += "\nwithout a name (by id or code only):\n";
    heading = true;
    char codeText[5];
    ScriptCodeText(code, codeText);
    std::snprintf(line, sizeof line, "  %5d  %-4s\n", id, codeText);
    *text += line;
  }
  return true;
}

std::vector<std::string> NearestNames(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string folded = Folded(word);
  // Short words still get two edits, while longer ones get a third of their length: 5 letters
  // allow 2, 12 allow 4.
  const size_t reach = std::max<size_t>(2, folded.size() / 3);
  std::vector<std::pair<size_t, std::string>> near;
  for (const std::string& candidate : candidates) {
    const std::string c = Folded(candidate);
    // The word itself is no suggestion, so "latitude" can only bring up other names.
    if (c == folded) continue;
    size_t distance = EditDistance(folded, c);
    // "stereo" is seven insertions from "stereographic", far out of reach, but as its beginning it
    // counts as 1. Words under three letters are excluded, as they begin too many names.
    if (folded.size() >= 3 && c.compare(0, folded.size(), folded) == 0) distance = std::min<size_t>(distance, 1);
    if (distance <= reach) near.emplace_back(distance, candidate);
  }
  // Stable, so equally near names stay in the order of the candidates.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The nearest, and those at most one letter farther.
  std::vector<std::string> out;
  for (const auto& entry : near) {
    // The list is sorted, so the first entry too far ends the search: distances 1, 2, 3 keep the
    // first two.
    if (entry.first > near.front().first + 1) break;
    if (std::find(out.begin(), out.end(), entry.second) != out.end()) continue;
    out.push_back(entry.second);
    if (out.size() == 3) break;
  }
  return out;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  const std::vector<std::string> near = NearestNames(word, candidates);
  if (near.empty()) return "";
  std::string text = " (did you mean ";
  for (size_t i = 0; i < near.size(); ++i) {
    // The last name is joined with "or", the earlier ones with commas: "a", "b" or "c".
    if (i > 0) text += i + 1 == near.size() ? " or " : ", ";
    text += "\"" + near[i] + "\"";
  }
  return text + "?)";
}
