// The strong kit is picked from the catalogue's data: the dearest weapon of each slot.
#include <gtest/gtest.h>

#include "tools/autoplay/Kit.h"

namespace {

using game::GameManager;
using game::TypeItem;

// Feeds hand-made store lists to strongKit and compares the keys it returns. The helpers build an
// item from key, slot and price, and turn a list back into keys in the same order, so the
// comparisons check slot order as well as choice.
GameManager::ItemPtr weapon(const std::string& key, TypeItem type, int price) {
    GameManager::Item::Fields f;
    f.key = key;
    f.type = type;
    f.price = price;
    return std::make_shared<GameManager::Item>(f);
}

std::vector<std::string> keys(const GameManager::ItemList& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->Key());
    return out;
}

TEST(Kit, StrongKitIsTheDearestWeaponOfEachSlotInSlotOrder) {
    // The 400 Extreme weapon stands first but loses to the 500 one, and the result still begins
    // with Central.
    const GameManager::ItemList store = {
        weapon("Extreme400", TypeItem::Extreme, 400), weapon("Central0", TypeItem::Central, 0),
        weapon("Central300", TypeItem::Central, 300), weapon("LateralA", TypeItem::Lateral, 250),
        weapon("LateralB", TypeItem::Lateral, 250),  weapon("Extreme500", TypeItem::Extreme, 500),
    };
    EXPECT_EQ(keys(autoplay::strongKit(store)), (std::vector<std::string>{"Central300", "LateralA", "Extreme500"}))
        << "ties go to the first in store order";
    // The skin costs most yet fills no weapon slot, a free weapon still counts, and empty slots
    // are left out.
    const GameManager::ItemList noLateral = {weapon("Central0", TypeItem::Central, 0),
                                             weapon("Skinish", TypeItem::Skin, 900)};
    EXPECT_EQ(keys(autoplay::strongKit(noLateral)), (std::vector<std::string>{"Central0"}));
    EXPECT_TRUE(autoplay::strongKit({}).empty());
}

}  // namespace
