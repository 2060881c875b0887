// The registry: declared fields with their defaults, operations called through Values,
// and listener lists raising bound entries before code listeners.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace fixture;
using Lines = std::vector<std::string>;
using engine::testing::Harness;

namespace {
// The journal is shared by all tests, so it is emptied before each one; otherwise lines from an
// earlier test would show up in the exact comparisons.
struct RegistryTest : ::testing::Test {
    void SetUp() override {
        registerFixtures();
        journal().lines.clear();
    }
};
}  // namespace

TEST_F(RegistryTest, DeclaresFieldsWithTheirDeclaredDefaults) {
    auto gun = Registry::get().find("Gun");
    ASSERT_TRUE(gun);
    // Lookup by name and by C++ type must lead to the same entry, hence the pointer comparison.
    EXPECT_EQ(gun, Registry::get().find(typeid(Gun)));
    // The defaults are compared as text, so the order of the fields and the spacing count too.
    // Adding or reordering a declared field of Gun changes this string.
    EXPECT_EQ(gun->defaults(),
              "{\"ammo\": 12, \"cooldown\": 0.5, \"label\": \"gun\", \"armed\": true, \"offset\": [1, 2], "
              "\"aim\": [0, 1, 0], \"tint\": [1, 0, 0, 1], \"kind\": \"Lateral\", \"levels\": [], \"shot\": null, "
              "\"muzzle\": null, \"clip\": null, \"clips\": []}");
    EXPECT_EQ(gun->field("kind")->type->expected(), "one of Central, Lateral, Extreme");
    EXPECT_EQ(gun->field("levels")->type->expected(), "a list of a whole number");
    // A name that was not declared as a field gives a null pointer, so callers have to test the
    // result before using it.
    EXPECT_EQ(gun->field("runtimeShots"), nullptr);
    EXPECT_EQ(Registry::get().find("Trigger")->field("level")->type->expected(),
              "a Fixture.Level record {\"field\": value, ...}");
}

TEST_F(RegistryTest, DerivedTypesTakeOverTheFieldsAndOperationsOfTheirBase) {
    auto d = Registry::get().find("Derived");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->defaults(), "{\"shared\": 3, \"own\": 4}");
    // The operation must be listed once, not once for the base and again for the derived type.
    EXPECT_EQ(d->operationsNamed("Poke").size(), 1u);
    EXPECT_TRUE(Registry::get().find("AbstractBase")->abstract());
    EXPECT_FALSE(d->abstract());
    Harness h;
    Object* o = h.object("d");
    // Writes an inherited field without naming its C++ member: self() turns the component into the
    // pointer that access() takes, and access() gives the address of the value. The cast to int
    // must match the declared type, as nothing checks it here.
    auto* c = static_cast<Derived*>(d->add(*o));
    *static_cast<int*>(d->field("shared")->access(d->self(c))) = 9;
    EXPECT_EQ(c->shared, 9);
}

TEST_F(RegistryTest, OperationsTakeTheirArgumentsAsValues) {
    Harness h;
    Object* a = h.object("a");
    auto* gun = a->addComponent<Gun>();
    auto* hit = a->addComponent<Hit>();
    auto type = Registry::get().find("Gun");
    // invoke takes its arguments as a sequence, one Value per parameter in order, so even a single
    // argument is put in an array. {3, -1} below arrives as "a.level 3 -1".
    const Value five[] = {5};
    type->operationsNamed("SetAmmo")[0]->invoke(*gun, five);
    EXPECT_EQ(gun->ammo, 5);
    const Value two[] = {3, -1};
    type->operationsNamed("Level")[0]->invoke(*gun, two);
    auto hitType = Registry::get().find("Hit");
    const Value theGun[] = {Ref<Component>(gun)};
    hitType->operationsNamed("HitBy")[0]->invoke(*hit, theGun);
    // The same empty reference goes to two operations. HitBy requires a target, so its call is
    // dropped and leaves no line; HitMaybe does not, so it runs and reports "none".
    const Value none[] = {Ref<Component>()};
    hitType->operationsNamed("HitBy")[0]->invoke(*hit, none);  // a reference parameter without target: skipped
    hitType->operationsNamed("HitMaybe")[0]->invoke(*hit, none);
    // The first line comes from adding the Gun, since the journal is not cleared after setup. It
    // shows the default ammo of 12 before SetAmmo changes it to 5.
    EXPECT_EQ(journal().lines, (Lines{"a.create ammo=12 muzzle=none", "a.setAmmo 5", "a.level 3 -1", "a.hitBy a",
                                      "a.hitMaybe none"}));
    EXPECT_EQ(hitType->operationsNamed("HitBy")[0]->params[0].kind, ArgKind::Component);
    EXPECT_TRUE(hitType->operationsNamed("HitBy")[0]->params[0].required);
}

