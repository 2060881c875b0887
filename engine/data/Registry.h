#pragma once
// The component registry: every component type that scene and template data may
// use registers here once, with its authored fields and its bindable operations.
// The same declaration drives loading, checking and the diagnostics.
//
//   void registerRenderComponents() {
//       auto& r = engine::Registry::get();
//       r.component<SpriteRenderer>("SpriteRenderer")
//           .field("sprite", &SpriteRenderer::sprite)          // kind follows the member's type
//           .field("color", &SpriteRenderer::color)
//           .asset("material", &SpriteRenderer::sheet, "sheet") // an asset with an explicit kind
//           .op("SetVisible", &SpriteRenderer::setVisible);    // bindable from listener lists
//   }
//
//   r.enumeration<TypeItem>("TypeItem", {{"Central", TypeItem::Central}, {"Lateral", TypeItem::Lateral}});
//   r.record<SpawnManager::WaveSettings>("SpawnManager.WaveSettings")
//       .field("TemplateEnemis", &SpawnManager::WaveSettings::TemplateEnemis)
//       .field("Cooldown", &SpawnManager::WaveSettings::Cooldown);
//   r.component<Laser>("Laser").base<Weapon>().field("width", &Laser::width);
//
// Only registered fields are authored: every other member keeps the value its
// declaration gives it, on every scene load and every spawn. A field's default
// is that declared value (ComponentType::defaults() lists them).
//
// A later change of a component's fields (a renamed field, a new unit) raises
// the data version by an upgrade step, so that files written before still read:
//
//   r.component<Gun>("Gun").field("ammo", &Gun::ammo)
//       .upgrade(2, [](engine::Json& fields) {
//           if (fields.contains("amo")) fields["ammo"] = fields["amo"], fields.erase("amo");
//       });
//
// A file says the version it was written in ("version" at its top); reading it
// runs the steps above that version, in order, on every entry of that type.
// The data version is the highest step registered (1 without any).
//
// Registration is by explicit call (register<Service>Components() of each
// service, called at start), never by static initialisers. Registering a name
// again replaces the earlier declaration, so the calls may repeat.
//
// One registry for the process: it describes the program's own types, is filled
// once at start-up before any world runs and only read afterwards, so every world
// and thread can share it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/FieldType.h"
#include "engine/data/ListenerList.h"
#include "engine/data/Operation.h"

namespace engine {

struct Field {
    std::string name;
    FieldTypePtr type;
    // From the owner (the registered type, as void*) to the member.
    std::function<void*(void* owner)> access;
};

// Turns the fields of one component entry written for version - 1 into `version`.
struct UpgradeStep {
    int version = 0;
    std::function<void(Json& fields)> apply;
};

struct ComponentType {
    std::string name;
    const std::type_info* type = nullptr;
    // Adds a new component of this type to an object (null for abstract types).
    std::function<Component*(Object&)> add;
    // A free-standing instance, for the declared defaults and type tests.
    std::function<std::unique_ptr<Component>()> make;
    void* (*self)(Component*) = nullptr;  // the component as the registered type
    bool (*is)(const Component*) = nullptr;  // the component is of this type or derived from it
    std::vector<Field> fields;
    std::vector<std::shared_ptr<const Operation>> operations;
    std::vector<UpgradeStep> upgrades;  // by rising version

    bool abstract() const { return !add; }
    const Field* field(const std::string& fieldName) const;
    std::vector<std::shared_ptr<const Operation>> operationsNamed(const std::string& opName) const;
    // An instance with the declared defaults (made on first use; null for abstract types).
    const Component* prototype() const;
    // {"field": default, ...} in declaration order, as JSON text.
    std::string defaults() const;

private:
    mutable std::unique_ptr<Component> prototype_;
};

struct RecordType {
    std::string name;
    const std::type_info* type = nullptr;
    std::vector<Field> fields;
    const Field* field(const std::string& fieldName) const;
};

struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
};

template <class T>
class ComponentBuilder;
template <class R>
class RecordBuilder;

class Registry {
public:
    static Registry& get();

    template <class T>
    ComponentBuilder<T> component(const std::string& name);
    template <class R>
    RecordBuilder<R> record(const std::string& name);
    template <class E>
    void enumeration(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        EnumType e;
        e.name = name;
        for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
        putEnum(typeid(E), std::move(e));
    }

    std::shared_ptr<const ComponentType> find(const std::string& name) const;
    std::shared_ptr<const ComponentType> find(const std::type_info& type) const;
    std::shared_ptr<const RecordType> findRecord(const std::type_info& type) const;
    const EnumType* findEnum(const std::type_info& type) const;
    std::vector<std::shared_ptr<const ComponentType>> components() const;
    // The data version files are written in: the highest upgrade step, at least 1.
    int dataVersion() const;

    // The registered name of a component, record or enum type, else the C++ name.
    std::string nameOf(const std::type_info& type) const;

    // Names of the object layers (index = place in the list), so that an object
    // in the data may say "layer": "Enemy" as well as "layer": 8.
    void setLayerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
    const std::vector<std::string>& layerNames() const { return layerNames_; }

