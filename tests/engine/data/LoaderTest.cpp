// Scenes and templates from files: every field kind, references, the order of
// the creation hooks, bound listener lists and template spawns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempAssets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/DataTemplate.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace fixture;
using engine::testing::Harness;
using Lines = std::vector<std::string>;

namespace {

// Writes the template and the scene list that the tests share; each test adds its own scenes and
// calls load() with a Harness that owns the world.
struct LoaderTest : TempAssets {
    void SetUp() override {
        TempAssets::SetUp();
        write("templates/Shot.json", R"({"name": "Shot", "components": [{"type": "Gun"}]})");
        // The place in this list becomes the scene's build index: Intro is 0 and Arena is 1.
        write("scenes.json", R"({"scenes": ["Intro", "Arena"]})");
    }
    // Loads scenes/NAME.json through the scene manager, as the game does.
    bool load(Harness& h, const std::string& name) {
        // The scene list and the source are both set before loadSceneNow, which needs them to turn
        // a bare name into a scene. The list is read back from the scenes.json written in SetUp.
        auto& s = h.world().scenes();
        s.setSceneList(readSceneList());
        s.setSource(std::make_shared<JsonSceneSource>());
        return s.loadSceneNow(name);
    }
};

TEST_F(LoaderTest, SceneLoadsByNameWithEveryFieldKind) {
    // The text covers both short and full forms: a position with two numbers and one with three, a
    // layer as a number and as a name, null entries inside lists, an empty record {} and a label
    // outside ASCII.
    write("scenes/Arena.json", R"(// comments are allowed
    {"objects": [
      {"name": "Player", "tag": "Player", "layer": 8, "position": [10, -4], "rotation": 90, "scale": [2, 2, 1],
       "components": [{"type": "Gun", "fields": {
          "ammo": 30, "cooldown": 2, "label": "Пушка", "armed": false, "offset": [3.5, -1], "aim": [1, 2, 3],
          "tint": "#FF800040", "kind": "Extreme", "levels": [1, 2, 3], "shot": "Shot", "muzzle": "Player/Barrel/Tip",
          "clip": "ok-bang", "clips": ["ok-1", null, "ok-2"]}}],
       "children": [{"name": "Barrel", "active": false, "children": [{"name": "Tip", "position": [0, 5, 1]}]}]},
      {"name": "Spawner", "layer": "Enemy", "components": [
        {"type": "Trigger", "enabled": false, "fields": {
          "gun": "Player", "targets": ["Player/Barrel", ".", null],
          "level": {"maxEnemy": 4, "waves": [{"budget": 3, "cooldown": 0.25, "enemies": ["Shot", "Shot"]}, {}]}}}]}
    ]})");
    // A layer name stands for its index in this list, so "Enemy" loads as 2. The names must be set
    // before the load that looks them up. Player's numeric layer 8 lies beyond the three names and
    // is taken as it is.
    Registry::get().setLayerNames({"Default", "Player", "Enemy"});
    Harness h;
    std::vector<std::pair<std::string, int>> loaded;
    // The listener has to be added before the load, or the event would already be over. Comparing
    // the whole list afterwards also proves that it was raised exactly once.
    h.world().scenes().sceneLoaded().add(this, [&](const Scene& s, LoadSceneMode) { loaded.emplace_back(s.name, s.buildIndex); });
    ASSERT_TRUE(load(h, "Arena"));
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"Arena", 1}}));

    Object* player = h.world().find("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, 8);
    // The file gives only [10, -4]; the missing third number of a position becomes 0.
    EXPECT_EQ(player->transform().localPosition(), Vec3(10, -4, 0));
    EXPECT_FLOAT_EQ(player->transform().localRotation(), 90);
    EXPECT_EQ(player->transform().localScale(), Vec3(2, 2, 1));
    Object* barrel = h.world().find("Player/Barrel");
    Object* tip = h.world().find("Player/Barrel/Tip");
    ASSERT_TRUE(barrel && tip);
    EXPECT_FALSE(barrel->activeSelf());
    // Tip has no "active" key of its own. It is inactive in the hierarchy because its parent
    // Barrel is.
    EXPECT_FALSE(tip->activeInHierarchy());
    EXPECT_EQ(tip->transform().localPosition(), Vec3(0, 5, 1));

    auto* g = player->getComponent<Gun>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ammo, 30);
    EXPECT_FLOAT_EQ(g->cooldown, 2);
    EXPECT_EQ(g->label, "Пушка");
    EXPECT_FALSE(g->armed);
    EXPECT_EQ(g->offset, Vec2(3.5f, -1));
    EXPECT_EQ(g->aim, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(g->tint.r, 1);
    // Colours are read as red, green, blue, alpha, two hex digits each. In #FF800040 the green 80
    // is 128, about 0.502 of 255, and the alpha 40 is 64, about 0.251.
    EXPECT_NEAR(g->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(g->tint.b, 0);
    EXPECT_NEAR(g->tint.a, 64 / 255.0f, 1e-6);
    EXPECT_EQ(g->kind, Kind::Extreme);
    EXPECT_EQ(g->levels, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(g->shot);
    EXPECT_EQ(g->shot->name(), "Shot");
    // The path starts at a root object and leads through the inactive Barrel, so being inactive
    // does not hide an object from references.
    EXPECT_EQ(g->muzzle.get(), tip);
    ASSERT_TRUE(g->clip);
    EXPECT_EQ(g->clip->name, "ok-bang");
    ASSERT_EQ(g->clips.size(), 3u);
    EXPECT_EQ(g->clips[0]->name, "ok-1");
    // A null entry keeps its slot as an empty pointer. If it were dropped, "ok-2" would move to
    // index 1 and the list would hold two clips.
    EXPECT_EQ(g->clips[1], nullptr);
    EXPECT_EQ(g->clips[2]->name, "ok-2");
    EXPECT_EQ(g->runtimeShots, 0);

    Object* spawner = h.world().find("Spawner");
    EXPECT_EQ(spawner->layer, 2);
    auto* t = spawner->getComponent<Trigger>();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->enabled());
    // The file names an object, but the field is a Ref to Gun, so the reference resolves to the
    // Gun component on that object.
    EXPECT_EQ(t->gun.get(), g);
    EXPECT_EQ(t->targets.size(), 3u);
    EXPECT_EQ(t->targets[0].get(), barrel);
    // "." is the object that holds the component, here Spawner itself.
    EXPECT_EQ(t->targets[1].get(), spawner);
    EXPECT_FALSE(t->targets[2]);
    EXPECT_EQ(t->level.maxEnemy, 4);
    ASSERT_EQ(t->level.waves.size(), 2u);
    EXPECT_EQ(t->level.waves[0].budget, 3);
    EXPECT_FLOAT_EQ(t->level.waves[0].cooldown, 0.25f);
    EXPECT_EQ(t->level.waves[0].enemies.size(), 2u);
    EXPECT_EQ(t->level.waves[0].enemies[0], g->shot) << "a template is read once and shared";
    EXPECT_EQ(t->level.waves[0].spawned, 7) << "run-time record fields keep their declared defaults";
    // The second wave is written as {}, so it keeps the initialiser 1.5 from Wave and does not
    // take 0.25 from the wave before it.
    EXPECT_FLOAT_EQ(t->level.waves[1].cooldown, 1.5f);
}

// Resolving references while objects are still being built would fail here: A's trigger would
// print gun=none, because C does not exist yet at that point.
TEST_F(LoaderTest, EveryReferenceIsResolvedBeforeCreationHooksRunInDocumentOrder) {
    // The trigger and the first gun point forward, at objects later in the file.
    write("scenes/Intro.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Trigger", "fields": {"gun": "C"}}, {"type": "Gun", "fields": {"muzzle": "C/D"}}],
       "children": [{"name": "B", "components": [{"type": "Gun", "fields": {"ammo": 2, "muzzle": ".."}}]}]},
      {"name": "C", "components": [{"type": "Gun", "fields": {"ammo": 3}}], "children": [{"name": "D"}]}
    ]})");
    Harness h;
    ASSERT_TRUE(load(h, "Intro"));
    // The hooks run depth first: A's components in their listed order, then its child B, then C.
    // A's gun prints the default 12 because the file gives no ammo, and ".." in B leads to its
    // parent A.
    EXPECT_EQ(journal().lines, (Lines{"A.trigger-create gun=C", "A.create ammo=12 muzzle=D", "B.create ammo=2 muzzle=A",
                                      "C.create ammo=3 muzzle=none"}));
}

