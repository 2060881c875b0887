#pragma once
// A listener list whose listeners can be bound in scene and template data.
//
//   ListenerList<int, int> StartLevel;        // a field of a component, registered with .field()
//   StartLevel.raise(level, 0);               // raised like engine::Event
//
// In the data each entry names a target object (a path inside the same scene or
// template), a component type on it and one of that type's bound operations:
//
//   "StartLevel": [
//     {"target": "Canvas/Dialogs", "component": "DialogPlayer", "operation": "ActiveDialog"},
//     {"target": "Canvas/Hint", "component": "Hint", "operation": "Show", "argument": "wave"}
//   ]
//
// An entry with "argument" calls an operation of one parameter with that fixed
// value (a number, bool, text, or a path for an object or component parameter);
// one without calls an operation of no parameters, or one whose parameters
// match the list's and receives the notification's arguments.
//
// Raising calls the bound entries in authored order, then the listeners added in
// code in the order added. An entry whose target has been removed is skipped.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/data/Operation.h"

namespace engine {

struct BoundCall {
    enum class Mode { NoArgs, Forward, Fixed };
    Ref<Component> target;
    std::shared_ptr<const Operation> op;
    Mode mode = Mode::NoArgs;
    Value fixed;  // the authored argument of Mode::Fixed
};

class ListenerListBase {
public:
    void bind(BoundCall call);
    void clearBound() { bound_.reset(); }
    const std::vector<BoundCall>& bound() const;
    bool hasBound() const { return bound_ && !bound_->empty(); }

protected:
    void raiseBound(const Value* args) const;

private:
    // Copy on write, as in engine::Event: a raise walks the entries as they
    // stood when it began, whatever the calls do to the list.
    std::shared_ptr<std::vector<BoundCall>> bound_;
};

template <class... Args>
class ListenerList : public ListenerListBase {
public:
    void raise(Args... args) const {
        if (hasBound()) {
            const Value values[sizeof...(Args) + 1] = {ArgTraits<Args>::to(args)...};
            raiseBound(values);
        }
        code_.raise(args...);
    }
    void operator()(Args... args) const { raise(args...); }

    // Listeners added in code, exactly as on engine::Event.
    void add(const void* key, typename Event<Args...>::Fn fn) { code_.add(key, std::move(fn)); }
    template <class T, class R, class... P>
    void add(T* obj, R (T::*method)(P...)) { code_.add(obj, method); }
    template <class T, class R, class... P>
    void remove(T* obj, R (T::*method)(P...)) { code_.remove(obj, method); }
    void remove(const void* key) { code_.remove(key); }
    // Removes the listeners added in code; the bound entries stay.
    void clear() { code_.clear(); }

    std::size_t size() const { return bound().size() + code_.size(); }
    bool empty() const { return size() == 0; }

    // The kinds of the arguments a raise passes on.
    static std::vector<ArgType> argTypes() { return {ArgTraits<Args>::type()...}; }

private:
    Event<Args...> code_;
};

}  // namespace engine
