#include "actors/BonusManager.h"

#include "actors/Bonus.h"
#include "actors/Player.h"
#include "actors/Progress.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace game {

void BonusManager::onCreate() {
    const engine::Transform& t = transform();
    for (const progress::DressedItem& item : progress::activeBonuses()) {
        engine::Object* o = world().spawn(*item.tmpl, t.position(), t.localRotation(), &object());
        AddBonus(o);
        engine::Log::info(engine::cat("Spawn bonus Player : ", item.name));
    }
}

void BonusManager::AddBonus(engine::Object* bonus) {
    if (!bonus) return;
    Bonus* b = bonus->getComponent<Bonus>();
    if (!b) {
        engine::Log::error(engine::cat("Bonus object \"", bonus->name, "\" has no bonus"));
        return;
    }
    AddBonus(b);
}

void BonusManager::AddBonus(Bonus* bonus) {
    if (!bonus) return;
    bonuses.emplace_back(bonus);
    bonus->StartBonus(player.get());
    sizeBar();
}

void BonusManager::AddBonusTemplate(const engine::TemplateRef& bonus) {
    if (!bonus) return;
    const engine::Vec3 at = player ? player->object().transform().position() : transform().position();
    AddBonus(world().spawn(*bonus, at));
}

void BonusManager::update() {
    for (std::size_t i = 0; i < bonuses.size();) {
        Bonus* b = bonuses[i].get();
        if (!b) {
            bonuses.erase(bonuses.begin() + static_cast<std::ptrdiff_t>(i));
            sizeBar();
            continue;
        }
        b->UpdateBonus();
        if (i < bonusesImage.size()) {
            if (engine::ui::Image* slot = bonusesImage[i].get()) {
                slot->setSprite(b->GetIcon());
                // A bonus without a duration (the passive ones) keeps a full slot.
                slot->fillAmount = b->Duration > 0 ? 1.0f - b->_duration / b->Duration : 1.0f;
            }
        }
        ++i;
    }
    // Slots at or past the count keep their last picture and fill but are not
    // shown: an empty slot would otherwise draw as a plain square.
    for (std::size_t i = 0; i < bonusesImage.size(); ++i)
        if (engine::ui::Image* slot = bonusesImage[i].get()) {
            const bool shown = i < bonuses.size();
            if (slot->object().activeSelf() != shown) slot->object().setActive(shown);
        }
}

void BonusManager::onDestroy() {
    // Bonuses spawned outside the player (from a template) would outlive it with
    // nobody left to update or end them; they go with their manager.
    for (engine::Ref<Bonus>& b : bonuses)
        if (Bonus* bonus = b.get()) world().destroy(&bonus->object());
}

void BonusManager::sizeBar() {
    engine::ui::UiRect* bar = uiBonuses.get();
    if (!bar) return;
    bar->setSize({16.0f * static_cast<float>(bonuses.size()), bar->size().y});
}

}  // namespace game
