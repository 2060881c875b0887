/*
 * Holds the process-wide table of layer names and the matrix of which layers meet, and fills it
 * from JSON. Lookups go through loaded(), which reads the data file on first use, while parse()
 * builds a new table and swaps it in only when the whole text is valid. Each change raises a
 * revision number, by which a simulation notices that its own copy of the matrix is out of date.
 */
#include "engine/physics/PhysicsLayers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct LayerTable {
    bool loaded = false;
    std::vector<std::string> names;
    // Bit b of matrix[a] is set when layers a and b meet; writers set or clear both directions
    // together.
    std::uint32_t matrix[PhysicsLayers::kMaxLayers] = {};
    unsigned revision = 1;
};

LayerTable& table() {
    static LayerTable t;
    return t;
}

// Fills whole rows, so indices without a name meet each other too.
void setAllCollide(LayerTable& t) {
    t.names = {"Default"};
    for (auto& row : t.matrix) row = 0xFFFFFFFFu;
}

// parse() relies on this never returning: the code after each check uses the value that was
// checked.
[[noreturn]] void fail(const std::string& source, const std::string& field, const std::string& what) {
    const std::string text = cat(source, ": ", field, ": ", what);
    Log::error(text);
    throw PhysicsLayerError(text);
}

// Works on a local table, so text that fails any check leaves the layers in use as they were.
void parse(LayerTable& out, const std::string& text, const std::string& source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // malformed, or a number too large for a double
        fail(source, "(document)", cat("not valid JSON: ", e.what()));
    }
    if (!doc.is_object()) fail(source, "(document)", "expected an object with \"layers\" and \"collisions\"");
    const auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array() || layers->empty())
        fail(source, "layers", "expected a non-empty array of layer names");
    if (layers->size() > PhysicsLayers::kMaxLayers)
        fail(source, "layers", cat("at most ", PhysicsLayers::kMaxLayers, " layers, found ", layers->size()));
    LayerTable t;
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const auto& n = (*layers)[i];
        const std::string field = cat("layers[", i, "]");
        if (!n.is_string() || n.get<std::string>().empty()) fail(source, field, "expected a layer name");
        const std::string name = n.get<std::string>();
        for (const auto& seen : t.names)
            if (seen == name) fail(source, field, cat("layer \"", name, "\" is named twice"));
        t.names.push_back(name);
    }
    auto indexOf = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < t.names.size(); ++i)
            if (t.names[i] == name) return static_cast<int>(i);
        return -1;
    };
    const auto collisions = doc.find("collisions");
    // Without "collisions" the matrix stays zero and no layer meets any other.
    if (collisions != doc.end()) {
        if (!collisions->is_object()) fail(source, "collisions", "expected an object of layer name to layer names");
        for (auto it = collisions->begin(); it != collisions->end(); ++it) {
            const std::string field = cat("collisions.", it.key());
            const int a = indexOf(it.key());
            if (a < 0) fail(source, field, cat("unknown layer \"", it.key(), "\""));
            if (!it->is_array()) fail(source, field, "expected an array of layer names");
            for (std::size_t j = 0; j < it->size(); ++j) {
                const auto& other = (*it)[j];
                const std::string f = cat(field, "[", j, "]");
                if (!other.is_string()) fail(source, f, "expected a layer name");
                const int b = indexOf(other.get<std::string>());
                if (b < 0) fail(source, f, cat("unknown layer \"", other.get<std::string>(), "\""));
                // With Player at 1 and Enemy at 2, "Player": ["Enemy"] sets bit 2 of row 1 and bit
                // 1 of row 2. A layer meets itself only if it lists itself.
                t.matrix[a] |= 1u << b;
                t.matrix[b] |= 1u << a;
            }
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers" && it.key() != "collisions")
            fail(source, it.key(), "unknown field (expected \"layers\" and \"collisions\")");
    t.loaded = true;
    // Counts on from the old table, since a fresh one starts at 1 and could repeat a number
    // already seen.
    t.revision = out.revision + 1;
    out = std::move(t);
}

// After a bad file loaded stays false, so the next use tries the file again and throws again. The
// reference remains good across loadFile(), because parse() assigns into the same static object.
LayerTable& loaded() {
    LayerTable& t = table();
    if (t.loaded) return t;
    const std::string path = Assets::path("physics_layers.json");
    if (!std::filesystem::exists(path)) {
        Log::warning(cat("Physics layers: ", path, " not found; every layer meets every layer"));
        setAllCollide(t);
        t.loaded = true;
        ++t.revision;
        return t;
    }
    PhysicsLayers::loadFile(path);
    return t;
}

}  // namespace

// An index found here is below 32, as parse() limits the number of layers, so the shift is well
// defined.
LayerMask LayerMask::of(std::initializer_list<std::string_view> names) {
    LayerMask m = none();
    for (std::string_view n : names) {
        const int i = PhysicsLayers::nameToLayer(n);
        if (i < 0) Log::warning(cat("Layer mask: unknown physics layer \"", n, "\""));
        else m.bits |= 1u << i;
    }
    return m;
}

LayerMask LayerMask::of(const std::vector<std::string>& names) {
    LayerMask m = none();
    for (const std::string& n : names) m = m | of({std::string_view(n)});
    return m;
}

int PhysicsLayers::nameToLayer(std::string_view name) {
    const LayerTable& t = loaded();
    for (std::size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string PhysicsLayers::layerToName(int index) {
    const LayerTable& t = loaded();
    if (index < 0 || index >= static_cast<int>(t.names.size())) return {};
    return t.names[static_cast<std::size_t>(index)];
}

int PhysicsLayers::count() { return static_cast<int>(loaded().names.size()); }

bool PhysicsLayers::collides(int a, int b) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
    // The shift binds tighter than the &: row a is moved down by b places and its lowest bit is
    // the answer.
    return loaded().matrix[a] >> b & 1u;
}

LayerMask PhysicsLayers::collisionMask(int layer) {
    if (layer < 0 || layer >= kMaxLayers) return LayerMask::none();
    return {loaded().matrix[layer]};
}

void PhysicsLayers::setCollides(int a, int b, bool on) {
    if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
    // Loads the file first if need be; otherwise a later first load would overwrite this change.
    LayerTable& t = loaded();
    if (on) {
        t.matrix[a] |= 1u << b;
        t.matrix[b] |= 1u << a;
    } else {
        t.matrix[a] &= ~(1u << b);
        t.matrix[b] &= ~(1u << a);
    }
    // Makes the next sync() of a simulation copy the matrix and filter its contacts again.
    ++t.revision;
}

void PhysicsLayers::loadFile(const std::string& path) {
    const FileRead read = readWholeFile(path);
    if (!read) fail(path, "(file)", read.status == FileReadStatus::Missing ? "cannot be read" : read.problem);
    parse(table(), read.bytes, path);
}

void PhysicsLayers::loadText(const std::string& text, const std::string& source) { parse(table(), text, source); }

// The revision goes on rising across the reset, so a simulation that stored the old number still
// sees a change.
void PhysicsLayers::reset() {
    LayerTable& t = table();
    const unsigned r = t.revision;
    t = LayerTable{};
    t.revision = r + 1;
}

// Reads table() and not loaded(), so asking for the revision never opens the file; the load itself
// raises it later.
unsigned PhysicsLayers::revision() { return table().revision; }

}  // namespace engine
