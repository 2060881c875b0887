#include <gtest/gtest.h>

#include "ActorKit.h"
#include "actors/AddScorePassive.h"
#include "actors/Armor.h"
#include "actors/BonusManager.h"
#include "actors/Health.h"
#include "actors/Player.h"
#include "actors/Regeneration.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

using namespace game;
using actors_test::RecordScene;

namespace {

// A player character with 100 hit points and a bonus manager, past its fly-in,
// stepped at 50 frames a second.
struct BonusRig {
    RecordScene s;
    Player* player = nullptr;
    Health* health = nullptr;
    BonusManager* manager = nullptr;
    BonusRig() : s(0.02f) {
        engine::Object* o = s.h.world().createObjectForBuilding("Player");
        o->tag = "Player";
        o->transform().setPosition({0, -100, 0});
        health = o->addComponent<Health>();
        health->hero = heroes::Player;
        health->_health = health->_maxhealth = 100;
        health->time = 1;
        player = o->addComponent<Player>();
        player->health = health;
        player->speed = 60;
        manager = o->addComponent<BonusManager>();
        manager->player = player;
        s.h.world().finishBuilding(o);
        for (int f = 0; player->start && f < 500; ++f) s.h.frames(1);
        health->_maxhealth = 100;
        health->setHealth(100);
    }
    // A bonus of kind T as a child of the player, handed to the manager.
    // Started at once unless `start` is false; `child` false leaves it outside the
    // player, as a bonus spawned from a template is.
    template <class T>
    T* add(float duration, bool child = true, bool start = true) {
        engine::Object* o = s.h.world().createObjectForBuilding("Bonus", child ? &player->object() : nullptr);
        T* b = o->template addComponent<T>();
        b->Duration = duration;
        s.h.world().finishBuilding(o);
        if (start) manager->AddBonus(o);
        return b;
    }
    // Hits or heals land in the physics tick, before the manager's frame tick.
    void hitTo(int hp) { health->setHealth(hp); }
    void frame() { s.h.frames(1); }
};

}  // namespace

TEST(BonusesTest, ArmorTakesHitsBackWhileItHasChargesAndTime) {
    {
        BonusRig r;
        r.hitTo(80);
        auto* armor = r.add<Armor>(100);
        armor->Charges = 3;
        engine::Ref<engine::Object> obj(&armor->object());
        EXPECT_EQ(armor->startHealth, 80);
        r.hitTo(70);
        r.frame();
        EXPECT_EQ(r.health->health(), 80);
        EXPECT_FLOAT_EQ(armor->Charges, 2);
        // A hit and a heal netting above the mark leave the charges alone; what lies
        // above the mark is not protected.
        r.hitTo(60);
        r.hitTo(85);
        r.frame();
        EXPECT_EQ(r.health->health(), 85);
        r.hitTo(82);
        r.frame();
        EXPECT_EQ(r.health->health(), 82);
        EXPECT_FLOAT_EQ(armor->Charges, 2);
        // Two more hits use it up; it removes itself in the frame of the last one.
        r.hitTo(50);
        r.frame();
        EXPECT_EQ(r.health->health(), 80);
        ASSERT_TRUE(obj);
        r.hitTo(1);
        r.frame();
        EXPECT_EQ(r.health->health(), 80);
        EXPECT_FALSE(obj) << "gone in the frame its charges ran out";
        r.hitTo(40);
        r.frame();
        EXPECT_EQ(r.health->health(), 40);
        EXPECT_TRUE(r.manager->bonuses.empty());
    }
    {
        // A lethal hit is absorbed before the death is decided at the end of the frame.
        BonusRig r;
        auto* armor = r.add<Armor>(100);
        armor->Charges = 1;
        r.hitTo(0);
        r.s.h.frames(5);
        EXPECT_EQ(r.health->health(), 100);
        EXPECT_FALSE(r.health->Death());
        EXPECT_FALSE(r.player->Death());
    }
    {
        // Duration 10: still there at 10 s, removed in the first frame past it.
        BonusRig r;
        auto* armor = r.add<Armor>(10);
        armor->Charges = 5;
        engine::Ref<engine::Object> obj(&armor->object());
        int frames = 0;
        while (obj && frames < 1000) {
            r.frame();
            ++frames;
        }
        EXPECT_GE(frames, 501);
        EXPECT_LE(frames, 503);
    }
}

