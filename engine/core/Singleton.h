#pragma once
// Singleton registration for components: the first live instance in a world
// registers itself, a second one in the same world removes its scene object at
// once, and a destroyed registered instance reads as absent.
//
// The slot itself holds nothing: the registrations are kept by each world (a
// world service), so two worlds side by side each have their own manager, and a
// new world starts with every slot empty.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
// The registered instances of one world, by slot type.
class SingletonTable {
public:
    explicit SingletonTable(World&) {}
    struct Entry {
        const void* key = nullptr;
        void* instance = nullptr;
        std::shared_ptr<Anchor> anchor;  // the instance's: it reads as absent once removed
    };
    const Entry* find(const void* key) const {
        for (const Entry& e : entries_)
            if (e.key == key) return &e;
        return nullptr;
    }
    Entry& at(const void* key) {
        for (Entry& e : entries_)
            if (e.key == key) return e;
        return entries_.emplace_back(Entry{key, nullptr, nullptr});
    }

private:
    std::vector<Entry> entries_;
};
}  // namespace detail

template <class T>
class SingletonSlot {
public:
    constexpr SingletonSlot() = default;

    // Call in the creation hook. False when another live instance holds the
    // slot in the same world; the caller's object has then been removed and it must stop.
    bool claim(T* self) const {
        World& world = self->world();
        if (T* other = get(world); other && other != self) {
            world.destroyImmediate(&self->object());
            return false;
        }
        detail::SingletonTable::Entry& e = world.service<detail::SingletonTable>().at(key());
        e.instance = self;
        e.anchor = self->anchor();
        return true;
    }
    // The instance of `world`, or null.
    T* get(const World& world) const {
        const auto* table = world.findService<detail::SingletonTable>();
        const detail::SingletonTable::Entry* e = table ? table->find(key()) : nullptr;
        return e && e->anchor && e->anchor->alive ? static_cast<T*>(e->instance) : nullptr;
    }
    // The instance of the world whose frame runs on this thread (World::current()), or null.
    T* get() const {
        const World* world = World::current();
        return world ? get(*world) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    void release(T* self) const {
        World& world = self->world();
        auto* table = world.findService<detail::SingletonTable>();
        if (!table || get(world) != self) return;
        detail::SingletonTable::Entry& e = table->at(key());
        e.instance = nullptr;
        e.anchor.reset();
    }

private:
    static const void* key() {
        static const char k = 0;  // one address per slot type
        return &k;
    }
};

}  // namespace engine
