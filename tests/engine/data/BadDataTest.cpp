// Bad data: each mistake gives one exact message naming the file, the object
// path, the component, the field and what was expected; a scene with errors
// builds nothing and the current scene stays.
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

// TEST_F takes the suite name from the fixture class, so this empty struct gives the set-up of
// TempAssets the name BadDataTest.
struct BadDataTest : TempAssets {};

// A scene of two objects: "A" with the components given, "B" with a Hit.
std::string sceneWith(const std::string& componentsOfA) {
    // The argument is pasted in as raw JSON, so it may hold several components separated by
    // commas. The rest of the scene serves the reference cases: two children named "X" make "./X"
    // ambiguous, and "B" exists but has no Gun.
    return R"({"objects": [{"name": "A", "components": [)" + componentsOfA +
           R"(], "children": [{"name": "X"}, {"name": "X"}]}, {"name": "B", "components": [{"type": "Hit"}]}]})";
}

// Each row is compiled straight from its text. No scenes/Bad.json is written here, and the path
// passed in is the one the messages must name.
TEST_F(BadDataTest, EachMistakeGivesItsExactMessage) {
    struct Case {
        const char* what;
        // The whole document rather than just the components, so that rows can also break the
        // scene around them.
        std::string text;
        // Compared as a complete list in order, so an extra message fails the row just as a
        // missing one does.
        Lines errors;
    };
    // The shared start of messages about a component of "A". Messages about the object itself have
    // a colon after the name instead of a comma, so those rows spell out the whole text.
    const std::string at = "scenes/Bad.json: object \"A\", ";
    // Field paths count list entries from 0: in "level.waves[1].budget" the first wave is {} and
    // passes, and the second holds the bad value. One mistake can also give two messages: in the
    // row with several mistakes, "nmae" is reported as an unknown key and leaves the object
    // without a name, which is why it appears as "?". In the broken JSON the stray brace is the
    // 14th character, hence column 14.
    const std::vector<Case> cases = {
        {"unknown component type", sceneWith(R"({"type": "Gunn"})"),
         {"scenes/Bad.json: object \"A\": unknown component type \"Gunn\""}},
        {"abstract component type", sceneWith(R"({"type": "AbstractBase"})"),
         {"scenes/Bad.json: object \"A\": component type \"AbstractBase\" is abstract and cannot be added"}},
        {"unknown field", sceneWith(R"({"type": "Gun", "fields": {"amo": 1}})"),
         {at + "component \"Gun\", field \"amo\": unknown field; Gun has ammo, cooldown, label, armed, offset, aim, tint, "
               "kind, levels, shot, muzzle, clip, clips"}},
        {"text for a number", sceneWith(R"({"type": "Gun", "fields": {"ammo": "ten"}})"),
         {at + "component \"Gun\", field \"ammo\": expected a whole number, got \"ten\""}},
        {"fraction for a whole number", sceneWith(R"({"type": "Gun", "fields": {"ammo": 1.5}})"),
         {at + "component \"Gun\", field \"ammo\": expected a whole number, got 1.5"}},
        {"unknown enum name", sceneWith(R"({"type": "Gun", "fields": {"kind": "Side"}})"),
         {at + "component \"Gun\", field \"kind\": expected one of Central, Lateral, Extreme, got \"Side\""}},
        {"short vector", sceneWith(R"({"type": "Gun", "fields": {"offset": [1]}})"),
         {at + "component \"Gun\", field \"offset\": expected [x, y], got [1]"}},
        {"colour out of range", sceneWith(R"({"type": "Gun", "fields": {"tint": [255, 0, 0]}})"),
         {at + "component \"Gun\", field \"tint\": expected [r, g, b] or [r, g, b, a] from 0 to 1, or \"#RRGGBB\" or "
               "\"#RRGGBBAA\", got [255,0,0]"}},
        {"wrong kind inside a nested record", sceneWith(R"({"type": "Trigger", "fields": {"level": {"waves": [{}, {"budget": "x"}]}}})"),
         {at + "component \"Trigger\", field \"level.waves[1].budget\": expected a whole number, got \"x\""}},
        {"unknown field of a nested record", sceneWith(R"({"type": "Trigger", "fields": {"level": {"waves": [{"bugdet": 1}]}}})"),
         {at + "component \"Trigger\", field \"level.waves[0].bugdet\": unknown field; Fixture.Wave has enemies, budget, cooldown, onEnd"}},
        {"unresolved object path", sceneWith(R"({"type": "Gun", "fields": {"muzzle": "A/Nope"}})"),
         {at + "component \"Gun\", field \"muzzle\": expected a path to an object, or null, got \"A/Nope\" (no object "
               "\"Nope\" under \"A\")"}},
        {"ambiguous object path", sceneWith(R"({"type": "Gun", "fields": {"muzzle": "./X"}})"),
         {at + "component \"Gun\", field \"muzzle\": expected a path to an object, or null, got \"./X\" (2 objects are "
               "named \"X\" under \"A\")"}},
        {"object without the referenced component", sceneWith(R"({"type": "Trigger", "fields": {"gun": "B"}})"),
         {at + "component \"Trigger\", field \"gun\": expected a path to an object with a Gun, or null, got \"B\" (object "
               "\"B\" has no Gun)"}},
        {"missing asset", sceneWith(R"({"type": "Gun", "fields": {"clips": ["ok", "bang"]}})"),
         {at + "component \"Gun\", field \"clips[1]\": expected the name of a clip, or null, got \"bang\" (no such clip)"}},
        {"asset loader that throws", sceneWith(R"({"type": "Gun", "fields": {"clip": "damaged"}})"),
         {at + "component \"Gun\", field \"clip\": the clip file is damaged"}},
        {"missing template", sceneWith(R"({"type": "Gun", "fields": {"shot": "Nope"}})"),
         {at + "component \"Gun\", field \"shot\": expected a template name, or null, got \"Nope\" (there is no "
               "templates/Nope.json)"}},
        {"unknown bound operation",
         sceneWith(R"({"type": "Gun"}, {"type": "Trigger", "fields": {"onActivate": [{"component": "Gun", "operation": "Shoot"}]}})"),
         {at + "component \"Trigger\", field \"onActivate[0].operation\": expected an operation of Gun, got \"Shoot\" (Gun "
               "has Fire, SetAmmo, SetLabel, SetArmed, SetCooldown, Level)"}},
        {"bound operation of other parameters",
         sceneWith(R"({"type": "Gun"}, {"type": "Trigger", "fields": {"onLevel": [{"component": "Gun", "operation": "SetAmmo"}]}})"),
         {at + "component \"Trigger\", field \"onLevel[0].operation\": expected an operation of Gun taking (int, int) or "
               "nothing, got \"SetAmmo\" (which takes (int); give an \"argument\" to call it with a fixed value)"}},
        {"fixed argument of the wrong kind",
         sceneWith(R"({"type": "Gun"}, {"type": "Trigger", "fields": {"onActivate": [{"component": "Gun", "operation": "SetAmmo", "argument": "x"}]}})"),
         {at + "component \"Trigger\", field \"onActivate[0].argument\": expected an argument for Gun.SetAmmo(int), got \"x\""}},
        {"bound target without the component",
         sceneWith(R"({"type": "Trigger", "fields": {"onActivate": [{"target": "B", "component": "Gun", "operation": "Fire"}]}})"),
         {at + "component \"Trigger\", field \"onActivate[0].component\": expected a component of object \"B\", got \"Gun\" "
               "(the object has no Gun)"}},
        {"several mistakes at once", R"({"objects": [{"nmae": "A", "layer": 40}]})",
         {"scenes/Bad.json: object \"?\", field \"name\": expected a text, got nothing",
          "scenes/Bad.json: object \"?\", field \"layer\": expected a whole number from 0 to 31, got 40",
          "scenes/Bad.json: object \"?\": unknown key \"nmae\"; an object has name, tag, layer, active, position, rotation, "
          "scale, components, children, template, overrides"}},
        {"not a scene", R"({"objects": 3})", {"scenes/Bad.json: expected a scene {\"objects\": [...]}, got {\"objects\":3}"}},
        {"broken JSON", "{\"objects\": [}",
         {"scenes/Bad.json: not valid JSON: parse error at line 1, column 14: syntax error while parsing value - unexpected "
          "'}'; expected '[', '{', or a literal"}},
    };
    for (const Case& c : cases) {
        // The layer message depends on the registered names. With none it offers just the numbers
        // 0 to 31, which is what the row with "layer": 40 expects.
        Registry::get().setLayerNames({});
        CompileResult r = compileDocument("scenes/Bad.json", c.text, DocumentKind::Scene);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and c.what tells
        // which row it was.
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
    // With names registered, the same field also accepts a name, and the message lists the ones it
    // knows.
    Registry::get().setLayerNames({"Default", "Player"});
    EXPECT_EQ(compileDocument("scenes/Bad.json", R"({"objects": [{"name": "A", "layer": "Boss"}]})", DocumentKind::Scene).errors,
              (Lines{"scenes/Bad.json: object \"A\", field \"layer\": expected a whole number from 0 to 31 or a layer name "
                     "(Default, Player), got \"Boss\""}));
}

TEST_F(BadDataTest, MistakesInInstancesAndOverridesGiveTheSameExactMessages) {
    // The rows below rely on this shape: the root has exactly one Gun, so "Gun[1]" finds nothing,
    // and "Tip" has no components, so "Gun" is an unknown key there.
    write("templates/Turret.json", R"({"name": "Turret", "components": [{"type": "Gun"}, {"type": "Trigger"}],
      "children": [{"name": "Tip"}]})");
    // The leading slash makes these links start at the root objects of the scene, not inside the
    // template. "/Nope" finds no object, while "/B" finds one that lacks a Gun, so the two links
    // fail in different ways.
    write("templates/Panel.json", R"({"name": "Panel", "components": [{"type": "Trigger", "fields": {"gun": "/Nope",
      "onActivate": [{"target": "/B", "component": "Gun", "operation": "Fire"}]}}]})");
    struct Case {
        const char* what;
        // Just the first object of the scene. The loop below wraps it in a document and appends
        // "B".
        std::string objects;
        Lines errors;
    };
    const std::string at = "scenes/Bad.json: object \"Turret\", ";
    // Override keys are paths from the root of the instance: "." is the root itself, "Tip" a
    // child, and ".." is refused because it leaves the instance. The messages name the object as
    // placed in the scene, such as "Turret/Tip", and blame scenes/Bad.json even for values that
    // stand in the template file, as the "Panel" row shows.
    const std::vector<Case> cases = {
        {"a field of the wrong kind, as if written on the object", R"({"template": "Turret", "overrides": {".": {"Gun": {"ammo": "x"}}}})",
         {at + "component \"Gun\", field \"ammo\": expected a whole number, got \"x\""}},
        {"an unknown field", R"({"template": "Turret", "overrides": {".": {"Gun": {"amo": 1}}}})",
         {at + "component \"Gun\", field \"amo\": unknown field; Gun has ammo, cooldown, label, armed, offset, aim, tint, "
               "kind, levels, shot, muzzle, clip, clips"}},
        {"a reference that finds nothing", R"({"template": "Turret", "overrides": {".": {"Trigger": {"gun": "Turret/Tip"}}}})",
         {at + "component \"Trigger\", field \"gun\": expected a path to an object with a Gun, or null, got \"Turret/Tip\" "
               "(object \"Turret/Tip\" has no Gun)"}},
        {"a path that is not in the instance", R"({"template": "Turret", "overrides": {"Tap": {"active": false}}})",
         {at + "field \"overrides[Tap]\": expected a path to an object of the instance, got \"Tap\" (no object \"Tap\" under "
               "\"Turret\")"}},
        {"a path that leaves the instance",
         R"({"name": "Holder", "children": [{"template": "Turret", "overrides": {"..": {"active": false}}}]})",
         {"scenes/Bad.json: object \"Holder/Turret\", field \"overrides[..]\": expected a path to an object of the instance, "
          "got \"..\" (the path leaves the instance)"}},
        {"a component the object does not have", R"({"template": "Turret", "overrides": {"Tip": {"Gun": {"ammo": 1}}}})",
         {"scenes/Bad.json: object \"Turret/Tip\": unknown key \"Gun\"; an override has tag, layer, active, position, "
          "rotation, scale and the object's components (the object has nothing)"}},
        {"a second component of a type the object has once", R"({"template": "Turret", "overrides": {".": {"Gun[1]": {}}}})",
         {"scenes/Bad.json: object \"Turret\": unknown key \"Gun[1]\"; an override has tag, layer, active, position, rotation, scale and the object's "
               "components (the object has 1 Gun)"}},
        {"an object value of the wrong kind", R"({"template": "Turret", "overrides": {"Tip": {"position": [1]}}})",
         {"scenes/Bad.json: object \"Turret/Tip\", field \"position\": expected [x, y] or [x, y, z], got [1]"}},
        {"overrides without a template", R"({"name": "Turret", "overrides": {}})",
         {at + "field \"overrides\": overrides belong to an instance of a template (\"template\": ...)"}},
        {"scene links of a template that find nothing in the scene", R"({"template": "Panel"})",
         {"scenes/Bad.json: object \"Panel\", component \"Trigger\", field \"gun\": expected a path to an object with a Gun, "
          "or null, got \"/Nope\" (no root object \"Nope\")",
          "scenes/Bad.json: object \"Panel\", component \"Trigger\", field \"onActivate[0].component\": expected a component "
          "of object \"B\", got \"Gun\" (the object has no Gun)"}},
    };
    for (const Case& c : cases) {
        // "B" comes after the instance in the list, so the links of "Panel" have to be resolved
        // against the whole scene, not just the objects read before it. The version given here is
        // the accepted one.
        const std::string text = R"({"version": 1, "objects": [)" + c.objects + R"(, {"name": "B", "components": [{"type": "Hit"}]}]})";
        CompileResult r = compileDocument("scenes/Bad.json", text, DocumentKind::Scene);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }
    // The template itself is sound: its scene links are checked where it is placed.
    EXPECT_TRUE(loadTemplateFile("Panel"));
    // The object list is empty, so the version is the one thing to complain about. The range "1 to
    // 1" in the text has to follow when the newest accepted version is raised.
    EXPECT_EQ(compileDocument("scenes/Bad.json", R"({"version": 9, "objects": []})", DocumentKind::Scene).errors,
              (Lines{"scenes/Bad.json: field \"version\": expected a whole number from 1 to 1, got 9 (the file is newer than "
                     "this game)"}));
}

