#include "engine/ui/LocalizedLabel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

void LocalizedLabel::onCreate() {
    touch_ = Input::lastDevice() == InputDevice::Touch;
    refresh();
    if (Localization* l = Localization::instance()) {
        l->languageChanged().add(this, &LocalizedLabel::languageChanged);
        subscribed_ = l;
    }
}

void LocalizedLabel::onDestroy() {
    if (subscribed_ && subscribed_ == Localization::instance())
        subscribed_->languageChanged().remove(this, &LocalizedLabel::languageChanged);
    subscribed_ = nullptr;
}

void LocalizedLabel::languageChanged(Localization& l) {
    if (Label* label = object().getComponent<Label>()) label->text = before + l.T(key, touch_) + after;
}

void LocalizedLabel::update() {
    const bool touch = Input::lastDevice() == InputDevice::Touch;
    if (touch == touch_) return;
    touch_ = touch;
    if (Localization* l = Localization::instance(); l && l->hasKey(key + Localization::kTouchSuffix)) refresh();
}

void LocalizedLabel::refresh() {
    Label* label = object().getComponent<Label>();
    if (!label) {
        Log::warning(cat("LocalizedLabel on ", object().path(), " has no label to write"));
        return;
    }
    Localization* l = Localization::instance();
    label->text = before + (l ? l->T(key, touch_) : key) + after;
}

void LanguageChoice::choose(int index) {
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    if (Localization* l = Localization::instance()) l->changeLanguage(languages[static_cast<std::size_t>(index)]);
}

void LanguageChoice::onStart() {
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
