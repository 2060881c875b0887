#pragma once
// Field kinds: how an authored value in the data becomes a C++ member.
//
// A FieldType checks a JSON value once, when a scene or template file is read,
// and turns it into an Applier: a ready-made step that writes the value into a
// member. Spawning a template only runs its appliers, it never reads JSON again.
//
// The kind of a member follows from its C++ type (makeFieldType<M>()):
//   int and other whole numbers   a JSON integer (in range of the type)
//   float, double                 a JSON number
//   bool                          true or false
//   std::string                   a JSON text
//   Vec2, Vec3                    [x, y] or [x, y, z] (z defaults to 0)
//   Color                         [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   an enum                       its name, as registered with Registry::enumeration
//   std::vector<E>                a JSON array of E
//   a plain record                a JSON object of its fields (Registry::record)
//   Ref<Object>                   a path to an object of the same scene or template, or null
//   Ref<T> (T a component)        a path to an object with a T, or null
//   TemplateRef                   a template name (assets/templates/NAME.json), or null
//   std::shared_ptr<T>            an asset name of the kind AssetKind<T> names (or .asset(..., kind)), or null
//   ListenerList<Args...>         an array of bound entries (see ListenerList.h)
//
// Paths: "A/B/C" starts at a root object of the file (for a template, its root
// object's name comes first); "." is the object holding the field, "./B" a child
// of it, ".." its parent.
//
// A new kind: derive from FieldType and specialise CustomFieldType<T> with
// `static std::shared_ptr<const FieldType> make();`.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/data/ListenerList.h"

namespace engine {

using Json = nlohmann::json;

// The objects made for one scene load or template spawn, by their place in the file.
struct ResolveContext {
    Object* const* objects = nullptr;
    std::size_t count = 0;
    Object* object(int node) const { return node >= 0 && static_cast<std::size_t>(node) < count ? objects[node] : nullptr; }
    Component* component(int node, int index) const {
        Object* o = object(node);
        return o && index >= 0 && static_cast<std::size_t>(index) < o->components().size()
                   ? o->components()[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
};

// Writes one compiled value into the member at `dst`.
using Applier = std::function<void(void* dst, const ResolveContext& rc)>;

// What field kinds use while a file is compiled. Every read* reports its own
// error (with file, object, component and field) and returns false.
class CompileContext {
public:
    virtual ~CompileContext() = default;

    // "expected <expected>, got <the value>" at the current field.
    virtual void fail(const std::string& expected, const Json& got) = 0;
    virtual void failText(const std::string& text) = 0;
    // The location inside a field: ".name" of a record, "[i]" of an array.
    virtual void pushField(const std::string& name) = 0;
    virtual void pushIndex(std::size_t index) = 0;
    virtual void pop() = 0;

    virtual bool readInt(const Json& j, long long& out, long long min, long long max) = 0;
    virtual bool readNumber(const Json& j, double& out) = 0;
    virtual bool readBool(const Json& j, bool& out) = 0;
    virtual bool readText(const Json& j, std::string& out) = 0;
    // An array of `min` to `max` numbers.
    virtual bool readFloats(const Json& j, float* out, int min, int max, const std::string& expected) = 0;
    virtual bool readColor(const Json& j, Color& out) = 0;
    // A JSON array: its size, then each element by item().
    virtual bool readArray(const Json& j, std::size_t& size, const std::string& expected) = 0;
    virtual const Json& item(const Json& j, std::size_t i) = 0;
    virtual bool readEnum(const Json& j, const std::type_info& type, long long& out) = 0;
    // A record: an applier that writes every authored field into the record at dst.
    virtual bool readRecord(const Json& j, const std::type_info& type, Applier& out) = 0;
    // null gives node -1 (an empty reference).
    virtual bool readObjectPath(const Json& j, int& node) = 0;
    virtual bool readComponentPath(const Json& j, const std::type_info& type, bool (*accepts)(const Component*),
                                   int& node, int& index) = 0;
    virtual bool readTemplate(const Json& j, TemplateRef& out) = 0;
    virtual bool readAsset(const Json& j, const std::string& kind, std::shared_ptr<void>& out) = 0;
    // An applier that binds the entries into the ListenerListBase at dst.
    virtual bool readListeners(const Json& j, const std::vector<ArgType>& args, Applier& out) = 0;
};

class FieldType {
public:
    virtual ~FieldType() = default;
    // What the data must hold, as the diagnostics say it ("a whole number").
    virtual std::string expected() const = 0;
    virtual bool compile(const Json& j, CompileContext& ctx, Applier& out) const = 0;
    // The value as JSON text (how the registry reports defaults).
    virtual std::string describe(const void* value) const = 0;
};
using FieldTypePtr = std::shared_ptr<const FieldType>;

// Extension point for new kinds.
template <class T>
struct CustomFieldType;

// Asset kind of an asset type: specialise next to the type,
//   template <> struct engine::AssetKind<Sprite> { static constexpr const char* value = "sprite"; };
template <class T>
struct AssetKind;

// --- helpers shared by the kinds (FieldType.cpp) ---------------------------------
std::string describeNumber(double v);
std::string describeText(const std::string& s);
std::string describeIntegerRange(long long min, long long max);
// A reference as its place in the world: "Canvas/Health" for an object, "Canvas/Health#1"
// for the second component of that object; null when empty.
std::string describeReference(const Object* object);
std::string describeReference(const Component* component);
// The bound entries of a listener list: target, operation and fixed argument of each.
std::string describeBound(const ListenerListBase& list);
FieldTypePtr boolFieldType();
FieldTypePtr textFieldType();
FieldTypePtr vec2FieldType();
FieldTypePtr vec3FieldType();
FieldTypePtr colorFieldType();
FieldTypePtr objectRefFieldType();
FieldTypePtr templateFieldType();
FieldTypePtr recordFieldType(const std::type_info& type);
FieldTypePtr enumFieldType(const std::type_info& type);
// The registered name of a component, record or enum type, else its C++ name.
std::string registeredName(const std::type_info& type);

namespace detail {

template <class T>
class IntFieldType final : public FieldType {
public:
    // The range of T, as far as it fits in a long long.
    static constexpr long long kMin = static_cast<long long>(std::numeric_limits<T>::min());
    static constexpr long long kMax =
        static_cast<unsigned long long>(std::numeric_limits<T>::max()) > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(std::numeric_limits<T>::max());
    std::string expected() const override { return describeIntegerRange(kMin, kMax); }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        long long v = 0;
        if (!ctx.readInt(j, v, kMin, kMax)) return false;
        const T value = static_cast<T>(v);
        out = [value](void* dst, const ResolveContext&) { *static_cast<T*>(dst) = value; };
        return true;
    }
    std::string describe(const void* v) const override { return std::to_string(*static_cast<const T*>(v)); }
};

template <class T>
class FloatFieldType final : public FieldType {
public:
    std::string expected() const override { return "a number"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        double v = 0;
        if (!ctx.readNumber(j, v)) return false;
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max()))) return ctx.fail(expected(), j), false;
        const T value = static_cast<T>(v);
        out = [value](void* dst, const ResolveContext&) { *static_cast<T*>(dst) = value; };
        return true;
    }
    std::string describe(const void* v) const override { return describeNumber(*static_cast<const T*>(v)); }
};

