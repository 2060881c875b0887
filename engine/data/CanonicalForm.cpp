/*
 * Turns a scene or template file into one fixed layout that still builds the same objects.
 * canonicalForm splits off the leading comment lines, parses and compiles the rest, and builds it
 * in a scratch World so that authored fields can be compared with the component prototypes. Values
 * equal to their defaults are erased from the parsed document itself, and Printer then lays it out
 * with keys ordered by what each object of the file is. The steps depend on their order: compiling
 * upgrades the document and records pointers into it, fields are dropped next, and object tidying
 * follows. The text is handed back only after it has been compiled again and describes the same
 * world.
 */
#include "engine/data/CanonicalForm.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr std::size_t kLineWidth = 120;

// What a JSON object of the file is, for the order of its keys.
enum class Shape { Scene, Object, Component, Fields, Overrides, OverrideEntry, Plain };

// The component type an override entry's key names ("AudioSource[1]" names AudioSource).
std::shared_ptr<const ComponentType> overriddenType(const std::string& key) {
    // Without a "[" find returns npos and substr keeps the whole key, so "AudioSource" and
    // "AudioSource[1]" look up the same type. Keys such as "position" are looked up here too, and
    // a null result marks them as object values.
    return Registry::get().find(key.substr(0, key.find('[')));
}

// The place of key in a fixed order, or N for a key not listed, which sorts unknown keys last. In
// kObjectOrder "tag" gives 3 and an unlisted key gives 12.
template <std::size_t N>
int rank(const char* const (&order)[N], const std::string& key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == order[i]) return static_cast<int>(i);
    return static_cast<int>(N);
}

// Serves objects, template roots (hence "version") and override entries alike. In an override
// entry the component type keys are not listed, so they follow the object values.
const char* const kObjectOrder[] = {"version",  "template", "name",       "tag",       "layer",   "active",
                                    "position", "rotation", "scale",      "components", "overrides", "children"};
const char* const kComponentOrder[] = {"type", "enabled", "fields"};
const char* const kBoundOrder[] = {"target", "component", "operation", "argument"};

// {"target": ..., "component": ..., "operation": ...}: an entry of a bound listener list.
bool isBoundEntry(const Json& j) {
    // "operation" is the one key that must be there; the others may be missing, but a single
    // foreign key makes it an ordinary object.
    if (!j.is_object() || !j.contains("operation")) return false;
    // The 4 is rank's answer for an unlisted key, the size of kBoundOrder; adding a key to that
    // list means changing it here as well.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (rank(kBoundOrder, it.key()) == 4) return false;
    return true;
}


// A short list: vectors, colours, sizes, lists of names.
bool allScalars(const Json& j) {
    // The empty test is needed because all_of holds for an empty list. Strings, booleans and null
    // count as scalars, since only arrays and objects are structured.
    return j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), [](const Json& e) { return !e.is_structured(); });
}

// How deeply a value nests; a list of plain values counts as a plain value.
int depth(const Json& j) {
    if (!j.is_structured() || allScalars(j)) return 0;
    int d = 0;
    for (const Json& e : j) d = std::max(d, depth(e));
    // Fields holding plain values have depth 1 and their component entry 2. A list of one such
    // entry stays at 2 and may still share a line, while a list of two reaches 3 and opens up.
    return j.is_array() && j.size() == 1 ? std::max(d, 1) : d + 1;  // a list of one adds no level
}

// Writes a document by recursion: value decides for each array or object whether it stays on one
// line, and oneLine gives the text for that choice. Both take keys, shapes and types from the same
// helpers, so the order is the same in either layout.
class Printer {
public:
    std::string out;

