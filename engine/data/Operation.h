#pragma once
// Public operations of a component that scene data may bind to listener lists
// (button clicks, level events, trigger relays). An operation is a member
// function with no parameter, or parameters of the kinds below; the registry
// turns it into a call that takes its arguments as Values.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

enum class ArgKind { Int, Float, Bool, Text, Object, Component };

// "int", "float", "bool", "text", "object" or "component", as the diagnostics say it.
const char* argKindName(ArgKind kind);

// One argument on its way from a notification (or the data) to an operation.
// Objects and components travel as handles, so a bound call never sees a removed one.
using Value = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>, Ref<Component>>;

struct ArgType {
    ArgKind kind = ArgKind::Int;
    // Component parameters: the C++ type and a test that a component is one.
    const std::type_info* type = nullptr;
    bool (*accepts)(const Component*) = nullptr;
    // A reference parameter needs a live target; the call is skipped without one.
    bool required = false;
    bool operator==(const ArgType& o) const { return kind == o.kind && (kind != ArgKind::Component || *type == *o.type); }
};

namespace detail {
template <class>
inline constexpr bool kUnsupportedArg = false;
}

// How one C++ parameter or notification argument maps to a Value.
template <class P>
struct ArgTraits {
    using B = std::remove_cvref_t<P>;
    using Pointee = std::remove_cv_t<std::remove_pointer_t<B>>;
    // NOLINTNEXTLINE(bugprone-dynamic-static-initializers): constexpr; misread in the web build
    static constexpr bool kPointer = std::is_pointer_v<B>;
    using Target = std::conditional_t<kPointer, Pointee, B>;  // the object or component type

    static constexpr ArgKind kind() {
        if constexpr (std::is_same_v<B, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<B, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<B, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<B, std::string>) return ArgKind::Text;
        else if constexpr (std::is_same_v<Target, Object>) return ArgKind::Object;
        else if constexpr (std::is_base_of_v<Component, Target>) return ArgKind::Component;
        else static_assert(detail::kUnsupportedArg<P>, "bindable parameters are int, float, bool, text, objects and components");
    }

    static ArgType type() {
        ArgType s;
        s.kind = kind();
        if constexpr (kind() == ArgKind::Component) {
            s.type = &typeid(Target);
            s.accepts = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
        }
        if constexpr (kind() == ArgKind::Object || kind() == ArgKind::Component) s.required = !kPointer;
        return s;
    }

    // Notification argument to Value.
    template <class A>
    static Value to(A&& a) {
        if constexpr (kind() == ArgKind::Object) {
            if constexpr (kPointer) return Ref<Object>(const_cast<Object*>(a));
            else return Ref<Object>(const_cast<Object*>(&a));
        } else if constexpr (kind() == ArgKind::Component) {
            Component* c;
            if constexpr (kPointer) c = const_cast<Target*>(a);
            else c = const_cast<Target*>(&a);
            return Ref<Component>(c);
        } else {
            return Value(B(a));
        }
    }

    // Value to what the parameter receives: scalars as values, objects and components as pointers.
    static auto fetch(const Value& v) {
        if constexpr (kind() == ArgKind::Object) {
            auto* r = std::get_if<Ref<Object>>(&v);
            return r ? r->get() : static_cast<Object*>(nullptr);
        } else if constexpr (kind() == ArgKind::Component) {
            auto* r = std::get_if<Ref<Component>>(&v);
            return r ? dynamic_cast<Target*>(r->get()) : static_cast<Target*>(nullptr);
        } else {
            auto* p = std::get_if<B>(&v);
            return p ? *p : B{};
        }
    }
    template <class H>
    static bool present(const H& h) {
        if constexpr (kind() == ArgKind::Object || kind() == ArgKind::Component) return kPointer || h != nullptr;
        else return true;
    }
    template <class H>
    static decltype(auto) pass(H& h) {
        if constexpr ((kind() == ArgKind::Object || kind() == ArgKind::Component) && !kPointer) return (*h);
        else return (h);
    }
};

// A bindable operation of a registered component type.
struct Operation {
    std::string name;
    std::vector<ArgType> params;
    // Calls the operation on `target` (a component of the registered type);
    // `args` holds one Value per parameter.
    std::function<void(Component& target, const Value* args)> invoke;
};

namespace detail {
template <class T, class F, class... P, std::size_t... I>
void callBound(Component& c, F f, const Value* a, std::index_sequence<I...>) {
    [[maybe_unused]] auto held = std::make_tuple(ArgTraits<P>::fetch(a[I])...);
    if ((ArgTraits<P>::present(std::get<I>(held)) && ... && true))
        (static_cast<T&>(c).*f)(ArgTraits<P>::pass(std::get<I>(held))...);
}

template <class T, class F, class... P>
std::shared_ptr<Operation> makeOperation(std::string name, F f) {
    auto op = std::make_shared<Operation>();
    op->name = std::move(name);
    op->params = {ArgTraits<P>::type()...};
    op->invoke = [f](Component& c, const Value* a) {
        callBound<T, F, P...>(c, f, a, std::index_sequence_for<P...>{});
    };
    return op;
}
}  // namespace detail

}  // namespace engine