template <class E>
class EnumFieldType final : public FieldType {
public:
    std::string expected() const override { return enumFieldType(typeid(E))->expected(); }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        long long v = 0;
        if (!ctx.readEnum(j, typeid(E), v)) return false;
        const E value = static_cast<E>(v);
        out = [value](void* dst, const ResolveContext&) { *static_cast<E*>(dst) = value; };
        return true;
    }
    std::string describe(const void* v) const override {
        const long long n = static_cast<long long>(*static_cast<const E*>(v));
        return enumFieldType(typeid(E))->describe(&n);
    }
};

template <class E>
class ArrayFieldType final : public FieldType {
public:
    explicit ArrayFieldType(FieldTypePtr element) : element_(std::move(element)) {}
    std::string expected() const override { return "a list of " + element_->expected(); }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        std::size_t n = 0;
        if (!ctx.readArray(j, n, expected())) return false;
        std::vector<Applier> items(n);
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            ctx.pushIndex(i);
            ok = element_->compile(ctx.item(j, i), ctx, items[i]) && ok;
            ctx.pop();
        }
        if (!ok) return false;
        out = [items = std::move(items)](void* dst, const ResolveContext& rc) {
            auto& v = *static_cast<std::vector<E>*>(dst);
            v.clear();
            v.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) items[i](&v[i], rc);
        };
        return true;
    }
    std::string describe(const void* value) const override {
        const auto& v = *static_cast<const std::vector<E>*>(value);
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + element_->describe(&v[i]);
        return s + "]";
    }

private:
    FieldTypePtr element_;
};

template <class T>
class ComponentRefFieldType final : public FieldType {
public:
    std::string expected() const override { return "a path to an object with a " + registeredName(typeid(T)) + ", or null"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        int node = -1, index = -1;
        if (!ctx.readComponentPath(j, typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                                   node, index))
            return false;
        out = [node, index](void* dst, const ResolveContext& rc) {
            *static_cast<Ref<T>*>(dst) = Ref<T>(dynamic_cast<T*>(rc.component(node, index)));
        };
        return true;
    }
    std::string describe(const void* v) const override { return describeReference(static_cast<const Ref<T>*>(v)->get()); }
};

