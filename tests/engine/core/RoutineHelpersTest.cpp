// Notification waits, child routines and the shared typing routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Typing.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// Adds nothing of its own; it gives the routines an owner whose removal can end them.
struct Host : Component {};

// Holds a notification, as a dialog holds its end notification.
struct Speaker : Component {
    Event<int> said;
};

// Writes one word when its wait ends, so an empty log means the routine is still waiting or was
// dropped before it could go on.
Routine listen(Speaker* speaker, std::vector<std::string>* log) {
    // The holder is passed next to the notification so that the wait can end as cancelled when the
    // component that contains the event goes away.
    const WaitResult r = co_await WaitForNotification{speaker->said, *speaker};
    log->push_back(r == WaitResult::Fired ? "fired" : "cancelled");
}

// Counts before it waits, so the start itself gives 1 and each frame after it adds 1. It never
// returns, and has to be ended from outside.
Routine ticks(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

// The child is started while this routine is running, which is what ties it to this one. After the
// given number of frame waits the parent simply returns, without stopping the child itself.
Routine parentFor(Host* host, int frames, int* childTicks) {
    host->startChildRoutine(ticks(childTicks));
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

}  // namespace

TEST(NotificationWait, FiresOnTheNextRaiseAndTakesItsListenerOff) {
    Harness h;
    auto* speaker = h.object("s")->addComponent<Speaker>();
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<std::string> log;
    speaker->said.raise(1);  // before the wait: does not count
    host->startRoutine(listen(speaker, &log));
    // The single listener is the one the wait has put on the event, and its count is how these
    // tests see whether a wait cleaned up after itself.
    EXPECT_EQ(speaker->said.size(), 1u);
    h.frames(3);
    EXPECT_TRUE(log.empty()) << "nothing raised yet";
    speaker->said.raise(2);
    EXPECT_TRUE(log.empty()) << "the routine goes on in the routine pass, not inside the raise";
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fired"}));
    EXPECT_EQ(speaker->said.size(), 0u);
    EXPECT_EQ(host->runningRoutines(), 0u);
}

TEST(NotificationWait, RaisedByAnEarlierRoutineGoesOnInTheSamePass) {
    Harness h;
    auto* speaker = h.object("s")->addComponent<Speaker>();
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<std::string> log;
    // The lambda captures nothing and gets its data as a parameter. Parameters are copied into the
    // coroutine's frame, while captures would stay in the lambda object and could be gone when the
    // routine resumes.
    auto sayNextFrame = [](Speaker* s) -> Routine {
        co_await NextFrame{};
        s->said.raise(7);
    };
    // The order of the two starts matters: the raising routine runs first in the pass, so the
    // listening one finds its wait fulfilled when its turn comes in that same frame.
    host->startRoutine(sayNextFrame(speaker));
    host->startRoutine(listen(speaker, &log));
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fired"}));
}

TEST(NotificationWait, CancelledWhenTheHolderIsRemovedBeforeOrDuringTheWait) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    std::vector<std::string> log;
    Object* so = h.object("s");
    auto* speaker = so->addComponent<Speaker>();
    host->startRoutine(listen(speaker, &log));
    h.world().destroy(so);
    // The holder is removed at the end of the first frame; the second one gives the routines a
    // pass after that removal.
    h.frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled"}));
    EXPECT_EQ(host->runningRoutines(), 0u);

    Object* gone = h.object("gone");
    auto* removed = gone->addComponent<Speaker>();
    removed->expire();  // removed, memory not yet freed: the wait does not even begin
    host->startRoutine(listen(removed, &log));
    // No frame has run since the start, so the second "cancelled" was written inside startRoutine.
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled", "cancelled"}));
}

TEST(NotificationWait, StoppedRoutineLeavesNoListenerAndLaterRaisesAreHarmless) {
    Harness h;
    auto* speaker = h.object("s")->addComponent<Speaker>();
    Object* ho = h.object("h");
    auto* host = ho->addComponent<Host>();
    std::vector<std::string> log;
    RoutineHandle r = host->startRoutine(listen(speaker, &log));
    host->startRoutine(listen(speaker, &log));
    EXPECT_EQ(speaker->said.size(), 2u);
    // Two routines wait on the same event, and stopping one by its handle must take off its own
    // listener and leave the other's in place.
    host->stopRoutine(r);
    EXPECT_EQ(speaker->said.size(), 1u);
    h.world().destroy(ho);  // the other one ends with its owner
    h.frames(1);
    EXPECT_EQ(speaker->said.size(), 0u);
    // With no listener left, the raise reaches no coroutine, and neither routine ever gets to its
    // push_back.
    speaker->said.raise(3);
    h.frames(1);
    EXPECT_TRUE(log.empty());
}

