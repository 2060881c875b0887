#include "engine/data/Blueprint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/DataTemplate.h"

namespace engine {

std::vector<Object*> Blueprint::instantiate(World& world, Object* parent) const {
    std::vector<Object*> objs(nodes.size(), nullptr);
    std::vector<std::size_t> firstComponent(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        Object* p = n.parent >= 0 ? objs[static_cast<std::size_t>(n.parent)] : parent;
        Object* o = n.instanceOf ? n.instanceOf->build(world, p) : nullptr;
        const unsigned set = o ? n.overrides : ~0u;
        if (!o) o = world.createObjectForBuilding(n.name, p);
        if (set & kName) o->name = n.name;
        if (set & kTag) o->tag = n.tag;
        if (set & kLayer) o->layer = n.layer;
        if ((set & kActive) && !n.active) o->setActive(false);
        Transform& t = o->transform();
        if (set & kPosition) t.setLocalPosition(n.position);
        if (set & kRotation) t.setLocalRotation(n.rotation);
        if (set & kScale) t.setLocalScale(n.scale);
        firstComponent[i] = o->components().size();
        for (const ComponentPlan& c : n.components) {
            Component* made = c.type->add(*o);
            if (!c.enabled) made->setEnabled(false);
        }
        objs[i] = o;
    }
    const ResolveContext rc{objs.data(), objs.size()};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& comps = objs[i]->components();
        const auto& plans = nodes[i].components;
        for (std::size_t k = 0; k < plans.size(); ++k) {
            void* self = plans[k].type->self(comps[firstComponent[i] + k].get());
            for (const Applier& a : plans[k].fields) a(self, rc);
        }
    }
    return objs;
}

namespace {

std::string shortJson(const Json& j) {
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// A JSON number that a float can hold.
bool fitsFloat(const Json& j) {
    const double d = j.get<double>();
    return std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s.empty() ? "nothing" : s;
}

std::string signature(const std::vector<ArgType>& params) {
    std::string s = "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        s += i ? ", " : "";
        s += params[i].kind == ArgKind::Component ? registeredName(*params[i].type) : argKindName(params[i].kind);
    }
    return s + ")";
}

bool sameKinds(const std::vector<ArgType>& a, const std::vector<ArgType>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind) return false;
    return true;
}

const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",  "position",
                                   "rotation", "scale", "components", "children", "template"};

class Compiler final : public CompileContext {
public:
    Compiler(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {
        bp_ = std::make_shared<Blueprint>();
        bp_->file = file_;
    }

    std::shared_ptr<Blueprint> run(const Json& doc, DocumentKind kind) {
        if (kind == DocumentKind::Scene) {
            if (!doc.is_object()) {
                failText("expected a scene {\"objects\": [...]}, got " + shortJson(doc));
                return nullptr;
            }
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") failText("unknown key \"" + it.key() + "\"; a scene has objects");
            auto objects = doc.find("objects");
            if (objects == doc.end() || !objects->is_array()) {
                failText("expected a scene {\"objects\": [...]}, got " + shortJson(doc));
                return nullptr;
            }
            for (const Json& o : *objects) collect(o, -1);
        } else {
            collect(doc, -1);
        }
        for (std::size_t i = 0; i < bp_->nodes.size(); ++i) compileNode(static_cast<int>(i));
        if (!bp_->roots.empty()) {
            const auto r = static_cast<std::size_t>(bp_->roots.front());
            bp_->rootComponents = instanceComponents_[r];
            for (auto& c : bp_->nodes[r].components) bp_->rootComponents.push_back(c.type);
        }
        return errors_.empty() ? bp_ : nullptr;
    }

    // --- CompileContext ------------------------------------------------------------
    void fail(const std::string& expected, const Json& got) override {
        failText("expected " + expected + ", got " + shortJson(got));
    }
    void failText(const std::string& text) override { errors_.push_back(location() + text); }
    void pushField(const std::string& name) override { fields_.push_back(fields_.empty() ? name : "." + name); }
    void pushIndex(std::size_t index) override { fields_.push_back("[" + std::to_string(index) + "]"); }
    void pop() override { fields_.pop_back(); }