template <class T>
class AssetFieldType final : public FieldType {
public:
    explicit AssetFieldType(std::string kind) : kind_(std::move(kind)) {}
    std::string expected() const override { return "the name of a " + kind_ + ", or null"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        std::shared_ptr<void> asset;
        if (!ctx.readAsset(j, kind_, asset)) return false;
        auto typed = std::static_pointer_cast<T>(asset);
        out = [typed](void* dst, const ResolveContext&) { *static_cast<std::shared_ptr<T>*>(dst) = typed; };
        return true;
    }
    std::string describe(const void* v) const override {
        return *static_cast<const std::shared_ptr<T>*>(v) ? "\"(set)\"" : "null";
    }

private:
    std::string kind_;
};

template <class L>
class ListenerFieldType final : public FieldType {
public:
    std::string expected() const override { return "a list of bound entries"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        Applier bind;
        if (!ctx.readListeners(j, L::argTypes(), bind)) return false;
        out = [bind = std::move(bind)](void* dst, const ResolveContext& rc) {
            bind(static_cast<ListenerListBase*>(static_cast<L*>(dst)), rc);
        };
        return true;
    }
    std::string describe(const void* v) const override {
        return describeBound(*static_cast<const L*>(v));
    }
};

template <class>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <class>
struct IsListenerList : std::false_type {};
template <class... A>
struct IsListenerList<ListenerList<A...>> : std::true_type {};

template <class>
inline constexpr bool kUnsupportedField = false;

}  // namespace detail

// The field kind of a member of type M.
template <class M>
FieldTypePtr makeFieldType() {
    if constexpr (requires { CustomFieldType<M>::make(); }) {
        return CustomFieldType<M>::make();
    } else if constexpr (std::is_same_v<M, bool>) {
        return boolFieldType();
    } else if constexpr (std::is_integral_v<M>) {
        return std::make_shared<detail::IntFieldType<M>>();
    } else if constexpr (std::is_floating_point_v<M>) {
        return std::make_shared<detail::FloatFieldType<M>>();
    } else if constexpr (std::is_enum_v<M>) {
        return std::make_shared<detail::EnumFieldType<M>>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        return textFieldType();
    } else if constexpr (std::is_same_v<M, Vec2>) {
        return vec2FieldType();
    } else if constexpr (std::is_same_v<M, Vec3>) {
        return vec3FieldType();
    } else if constexpr (std::is_same_v<M, Color>) {
        return colorFieldType();
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        return templateFieldType();
    } else if constexpr (std::is_same_v<M, Ref<Object>>) {
        return objectRefFieldType();
    } else if constexpr (detail::IsRef<M>::value) {
        static_assert(std::is_base_of_v<Component, typename detail::IsRef<M>::Target>);
        return std::make_shared<detail::ComponentRefFieldType<typename detail::IsRef<M>::Target>>();
    } else if constexpr (detail::IsListenerList<M>::value) {
        return std::make_shared<detail::ListenerFieldType<M>>();
    } else if constexpr (detail::IsVector<M>::value) {
        using E = typename detail::IsVector<M>::Element;
        return std::make_shared<detail::ArrayFieldType<E>>(makeFieldType<E>());
    } else if constexpr (detail::IsSharedPtr<M>::value) {
        using T = typename detail::IsSharedPtr<M>::Target;
        static_assert(requires { AssetKind<T>::value; },
                      "an asset member needs engine::AssetKind<T> or an explicit kind: .asset(name, member, kind)");
        return std::make_shared<detail::AssetFieldType<T>>(AssetKind<T>::value);
    } else if constexpr (std::is_class_v<M> && std::is_default_constructible_v<M>) {
        return recordFieldType(typeid(M));  // registered with Registry::record<M>()
    } else {
        static_assert(detail::kUnsupportedField<M>, "no field kind for this member type");
    }
}

// An asset member whose kind is given explicitly: shared_ptr<T>, or a vector of them.
template <class M>
FieldTypePtr makeAssetFieldType(const std::string& kind) {
    if constexpr (detail::IsVector<M>::value) {
        using E = typename detail::IsVector<M>::Element;
        return std::make_shared<detail::ArrayFieldType<E>>(makeAssetFieldType<E>(kind));
    } else {
        static_assert(detail::IsSharedPtr<M>::value, ".asset() takes a std::shared_ptr<T> member or a vector of them");
        return std::make_shared<detail::AssetFieldType<typename detail::IsSharedPtr<M>::Target>>(kind);
    }
}

}  // namespace engine
