/*
 * Asks the running localisation service for texts and falls back to the key, or to a text the
 * caller gives, when there is none. The number helpers get their separators and unit the same way,
 * through TOr.
 */
#include "ui/Texts.h"

#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/LocalizedLabel.h"

namespace game::texts {

std::string T(const std::string& key) {
    if (engine::Localization* l = engine::Localization::instance()) return l->T(key);
    return key;
}

std::string T(const std::string& key, bool touch) {
    if (engine::Localization* l = engine::Localization::instance()) return l->T(key, touch);
    return key;
}

bool playingByTouch() { return engine::Input::lastDevice() == engine::InputDevice::Touch; }

std::string Prompt(const std::string& key) {
    if (engine::Localization* l = engine::Localization::instance()) return l->T(key, engine::ui::currentPrompt());
    return key;
}

std::string TOr(const std::string& key, const std::string& fallback) {
    engine::Localization* l = engine::Localization::instance();
    return l && l->hasKey(key) ? l->T(key) : fallback;
}

std::string count(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    const std::string sep = TOr("number/thousands", ",");
    std::string out = n < 0 ? "-" : "";
    // A separator goes in where the digits left make full groups of three: 1234567 has 6 left at i
    // = 1 and 3 at i = 4, so 1,234,567.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string decimal(const std::string& plain) {
    const std::size_t dot = plain.find('.');
    if (dot == std::string::npos) return plain;
    // With a comma as separator, "12.5" becomes "12,5".
    return plain.substr(0, dot) + TOr("number/decimal", ".") + plain.substr(dot + 1);
}

std::string secondsUnit() { return TOr("unit/seconds", " s"); }

}  // namespace game::texts
