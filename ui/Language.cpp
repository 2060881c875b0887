/*
 * Builds one localised string and raises it to the scene's listeners: at creation, on a language
 * change and on a change of prompt device. The device last used is kept in prompt_, which must be
 * set before composing because Compose reads it.
 */
#include "ui/Language.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/LocalizedLabel.h"

namespace game {

std::string Language::Compose(const engine::Localization& languageManager) const {
    return Before + languageManager.T(Key, prompt_) + After;
}

void Language::NewLanguage(engine::Localization& languageManager) { languageText.raise(Compose(languageManager)); }

void Language::NewLanguage() {
    if (engine::Localization* l = engine::Localization::instance(); l && engine::Localization::available())
        NewLanguage(*l);
}

void Language::onCreate() {
    prompt_ = engine::ui::currentPrompt();
    engine::Localization* l = engine::Localization::instance();
    if (!l || !engine::Localization::available()) {
        // Without texts the listeners keep what the scene gave them.
        world().destroy(this);
        return;
    }
    NewLanguage(*l);
    // NewLanguage is overloaded, so the cast picks the version that takes the service; onDestroy
    // has to name the same one to remove it.
    l->languageChanged().add(this, static_cast<void (Language::*)(engine::Localization&)>(&Language::NewLanguage));
    subscribed_ = l;
}

void Language::update() {
    const engine::Localization::Prompt prompt = engine::ui::currentPrompt();
    if (prompt == prompt_) return;
    const engine::Localization::Prompt was = prompt_;
    prompt_ = prompt;
    engine::Localization* l = subscribed_;
    if (!l || l != engine::Localization::instance()) return;
    // The old device's twin counts too: moving from a device with a twin to one without must still
    // replace the text shown.
    if (l->hasTwin(Key, prompt) || l->hasTwin(Key, was)) NewLanguage(*l);
}

void Language::onDestroy() {
    // The service may have ended before the scene (at the end of the run).
    if (subscribed_ && subscribed_ == engine::Localization::instance())
        subscribed_->languageChanged().remove(
            this, static_cast<void (Language::*)(engine::Localization&)>(&Language::NewLanguage));
    subscribed_ = nullptr;
}

}  // namespace game