TEST_F(BadDataTest, ACycleOfTemplatesIsReportedWithTheChain) {
    // The cycle runs through template references in fields, not through placed children: A's Gun
    // shoots B, and a Gun on a child inside B shoots A. Loading A loads B, which asks for A again
    // while A is still being loaded.
    write("templates/A.json", R"({"name": "A", "components": [{"type": "Gun", "fields": {"shot": "B"}}]})");
    write("templates/B.json", R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Gun", "fields": {"shot": "A"}}]}]})");
    Lines logged;
    Log::messageReceived().add(this, [&](const std::string& text, LogLevel) { logged.push_back(text); });
    EXPECT_FALSE(Assets::load("template", "A"));
    // The listener writes into the local list by reference, so it has to be removed, under the key
    // it was added with, before that list goes out of scope.
    Log::messageReceived().remove(this);
    // The messages run from the inside out. B meets the cycle and fails first, and its failure
    // then becomes an ordinary field error in A. The four lines also show that neither file is
    // reported twice.
    EXPECT_EQ(logged, (Lines{
                          "templates/B.json: object \"B/C\", component \"Gun\", field \"shot\": a cycle of templates: A -> B -> A",
                          "Asset template \"B\" cannot be loaded: templates/B.json has 1 error",
                          "templates/A.json: object \"A\", component \"Gun\", field \"shot\": expected a template name, or "
                          "null, got \"B\" (templates/B.json has 1 error)",
                          "Asset template \"A\" cannot be loaded: templates/A.json has 1 error",
                      }));
}

