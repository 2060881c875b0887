#pragma once
// Strict number parsing for command lines, scripts and settings: the whole text
// must be the number, with no blanks around it.
#include <charconv>
#include <cmath>
#include <string>

namespace engine {

template <class T>
bool parseWhole(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// A finite decimal number such as "0.02", "-1" or "1e-3".
inline bool parseDecimal(const std::string& s, float& out) {
    if (s.empty() || s[0] == ' ' || s[0] == '\t') return false;
    try {
        std::size_t used = 0;
        const float v = std::stof(s, &used);
        if (used != s.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace engine
