/*
 * Implements the built-in field kinds and the text form of their values. A kind's compile lets the
 * CompileContext read and check the JSON, then leaves an Applier holding the result; that Applier
 * later writes the member, with no JSON needed. In the other direction, describe turns a member
 * back into JSON-style text through the shared describe functions. References are the exception to
 * ready values: they are kept as node numbers and looked up when the Applier runs. Records and
 * enums consult the Registry by C++ type.
 */
#include "engine/data/FieldType.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <type_traits>
#include <variant>

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace engine {

std::string describeNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// "[1, 2.5, 3]": vectors and colours as data writes them.
static std::string describeNumbers(std::initializer_list<float> values) {
    std::string out = "[";
    for (float v : values) {
        if (out.size() > 1) out += ", ";
        out += describeNumber(v);
    }
    out += ']';
    return out;
}

std::string describeText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Picks the shortest true wording: the full int range needs no bounds, and an unsigned 32-bit
// range only its lower one. A signed 8-bit range reads "a whole number from -128 to 127".
std::string describeIntegerRange(long long min, long long max) {
    if (min == std::numeric_limits<int>::min() && max == std::numeric_limits<int>::max()) return "a whole number";
    if (min == 0 && max >= std::numeric_limits<int>::max()) return "a whole number of at least 0";
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string describeReference(const Object* object) {
    if (!object) return "null";
    std::string path = object->name;
    // Walks up to the root, putting each parent's name in front: Health under Canvas becomes
    // "Canvas/Health".
    for (const Transform* t = object->transform().parent(); t; t = t->parent()) path = t->object().name + "/" + path;
    return describeText(path);
}

std::string describeReference(const Component* component) {
    if (!component) return "null";
    const Object& o = component->object();
    // The position is found by pointer identity, so two components of the same type on one object
    // still get different numbers.
    std::size_t index = 0;
    while (index < o.components().size() && o.components()[index].get() != component) ++index;
    std::string path = describeReference(&o);
    // The path already ends in its closing quote, so the number goes in just before it:
    // "Canvas/Health" becomes "Canvas/Health#1".
    path.insert(path.size() - 1, "#" + std::to_string(index));
    return path;
}

std::string describeBound(const ListenerListBase& list) {
    std::string s = "[";
    for (const BoundCall& b : list.bound()) {
        if (s.size() > 1) s += ", ";
        s += "{\"target\": " + describeReference(b.target.get()) + ", \"operation\": " + describeText(b.op ? b.op->name : "?");
        // Only a Fixed entry has an argument of its own to show; a Forward entry is marked at the
        // end instead.
        if (b.mode == BoundCall::Mode::Fixed) {
            s += ", \"argument\": ";
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // An empty variant prints as null. The types not named here are references,
                    // which end in the last branch.
                    if constexpr (std::is_same_v<V, std::monostate>) s += "null";
                    else if constexpr (std::is_same_v<V, bool>) s += v ? "true" : "false";
                    else if constexpr (std::is_same_v<V, int>) s += std::to_string(v);
                    else if constexpr (std::is_same_v<V, float>) s += describeNumber(v);
                    else if constexpr (std::is_same_v<V, std::string>) s += describeText(v);
                    else s += describeReference(v.get());
                },
                b.fixed);
        }
        s += b.mode == BoundCall::Mode::Forward ? ", \"forward\": true}" : "}";
    }
    return s + "]";
}