// An entry with an "argument" calls its operation with that fixed value; one without it passes on
// what raise() was given. The lists cover operations with no, one and two parameters, and both
// values and references.
TEST_F(LoaderTest, BoundListenerListsCallOperationsWithFixedAndForwardedArguments) {
    write("scenes/Intro.json", R"({"objects": [
      {"name": "Button", "components": [{"type": "Trigger", "fields": {
        "onActivate": [{"target": "Menu", "component": "Gun", "operation": "SetAmmo", "argument": 40},
                       {"target": "Menu", "component": "Gun", "operation": "SetLabel", "argument": "play"},
                       {"target": "Menu", "component": "Gun", "operation": "Fire"},
                       {"target": "Menu", "component": "AbstractBase", "operation": "Poke"}],
        "onLevel": [{"target": "Menu", "component": "Gun", "operation": "Level"}],
        "onGun": [{"target": "Menu", "component": "Hit", "operation": "HitBy"},
                  {"target": "Menu", "component": "Hit", "operation": "Touch", "argument": "Button"}],
        "onText": [{"target": "Menu", "component": "Gun", "operation": "SetLabel"}],
        "onCount": [{"target": "Menu", "component": "Hit", "operation": "Count"},
                    {"target": "Menu", "component": "Hit", "operation": "HitMaybe", "argument": "Menu"}],
        "level": {"waves": [{}, {"onEnd": [{"target": "Menu", "component": "Gun", "operation": "SetLabel", "argument": "wave 2"}]}]}
      }}]},
      {"name": "Menu", "components": [{"type": "Gun"}, {"type": "Hit"}, {"type": "Derived"}]}
    ]})");
    Harness h;
    ASSERT_TRUE(load(h, "Intro"));
    auto* t = h.world().find("Button")->getComponent<Trigger>();
    auto* menuGun = h.world().find("Menu")->getComponent<Gun>();
    // Loading has already written lines from the creation hooks, so they are cleared to leave only
    // what the raises below add.
    journal().lines.clear();

    // This list raises no values, so SetAmmo and SetLabel depend on their fixed arguments, 40 and
    // "play". The four entries run in the order of the file.
    t->onActivate.raise();
    EXPECT_EQ(menuGun->ammo, 40);
    t->onLevel.raise(2, -1);
    // HitBy receives the raised gun, while Touch ignores it and gets the object named by its fixed
    // argument, "Button".
    t->onGun.raise(*menuGun);
    t->onText.raise("Hola");
    // Count takes the 5. HitMaybe expects a Gun pointer, so its fixed "Menu" resolves to the Gun
    // on that object and replaces the number.
    t->onCount.raise(5);
    t->level.waves[0].onEnd.raise();  // nothing bound
    t->level.waves[1].onEnd.raise();  // a list inside a record inside an array
    // "Menu.poke" comes from the Derived component: the entry names AbstractBase, which cannot be
    // created itself, and the lookup finds the type derived from it.
    EXPECT_EQ(journal().lines, (Lines{"Menu.setAmmo 40", "Menu.setLabel play", "Menu.fire", "Menu.poke", "Menu.level 2 -1",
                                      "Menu.hitBy Menu", "Menu.touch Button", "Menu.setLabel Hola", "Menu.count 5",
                                      "Menu.hitMaybe Menu", "Menu.setLabel wave 2"}));
}

