#pragma once
// A scene or template file, read and checked once and kept ready to build.
//
// File format (JSON, comments allowed):
//
//   scene:    {"objects": [OBJECT, ...]}
//   template: OBJECT                        (one object tree)
//   OBJECT:   {"name": "Player",                  required
//              "tag": "Player", "layer": 8, "active": true,
//              "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],   local values
//              "components": [{"type": "Health", "enabled": true, "fields": {"_maxhealth": 100}}],
//              "children": [OBJECT, ...]}
//   an instance of a template: {"template": "Player", ...} makes the template's
//              tree here; "name", "tag", "layer", "active" and the transform
//              replace the template root's own when given, "components" are added
//              after the template root's, "children" after its children. Paths of
//              the file reach the instance root, its added components and added
//              children, not the objects inside the template.
//
// Building, the order every loader keeps:
//   1. the whole file is checked first; a file with any error builds nothing;
//   2. every object is made, in document order (each object before its
//      children), with its components in the order listed; no hook runs yet;
//   3. every authored field is set, so every reference inside the file is
//      resolved before any hook runs;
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
    struct ComponentPlan {
        std::shared_ptr<const ComponentType> type;
        bool enabled = true;
        std::vector<Applier> fields;  // each writes into type->self(component)
    };
    // Which object values a template instance replaces.
    enum Override : unsigned {
        kName = 1, kTag = 2, kLayer = 4, kActive = 8, kPosition = 16, kRotation = 32, kScale = 64,
    };
    struct Node {
        TemplateRef instanceOf;  // set for an instance of a template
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

    std::string file;         // as the diagnostics name it, e.g. "scenes/Level0.json"
    std::vector<Node> nodes;  // document order: every parent before its children
    std::vector<int> roots;
    // Every component type of the first root in order, those of its template included.
    std::vector<std::shared_ptr<const ComponentType>> rootComponents;

    // Steps 2 and 3 above: returns the objects made, by node index. Their hooks
    // wait for World::finishBuilding on each root.
    std::vector<Object*> instantiate(World& world, Object* parent = nullptr) const;
};

struct CompileResult {
    std::shared_ptr<const Blueprint> blueprint;  // null when there are errors
    std::vector<std::string> errors;             // every error of the file, one line each
    bool ok() const { return blueprint != nullptr; }
};

// Reads `text` as the file named `file` (used in the messages).
CompileResult compileDocument(const std::string& file, const std::string& text, DocumentKind kind);
// Reads a file below the assets folder, e.g. compileFile("scenes/Level0.json", DocumentKind::Scene).
CompileResult compileFile(const std::string& relativePath, DocumentKind kind);

}  // namespace engine
