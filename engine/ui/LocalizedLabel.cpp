/*
 * Keeps a label's text in step with a translation key, a language and an input device. A language
 * change reaches the label by event, while a device change is noticed in update() by comparing the
 * current prompt with prompt_. Either way the text is put together as before, translation, after.
 * LanguageChoice works from the other side, turning an option index into a language for the
 * service.
 */
#include "engine/ui/LocalizedLabel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

Localization::Prompt currentPrompt() {
    switch (Input::promptDevice()) {
    case InputDevice::Pad: return Localization::Prompt::Pad;
    case InputDevice::Touch: return Localization::Prompt::Touch;
    default: return Localization::Prompt::Keys;
    }
}

void LocalizedLabel::onCreate() {
    // Set before refresh(), which picks the twin by prompt_.
    prompt_ = currentPrompt();
    refresh();
    if (Localization* l = Localization::instance()) {
        l->languageChanged().add(this, &LocalizedLabel::languageChanged);
        subscribed_ = l;
    }
}

void LocalizedLabel::onDestroy() {
    // The kept pointer is only compared until it proves to be the present service; one that has
    // been replaced is never dereferenced.
    if (subscribed_ && subscribed_ == Localization::instance())
        subscribed_->languageChanged().remove(this, &LocalizedLabel::languageChanged);
    subscribed_ = nullptr;
}

void LocalizedLabel::languageChanged(Localization& l) {
    if (Label* label = object().getComponent<Label>()) label->text = before + l.T(key, prompt_) + after;
}

void LocalizedLabel::update() {
    const Localization::Prompt prompt = currentPrompt();
    if (prompt == prompt_) return;
    const Localization::Prompt was = prompt_;
    prompt_ = prompt;
    // Written again only when the text differs: a key with a twin for either device.
    Localization* l = Localization::instance();
    // Both prompts are asked. With only KEY/pad present, going from Keys to Pad matches `prompt`,
    // and going back matches `was`, so the plain text returns.
    if (l && (l->hasTwin(key, prompt) || l->hasTwin(key, was))) refresh();
}

void LocalizedLabel::refresh() {
    Label* label = object().getComponent<Label>();
    if (!label) {
        Log::warning(cat("LocalizedLabel on ", object().path(), " has no label to write"));
        return;
    }
    Localization* l = Localization::instance();
    // With no service the bare key is shown between `before` and `after`.
    label->text = before + (l ? l->T(key, prompt_) : key) + after;
}

void LanguageChoice::choose(int index) {
    // Checked before the cast, as -1 would become a huge std::size_t.
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    if (Localization* l = Localization::instance()) l->changeLanguage(languages[static_cast<std::size_t>(index)]);
}

void LanguageChoice::onStart() {
    // At -1 (no service, or a language not in the list) the drop-down keeps its option.
    if (auto* d = object().getComponent<Dropdown>(); d && current() >= 0) d->setValueWithoutNotify(current());
}

int LanguageChoice::current() const {
    Localization* l = Localization::instance();
    if (!l) return -1;
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == l->loadedLanguage()) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::ui
