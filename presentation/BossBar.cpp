/*
 * Shows the health of one boss at a time and flashes a warning when one appears. Each frame
 * update() takes the first living boss from the spawn manager's list and calls show() only if it
 * differs from the boss on display. It then refreshes the fill and runs down the warning time that
 * show() started.
 */
#include "presentation/BossBar.h"

#include <cmath>

#include "actors/Health.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "level/SpawnManager.h"
#include "ui/Texts.h"

namespace game {

void BossBar::onStart() {
    if (Bar) Bar->setActive(false);
    if (Warning) Warning->setActive(false);
}

void BossBar::update() {
    engine::Object* boss = nullptr;
    if (const SpawnManager* sm = SpawnManager::spawnManager())
        for (const auto& b : sm->Bosses())
            if (b) {
                const Health* h = b->getComponent<Health>();
                // A boss at zero health is passed over even while its object still exists; one
                // without a Health component counts as living.
                if (!h || h->health() > 0) {
                    boss = b.get();
                    break;
                }
            }
    if (boss != shown_.get()) show(boss);

    if (boss) {
        const Health* h = boss->getComponent<Health>();
        // 30 of 120 fills 0.25; a maximum of 0 would divide by zero, so the fill then keeps its
        // last value.
        if (engine::ui::Image* fill = Fill.get(); fill && h && h->Maxhealth() > 0)
            fill->fillAmount = static_cast<float>(h->health()) / static_cast<float>(h->Maxhealth());
    }
    if (warningLeft_ > 0) {
        warningLeft_ -= world().time().deltaTime;
        const bool over = warningLeft_ <= 0;
        if (engine::Object* w = Warning.get()) {
            if (over) w->setActive(false);
            else if (engine::ui::Label* text = WarningText.get()) {
                // Blinks: shown for a period, hidden for the next.
                const auto period = static_cast<long>(std::floor(warningLeft_ / std::max(BlinkSeconds, 0.05f)));
                // With BlinkSeconds 0.25, 0.6 s left gives period 2 (shown), 0.45 s gives 1
                // (hidden) and 0.2 s gives 0, so the text is visible in the last stretch.
                text->setEnabled(period % 2 == 0);
            }
        }
        if (over) warningLeft_ = 0;
    }
}

void BossBar::show(engine::Object* boss) {
    // Must be worked out before shown_ is overwritten. A direct change from one existing boss to
    // another updates the name without a new warning or alarm.
    const bool arrived = boss && !shown_;
    shown_ = engine::Ref<engine::Object>(boss);
    if (Bar) Bar->setActive(boss != nullptr);
    if (!boss) return;
    if (engine::ui::Label* name = Name.get()) name->setText(texts::TOr("boss/" + boss->name, boss->name));
    if (!arrived) return;
    warningLeft_ = WarningSeconds;
    if (engine::Object* w = Warning.get()) w->setActive(true);
    if (engine::ui::Label* text = WarningText.get()) {
        text->setText(texts::T("boss/Warning"));
        text->setEnabled(true);
    }
    if (engine::AudioSource* alarm = Alarm.get()) alarm->play();
}

}  // namespace game