    bool readInt(const Json& j, long long& out, long long min, long long max) override {
        bool ok = false;
        if (j.is_number_unsigned()) {
            const auto u = j.get<unsigned long long>();
            ok = u <= static_cast<unsigned long long>(std::numeric_limits<long long>::max()) &&
                 static_cast<long long>(u) <= max;
            out = static_cast<long long>(u);
        } else if (j.is_number_integer()) {
            out = j.get<long long>();
            ok = out >= min && out <= max;
        }
        if (!ok) fail(describeIntegerRange(min, max), j);
        return ok;
    }
    bool readNumber(const Json& j, double& out) override {
        if (!j.is_number()) return fail("a number", j), false;
        out = j.get<double>();
        return true;
    }
    bool readBool(const Json& j, bool& out) override {
        if (!j.is_boolean()) return fail("true or false", j), false;
        out = j.get<bool>();
        return true;
    }
    bool readText(const Json& j, std::string& out) override {
        if (!j.is_string()) return fail("a text", j), false;
        out = j.get<std::string>();
        return true;
    }
    bool readFloats(const Json& j, float* out, int min, int max, const std::string& expected) override {
        const bool shape = j.is_array() && static_cast<int>(j.size()) >= min && static_cast<int>(j.size()) <= max &&
                           std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number() && fitsFloat(e); });
        if (!shape) return fail(expected, j), false;
        for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
        return true;
    }
    bool readColor(const Json& j, Color& out) override {
        const std::string expected = colorFieldType()->expected();
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!hex) return fail(expected, j), false;
            auto channel = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
            out = Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
            return true;
        }
        float f[4] = {1, 1, 1, 1};
        const bool shape = j.is_array() && (j.size() == 3 || j.size() == 4) &&
                           std::all_of(j.begin(), j.end(), [](const Json& e) {
                               return e.is_number() && e.get<double>() >= 0 && e.get<double>() <= 1;
                           });
        if (!shape) return fail(expected, j), false;
        for (std::size_t i = 0; i < j.size(); ++i) f[i] = j[i].get<float>();
        out = Color{f[0], f[1], f[2], f[3]};
        return true;
    }
    bool readArray(const Json& j, std::size_t& size, const std::string& expected) override {
        if (!j.is_array()) return fail(expected, j), false;
        size = j.size();
        return true;
    }
    const Json& item(const Json& j, std::size_t i) override { return j[i]; }

    bool readEnum(const Json& j, const std::type_info& type, long long& out) override {
        const EnumType* e = Registry::get().findEnum(type);
        if (!e) return failText("the enum " + registeredName(type) + " is not registered"), false;
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (auto& [name, value] : e->values)
                if (name == s) return out = value, true;
        }
        fail(enumFieldType(type)->expected(), j);
        return false;
    }

    bool readRecord(const Json& j, const std::type_info& type, Applier& out) override {
        auto r = Registry::get().findRecord(type);
        if (!r) return failText("the record type " + registeredName(type) + " is not registered"), false;
        if (!j.is_object()) return fail("a " + r->name + " record {\"field\": value, ...}", j), false;
        std::vector<std::pair<std::function<void*(void*)>, Applier>> steps;
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Field* f = r->field(it.key());
            pushField(it.key());
            if (!f) {
                failText("unknown field; " + r->name + " has " + fieldNames(r->fields));
                ok = false;
            } else {
                Applier a;
                if (f->type->compile(*it, *this, a)) steps.emplace_back(f->access, std::move(a));
                else ok = false;
            }
            pop();
        }
        if (!ok) return false;
        out = [steps = std::move(steps)](void* dst, const ResolveContext& rc) {
            for (auto& [access, a] : steps) a(access(dst), rc);
        };
        return true;
    }

    bool readObjectPath(const Json& j, int& node) override {
        node = -1;
        if (j.is_null()) return true;
        const std::string expected = "a path to an object, or null";
        if (!j.is_string()) return fail(expected, j), false;
        std::string why;
        if (!resolve(j.get<std::string>(), node, why)) return failText("expected " + expected + ", got " + shortJson(j) + " (" + why + ")"), false;
        return true;
    }

    bool readComponentPath(const Json& j, const std::type_info& type, bool (*accepts)(const Component*), int& node,
                           int& index) override {
        node = index = -1;
        if (j.is_null()) return true;
        const std::string typeName = registeredName(type);
        const std::string expected = "a path to an object with a " + typeName + ", or null";
        if (!j.is_string()) return fail(expected, j), false;
        std::string why;
        if (resolve(j.get<std::string>(), node, why)) {
            index = componentIndex(node, accepts);
            if (index >= 0) return true;
            why = "object \"" + paths_[static_cast<std::size_t>(node)] + "\" has no " + typeName;
        }
        failText("expected " + expected + ", got " + shortJson(j) + " (" + why + ")");
        return false;
    }

    bool readTemplate(const Json& j, TemplateRef& out) override {
        out.reset();
        if (j.is_null()) return true;
        const std::string expected = "a template name, or null";
        if (!j.is_string()) return fail(expected, j), false;
        const std::string name = j.get<std::string>();
        auto& reading = detail::templatesBeingRead();
        if (auto it = std::find(reading.begin(), reading.end(), name); it != reading.end()) {
            std::string chain;
            for (; it != reading.end(); ++it) chain += *it + " -> ";
            failText("a cycle of templates: " + chain + name);
            return false;
        }
        std::string why;
        auto asset = Assets::load("template", name, &why);
        if (!asset) return failText("expected " + expected + ", got " + shortJson(j) + " (" + why + ")"), false;
        out = std::static_pointer_cast<const ObjectTemplate>(asset);
        return true;
    }

    bool readAsset(const Json& j, const std::string& kind, std::shared_ptr<void>& out) override {
        out.reset();
        if (j.is_null()) return true;
        const std::string expected = "the name of a " + kind + ", or null";
        if (!j.is_string()) return fail(expected, j), false;
        std::string why;
        out = Assets::load(kind, j.get<std::string>(), &why);
        if (!out) return failText("expected " + expected + ", got " + shortJson(j) + " (" + why + ")"), false;
        return true;
    }

    bool readListeners(const Json& j, const std::vector<ArgType>& args, Applier& out) override;

