/*
 * Runs coroutines step by step, with one entry for each started routine. When a routine suspends,
 * its wait writes into the entry which frame to go on with and what must happen first; the two
 * passes test the entries and resume those that are due. A routine awaited by another shares its
 * entry, so one entry stands for the whole chain of frames. Ended and stopped routines go through
 * kill(), which empties the entry but leaves it in the list until an outermost pass finishes.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        p.entry->leaf = p.continuation;
        return p.continuation;  // the awaiting routine goes on at once
    }
    // The outermost routine stays suspended at its end, so resume() finds root.done() true and has
    // the frame destroyed.
    return std::noop_coroutine();
}

// The exception goes no further than the log: the routine then counts as ended, and one that
// awaits it goes on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(cat("Routine failed: ", e.what()));
    } catch (...) {
        Log::error("Routine failed with an unknown exception");
    }
}

void Routine::setLeaf(RoutineEntry* e, std::coroutine_handle<> h) {
    if (e) e->leaf = h;
}

// Sums of float frame times drift by far less than this; without it a wait of
// 0.1 s at 0.02 s frames could end one frame late.
constexpr double kTimeSlack = 1e-5;

// A wait runs on the clock of its owner's world (else of the world whose frame runs).
static const TimeState& worldTime(const RoutineEntry* e) {
    return e && e->owner ? e->owner->world().time() : World::get().time();
}

void WaitForSeconds::suspend(RoutineEntry* e, std::coroutine_handle<> h) const noexcept {
    e->leaf = h;
    e->wait = WaitKind::GameTime;
    e->wakeAt = worldTime(e).time + seconds;
}

void WaitForSecondsRealtime::suspend(RoutineEntry* e, std::coroutine_handle<> h) const noexcept {
    e->leaf = h;
    e->wait = WaitKind::UnscaledTime;
    e->wakeAt = worldTime(e).unscaledTime + seconds;
}

void NextFrame::suspend(RoutineEntry* e, std::coroutine_handle<> h) noexcept {
    e->leaf = h;
    e->wait = WaitKind::NextFrame;
    // A wait begun in frame 7 is due once the count exceeds 7, so a pass that comes later in frame
    // 7 does not resume it.
    e->stepStamp = static_cast<std::uint64_t>(worldTime(e).frameCount);
}

void WaitForPhysicsStep::suspend(RoutineEntry* e, std::coroutine_handle<> h) noexcept {
    e->leaf = h;
    e->wait = WaitKind::PhysicsStep;
    e->stepStamp = worldTime(e).physicsSteps;
}

void WaitUntil::suspend(RoutineEntry* e, std::coroutine_handle<> h) {
    e->leaf = h;
    e->wait = WaitKind::Condition;
    e->condition = std::move(condition);
}

void WaitWhile::suspend(RoutineEntry* e, std::coroutine_handle<> h) {
    e->leaf = h;
    e->wait = WaitKind::Condition;
    e->condition = [c = std::move(condition)] { return !c(); };
}

void suspendOn(RoutineEntry* e, std::coroutine_handle<> h, std::shared_ptr<bool> fired,
               std::shared_ptr<detail::Anchor> source, std::function<void()> disconnect) {
    e->leaf = h;
    e->wait = WaitKind::Notification;
    e->fired = std::move(fired);
    e->source = std::move(source);
    e->disconnect = std::move(disconnect);
    e->result = WaitResult::Fired;
}

// --- scheduler ---------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        endNotificationWait(*e);
        if (e->root) e->root.destroy();
    }
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    return begin(owner, std::move(routine), nullptr);
}

RoutineHandle RoutineScheduler::startChild(Component* owner, Routine routine) {
    return begin(owner, std::move(routine), current_);
}

RoutineHandle RoutineScheduler::begin(Component* owner, Routine routine, RoutineEntry* parent) {
    if (!routine.valid()) return {};
    // Allocated on its own, because the promise, the owner's list and current_ hold its address
    // while entries_ grows.
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.root = routine.release();
    e.root.promise().entry = &e;
    e.leaf = e.root;
    e.owner = owner;
    e.id = nextId_++;
    if (parent && parent->root && !parent->finished) {
        e.parent = parent->id;
        parent->hasChildren = true;
    }
    entries_.push_back(std::move(entry));
    ++live_;
    if (owner) owner->routines_.push_back(&e);
    const RoutineHandle handle{e.id};
    resume(e);  // the first step runs inside the call
    return handle;
}

void RoutineScheduler::resume(RoutineEntry& e) {
    if (e.wait == WaitKind::Notification) {
        // Read before the flag is dropped below; a raised notification counts as Fired even if its
        // source has since been removed.
        e.result = e.fired && *e.fired ? WaitResult::Fired : WaitResult::Cancelled;
        endNotificationWait(e);
    }
    // Cleared before the step, since the step may record its next wait in the same fields.
    e.wait = WaitKind::None;
    e.condition = nullptr;
    e.running = true;
    // Steps nest: a routine started inside this step runs its first step at once, and current_
    // must then point back at this one.
    RoutineEntry* const outer = current_;
    current_ = &e;
    e.leaf.resume();
    current_ = outer;
    e.running = false;
    if (e.finished || e.root.done()) kill(e);
}

void RoutineScheduler::endNotificationWait(RoutineEntry& e) {
    // The listener lives in the notification's holder: only touch it while that is alive.
    if (e.disconnect && e.source && e.source->alive) e.disconnect();
    e.disconnect = nullptr;
    e.fired.reset();
    e.source.reset();
}

// Does nothing for an entry already emptied. A routine that stops itself is only marked, because a
// frame must not be destroyed while it runs; resume() calls again after the step.
void RoutineScheduler::kill(RoutineEntry& e) {
    if (!e.root) return;
    e.finished = true;
    if (e.running) return;  // destroyed when its current step returns
    if (e.owner) {
        auto& list = e.owner->routines_;
        auto it = std::find(list.begin(), list.end(), &e);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
        e.owner = nullptr;
    }
    endNotificationWait(e);
    // The entry is emptied before the frame goes, so a destructor in the frame that stops this
    // routine again finds no root.
    Routine::Handle root = e.root;
    e.root = {};
    e.leaf = {};
    e.condition = nullptr;
    --live_;
    dirty_ = true;
    root.destroy();
    if (e.hasChildren) {
        // Children end with it; entries_ only grows during this loop if a destroyed frame starts routines.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i]->parent == e.id && entries_[i]->root) kill(*entries_[i]);
    }
}

void RoutineScheduler::stop(Component* owner, RoutineHandle handle) {
    if (!handle) return;
    // Ids only count up and the owner must match too, so the handle of an ended routine finds
    // nothing.
    for (auto& e : entries_)
        if (e->id == handle.id && e->owner == owner && e->root) {
            kill(*e);
            return;
        }
}

void RoutineScheduler::stopAll(Component* owner) {
    // Copy: kill() edits the owner's list.
    std::vector<RoutineEntry*> mine = owner->routines_;
    for (RoutineEntry* e : mine) kill(*e);
}

void RoutineScheduler::resumeDue() {
    // Only the outermost pass compacts, since erasing entries would shift the indexes that an
    // outer loop still uses.
    ++passDepth_;
    const std::size_t n = entries_.size();  // routines started during the pass wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.root || e.running) continue;
        bool due = false;
        switch (e.wait) {
            // With wakeAt 1.5, a clock at 1.499995 is already due, as the slack lifts it to
            // 1.500005.
            case WaitKind::GameTime: due = time_.time + kTimeSlack >= e.wakeAt; break;
            case WaitKind::UnscaledTime: due = time_.unscaledTime + kTimeSlack >= e.wakeAt; break;
            case WaitKind::NextFrame: due = static_cast<std::uint64_t>(time_.frameCount) > e.stepStamp; break;
            case WaitKind::Condition: due = e.condition && e.condition(); break;
            // A lost source makes the wait due as well, so that the routine wakes up and gets
            // Cancelled.
            case WaitKind::Notification: due = (e.fired && *e.fired) || !e.source || !e.source->alive; break;
            case WaitKind::PhysicsStep:
            case WaitKind::None: break;
        }
        if (due) resume(e);
    }
    --passDepth_;
    if (passDepth_ == 0 && dirty_) compact();
}

void RoutineScheduler::resumeAfterPhysicsStep() {
    ++passDepth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.root && !e.running && e.wait == WaitKind::PhysicsStep && time_.physicsSteps > e.stepStamp)
            resume(e);
    }
    --passDepth_;
    if (passDepth_ == 0 && dirty_) compact();
}

void RoutineScheduler::compact() {
    // Frees the emptied entries and keeps the others in starting order.
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->root; });
    dirty_ = false;
}

}  // namespace engine
