// The combat of a level in one headless scene: the player's ship flies in, moves
// under scripted input and fires each kind of weapon; enemies fly in, roam, fire,
// are shot down and grant their score and experience. Everything comes from the
// game's templates, and the input travels the platform's event pump.
#include <gtest/gtest.h>

#include <sstream>

#include "ActorKit.h"
#include "actors/ActorComponents.h"
#include "actors/Dive.h"
#include "actors/Enemy.h"
#include "actors/Health.h"
#include "actors/Laser.h"
#include "actors/Ognemet.h"
#include "actors/Player.h"
#include "actors/Shield.h"
#include "actors/SpawnManagerLink.h"
#include "actors/Standart.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneData.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsData.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiComponents.h"
#include "presentation/PresentationComponents.h"

using namespace game;
using actors_test::item;
using engine::Vec2;

namespace {

engine::TemplateRef tmpl(const std::string& name) {
    auto t = engine::Assets::get<const engine::ObjectTemplate>("template", name);
    EXPECT_TRUE(t) << name;
    return t;
}

// The headless platform, input, sound and the registered components around a world
// with a game manager whose catalogue dresses the given weapons.
class CombatScene {
public:
    CombatScene() {
        engine::Application::setHeadless(true);
        engine::PlatformOptions po;
        po.headless = true;
        po.width = 480;
        po.height = 270;
        ok = engine::Platform::init(po);
        engine::Input::start();
        engine::Input::reset();
        engine::InputMapping::setBindings(engine::InputBindings::defaults());
        engine::Input::connect(engine::Platform::sdlEvents());
        engine::Audio::start(true);
        engine::registerDataComponents();
        engine::registerAudioComponents();
        engine::registerRenderComponents();
        engine::registerPhysicsComponents();
        engine::registerUiComponents();
        registerActorComponents();
        registerSoundComponents();
        engine::Platform::attach(scene.h.world());
    }
    // Gives the game manager a catalogue and dresses its items in a fresh record.
    void dress(GameManager::Catalogue c) {
        scene.gm->setCatalogue(std::move(c));
        scene.gm->data().NewData();
    }
    ~CombatScene() {
        scene.h.world().clear();
        engine::Platform::detach(scene.h.world());
        engine::Input::disconnect(engine::Platform::sdlEvents());
        engine::Input::shutdown();
        engine::Audio::shutdown();
        engine::Platform::shutdown();
    }
    void script(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        input = engine::ScriptedInput::parse(in, "combat.input", error);
        ASSERT_TRUE(input) << error;
    }
    void runTo(long long target) {
        while (frame < target) frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (input) input->inject(frame);
            scene.h.frames(1);
            ++frame;
        }
    }
    engine::Object* spawn(const std::string& name, Vec2 at) {
        return scene.h.world().spawn(*tmpl(name), {at.x, at.y, 0});
    }
    // Objects spawned from a template that are alive now.
    int count(const std::string& name) {
        int n = 0;
        for (engine::Object* o : scene.h.world().rootObjects()) n += o->name == name;
        return n;
    }
    // An enemy from its template held in place as a target.
    Enemy* target(const std::string& name, Vec2 at) {
        Enemy* e = spawn(name, at)->getComponent<Enemy>();
        e->start = false;
        e->speed = 0;
        e->CooldownAttack = 1000;
        return e;
    }

    actors_test::RecordScene scene{1.0f / 60};
    std::optional<engine::ScriptedInput> input;
    long long frame = 0;
    bool ok = false;
};

GameManager::Catalogue dressed(const char* central, const char* lateral, const char* extreme) {
    GameManager::Catalogue c;
    c.weapons = {item(central, TypeItem::Central, engine::Assets::get<const engine::ObjectTemplate>("template", central)),
                 item(lateral, TypeItem::Lateral, engine::Assets::get<const engine::ObjectTemplate>("template", lateral)),
                 item(extreme, TypeItem::Extreme, engine::Assets::get<const engine::ObjectTemplate>("template", extreme))};
    c.skins = {item("Standart", TypeItem::Skin, engine::Assets::get<const engine::ObjectTemplate>("template", "SkinStandart"))};
    return c;
}

}  // namespace

