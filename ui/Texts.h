#pragma once
// The game's localised texts: T(key) in the current language, or the key itself
// while no localisation service runs (tests of a scene built in code).
#include <string>

namespace game::texts {

std::string T(const std::string& key);

}  // namespace game::texts
