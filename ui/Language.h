#pragma once
// A localised text for whatever the scene connects to it: Before + T(Key) +
// After, delivered through languageText when the component is made (so before
// any start hook of the scene runs) and again on every change of language. The
// scene binds languageText to a label's SetText, or to an operation that takes
// the word, such as UIMenu's passed-path writer. Colour tags of a label can sit
// in Before and After. A text that names controls is delivered as its twin for
// the device the player uses (KEY/pad, KEY/touch, where the language has one), and
// again when the player changes device.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/ListenerList.h"
#include "engine/l10n/Localization.h"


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

    // Before + T(Key) + After, with nothing between them (Key's twin for the device in use).
    std::string Compose(const engine::Localization& languageManager) const;

    void onCreate() override;
    void onDestroy() override;
    void update() override;

private:
    engine::Localization* subscribed_ = nullptr;
    engine::Localization::Prompt prompt_ = engine::Localization::Prompt::Keys;  // the twin delivered
};

}  // namespace game