private:
    struct Entry {
        int node = -1, index = -1;
        std::shared_ptr<const Operation> op;
        BoundCall::Mode mode = BoundCall::Mode::NoArgs;
        Value fixed;
        int fixedNode = -1, fixedIndex = -1;  // an object or component argument
        ArgKind fixedKind = ArgKind::Int;
    };
    bool readEntry(const Json& e, const std::vector<ArgType>& args, Entry& out);
    bool readFixedArgument(const Json& a, const Operation& op, Entry& out);

    std::string location() const {
        std::string parts;
        if (node_ >= 0) parts += "object \"" + paths_[static_cast<std::size_t>(node_)] + "\"";
        if (!component_.empty()) parts += (parts.empty() ? "" : ", ") + std::string("component \"") + component_ + "\"";
        if (!fields_.empty()) {
            std::string f;
            for (auto& s : fields_) f += s;
            parts += (parts.empty() ? "" : ", ") + std::string("field \"") + f + "\"";
        }
        return file_ + ": " + (parts.empty() ? "" : parts + ": ");
    }

    static std::string fieldNames(const std::vector<Field>& fields) {
        std::vector<std::string> n;
        for (auto& f : fields) n.push_back(f.name);
        return fields.empty() ? "no fields" : joinNames(n);
    }

    // The place of the first component that `accepts` takes among the object's
    // components: a template instance's own come first.
    int componentIndex(int node, bool (*accepts)(const Component*)) const {
        std::vector<const ComponentType*> all;
        for (auto& t : instanceComponents_[static_cast<std::size_t>(node)]) all.push_back(t.get());
        for (auto& c : bp_->nodes[static_cast<std::size_t>(node)].components) all.push_back(c.type.get());
        for (std::size_t k = 0; k < all.size(); ++k)
            if (const Component* p = all[k]->prototype(); p && accepts(p)) return static_cast<int>(k);
        return -1;
    }

    // "A/B", "./B", "../B", "." from the object holding the field.
    bool resolve(const std::string& path, int& out, std::string& why) const {
        if (path.empty()) return why = "an empty path", false;
        std::vector<std::string> segs;
        std::stringstream ss(path);
        for (std::string s; std::getline(ss, s, '/');) segs.push_back(s);
        if (path.back() == '/') segs.push_back("");
        int cur = -1;
        std::size_t i = 0;
        if (segs[0] == "." || segs[0] == "..") {
            cur = node_;
        } else {
            int found = -1, count = 0;
            for (int r : bp_->roots)
                if (bp_->nodes[static_cast<std::size_t>(r)].name == segs[0]) found = found < 0 ? r : found, ++count;
            if (count == 0) return why = "no root object \"" + segs[0] + "\"", false;
            if (count > 1) return why = std::to_string(count) + " root objects are named \"" + segs[0] + "\"", false;
            cur = found;
            i = 1;
        }
        for (; i < segs.size(); ++i) {
            const std::string& s = segs[i];
            if (s == ".") continue;
            if (s == "..") {
                if (cur < 0 || bp_->nodes[static_cast<std::size_t>(cur)].parent < 0)
                    return why = "\"..\" goes above a root object", false;
                cur = bp_->nodes[static_cast<std::size_t>(cur)].parent;
                continue;
            }
            int found = -1, count = 0;
            for (int c : bp_->nodes[static_cast<std::size_t>(cur)].children)
                if (bp_->nodes[static_cast<std::size_t>(c)].name == s) found = found < 0 ? c : found, ++count;
            const std::string& at = paths_[static_cast<std::size_t>(cur)];
            if (count == 0) return why = "no object \"" + s + "\" under \"" + at + "\"", false;
            if (count > 1) return why = std::to_string(count) + " objects are named \"" + s + "\" under \"" + at + "\"", false;
            cur = found;
        }
        out = cur;
        return true;
    }

    // Pass 1: the object tree and component types, so that references may point forward.
    void collect(const Json& obj, int parent) {
        const int idx = static_cast<int>(bp_->nodes.size());
        bp_->nodes.emplace_back();
        bp_->nodes.back().parent = parent;
        json_.push_back(&obj);
        componentJson_.emplace_back();
        instanceComponents_.emplace_back();
        const std::string parentPath = parent >= 0 ? paths_[static_cast<std::size_t>(parent)] + "/" : "";
        paths_.push_back(parentPath + "?");  // until the name is known
        node_ = idx;
        std::string name = "?";
        bool instance = false;
        if (obj.is_object()) {
            if (auto t = obj.find("template"); t != obj.end()) {
                instance = true;
                pushField("template");
                TemplateRef ref;
                if (t->is_null()) failText("expected a template name, got null");
                else if (readTemplate(*t, ref)) useTemplate(idx, ref, name);
                pop();
            }
            if (auto n = obj.find("name"); n != obj.end() && n->is_string()) name = n->get<std::string>();
        }
        bp_->nodes.back().name = name;
        paths_.back() = parentPath + name;
        if (parent >= 0) bp_->nodes[static_cast<std::size_t>(parent)].children.push_back(idx);
        else bp_->roots.push_back(idx);

        node_ = idx;
        if (!obj.is_object()) {
            failText("expected an object {\"name\": ..., \"components\": [...]}, got " + shortJson(obj));
            return;
        }
        if (auto n = obj.find("name"); (n == obj.end() && !instance) || (n != obj.end() && !n->is_string())) {
            pushField("name");
            if (n == obj.end()) failText("expected a text, got nothing");
            else fail("a text", *n);
            pop();
        }
        if (auto comps = obj.find("components"); comps != obj.end()) {
            if (!comps->is_array()) {
                pushField("components");
                fail("a list of components [{\"type\": ..., \"fields\": {...}}]", *comps);
                pop();
            } else {
                for (const Json& c : *comps) addComponentType(idx, c);
            }
        }
        node_ = idx;
        if (auto kids = obj.find("children"); kids != obj.end()) {
            if (!kids->is_array()) {
                pushField("children");
                fail("a list of objects", *kids);
                pop();
            } else {
                for (const Json& k : *kids) collect(k, idx);
            }
        }
    }

    // An instance: the template's root name and components, for paths and references.
    void useTemplate(int idx, const TemplateRef& ref, std::string& name) {
        bp_->nodes[static_cast<std::size_t>(idx)].instanceOf = ref;
        name = ref->name();
        if (auto* data = dynamic_cast<const DataTemplate*>(ref.get())) {
            const Blueprint& b = data->blueprint();
            name = b.nodes[static_cast<std::size_t>(b.roots.front())].name;
            instanceComponents_[static_cast<std::size_t>(idx)] = b.rootComponents;
        }
    }

    void addComponentType(int idx, const Json& c) {
        node_ = idx;
        auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
            failText("expected a component {\"type\": ..., \"fields\": {...}}, got " + shortJson(c));
            return;
        }
        const std::string name = type->get<std::string>();
        auto t = Registry::get().find(name);
        if (!t) return failText("unknown component type \"" + name + "\"");
        if (t->abstract()) return failText("component type \"" + name + "\" is abstract and cannot be added");
        Blueprint::ComponentPlan plan;
        plan.type = t;
        bp_->nodes[static_cast<std::size_t>(idx)].components.push_back(std::move(plan));
        componentJson_[static_cast<std::size_t>(idx)].push_back(&c);
    }

    // Pass 2: the object's own values, then every component's fields.
    void compileNode(int idx) {
        node_ = idx;
        component_.clear();
        const Json& obj = *json_[static_cast<std::size_t>(idx)];
        if (!obj.is_object()) return;
        Blueprint::Node& n = bp_->nodes[static_cast<std::size_t>(idx)];
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
                failText("unknown key \"" + key +
                         "\"; an object has name, tag, layer, active, position, rotation, scale, components, children, template");
                continue;
            }
            pushField(key);
            const Json& v = *it;
            if (key == "name") {
                n.overrides |= Blueprint::kName;
            } else if (key == "tag") {
                readText(v, n.tag);
                n.overrides |= Blueprint::kTag;
            } else if (key == "layer") {
                readLayer(v, n.layer);
                n.overrides |= Blueprint::kLayer;
            } else if (key == "active") {
                readBool(v, n.active);
                n.overrides |= Blueprint::kActive;
            } else if (key == "position" || key == "scale") {
                float f[3] = {0, 0, key == "scale" ? 1.0f : 0.0f};
                if (readFloats(v, f, 2, 3, "[x, y] or [x, y, z]")) (key == "position" ? n.position : n.scale) = Vec3{f[0], f[1], f[2]};
                n.overrides |= key == "position" ? Blueprint::kPosition : Blueprint::kScale;
            } else if (key == "rotation") {
                if (v.is_number() && fitsFloat(v)) n.rotation = v.get<float>();
                else fail("a number of degrees", v);
                n.overrides |= Blueprint::kRotation;
            }
            pop();
        }
        const auto& cjs = componentJson_[static_cast<std::size_t>(idx)];
        for (std::size_t k = 0; k < cjs.size(); ++k) compileComponent(n.components[k], *cjs[k]);
        component_.clear();
    }

    // An index 0..31, or a name of Registry::layerNames().
    void readLayer(const Json& v, int& layer) {
        const auto& names = Registry::get().layerNames();
        if (v.is_string()) {
            auto it = std::find(names.begin(), names.end(), v.get<std::string>());
            if (it != names.end()) {
                layer = static_cast<int>(it - names.begin());
                return;
            }
        } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 31) {
            layer = v.get<int>();
            return;
        }
        fail(names.empty() ? "a whole number from 0 to 31" : "a whole number from 0 to 31 or a layer name (" + joinNames(names) + ")", v);
    }

    void compileComponent(Blueprint::ComponentPlan& plan, const Json& c) {
        component_ = plan.type->name;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                pushField("enabled");
                readBool(*it, plan.enabled);
                pop();
            } else if (key == "fields") {
                if (!it->is_object()) {
                    pushField("fields");
                    fail("an object {\"field\": value, ...}", *it);
                    pop();
                    continue;
                }
                for (auto f = it->begin(); f != it->end(); ++f) compileField(plan, f.key(), *f);
            } else {
                failText("unknown key \"" + key + "\"; a component has type, enabled, fields");
            }
        }
    }

    void compileField(Blueprint::ComponentPlan& plan, const std::string& name, const Json& v) {
        pushField(name);
        if (const Field* f = plan.type->field(name)) {
            Applier a;
            bool ok = false;
            try {
                ok = f->type->compile(v, *this, a);
            } catch (const std::exception& e) {
                // A field kind or an asset loader that throws is one more error of this field.
                failText(e.what());
            }
            if (ok)
                plan.fields.push_back([access = f->access, a = std::move(a)](void* self, const ResolveContext& rc) {
                    a(access(self), rc);
                });
        } else {
            failText("unknown field; " + plan.type->name + " has " + fieldNames(plan.type->fields));
        }
        pop();
    }

    std::string file_;
    std::vector<std::string>& errors_;
    std::shared_ptr<Blueprint> bp_;
    std::vector<const Json*> json_;
    std::vector<std::string> paths_;
    std::vector<std::vector<const Json*>> componentJson_;  // by node
    // The components a template instance brings along (before the file's own), by node.
    std::vector<std::vector<std::shared_ptr<const ComponentType>>> instanceComponents_;
    int node_ = -1;
    std::string component_;
    std::vector<std::string> fields_;
};

