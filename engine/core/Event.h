#pragma once
// Multicast notifications. Listeners are called in the order they were added.
// A raise works on the list as it stood when the raise began, so listeners added
// or removed during a raise only matter for later raises.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Identity of a listener, so that the same listener can be removed again.
struct ListenerKey {
    const void* target = nullptr;
    unsigned char method[16] = {};
    bool operator==(const ListenerKey& o) const {
        return target == o.target && std::memcmp(method, o.method, sizeof method) == 0;
    }
    template <class T, class M>
    static ListenerKey of(const T* obj, M m) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method));
        ListenerKey k;
        k.target = obj;
        std::memcpy(k.method, &m, sizeof(M));
        return k;
    }
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A listener identified by an owner key: remove(key) removes it again.
    void add(const void* key, Fn fn) {
        ListenerKey k;
        k.target = key;
        push({k, std::move(fn), nullptr});
    }
    // A member function listener. When T is a scene object or component, the
    // listener is skipped once its target has been removed.
    template <class T, class R, class... P>
    void add(T* obj, R (T::*method)(P...)) {
        std::shared_ptr<detail::Anchor> anchor;
        if constexpr (std::is_base_of_v<Trackable, T>) anchor = obj->anchor();
        push({ListenerKey::of(obj, method), [obj, method](Args... a) { (obj->*method)(a...); },
              std::move(anchor)});
    }
    template <class T, class R, class... P>
    void remove(T* obj, R (T::*method)(P...)) { removeKey(ListenerKey::of(obj, method)); }
    void remove(const void* key) {
        ListenerKey k;
        k.target = key;
        removeKey(k);
    }

    void raise(Args... args) const {
        if (!list_ || list_->empty()) return;
        auto snapshot = list_;  // keeps this version alive through the raise
        for (const Entry& e : *snapshot) {
            if (e.anchor && !e.anchor->alive) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { raise(args...); }

    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }
    void clear() { list_.reset(); }

private:
    struct Entry {
        ListenerKey key;
        Fn fn;
        std::shared_ptr<detail::Anchor> anchor;
    };
    // Copy on write: a list being raised is never changed in place.
    std::vector<Entry>& writable() {
        if (!list_) list_ = std::make_shared<std::vector<Entry>>();
        else if (list_.use_count() > 1) list_ = std::make_shared<std::vector<Entry>>(*list_);
        return *list_;
    }
    void push(Entry e) { writable().push_back(std::move(e)); }
    void removeKey(const ListenerKey& k) {
        if (!list_) return;
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == k) {
                auto& l = writable();
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<std::vector<Entry>> list_;
};

}  // namespace engine