TEST(BonusesTest, ArmorOnADeadOrMissingPlayerEndsWithoutTouchingIt) {
    {
        // A hit landing after the manager's frame tick kills the player before the
        // armour can take it back; dead hit points cannot be restored, so the armour
        // ends at once instead of spending a charge a frame on them.
        BonusRig r;
        r.hitTo(0);
        r.s.h.frames(3);
        ASSERT_TRUE(r.health->Death());
        auto* armor = r.add<Armor>(100, true, false);
        armor->Charges = 5;
        engine::Ref<engine::Object> obj(&armor->object());
        r.manager->AddBonus(armor);
        armor->startHealth = 100;  // the mark from before the hit
        r.frame();
        EXPECT_EQ(r.health->health(), 0);
        EXPECT_FALSE(obj);
    }
    {
        // Bonuses outside the player (spawned from a template) do not outlive it and
        // its manager: nobody would update or end them.
        BonusRig r;
        std::vector<engine::Ref<engine::Object>> objs;
        auto* a = r.add<Armor>(100, false);
        a->Charges = 5;
        objs.emplace_back(&a->object());
        objs.emplace_back(&r.add<ArmorPassive>(1, false)->object());
        auto* g = r.add<Regeneration>(100, false);
        g->Force = 50;
        objs.emplace_back(&g->object());
        objs.emplace_back(&r.add<RegenerationPassive>(1, false)->object());
        objs.emplace_back(&r.add<AddScorePassive>(1, false)->object());
        engine::Ref<BonusManager> manager(r.manager);
        r.s.h.world().destroy(&r.player->object());
        r.s.h.frames(3);
        EXPECT_FALSE(manager);
        for (auto& o : objs) EXPECT_FALSE(o);
    }
}

TEST(BonusesTest, PassiveArmorGivesBackAPercentTruncated) {
    struct Case {
        int percent, mark, hitTo, expected;
    };
    const Case cases[] = {
        {50, 100, 90, 95},  // 5 back
        {50, 95, 94, 94},   // 0.5 truncates to 0
        {33, 100, 70, 79},  // 9.9 truncates to 9
        {1, 100, 1, 1},     // 0.99 truncates to 0
        {100, 100, 1, 100},
        {50, 100, 0, 50},   // a lethal hit is halved too
    };
    for (const Case& c : cases) {
        BonusRig r;
        r.hitTo(c.mark);
        auto* armor = r.add<ArmorPassive>(1);
        armor->PassiveArmor = c.percent;
        r.hitTo(c.hitTo);
        r.frame();
        EXPECT_EQ(r.health->health(), c.expected) << c.percent << "% of " << c.mark << " - " << c.hitTo;
        EXPECT_EQ(armor->startHealth, c.expected) << "the mark follows the loss";
    }
    {
        // The mark never follows a heal upward; the bonus lasts until the player dies,
        // which takes hits until the halves truncate to nothing.
        BonusRig r;
        auto* armor = r.add<ArmorPassive>(1);
        engine::Ref<engine::Object> obj(&armor->object());
        r.hitTo(90);
        r.frame();
        r.hitTo(100);
        r.frame();
        EXPECT_EQ(armor->startHealth, 95);
        r.hitTo(97);
        r.frame();
        EXPECT_EQ(r.health->health(), 97);
        r.s.h.seconds(30);
        EXPECT_TRUE(obj) << "no duration of its own";
        std::vector<int> left;
        for (int f = 0; f < 20 && !r.health->Death(); ++f) {
            r.hitTo(0);
            r.frame();
            left.push_back(r.health->health());
        }
        EXPECT_EQ(left, (std::vector<int>{47, 23, 11, 5, 2, 1, 0}));
        r.s.h.frames(3);
        EXPECT_TRUE(r.player->Death());
        EXPECT_FALSE(obj);
    }
}

