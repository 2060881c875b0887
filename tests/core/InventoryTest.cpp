// Store lists, dressed slots, buying, dressing and taking off.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/render/RenderComponents.h"

using namespace coretest;

// Weapons and skins are kept differently: a dressed weapon leaves the store list for its slot,
// while a dressed skin stays in its list and is pointed to from there. Code that walks the weapon
// list will therefore not meet the weapons being worn.
TEST(Inventory, StoreListsAreBuiltFromTheCatalogue) {
    auto d = freshRecord();
    EXPECT_EQ(keys(d->GetItemsStoreWeapons()), (std::vector<std::string>{"Rifle", "Laser", "Rocket", "Mine", "Saw"}));
    ASSERT_TRUE(d->GetItemsDressedCentral());
    EXPECT_EQ(d->GetItemsDressedCentral()->Key(), "Pistol") << "a weapon that starts dressed is in its slot";
    EXPECT_FALSE(d->GetItemsDressedLateral());
    EXPECT_EQ(keys(d->GetItemsStoreSkins()), (std::vector<std::string>{"Standart", "Camo"}));
    EXPECT_EQ(d->dressedSkin()->Key(), "Standart");
    EXPECT_EQ(d->dressedSkin(), find(d->GetItemsStoreSkins(), "Standart")) << "the dressed skin is in its list too";
    // The store holds clones: play never changes the catalogue.
    auto rifle = find(d->GetItemsStoreWeapons(), "Rifle");
    // Compares pointers, not contents: index 1 of the catalogue is the Rifle too, but another
    // object.
    EXPECT_NE(rifle, d->catalogue().weapons[1]);
}

TEST(Inventory, TwoDressedCatalogueWeaponsOfOneKindDressTheFirstOnly) {
    auto c = catalogue();
    // Put right after the Pistol, so the catalogue has two central weapons marked as dressed and
    // list order decides. The loser is not lost: it goes to the store as owned but not worn.
    c.weapons.insert(c.weapons.begin() + 1, item("Shotgun", TypeItem::Central, TypePurchase::Dressed));
    auto d = freshRecord(c);
    EXPECT_EQ(d->GetItemsDressedCentral()->Key(), "Pistol");
    auto shotgun = find(d->GetItemsStoreWeapons(), "Shotgun");
    ASSERT_TRUE(shotgun);
    EXPECT_EQ(shotgun->Storage(), TypePurchase::NotDressed);
    // Copying a catalogue copies its pointers, so this is the same item the record was built from.
    // Its unchanged state shows that the correction was made on a clone.
    EXPECT_EQ(c.weapons[1]->Storage(), TypePurchase::Dressed) << "the catalogue item itself is untouched";
}

TEST(Inventory, BuyingNeedsLevelScoreAndAnItemStillInTheStore) {
    struct Case {
        const char* name;
        int score;      // score before buying
        int level;      // player level
        const char* key;
        bool bought;
        int scoreAfter;
    } cases[] = {
        {"exact price", 300, 2, "Rifle", true, 0},
        {"one short", 299, 2, "Rifle", false, 299},
        {"level too low", 1000, 1, "Rifle", false, 1000},
        {"already owned", 1000, 5, "Rocket", false, 1000},
    };
    // The Rifle costs 300 and needs level 2, so the first three rows sit on either side of each
    // limit. In the last row score and level are ample, and only the Rocket's being owned already
    // stands in the way.
    for (const Case& c : cases) {
        auto d = recordFrom("<PlayerScore>" + std::to_string(c.score) + "</PlayerScore><PlayerLevel>" +
                            std::to_string(c.level) + "</PlayerLevel><NextPlayerExperience>100000</NextPlayerExperience>");
        // A record read from a document gets its catalogue separately, and before DownloadedData;
        // the store lists are looked at only after both calls.
        d->useCatalogue(std::make_shared<const GameManager::Catalogue>(catalogue()));
        d->DownloadedData();
        ASSERT_EQ(d->PlayerScore(), c.score);
        int raised = 0;
        // The counter's address also serves as the listener's key.
        d->uploadedItems.add(&raised, [&] { ++raised; });
        auto it = find(d->GetItemsStoreWeapons(), c.key);
        const TypePurchase before = it->Storage();
        EXPECT_EQ(d->BuyItem(it), c.bought) << c.name;
        EXPECT_EQ(d->PlayerScore(), c.scoreAfter) << c.name;
        // A bought item becomes owned but is not put on; dressing it is a separate step. A refusal
        // must leave storage, score and event count as they were.
        EXPECT_EQ(it->Storage(), c.bought ? TypePurchase::NotDressed : before) << c.name;
        EXPECT_EQ(raised, c.bought ? 1 : 0) << c.name;
    }
}

