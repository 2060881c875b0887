/*
 * Checks which listeners an event calls, and in what order, when entries are repeated, removed,
 * changed during a raise or tied to a destroyed component. Each entry is stored under a key, the
 * listener's address, by which it is later removed. Most tests log the calls as text so that order
 * and count can be compared at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void on(int v) { log->push_back(id + std::to_string(v)); }
};
}  // namespace

TEST(Events, RaiseInOrderAddedAndRemoveTheLastMatchingEntry) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.raise(1);  // empty: nothing
    e.add(&a, &Listener::on);
    e.add(&b, &Listener::on);
    e.add(&a, &Listener::on);
    e.raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
    log.clear();
    // Going by the last match leaves a, b. Had the first entry gone, the log would read b2, a2.
    e.remove(&a, &Listener::on);
    e.raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"})) << "the last matching entry went";
    e.remove(&b, &Listener::on);
    e.remove(&b, &Listener::on);  // no match left: nothing happens
    EXPECT_EQ(e.size(), 1u);
}

TEST(Events, ChangesDuringARaiseOnlyAffectLaterRaises) {
    Event<> e;
    std::vector<std::string> log;
    // Only the addresses of these variables serve as keys, so they need no values.
    int keyA, keyB, keyC;
    e.add(&keyA, [&] {
        log.emplace_back("a");
        e.remove(&keyB);
        e.add(&keyC, [&] { log.emplace_back("c"); });
    });
    e.add(&keyB, [&] { log.emplace_back("b"); });
    e.raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    // This raise adds c a second time, yet c is logged once: the new entry again waits for a later
    // raise.
    e.raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(Events, ListenerOnARemovedComponentIsSkipped) {
    engine::testing::Harness h;
    // A local struct cannot use the test's ordinary variables, so the count is static, and it is
    // reset here in case the test is repeated.
    static int calls;
    calls = 0;
    struct Counter : Component {
        void hit() { ++calls; }
    };
    Object* o = h.object("o");
    auto* c = o->addComponent<Counter>();
    Event<> e;
    e.add(c, &Counter::hit);
    e.raise();
    h.world().destroy(o);
    // The frame lets the world finish the destruction. The entry is still in the event, which must
    // skip it without calling into the component.
    h.frames(1);
    e.raise();
    EXPECT_EQ(calls, 1);
}