TEST_F(RegistryTest, ListenerListRaisesBoundEntriesThenCodeListenersAndSkipsRemovedTargets) {
    Harness h;
    Object* a = h.object("a");
    Object* b = h.object("b");
    auto* ga = a->addComponent<Gun>();
    auto* gb = b->addComponent<Gun>();
    auto gun = Registry::get().find("Gun");
    // Drops the lines written while the two guns were added, so that what follows comes from the
    // raises.
    journal().lines.clear();

    ListenerList<int, int> list;
    // Added first on purpose: it still has to run last, which shows that the order depends on the
    // kind of listener and not on when it was added.
    list.add(&list, [](int x, int y) { journal().lines.push_back("code " + std::to_string(x) + " " + std::to_string(y)); });
    // The three modes differ in what the operation receives: Forward passes on the raised 2 and 7,
    // Fixed passes the stored 40 whatever is raised, and NoArgs passes nothing.
    list.bind({Ref<Component>(ga), gun->operationsNamed("Level")[0], BoundCall::Mode::Forward, {}});
    list.bind({Ref<Component>(gb), gun->operationsNamed("SetAmmo")[0], BoundCall::Mode::Fixed, Value(40)});
    list.bind({Ref<Component>(gb), gun->operationsNamed("Fire")[0], BoundCall::Mode::NoArgs, {}});
    EXPECT_EQ(list.size(), 4u);
    list.raise(2, 7);
    EXPECT_EQ(journal().lines, (Lines{"a.level 2 7", "b.setAmmo 40", "b.fire", "code 2 7"}));

    journal().lines.clear();
    // Both entries bound to b lose their target. They stay in the list but are passed over in the
    // next raise.
    h.world().destroy(b);
    h.frames(1);
    list(1, 1);
    EXPECT_EQ(journal().lines, (Lines{"a.level 1 1", "code 1 1"}));
    list.clear();  // code listeners go, bound entries stay
    // The three bound entries are still counted, including the two whose target is gone.
    EXPECT_EQ(list.size(), 3u);
}

namespace {
// Empties a list while the list is being raised.
struct Clearer : Component {
    // Not owned. It must be set before Clear is called, and the list must still exist at that
    // time.
    ListenerListBase* list = nullptr;
    void clear() {
        list->clearBound();
        journal().lines.emplace_back("cleared");
    }
};
}  // namespace

TEST_F(RegistryTest, ARaiseCallsTheEntriesAsTheyStoodWhenItBegan) {
    // The operation has to be registered before the lookup below, which takes element 0 of the
    // operations found under "Clear".
    Registry::get().component<Clearer>("Clearer").op("Clear", &Clearer::clear);
    Harness h;
    Object* a = h.object("a");
    auto* gun = a->addComponent<Gun>();
    auto* clearer = a->addComponent<Clearer>();
    ListenerList<> list;
    clearer->list = &list;
    // The clearing entry is bound first. Bound second, Gun would already have fired and the test
    // would prove nothing.
    list.bind({Ref<Component>(clearer), Registry::get().find("Clearer")->operationsNamed("Clear")[0], BoundCall::Mode::NoArgs, {}});
    list.bind({Ref<Component>(gun), Registry::get().find("Gun")->operationsNamed("Fire")[0], BoundCall::Mode::NoArgs, {}});
    // Copied before the raise, so it should keep both entries while the original ends up empty.
    ListenerList<> copy = list;  // a copy keeps its own entries
    journal().lines.clear();
    list.raise();
    // "a.fire" after "cleared" shows that the raise went on with the entries it began with,
    // although the list was already empty.
    EXPECT_EQ(journal().lines, (Lines{"cleared", "a.fire"}));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(copy.size(), 2u);
}
