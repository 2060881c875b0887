/*
 * Turns scene and template JSON into a Blueprint, and builds live objects from one. Text is parsed
 * with a nesting limit, upgraded to the current data version, then compiled by Compiler in two
 * passes: the first lays out the object tree and component types, the second turns values into
 * appliers that address objects by node index. Errors are gathered with their location instead of
 * stopping at the first, and a single one means no blueprint. Templates read from data are copied
 * into the file that places them, and their paths into a scene wait until a scene is compiled.
 * instantiate makes the objects, then runs the appliers.
 */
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

// Creates the objects and components first and applies field values in a second pass, since a
// value may refer to an object later in the list. No creation hooks run here: the trees are left
// building, and the caller must pass them to World::finishBuilding.
std::vector<Object*> Blueprint::instantiate(World& world, Object* parent) const {
    std::vector<Object*> objs(nodes.size(), nullptr);
    std::vector<std::size_t> firstComponent(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Relies on parents standing before their children in nodes, so the parent's entry is
        // already filled. A negative parent marks a root, which goes under the object given by the
        // caller.
        Object* p = n.parent >= 0 ? objs[static_cast<std::size_t>(n.parent)] : parent;
        Object* o = n.instanceOf ? n.instanceOf->build(world, p) : nullptr;
        // An object built by a code template takes only the values the file wrote; a freshly made
        // one takes all of them.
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
        // A code template may already have given the object components, so plan k is found at this
        // offset plus k: with two from the template, plan 0 is components()[2].
        firstComponent[i] = o->components().size();
        for (const ComponentPlan& c : n.components) {
            Component* made = c.type->add(*o);
            if (!c.enabled) made->setEnabled(false);
        }
        objs[i] = o;
    }
    // Each value is resolved among the objects of the file that wrote it.
    std::vector<ResolveContext> contexts;
    // Each scope is a window on objs. A template placed at node 4 with 3 nodes has the scope {4,
    // 3}, so its own node 1 is objs[5]. The contexts point into objs, which must not be resized
    // from here on.
    for (const Scope& s : scopes) contexts.push_back(ResolveContext{objs.data() + s.first, static_cast<std::size_t>(s.count)});
    // A blueprint without scopes is treated as one scope over all its objects.
    if (contexts.empty()) contexts.push_back(ResolveContext{objs.data(), objs.size()});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& comps = objs[i]->components();
        const auto& plans = nodes[i].components;
        for (std::size_t k = 0; k < plans.size(); ++k) {
            void* self = plans[k].type->self(comps[firstComponent[i] + k].get());
            // Applied in the order written, so a later value for the same field wins; overrides
            // depend on this. An empty applier is a scene link that no scene has resolved, and is
            // skipped.
            for (const FieldPlan& f : plans[k].fields)
                if (f.apply) f.apply(self, contexts[static_cast<std::size_t>(f.scope)]);
        }
    }
    return objs;
}

