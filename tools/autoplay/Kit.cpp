/*
 * Chooses weapons by price and puts them on a saved record through its own store calls. strongKit
 * is a pure choice from a list; dressStrongKit applies that choice to the catalogue, raises the
 * record's level and score to match, then buys and dresses. shopAsYouGo grants nothing and spends
 * what the record already has. Both change the record in place, so a failure halfway leaves the
 * earlier purchases on it.
 */
#include "tools/autoplay/Kit.h"

#include <algorithm>

namespace autoplay {

using game::GameManager;
using game::TypeItem;
using game::TypePurchase;

// The match is exact and case-sensitive; an unknown name gives nullopt, so the caller decides what
// to do with it.
std::optional<Kit> kitNamed(const std::string& name) {
    if (name == "start") return Kit::Starting;
    if (name == "strong") return Kit::Strong;
    if (name == "store") return Kit::Store;
    return std::nullopt;
}

const char* kitName(Kit kit) {
    switch (kit) {
        case Kit::Strong: return "strong";
        case Kit::Store: return "store";
        case Kit::Starting: break;
    }
    return "start";
}

GameManager::ItemList strongKit(const GameManager::ItemList& weapons) {
    GameManager::ItemList kit;
    for (TypeItem slot : {TypeItem::Central, TypeItem::Lateral, TypeItem::Extreme}) {
        GameManager::ItemPtr best;
        // The strict comparison keeps the earlier weapon when prices are equal. Null entries are
        // skipped.
        for (const GameManager::ItemPtr& w : weapons)
            if (w && w->Type() == slot && (!best || w->Price() > best->Price())) best = w;
        if (best) kit.push_back(best);
    }
    return kit;
}

std::vector<std::string> dressStrongKit(GameManager::Data& record, std::string& error) {
    // The record's own items: those in the store and those worn now. The picks come
    // from the catalogue's order, so that ties go the way the store lists them.
    GameManager::ItemList owned = record.GetItemsStoreWeapons();
    for (const GameManager::ItemPtr& worn :
         {record.GetItemsDressedCentral(), record.GetItemsDressedLateral(), record.GetItemsDressedExtreme()})
        if (worn) owned.push_back(worn);
    const GameManager::ItemList picks = strongKit(record.catalogue().weapons);
    // Level and score are raised before the first purchase, for the whole kit at once: the highest
    // level asked for and the sum of the unpurchased prices. The setters are handed the missing
    // amount, not a new total; a need of 700 goes in as 300, 300 and 100.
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
        // Picks come from the catalogue, but buying and dressing take the record's own item, so
        // the two are matched by key.
        for (const GameManager::ItemPtr& o : owned)
            if (o->Key() == pick->Key()) mine = o;
        if (!mine) {
            error = "the record has no weapon " + pick->Key();
            return dressed;
        }
        // A weapon already bought goes straight to dressing, and one already worn skips both
        // steps; its key is returned all the same.
        if (mine->Storage() == TypePurchase::NotPurchased && !record.BuyItem(mine)) {
            error = "the store does not sell " + pick->Key();
            return dressed;
        }
        if (mine->Storage() != TypePurchase::Dressed && !record.DressedPlayerInventory(mine)) {
            error = "the weapon " + pick->Key() + " cannot be dressed";
            return dressed;
        }
        dressed.push_back(pick->Key());
    }
    return dressed;
}

std::vector<std::string> shopAsYouGo(GameManager::Data& record) {
    std::vector<std::string> bought;
    // Affordable now: not yet bought, within the player's level and covered by the present score.
    // Both are read from the record at each call, so the test follows purchases made earlier in
    // the loop.
    auto sold = [&](const GameManager::ItemPtr& i) {
        return i && i->Storage() == TypePurchase::NotPurchased && i->Level() <= record.PlayerLevel() &&
               i->Price() <= record.PlayerScore();
    };
    // One item per round, with the choice made afresh because a purchase can change the score and
    // what is worn. With 400 points, a worn weapon of 100 and others at 200 and 500, the 200 one
    // is picked.
    for (;;) {
        GameManager::ItemPtr pick;
        auto consider = [&](const GameManager::ItemPtr& i) {
            if (sold(i) && (!pick || i->Price() > pick->Price())) pick = i;
        };
        for (const GameManager::ItemPtr& w : record.GetItemsStoreWeapons()) {
            const GameManager::ItemPtr& worn = w->Type() == TypeItem::Central   ? record.GetItemsDressedCentral()
                                               : w->Type() == TypeItem::Lateral ? record.GetItemsDressedLateral()
                                                                                : record.GetItemsDressedExtreme();
            if (!worn || w->Price() > worn->Price()) consider(w);
        }
        // Bonuses get their turn when no weapon passes the test, which includes a better weapon
        // that is still too dear. They are not compared with anything worn.
        if (!pick)
            for (const GameManager::ItemPtr& b : record.GetItemsStoreBonuses()) consider(b);
        // The dressing may move items within the store lists: the pick is held by its own pointer.
        if (!pick || !record.BuyItem(pick) || !record.DressedPlayerInventory(pick)) break;
        // Reached after both buying and dressing succeeded; a refusal of either ends the loop with
        // the pick unlisted.
        bought.push_back(pick->Key());
    }
    return bought;
}

}  // namespace autoplay
