#pragma once
// A localised text for whatever the scene connects to it: Before + T(Key) +
// After, delivered through languageText when the component is made (so before
// any start hook of the scene runs) and again on every change of language. The
// scene binds languageText to a label's SetText, or to an operation that takes
// the word, such as UIMenu's passed-path writer. Colour tags of a label can sit
// in Before and After. While the player plays by touch, the key's touch twin
// (KEY/touch, where the language has one) is delivered instead, and again when
// the player changes between touch and the other devices.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/ListenerList.h"

namespace engine {
class Localization;
}

namespace game {

class Language : public engine::Component {
public:
    using EventLanguageText = engine::ListenerList<std::string>;

    // --- authored ------------------------------------------------------------------
    std::string Before;
    std::string Key;
    std::string After;
    EventLanguageText languageText;

    // Composes with the given service and delivers; the listener on its language change.
    void NewLanguage(engine::Localization& languageManager);
    // The same with the service of the run; for scene bindings.
    void NewLanguage();

    // Before + T(Key) + After, with nothing between them (Key's touch twin while playing by touch).
    std::string Compose(const engine::Localization& languageManager) const;

    void onCreate() override;
    void onDestroy() override;
    void update() override;

private:
    engine::Localization* subscribed_ = nullptr;
    bool touch_ = false;
};

}  // namespace game
