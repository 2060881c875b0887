/*
 * Works out the dearest weapon for each slot and brings a player record to the point of wearing
 * them. The picks come from the catalogue, but buying and dressing act on the record's own items,
 * matched by key. Level and score are therefore raised first, since the purchases that follow
 * depend on both.
 */
#include "tools/autoplay/Kit.h"

#include <algorithm>

namespace autoplay {

using game::GameManager;
using game::TypeItem;
using game::TypePurchase;

// The match is exact and case-sensitive; any other name gives nullopt.
std::optional<Kit> kitNamed(const std::string& name) {
    if (name == "start") return Kit::Starting;
    if (name == "strong") return Kit::Strong;
    return std::nullopt;
}

const char* kitName(Kit kit) { return kit == Kit::Strong ? "strong" : "start"; }

GameManager::ItemList strongKit(const GameManager::ItemList& weapons) {
    GameManager::ItemList kit;
    for (TypeItem slot : {TypeItem::Central, TypeItem::Lateral, TypeItem::Extreme}) {
        GameManager::ItemPtr best;
        // The strict comparison keeps the earlier of two equals: prices 300, 500, 500 pick the
        // second weapon.
        for (const GameManager::ItemPtr& w : weapons)
            if (w && w->Type() == slot && (!best || w->Price() > best->Price())) best = w;
        if (best) kit.push_back(best);
    }
    return kit;
}

// `error` is written only on failure, so pass it in empty. A failure undoes nothing: awards,
// purchases and weapons already dressed stay, and the returned keys cover just those.
std::vector<std::string> dressStrongKit(GameManager::Data& record, std::string& error) {
    // The record's own items: those in the store and those worn now. The picks come
    // from the catalogue's order, so that ties go the way the store lists them.
    GameManager::ItemList owned = record.GetItemsStoreWeapons();
    for (const GameManager::ItemPtr& worn :
         {record.GetItemsDressedCentral(), record.GetItemsDressedLateral(), record.GetItemsDressedExtreme()})
        if (worn) owned.push_back(worn);
    const GameManager::ItemList picks = strongKit(record.catalogue().weapons);
    // One level must open every pick, while prices add up: levels 3, 7, 5 give 7, and unbought
    // prices 100, 200, 300 give 600.
    int level = 0, price = 0;
    for (const GameManager::ItemPtr& pick : picks) {
        level = std::max(level, pick->Level());
        if (pick->Storage() == TypePurchase::NotPurchased) price += pick->Price();
    }
    while (record.PlayerLevel() < level) record.SetPlayerExperience(record.NextPlayerExperience() - record.PlayerExperience());
    // Score comes in awards below the store's cap on a single award.
    for (int need = price - record.PlayerScore(); need > 0; need -= 300) record.SetPlayerScore(std::min(need, 300));

    std::vector<std::string> dressed;
    for (const GameManager::ItemPtr& pick : picks) {
        GameManager::ItemPtr mine;
        for (const GameManager::ItemPtr& o : owned)
            if (o->Key() == pick->Key()) mine = o;
        if (!mine) {
            error = "the record has no weapon " + pick->Key();
            return dressed;
        }
        if (mine->Storage() == TypePurchase::NotPurchased && !record.BuyItem(mine)) {
            error = "the store does not sell " + pick->Key();
            return dressed;
        }
        // Storage is read again after the purchase, so a weapon that BuyItem has already dressed
        // is not dressed twice.
        if (mine->Storage() != TypePurchase::Dressed && !record.DressedPlayerInventory(mine)) {
            error = "the weapon " + pick->Key() + " cannot be dressed";
            return dressed;
        }
        dressed.push_back(pick->Key());
    }
    return dressed;
}

}  // namespace autoplay
