#pragma once
// The game's localised texts: T(key) in the current language, or the key itself
// while no localisation service runs (tests of a scene built in code), and the
// numbers of the interface written the way the current language writes them.
#include <string>

namespace game::texts {

std::string T(const std::string& key);
// The key's touch twin (KEY/touch) when `touch` and the language has one, else T(key):
// for texts that name keys, shown to a player who plays by touch.
std::string T(const std::string& key, bool touch);
// The player's last input was a touch of the screen.
bool playingByTouch();
// The key's twin for the device in use (KEY/pad, KEY/touch) where the language has one, else T(key).
std::string Prompt(const std::string& key);
// T(key) when the current language has a text for the key, else `fallback`.
std::string TOr(const std::string& key, const std::string& fallback);

// A whole number with the language's thousands separator: 999,999,999 / 999 999 999 / 999.999.999.
std::string count(long long n);
// A number written with '.' for its decimal point, with the language's decimal separator instead.
std::string decimal(const std::string& plain);
// The unit written after a time in seconds, with the blank before it: " s", " с".
std::string secondsUnit();

}  // namespace game::texts