    // Appends j to out. The caller has already written the indentation and any key; column is
    // where the value starts on its line, and type matters just for the key order of a Fields
    // object.
    void value(const Json& j, Shape shape, const std::shared_ptr<const ComponentType>& type, std::size_t column) {
        if (!j.is_structured()) {
            out += scalar(j);
            return;
        }
        // Handled before the layout choice, as an empty list would otherwise open into two lines
        // with nothing between them.
        if (j.empty()) {
            out += j.is_array() ? "[]" : "{}";
            return;
        }
        const std::string flat = oneLine(j, shape, type);
        const bool document = column == 0 && indent_ == 0;  // the file's top level always opens up
        // The extra 1 leaves room for a trailing comma: at column 20 a text of 99 still fits in
        // 120, one of 100 does not. Sizes are bytes, so a character outside ASCII counts for more
        // than one.
        if (!document && depth(j) <= 2 && column + flat.size() + 1 <= kLineWidth) {
            out += flat;
            return;
        }
        const std::size_t indent = indent_ + 2;
        out += j.is_array() ? "[\n" : "{\n";
        const std::size_t saved = indent_;
        // Nested calls read indent_ to place their closing bracket, so it must be raised before
        // the items are written and put back before this value's own bracket.
        indent_ = indent;
        if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) {
                out += std::string(indent, ' ');
                // The shape passes through the list unchanged: "components" is given
                // Shape::Component by its key, and so is each entry in it.
                value(j[i], shape, nullptr, indent);  // a list's items are what the list holds
                out += i + 1 < j.size() ? ",\n" : "\n";
            }
        } else {
            const auto keys = orderedKeys(j, shape, type);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const std::string key = Json(keys[i]).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
                out += std::string(indent, ' ') + key;
                value(j.at(keys[i]), childShape(shape, keys[i]), childType(j, shape, type, keys[i]), indent + key.size());
                out += i + 1 < keys.size() ? ",\n" : "\n";
            }
        }
        indent_ = saved;
        out += std::string(saved, ' ') + (j.is_array() ? "]" : "}");
    }

private:
    // Characters outside ASCII stay as they are, and invalid UTF-8 is replaced where dump would
    // otherwise throw.
    static std::string scalar(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

    // The same value with no line breaks, whatever its length or depth; value measures the result
    // and may discard it.
    std::string oneLine(const Json& j, Shape shape, const std::shared_ptr<const ComponentType>& type) const {
        if (!j.is_structured()) return scalar(j);
        std::string s = j.is_array() ? "[" : "{";
        if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + oneLine(j[i], shape, nullptr);
        } else {
            const auto keys = orderedKeys(j, shape, type);
            for (std::size_t i = 0; i < keys.size(); ++i)
                s += (i ? ", " : "") + scalar(Json(keys[i])) + ": " +
                     oneLine(j.at(keys[i]), childShape(shape, keys[i]), childType(j, shape, type, keys[i]));
        }
        return s + (j.is_array() ? "]" : "}");
    }

    // What the value under key is, given what its parent is. Anything inside a field's value or an
    // unknown key becomes Plain and stays so further down.
    static Shape childShape(Shape shape, const std::string& key) {
        switch (shape) {
            case Shape::Scene: return key == "objects" ? Shape::Object : Shape::Plain;
            case Shape::Object:
                if (key == "components") return Shape::Component;
                if (key == "children") return Shape::Object;
                if (key == "overrides") return Shape::Overrides;
                return Shape::Plain;
            case Shape::Overrides: return Shape::OverrideEntry;
            case Shape::OverrideEntry: return overriddenType(key) ? Shape::Fields : Shape::Plain;
            case Shape::Component: return key == "fields" ? Shape::Fields : Shape::Plain;
            default: return Shape::Plain;
        }
    }
    // The component type whose field order applies to the value under key: named by the key itself
    // in an override entry, and by the neighbouring "type" for a component's "fields". Null leaves
    // the fields alphabetical.
    static std::shared_ptr<const ComponentType> childType(const Json& j, Shape shape, const std::shared_ptr<const ComponentType>&,
                                                          const std::string& key) {
        if (shape == Shape::OverrideEntry) return overriddenType(key);
        if (shape != Shape::Component || key != "fields") return nullptr;
        auto t = j.find("type");
        return t != j.end() && t->is_string() ? Registry::get().find(t->get<std::string>()) : nullptr;
    }

    // Ranks are applied with a stable sort over the alphabetical keys, so keys of equal rank stay
    // alphabetical. Shapes with no rule, such as Overrides with its paths, keep the plain
    // alphabetical order.
    static std::vector<std::string> orderedKeys(const Json& j, Shape shape, const std::shared_ptr<const ComponentType>& type) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());  // alphabetical
        auto by = [&](auto rankOf) {
            std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) { return rankOf(a) < rankOf(b); });
        };
        if (shape == Shape::Scene) by([](const std::string& k) { return k == "version" ? 0 : 1; });
        if (shape == Shape::Object) by([](const std::string& k) { return rank(kObjectOrder, k); });
        if (shape == Shape::Component) by([](const std::string& k) { return rank(kComponentOrder, k); });
        if (shape == Shape::OverrideEntry) by([](const std::string& k) { return rank(kObjectOrder, k); });
        if (shape == Shape::Plain && isBoundEntry(j)) by([](const std::string& k) { return rank(kBoundOrder, k); });
        if (shape == Shape::Fields && type) {
            by([&](const std::string& k) {
                // Fields follow the order of the type's field list; a key the type does not have
                // gets the list's size as its rank and goes last.
                for (std::size_t i = 0; i < type->fields.size(); ++i)
                    if (type->fields[i].name == k) return static_cast<int>(i);
                return static_cast<int>(type->fields.size());
            });
        }
        return keys;
    }

    std::size_t indent_ = 0;
};