TEST(BonusesTest, RegenerationHealsByThePlayerLevel) {
    {
        // Force 2 at player level 3: a heal of 3 every 26 frames of 0.02 s.
        BonusRig r;
        r.s.data().SetPlayerExperience(2400);
        ASSERT_EQ(r.s.data().PlayerLevel(), 3);
        r.hitTo(40);
        auto* regen = r.add<Regeneration>(10);
        regen->Force = 2;
        EXPECT_EQ(regen->playerLevel, 3);
        engine::Ref<engine::Object> obj(&regen->object());
        // The first heal once the accumulator passes 1 (25 or 26 frames, as the float
        // sum falls), then one per 25 frames.
        r.s.h.frames(24);
        EXPECT_EQ(r.health->health(), 40);
        r.s.h.frames(2);
        EXPECT_EQ(r.health->health(), 43);
        r.s.h.frames(25);
        EXPECT_EQ(r.health->health(), 46);
        r.s.h.frames(199);  // 5 s in all
        const int healed = r.health->health() - 40;
        EXPECT_EQ(healed % 3, 0);
        EXPECT_GE(healed, 9 * 3);
        EXPECT_LE(healed, 10 * 3);
        r.hitTo(99);
        r.s.h.frames(26);
        EXPECT_EQ(r.health->health(), 100) << "the setter clamps at the maximum";
        r.s.h.seconds(5.1);
        EXPECT_FALSE(obj) << "timed: gone after its 10 s";
    }
    {
        // A Force above the frame rate heals once a frame and lets the rest pile up.
        BonusRig r;
        r.hitTo(10);
        auto* regen = r.add<RegenerationPassive>(1);
        regen->Force = 100;  // 2 a frame
        r.s.h.frames(10);
        const int level = r.s.data().PlayerLevel();
        ASSERT_GT(level, 0);
        EXPECT_EQ(r.health->health(), 10 + 10 * level);
        EXPECT_NEAR(regen->_force, 10, 0.01);
    }
    {
        // The passive one counts no time and ends with the player's death.
        BonusRig r;
        auto* regen = r.add<RegenerationPassive>(1);
        regen->Force = 0.5f;
        engine::Ref<engine::Object> obj(&regen->object());
        r.hitTo(50);
        r.s.h.seconds(10.1);
        EXPECT_EQ(r.health->health(), 50 + 5 * r.s.data().PlayerLevel());
        EXPECT_FLOAT_EQ(regen->_duration, 0);
        EXPECT_TRUE(obj);
        r.hitTo(0);
        r.s.h.frames(3);
        EXPECT_TRUE(r.player->Death());
        EXPECT_FALSE(obj);
    }
}

TEST(BonusesTest, AddScorePassivePaysAPointAboutEveryFiveSeconds) {
    BonusRig r;
    const int before = r.s.data().PlayerScore();
    auto* score = r.add<AddScorePassive>(1);
    EXPECT_FLOAT_EQ(score->ScoreInSec, 0.2f);
    engine::Ref<engine::Object> obj(&score->object());
    r.s.h.seconds(4.9);
    EXPECT_EQ(r.s.data().PlayerScore(), before);
    r.s.h.seconds(0.2);
    EXPECT_EQ(r.s.data().PlayerScore(), before + 1);
    r.s.h.seconds(5);
    EXPECT_EQ(r.s.data().PlayerScore(), before + 2);
    EXPECT_TRUE(obj);
    r.hitTo(0);
    r.s.h.frames(3);
    EXPECT_FALSE(obj) << "ends with the player";
}

TEST(BonusesTest, BarShowsEachBonusWithItsRemainingTime) {
    BonusRig r;
    engine::Object* canvas = r.s.h.world().createObject("Bar");
    auto* bar = canvas->addComponent<engine::ui::UiRect>();
    r.manager->uiBonuses = bar;
    std::vector<engine::ui::Image*> slots;
    for (int i = 0; i < 3; ++i) {
        engine::Object* o = r.s.h.world().createObject("Slot", canvas);
        o->addComponent<engine::ui::UiRect>();
        slots.push_back(o->addComponent<engine::ui::Image>());
        r.manager->bonusesImage.emplace_back(slots.back());
    }
    auto icon = [](int) { return std::make_shared<engine::Sprite>(); };
    std::vector<Regeneration*> b;
    for (int i = 0; i < 4; ++i) {
        // Timed regenerations of 10 s with nothing to heal: only their time runs.
        b.push_back(r.add<Regeneration>(10));
        b.back()->Icon = icon(i);
    }
    EXPECT_FLOAT_EQ(bar->size().x, 64);
    r.s.h.seconds(5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[static_cast<std::size_t>(i)]->sprite, b[static_cast<std::size_t>(i)]->Icon);
        EXPECT_NEAR(slots[static_cast<std::size_t>(i)]->fillAmount, 0.5, 0.01);
    }
    EXPECT_NEAR(b[3]->_duration, 5, 0.03) << "the fourth runs without a slot";
    // Removing the second moves the third and fourth left; the bar narrows.
    auto third = b[2]->Icon, fourth = b[3]->Icon;
    r.s.h.world().destroy(&b[1]->object());
    r.s.h.frames(2);
    EXPECT_FLOAT_EQ(bar->size().x, 48);
    EXPECT_EQ(slots[1]->sprite, third);
    EXPECT_EQ(slots[2]->sprite, fourth);
    r.s.h.world().destroy(&b[3]->object());
    r.s.h.world().destroy(&b[2]->object());
    r.s.h.frames(2);
    EXPECT_FLOAT_EQ(bar->size().x, 16);
    EXPECT_EQ(slots[1]->sprite, third) << "a slot past the count keeps its last picture";
    EXPECT_TRUE(slots[0]->object().activeSelf());
    EXPECT_FALSE(slots[1]->object().activeSelf()) << "but is not shown";
    EXPECT_FALSE(slots[2]->object().activeSelf());
    r.s.h.seconds(4.8);
    EXPECT_NEAR(slots[0]->fillAmount, 0.0, 0.03);
}
