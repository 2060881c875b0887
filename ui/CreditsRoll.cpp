#include "ui/CreditsRoll.h"

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

namespace game {

void CreditsRoll::onStart() {
    // The war's last achievement is told here, while the credits play, not at the next Play.
    if (GameManager* gm = GameManager::gameManager()) gm->UpdateAchievements();
}

void CreditsRoll::update() {
    if (leaving_) return;
    const float dt = world().time().deltaTime;
    seconds_ += dt;
    travelled_ += Speed * dt;
    if (engine::ui::UiRect* r = Content.get()) r->anchoredPosition.y += Speed * dt;
    const bool skipped = seconds_ >= SkipAfter && engine::Input::anyKeyDown();
    if (travelled_ < Distance && !skipped) return;
    leaving_ = true;
    engine::Log::info(skipped ? "Credits skipped" : "Credits over");
    GameManager::LoadScane(NextScene);
}

}  // namespace game