TEST_F(LoaderTest, SpawnedTemplatesGetAuthoredValuesAndTheirOwnReferences) {
    write("templates/Turret.json", R"({"name": "Turret", "position": [1, 1],
      "components": [{"type": "Gun", "fields": {"ammo": 5, "muzzle": "Turret/Tip", "shot": "Shot"}},
                     {"type": "Trigger", "fields": {"gun": ".", "onActivate": [{"target": "./Tip", "component": "Gun", "operation": "Fire"}]}}],
      "children": [{"name": "Tip", "position": [0, 2], "components": [{"type": "Gun", "fields": {"label": "tip"}}]}]})");
    Harness h;
    auto tmpl = Assets::get<const ObjectTemplate>("template", "Turret");
    ASSERT_TRUE(tmpl);
    Object* a = h.world().spawn(*tmpl, Vec3(100, 0, 0));
    auto* ga = a->getComponent<Gun>();
    // Spoiling the first spawn shows that the second is built from the authored data: it must
    // still get ammo 5 and runtimeShots 0, not the 0 and 9 set here.
    ga->ammo = 0;
    ga->runtimeShots = 9;
    Object* holder = h.object("holder");
    Object* b = h.world().spawn(*tmpl, Vec3(0, 50, 0), 0, holder);
    auto* gb = b->getComponent<Gun>();
    EXPECT_EQ(gb->ammo, 5);
    EXPECT_EQ(gb->runtimeShots, 0);
    EXPECT_EQ(b->transform().parent(), &holder->transform());
    // The position given to spawn replaces the template's [1, 1] instead of adding to it.
    EXPECT_EQ(b->transform().position(), Vec3(0, 50, 0));
    ASSERT_EQ(b->transform().childCount(), 1u);
    Object* tipB = &b->transform().child(0)->object();
    EXPECT_EQ(gb->muzzle.get(), tipB) << "references point into the same spawn";
    // Tip's authored offset [0, 2] is relative to its parent, so under a root at (0, 50) it lands
    // at (0, 52).
    EXPECT_EQ(tipB->transform().position(), Vec3(0, 52, 0));
    EXPECT_EQ(tipB->getComponent<Gun>()->label, "tip");
    EXPECT_EQ(b->getComponent<Trigger>()->gun.get(), gb);
    EXPECT_EQ(gb->shot->name(), "Shot");

    // Drops the creation lines of both spawns before the listener is raised.
    journal().lines.clear();
    b->getComponent<Trigger>()->onActivate.raise();
    EXPECT_EQ(journal().lines, (Lines{"Tip.fire"}));
}