TEST_F(BadDataTest, AFailedSceneLoadLogsEveryErrorAndKeepsTheCurrentScene) {
    write("scenes/Good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Gun"}]}]})");
    // Two bad fields in one component, so that stopping at the first error would show. The 2 for
    // "kind" is the value of Extreme in the enum, yet it is refused because an enum is written by
    // name.
    write("scenes/Bad.json", sceneWith(R"({"type": "Gun", "fields": {"ammo": "ten", "kind": 2}})"));
    Harness h;
    auto& scenes = h.world().scenes();
    // "Missing" is left out of the list. The log below shows that loading it still gets as far as
    // trying to read its file.
    scenes.setSceneList({"Good", "Bad"});
    auto source = std::make_shared<JsonSceneSource>();
    scenes.setSource(source);
    int loads = 0;
    scenes.sceneLoaded().add(this, [&](const Scene&, LoadSceneMode) { ++loads; });
    // ASSERT, because every check below needs a current scene that could be lost.
    ASSERT_TRUE(scenes.loadSceneNow("Good"));

    // Listening starts after the good scene has loaded, so the list holds nothing but the output
    // of the two failed loads.
    Lines logged;
    Log::messageReceived().add(this, [&](const std::string& text, LogLevel) { logged.push_back(text); });
    // This call only requests the load, so its failure shows in the log, while loadSceneNow()
    // below reports failure through its result.
    scenes.loadScene("Bad");
    h.frames(1);  // the load is carried out at the end of the frame
    EXPECT_FALSE(scenes.loadSceneNow("Missing"));
    Log::messageReceived().remove(this);

    // The count stays at the one load of "Good": a failed load must not announce a scene.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(scenes.activeScene().name, "Good");
    // "Keep" with its Gun shows that the old scene was not torn down, and the absence of "A" that
    // nothing of the bad one was built. ASSERT guards the pointer used on the next line.
    ASSERT_TRUE(h.world().find("Keep"));
    EXPECT_TRUE(h.world().find("Keep")->getComponent<Gun>());
    EXPECT_FALSE(h.world().find("A"));
    // All errors of a scene come before its closing "could not be loaded" line, and the deferred
    // load of "Bad" finishes before "Missing" is tried.
    EXPECT_EQ(logged, (Lines{
                          "scenes/Bad.json: object \"A\", component \"Gun\", field \"ammo\": expected a whole number, got \"ten\"",
                          "scenes/Bad.json: object \"A\", component \"Gun\", field \"kind\": expected one of Central, "  // NOLINT(bugprone-suspicious-missing-comma): one text, two lines
                          "Lateral, Extreme, got 2",
                          "Scene \"Bad\" could not be loaded; the current scene stays",
                          "scenes/Missing.json: cannot be read",
                          "Scene \"Missing\" could not be loaded; the current scene stays",
                      }));
}

}  // namespace