namespace {

template <class T>
void store(Applier& out, T value) {
    // The value is captured by copy, so the Applier can run any number of times after the JSON is
    // gone. The cast is unchecked: dst must point to a T, exactly the type that was stored.
    out = [value](void* dst, const ResolveContext&) { *static_cast<T*>(dst) = value; };
}

class BoolType final : public FieldType {
public:
    std::string expected() const override { return "true or false"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        bool v = false;
        // The read function has already reported the error, so the kinds just pass the failure on
        // and leave out untouched.
        if (!ctx.readBool(j, v)) return false;
        store(out, v);
        return true;
    }
    std::string describe(const void* v) const override { return *static_cast<const bool*>(v) ? "true" : "false"; }
};

class TextType final : public FieldType {
public:
    std::string expected() const override { return "a text"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        std::string v;
        if (!ctx.readText(j, v)) return false;
        store(out, std::move(v));
        return true;
    }
    std::string describe(const void* v) const override { return describeText(*static_cast<const std::string*>(v)); }
};

class Vec2Type final : public FieldType {
public:
    std::string expected() const override { return "[x, y]"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        float f[2] = {0, 0};
        if (!ctx.readFloats(j, f, 2, 2, expected())) return false;
        store(out, Vec2{f[0], f[1]});
        return true;
    }
    std::string describe(const void* p) const override {
        auto v = *static_cast<const Vec2*>(p);
        return describeNumbers({v.x, v.y});
    }
};

class Vec3Type final : public FieldType {
public:
    std::string expected() const override { return "[x, y] or [x, y, z]"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        float f[3] = {0, 0, 0};
        // Two numbers are enough; z then keeps the 0 set above, so [4, 5] gives {4, 5, 0}.
        if (!ctx.readFloats(j, f, 2, 3, expected())) return false;
        store(out, Vec3{f[0], f[1], f[2]});
        return true;
    }
    std::string describe(const void* p) const override {
        auto v = *static_cast<const Vec3*>(p);
        return describeNumbers({v.x, v.y, v.z});
    }
};

class ColorType final : public FieldType {
public:
    std::string expected() const override { return "[r, g, b] or [r, g, b, a] from 0 to 1, or \"#RRGGBB\" or \"#RRGGBBAA\""; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        Color c;
        if (!ctx.readColor(j, c)) return false;
        store(out, c);
        return true;
    }
    std::string describe(const void* p) const override {
        auto c = *static_cast<const Color*>(p);
        // Alpha is always written, and a colour authored as "#RRGGBB" also comes out as four
        // numbers.
        return describeNumbers({c.r, c.g, c.b, c.a});
    }
};

class ObjectRefType final : public FieldType {
public:
    std::string expected() const override { return "a path to an object, or null"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        int node = -1;
        if (!ctx.readObjectPath(j, node)) return false;
        // The objects do not exist yet at compile time, so only the node number is kept. Each
        // spawn looks it up among its own objects; -1, from a JSON null, gives an empty reference.
        out = [node](void* dst, const ResolveContext& rc) { *static_cast<Ref<Object>*>(dst) = Ref<Object>(rc.object(node)); };
        return true;
    }
    std::string describe(const void* v) const override {
        return describeReference(static_cast<const Ref<Object>*>(v)->get());
    }
};

class TemplateType final : public FieldType {
public:
    std::string expected() const override { return "a template name, or null"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        TemplateRef t;
        if (!ctx.readTemplate(j, t)) return false;
        // Unlike an object, the template is resolved during compile, so every run of the Applier
        // writes the same one.
        store(out, t);
        return true;
    }
    std::string describe(const void* v) const override {
        auto& t = *static_cast<const TemplateRef*>(v);
        return t ? describeText(t->name()) : "null";
    }
};

class RecordFieldType final : public FieldType {
public:
    explicit RecordFieldType(const std::type_info& type) : type_(type) {}
    std::string expected() const override { return "a " + registeredName(type_) + " record {\"field\": value, ...}"; }
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override { return ctx.readRecord(j, type_, out); }
    std::string describe(const void* v) const override {
        auto r = Registry::get().findRecord(type_);
        if (!r) return "{}";
        // The field accessors take a non-const owner; what they return goes only to describe,
        // which takes it as const.
        void* owner = const_cast<void*>(v);
        std::string s = "{";
        for (std::size_t i = 0; i < r->fields.size(); ++i)
            s += (i ? ", " : "") + describeText(r->fields[i].name) + ": " + r->fields[i].type->describe(r->fields[i].access(owner));
        return s + "}";
    }

private:
    // Holding a reference is enough, since type_info objects live until the program ends.
    const std::type_info& type_;
};

// Describes enum values held as long long; EnumFieldType<E> converts.
class EnumNames final : public FieldType {
public:
    explicit EnumNames(const std::type_info& type) : type_(type) {}
    std::string expected() const override {
        // Looked up on each call rather than in the constructor, so an enum may be registered
        // after its field type is made.
        const EnumType* e = Registry::get().findEnum(type_);
        if (!e) return "a name of " + registeredName(type_);
        std::string s = "one of";
        for (std::size_t i = 0; i < e->values.size(); ++i) s += (i ? ", " : " ") + e->values[i].first;
        return s;
    }
    // Reading is done by EnumFieldType<E>, which knows the real type to write; this class only
    // supplies the texts.
    bool compile(const Json&, CompileContext&, Applier&) const override { return false; }
    std::string describe(const void* v) const override {
        // The pointer must be to a long long, not to the enum itself, whose size may differ.
        const long long n = *static_cast<const long long*>(v);
        if (const EnumType* e = Registry::get().findEnum(type_))
            for (auto& [name, value] : e->values)
                if (value == n) return describeText(name);
        // A value without a registered name shows as its number. If two names share a value, the
        // first registered is used.
        return std::to_string(n);
    }

private:
    const std::type_info& type_;
};

}  // namespace

// Kinds without state share one instance, made on the first call.
FieldTypePtr boolFieldType() {
    static FieldTypePtr t = std::make_shared<BoolType>();
    return t;
}
FieldTypePtr textFieldType() {
    static FieldTypePtr t = std::make_shared<TextType>();
    return t;
}
FieldTypePtr vec2FieldType() {
    static FieldTypePtr t = std::make_shared<Vec2Type>();
    return t;
}
FieldTypePtr vec3FieldType() {
    static FieldTypePtr t = std::make_shared<Vec3Type>();
    return t;
}
FieldTypePtr colorFieldType() {
    static FieldTypePtr t = std::make_shared<ColorType>();
    return t;
}
FieldTypePtr objectRefFieldType() {
    static FieldTypePtr t = std::make_shared<ObjectRefType>();
    return t;
}
FieldTypePtr templateFieldType() {
    static FieldTypePtr t = std::make_shared<TemplateType>();
    return t;
}
// These two carry the type they stand for, so each call makes a new object.
FieldTypePtr recordFieldType(const std::type_info& type) { return std::make_shared<RecordFieldType>(type); }
FieldTypePtr enumFieldType(const std::type_info& type) { return std::make_shared<EnumNames>(type); }

}  // namespace engine
