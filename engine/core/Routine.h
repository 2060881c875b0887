#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine waits with
// co_await on one of the waits below, or on another routine (which then runs
// at once, and the outer one goes on when it ends).
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) { sprite->color = red; co_await WaitForSeconds{0.1f}; ... }
//   }
//   startRoutine(Blink());
//
// A routine that must run beside its starter, and never outlive it, is started
// with Component::startChildRoutine. A routine that waits for a notification
// uses WaitForNotification, which says whether it fired or was cancelled.
// Routines that take more than two settings take one small struct of named
// fields (see Typing.h), so a call reads as what it sets.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
struct RoutineEntry;

enum class WaitKind : std::uint8_t {
    None,          // ready to run
    GameTime,      // until scaled time reaches wakeAt
    UnscaledTime,  // until unscaled time reaches wakeAt
    NextFrame,     // the next frame's routine pass
    PhysicsStep,   // after the next physics step
    Condition,     // while (or until) a condition holds, checked in each routine pass
    Notification,  // until a notification is raised, or the object raising it is removed
};

// How a wait for a notification ended.
enum class WaitResult : std::uint8_t {
    Fired,      // the notification was raised
    Cancelled,  // the object that raises it was removed first, so it never will be
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;          // the scheduler slot of the outermost routine
        std::coroutine_handle<> continuation;   // the routine awaiting this one
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { Handle h = h_; h_ = {}; return h; }

    // Awaiting a routine runs it inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().entry = parent.promise().entry;
            child.promise().continuation = parent;
            setLeaf(child.promise().entry, child);
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{h_}; }

    static void setLeaf(RoutineEntry* e, std::coroutine_handle<> h);

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// The scheduler's record of one running routine (the outermost frame and the
// innermost frame that is waiting).
struct RoutineEntry {
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t stepStamp = 0;  // physics step count when the wait began
    std::function<bool()> condition;  // resume once this returns true
    // A notification wait: the flag its listener sets, the anchor of the object
    // that raises it, and how to take the listener off again.
    std::shared_ptr<bool> fired;
    std::shared_ptr<detail::Anchor> source;
    std::function<void()> disconnect;
    WaitResult result = WaitResult::Fired;
    std::uint64_t id = 0;
    std::uint64_t parent = 0;  // the routine this one ends with (0: none)
    bool hasChildren = false;
    bool running = false;
    bool finished = false;
};

// Identifies a started routine, so that it can be stopped alone.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// --- waits ---------------------------------------------------------------

// Seconds of game time; stands still while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    void suspend(RoutineEntry* e, std::coroutine_handle<> h) const noexcept;
};

// Seconds of unscaled time; goes on while the time scale is 0.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    void suspend(RoutineEntry* e, std::coroutine_handle<> h) const noexcept;
};

// One frame: the routine goes on in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    static void suspend(RoutineEntry* e, std::coroutine_handle<> h) noexcept;
};

// The next physics step: the routine goes on right after it (and its contacts).
struct WaitForPhysicsStep {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    static void suspend(RoutineEntry* e, std::coroutine_handle<> h) noexcept;
};

// Condition waits. g++ 12 destroys the temporaries of a co_await expression
// twice (an aggregate awaiter's members, and any argument made for it), so these
// waits have a constructor, and the condition may only capture what is harmless
// to destroy twice: pointers, references, numbers, `this`. Keep owning handles
// (shared pointers, Ref, strings) in the component or in a local of the routine
// and capture a pointer to them.
// (The check below runs in the web build, which has no thread-safe statics, and misreads
// a template's constant.)
template <class F>
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers): constexpr, so constant-initialized
inline constexpr bool kSafeWaitCondition = std::is_trivially_destructible_v<std::decay_t<F>>;

// Goes on at once if the condition already holds, else in the first routine pass where it does.
struct WaitUntil {
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, WaitUntil>>>
    explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {
        static_assert(kSafeWaitCondition<F>,
                      "capture only pointers, references or numbers in a wait condition (see Routine.h)");
    }
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    void suspend(RoutineEntry* e, std::coroutine_handle<> h);
};

// Goes on at once if the condition does not hold, else in the first routine pass where it stops holding.
struct WaitWhile {
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, WaitWhile>>>
    explicit WaitWhile(F&& f) : condition(std::forward<F>(f)) {
        static_assert(kSafeWaitCondition<F>,
                      "capture only pointers, references or numbers in a wait condition (see Routine.h)");
    }
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { suspend(h.promise().entry, h); }
    void await_resume() const noexcept {}
    void suspend(RoutineEntry* e, std::coroutine_handle<> h);
};

// Waits until `notification` (an Event or a ListenerList) is raised. `source` is
// the scene object or component that holds the notification: once it is removed
// the notification can never be raised, and the wait ends with Cancelled. The
// routine goes on in the first routine pass after the raise (the same pass when
// the raise comes from a routine earlier in it). A routine stopped while it
// waits takes its listener off with it.
//
//   if (co_await WaitForNotification{dialog.EndDialog, dialogs} == WaitResult::Cancelled) ...
void suspendOn(RoutineEntry* e, std::coroutine_handle<> h, std::shared_ptr<bool> fired,
               std::shared_ptr<detail::Anchor> source, std::function<void()> disconnect);
template <class N>
struct WaitForNotification {
    WaitForNotification(N& notification, const Trackable& source) : notification_(&notification), source_(&source) {}
    bool await_ready() const noexcept { return source_->expired(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        entry_ = h.promise().entry;
        auto fired = std::make_shared<bool>(false);
        notification_->add(entry_, [fired](auto&&...) { *fired = true; });
        N* n = notification_;
        const void* key = entry_;
        suspendOn(entry_, h, std::move(fired), source_->anchor(), [n, key] { n->remove(key); });
    }
    WaitResult await_resume() const noexcept { return entry_ ? entry_->result : WaitResult::Cancelled; }

private:
    // Only pointers here: g++ 12 may destroy the awaiter of a co_await twice (see below).
    N* notification_;
    const Trackable* source_;
    RoutineEntry* entry_ = nullptr;
};

}  // namespace engine

namespace engine {

struct TimeState;

// Runs the routines of one world. Entries keep the order in which routines started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(TimeState& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineHandle start(Component* owner, Routine routine);
    // Starts a routine that is stopped when the routine running now ends (or
    // is stopped); outside a routine it is started as start() does.
    RoutineHandle startChild(Component* owner, Routine routine);
    void stop(Component* owner, RoutineHandle handle);
    void stopAll(Component* owner);

    // The routine pass of a frame: resumes every routine whose wait has ended.
    void resumeDue();
    // Resumes the routines that wait for the physics step that has just run.
    void resumeAfterPhysicsStep();

    std::size_t count() const { return live_; }

private:
    RoutineHandle begin(Component* owner, Routine routine, RoutineEntry* parent);
    void resume(RoutineEntry& e);
    void kill(RoutineEntry& e);
    void endNotificationWait(RoutineEntry& e);
    void compact();

    TimeState& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::uint64_t nextId_ = 1;
    std::size_t live_ = 0;
    RoutineEntry* current_ = nullptr;  // the routine whose step is running
    int passDepth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