// Whether j equals values, with missing trailing numbers taken as equal: [0, 0] matches {0, 0, 0},
// [0, 0, 2] does not. A longer list fails at once.
bool numbersAre(const Json& j, std::initializer_list<double> values) {
    if (!j.is_array() || j.size() > values.size()) return false;
    std::size_t i = 0;
    for (double v : values) {
        // An entry that is not a number is read as v + 1, which cannot equal the expected value
        // and so fails the comparison.
        const double have = i < j.size() ? (j[i].is_number() ? j[i].get<double>() : v + 1) : v;
        if (have != v) return false;
        ++i;
    }
    return true;
}

// [x, y, z] with z at its default becomes [x, y].
void dropDefaultZ(Json& obj, const char* key, double z) {
    // Needs exactly three entries with a numeric z, so a scale of [2, 2, 1] becomes [2, 2] while
    // [2, 2, 3] is left alone.
    auto it = obj.find(key);
    if (it != obj.end() && it->is_array() && it->size() == 3 && (*it)[2].is_number() && (*it)[2].get<double>() == z)
        it->erase(2);
}

void tidyObjectValues(Json& obj) {
    dropDefaultZ(obj, "position", 0);
    dropDefaultZ(obj, "scale", 1);
}

// Leaves out the values of a plain object (not an instance) that are its defaults.
void dropObjectDefaults(Json& obj) {
    auto drop = [&](const char* key, auto isDefault) {
        auto it = obj.find(key);
        if (it != obj.end() && isDefault(*it)) obj.erase(it);
    };
    drop("tag", [](const Json& v) { return v == "Untagged"; });
    drop("layer", [](const Json& v) {
        const auto& names = Registry::get().layerNames();
        // The default layer can be written as 0 or as the first layer name; the empty test guards
        // front() when no names are registered.
        return v == 0 || (v.is_string() && !names.empty() && v == names.front());
    });
    drop("active", [](const Json& v) { return v == true; });
    drop("position", [](const Json& v) { return numbersAre(v, {0, 0, 0}); });
    drop("rotation", [](const Json& v) { return v.is_number() && v.get<double>() == 0; });
    drop("scale", [](const Json& v) { return numbersAre(v, {1, 1, 1}); });
}

void dropEmpty(Json& obj, const char* key) {
    auto it = obj.find(key);
    // The is_structured test matters because empty() is also true for null, which would otherwise
    // be dropped here.
    if (it != obj.end() && it->is_structured() && it->empty()) obj.erase(it);
}

// Works on one object and then its children, editing the document in place. Children nested beyond
// the depth limit are left as written, which bounds the recursion.
void tidyObject(Json& obj, int depth) {
    if (!obj.is_object() || depth > 256) return;
    tidyObjectValues(obj);
    // On an instance a value replaces the template root's own, so "tag": "Untagged" has an effect
    // there and must stay. Override entries lose just a default z for the same reason.
    if (!obj.contains("template")) dropObjectDefaults(obj);
    if (auto o = obj.find("overrides"); o != obj.end() && o->is_object())
        for (auto& [path, entry] : o->items())
            if (entry.is_object()) tidyObjectValues(entry);
    if (auto comps = obj.find("components"); comps != obj.end() && comps->is_array())
        for (Json& c : *comps) {
            if (!c.is_object()) continue;
            if (auto e = c.find("enabled"); e != c.end() && *e == true) c.erase(e);
            // Also removes "fields" objects that dropFieldDefaults has just emptied, which is why
            // that runs first.
            dropEmpty(c, "fields");
        }
    if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
        for (Json& k : *kids) tidyObject(k, depth + 1);
    dropEmpty(obj, "components");
    dropEmpty(obj, "children");
    dropEmpty(obj, "overrides");
}

