#pragma once
// A scene or template file, read and checked once and kept ready to build.
//
// File format (JSON, comments allowed; docs/SCENES.md has the whole story):
//
//   scene:    {"version": 1, "objects": [OBJECT, ...]}
//   template: {"version": 1, ...OBJECT}            (one object tree)
//   OBJECT:   {"name": "Player",                  required
//              "tag": "Player", "layer": 8, "active": true,
//              "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],   local values
//              "components": [{"type": "Health", "enabled": true, "fields": {"_maxhealth": 100}}],
//              "children": [OBJECT, ...]}
//   an instance of a template: {"template": "Player", ...} makes the template's
//              whole tree here. "name", "tag", "layer", "active" and the transform
//              replace the template root's own when given, "components" are added
//              after the template root's, "children" after its children, and
//              "overrides": {"PATH": {"active": false, "Label": {"text": "x"}}}
//              changes objects inside the instance: PATH is "." for the
//              instance root or a path below it ("Health/Text"); an entry holds
//              object values (tag, layer, active, position, rotation, scale) and,
//              by component type ("AudioSource", or "AudioSource[1]" for the
//              second of that type), fields to set over the template's.
//              Paths of the file reach every object of the instance.
//   "version": the data format of the file; an older file is upgraded on
//              reading by the steps its component types register (Registry.h).
//
// Paths in a template that start with "/" ("/Canvas/Health") name objects of the
// scene the template is placed in: they are checked and resolved when a scene
// holding an instance is read, like the scene's own paths. A template spawned
// at run time leaves such fields at their defaults.
//
// Building, the order every loader keeps:
//   1. the whole file is checked first; a file with any error builds nothing;
//   2. every object is made, in document order (each object before its
//      children, a template instance's objects where the instance stands), with
//      its components in the order listed; no hook runs yet;
//   3. every authored field is set (a template's own values, then the
//      overrides), so every reference inside the file is resolved before any
//      hook runs;
//   4. root by root in document order, each object before its children, the
//      creation and then the enable hook of each component in listed order
//      (World::finishBuilding). Start hooks run before the first frame tick.
// A scene's scene-loaded notification comes after step 4.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Registry.h"

namespace engine {

class World;
class Object;

enum class DocumentKind { Scene, Template };

class Blueprint {
public:
    struct FieldPlan {
        int scope = 0;  // whose paths the value was compiled with: an index in scopes
        Applier apply;  // writes into type->self(component); empty for an unresolved scene link
    };
    struct ComponentPlan {
        std::shared_ptr<const ComponentType> type;
        bool enabled = true;
        std::vector<FieldPlan> fields;
    };
    // Which object values an instance of a code template replaces.
    enum Override : unsigned {
        kName = 1, kTag = 2, kLayer = 4, kActive = 8, kPosition = 16, kRotation = 32, kScale = 64,
    };
    struct Node {
        TemplateRef instanceOf;  // set for an instance of a template made by code
        unsigned overrides = 0;
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        int parent = -1;  // index in nodes, -1 for a root
        std::vector<int> children;
        std::vector<ComponentPlan> components;
    };
    // The nodes one file's paths count in: [first, first + count). Scope 0 is the
    // file itself; each template placed in it brings its own (and its templates').
    struct Scope {
        int first = 0;
        int count = 0;
    };
    // A field of a template whose value names objects of the scene it is placed
    // in (a path starting with "/"); resolved when a scene holding it is read.
    struct SceneLink {
        int node = -1;       // the object holding the field
        int component = -1;  // its place among the object's components
        int field = -1;      // its place in the component's FieldPlans
        int scopeRoot = -1;  // the root object of the template that wrote it
        std::string scopeRootName;  // that root's name as the template's paths write it
        std::string name;    // the field
        std::shared_ptr<const Json> value;
    };

    std::string file;         // as the diagnostics name it, e.g. "scenes/Level0.json"
    int version = 1;          // the data version the file was written in
    std::vector<Node> nodes;  // document order: every parent before its children
    std::vector<int> roots;
    std::vector<Scope> scopes;
    std::vector<SceneLink> sceneLinks;  // a template's links still to resolve (none in a scene)

    // Steps 2 and 3 above: returns the objects made, by node index. Their hooks
    // wait for World::finishBuilding on each root.
    std::vector<Object*> instantiate(World& world, Object* parent = nullptr) const;
};

struct CompileResult {
    std::shared_ptr<const Blueprint> blueprint;  // null when there are errors
    std::vector<std::string> errors;             // every error of the file, one line each
    bool ok() const { return blueprint != nullptr; }
};

// The deepest nesting of arrays and objects a scene or template file may have:
// about 100 levels of children, several times what any level needs, and far
// from what the loader's recursion can take.
inline constexpr int kMaxDataNesting = 200;
// Templates placed within templates, counted across files: far more than any level
// uses, and every file of a chain is read inside the one before it.
inline constexpr int kMaxTemplateChain = 32;
// Objects of one scene or template with every placed template laid out: a template
// placed twice in each of a few dozen others would otherwise grow without end.
inline constexpr std::size_t kMaxBlueprintObjects = 100000;

// Reads `text` as the file named `file` (used in the messages).
CompileResult compileDocument(const std::string& file, const std::string& text, DocumentKind kind);
// The same for a parsed document, which is upgraded in place to the current
// data version first. `sources`, when given, learns which node each object of
// the document became and which component plan each component entry.
struct DocumentSources {
    std::vector<std::pair<const Json*, int>> objects;                      // object -> node
    std::vector<std::pair<const Json*, std::pair<int, int>>> components;  // entry -> node, component
};
CompileResult compileJson(const std::string& file, Json& doc, DocumentKind kind, DocumentSources* sources = nullptr);
// Brings a parsed document of an older data version up to the current one with
// the upgrade steps of its component types; false (and an error) when the
// version is not one this build reads.
bool upgradeDocument(const std::string& file, Json& doc, DocumentKind kind, std::vector<std::string>& errors);
// Reads a file below the assets folder, e.g. compileFile("scenes/Level0.json", DocumentKind::Scene).
CompileResult compileFile(const std::string& relativePath, DocumentKind kind);

}  // namespace engine