    // Forgets every registration (tests).
    void clear();

private:
    void put(std::shared_ptr<ComponentType> t);
    void putRecord(std::shared_ptr<RecordType> t);
    void putEnum(const std::type_info& type, EnumType e);

    std::map<std::string, std::shared_ptr<ComponentType>> byName_;
    std::map<std::type_index, std::shared_ptr<ComponentType>> byType_;
    std::map<std::type_index, std::shared_ptr<RecordType>> records_;
    std::map<std::type_index, EnumType> enums_;
    std::vector<std::string> layerNames_;
};

namespace detail {
template <class T, class M, class C>
Field makeField(std::string name, M C::*member, FieldTypePtr type) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
    Field f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.access = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    return f;
}
}  // namespace detail

// Declares the fields and operations of one component type.
template <class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentType& t) : t_(t) {}

    // An authored field; its kind follows from the member's type (FieldType.h).
    template <class M, class C>
    ComponentBuilder& field(std::string name, M C::*member) {
        return field(std::move(name), member, makeFieldType<M>());
    }
    // An authored field of a kind given explicitly.
    template <class M, class C>
    ComponentBuilder& field(std::string name, M C::*member, FieldTypePtr type) {
        t_.fields.push_back(detail::makeField<T>(std::move(name), member, std::move(type)));
        return *this;
    }
    // An asset (std::shared_ptr<A>, or a vector of them) loaded by name as `kind`.
    template <class M, class C>
    ComponentBuilder& asset(std::string name, M C::*member, const std::string& kind) {
        return field(std::move(name), member, makeAssetFieldType<M>(kind));
    }

    // A bindable public operation. Several operations may share a name when
    // their parameters differ; the data picks the one that fits. An overloaded
    // member function is picked with a cast:
    //   .op("Play", static_cast<void (Menu::*)(int)>(&Menu::Play))
    template <class R, class C, class... P>
    ComponentBuilder& op(std::string name, R (C::*f)(P...)) {
        static_assert(std::is_base_of_v<C, T>);
        t_.operations.push_back(detail::makeOperation<T, R (C::*)(P...), P...>(std::move(name), f));
        return *this;
    }
    template <class R, class C, class... P>
    ComponentBuilder& op(std::string name, R (C::*f)(P...) const) {
        static_assert(std::is_base_of_v<C, T>);
        t_.operations.push_back(detail::makeOperation<T, R (C::*)(P...) const, P...>(std::move(name), f));
        return *this;
    }

    // Takes over the fields and operations of the base type B, which must be registered before.
    template <class B>
    ComponentBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        auto b = Registry::get().find(typeid(B));
        if (!b) {
            Log::error(cat("Component type \"", t_.name, "\": its base type is not registered yet; register bases first"));
            return *this;
        }
        for (const Field& f : b->fields) {
            Field copy = f;
            copy.access = [inner = f.access](void* owner) -> void* {
                return inner(static_cast<B*>(static_cast<T*>(owner)));
            };
            t_.fields.push_back(std::move(copy));
        }
        for (auto& op : b->operations) t_.operations.push_back(op);
        for (auto& u : b->upgrades) addUpgrade(u);
        return *this;
    }

    // A step that brings the fields of files older than `version` up to it.
    ComponentBuilder& upgrade(int version, std::function<void(Json& fields)> step) {
        return addUpgrade(UpgradeStep{version, std::move(step)});
    }

    ComponentType& type() { return t_; }

private:
    ComponentBuilder& addUpgrade(UpgradeStep step) {
        auto at = t_.upgrades.begin();
        while (at != t_.upgrades.end() && at->version <= step.version) ++at;
        t_.upgrades.insert(at, std::move(step));
        return *this;
    }
    ComponentType& t_;
};

// Declares the fields of a plain record nested in components (or in other records).
template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordType& t) : t_(t) {}
    template <class M, class C>
    RecordBuilder& field(std::string name, M C::*member) {
        return field(std::move(name), member, makeFieldType<M>());
    }
    template <class M, class C>
    RecordBuilder& field(std::string name, M C::*member, FieldTypePtr type) {
        t_.fields.push_back(detail::makeField<R>(std::move(name), member, std::move(type)));
        return *this;
    }
    template <class M, class C>
    RecordBuilder& asset(std::string name, M C::*member, const std::string& kind) {
        return field(std::move(name), member, makeAssetFieldType<M>(kind));
    }

private:
    RecordType& t_;
};

template <class T>
ComponentBuilder<T> Registry::component(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "a component type derives from engine::Component");
    auto t = std::make_shared<ComponentType>();
    t->name = name;
    t->type = &typeid(T);
    t->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    t->is = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        t->add = [](Object& o) -> Component* { return o.addComponent<T>(); };
        t->make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    ComponentType& ref = *t;
    put(std::move(t));
    return ComponentBuilder<T>(ref);
}

template <class R>
RecordBuilder<R> Registry::record(const std::string& name) {
    static_assert(std::is_default_constructible_v<R>);
    auto t = std::make_shared<RecordType>();
    t->name = name;
    t->type = &typeid(R);
    RecordType& ref = *t;
    putRecord(std::move(t));
    return RecordBuilder<R>(ref);
}

}  // namespace engine