// A described value that stands for something the description cannot tell apart (an asset).
bool opaque(const std::string& described) { return described.find("\"(set)\"") != std::string::npos; }

// Whether the field's value is a path into a scene still to be resolved. Such a field is left at
// its default when a template is built alone, so a comparison would take the authored path for a
// default.
bool isSceneLink(const Blueprint& bp, int node, int component, const std::string& field) {
    return std::any_of(bp.sceneLinks.begin(), bp.sceneLinks.end(), [&](const Blueprint::SceneLink& l) {
        return l.node == node && l.component == component && l.name == field;
    });
}

// Leaves out every field of the file's own component entries that builds the
// registered default (the fields of the built world are compared, not the text).
void dropFieldDefaults(const DocumentSources& sources, const std::vector<Object*>& objects, const Blueprint& bp) {
    for (auto& [entry, where] : sources.components) {
        // The sources hold const pointers into the document that canonicalForm owns and may
        // change, so the cast writes to a value that is not itself const.
        auto* fields = entry->is_object() && entry->contains("fields") ? &const_cast<Json&>(entry->at("fields")) : nullptr;
        if (!fields || !fields->is_object()) continue;
        const auto& [node, at] = where;
        const auto& plans = bp.nodes[static_cast<std::size_t>(node)].components;
        const auto& type = plans[static_cast<std::size_t>(at)].type;
        const Component* proto = type->prototype();
        const auto& comps = objects[static_cast<std::size_t>(node)]->components();
        // Counts from the end, because an instance of a template made by code has that template's
        // components ahead of the planned ones. With 5 components and 2 plans, plan 0 is component
        // 3.
        Component* built = comps[comps.size() - plans.size() + static_cast<std::size_t>(at)].get();
        if (!proto) continue;
        void* builtSelf = type->self(built);
        void* protoSelf = type->self(const_cast<Component*>(proto));
        std::vector<std::string> defaults;
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const Field* f = type->field(it.key());
            if (!f || isSceneLink(bp, node, at, it.key())) continue;  // not built here, so never a default
            // Values are compared as descriptions, so a number written differently but built the
            // same still counts as the default. No hook has run on the built component, so it
            // holds what was authored.
            const std::string have = f->type->describe(f->access(builtSelf));
            if (!opaque(have) && have == f->type->describe(f->access(protoSelf))) defaults.push_back(it.key());
        }
        // Erased after the loop, since erasing the current key inside it would invalidate the
        // iterator.
        for (auto& k : defaults) fields->erase(k);
    }
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// One object as text for comparing two builds: its own values, then each component with its
// fields. A component whose type is not registered shows as "?" with its enabled state alone.
std::string describeObject(const Object& o) {
    std::ostringstream s;
    const Transform& t = o.transform();
    const Vec3 p = t.localPosition(), sc = t.localScale();
    s << "object " << o.name << " tag=" << o.tag << " layer=" << o.layer << " active=" << o.activeSelf() << " position="
      << describeNumber(p.x) << "," << describeNumber(p.y) << "," << describeNumber(p.z)
      << " rotation=" << describeNumber(t.localRotation()) << " scale=" << describeNumber(sc.x) << ","
      << describeNumber(sc.y) << "," << describeNumber(sc.z) << " children=" << t.childCount() << "\n";
    for (const auto& c : o.components()) {
        auto type = Registry::get().find(typeid(*c));
        s << "  component " << (type ? type->name : std::string("?")) << " enabled=" << c->enabled() << "\n";
        if (!type) continue;
        void* self = type->self(c.get());
        for (const Field& f : type->fields) s << "    " << f.name << " = " << f.type->describe(f.access(self)) << "\n";
    }
    return s.str();
}

}  // namespace