namespace {

TEST_F(BadDataTest, TheSceneListNamesItsMistakes) {
    Lines errors;
    // No scenes.json has been written yet, so this is the case of an absent file: an empty list
    // and one error.
    EXPECT_TRUE(readSceneList(&errors).empty());
    EXPECT_EQ(errors, (Lines{"scenes.json: cannot be read"}));

    write("scenes.json", R"({"scenes": ["StartScane", 3, "MainMenu"]})");
    errors.clear();
    // A wrong entry is dropped and the others keep their order. The names are not checked against
    // scene files: none exist here, and no error says so.
    EXPECT_EQ(readSceneList(&errors), (Lines{"StartScane", "MainMenu"}));
    EXPECT_EQ(errors, (Lines{"scenes.json: field \"scenes[1]\": expected a scene name, got 3"}));

    write("scenes.json", R"(["StartScane"])");
    errors.clear();
    // With the wrong outer shape the whole list is lost, even though the entry itself would be
    // valid.
    EXPECT_TRUE(readSceneList(&errors).empty());
    EXPECT_EQ(errors, (Lines{"scenes.json: expected {\"scenes\": [\"NAME\", ...]}"}));
}

}  // namespace

namespace {

// Objects nested `depth` deep through their children.
std::string nestedObjects(int depth) {
    // A depth of 2 gives {"name": "N", "children": [{"name": "N", "children": []}]}, and a depth
    // of 0 gives an empty string. Each step adds two levels of JSON nesting, an object and a list,
    // which is what the limit of 200 counts.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}
// The scene's own object and list add two more levels, so the nesting is 2 * depth + 2: 182 for a
// depth of 90 and 242 for 120.
std::string nestedScene(int depth) { return R"({"objects": [)" + nestedObjects(depth) + "]}"; }

TEST_F(BadDataTest, NestingTooDeepIsAnErrorNamingTheFile) {
    // 100,000 deep overflowed the loader's stack; the error comes from the parse itself.
    write("scenes/Deep.json", nestedScene(100000));
    EXPECT_EQ(compileFile("scenes/Deep.json", DocumentKind::Scene).errors,
              (Lines{"scenes/Deep.json: nested deeper than 200 levels of objects and lists, not read"}));
    // 150 steps and the template's own object and list make 302 levels, so the limit has to hold
    // for templates as well as scenes.
    write("templates/Deep.json", R"({"name": "T", "children": [)" + nestedObjects(150) + "]}");
    EXPECT_EQ(compileFile("templates/Deep.json", DocumentKind::Template).errors.size(), 1u);
    // A plain parse accepts these 242 levels, so here compileJson() has to find the excess itself
    // in a finished value.
    Json made = Json::parse(nestedScene(120));
    EXPECT_EQ(compileJson("scenes/Made.json", made, DocumentKind::Scene).errors,
              (Lines{"scenes/Made.json: nested deeper than 200 levels of objects and lists, not read"}))
        << "a document made in code meets the same limit";
    // Ninety levels of children stay well inside the limit and load.
    const CompileResult ok = compileDocument("scenes/Ninety.json", nestedScene(90), DocumentKind::Scene);
    EXPECT_TRUE(ok.ok()) << (ok.errors.empty() ? "" : ok.errors[0]);
    Harness h;
    // The same text once more through a file and the scene source, so the 90 levels are also built
    // as objects and not just compiled.
    write("scenes/Ninety.json", nestedScene(90));
    h.world().scenes().setSceneList({"Ninety"});
    h.world().scenes().setSource(std::make_shared<JsonSceneSource>());
    EXPECT_TRUE(h.world().scenes().loadSceneNow("Ninety"));
}

}  // namespace

// Templates placed within templates across files: the depth is counted over the whole
// chain (2,000 files were a stack overflow), and what fails below is read once.
TEST_F(BadDataTest, ChainsOfTemplatesAcrossFilesAreCappedAndReadOnce) {
    // Writes one template whose children are the given number of placements of the next. For
    // example, chainLink("D0", "D1", 2) writes templates/D0.json with two children that are both
    // {"template": "D1"}.
    const auto chainLink = [&](const std::string& name, const std::string& child, int copies) {
        std::string children;
        for (int c = 0; c < copies; ++c) children += std::string(c ? ", " : "") + R"({"template": ")" + child + R"("})";
        write("templates/" + name + ".json", R"({"name": ")" + name + R"(", "children": [)" + children + "]}");
    };
    // A chain as deep as allowed loads; one deeper names its ends.
    for (int i = 0; i + 1 < kMaxTemplateChain; ++i) chainLink("Ok" + std::to_string(i), "Ok" + std::to_string(i + 1), 1);
    // The last file places nothing, which ends the chain. The links before it run from Ok0 to the
    // one that places this file, so the chain is exactly kMaxTemplateChain files long.
    write("templates/Ok" + std::to_string(kMaxTemplateChain - 1) + ".json", R"({"name": "End"})");
    EXPECT_TRUE(Assets::load("template", "Ok0"));
    Assets::clearCache();
    // L1999 places an L2000 that is never written. The cap has to stop the descent long before, or
    // the log would speak of an unreadable file instead.
    for (int i = 0; i < 2000; ++i) chainLink("L" + std::to_string(i), "L" + std::to_string(i + 1), 1);
    Lines logged;
    Log::messageReceived().add(this, [&](const std::string& text, LogLevel) { logged.push_back(text); });
    EXPECT_FALSE(Assets::load("template", "L0"));
    ASSERT_FALSE(logged.empty());
    // L0 to L31 are the 32 files allowed, so the error arises in L31, where it would place L32. It
    // comes first in the log because the deepest file fails before those that place it. The "?"
    // stands for the child, which has no name of its own there.
    EXPECT_EQ(logged.front(), "templates/L31.json: object \"L31/?\", field \"template\": templates placed within templates "
                              "more than 32 deep: L0 -> ... -> L31 -> L32");
    // Two lines for each of the 32 files: its error and the notice that it cannot be loaded. The
    // 32 is written out here and in the text above, so both must follow a change of
    // kMaxTemplateChain.
    EXPECT_EQ(logged.size(), 2u * 32) << "each file of the chain says it once, and no file past the cap is read";

    // Two copies of the next one in each of 25: a broken end is read once, not 2^25 times.
    Assets::clearCache();
    logged.clear();
    for (int i = 0; i < 25; ++i) chainLink("D" + std::to_string(i), "D" + std::to_string(i + 1), 2);
    // A number as the name makes the shared end of all the paths invalid.
    write("templates/D25.json", R"({"name": 7})");
    EXPECT_FALSE(Assets::load("template", "D0"));
    // The bound is 200 lines, while one report for each path would give 2^25, about 33 million. It
    // is loose on purpose of counting files, not exact lines.
    EXPECT_LT(logged.size(), 25u * 8) << "errors of each file, not of each path through them";
    // Sound, the same diamond lays out 2^25 objects: stopped at the cap.
    Assets::clearCache();
    logged.clear();
    // D0 to D24 are still on disk, and only the end is replaced, now by a valid one. D0 is 26
    // files deep and so within the chain cap, which leaves the object count to stop it. Counted
    // from the end, D25 is 1 object, D24 is 3, D10 is 65,535 and D9 is 131,071, the first above
    // 100,000.
    write("templates/D25.json", R"({"name": "End"})");
    EXPECT_FALSE(Assets::load("template", "D0"));
    Log::messageReceived().remove(this);
    bool capped = false;
    // The log is searched as a whole, because templates that place the one over the cap add errors
    // of their own after it.
    for (const std::string& l : logged) capped = capped || l.find("more than 100000 objects with the templates placed") != std::string::npos;
    EXPECT_TRUE(capped) << (logged.empty() ? "" : logged.front());
}
