// The canonical layout of scene and template files: defaults left out, keys in
// their fixed order, short lists on one line, the version at the top, and a
// layout that builds exactly the world the file built before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempAssets.h"
#include "engine/data/CanonicalForm.h"

using namespace engine;
using namespace fixture;
using Lines = std::vector<std::string>;

namespace {

// Each test starts with a Turret template in place, because the first test's scene holds an
// instance of it and overrides its insides.
struct CanonicalFormTest : TempAssets {
    void SetUp() override {
        TempAssets::SetUp();
        // The override keys in that scene need a match here: "." with "Gun" is the root's
        // component, and "Tip" is its child. The position [1, 1] matters too, since an instance
        // that gives [0, 0] then differs from its template.
        write("templates/Turret.json", R"({"name": "Turret", "position": [1, 1], "components": [{"type": "Gun"}],
          "children": [{"name": "Tip"}]})");
    }
};

TEST_F(CanonicalFormTest, DefaultsGoAndTheRestIsLaidOutOneWay) {
    // Values equal to the member initialisers of Gun must go, such as cooldown 0.5, label "gun"
    // and offset [1, 2]. Ammo 3 (default 12) and aim [0, 2, 0] (default [0, 1, 0]) must stay.
    const std::string messy = R"(// A test arena.
//   second line of the comment   
{
 "objects": [
  {
   "components": [
    {"type": "Gun", "enabled": true, "fields": {"label": "gun", "ammo": 3, "offset": [
       1,
       2
     ], "tint": "#FF0000", "aim": [0, 2, 0], "cooldown": 0.5, "muzzle": null, "levels": [], "shot": null}},
    {"type": "Trigger", "enabled": false, "fields": {"targets": ["A", "B/C"], "gun": ".", "onActivate": []}}
   ],
   "name": "A", "tag": "Untagged", "layer": 0, "active": true, "position": [0, 0, 0], "rotation": 0, "scale": [2, 2, 1],
   "children": []
  },
  {"name": "B", "children": [{"name": "C", "position": [1.5, -2, 0], "components": []}]},
  {"name": "Long", "components": [{"type": "Trigger", "fields": {"targets": ["B/C", "B/C", "B/C", "B/C", "B/C", "B/C",
    "B/C", "B/C", "B/C", "B/C", "B/C", "B/C", "B/C", "B/C"]}}]},
  {"template": "Turret", "active": true, "position": [0, 0], "components": [], "children": [],
   "overrides": {"Tip": {"position": [0, 4, 0]}, ".": {"Gun": {"ammo": 12}}}}
 ]
})";
    // Keys inside "fields" follow the order of the field() calls in registerFixtures, so "gun"
    // moves before "targets". Scale [2, 2, 1] shortens to [2, 2], but aim keeps its closing 0. The
    // fourteen equal targets all survive, one to a line.
    const std::string canonical = R"(// A test arena.