TEST(CombatScene, ThePlayerFliesInMovesAndFiresEachWeaponKind) {
    CombatScene s;
    ASSERT_TRUE(s.ok);
    s.dress(dressed("WeaponLaser", "WeaponGunFast", "WeaponOgnemet"));
    s.script("70 key down Space\n"     // Fire1: the lateral gun and the extreme flame thrower
             "130 key up Space\n"
             "170 key down K\n"        // Fire2: the central laser
             "210 key up K\n"
             "290 key down D\n"
             "330 key up D\n");
    Player* player = s.spawn("Player", {0, -150})->getComponent<Player>();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->GetTransform()->childCount(), 4u) << "three weapons and the skin";
    Health* hp = player->Health();
    EXPECT_EQ(hp->sprite.get(), player->GetTransform()->child(3)->object().getComponent<engine::SpriteRenderer>());

    // The fly-in: 2 units a tick from -150 until within 5 of -85.
    s.runTo(60);
    ASSERT_FALSE(player->start);
    EXPECT_NEAR(player->GetTransform()->position().y, -88, 1e-3);

    // A scout held straight above: the gun's shots climb into it.
    Enemy* scout = s.target("EnemyScout", {0, 40});
    engine::Ref<engine::Object> scoutRef(&scout->object());
    engine::Ref<Health> scoutHp(scout->Health());
    const int kills = s.scene.data().NumberOfKills(), score = s.scene.data().PlayerScore();
    const int experience = s.scene.data().PlayerExperience(), damage = s.scene.data().NumberOfDamage;
    auto* gun = player->GetTransform()->child(1)->object().getComponent<Standart>();
    auto* flame = player->GetTransform()->child(2)->object().getComponent<Ognemet>();
    auto* nozzle = flame->object().transform().find("Nozzle")->object().getComponent<engine::ParticleSystem>();
    ASSERT_TRUE(gun && flame && nozzle);
    s.runTo(100);  // Space held since 70
    EXPECT_TRUE(player->attack);
    EXPECT_GE(s.count("BulletFast"), 1);
    EXPECT_GE(s.count("BulletFlame"), 1) << "the flame thrower spawns its damage triggers";
    EXPECT_TRUE(nozzle->isPlaying()) << "and shows its flame";
    s.runTo(140);  // released at 130
    EXPECT_FALSE(player->attack);
    EXPECT_FALSE(nozzle->isPlaying());
    ASSERT_TRUE(scoutHp);
    EXPECT_TRUE(scoutHp->Death()) << "the scout was shot down";
    EXPECT_EQ(s.scene.data().NumberOfKills(), kills + 1);
    EXPECT_EQ(s.scene.data().PlayerScore() - score, 10);
    EXPECT_EQ(s.scene.data().PlayerExperience() - experience, 10);
    EXPECT_GE(s.scene.data().NumberOfDamage - damage, 12) << "its 12 hit points were counted";
    s.runTo(165);
    EXPECT_FALSE(scoutRef) << "and removed 0.6 s after its death";

    // A cruiser above for the laser, once the last shells have flown past: the
    // ray stays open 1.5 s and burns 40 hit points a second.
    Enemy* cruiser = s.target("BossCruiser", {0, 60});
    Health* cruiserHp = cruiser->Health();
    const int before = cruiserHp->health();
    auto* laser = player->GetTransform()->child(0)->object().getComponent<Laser>();
    s.runTo(180);  // K held since 170
    EXPECT_TRUE(player->attackR);
    EXPECT_TRUE(laser->weaponStructs[0]._attack);
    s.runTo(280);  // released at 210; the ray closed at about 260
    EXPECT_FALSE(laser->weaponStructs[0]._attack);
    EXPECT_NEAR(before - cruiserHp->health(), 60, 2) << "1.5 s at 40 hit points a second";

    // Moving right under "D", inside the box, in whole pixels.
    const float x0 = player->GetTransform()->position().x;
    s.runTo(330);
    const float x1 = player->GetTransform()->position().x;
    EXPECT_GT(x1 - x0, 20);
    EXPECT_LE(x1, 220);
    EXPECT_EQ(x1, std::trunc(x1));
    s.runTo(360);
    EXPECT_NEAR(player->GetTransform()->position().x, x1, 3) << "stops soon after the key is let go";
}