namespace {

std::string shortJson(const Json& j) {
    // Invalid UTF-8 is replaced in the dump instead of throwing, as this text is itself part of an
    // error message. Long values are cut to 57 bytes plus "...", 60 in all.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// A JSON number that a float can hold.
bool fitsFloat(const Json& j) {
    // Compared as a double before any conversion, because converting a value outside the range of
    // float is undefined. 1e39 is a valid JSON number but is refused here.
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

// Must be kept in step with kObjectKeyList: this table decides which keys are accepted, the other
// is only the text shown for an unknown one. "version" is in neither, as compileNode accepts it
// just at a template's root.
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",  "position",  "rotation",
                                   "scale", "components", "children", "template", "overrides"};
const char* const kObjectKeyList = "name, tag, layer, active, position, rotation, scale, components, children, template, overrides";

// "AudioSource[1]": the type name and which of that type (0 without brackets).
bool splitComponentKey(const std::string& key, std::string& type, std::size_t& which) {
    which = 0;
    type = key;
    const auto open = key.find('[');
    if (open == std::string::npos) return true;
    // For "AudioSource[1]" open is 11 and the size 14, leaving one character of digits. "A[]" has
    // open + 2 equal to the size and is refused as empty.
    if (key.back() != ']' || open + 2 >= key.size()) return false;
    const std::string digits = key.substr(open + 1, key.size() - open - 2);
    // At most six digits, so the conversion below cannot overflow.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        digits.size() > 6)
        return false;
    type = key.substr(0, open);
    which = static_cast<std::size_t>(std::stoul(digits));
    return true;
}

// Compiles one document and serves field types as their CompileContext. node_, component_ and
// fields_ describe where reading stands and make up the location in each error, so a pushField or
// pushIndex needs its pop on the ordinary return paths. json_, componentJson_ and paths_ run
// parallel to the blueprint's nodes. They point into the document, which must stay alive and
// unchanged while run() works.
class Compiler final : public CompileContext {
public:
    Compiler(std::string file, std::vector<std::string>& errors, DocumentSources* sources)
        : file_(std::move(file)), errors_(errors), sources_(sources) {
        bp_ = std::make_shared<Blueprint>();
        bp_->file = file_;
        bp_->scopes.push_back(Blueprint::Scope{});  // the file's own, counted at the end
    }

    std::shared_ptr<Blueprint> run(const Json& doc, DocumentKind kind, int version) {
        kind_ = kind;
        bp_->version = version;
        if (kind == DocumentKind::Scene) {
            if (!doc.is_object()) {
                failText("expected a scene {\"objects\": [...]}, got " + shortJson(doc));
                return nullptr;
            }
            // An unknown key is reported but reading goes on, so that one run can list several
            // mistakes.
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects" && it.key() != "version")
                    failText("unknown key \"" + it.key() + "\"; a scene has version, objects");
            auto objects = doc.find("objects");
            if (objects == doc.end() || !objects->is_array()) {
                failText("expected a scene {\"objects\": [...]}, got " + shortJson(doc));
                return nullptr;
            }
            for (const Json& o : *objects) collect(o, -1);
        } else {
            collect(doc, -1);
        }
        // By now the whole tree is known, so a path may name an object that stands later in the
        // file.
        for (std::size_t i = 0; i < bp_->nodes.size(); ++i) compileNode(static_cast<int>(i));
        // Counts the objects brought by placed templates as well, which lets the file's own values
        // refer to them.
        bp_->scopes[0].count = static_cast<int>(bp_->nodes.size());
        if (kind == DocumentKind::Scene) {
            // A scene has the complete tree to resolve links against; a template can only hand its
            // links on to whatever places it.
            for (const Blueprint::SceneLink& l : links_) resolveLink(l);
        } else {
            bp_->sceneLinks = std::move(links_);
        }
        return errors_.empty() ? bp_ : nullptr;
    }

    // --- CompileContext ------------------------------------------------------------
    void fail(const std::string& expected, const Json& got) override {
        failText("expected " + expected + ", got " + shortJson(got));
    }
    // Each error passes through here and lands in errors_; a non-empty list makes run() return
    // null, so readers may leave half-set values behind on failure.
    void failText(const std::string& text) override { errors_.push_back(location() + text); }
    // The parts are later joined as they are: pushField("items"), pushIndex(2) and pushField("x")
    // give items[2].x.
    void pushField(const std::string& name) override { fields_.push_back(fields_.empty() ? name : "." + name); }
    void pushIndex(std::size_t index) override { fields_.push_back("[" + std::to_string(index) + "]"); }
    void pop() override { fields_.pop_back(); }

    bool readInt(const Json& j, long long& out, long long min, long long max) override {
        bool ok = false;
        // Tested first because the JSON library also counts unsigned numbers as integers. The
        // value is compared with the largest long long before the cast, so 2^63 is refused instead
        // of wrapping to a negative. A number written as 3.0 is a float and fails both tests.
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
        // fail() returns nothing; the comma lets one statement report the error and return false.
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
    // Writes only as many floats as the list holds, so the caller's defaults remain for the rest:
    // a scale of [3, 4] read over {0, 0, 1} becomes (3, 4, 1). On failure out is left untouched.
    bool readFloats(const Json& j, float* out, int min, int max, const std::string& expected) override {
        const bool shape = j.is_array() && static_cast<int>(j.size()) >= min && static_cast<int>(j.size()) <= max &&
                           std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number() && fitsFloat(e); });
        if (!shape) return fail(expected, j), false;
        for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
        return true;
    }
    // Takes "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers from 0 to 1. Alpha is 1
    // where it is left out.
    bool readColor(const Json& j, Color& out) override {
        const std::string expected = colorFieldType()->expected();
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!hex) return fail(expected, j), false;
            // Two hex digits make one channel: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502
            // and 0. All characters were checked to be hex digits, so stoi cannot throw.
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
        // Only names are accepted, compared exactly; a number falls through to the error that
        // describes the enum.
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (auto& [name, value] : e->values)
                if (name == s) return out = value, true;
        }
        fail(enumFieldType(type)->expected(), j);
        return false;
    }

    // Compiles each named field of the record into a step made of an accessor and an applier.
    // Going on after a bad field reports the others too. Fields that the JSON leaves out get no
    // step and keep the value they have in the target.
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
        // Owns its steps, so it can run for each instantiation after the JSON is gone. dst is the
        // record, and access finds the member inside it.
        out = [steps = std::move(steps)](void* dst, const ResolveContext& rc) {
            for (auto& [access, a] : steps) a(access(dst), rc);
        };
        return true;
    }

    // A result of true with node at -1 has two meanings: the JSON was null, or the path was a
    // scene link in a template. deferred_ tells them apart.
    bool readObjectPath(const Json& j, int& node) override {
        node = -1;
        deferred_ = false;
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
        deferred_ = false;
        if (j.is_null()) return true;
        const std::string typeName = registeredName(type);
        const std::string expected = "a path to an object with a " + typeName + ", or null";
        if (!j.is_string()) return fail(expected, j), false;
        std::string why;
        if (resolve(j.get<std::string>(), node, why)) {
            if (deferred_) return true;  // checked where the template is placed
            // The object alone is not enough: its planned components must include one that accepts
            // takes.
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
        // The list names the templates whose reading is under way. If A places B and B asks for A,
        // the name is found at the front and the message reads "A -> B -> A". Without this check
        // the loading would recurse without end.
        if (auto it = std::find(reading.begin(), reading.end(), name); it != reading.end()) {
            std::string chain;
            for (; it != reading.end(); ++it) chain += *it + " -> ";
            failText("a cycle of templates: " + chain + name);
            return false;
        }
        if (reading.size() >= static_cast<std::size_t>(kMaxTemplateChain)) {
            failText("templates placed within templates more than " + std::to_string(kMaxTemplateChain) +
                     " deep: " + reading.front() + " -> ... -> " + reading.back() + " -> " + name);
            return false;
        }
        std::string why;
        auto asset = Assets::load("template", name, &why);
        if (!asset) return failText("expected " + expected + ", got " + shortJson(j) + " (" + why + ")"), false;
        out = std::static_pointer_cast<const ObjectTemplate>(asset);
        return true;
    }

    bool readAsset(const Json& j, const std::string& kind, std::shared_ptr<void>& out) override {
        // Null is a valid value and leaves the pointer empty; a name that does not load is an
        // error and also leaves it empty.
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
    // Set once the object limit has been reported, so that further templates over it do not repeat
    // the message.
    bool tooManyObjects_ = false;
    // One listener in index form: nodes and component places instead of pointers, because no
    // object exists yet. readListeners' applier turns it into a BoundCall for each instantiation.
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

    // Builds the prefix of an error from the parts that are known, such as: file: object
    // "Hud/Label", component "Text", field "color": and then the message.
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
        n.reserve(fields.size());
        for (auto& f : fields) n.push_back(f.name);
        return fields.empty() ? "no fields" : joinNames(n);
    }

    // The place of the first component that `accepts` takes among the object's
    // components (a template instance's come first).
    int componentIndex(int node, bool (*accepts)(const Component*)) const {
        const auto& plans = bp_->nodes[static_cast<std::size_t>(node)].components;
        // No component exists while compiling, so each planned type is asked through its
        // prototype. A type without one is passed over.
        for (std::size_t k = 0; k < plans.size(); ++k)
            if (const Component* p = plans[k].type->prototype(); p && accepts(p)) return static_cast<int>(k);
        return -1;
    }

    // "A/B" from a root of the file, "./B", "../B", "." from the object holding
    // the field, "/A/B" from a root of the scene. In a template, a "/" path is
    // left for the scene that places it (deferred_).
    bool resolve(std::string path, int& out, std::string& why) {
        deferred_ = false;
        if (path.empty()) return why = "an empty path", false;
        const bool sceneRoot = path[0] == '/';
        if (sceneRoot) {
            if (kind_ == DocumentKind::Template) {
                // Succeeds without a node. deferred_ tells the reader of this path to skip its
                // checks, and linkSeen_ tells compileField to keep the whole value as JSON.
                deferred_ = linkSeen_ = true;
                out = -1;
                return true;
            }
            // From here the path is looked up among the document's roots, even while a template's
            // link is being resolved and plain paths start at that template's root.
            path.erase(0, 1);
            if (path.empty()) return why = "an empty path", false;
        }
        std::vector<std::string> segs;
        std::stringstream ss(path);
        for (std::string s; std::getline(ss, s, '/');) segs.push_back(s);
        // getline yields no segment after a final slash. Adding the empty one makes "A/" look for
        // a child without a name instead of quietly meaning "A".
        if (path.back() == '/') segs.emplace_back("");
        int cur = -1;
        std::size_t i = 0;
        if (!sceneRoot && (segs[0] == "." || segs[0] == "..")) {
            // The first segment is not consumed: the loop below handles "." and ".." itself,
            // starting at the object that holds the field.
            cur = node_;
        } else if (!sceneRoot && scopeRoot_ >= 0) {
            // a template's own path, read where the template is placed
            if (segs[0] != scopeRootName_) return why = "no root object \"" + segs[0] + "\"", false;
            cur = scopeRoot_;
            i = 1;
        } else {
            // Counts the matches instead of stopping at the first, so an ambiguous name is
            // reported and not resolved by chance.
            int found = -1, count = 0;
            for (int r : bp_->roots)
                if (bp_->nodes[static_cast<std::size_t>(r)].name == segs[0]) found = found < 0 ? r : found, ++count;
            if (count == 0) return why = "no root object \"" + segs[0] + "\"", false;
            if (count > 1) return why = std::to_string(count) + " root objects are named \"" + segs[0] + "\"", false;
            cur = found;
            i = 1;
        }
        // Walks one segment at a time: from Hud/Panel/Label, "../Icon" goes up to Panel and then
        // to its child Icon.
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
        // The index is taken before any child is read, so nodes are stored depth first with each
        // parent before its children, as instantiate needs.
        const int idx = static_cast<int>(bp_->nodes.size());
        bp_->nodes.emplace_back();
        bp_->nodes.back().parent = parent;
        json_.push_back(&obj);
        componentJson_.emplace_back();
        // These are pointers into the caller's document, useful only as long as it stays alive and
        // unmodified.
        if (sources_) sources_->objects.emplace_back(&obj, idx);
        const std::string parentPath = parent >= 0 ? paths_[static_cast<std::size_t>(parent)] + "/" : "";
        paths_.push_back(parentPath + "?");  // until the name is known
        node_ = idx;
        std::string name = "?";
        bool instance = false;
        std::shared_ptr<const DataTemplate> data;
        if (obj.is_object()) {
            if (auto t = obj.find("template"); t != obj.end()) {
                instance = true;
                pushField("template");
                TemplateRef ref;
                if (t->is_null()) {
                    failText("expected a template name, got null");
                } else if (readTemplate(*t, ref)) {
                    // A template read from data is copied into this file by placeTemplate. One
                    // made by code has no nodes to copy, so only a reference is kept and
                    // instantiate calls its build(). Either way the instance starts with the
                    // template's name.
                    data = std::dynamic_pointer_cast<const DataTemplate>(ref);
                    if (data) {
                        const Blueprint& b = data->blueprint();
                        name = b.nodes[static_cast<std::size_t>(b.roots.front())].name;
                    } else {
                        bp_->nodes[static_cast<std::size_t>(idx)].instanceOf = ref;
                        name = ref->name();
                    }
                }
                pop();
            }
            // A name in the entry replaces the one taken from the template; a wrong type is
            // reported further down.
            if (auto n = obj.find("name"); n != obj.end() && n->is_string()) name = n->get<std::string>();
        }
        bp_->nodes[static_cast<std::size_t>(idx)].name = name;
        paths_.back() = parentPath + name;
        if (parent >= 0) bp_->nodes[static_cast<std::size_t>(parent)].children.push_back(idx);
        else bp_->roots.push_back(idx);
        // Done before the entry's own components and children are read. The template's components
        // thus come first in the list, and its nodes follow directly after idx.
        if (data) placeTemplate(idx, data->blueprint());

        node_ = idx;
        if (!obj.is_object()) {
            failText("expected an object {\"name\": ..., \"components\": [...]}, got " + shortJson(obj));
            return;
        }
        // An ordinary object must have a name; an instance may leave it out, having the
        // template's.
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

    // An instance of a template read from data: the template's whole tree becomes
    // part of this file, the root at `idx` and the rest right after it, so that
    // paths of the file reach inside. The template's values keep resolving among
    // its own objects (its scopes); its scene links wait for a scene.
    void placeTemplate(int idx, const Blueprint& b) {
        // Checked before anything is copied, so a rejected template adds no nodes. It guards
        // against templates within templates multiplying into a huge tree.
        if (bp_->nodes.size() + b.nodes.size() > kMaxBlueprintObjects) {
            if (!tooManyObjects_)
                failText("more than " + std::to_string(kMaxBlueprintObjects) +
                         " objects with the templates placed in it laid out; template \"" + b.file + "\" is not placed");
            tooManyObjects_ = true;
            return;
        }
        // Template node t becomes node idx + t, since nothing has been added after idx yet. With
        // idx 5, a template node 2 whose parent is 0 becomes node 7 with parent 5.
        const int base = idx;
        const int scopeBase = static_cast<int>(bp_->scopes.size());
        for (const Blueprint::Scope& sc : b.scopes) bp_->scopes.push_back(Blueprint::Scope{sc.first + base, sc.count});
        // The template's fields keep their node numbers and change only their scope number: if
        // this file has one scope so far, the template's scopes 0 and 1 become 1 and 2.
        auto shifted = [&](std::vector<Blueprint::ComponentPlan> plans) {
            for (auto& plan : plans)
                for (auto& f : plan.fields) f.scope += scopeBase;
            return plans;
        };
        const Blueprint::Node& tr = b.nodes.front();
        {
            Blueprint::Node& root = bp_->nodes[static_cast<std::size_t>(idx)];
            // The template's root merges into the node the instance already has. Its name is not
            // copied, because the instance has settled on its own.
            root.instanceOf = tr.instanceOf;
            root.overrides = tr.overrides;
            root.tag = tr.tag;
            root.layer = tr.layer;
            root.active = tr.active;
            root.position = tr.position;
            root.rotation = tr.rotation;
            root.scale = tr.scale;
            root.components = shifted(tr.components);
            for (int c : tr.children) root.children.push_back(c + base);
        }
        // Starts at 1, as node 0 was merged above. A parent comes before its children, so the
        // parent's path is already in paths_.
        for (std::size_t t = 1; t < b.nodes.size(); ++t) {
            Blueprint::Node n = b.nodes[t];
            n.parent += base;
            for (int& c : n.children) c += base;
            n.components = shifted(std::move(n.components));
            paths_.push_back(paths_[static_cast<std::size_t>(n.parent)] + "/" + n.name);
            bp_->nodes.push_back(std::move(n));
            // No JSON of this file describes the node, and the null makes compileNode leave it
            // alone.
            json_.push_back(nullptr);
            componentJson_.emplace_back();
        }
        // Only the node numbers need shifting. The component and field numbers still hold, because
        // the template's plans sit at the front of each list and later values are appended.
        for (Blueprint::SceneLink l : b.sceneLinks) {
            l.node += base;
            l.scopeRoot += base;
            links_.push_back(std::move(l));
        }
    }

    // Records just the type, because paths elsewhere may ask for it before the fields can be read.
    // A bad entry is reported and gets no plan, so pass 2 does not visit it again.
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
        auto& plans = bp_->nodes[static_cast<std::size_t>(idx)].components;
        // The place among all plans of the object, including those a template brought; pass 2
        // finds the plan again by this number.
        const int at = static_cast<int>(plans.size());
        plans.push_back(std::move(plan));
        componentJson_[static_cast<std::size_t>(idx)].emplace_back(at, &c);
        if (sources_) sources_->components.push_back({&c, {idx, at}});
    }

    // Pass 2: the object's own values, then every component's fields.
    void compileNode(int idx) {
        node_ = idx;
        component_.clear();
        const Json* json = json_[static_cast<std::size_t>(idx)];
        if (!json || !json->is_object()) return;  // a template's object, or reported in pass 1
        const Json& obj = *json;
        // The reference stays valid: nodes grows only in pass 1.
        Blueprint::Node& n = bp_->nodes[static_cast<std::size_t>(idx)];
        const bool fileRoot = kind_ == DocumentKind::Template && idx == 0;
        const bool instance = obj.contains("template");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "version" && fileRoot) continue;  // read before compiling
            if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
                failText("unknown key \"" + key + "\"; an object has " + kObjectKeyList);
                continue;
            }
            pushField(key);
            const Json& v = *it;
            if (key == "name") {
                // The name itself was stored in pass 1; only the bit is missing, which makes
                // instantiate rename an object that a code template built.
                n.overrides |= Blueprint::kName;
            } else if (key == "overrides") {
                if (!instance) failText("overrides belong to an instance of a template (\"template\": ...)");
                else if (n.instanceOf) failText("the template is made by code; only a template read from data takes overrides");
            } else if (key != "template" && key != "components" && key != "children") {
                compileObjectValue(n, key, v);
            }
            pop();
        }
        const auto& cjs = componentJson_[static_cast<std::size_t>(idx)];
        for (auto& [at, cj] : cjs) compileComponent(idx, at, *cj);
        component_.clear();
        // Read after the object's own components, so the override values are appended behind the
        // earlier ones and win when applied. They are compiled only for templates whose nodes were
        // copied here; a code-made one was reported above.
        if (auto o = obj.find("overrides"); o != obj.end() && instance && !n.instanceOf) compileOverrides(idx, *o);
        node_ = idx;
    }

    // tag, layer, active, position, rotation or scale of an object.
    void compileObjectValue(Blueprint::Node& n, const std::string& key, const Json& v) {
        // Each branch also sets its bit in overrides, which tells instantiate to write this value
        // over what a code template built.
        if (key == "tag") {
            readText(v, n.tag);
            n.overrides |= Blueprint::kTag;
        } else if (key == "layer") {
            readLayer(v, n.layer);
            n.overrides |= Blueprint::kLayer;
        } else if (key == "active") {
            readBool(v, n.active);
            n.overrides |= Blueprint::kActive;
        } else if (key == "position" || key == "scale") {
            // z may be left out: it becomes 0 for a position and 1 for a scale, so a scale in two
            // dimensions does not flatten the object.
            float f[3] = {0, 0, key == "scale" ? 1.0f : 0.0f};
            if (readFloats(v, f, 2, 3, "[x, y] or [x, y, z]")) (key == "position" ? n.position : n.scale) = Vec3{f[0], f[1], f[2]};
            n.overrides |= key == "position" ? Blueprint::kPosition : Blueprint::kScale;
        } else if (key == "rotation") {
            if (v.is_number() && fitsFloat(v)) n.rotation = v.get<float>();
            else fail("a number of degrees", v);
            n.overrides |= Blueprint::kRotation;
        }
    }

    // "overrides": {"PATH": {"active": false, "Label": {"text": ...}}, ...} of the instance at idx.
    void compileOverrides(int idx, const Json& o) {
        pushField("overrides");
        if (!o.is_object()) {
            fail("an object {\"path inside the instance\": {\"Component\": {\"field\": value}}}", o);
            pop();
            return;
        }
        pop();
        for (auto it = o.begin(); it != o.end(); ++it) {
            node_ = idx;
            component_.clear();
            pushField("overrides");
            // Pushed without pushField, which would put a dot before it; the location reads
            // overrides[Panel/Label].
            fields_.push_back("[" + it.key() + "]");
            int target = -1;
            std::string why;
            // "." is the instance itself. Other keys get "./" in front, so they are looked up from
            // node_, which is the instance, and not from the document's roots.
            const bool found = it.key() == "." ? (target = idx, true) : resolve("./" + it.key(), target, why);
            // A path such as "../Other" can resolve and still lead outside the instance; overrides
            // may change only what is in it.
            if (found && !inside(target, idx)) why = "the path leaves the instance";
            if (!found || !inside(target, idx)) {
                failText("expected a path to an object of the instance, got " + shortJson(it.key()) + " (" + why + ")");
                pop();
                pop();
                continue;
            }
            if (!it->is_object()) {
                fail("an object {\"Component\": {\"field\": value}, \"active\": ...}", *it);
                pop();
                pop();
                continue;
            }
            // The path is accepted, so both location parts are dropped and node_ moves to the
            // target: errors inside the entry name the object being changed.
            pop();
            pop();
            node_ = target;
            compileOverride(target, *it);
        }
        node_ = idx;
        component_.clear();
    }

    // One override entry, reported at the object it changes.
    void compileOverride(int target, const Json& entry) {
        Blueprint::Node& n = bp_->nodes[static_cast<std::size_t>(target)];
        for (auto e = entry.begin(); e != entry.end(); ++e) {
            const std::string& key = e.key();
            component_.clear();
            // Keys from this list set values of the object itself; any other key is taken as a
            // component type with an optional number.
            static const char* const values[] = {"tag", "layer", "active", "position", "rotation", "scale"};
            if (std::find(std::begin(values), std::end(values), key) != std::end(values)) {
                pushField(key);
                compileObjectValue(n, key, *e);
                pop();
                continue;
            }
            std::string typeName;
            std::size_t which = 0;
            std::vector<int> ofType;
            std::vector<std::string> have;
            // ofType collects the plan positions of that type, so "AudioSource[1]" picks the
            // second one whatever stands between them. A malformed key leaves it empty and ends in
            // the error below.
            if (splitComponentKey(key, typeName, which)) {
                for (std::size_t k = 0; k < n.components.size(); ++k)
                    if (n.components[k].type->name == typeName) ofType.push_back(static_cast<int>(k));
            }
            for (auto& c : n.components)
                if (std::find(have.begin(), have.end(), c.type->name) == have.end()) have.push_back(c.type->name);
            if (which >= ofType.size()) {
                const std::string why = ofType.empty() ? "the object has " + joinNames(have)
                                                       : "the object has " + std::to_string(ofType.size()) + " " + typeName;
                failText("unknown key \"" + key + "\"; an override has tag, layer, active, position, rotation, scale and "
                         "the object's components (" + why + ")");
                continue;
            }
            const int at = ofType[which];
            component_ = typeName;
            if (!e->is_object()) {
                fail("an object {\"field\": value, ...}", *e);
                continue;
            }
            // Uses the same path as the object's own fields, which places the new value after the
            // one the template wrote.
            for (auto f = e->begin(); f != e->end(); ++f) compileField(target, at, f.key(), *f);
        }
        component_.clear();
    }

    // Climbs the parents until it meets root or passes the top; a node counts as inside itself.
    bool inside(int node, int root) const {
        for (int at = node; at >= 0; at = bp_->nodes[static_cast<std::size_t>(at)].parent)
            if (at == root) return true;
        return false;
    }

    // A template's scene link, read in the scene that places it: reported at the
    // object of the scene that holds it.
    void resolveLink(const Blueprint::SceneLink& l) {
        node_ = l.node;
        auto& plan = bp_->nodes[static_cast<std::size_t>(l.node)].components[static_cast<std::size_t>(l.component)];
        component_ = plan.type->name;
        // While these are set, a plain path in the value starts at the template's root, as its
        // author's file had it, and only paths beginning with "/" search the scene.
        scopeRoot_ = l.scopeRoot;
        scopeRootName_ = l.scopeRootName;
        pushField(l.name);
        const Field* f = plan.type->field(l.name);
        Applier a;
        // Fills the empty slot that compileField reserved, so the value keeps its turn among the
        // component's fields. Scope 0 is the scene itself, because the indices were just resolved
        // in the scene's numbering.
        if (f && compileValue(*f, *l.value, a)) plan.fields[static_cast<std::size_t>(l.field)] = {0, wrap(*f, std::move(a))};
        pop();
        scopeRoot_ = -1;
        component_.clear();
    }

    // An index 0..31, or a name of Registry::layerNames().
    void readLayer(const Json& v, int& layer) {
        const auto& names = Registry::get().layerNames();
        if (v.is_string()) {
            auto it = std::find(names.begin(), names.end(), v.get<std::string>());
            // The position of a name in the list is its layer number.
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

    void compileComponent(int node, int at, const Json& c) {
        Blueprint::ComponentPlan& plan = bp_->nodes[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(at)];
        component_ = plan.type->name;
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            // Handled in pass 1.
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
                for (auto f = it->begin(); f != it->end(); ++f) compileField(node, at, f.key(), *f);
            } else {
                failText("unknown key \"" + key + "\"; a component has type, enabled, fields");
            }
        }
    }

    bool compileValue(const Field& f, const Json& v, Applier& a) {
        try {
            return f.type->compile(v, *this, a);
        } catch (const std::exception& e) {
            // A field kind or an asset loader that throws is one more error of this field.
            failText(e.what());
            return false;
        }
    }

    // Adapts an applier for a field's value to one that takes the component: access finds the
    // field inside it. Both are held by value, so the result does not depend on the local applier.
    static Applier wrap(const Field& f, Applier a) {
        return [access = f.access, a = std::move(a)](void* self, const ResolveContext& rc) { a(access(self), rc); };
    }

    // A field of the component at `at` of `node`, added after the values it already has.
    void compileField(int node, int at, const std::string& name, const Json& v) {
        auto& plan = bp_->nodes[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(at)];
        pushField(name);
        if (const Field* f = plan.type->field(name)) {
            Applier a;
            // Cleared before each field, so a scene link in one value does not mark the next.
            linkSeen_ = false;
            const bool ok = compileValue(*f, v, a);
            if (ok && linkSeen_) {
                // names objects of a scene: kept as written until a scene places this template
                Blueprint::SceneLink l;
                l.node = node;
                l.component = at;
                // The number of the empty entry pushed below. Holding the place now keeps the
                // order, so a later override of the same field still comes after it.
                l.field = static_cast<int>(plan.fields.size());
                // A template has a single root at node 0; placeTemplate shifts this number when it
                // copies the link.
                l.scopeRoot = 0;
                l.scopeRootName = bp_->nodes.front().name;
                l.name = name;
                // A copy, because the document may be gone by the time a scene places the
                // template.
                l.value = std::make_shared<const Json>(v);
                links_.push_back(std::move(l));
                // An entry without an applier: instantiate skips it if the template is built on
                // its own, outside a scene file.
                plan.fields.push_back({0, {}});
            } else if (ok) {
                plan.fields.push_back({0, wrap(*f, std::move(a))});
            }
            linkSeen_ = false;
        } else {
            failText("unknown field; " + plan.type->name + " has " + fieldNames(plan.type->fields));
        }
        pop();
    }

    std::string file_;
    std::vector<std::string>& errors_;
    DocumentSources* sources_ = nullptr;
    DocumentKind kind_ = DocumentKind::Scene;
    std::shared_ptr<Blueprint> bp_;
    std::vector<const Json*> json_;  // by node; null for the objects a template brings
    // By node: the full path from its root, used in messages only.
    std::vector<std::string> paths_;
    std::vector<std::vector<std::pair<int, const Json*>>> componentJson_;  // by node: plan index and entry
    // Links of this file's own fields and of the templates placed in it, in the file's numbering.
    std::vector<Blueprint::SceneLink> links_;
    int node_ = -1;
    std::string component_;
    std::vector<std::string> fields_;
    // While a scene link is read: the template root its own paths start at.
    int scopeRoot_ = -1;
    std::string scopeRootName_;
    bool deferred_ = false;  // the last path read was a scene link of a template
    bool linkSeen_ = false;  // the field being read holds one
};