bool Compiler::readListeners(const Json& j, const std::vector<ArgType>& args, Applier& out) {
    if (!j.is_array()) return fail("a list of bound entries [{\"target\": ..., \"component\": ..., \"operation\": ...}]", j), false;
    std::vector<Entry> entries(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        pushIndex(i);
        ok = readEntry(j[i], args, entries[i]) && ok;
        pop();
    }
    if (!ok) return false;
    out = [entries = std::move(entries)](void* dst, const ResolveContext& rc) {
        auto* list = static_cast<ListenerListBase*>(dst);
        list->clearBound();
        for (const Entry& e : entries) {
            BoundCall call;
            call.target = Ref<Component>(rc.component(e.node, e.index));
            call.op = e.op;
            call.mode = e.mode;
            if (e.mode == BoundCall::Mode::Fixed) {
                if (e.fixedKind == ArgKind::Object) call.fixed = Ref<Object>(rc.object(e.fixedNode));
                else if (e.fixedKind == ArgKind::Component) call.fixed = Ref<Component>(rc.component(e.fixedNode, e.fixedIndex));
                else call.fixed = e.fixed;
            }
            list->bind(std::move(call));
        }
    };
    return true;
}

bool Compiler::readEntry(const Json& e, const std::vector<ArgType>& args, Entry& out) {
    if (!e.is_object()) return fail("a bound entry {\"target\": ..., \"component\": ..., \"operation\": ...}", e), false;
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "operation" && k != "argument") {
            pushField(k);
            failText("unknown key; a bound entry has target, component, operation, argument");
            pop();
            return false;
        }
    }
    // The target object: a path, "." (the default) for the object holding the list.
    int node = node_;
    if (auto t = e.find("target"); t != e.end()) {
        pushField("target");
        std::string why;
        const bool okTarget = t->is_string() && resolve(t->get<std::string>(), node, why);
        if (!okTarget) {
            if (t->is_string()) failText("expected a path to an object, got " + shortJson(*t) + " (" + why + ")");
            else fail("a path to an object", *t);
        }
        pop();
        if (!okTarget) return false;
    }
    pushField("component");
    auto c = e.find("component");
    std::shared_ptr<const ComponentType> type;
    if (c == e.end() || !c->is_string()) {
        if (c == e.end()) failText("expected a component type name, got nothing");
        else fail("a component type name", *c);
        pop();
        return false;
    }
    type = Registry::get().find(c->get<std::string>());
    if (!type) {
        failText("unknown component type " + shortJson(*c));
        pop();
        return false;
    }
    out.node = node;
    out.index = componentIndex(node, type->is);
    if (out.index < 0) {
        failText("expected a component of object \"" + paths_[static_cast<std::size_t>(node)] + "\", got " + shortJson(*c) +
                 " (the object has no " + type->name + ")");
        pop();
        return false;
    }
    pop();

    pushField("operation");
    auto o = e.find("operation");
    if (o == e.end() || !o->is_string()) {
        if (o == e.end()) failText("expected an operation of " + type->name + ", got nothing");
        else fail("an operation of " + type->name, *o);
        pop();
        return false;
    }
    const std::string opName = o->get<std::string>();
    auto ops = type->operationsNamed(opName);
    if (ops.empty()) {
        std::vector<std::string> names;
        for (auto& op : type->operations)
            if (std::find(names.begin(), names.end(), op->name) == names.end()) names.push_back(op->name);
        failText("expected an operation of " + type->name + ", got " + shortJson(*o) + " (" + type->name + " has " +
                 joinNames(names) + ")");
        pop();
        return false;
    }
    pop();

    if (auto a = e.find("argument"); a != e.end()) {
        pushField("argument");
        // The overload of one parameter that takes this value; texts go to text
        // parameters before paths, whole numbers to int before float.
        const std::shared_ptr<const Operation>* pick = nullptr;
        static const ArgKind order[] = {ArgKind::Bool, ArgKind::Int, ArgKind::Float, ArgKind::Text, ArgKind::Object,
                                        ArgKind::Component};
        for (ArgKind want : order) {
            for (auto& op : ops) {
                if (op->params.size() != 1 || op->params[0].kind != want) continue;
                const bool fits = (want == ArgKind::Bool && a->is_boolean()) ||
                                  (want == ArgKind::Int && a->is_number_integer()) ||
                                  (want == ArgKind::Float && a->is_number() && fitsFloat(*a)) ||
                                  (want == ArgKind::Text && a->is_string()) ||
                                  ((want == ArgKind::Object || want == ArgKind::Component) && (a->is_string() || a->is_null()));
                if (fits && !pick) pick = &op;
            }
            if (pick) break;
        }
        if (!pick) {
            std::vector<std::string> sigs;
            for (auto& op : ops)
                if (op->params.size() == 1) sigs.push_back(type->name + "." + op->name + signature(op->params));
            if (sigs.empty()) failText(type->name + "." + opName + " takes " + signature(ops[0]->params) +
                                       "; a fixed argument needs an operation of one parameter");
            else fail("an argument for " + joinNames(sigs), *a);
            pop();
            return false;
        }
        out.op = *pick;
        const bool ok = readFixedArgument(*a, **pick, out);
        pop();
        return ok;
    }
    for (auto& op : ops)
        if (!args.empty() && sameKinds(op->params, args)) {
            out.op = op;
            out.mode = BoundCall::Mode::Forward;
            return true;
        }
    for (auto& op : ops)
        if (op->params.empty()) {
            out.op = op;
            out.mode = BoundCall::Mode::NoArgs;
            return true;
        }
    pushField("operation");
    std::vector<std::string> sigs;
    for (auto& op : ops) sigs.push_back(signature(op->params));
    failText("expected an operation of " + type->name + " taking " +
             (args.empty() ? std::string("nothing") : signature(args) + " or nothing") + ", got " + shortJson(*o) +
             " (which takes " + joinNames(sigs) + "; give an \"argument\" to call it with a fixed value)");
    pop();
    return false;
}