TEST(CombatScene, EnemiesFlyInRoamFireAndAreShotDownForTheirReward) {
    CombatScene s;
    ASSERT_TRUE(s.ok);
    s.dress(dressed("WeaponLighting", "WeaponGunHeavy", "WeaponGunFast"));
    engine::Random::seed(3);
    Player* player = s.spawn("Player", {0, -150})->getComponent<Player>();
    ASSERT_TRUE(player);
    Enemy* scout = s.spawn("EnemyScout", {-60, 200})->getComponent<Enemy>();
    Enemy* fighter = s.spawn("EnemyFighter", {60, 200})->getComponent<Enemy>();
    ASSERT_TRUE(scout && fighter);
    EXPECT_EQ(scout->point.y, 115) << "fly-in goal on the top edge of the box";

    const Vec2 flyInGoal = scout->point;
    int frames = 0;
    bool checked = false;
    while ((scout->start || fighter->start) && frames < 1200) {
        s.frames(1);
        ++frames;
        if (!scout->start && !checked) {
            checked = true;
            EXPECT_LT(Vec2::distance(scout->GetTransform()->position().xy(), flyInGoal), 5.0f);
            EXPECT_EQ(scout->point, scout->GetTransform()->position().xy());
        }
    }
    ASSERT_FALSE(scout->start);
    ASSERT_FALSE(fighter->start);

    // Roaming and firing for five seconds.
    const Vec2 p0 = scout->GetTransform()->position().xy();
    const Vec2 goal0 = scout->point;
    int shots = 0;
    for (int f = 0; f < 300; ++f) {
        s.frames(1);
        shots = std::max(shots, s.count("BulletEnemy"));
    }
    EXPECT_GT(shots, 0) << "bursts of enemy shots";
    EXPECT_NE(scout->GetTransform()->position().xy(), p0) << "it roams";
    EXPECT_NE(scout->point, goal0) << "and has drawn new goals";

    // The layers: enemy shots hurt the player, the player's own shots pass it by,
    // and a pickup ignores enemies but is taken by the player.
    {
        Health* php = player->Health();
        const int h0 = php->health();
        const Vec2 at = player->GetTransform()->position().xy();
        engine::Ref<engine::Object> own(s.spawn("BulletFast", at));
        s.frames(2);
        EXPECT_EQ(php->health(), h0);
        EXPECT_TRUE(own) << "a player shot does not meet the player";
        s.spawn("BulletEnemy", at);
        s.frames(2);
        EXPECT_EQ(php->health(), h0 - 6);
        engine::Ref<engine::Object> coin(s.spawn("PickupScore", scout->GetTransform()->position().xy()));
        s.frames(2);
        EXPECT_TRUE(coin) << "enemies do not take pickups";
        const int score0 = s.scene.data().PlayerScore();
        coin->transform().setPosition(player->GetTransform()->position());
        s.frames(2);
        EXPECT_FALSE(coin);
        EXPECT_GE(s.scene.data().PlayerScore() - score0, 10);
    }

    // Heavy shells fired into each of them.
    const int kills = s.scene.data().NumberOfKills(), score = s.scene.data().PlayerScore();
    const int experience = s.scene.data().PlayerExperience();
    engine::Ref<engine::Object> scoutRef(&scout->object()), fighterRef(&fighter->object());
    for (int i = 0; i < 4 && (scoutRef || fighterRef); ++i) {
        for (Enemy* e : {scout, fighter}) {
            engine::Ref<engine::Object> alive(e == scout ? scoutRef : fighterRef);
            if (!alive || e->Death()) continue;
            s.spawn("BulletHeavy", e->GetTransform()->position().xy());
        }
        s.frames(2);
    }
    EXPECT_TRUE(fighter->Death() || !fighterRef);
    EXPECT_EQ(s.scene.data().NumberOfKills(), kills + 2);
    EXPECT_EQ(s.scene.data().PlayerScore() - score, 10 + 20);
    EXPECT_EQ(s.scene.data().PlayerExperience() - experience, 10 + 20);
    EXPECT_GE(s.count("EffectExplosionSmall"), 1);
    // The fighter drifts away off the screen before its removal; the scout shrinks in place.
    if (fighterRef) {
        const float y0 = fighter->GetTransform()->position().y;
        s.frames(30);
        if (fighterRef) {
            EXPECT_LT(fighter->GetTransform()->position().y, y0);
        }
    }
    s.frames(120);
    EXPECT_FALSE(scoutRef);
    EXPECT_FALSE(fighterRef);

    // The lightning gun (Fire2) and the heavy gun's salvo of three (Fire1).
    Enemy* bomber = s.target("EnemyBomber", {player->GetTransform()->position().x, 40});
    engine::Ref<Health> bomberHp(bomber->Health());
    const long long f = s.frame;
    s.script(std::to_string(f + 2) + " key down K\n" + std::to_string(f + 20) + " key up K\n" +
             std::to_string(f + 60) + " key down J\n" + std::to_string(f + 62) + " key up J\n");
    auto* body = bomber->object().transform().find("Body")->object().getComponent<engine::SpriteRenderer>();
    int white = 0;
    for (long long i = f + 1; i <= f + 40; ++i) {
        s.runTo(i);
        if (body->flash > 0) ++white;
        if (i == f + 10) EXPECT_LT(bomberHp->health(), 45) << "the lightning ray burns it";
    }
    // Under a ray that hurts every physics step the hull flashes now and then, not for good.
    EXPECT_GT(white, 0) << "its hull flashes white";
    EXPECT_LT(white, 20);
    s.runTo(f + 60);
    ASSERT_TRUE(bomberHp);
    EXPECT_TRUE(bomberHp->Death()) << "0.5 s at 90 a second takes its 45 hit points";
    s.runTo(f + 62);
    EXPECT_EQ(s.count("BulletHeavy"), 3) << "three barrels fire together";
}