bool Compiler::readListeners(const Json& j, const std::vector<ArgType>& args, Applier& out) {
    if (!j.is_array()) return fail("a list of bound entries [{\"target\": ..., \"component\": ..., \"operation\": ...}]", j), false;
    std::vector<Entry> entries(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        pushIndex(i);
        // readEntry stands before ok on purpose: the other way round, the first bad entry would
        // stop the rest from being checked.
        ok = readEntry(j[i], args, entries[i]) && ok;
        pop();
    }
    if (!ok) return false;
    out = [entries = std::move(entries)](void* dst, const ResolveContext& rc) {
        auto* list = static_cast<ListenerListBase*>(dst);
        // The compiled list replaces what was bound before. An override of a template's listeners
        // therefore takes their place instead of adding to them.
        list->clearBound();
        for (const Entry& e : entries) {
            BoundCall call;
            // Turned into a handle only here, when the objects of this instantiation exist.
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

// Reads the target, component, operation and argument in that order, as each is checked against
// the one before. Unlike the list, a single entry stops at its first error.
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
        // The entry stays incomplete, without an operation. That is harmless, because resolve()
        // has set linkSeen_ and compileField keeps the JSON instead of this result.
        if (deferred_) return true;  // a scene link: checked where the template is placed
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
    // There may be several overloads of one name; the argument, or the event's own arguments,
    // decide between them below.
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
        // Kinds are tried in the table's order and the first overload that fits is taken. For 3 an
        // int overload beats a float one, whichever was registered first; 2.5 fits only a float.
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
        // Lists the one-parameter overloads in the error, or explains that the operation has none.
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
    // Without a fixed argument, an overload whose parameters match the event's arguments is
    // preferred, and receives them at each call. One without parameters is the fallback.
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
    // Overloads exist, but none can be called with what the event passes; the message shows what
    // they do take.
    pushField("operation");
    std::vector<std::string> sigs;
    sigs.reserve(ops.size());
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
        // The direct get calls here and below depend on readEntry having matched the JSON kind to
        // the parameter.
        case ArgKind::Bool: out.fixed = a.get<bool>(); return true;
        case ArgKind::Int: {
            long long v = 0;
            // Matching the kind did not check the range: 3000000000 is a whole number, but does
            // not fit an int and is refused here.
            if (!readInt(a, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) return false;
            out.fixed = static_cast<int>(v);
            return true;
        }
        case ArgKind::Float: out.fixed = a.get<float>(); return true;
        case ArgKind::Text: out.fixed = a.get<std::string>(); return true;
        case ArgKind::Object: {
            if (!readObjectPath(a, out.fixedNode)) return false;
            // Null gives node -1, which a required parameter does not accept. A scene link also
            // has -1 and is let through, to be checked once a scene is compiled.
            if (p.required && out.fixedNode < 0 && !deferred_) return fail("a path to an object", a), false;
            return true;
        }
        case ArgKind::Component: {
            if (!readComponentPath(a, *p.type, p.accepts, out.fixedNode, out.fixedIndex)) return false;
            // As for objects: null is refused where the parameter is required, and a scene link
            // passes for now.
            if (p.required && out.fixedNode < 0 && !deferred_) return fail("a path to an object with a " + registeredName(*p.type), a), false;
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

namespace {

void upgradeObject(Json& obj, int from, int depth);

// Runs the steps of `type` above version `from` on one entry's fields.
void upgradeFields(const std::string& typeName, Json& fields, int from) {
    if (!fields.is_object()) return;  // reported when the file is read
    auto t = Registry::get().find(typeName);
    if (!t) return;
    // Runs in the order the type lists its steps. For a document of version 2, steps marked 3 and
    // 4 run, while 1 and 2 are already part of its data.
    for (const UpgradeStep& u : t->upgrades)
        if (u.version > from) u.apply(fields);
}

void upgradeObject(Json& obj, int from, int depth) {
    // The depth bound stops the recursion on extremely deep trees; entries that are not objects
    // are left for the compiler to report.
    if (!obj.is_object() || depth > 256) return;
    if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array()) {
        for (Json& c : *comps) {
            if (!c.is_object()) continue;
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) continue;
            const std::string name = type->get<std::string>();
            // A component written without fields still goes through the steps with an empty
            // object, so that a step can add a field to it.
            Json fields = c.contains("fields") ? c["fields"] : Json::object();
            upgradeFields(name, fields, from);
            // Written back only if the key was there or a step added something, so untouched
            // components do not gain an empty "fields".
            if (c.contains("fields") || !fields.empty()) c["fields"] = std::move(fields);
        }
    }
    // Overrides hold component fields as well, and written under the old version they need the
    // same steps. The number in "Type[1]" plays no part here.
    if (auto o = obj.find("overrides"); o != obj.end() && o->is_object()) {
        for (auto& [path, entry] : o->items()) {
            if (!entry.is_object()) continue;
            for (auto& [key, fields] : entry.items()) {
                std::string type;
                std::size_t which = 0;
                if (splitComponentKey(key, type, which)) upgradeFields(type, fields, from);
            }
        }
    }
    if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
        for (Json& k : *kids) upgradeObject(k, from, depth + 1);
}

}  // namespace

// Brings a document up to the current data version in place. Its "version" key is not rewritten,
// so the same document should pass through here once only. False means the version itself was
// unusable.
bool upgradeDocument(const std::string& file, Json& doc, DocumentKind kind, std::vector<std::string>& errors) {
    const int current = Registry::get().dataVersion();
    if (!doc.is_object()) return true;  // reported when the file is read
    int version = 1;  // files from before versions were written
    if (auto v = doc.find("version"); v != doc.end()) {
        const bool whole = v->is_number_integer() || v->is_number_unsigned();
        const long long n = whole ? v->get<long long>() : 0;
        // Refuses a version above the current one too, as no step leads backwards; the message
        // then says that the file is newer than the game.
        if (!whole || n < 1 || n > current) {
            errors.push_back(file + ": field \"version\": expected a whole number from 1 to " + std::to_string(current) +
                             ", got " + shortJson(*v) + (whole && n > current ? " (the file is newer than this game)" : ""));
            return false;
        }
        version = static_cast<int>(n);
    }
    if (version < current) {
        if (kind == DocumentKind::Scene) {
            if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
                for (Json& o : *objects) upgradeObject(o, version, 0);
        } else {
            upgradeObject(doc, version, 0);
        }
    }
    return true;
}

namespace {

std::string tooDeepError(const std::string& file) {
    return file + ": nested deeper than " + std::to_string(kMaxDataNesting) + " levels of objects and lists, not read";
}

// True when the document nests arrays and objects kMaxDataNesting deep or more;
// walked without recursion.
bool nestedTooDeep(const Json& doc) {
    // The document itself has depth 0. With a limit of 3, three lists inside one another pass, and
    // a fourth, met at depth 3, is too deep.
    std::vector<std::pair<const Json*, int>> open{{&doc, 0}};
    while (!open.empty()) {
        const auto [j, depth] = open.back();
        open.pop_back();
        if (!j->is_structured()) continue;
        if (depth >= kMaxDataNesting) return true;
        for (const Json& child : *j) open.emplace_back(&child, depth + 1);
    }
    return false;
}

}  // namespace

// The nesting check comes first, because the upgrade, the compiler and the error dump all recurse
// over the tree. The document is modified by the upgrade, and anything recorded in sources points
// into it.
CompileResult compileJson(const std::string& file, Json& doc, DocumentKind kind, DocumentSources* sources) {
    CompileResult r;
    if (nestedTooDeep(doc)) {  // a document made in code meets the same limit as a file
        r.errors.push_back(tooDeepError(file));
        return r;
    }
    // Read with a default of 1 if it is absent or not a whole number; upgradeDocument reports the
    // wrong type or range.
    int version = 1;
    if (doc.is_object())
        if (auto v = doc.find("version"); v != doc.end() && v->is_number_integer()) version = v->get<int>();
    Compiler c(file, r.errors, sources);
    try {
        // Compiled only after a successful upgrade, so fields are checked in their current form
        // alone.
        if (upgradeDocument(file, doc, kind, r.errors)) r.blueprint = c.run(doc, kind, version);
    } catch (const std::exception& e) {
        // Exceptions from upgrade steps or reading become an error like the others, so the caller
        // has one place to look.
        r.errors.push_back(file + ": " + e.what());
        r.blueprint = nullptr;
    }
    // The result is either a blueprint or a list of errors, not both.
    if (!r.errors.empty()) r.blueprint = nullptr;
    return r;
}

CompileResult compileDocument(const std::string& file, const std::string& text, DocumentKind kind) {
    Json doc;
    // Nesting is stopped while parsing: a file nested thousands deep would
    // overflow the stack of everything that walks the tree afterwards.
    struct TooDeep {};
    // Called by the parser before it opens an object or list, with the top level at depth 0, the
    // same count as in nestedTooDeep. Throwing abandons the parse at once, before deeper levels
    // are built.
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxDataNesting)
            throw TooDeep{};
        return true;
    };
    try {
        // The last two arguments make the parser throw on a syntax error, caught below, and accept
        // comments in data files.
        doc = Json::parse(text, limitDepth, true, true);
    } catch (const Json::exception& e) {
        CompileResult r;
        r.errors.push_back(file + ": not valid JSON: " + stripJsonPrefix(e.what()));
        return r;
    } catch (const TooDeep&) {
        CompileResult r;
        r.errors.push_back(tooDeepError(file));
        return r;
    }
    return compileJson(file, doc, kind);
}

// Errors name the file by the relative path given here, while reading uses the full path from
// Assets::path. A failed read is returned as an ordinary error without a blueprint.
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
