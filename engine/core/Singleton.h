#pragma once
// Singleton registration for components: the first live instance registers
// itself, a second one removes its scene object at once, and a destroyed
// registered instance reads as absent.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class SingletonSlot {
public:
    // Call in the creation hook. False when another live instance holds the
    // slot; the caller's object has then been removed and it must stop.
    bool claim(T* self) {
        if (T* other = slot_.get(); other && other != self) {
            self->world().destroyImmediate(&self->object());
            return false;
        }
        slot_ = Ref<T>(self);
        return true;
    }
    T* get() const { return slot_.get(); }
    explicit operator bool() const { return slot_.get() != nullptr; }
    void release(T* self) {
        if (slot_.get() == self) slot_.reset();
    }

private:
    Ref<T> slot_;
};

}  // namespace engine
