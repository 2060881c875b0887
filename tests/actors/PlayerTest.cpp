/*
 * Builds a player object and follows it from dressing and fly-in through steering and clamping to
 * its death and removal from the static list of players. PlayerRig sets up the scene and the
 * character, and each test that uses it calls flyIn, because firing, steering and the counting of
 * a death are checked once the character has arrived. The portrait index is a plain calculation
 * and is tested without a scene.
 */
#include <gtest/gtest.h>

#include "ActorKit.h"
#include "actors/Health.h"
#include "actors/Player.h"
#include "actors/Weapon.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace game;
using actors_test::item;
using actors_test::LogLines;
using actors_test::RecordScene;
using engine::Vec2;

namespace {

// A weapon that counts the requests it was given.
struct CountingWeapon : Weapon {
    int calls = 0, on = 0;
    void Attack(bool a) override {
        ++calls;
        // A bool adds 1 or 0, so this counts the requests to fire among all calls.
        on += a;
    }
};

engine::TemplateRef weaponTemplate(const std::string& name) {
    // The name is captured by copy, because the lambda runs later, when the template is spawned.
    return std::make_shared<engine::CodeTemplate>(name, [name](engine::World& w, engine::Object* parent) {
        engine::Object* o = w.createObjectForBuilding(name, parent);
        o->addComponent<CountingWeapon>();
        return o;
    });
}

engine::TemplateRef skinTemplate() {
    return std::make_shared<engine::CodeTemplate>("Skin", [](engine::World& w, engine::Object* parent) {
        engine::Object* o = w.createObjectForBuilding("Skin", parent);
        // The sprite sits on a child and not on the root, so the player has to search the skin's
        // hierarchy to find it.
        w.createObjectForBuilding("Hull", o)->addComponent<engine::SpriteRenderer>();
        return o;
    });
}

struct PlayerRig {
    RecordScene s;
    Player* player = nullptr;
    Health* health = nullptr;
    engine::BoxCollider* box = nullptr;
    // The default start at y -150 lies below the box the player moves in, whose lower edge is -95,
    // so a new character has a way to fly in. The scene is the first member and therefore exists
    // before spawn uses it.
    explicit PlayerRig(GameManager::Catalogue c = {}, Vec2 at = {0, -150}) : s(0.02f, std::move(c)) { player = spawn(at); }
    // Can be called again for another character. box and health then refer to the newest one,
    // while player still names the first.
    Player* spawn(Vec2 at) {
        engine::Object* o = s.h.world().createObjectForBuilding("Player");
        o->tag = "Player";
        o->transform().setPosition({at.x, at.y, 0});
        box = o->addComponent<engine::BoxCollider>();
        health = o->addComponent<Health>();
        health->hero = heroes::Player;
        health->_health = 100;
        health->_maxhealth = 100;
        health->time = 1;
        auto* p = o->addComponent<Player>();
        p->collider = box;
        p->health = health;
        p->speed = 60;
        // Finishing comes last, so the component hooks find the collider, health and speed already
        // set.
        s.h.world().finishBuilding(o);
        return p;
    }
    int flyIn() {
        int frames = 0;
        // The limit of 500 frames ends the loop if the character never arrives, so a failure shows
        // as a failed check and not as a hang.
        while (player->start && frames < 500) {
            s.h.frames(1);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST(PlayerTest, DressesItsWeaponsAndSkinFromTheRecord) {
    GameManager::Catalogue c;
    c.weapons = {item("Central", TypeItem::Central, weaponTemplate("C")),
                 item("Lateral", TypeItem::Lateral, weaponTemplate("L")),
                 item("Extreme", TypeItem::Extreme, weaponTemplate("E"))};
    c.skins = {item("Standart", TypeItem::Skin, skinTemplate())};
    // The capture must exist before the rig, since weapons and skin are spawned while the rig is
    // being constructed.
    LogLines log;
    PlayerRig r(c);
    const int central = log.indexOf("Spawn Weapon Player C: Central");
    const int lateral = log.indexOf("Spawn Weapon Player L: Lateral");
    const int extreme = log.indexOf("Spawn Weapon Player E: Extreme");
    const int skin = log.indexOf("Spawn Skin Player: Standart");
    // Checked first because a negative index for a missing line would still satisfy the order
    // comparisons below.
    ASSERT_GE(central, 0);
    EXPECT_LT(central, lateral);
    EXPECT_LT(lateral, extreme);
    EXPECT_LT(extreme, skin);

    engine::Transform& t = r.player->object().transform();
    // Children follow the spawn order: three weapons at 0 to 2, then the skin at 3.
    ASSERT_EQ(t.childCount(), 4u);
    EXPECT_EQ(r.player->attackWeaponR.size(), 1u) << "the central weapon fires on Fire2";
    EXPECT_EQ(r.player->attackWeapon.size(), 2u) << "lateral and extreme on Fire1";
    EXPECT_EQ(r.health->sprite.get(), t.child(3)->find("Hull")->object().getComponent<engine::SpriteRenderer>())
        << "the skin's sprite blinks";

    // After the fly-in every frame runs both lists once.
    r.flyIn();
    auto* c0 = t.child(0)->object().getComponent<CountingWeapon>();
    const int before = c0->calls;
    r.s.h.frames(3);
    EXPECT_EQ(c0->calls - before, 3);
}

TEST(PlayerTest, FliesInTwoUnitsATickToTenUnitsAboveTheBottomOfItsBox) {
    PlayerRig r;
    // These are half sizes, so the lower edge is at -95 and the goal, 10 units above it, is at
    // -85. From -150, 31 ticks of 2 units give -88.
    EXPECT_EQ(r.player->scaleMap, (Vec2{220, 95}));
    r.s.h.frames(1);
    EXPECT_EQ(r.player->point, (Vec2{0, -85}));
    const int frames = r.flyIn();
    EXPECT_LT(frames, 500);
    const engine::Vec3 p = r.player->GetTransform()->position();
    EXPECT_EQ(p.x, 0);
    EXPECT_LT(std::fabs(p.y - -85), 5.0f);
    EXPECT_EQ(p.z, 0);
    // On arrival the goal point is replaced by the place where the character stopped, so it does
    // not jump the last 3 units.
    EXPECT_EQ(r.player->point, p.xy());
    // 2 units per physics tick; -90 is 5 away, not below 5: it stops at -88, after 31 ticks.
    EXPECT_NEAR(p.y, -88, 1e-4);
}

TEST(PlayerTest, WithoutInputItDeceleratesAndStaysInsideItsBox) {
    PlayerRig r;
    r.flyIn();
    r.player->curVelocityMov = {800, 0};  // still moving right when the stick is let go
    const float x0 = r.player->GetTransform()->position().x;
    r.s.h.frames(10);
    const float x1 = r.player->GetTransform()->position().x;
    // This stretch is three times as long as the first one and must still cover less ground, which
    // holds only if the speed falls.
    r.s.h.frames(30);
    const float x2 = r.player->GetTransform()->position().x;
    EXPECT_GT(x1, x0);
    EXPECT_LT(x2 - x1, x1 - x0) << "slowing down";
    EXPECT_LT(std::fabs(r.player->curVelocityMov.x), 1.0f);

    // All three axes are off at once: x 400 comes back to 220, y -300 to -95, and z 5 to 0.
    r.player->GetTransform()->setPosition({400, -300, 5});
    r.s.h.frames(1);
    EXPECT_EQ(r.player->GetTransform()->position(), (engine::Vec3{220, -95 - 0, 0})) << "clamped onto the edge";
}

TEST(PlayerTest, ASecondCharacterNeverReadsTheFireButtons) {
    PlayerRig r;
    Player* second = r.spawn({0, -150});  // straight below the goal, or its fly-in never ends
    EXPECT_EQ(second->indexPlayer, 1);
    EXPECT_EQ(Player::GetPlayers().size(), 2u);
    // The loop watches the first character alone. The second starts at the same height and should
    // be done by then, which the next line makes sure of.
    r.flyIn();
    ASSERT_FALSE(second->start);
    // Both flags are set by hand. One frame clears the first and leaves the second as it was, so
    // neither comes from a button.
    second->attack = true;
    second->attackR = true;
    r.s.h.frames(1);
    EXPECT_FALSE(second->attack);
    EXPECT_TRUE(second->attackR) << "keeps its last value";
}

TEST(PlayerTest, PortraitIndexFollowsTheHealthFraction) {
    struct Case {
        int health, max;
        std::size_t count;
        int want;
    };
    // The fraction is multiplied by the last index and cut off: 99/100 of 4 is 3.96 and gives 3,
    // 1/3 of 4 is 1.33 and gives 1. A maximum of 0 gives the first portrait, and an empty set
    // gives -1, which is no valid index.
    const Case cases[] = {
        {100, 100, 5, 4}, {50, 100, 5, 2}, {1, 3, 5, 1}, {0, 100, 5, 0}, {99, 100, 5, 3},
        {10, 10, 1, 0},   {5, 0, 5, 0},    {5, 10, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Player::PortraitIndex(c.health, c.max, c.count), c.want) << c.health << "/" << c.max << " of " << c.count;
}

TEST(PlayerTest, DeathIsCountedAfterTheFlyInThenTheCharacterShrinksAndLeavesTheList) {
    PlayerRig r;
    const int deaths = r.s.data().NumberOfDeaths();
    // The health runs out while the character is still flying in. Health reports the death at
    // once, but the record counts it only after arrival.
    r.health->setHealth(0);
    r.s.h.frames(5);
    EXPECT_TRUE(r.health->Death());
    EXPECT_TRUE(r.player->start) << "keeps rising";
    EXPECT_EQ(r.s.data().NumberOfDeaths(), deaths);
    r.flyIn();
    r.s.h.frames(1);
    EXPECT_EQ(r.s.data().NumberOfDeaths(), deaths + 1);
    EXPECT_TRUE(r.player->Death());
    EXPECT_FALSE(r.box->enabled()) << "the collider is dropped";
    EXPECT_LT(r.player->GetTransform()->localScale().x, 1.0f);
    r.s.h.frames(10);
    EXPECT_EQ(r.s.data().NumberOfDeaths(), deaths + 1) << "once";
    // The character is still listed while it shrinks. Code that walks the list can therefore meet
    // a dead player.
    EXPECT_EQ(Player::GetPlayers().size(), 1u);
    r.s.h.seconds(1);
    EXPECT_TRUE(Player::GetPlayers().empty()) << "gone with its object";
    EXPECT_EQ(Player::GetRandomPlayer(), nullptr);
}