bool Compiler::readFixedArgument(const Json& a, const Operation& op, Entry& out) {
    out.mode = BoundCall::Mode::Fixed;
    const ArgType& p = op.params[0];
    out.fixedKind = p.kind;
    switch (p.kind) {
        case ArgKind::Bool: out.fixed = a.get<bool>(); return true;
        case ArgKind::Int: {
            long long v = 0;
            if (!readInt(a, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) return false;
            out.fixed = static_cast<int>(v);
            return true;
        }
        case ArgKind::Float: out.fixed = a.get<float>(); return true;
        case ArgKind::Text: out.fixed = a.get<std::string>(); return true;
        case ArgKind::Object: {
            if (!readObjectPath(a, out.fixedNode)) return false;
            if (p.required && out.fixedNode < 0) return fail("a path to an object", a), false;
            return true;
        }
        case ArgKind::Component: {
            if (!readComponentPath(a, *p.type, p.accepts, out.fixedNode, out.fixedIndex)) return false;
            if (p.required && out.fixedNode < 0) return fail("a path to an object with a " + registeredName(*p.type), a), false;
            return true;
        }
    }
    return false;
}

std::string stripJsonPrefix(std::string what) {
    if (!what.empty() && what[0] == '[') {
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

}  // namespace

CompileResult compileDocument(const std::string& file, const std::string& text, DocumentKind kind) {
    CompileResult r;
    Json doc;
    try {
        doc = Json::parse(text, nullptr, true, true);
    } catch (const Json::exception& e) {
        r.errors.push_back(file + ": not valid JSON: " + stripJsonPrefix(e.what()));
        return r;
    }
    Compiler c(file, r.errors);
    try {
        r.blueprint = c.run(doc, kind);
    } catch (const std::exception& e) {
        r.errors.push_back(file + ": " + e.what());
        r.blueprint = nullptr;
    }
    if (!r.errors.empty()) r.blueprint = nullptr;
    return r;
}

CompileResult compileFile(const std::string& relativePath, DocumentKind kind) {
    const FileRead read = readWholeFile(Assets::path(relativePath));
    if (!read) {
        CompileResult r;
        r.errors.push_back(read.error(relativePath));
        return r;
    }
    return compileDocument(relativePath, read.bytes, kind);
}

}  // namespace engine
