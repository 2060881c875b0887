#pragma once
// Handles to scene objects and components. A handle tests as absent once its
// target has been removed, however long other code keeps it.
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Anchor {
    bool alive = true;
};
}  // namespace detail

// Base of everything a handle can point at. Removal flips the shared anchor.
class Trackable {
public:
    Trackable() : anchor_(std::make_shared<detail::Anchor>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { anchor_->alive = false; }
    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    // Turns every handle to this target absent (the world calls it on removal,
    // before the memory itself is freed at the end of the frame).
    void expire() { anchor_->alive = false; }
    bool expired() const { return !anchor_->alive; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), anchor_(p ? p->anchor() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), anchor_(o.get() ? o.get()->anchor() : nullptr) {}

    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; anchor_.reset(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
