#include "tools/autoplay/Kit.h"

namespace autoplay {

using game::GameManager;
using game::TypeItem;
using game::TypePurchase;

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
        for (const GameManager::ItemPtr& w : weapons)
            if (w && w->Type() == slot && (!best || w->Price() > best->Price())) best = w;
        if (best) kit.push_back(best);
    }
    return kit;
}

std::vector<std::string> dressStrongKit(GameManager::Data& record, std::string& error) {
    // The record's own items: those in the store and those worn now.
    GameManager::ItemList owned = record.GetItemsStoreWeapons();
    for (const GameManager::ItemPtr& worn :
         {record.GetItemsDressedCentral(), record.GetItemsDressedLateral(), record.GetItemsDressedExtreme()})
        if (worn) owned.push_back(worn);
    // Chosen from the catalogue's order, so that ties go the way the store lists them.
    std::vector<std::string> dressed;
    for (const GameManager::ItemPtr& pick : strongKit(record.catalogue().weapons)) {
        GameManager::ItemPtr mine;
        for (const GameManager::ItemPtr& o : owned)
            if (o->Key() == pick->Key()) mine = o;
        if (!mine) {
            error = "the record has no weapon " + pick->Key();
            return dressed;
        }
        if (mine->Storage() != TypePurchase::Dressed) {
            if (mine->Storage() == TypePurchase::NotPurchased) mine->Storage(TypePurchase::NotDressed);
            if (!record.DressedPlayerInventory(mine)) {
                error = "the weapon " + pick->Key() + " cannot be dressed";
                return dressed;
            }
        }
        dressed.push_back(pick->Key());
    }
    return dressed;
}

}  // namespace autoplay
