/*
 * Passes the actors' counts and questions on to the game manager's data, and turns its dressed
 * items into plain records ready to spawn. Each call looks the data up afresh and keeps no pointer
 * to it, so a manager may come or go between calls.
 */
#include "actors/Progress.h"

#include "core/Data.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace game::progress {

namespace {
GameManager::Data* record() {
    GameManager* gm = GameManager::gameManager();
    return gm ? &gm->data() : nullptr;
}
}  // namespace

bool available() { return record() != nullptr; }

void addDamage(int amount) {
    // The saturating add holds a very large total at the integer limit instead of letting it wrap
    // to a negative number.
    if (auto* d = record()) d->NumberOfDamage = engine::saturatingAdd(d->NumberOfDamage, amount);
}

int playerHealth() {
    auto* d = record();
    return d ? d->PlayerHealth() : 0;
}

int playerLevel() {
    auto* d = record();
    return d ? d->PlayerLevel() : 0;
}

void grantReward(int count) {
    if (auto* d = record()) {
        d->SetPlayerExperience(count);
        d->SetPlayerScore(count);
    }
}

void addScore(int value) {
    if (auto* d = record()) d->SetPlayerScore(value);
}

void addKill() {
    if (auto* d = record()) d->AddNumberOfKills();
}

void addDeath() {
    if (auto* d = record()) d->AddNumberOfDeaths();
}

void addShot() {
    if (auto* d = record()) d->AddNumberOfShots();
}

void addHit() {
    if (auto* d = record()) d->AddNumberOfHits();
}

namespace {
// An empty slot is skipped silently, an item without a template is logged and skipped. Callers may
// therefore dereference tmpl in the entries they get, as Player::dress does.
void addItem(std::vector<DressedItem>& out, const GameManager::ItemPtr& item, const char* line, int button) {
    if (!item) return;
    if (!item->Template()) {
        engine::Log::error(engine::cat("Item \"", item->Key(), "\" has no template to spawn"));
        return;
    }
    out.push_back({item->Template(), item->Name(), line, button});
}
}  // namespace

std::vector<DressedItem> dressedWeapons() {
    std::vector<DressedItem> out;
    if (auto* d = record()) {
        // The central weapon alone gets button 1, the secondary list; the other two share the
        // primary one.
        addItem(out, d->GetItemsDressedCentral(), "Spawn Weapon Player C: ", 1);
        addItem(out, d->GetItemsDressedLateral(), "Spawn Weapon Player L: ", 0);
        addItem(out, d->GetItemsDressedExtreme(), "Spawn Weapon Player E: ", 0);
    }
    return out;
}

std::vector<DressedItem> activeBonuses() {
    std::vector<DressedItem> out;
    if (auto* d = record())
        for (const GameManager::ItemPtr& item : d->GetItemsActiveBonuses()) addItem(out, item, "Spawn bonus Player : ", 0);
    return out;
}

std::optional<DressedItem> dressedSkin() {
    auto* d = record();
    if (!d) return std::nullopt;
    // The one-entry list reuses the checks of addItem, so a missing skin and a skin without a
    // template both end as nullopt.
    std::vector<DressedItem> one;
    addItem(one, d->GetItemsDressedSkin(), "Spawn Skin Player: ", 0);
    if (one.empty()) return std::nullopt;
    return one.front();
}

}  // namespace game::progress
