#pragma once
// A localised text for whatever the scene connects to it: Before + T(Key) +
// After, delivered through languageText when the component is made (so before
// any start hook of the scene runs) and again on every change of language. The
// scene binds languageText to a label's SetText, or to an operation that takes
// the word, such as UIMenu's passed-path writer. Colour tags of a label can sit
// in Before and After.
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

    // Before + T(Key) + After, with nothing between them.
    std::string Compose(const engine::Localization& languageManager) const;

    void onCreate() override;
    void onDestroy() override;

private:
    engine::Localization* subscribed_ = nullptr;
};

}  // namespace game