TEST_F(LoaderTest, TemplateInstancesInAFileTakeOverridesAndAddedParts) {
    // The muzzle path begins with the template's own root name. It has to keep working when an
    // instance is renamed, as Left is below.
    write("templates/Turret.json", R"({"name": "Turret", "tag": "Enemy", "position": [1, 1],
      "components": [{"type": "Gun", "fields": {"ammo": 5, "muzzle": "Turret/Tip"}}],
      "children": [{"name": "Tip"}]})");
    // A template that holds an instance of another.
    write("templates/Battery.json", R"({"template": "Turret", "name": "Battery", "components": [{"type": "Hit"}]})");
    // Covers a renamed instance with added parts, a bare one that takes everything from the
    // template, and one whose template is itself built on another. Watcher refers to them by the
    // names they end up with.
    write("scenes/Intro.json", R"({"objects": [
      {"template": "Turret", "name": "Left", "position": [-10, 0],
       "components": [{"type": "Trigger", "fields": {"gun": ".", "onActivate": [{"component": "Gun", "operation": "Fire"}]}}],
       "children": [{"name": "Flag", "components": [{"type": "Gun", "fields": {"muzzle": "..", "ammo": 1}}]}]},
      {"template": "Turret"},
      {"template": "Battery", "active": false},
      {"name": "Watcher", "components": [{"type": "Trigger", "fields": {"gun": "Left", "targets": ["Turret", "Battery"]}}]}
    ]})");
    Harness h;
    ASSERT_TRUE(load(h, "Intro"));
    Object* left = h.world().find("Left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->tag, "Enemy") << "kept from the template";
    EXPECT_EQ(left->transform().localPosition(), Vec3(-10, 0, 0)) << "replaced";
    // The template's Gun and the Trigger added by the scene: components listed on an instance are
    // appended, not put in place of the template's.
    ASSERT_EQ(left->components().size(), 2u);
    auto* gun = left->getComponent<Gun>();
    EXPECT_EQ(gun->ammo, 5);
    EXPECT_EQ(gun->muzzle.get(), h.world().find("Left/Tip")) << "the template's own references point into this instance";
    EXPECT_EQ(left->getComponent<Trigger>()->gun.get(), gun);
    Object* flag = h.world().find("Left/Flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->transform().siblingIndex(), 1) << "added children come after the template's";
    // For a child added by the scene, ".." is the root of the instance it was added to.
    EXPECT_EQ(flag->getComponent<Gun>()->muzzle.get(), left);

    Object* plain = h.world().find("Turret");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->transform().localPosition(), Vec3(1, 1, 0));
    Object* battery = h.world().find("Battery");
    ASSERT_TRUE(battery);
    EXPECT_FALSE(battery->activeSelf());
    // The Gun comes from Turret by way of Battery, and the Hit from Battery's own file.
    EXPECT_TRUE(battery->getComponent<Gun>() && battery->getComponent<Hit>());
    auto* watcher = h.world().find("Watcher")->getComponent<Trigger>();
    EXPECT_EQ(watcher->gun.get(), gun);
    EXPECT_EQ(watcher->targets[0].get(), plain);
    EXPECT_EQ(watcher->targets[1].get(), battery);

    journal().lines.clear();
    left->getComponent<Trigger>()->onActivate.raise();
    // The entry has no "target", so the operation is looked up on the object that holds the list.
    EXPECT_EQ(journal().lines, (Lines{"Left.fire"}));

    // Paths of the file reach inside the instance too.
    write("scenes/Arena.json", R"({"objects": [{"template": "Turret", "components": [{"type": "Trigger", "fields": {"targets": ["./Tip", "Turret/Tip"]}}]}]})");
    Harness arena;
    ASSERT_TRUE(load(arena, "Arena"));
    const auto& targets = arena.world().find("Turret")->getComponent<Trigger>()->targets;
    ASSERT_EQ(targets.size(), 2u);
    // "./Tip" starts at the object holding the component and "Turret/Tip" at the root of the
    // scene; both must reach the same child.
    EXPECT_EQ(targets[0].get(), arena.world().find("Turret/Tip"));
    EXPECT_EQ(targets[1].get(), targets[0].get());
}

