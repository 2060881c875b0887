// The store's catalogue as authored in the start scene: every item spawns what it
// sells (a weapon of its slot, a bonus, a drone bonus, a skin), has an icon and
// a small one for the store's cards, a preview picture for the inventory's ship
// figure and a name and description in every language; every weapon, bonus and skin template of the
// game is on sale, and each weapon slot offers a real choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actors/AddScorePassive.h"
#include "actors/Armor.h"
#include "actors/DronBonus.h"
#include "actors/Laser.h"
#include "actors/Ognemet.h"
#include "actors/Regeneration.h"
#include "actors/Standart.h"
#include "app/Game.h"
#include "core/CoreFixture.h"
#include "engine/core/Assets.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/TextTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

using namespace coretest;
namespace fs = std::filesystem;

namespace {

const char* kLanguages[] = {"en", "ru", "es"};

// The kind of weapon a spawned weapon object fires with.
std::string weaponKind(engine::Object& o) {
    if (o.getComponent<game::Standart>()) return "Standart";
    if (o.getComponent<game::Laser>()) return "Laser";
    if (o.getComponent<game::Lighting>()) return "Lighting";
    if (o.getComponent<game::Ognemet>()) return "Ognemet";
    return "";
}

// The kind of bonus a spawned bonus object gives, told apart by its own type
// and, for drones, by whether the drone outlives the bonus's time.
std::string bonusKind(engine::Object& o) {
    if (auto* d = o.getComponent<game::DronBonus>()) return d->Passive ? "DronPassive" : "Dron";
    if (o.getComponent<game::ArmorPassive>()) return "ArmorPassive";
    if (o.getComponent<game::Armor>()) return "Armor";
    if (o.getComponent<game::RegenerationPassive>()) return "RegenerationPassive";
    if (o.getComponent<game::Regeneration>()) return "Regeneration";
    if (o.getComponent<game::AddScorePassive>()) return "AddScorePassive";
    return "";
}

// Template names of assets/templates starting with `prefix`.
std::set<std::string> templatesNamed(const std::string& prefix) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(engine::Assets::path("templates"))) {
        const std::string stem = e.path().stem().string();
        if (stem.rfind(prefix, 0) == 0) names.insert(stem);
    }
    return names;
}

struct Catalogue : ::testing::Test {
    TempDataFolder folder;
    LogCapture log;
    engine::testing::Harness h;
    GameManager* gm = nullptr;
    std::map<std::string, engine::TextTable> texts;

    void SetUp() override {
        app::registerComponents();
        h.world().scenes().setSource(std::make_shared<engine::JsonSceneSource>());
        ASSERT_TRUE(h.world().scenes().loadSceneNow("StartScane")) << ::testing::PrintToString(log.lines);
        gm = GameManager::gameManager();
        ASSERT_TRUE(gm);
        for (const char* code : kLanguages) {
            std::string error;
            const std::string file = engine::Assets::path("l10n") + "/items." + code + ".json";
            ASSERT_TRUE(engine::TextTable::load(file, texts[code], error)) << error;
        }
    }

    // Everything an item of any kind needs; the spawned object for kind checks.
    engine::Object* checkCommon(const GameManager::Item& item) {
        const std::string& key = item.Key();
        EXPECT_FALSE(key.empty());
        if (item.Sprite()) {
            EXPECT_EQ(item.Sprite()->width(), 32) << key << ": item menu icons are 32x32";
            EXPECT_EQ(item.Sprite()->height(), 32) << key;
            // The store's cards draw a hand-made 16x16 icon, not the big one halved.
            const engine::Sprite& small = *item.SmallSprite();
            EXPECT_EQ(small.name, item.Sprite()->name + "_small") << key << ": no small icon";
            EXPECT_EQ(small.width(), 16) << key << ": store card icons are 16x16";
            EXPECT_EQ(small.height(), 16) << key;
        } else {
            ADD_FAILURE() << key << ": no icon";
        }
        for (const char* code : kLanguages)
            for (const std::string& k : {item.Name(), item.Discription()}) {
                const auto t = texts[code].texts.find(k);
                EXPECT_TRUE(t != texts[code].texts.end() && !t->second.empty())
                    << "items." << code << ".json: no text for \"" << k << "\" of " << key;
            }
        if (!item.UI()) {
            ADD_FAILURE() << key << ": no preview picture";
        } else {
            engine::Object* ui = h.world().spawn(*item.UI(), {0, 0, 0});
            EXPECT_TRUE(ui->getComponent<engine::ui::UiRect>()) << key << ": the preview is an interface picture";
            EXPECT_TRUE(ui->getComponentInChildren<engine::ui::Image>(true)) << key << ": the preview shows a sprite";
        }
        if (!item.Template()) {
            ADD_FAILURE() << key << ": no template";
            return nullptr;
        }
        return h.world().spawn(*item.Template(), {0, 0, 0});
    }
};

