#pragma once
// Where an installed game finds its assets. `cmake --install` puts the program in
// PREFIX/bin and the assets in PREFIX/share/convict-wing/assets; the program looks
// for them from its own location, so the same install works under any prefix (and
// when the prefix is moved). A game run from its build folder has none there and
// reads the source tree's assets.
#include <optional>
#include <string>

namespace app {

// The game's name as windows, menus and the desktop show it (a brand: the same in
// every language).
inline constexpr const char* kGameName = "Convict Wing";

// The assets folder of an install beside `executable` (its path): the folder at the
// installed relative path from the program's folder, when it holds the scene list.
std::optional<std::string> installedAssetFolder(const std::string& executable);

// The path of the running program, when the system tells it.
std::optional<std::string> runningExecutable();

// Without an "assets" setting (the command line or settings.ini), an installed game
// takes its installed assets; the log names the assets folder either way.
void chooseAssetFolder();

}  // namespace app