// Each weapon the store sells beside the first six, dressed alone in its slot and
// fired with that slot's button at a bomber held where its shots, rays or flames
// go: it hurts the bomber, and the record counts the shots and the hits. A template
// whose shots miss their layer, whose ray finds nothing or whose nozzles spawn nothing
// fails here by name.
TEST(CombatScene, EveryStoreWeaponHurtsAnEnemyInItsLine) {
    struct Case {
        const char* weapon;
        TypeItem slot;
        Vec2 target;  // the player stops at about (0, -88)
    };
    const Case cases[] = {
        {"WeaponGunNeedle", TypeItem::Central, {0, 40}},
        {"WeaponLaserPulse", TypeItem::Central, {0, 40}},
        {"WeaponGunWing", TypeItem::Lateral, {9, 40}},        // the right wing's barrel
        {"WeaponLightingStorm", TypeItem::Lateral, {0, 40}},
        {"WeaponOgnemetWing", TypeItem::Extreme, {12, -50}},  // the right wingtip's flame, short reach
        {"WeaponRocket", TypeItem::Extreme, {60, 60}},        // off the line: the rockets home in
    };
    engine::Ref<engine::Object> enemy;  // what the level's spawn manager would answer a homing rocket
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        CombatScene s;
        ASSERT_TRUE(s.ok);
        GameManager::Catalogue catalogue;
        auto weapon = item(c.weapon, c.slot, tmpl(c.weapon));
        catalogue.weapons = {weapon};
        s.dress(std::move(catalogue));
        // Fire2 (K) fires the central weapon, Fire1 (Space) the lateral and extreme ones.
        const std::string key = c.slot == TypeItem::Central ? "K" : "Space";
        s.script("70 key down " + key + "\n");
        Player* player = s.spawn("Player", {0, -150})->getComponent<Player>();
        ASSERT_TRUE(player);
        ASSERT_EQ(player->GetTransform()->childCount(), 1u) << "the weapon alone";
        s.runTo(60);
        Enemy* bomber = s.target("EnemyBomber", c.target);
        enemy = &bomber->object();
        SpawnManagerLink::connect(bomber, {.gain = [] { return 1.0f; }, .randomEnemy = [&enemy] { return enemy; }});
        Health* hp = bomber->Health();
        hp->_maxhealth = 100000;
        hp->setHealth(100000);
        s.runTo(250);  // three seconds of fire
        EXPECT_LT(hp->health(), 100000 - 20) << "at " << c.target.x << ", " << c.target.y;
        // The record counts the player's shots, and those that hurt the bomber as hits.
        const auto& d = s.scene.data();
        EXPECT_GT(d.NumberOfShots, 0);
        EXPECT_GT(d.NumberOfHits, 0);
        EXPECT_LE(d.NumberOfHits, d.NumberOfShots);
        SpawnManagerLink::disconnect(bomber);
    }
}

