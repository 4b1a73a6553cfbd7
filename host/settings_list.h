#pragma once
// What the settings of --set are called and what they take, for the user:
// the texts of orbimap --list (every scripting name with its kind and range,
// and every value of a menu with its id and code) and the names nearest to a
// misspelt one. All of it comes from the scripting terminology that the
// plug-in's own terminology resource is made of (resources/).

#include <string>
#include <vector>

// One line per named key of the terminology: name, kind, range or values.
std::string SettingsListText();

// Every value of the menu (an enumerated setting: "output", "input", "glue",
// "grid2"; named as --set names them) with its id and its code. False, with
// a message that names the menus, for a name that is not one.
bool MenuListText(const std::string& menu, std::string* text, std::string* error);

// The names --set takes, and the names of a menu's values.
std::vector<std::string> SettingNames();
std::vector<std::string> MenuValueNames(const std::string& menu);

// Up to three of the candidates nearest to word, nearest first: the fewest
// letters to insert, delete, change or swap, with case ignored and '_'
// standing for a space, no farther than about a third of the word and at
// most one letter farther than the nearest; a candidate that starts with
// the word counts as one letter away. Empty when none is near.
std::vector<std::string> NearestNames(const std::string& word, const std::vector<std::string>& candidates);

// ' (did you mean "a" or "b"?)' for the nearest candidates, "" for none.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);
