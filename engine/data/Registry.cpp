/*
 * Keeps the registered component, record and enum types in maps and answers lookups by name or C++
 * type, and also holds the bound half of listener lists. A component type sits in two maps, by
 * name and by type, that share one object, and put() keeps them in step. Lookups that find nothing
 * return null, and callers must check.
 */
#include "engine/data/Registry.h"

#include <algorithm>

namespace engine {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::Text: return "text";
        case ArgKind::Object: return "object";
        case ArgKind::Component: return "component";
    }
    return "?";
}

void ListenerListBase::bind(BoundCall call) {
    // A use count above 1 means a running raise or a copied list still holds this vector. The
    // entry then goes into a fresh copy, because pushing in place could reallocate the storage
    // under the loop in raiseBound().
    if (!bound_) bound_ = std::make_shared<std::vector<BoundCall>>();
    else if (bound_.use_count() > 1) bound_ = std::make_shared<std::vector<BoundCall>>(*bound_);
    bound_->push_back(std::move(call));
}

const std::vector<BoundCall>& ListenerListBase::bound() const {
    // A shared empty vector lets a list that was never bound still return a reference.
    static const std::vector<BoundCall> none;
    return bound_ ? *bound_ : none;
}

void ListenerListBase::raiseBound(const Value* args) const {
    if (!bound_) return;
    const auto snapshot = bound_;  // keeps this version alive through the raise
    for (const BoundCall& b : *snapshot) {
        // Resolved just before each call, so a target removed by an earlier entry of the same
        // raise is skipped too.
        Component* target = b.target.get();
        if (!target || !b.op) continue;
        switch (b.mode) {
            case BoundCall::Mode::NoArgs: b.op->invoke(*target, nullptr); break;
            case BoundCall::Mode::Forward: b.op->invoke(*target, args); break;
            // An operation bound this way has one parameter, so the address of the single value
            // serves as its argument array.
            case BoundCall::Mode::Fixed: b.op->invoke(*target, &b.fixed); break;
        }
    }
}

const Field* ComponentType::field(const std::string& fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<std::shared_ptr<const Operation>> ComponentType::operationsNamed(const std::string& opName) const {
    std::vector<std::shared_ptr<const Operation>> out;
    for (auto& op : operations)
        if (op->name == opName) out.push_back(op);
    return out;
}

const Component* ComponentType::prototype() const {
    if (!prototype_ && make) prototype_ = make();
    return prototype_.get();
}

std::string ComponentType::defaults() const {
    const Component* p = prototype();
    if (!p) return "{}";
    // self() converts to the registered type before the pointer becomes void*, since each field's
    // access casts it straight back to that type.
    void* owner = self(const_cast<Component*>(p));
    std::string s = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        s += (i ? ", " : "") + describeText(fields[i].name) + ": " + fields[i].type->describe(fields[i].access(owner));
    }
    return s + "}";
}

const Field* RecordType::field(const std::string& fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

void Registry::put(std::shared_ptr<ComponentType> t) {
    // When the name moves to another C++ type, the old type's entry must go, or a lookup by type
    // would still find the replaced declaration.
    if (auto it = byName_.find(t->name); it != byName_.end() && *it->second->type != *t->type)
        byType_.erase(std::type_index(*it->second->type));
    byType_[std::type_index(*t->type)] = t;
    byName_[t->name] = std::move(t);
}

void Registry::putRecord(std::shared_ptr<RecordType> t) { records_[std::type_index(*t->type)] = std::move(t); }

void Registry::putEnum(const std::type_info& type, EnumType e) { enums_[std::type_index(type)] = std::move(e); }

std::shared_ptr<const ComponentType> Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<const ComponentType> Registry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<const RecordType> Registry::findRecord(const std::type_info& type) const {
    auto it = records_.find(std::type_index(type));
    return it == records_.end() ? nullptr : it->second;
}

const EnumType* Registry::findEnum(const std::type_info& type) const {
    auto it = enums_.find(std::type_index(type));
    return it == enums_.end() ? nullptr : &it->second;
}

// Comes out sorted by name, not in order of registration, since it walks the name map.
std::vector<std::shared_ptr<const ComponentType>> Registry::components() const {
    std::vector<std::shared_ptr<const ComponentType>> out;
    for (auto& [n, t] : byName_) out.push_back(t);
    return out;
}

// With steps 2 and 3 on one type and 5 on another, the result is 5.
int Registry::dataVersion() const {
    int v = 1;
    for (auto& [n, t] : byName_)
        for (auto& u : t->upgrades) v = std::max(v, u.version);
    return v;
}

std::string Registry::nameOf(const std::type_info& type) const {
    if (auto t = find(type)) return t->name;
    if (auto r = findRecord(type)) return r->name;
    if (auto* e = findEnum(type)) return e->name;
    return type.name();
}

// Types handed out as shared pointers outlive this; pointers from findEnum() do not.
void Registry::clear() {
    byName_.clear();
    byType_.clear();
    records_.clear();
    enums_.clear();
    layerNames_.clear();
}

std::string registeredName(const std::type_info& type) { return Registry::get().nameOf(type); }

}  // namespace engine
