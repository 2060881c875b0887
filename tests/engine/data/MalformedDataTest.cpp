// Damaged files never crash the loader: every variant of a valid scene, with
// values swapped for values of other shapes, either loads or names its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "TempAssets.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace fixture;
using engine::testing::Harness;

namespace {

struct MalformedDataTest : TempAssets {};

// A small but complete document: an object with a child, a second one made from template T, and
// components whose fields hold numbers, flags, strings, lists, references and records. The more
// shapes it holds, the more places the damage below can hit.
const char* kScene = R"({"objects": [
  {"name": "A", "tag": "T", "layer": 1, "active": true, "position": [1, 2], "rotation": 5, "scale": [1, 1, 1],
   "components": [
     {"type": "Gun", "enabled": true, "fields": {"ammo": 1, "cooldown": 0.5, "label": "x", "armed": true, "offset": [1, 2],
      "aim": [1, 2, 3], "tint": "#FFFFFF", "kind": "Central", "levels": [1, 2], "shot": null, "muzzle": "A/B", "clip": "ok",
      "clips": ["ok1"]}},
     {"type": "Hit"},
     {"type": "Trigger", "fields": {"gun": ".", "targets": ["A", "./B", "./B/.."], "level": {"maxEnemy": 2, "waves": [{"budget": 1}]},
      "onActivate": [{"target": "A", "component": "Gun", "operation": "SetAmmo", "argument": 3}],
      "onLevel": [{"component": "Gun", "operation": "Level"}],
      "onGun": [{"target": "A/B", "component": "Hit", "operation": "HitBy"}, {"component": "Hit", "operation": "Touch", "argument": "A/B"}]}}],
   "children": [{"name": "B", "components": [{"type": "Hit"}]}]},
  {"template": "T", "name": "I", "position": [3, 3], "components": [{"type": "Trigger", "fields": {"gun": "."}}],
   "children": [{"name": "J"}]}
]})";

// Every value in the document, as JSON pointers.
void pointers(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    // The value itself goes in before its children, so the first pointer is the root and a round
    // can replace the whole document.
    out.push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) pointers(*it, at / it.key(), out);
    else if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) pointers(j[i], at / i, out);
}

TEST_F(MalformedDataTest, EveryDamagedVariantLoadsOrReportsErrors) {
    // The scene's second object names template T, so this file has to exist before the first
    // compile.
    write("templates/T.json", R"({"name": "T", "components": [{"type": "Gun", "fields": {"muzzle": "T/U"}}], "children": [{"name": "U"}]})");
    const Json base = Json::parse(kScene);
    // The undamaged scene must compile first. If it failed by itself, the rejections counted below
    // would say nothing about the damage.
    const CompileResult valid = compileDocument("scenes/S.json", kScene, DocumentKind::Scene);
    ASSERT_TRUE(valid.ok()) << (valid.errors.empty() ? "" : valid.errors[0]);
    std::vector<Json::json_pointer> all;
    pointers(base, Json::json_pointer(), all);
    // One value of nearly every JSON shape, plus awkward ones of the right shape: negative,
    // fractional, empty, a path with no matching object, a list of mixed types. 1e300 fits neither
    // a float nor a built-in integer type.
    const std::vector<Json> replacements = {nullptr, 0, -1, 2.5, true, "", "..", "A/B/C", "#12", Json::array(),
                                            Json::array({1, "x"}), Json::object(), Json{{"type", 3}}, 1e300};
    // The fixed seed and the plain modulo, instead of a library distribution, give the same 600
    // variants on every run and platform.
    std::mt19937 rng(7);
    Harness h;
    int loaded = 0, rejected = 0;
    for (int round = 0; round < 600; ++round) {
        Json doc = base;
        const int damage = 1 + static_cast<int>(rng() % 3);
        for (int d = 0; d < damage; ++d) {
            const auto& p = all[rng() % all.size()];
            // An earlier hit in this round may have removed the path. Once /objects has become 0,
            // /objects/0/name no longer exists, and writing there would throw instead of damaging
            // a value.
            if (!doc.contains(p)) continue;
            doc[p] = replacements[rng() % replacements.size()];
        }
        // Compiling is half of the check: a document that passes must also build and survive a
        // frame. The world is then cleared because all rounds share one harness.
        CompileResult r = compileDocument("scenes/S.json", doc.dump(), DocumentKind::Scene);
        if (r.ok()) {
            ++loaded;
            EXPECT_TRUE(r.errors.empty());
            buildScene(*r.blueprint, h.world());
            h.frames(1);
            h.world().clear();
        } else {
            ++rejected;
            ASSERT_FALSE(r.errors.empty()) << doc.dump();
            // rfind with position 0 tests for a prefix: it gives 0 when the message starts with
            // the file name and npos otherwise.
            for (auto& e : r.errors) EXPECT_EQ(e.rfind("scenes/S.json: ", 0), 0u) << e;
        }
    }
    // Over half of the 600 rounds must be rejected, so a loader that quietly accepts bad values
    // fails here even without a crash.
    EXPECT_GT(rejected, 300);
    EXPECT_GT(loaded, 0) << "some damage is harmless (null references, other numbers)";
}

}  // namespace