// Values come in layers: the inner template first, then the template that holds it, then the
// scene. Overrides change only the fields they name, so each layer can add to the one before
// without repeating it.
TEST_F(LoaderTest, OverridesAndSceneLinksReachInsideInstancesBeforeAnyCreationHook) {
    write("templates/Turret.json", R"({"name": "Turret", "tag": "Enemy",
      "components": [{"type": "Gun", "fields": {"ammo": 5, "muzzle": "Turret/Tip"}}],
      "children": [{"name": "Tip"}]})");
    // A template that changes the inside of the template it holds.
    write("templates/Battery.json", R"({"version": 1, "template": "Turret", "name": "Battery",
      "children": [{"name": "Barrel", "components": [{"type": "Gun", "fields": {"ammo": 1}}]}],
      "overrides": {"Tip": {"active": false}, ".": {"Gun": {"ammo": 9}}}})");
    // A template that names objects of the scene it is placed in ("/...").
    write("templates/Panel.json", R"({"name": "Panel",
      "components": [{"type": "Trigger", "fields": {"gun": "/Left/Barrel", "targets": ["Panel/Tag", "/Watcher"],
        "onActivate": [{"target": "/Watcher", "component": "Hit", "operation": "Touch", "argument": "Panel/Tag"}]}}],
      "children": [{"name": "Tag"}]})");
    // Watcher stands first yet points into instances further down, and Left's override points back
    // at Watcher, so links have to work in both directions across instance borders.
    write("scenes/Intro.json", R"({"version": 1, "objects": [
      {"name": "Watcher", "components": [{"type": "Hit"}, {"type": "Trigger", "fields": {"gun": "Left/Barrel", "targets": ["Left/Tip", "HUD/Tag"]}}]},
      {"template": "Battery", "name": "Left",
       "overrides": {"Tip": {"position": [0, 4]}, "Barrel": {"Gun": {"muzzle": "Watcher"}}, ".": {"Gun": {"label": "left"}}}},
      {"template": "Panel", "name": "HUD", "overrides": {".": {"Trigger": {"targets": ["HUD/Tag", "Left/Tip"]}}}},
      {"template": "Panel"}
    ]})");
    Harness h;
    ASSERT_TRUE(load(h, "Intro"));
    auto& w = h.world();
    Object* left = w.find("Left");
    ASSERT_TRUE(left && w.find("Left/Tip") && w.find("Left/Barrel") && w.find("HUD/Tag"));
    auto* gun = left->getComponent<Gun>();
    EXPECT_EQ(left->tag, "Enemy");
    // Turret gives 5 and Battery's override makes it 9. The scene also overrides this Gun, but
    // only its label, so the 9 stays.
    EXPECT_EQ(gun->ammo, 9) << "the holding template's override";
    EXPECT_EQ(gun->label, "left") << "the scene's override";
    EXPECT_EQ(gun->muzzle.get(), w.find("Left/Tip")) << "the inner template's own reference";
    Object* tip = w.find("Left/Tip");
    EXPECT_FALSE(tip->activeSelf());
    // Two layers meet on one child: Battery's file switches Tip off and the scene moves it, and
    // neither undoes the other.
    EXPECT_EQ(tip->transform().localPosition(), Vec3(0, 4, 0));
    auto* barrel = w.find("Left/Barrel")->getComponent<Gun>();
    EXPECT_EQ(barrel->ammo, 1);
    EXPECT_EQ(barrel->muzzle.get(), w.find("Watcher")) << "an override that names a scene object";

    auto* watcher = w.find("Watcher")->getComponent<Trigger>();
    EXPECT_EQ(watcher->gun.get(), barrel) << "a scene reference into a nested instance";
    ASSERT_EQ(watcher->targets.size(), 2u);
    EXPECT_EQ(watcher->targets[0].get(), tip);
    EXPECT_EQ(watcher->targets[1].get(), w.find("HUD/Tag"));

    auto* hud = w.find("HUD")->getComponent<Trigger>();
    EXPECT_EQ(hud->gun.get(), barrel) << "the template's scene link";
    // The override replaces the whole list. Appending would give four entries, and applying the
    // template's "/Watcher" link afterwards would overwrite the second.
    ASSERT_EQ(hud->targets.size(), 2u) << "the override comes after the template's link";
    EXPECT_EQ(hud->targets[0].get(), w.find("HUD/Tag"));
    EXPECT_EQ(hud->targets[1].get(), tip);
    auto* plain = w.find("Panel")->getComponent<Trigger>();
    ASSERT_EQ(plain->targets.size(), 2u);
    EXPECT_EQ(plain->targets[0].get(), w.find("Panel/Tag")) << "the template's own path";
    // The other Panel instance has no override, so it keeps the template's list, with its
    // "/Watcher" entry resolved in the scene.
    EXPECT_EQ(plain->targets[1].get(), w.find("Watcher"));

    // Every value was in place when the first creation hook ran.
    EXPECT_EQ(journal().lines, (Lines{"Watcher.trigger-create gun=Barrel", "Left.create ammo=9 muzzle=Tip",
                                      "Barrel.create ammo=1 muzzle=Watcher", "HUD.trigger-create gun=Barrel",
                                      "Panel.trigger-create gun=Barrel"}));
    journal().lines.clear();
    hud->onActivate.raise();
    // The fixed argument "Panel/Tag" is a path of the template, so it reaches the Tag inside HUD
    // although that instance was renamed.
    EXPECT_EQ(journal().lines, (Lines{"Watcher.touch Tag"}));

    // Spawned on its own, the linking template has no scene: its links stay empty, once said in the log.
    Lines logged;
    // The listener writes into a local list, so it is removed again below, before that list goes
    // out of scope.
    Log::messageReceived().add(this, [&](const std::string& text, LogLevel) { logged.push_back(text); });
    auto panel = Assets::get<const ObjectTemplate>("template", "Panel");
    Object* spawned = w.spawn(*panel, Vec3(0, 0, 0));
    // The second spawn is there to show that the message is not repeated: the list below must
    // still hold a single line.
    w.spawn(*panel, Vec3(0, 0, 0));
    Log::messageReceived().remove(this);
    EXPECT_FALSE(spawned->getComponent<Trigger>()->gun);
    // The three links are "gun", the second entry of "targets" and the target of the listener. The
    // "Panel/Tag" paths stay inside the template and are not counted.
    EXPECT_EQ(logged, (Lines{"Template \"Panel\" is spawned outside a scene: its 3 link(s) to scene objects (first: field "
                             "\"gun\") stay empty"}));
}