TEST_F(Catalogue, EveryItemSpawnsWhatItSellsWithIconPreviewAndTexts) {
    std::map<TypeItem, int> perSlot;
    std::set<std::string> weaponKinds, weaponTemplates, bonusKinds, bonusTemplates, skinTemplates, keys;
    for (const auto& item : gm->ItemsWeapons()) {
        EXPECT_TRUE(keys.insert("w/" + item->Key()).second) << item->Key() << " twice";
        engine::Object* o = checkCommon(*item);
        if (!o) continue;
        const std::string kind = weaponKind(*o);
        EXPECT_NE(kind, "") << item->Key() << ": " << item->Template()->name() << " has no weapon";
        weaponKinds.insert(kind);
        weaponTemplates.insert(item->Template()->name());
        ++perSlot[item->Type()];
    }
    for (const auto& item : gm->ItemsBonuses()) {
        EXPECT_TRUE(keys.insert("b/" + item->Key()).second) << item->Key() << " twice";
        engine::Object* o = checkCommon(*item);
        if (!o) continue;
        const std::string kind = bonusKind(*o);
        EXPECT_EQ(kind, item->Key()) << "a bonus is sold under the name of its kind";
        EXPECT_EQ(item->Type(), kind.rfind("Dron", 0) == 0 ? TypeItem::External : TypeItem::Passive) << item->Key();
        bonusKinds.insert(kind);
        bonusTemplates.insert(item->Template()->name());
    }
    for (const auto& item : gm->ItemsSkins()) {
        EXPECT_TRUE(keys.insert("s/" + item->Key()).second) << item->Key() << " twice";
        engine::Object* o = checkCommon(*item);
        if (!o) continue;
        EXPECT_TRUE(o->getComponent<engine::SpriteRenderer>()) << item->Key() << ": a skin is a hull picture";
        EXPECT_EQ(item->Type(), TypeItem::Skin);
        skinTemplates.insert(item->Template()->name());
    }
    for (TypeItem slot : {TypeItem::Central, TypeItem::Lateral, TypeItem::Extreme})
        EXPECT_GE(perSlot[slot], 4) << "slot " << static_cast<int>(slot) << " offers a choice";
    EXPECT_EQ(weaponKinds, (std::set<std::string>{"Standart", "Laser", "Lighting", "Ognemet"}));
    EXPECT_EQ(bonusKinds, (std::set<std::string>{"Armor", "ArmorPassive", "Regeneration", "RegenerationPassive",
                                                 "AddScorePassive", "Dron", "DronPassive"}));
    // Nothing the game can dress is left out of the store.
    EXPECT_EQ(weaponTemplates, templatesNamed("Weapon"));
    EXPECT_EQ(bonusTemplates, templatesNamed("Bonus"));
    EXPECT_EQ(skinTemplates, templatesNamed("Skin"));
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        EXPECT_NE(log.levels[i], engine::LogLevel::Error) << log.lines[i];
}

// Within a kind of item, what needs a higher player level never costs less: a
// slipped digit in a price shows here. Only the starting items are free.
TEST_F(Catalogue, PricesRiseWithTheLevelTheyNeed) {
    std::map<TypeItem, std::vector<const GameManager::Item*>> byKind;
    for (const auto* list : {&gm->ItemsWeapons(), &gm->ItemsBonuses(), &gm->ItemsSkins()})
        for (const auto& item : *list) byKind[item->Type()].push_back(item.get());
    for (const auto& [kind, items] : byKind)
        for (const auto* a : items) {
            EXPECT_EQ(a->Price() == 0, a->Storage() == TypePurchase::Dressed) << a->Key() << ": free means given";
            for (const auto* b : items)
                if (a->Level() < b->Level())
                    EXPECT_LE(a->Price(), b->Price()) << a->Key() << " (level " << a->Level() << ") costs more than "
                                                      << b->Key() << " (level " << b->Level() << ")";
        }
}

// Every item text of the language files belongs to an item: a renamed or dropped
// item leaves no stale text behind.
TEST_F(Catalogue, EveryItemTextBelongsToAnItem) {
    std::set<std::string> used;
    for (const auto* list : {&gm->ItemsWeapons(), &gm->ItemsBonuses(), &gm->ItemsSkins()})
        for (const auto& item : *list) used.insert({item->Name(), item->Discription()});
    for (const char* code : kLanguages)
        for (const auto& [key, text] : texts[code].texts)
            EXPECT_TRUE(used.count(key)) << "items." << code << ".json: \"" << key << "\" is no item's text";
}

}  // namespace