TEST(ChildRoutines, EndWithTheirParentWhetherItReturnsOrIsStopped) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    int ticksA = 0;
    host->startRoutine(parentFor(host, 3, &ticksA));
    EXPECT_EQ(host->runningRoutines(), 2u);
    // Ten frames are more than the parent needs. The count goes to 1 in the start, to 2 and 3 in
    // the first two frames, and stays there because the parent returns in the third frame before
    // the child's turn.
    h.frames(10);
    EXPECT_EQ(ticksA, 3) << "the first tick inside the start, then one a frame until the parent ends in its third";
    EXPECT_EQ(host->runningRoutines(), 0u);

    int ticksB = 0;
    RoutineHandle parent = host->startRoutine(parentFor(host, 100, &ticksB));
    h.frames(2);
    host->stopRoutine(parent);
    h.frames(5);
    // One tick in the start and one in each of the two frames before the stop make 3; the five
    // frames after it add none.
    EXPECT_EQ(ticksB, 3);
    EXPECT_EQ(host->runningRoutines(), 0u);
}

TEST(ChildRoutines, OwnedElsewhereStillEndWithTheParentAndOutsideARoutineArePlain) {
    Harness h;
    auto* host = h.object("h")->addComponent<Host>();
    Object* other = h.object("o");
    auto* helper = other->addComponent<Host>();
    int ticks_ = 0;
    auto parent = [](Host* helper, int* t) -> Routine {
        helper->startChildRoutine(ticks(t));
        co_await NextFrame{};
    };
    // The child belongs to the helper's component but its parent runs on the host, so ownership
    // and parentage point to different objects here.
    host->startRoutine(parent(helper, &ticks_));
    EXPECT_EQ(helper->runningRoutines(), 1u);
    h.frames(3);
    EXPECT_EQ(helper->runningRoutines(), 0u) << "the child ends with its parent, whoever owns it";

    int plain = 0;
    host->startChildRoutine(ticks(&plain));  // no routine is running: an ordinary routine
    h.frames(3);
    // One tick at the start and three frames make 4, and the routine is still running because no
    // parent ends it.
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(host->runningRoutines(), 1u);
    // A parent removed with its owner takes its children along.
    int orphan = 0;
    Object* po = h.object("p");
    auto* parentHost = po->addComponent<Host>();
    parentHost->startRoutine(parent(helper, &orphan));
    // The helper stays alive, so its child can only end here through the parent that goes with
    // this object.
    h.world().destroy(po);
    h.frames(1);
    EXPECT_EQ(helper->runningRoutines(), 0u);
}

TEST(Typing, OneLetterEachIntervalWholeCodePointsAndNothingForAnEmptyText) {
    struct Case {
        std::string text;
        std::vector<std::string> shown;
        int framesToEnd;  // at 0.01 s frames, 0.04 s a letter
    };
    const Case cases[] = {
        {"abc", {"a", "ab", "abc"}, 12},
        {"Волна", {"В", "Во", "Вол", "Волн", "Волна"}, 20},
        {"", {}, 0},
    };
    // At 0.04 s a letter and 0.01 s a frame, each letter takes four frames, the last one included:
    // 3 letters need 12 frames and 5 need 20. The Cyrillic word has two bytes per letter, so
    // counting bytes would give twice as many steps and broken characters.
    for (const Case& c : cases) {
        Harness h(0.01f);
        auto* host = h.object("h")->addComponent<Host>();
        std::vector<std::string> shown;
        std::vector<long long> frameOf;
        long long frame = 0;
        auto run = [](const std::string* text, std::vector<std::string>* shown, std::vector<long long>* at,
                      const long long* frame) -> Routine {
            // Built before the co_await, as Typing.h asks.
            Routine typing = typeText({.text = *text, .secondsPerLetter = 0.04f, .show = [=](const std::string& typed) {
                                           shown->push_back(typed);
                                           at->push_back(*frame);
                                       }});
            co_await std::move(typing);
        };
        host->startRoutine(run(&c.text, &shown, &frameOf, &frame));
        // The bound of 100 frames stops the loop if the routine never ends. The counter goes up
        // before the frame runs, so a letter records the frame it appeared in, and the first one,
        // shown inside startRoutine, records 0.
        while (host->runningRoutines() > 0 && frame < 100) {
            ++frame;
            h.frames(1);
        }
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(frame, c.framesToEnd) << c.text;
        for (std::size_t i = 0; i < frameOf.size(); ++i) EXPECT_EQ(frameOf[i], static_cast<long long>(4 * i)) << c.text;
    }
}

TEST(Typing, StopsWhileTheGameIsPaused) {
    Harness h(0.01f);
    auto* host = h.object("h")->addComponent<Host>();
    std::string shown;
    Typing t{.text = "xyz", .secondsPerLetter = 0.05f, .show = [&](const std::string& typed) { shown = typed; }};
    host->startRoutine(typeText(std::move(t)));
    EXPECT_EQ(shown, "x");
    Time::setTimeScale(0);
    // Fifty frames are 0.5 s of real time, enough for ten letters if the typing did not follow
    // game time.
    h.frames(50);
    EXPECT_EQ(shown, "x");
    Time::setTimeScale(1);
    // Five frames of 0.01 s make up exactly the 0.05 s due after the first letter.
    h.frames(5);
    EXPECT_EQ(shown, "xy");
}