TEST(Inventory, DressingSwapsWithTheWeaponInTheSlot) {
    auto d = freshRecord();
    auto rifle = find(d->GetItemsStoreWeapons(), "Rifle");
    // Marks the Rifle as owned directly, which avoids having to raise score and level for a
    // purchase.
    rifle->Storage(TypePurchase::NotDressed);
    auto pistol = d->GetItemsDressedCentral();
    ASSERT_TRUE(d->DressedPlayerInventory(rifle));
    EXPECT_EQ(d->GetItemsDressedCentral(), rifle);
    EXPECT_EQ(rifle->Storage(), TypePurchase::Dressed);
    EXPECT_EQ(pistol->Storage(), TypePurchase::NotDressed);
    // The Rifle was at index 0, so the Pistol now stands there and the other items keep their
    // places.
    EXPECT_EQ(keys(d->GetItemsStoreWeapons()), (std::vector<std::string>{"Pistol", "Laser", "Rocket", "Mine", "Saw"}))
        << "the old weapon takes the new one's place";
}

// Dressing works as a switch: for a weapon already in its slot the same call takes it off and
// still returns true. The weapon returns to the front of the store list, and the event is raised
// once.
TEST(Inventory, DressingTheWornWeaponTakesItOff) {
    auto d = freshRecord();
    auto pistol = d->GetItemsDressedCentral();
    int raised = 0;
    d->uploadedItems.add(&raised, [&] { ++raised; });
    ASSERT_TRUE(d->DressedPlayerInventory(pistol));
    EXPECT_FALSE(d->GetItemsDressedCentral());
    EXPECT_EQ(pistol->Storage(), TypePurchase::NotDressed);
    EXPECT_EQ(d->GetItemsStoreWeapons().front(), pistol);
    EXPECT_EQ(raised, 1);
}

// With nothing to swap back, the store list simply becomes one shorter.
TEST(Inventory, DressingIntoAnEmptySlotLeavesTheStoreList) {
    auto d = freshRecord();
    auto rocket = find(d->GetItemsStoreWeapons(), "Rocket");
    ASSERT_TRUE(d->DressedPlayerInventory(rocket));
    EXPECT_EQ(d->GetItemsDressedLateral(), rocket);
    EXPECT_FALSE(find(d->GetItemsStoreWeapons(), "Rocket"));
}

// Each refused call returns false and raises no event, so listeners are not told of a change that
// did not happen. A null item is refused in the same way.
TEST(Inventory, RefusalsChangeNothing) {
    auto d = freshRecord();
    int raised = 0;
    d->uploadedItems.add(&raised, [&] { ++raised; });
    auto laser = find(d->GetItemsStoreWeapons(), "Laser");  // not owned
    auto camo = find(d->GetItemsStoreSkins(), "Camo");       // not owned
    EXPECT_FALSE(d->DressedPlayerInventory(laser));
    EXPECT_FALSE(d->RemovePlayerInventory(laser));
    EXPECT_FALSE(d->DressedPlayerInventory(camo));
    EXPECT_FALSE(d->RemoveItemsDressedLateral()) << "the lateral slot is empty";
    EXPECT_FALSE(d->BuyItem(nullptr));
    EXPECT_EQ(laser->Storage(), TypePurchase::NotPurchased);
    EXPECT_EQ(raised, 0);
}

TEST(Inventory, RemovingALateralWeaponEmptiesTheLateralSlotWhateverItIs) {
    auto d = freshRecord();
    auto rocket = find(d->GetItemsStoreWeapons(), "Rocket");
    auto laser = find(d->GetItemsStoreWeapons(), "Laser");
    // The Laser has to be owned, as removal is refused for an item that was never bought.
    laser->Storage(TypePurchase::NotDressed);
    ASSERT_TRUE(d->DressedPlayerInventory(rocket));
    // Removal goes by the kind of the given weapon, not by the weapon itself. The Laser is not
    // worn, yet passing it takes off the Rocket, because both are lateral.
    ASSERT_TRUE(d->RemovePlayerInventory(laser)) << "another lateral weapon";
    EXPECT_FALSE(d->GetItemsDressedLateral());
    EXPECT_EQ(d->GetItemsStoreWeapons().front(), rocket);
    EXPECT_EQ(rocket->Storage(), TypePurchase::NotDressed);
}

// Once Standart is owned, some skin stays on through these calls: taking off Camo puts Standart
// back, and taking off Standart dresses it again and still reports success.
TEST(Inventory, SkinsFallBackToStandart) {
    auto d = freshRecord();
    auto standart = find(d->GetItemsStoreSkins(), "Standart");
    auto camo = find(d->GetItemsStoreSkins(), "Camo");
    camo->Storage(TypePurchase::NotDressed);
    ASSERT_TRUE(d->DressedPlayerInventory(camo));
    EXPECT_EQ(d->dressedSkin(), camo);
    EXPECT_EQ(standart->Storage(), TypePurchase::NotDressed);

    ASSERT_TRUE(d->RemovePlayerInventory(camo));
    EXPECT_EQ(d->dressedSkin(), standart);
    EXPECT_EQ(camo->Storage(), TypePurchase::NotDressed);

    ASSERT_TRUE(d->RemovePlayerInventory(standart)) << "removing Standart itself";
    EXPECT_EQ(d->dressedSkin(), standart);
    EXPECT_EQ(standart->Storage(), TypePurchase::Dressed);
}