std::string describeBuiltWorld(const Blueprint& blueprint) {
    // The World lives only for this call, so the object pointers must not leave it; the text is
    // what the caller keeps. finishBuilding is not called, so the description shows authored state
    // before any hook.
    World world;
    const std::vector<Object*> objects = blueprint.instantiate(world);
    std::string s;
    for (const Object* o : objects) s += describeObject(*o);
    return s;
}

// Gives back either the laid-out text or errors, with text left unset on each failing path. The
// caller's file is not touched here.
CanonicalResult canonicalForm(const std::string& file, const std::string& text, DocumentKind kind) {
    CanonicalResult r;
    // The leading comment lines, kept as they are.
    std::string head, body;
    {
        std::istringstream in(text);
        std::string line;
        bool inHead = true;
        while (std::getline(in, line)) {
            const auto first = line.find_first_not_of(" \t");
            // The head ends at the first line that is not a comment. A blank line after a comment
            // ends it too, so a comment below that blank line falls into the body and is reported.
            if (inHead && first != std::string::npos && line.compare(first, 2, "//") == 0) {
                head += trimRight(line) + "\n";
                continue;
            }
            // Blank lines before the first comment are skipped, so the result starts with the
            // comment or the document.
            if (inHead && first == std::string::npos && head.empty()) continue;
            inHead = false;
            body += line + "\n";
        }
    }
    Json doc;
    try {
        // Comments are refused on purpose: the parser would discard them, and the layout written
        // from the parsed document would lose them without notice.
        doc = Json::parse(body, nullptr, true, false);
    } catch (const Json::exception&) {
        try {
            // A second try with comments allowed tells the two failures apart: if it succeeds,
            // stray comments were the only trouble; if it throws, the text is not JSON and the
            // catch below reports why.
            const Json withComments = Json::parse(body, nullptr, true, true);
            if (withComments.is_discarded()) throw std::runtime_error("unreadable");
            r.errors.push_back(file + ": comments are kept only in the lines at the top of the file; move or remove the others");
        } catch (const std::exception& e) {
            std::string what = e.what();
            // The library's messages start with an identifier in square brackets; it is cut off so
            // that the reader sees just the explanation.
            if (!what.empty() && what[0] == '[')
                if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
            r.errors.push_back(file + ": not valid JSON: " + what);
        }
        return r;
    }
    // Holds pointers into doc, so doc must not be copied over or have its component entries moved
    // until dropFieldDefaults is done.
    DocumentSources sources;
    CompileResult compiled = compileJson(file, doc, kind, &sources);  // upgrades doc in place
    if (!compiled.ok()) {
        r.errors = compiled.errors;
        return r;
    }
    {
        World world;
        const std::vector<Object*> objects = compiled.blueprint->instantiate(world);
        dropFieldDefaults(sources, objects, *compiled.blueprint);
    }
    if (kind == DocumentKind::Scene) {
        if (auto objects = doc.find("objects"); objects != doc.end())
            for (Json& o : *objects) tidyObject(o, 0);
    } else {
        tidyObject(doc, 0);
    }
    // The document was upgraded in place, so it must now carry the current version; with the old
    // number the upgrade steps would run on it again.
    doc["version"] = Registry::get().dataVersion();

    Printer p;
    p.value(doc, kind == DocumentKind::Scene ? Shape::Scene : Shape::Object, nullptr, 0);
    const std::string laidOut = head + p.out + "\n";

    // The layout must make the very world the file made.
    CompileResult again = compileDocument(file, laidOut, kind);
    // A failure here means the layout itself broke something, so the first error is enough and the
    // text is withheld.
    if (!again.ok()) {
        r.errors.push_back(file + ": the canonical form does not read back: " + (again.errors.empty() ? "" : again.errors.front()));
        return r;
    }
    // compiled was made before any value was left out, so a default dropped wrongly shows up as a
    // difference between the two descriptions.
    if (describeBuiltWorld(*again.blueprint) != describeBuiltWorld(*compiled.blueprint)) {
        r.errors.push_back(file + ": the canonical form would build a different world; the file is left as it is");
        return r;
    }
    r.text = laidOut;
    return r;
}

}  // namespace engine
