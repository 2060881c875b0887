#include "ui/AchievementNotice.h"

#include "core/Achievements.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

void AchievementNotice::onCreate() {
    achievementUnlocked(world()).add(this, &AchievementNotice::onUnlocked);
    listening_ = true;
    if (engine::Object* p = Panel.get()) p->setActive(false);
}

void AchievementNotice::onDestroy() {
    if (listening_) achievementUnlocked(world()).remove(this, &AchievementNotice::onUnlocked);
    listening_ = false;
}

void AchievementNotice::onUnlocked(const Achievement& a) { Show(a.name); }

void AchievementNotice::Show(const std::string& name) {
    waiting_.push_back(name);
    if (showing_.empty()) next();
}

void AchievementNotice::next() {
    showing_.clear();
    shown_ = 0;
    engine::Object* panel = Panel.get();
    if (waiting_.empty()) {
        if (panel) panel->setActive(false);
        return;
    }
    showing_ = waiting_.front();
    waiting_.pop_front();
    engine::Localization* l = engine::Localization::instance();
    const std::string text = l && engine::Localization::available() ? l->T("achievement/" + showing_) : showing_;
    if (engine::ui::Label* n = Name.get()) n->setText(text);
    if (engine::ui::Image* i = Icon.get(); i && IconSprite) i->setSprite(IconSprite);
    if (panel) panel->setActive(true);
    engine::Log::info(engine::cat("Achievement notice: ", text));
}

void AchievementNotice::update() {
    if (showing_.empty()) return;
    if (GameManager::Alpha() > 0) return;  // behind a scene fade nobody sees it
    shown_ += world().time().unscaledDeltaTime;
    if (shown_ >= Seconds) next();
}

}  // namespace game