// Without a Standart to fall back on, removal returns false and the worn skin stays, rather than
// leaving the player with none.
TEST(Inventory, RemovingASkinWithoutStandartRefuses) {
    auto c = catalogue();
    c.skins = {item("Camo", TypeItem::Skin, TypePurchase::Dressed)};
    auto d = freshRecord(c);
    EXPECT_FALSE(d->RemovePlayerInventory(d->dressedSkin()));
    EXPECT_EQ(d->dressedSkin()->Key(), "Camo");
}

TEST(Inventory, DressedSkinReaderDressesStandartWhenNoneIsWorn) {
    auto c = catalogue();
    // Standart is second here, so picking it shows that the fallback goes by key and not by
    // position.
    c.skins = {item("Camo", TypeItem::Skin, TypePurchase::NotDressed),
               item("Standart", TypeItem::Skin, TypePurchase::NotDressed)};
    auto d = freshRecord(c);
    // dressedSkin() only reports and may return null. GetItemsDressedSkin() below is a reader that
    // can change the record: finding none worn, it dresses an owned Standart.
    EXPECT_FALSE(d->dressedSkin());
    auto worn = d->GetItemsDressedSkin();
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->Key(), "Standart");
    EXPECT_EQ(worn->Storage(), TypePurchase::Dressed);

    c.skins = {item("Standart", TypeItem::Skin, TypePurchase::NotPurchased)};
    EXPECT_FALSE(freshRecord(c)->GetItemsDressedSkin()) << "an unowned Standart is not dressed";
}

TEST(Inventory, ActiveBonusesAreANewListOfSharedItems) {
    auto d = freshRecord();
    auto shield = find(d->GetItemsStoreBonuses(), "Shield");
    auto dron = find(d->GetItemsStoreBonuses(), "Dron");
    shield->Storage(TypePurchase::NotDressed);
    dron->Storage(TypePurchase::NotDressed);
    // Dron is dressed before Shield, so the result below shows that the order comes from the store
    // list and not from the order of dressing. Both stay active, because dressing one bonus does
    // not take off another.
    ASSERT_TRUE(d->DressedPlayerInventory(dron));
    ASSERT_TRUE(d->DressedPlayerInventory(shield));
    auto active = d->GetItemsActiveBonuses();
    EXPECT_EQ(keys(active), (std::vector<std::string>{"Shield", "Dron"})) << "in list order";
    // Clearing the returned list touches only the caller's copy. The items in it are shared,
    // though, so a change to one of them is seen in the store list as well.
    active.clear();
    EXPECT_EQ(d->GetItemsActiveBonuses().size(), 2u) << "a new list each call";
    ASSERT_TRUE(d->RemovePlayerInventory(d->GetItemsActiveBonuses()[0]));
    EXPECT_EQ(shield->Storage(), TypePurchase::NotDressed) << "items are shared with the store list";
    EXPECT_EQ(keys(d->GetItemsActiveBonuses()), (std::vector<std::string>{"Dron"}));
}

// The setter ignores NotPurchased for an owned item and keeps the old state. Moving between worn
// and not worn still works.
TEST(Inventory, StorageNeverGoesBackToTheStore) {
    auto i = item("X", TypeItem::Passive, TypePurchase::Dressed);
    i->Storage(TypePurchase::NotPurchased);
    EXPECT_EQ(i->Storage(), TypePurchase::Dressed);
    i->Storage(TypePurchase::NotDressed);
    EXPECT_EQ(i->Storage(), TypePurchase::NotDressed);
}

// Store cards take the hand-drawn small icon beside the item's icon, and the
// icon itself where its sheet has no small one; no icon stays no icon.
TEST(Inventory, SmallIconFallsBackToTheIcon) {
    engine::testing::Harness h;
    // Must come before loadSprite, which depends on the registered loader.
    engine::registerRenderAssets();  // the sheet loader
    std::string error;
    GameManager::Item::Fields f;
    f.sprite = engine::loadSprite("icons/item_armor", error);
    ASSERT_TRUE(f.sprite) << error;
    const GameManager::Item drawn(f);
    ASSERT_TRUE(drawn.SmallSprite());
    // The small picture is found by name: the icon's own name with "_small" added.
    EXPECT_EQ(drawn.SmallSprite()->name, "icons/item_armor_small");

    f.sprite = engine::loadSprite("icons/bonus_armor", error);
    ASSERT_TRUE(f.sprite) << error;
    const GameManager::Item undrawn(f);
    // Without such a picture the item gives back the very sprite it was built with, so a card
    // still has something to draw.
    EXPECT_EQ(undrawn.SmallSprite(), f.sprite);

    EXPECT_FALSE(GameManager::Item{}.SmallSprite());
}