TEST_F(LoaderTest, OlderFilesAreUpgradedByTheStepsOfTheirComponentTypes) {
    // Gun as a later build declares it: "amo" became "ammo" in version 2, labels got a prefix in 3.
    Registry::get()
        .component<Gun>("Gun")
        .field("ammo", &Gun::ammo)
        .field("label", &Gun::label)
        .upgrade(3, [](Json& f) {
            // A prefix shows how often a step ran: running it twice would give "v3 v3 a".
            if (f.contains("label")) f["label"] = "v3 " + f["label"].get<std::string>();
        })
        .upgrade(2, [](Json& f) {
            // Registered after the step to 3 on purpose, so that the order of registration and the
            // order of versions differ.
            if (f.contains("amo")) f["ammo"] = f["amo"], f.erase("amo");
        });
    // The current version is that of the highest registered step.
    EXPECT_EQ(Registry::get().dataVersion(), 3);
    write("templates/Turret.json", R"({"name": "Turret", "components": [{"type": "Gun", "fields": {"amo": 2, "label": "t"}}]})");
    // This text starts with the list and ends with the closing brace of the whole document, so
    // each of the two prefixes below completes it into a valid file.
    const std::string objects = R"([{"name": "A", "components": [{"type": "Gun", "fields": {"amo": 3, "label": "a"}}]},
                                    {"template": "Turret", "overrides": {".": {"Gun": {"amo": 4}}}}]})";
    write("scenes/Intro.json", R"({"objects": )" + objects);  // written before versions
    write("scenes/Arena.json", R"({"version": 2, "objects": )" + objects);
    Harness h;
    ASSERT_TRUE(load(h, "Intro"));
    EXPECT_EQ(h.world().find("A")->getComponent<Gun>()->ammo, 3);
    EXPECT_EQ(h.world().find("A")->getComponent<Gun>()->label, "v3 a") << "the steps run in the order of their versions";
    // The template's own file gives 2 under the old name and the override gives 4. Both are
    // renamed first, and then the override wins as usual.
    EXPECT_EQ(h.world().find("Turret")->getComponent<Gun>()->ammo, 4) << "overrides are upgraded too";
    EXPECT_EQ(h.world().find("Turret")->getComponent<Gun>()->label, "v3 t") << "and the template's own file";
    // Compiling the file directly returns the messages themselves, where load() would give only a
    // bool.
    const Lines errors = compileFile("scenes/Arena.json", DocumentKind::Scene).errors;
    // The step to 2 is skipped, so "amo" is still there in object A and in the override, one error
    // each. The Turret file has no version, runs both steps and adds none.
    ASSERT_EQ(errors.size(), 2u) << "a file of version 2 runs only the step to 3";
    // The message lists only ammo and label, so declaring Gun again replaced the earlier
    // registration with all its fields.
    EXPECT_EQ(errors[0], "scenes/Arena.json: object \"A\", component \"Gun\", field \"amo\": unknown field; Gun has ammo, label");
    registerFixtures();
    // With the usual Gun back no upgrade step is left, and the version falls to its starting value
    // of 1.
    EXPECT_EQ(Registry::get().dataVersion(), 1);
}

}  // namespace
