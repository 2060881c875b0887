// The player's store lists and dressed slots: building them from the catalogue,
// buying, dressing and taking off.
#include <algorithm>

#include "core/Data.h"

namespace game {

namespace {

using ItemPtr = GameManager::ItemPtr;
using ItemList = GameManager::ItemList;

// The types that have a weapon slot. ResetItemsWeapons asks this before slotOf, which would
// otherwise hand out the central slot for a type without one.
bool isWeapon(TypeItem t) { return t == TypeItem::Central || t == TypeItem::Lateral || t == TypeItem::Extreme; }

// Null entries are skipped. If a key is repeated, the first item in list order wins; no match
// gives nullptr.
ItemPtr findKey(const ItemList& list, const std::string& key) {
    for (const auto& i : list)
        if (i && i->Key() == key) return i;
    return nullptr;
}

}  // namespace

GameManager::ItemPtr GameManager::Data::GetItemsStoreWeapons(int index) const {
    // The sign is checked before the cast, since -1 converted to size_t would become a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= _itemsStoreWeapons->size()) return nullptr;
    return (*_itemsStoreWeapons)[static_cast<std::size_t>(index)];
}

// Active bonuses stay in the store list, so they are found by their state. The result is a new
// list that shares the same item objects.
GameManager::ItemList GameManager::Data::GetItemsActiveBonuses() const {
    ItemList out;
    for (const auto& i : *_itemsStoreBonuses)
        if (i && i->Storage() == TypePurchase::Dressed) out.push_back(i);
    return out;
}

GameManager::ItemPtr GameManager::Data::SearchItemWeapons(const std::string& key) const { return findKey(*_itemsStoreWeapons, key); }
GameManager::ItemPtr GameManager::Data::SearchItemBonuses(const std::string& key) const { return findKey(*_itemsStoreBonuses, key); }
GameManager::ItemPtr GameManager::Data::SearchItemSkins(const std::string& key) const { return findKey(*_itemsStoreSkins, key); }

GameManager::ItemPtr& GameManager::Data::slotOf(TypeItem t) {
    switch (t) {
        case TypeItem::Lateral: return _itemsDressedLateral;
        case TypeItem::Extreme: return _itemsDressedExtreme;
        default: return _itemsDressedCentral;
    }
}

void GameManager::Data::ResetItemsWeapons() {
    // The slots must be empty before the loop, because a dressed weapon takes its slot only if
    // nothing is there yet.
    _itemsDressedCentral.reset();
    _itemsDressedLateral.reset();
    _itemsDressedExtreme.reset();
    _itemsStoreWeapons = std::make_shared<ItemList>();
    for (const auto& c : catalogue().weapons) {
        if (!c) continue;
        if (c->Storage() != TypePurchase::Dressed) {
            // Clones keep later purchases and dressing from changing the catalogue's own items.
            _itemsStoreWeapons->push_back(c->Clone());
        } else if (isWeapon(c->Type())) {
            ItemPtr& slot = slotOf(c->Type());
            if (!slot) {
                slot = c->Clone();
            } else {
                // One slot holds one weapon: of two Lateral weapons the catalogue marks as
                // Dressed, the first fills the slot and the second joins the store list as owned
                // but not worn.
                ItemPtr owned = c->Clone();
                owned->Storage(TypePurchase::NotDressed);
                _itemsStoreWeapons->push_back(owned);
            }
        }
    }
}

void GameManager::Data::ResetItemsBonuses() {
    _itemsStoreBonuses = std::make_shared<ItemList>();
    for (const auto& c : catalogue().bonuses)
        if (c) _itemsStoreBonuses->push_back(c->Clone());
}

void GameManager::Data::ResetItemsSkins() {
    _itemsDressedSkin.reset();
    _itemsStoreSkins = std::make_shared<ItemList>();
    for (const auto& c : catalogue().skins) {
        if (!c) continue;
        // Unlike a worn weapon, the worn skin also stays in the store list. _itemsDressedSkin
        // points to the same object, so a state change made through one is seen through the other.
        ItemPtr skin = c->Clone();
        if (c->Storage() == TypePurchase::Dressed) {
            if (!_itemsDressedSkin) _itemsDressedSkin = skin;
            else skin->Storage(TypePurchase::NotDressed);
        }
        _itemsStoreSkins->push_back(skin);
    }
}

bool GameManager::Data::BuyItem(const ItemPtr& item) {
    if (!item || item->Storage() != TypePurchase::NotPurchased || playerLevel_ < item->Level() ||
        playerScore_ < item->Price())
        return false;
    item->Storage(TypePurchase::NotDressed);
    SetPlayerScore(-item->Price());
    uploadedItems.raise();
    GameManager::progressChanged(*this, "a purchase");
    return true;
}

bool GameManager::Data::removeSlot(ItemPtr& slot) {
    if (!slot) return false;
    slot->Storage(TypePurchase::NotDressed);
    _itemsStoreWeapons->insert(_itemsStoreWeapons->begin(), slot);
    slot.reset();
    uploadedItems.raise();
    GameManager::progressChanged(*this, "an item taken off");
    return true;
}

bool GameManager::Data::RemoveItemsDressedCentral() { return removeSlot(_itemsDressedCentral); }
bool GameManager::Data::RemoveItemsDressedLateral() { return removeSlot(_itemsDressedLateral); }
bool GameManager::Data::RemoveItemsDressedExtreme() { return removeSlot(_itemsDressedExtreme); }

bool GameManager::Data::DressedPlayerInventory(const ItemPtr& item) {
    if (!item) return false;
    auto& store = *_itemsStoreWeapons;
    const auto pos = std::find(store.begin(), store.end(), item);
    const bool inStore = pos != store.end();
    if (item->Storage() == TypePurchase::NotPurchased) return false;
    switch (item->Type()) {
        case TypeItem::Central:
        case TypeItem::Lateral:
        case TypeItem::Extreme: {
            item->Storage(TypePurchase::Dressed);
            ItemPtr& slot = slotOf(item->Type());
            if (slot) {
                // Dressing the worn weapon again takes it off.
                if (!inStore) return removeSlot(slot);
                slot->Storage(TypePurchase::NotDressed);
                *pos = slot;
            } else if (inStore) {
                store.erase(pos);
            }
            slot = item;
            break;
        }
        case TypeItem::Skin:
            if (_itemsDressedSkin && _itemsDressedSkin != item) _itemsDressedSkin->Storage(TypePurchase::NotDressed);
            item->Storage(TypePurchase::Dressed);
            _itemsDressedSkin = item;
            break;
        case TypeItem::Passive:
        case TypeItem::External:
            item->Storage(TypePurchase::Dressed);
            break;
    }
    uploadedItems.raise();
    GameManager::progressChanged(*this, "an item dressed");
    return true;
}

bool GameManager::Data::RemovePlayerInventory(const ItemPtr& item) {
    if (!item || item->Storage() == TypePurchase::NotPurchased) return false;
    switch (item->Type()) {
        case TypeItem::Central:
        case TypeItem::Lateral:
        case TypeItem::Extreme:
            return removeSlot(slotOf(item->Type()));
        case TypeItem::Skin: {
            ItemPtr standart = SearchItemSkins("Standart");
            return standart ? DressedPlayerInventory(standart) : false;
        }
        case TypeItem::Passive:
        case TypeItem::External:
            item->Storage(TypePurchase::NotDressed);
            uploadedItems.raise();
            GameManager::progressChanged(*this, "an item taken off");
            return true;
    }
    return false;
}

GameManager::ItemPtr GameManager::Data::GetItemsDressedSkin() {
    // This getter can change state: with no skin worn it dresses "Standart", which also raises
    // uploadedItems. It still returns null if that skin is absent or not purchased.
    if (!_itemsDressedSkin) {
        const ItemList skins = *_itemsStoreSkins;  // dressing may not change the list, but walk a copy
        for (const auto& s : skins)
            if (s && s->Key() == "Standart") DressedPlayerInventory(s);
    }
    return _itemsDressedSkin;
}

}  // namespace game
