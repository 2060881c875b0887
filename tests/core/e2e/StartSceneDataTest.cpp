// The start scene as authored, with every component the game registers: the persistent objects and a starter catalogue
// that exercises every store rule.
#include <gtest/gtest.h>

#include <map>

#include "app/Game.h"
#include "core/CoreFixture.h"
#include "core/PlayServicesManager.h"
#include "engine/data/SceneData.h"

using namespace coretest;

TEST(StartSceneData, HoldsTheManagerItsCatalogueAndTheSignIn) {
    TempDataFolder folder;
    LogCapture log;
    app::registerComponents();  // every component type of the game, as at start
    engine::testing::Harness h;
    h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
    ASSERT_TRUE(h.world().scenes().loadSceneNow("StartScane")) << ::testing::PrintToString(log.lines);
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        EXPECT_NE(log.levels[i], engine::LogLevel::Error) << log.lines[i];

    GameManager* gm = GameManager::gameManager();
    ASSERT_TRUE(gm);
    EXPECT_TRUE(game::PlayServicesManager::Instance());
    EXPECT_TRUE(h.world().find("UIManager"));
    EXPECT_TRUE(gm->IconPlayer) << "the player card's portrait";

    std::map<TypeItem, int> kinds;
    int dressedWeapons = 0;
    for (const auto& i : gm->ItemsWeapons()) {
        ++kinds[i->Type()];
        dressedWeapons += i->Storage() == TypePurchase::Dressed;
        EXPECT_TRUE(i->Sprite()) << i->Key();
        EXPECT_FALSE(i->Name().empty()) << i->Key();
    }
    for (const auto& i : gm->ItemsBonuses()) ++kinds[i->Type()];
    for (const auto& i : gm->ItemsSkins()) ++kinds[i->Type()];
    EXPECT_GE(kinds[TypeItem::Central], 2);
    EXPECT_GE(kinds[TypeItem::Lateral], 2);
    EXPECT_GE(kinds[TypeItem::Extreme], 2);
    EXPECT_GE(kinds[TypeItem::Passive], 2);
    EXPECT_GE(kinds[TypeItem::External], 1);
    EXPECT_GE(kinds[TypeItem::Skin], 2);
    EXPECT_GE(dressedWeapons, 1) << "a weapon starts dressed";

    // A fresh record wears Standart and the weapon that starts dressed.
    Data& d = gm->data();
    ASSERT_TRUE(d.dressedSkin());
    EXPECT_EQ(d.dressedSkin()->Key(), "Standart");
    EXPECT_TRUE(d.GetItemsDressedCentral() || d.GetItemsDressedLateral() || d.GetItemsDressedExtreme());
    // Something in the store is affordable at the start: the first purchase is possible.
    bool affordable = false;
    for (const auto& i : d.GetItemsStoreWeapons())
        affordable = affordable || (i->Storage() == TypePurchase::NotPurchased && i->Price() <= d.PlayerScore() &&
                                    i->Level() <= d.PlayerLevel());
    for (const auto& i : d.GetItemsStoreBonuses())
        affordable = affordable || (i->Storage() == TypePurchase::NotPurchased && i->Price() <= d.PlayerScore() &&
                                    i->Level() <= d.PlayerLevel());
    EXPECT_TRUE(affordable);
}