//   second line of the comment
{
  "version": 1,
  "objects": [
    {
      "name": "A",
      "scale": [2, 2],
      "components": [
        {"type": "Gun", "fields": {"ammo": 3, "aim": [0, 2, 0]}},
        {"type": "Trigger", "enabled": false, "fields": {"gun": ".", "targets": ["A", "B/C"]}}
      ]
    },
    {"name": "B", "children": [{"name": "C", "position": [1.5, -2]}]},
    {
      "name": "Long",
      "components": [
        {
          "type": "Trigger",
          "fields": {
            "targets": [
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C",
              "B/C"
            ]
          }
        }
      ]
    },
    {
      "template": "Turret",
      "active": true,
      "position": [0, 0],
      "overrides": {
        ".": {"Gun": {"ammo": 12}},
        "Tip": {"position": [0, 4]}
      }
    }
  ]
}
)";
    const CanonicalResult r = canonicalForm("scenes/Arena.json", messy, DocumentKind::Scene);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a success.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.text, canonical) << "instances keep what they give: it replaces the template's";
    const CanonicalResult again = canonicalForm("scenes/Arena.json", canonical, DocumentKind::Scene);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.text, canonical) << "the canonical form is its own canonical form";

    // A template: "version" comes first among the root's keys; a scene link is kept though the
    // template alone builds nothing for it.
    const CanonicalResult link = canonicalForm(
        "templates/Panel.json", R"({"name": "Panel", "components": [{"type": "Trigger", "fields": {"gun": "/A", "onActivate": [{"target": "/A", "component": "Gun", "operation": "Fire"}]}}]})",
        DocumentKind::Template);
    ASSERT_TRUE(link.ok()) << link.errors.front();
    // "onActivate" goes before "gun" because Trigger registers it first; the input has them the
    // other way round.
    EXPECT_EQ(link.text, R"({
  "version": 1,
  "name": "Panel",
  "components": [
    {
      "type": "Trigger",
      "fields": {"onActivate": [{"target": "/A", "component": "Gun", "operation": "Fire"}], "gun": "/A"}
    }
  ]
}
)");
    // A template: "version" comes first among the root's keys.
    const CanonicalResult t = canonicalForm("templates/Shot.json", R"({"components": [{"type": "Hit"}], "name": "Shot", "layer": 3})",
                                            DocumentKind::Template);
    ASSERT_TRUE(t.ok());
    // Layer 3 stays because the default is 0, and "components" moves from first to last.
    EXPECT_EQ(t.text, "{\n  \"version\": 1,\n  \"name\": \"Shot\",\n  \"layer\": 3,\n  \"components\": [{\"type\": \"Hit\"}]\n}\n");
}

TEST_F(CanonicalFormTest, FilesThatCannotBeLaidOutSafelyAreRefused) {
    // The line above the brace is accepted; the comment inside the list is what gets the file
    // refused, since a parsed JSON tree has no place to keep it.
    EXPECT_EQ(canonicalForm("scenes/Arena.json", "// top\n{\"objects\": [ // inside\n]}", DocumentKind::Scene).errors,
              (Lines{"scenes/Arena.json: comments are kept only in the lines at the top of the file; move or remove the others"}));
    EXPECT_EQ(canonicalForm("scenes/Arena.json", R"({"objects": [{"name": "A", "components": [{"type": "Gun", "fields": {"ammo": "x"}}]}]})",
                            DocumentKind::Scene)
                  .errors,
              (Lines{"scenes/Arena.json: object \"A\", component \"Gun\", field \"ammo\": expected a whole number, got \"x\""}));
    EXPECT_FALSE(canonicalForm("scenes/Arena.json", "{\"objects\": [", DocumentKind::Scene).ok());
}

TEST_F(CanonicalFormTest, OlderFilesAreWrittenUpgradedAtTheCurrentVersion) {
    // This declares Gun anew with one upgrade step, which raises the current data version to 2.
    // The file below has no "version", so it counts as older and the step runs on it.
    Registry::get().component<Gun>("Gun").field("ammo", &Gun::ammo).upgrade(2, [](Json& f) {
        // Without the contains() check, operator[] would insert a null "amo" into objects that
        // lack it. The comma keeps the erase under the same if.
        if (f.contains("amo")) f["ammo"] = f["amo"], f.erase("amo");
    });
    const CanonicalResult r = canonicalForm(
        "scenes/Arena.json", R"({"objects": [{"name": "A", "components": [{"type": "Gun", "fields": {"amo": 4}}]}]})", DocumentKind::Scene);
    // The registry outlives the test, so the usual Gun is put back before the assertion, which
    // would leave the function on failure.
    registerFixtures();
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.text, R"({
  "version": 2,
  "objects": [
    {
      "name": "A",
      "components": [{"type": "Gun", "fields": {"ammo": 4}}]
    }
  ]
}
)");
}

}  // namespace