// The movement and defence patterns of the later chapters, on their own templates:
// the wasp's sway, the diver's rush at the pilot and back, and the warden's shield,
// which stops shots at the ring and at the hull alike until it breaks.
TEST(CombatScene, EnemiesSwayDiveAndHideBehindShields) {
    CombatScene s;
    ASSERT_TRUE(s.ok);
    s.dress(dressed("WeaponGunFast", "WeaponGunHeavy", "WeaponGunTwin"));
    engine::Random::seed(5);
    Player* player = s.spawn("Player", {0, -100})->getComponent<Player>();
    ASSERT_TRUE(player);

    {
        // Held in place, the wasp still sways ±40 along x, once every 2.5 s; dead, it stops.
        Enemy* wasp = s.target("EnemyWasp", {0, 80});
        const Vec2 p0 = wasp->GetTransform()->position().xy();
        float lo = p0.x, hi = p0.x;
        for (int f = 0; f < 150; ++f) {
            s.frames(1);
            const Vec2 p = wasp->GetTransform()->position().xy();
            lo = std::min(lo, p.x), hi = std::max(hi, p.x);
            EXPECT_EQ(p.y, p0.y);
        }
        EXPECT_NEAR(hi - p0.x, 40, 1.5f);
        EXPECT_NEAR(p0.x - lo, 40, 1.5f);
        EXPECT_NEAR(wasp->GetTransform()->position().x, p0.x, 1.5f) << "a whole sway brings it back";
        wasp->Health()->setHealth(0);
        s.frames(2);
        const float x = wasp->GetTransform()->position().x;
        s.frames(20);
        EXPECT_EQ(wasp->GetTransform()->position().x, x) << "no sway while dying";
    }

    {
        // The diver roams the upper half, then rushes at the pilot's place at three times
        // its speed, and climbs back to a goal in the upper half at its own speed.
        Enemy* diver = s.spawn("EnemyDiver", {80, 60})->getComponent<Enemy>();
        diver->start = false;
        diver->SetPoint();
        const float speed = diver->speed;
        auto* dive = diver->object().getComponent<Dive>();
        ASSERT_TRUE(dive);
        int frames = 0;
        while (!dive->Diving() && frames < 600) s.frames(1), ++frames;
        ASSERT_TRUE(dive->Diving());
        EXPECT_GT(frames / 60.0f, dive->Cooldown - 0.1f);
        EXPECT_EQ(diver->point, player->GetTransform()->position().xy());
        EXPECT_FLOAT_EQ(diver->speed, speed * dive->SpeedFactor);
        float lowest = diver->GetTransform()->position().y;
        while (dive->Diving() && frames < 900) {
            s.frames(1), ++frames;
            lowest = std::min(lowest, diver->GetTransform()->position().y);
        }
        EXPECT_FALSE(dive->Diving());
        EXPECT_LT(lowest, 0) << "down into the pilot's half";
        EXPECT_FLOAT_EQ(diver->speed, speed);
        EXPECT_GE(diver->point.y, 0) << "back to the upper half";
        s.scene.h.world().destroy(&diver->object());
    }

    {
        // The warden's shield swallows shots from outside the ring and from inside it
        // (ring and hull met in one step), breaks after 8, and then the hull takes hits.
        Enemy* warden = s.target("EnemyWarden", {0, 60});
        auto* shield = warden->object().transform().find("Shield")->object().getComponent<Shield>();
        ASSERT_TRUE(shield);
        shield->Duration = 100;
        engine::Ref<Health> hp(warden->Health());
        const int full = hp->health();
        auto fire = [&](float dy) {
            engine::Ref<engine::Object> shot(s.spawn("BulletHeavy", {0, 60 + dy}));
            s.frames(20);
            return !shot;  // gone, stopped or spent
        };
        EXPECT_TRUE(fire(-30));
        EXPECT_EQ(hp->health(), full);
        EXPECT_EQ(shield->hits, 1);
        EXPECT_TRUE(fire(0));
        EXPECT_EQ(hp->health(), full) << "a shot inside the ring is stopped too";
        for (int i = 2; i < shield->Strength; ++i) fire(-30);
        EXPECT_FALSE(shield->Up());
        EXPECT_EQ(hp->health(), full);
        fire(-30);
        EXPECT_EQ(hp->health(), full - 12) << "the shield is down: the hull is hit";
        s.frames(static_cast<int>(shield->Cooldown * 60) + 2);
        EXPECT_TRUE(shield->Up()) << "back after its cooldown";
        fire(-30);
        EXPECT_EQ(hp->health(), full - 12);
    }
}
