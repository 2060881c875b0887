#pragma once
// Physics layers by name and the matrix of which layers meet.
//
// An object's physics layer is its `Object::layer` index. The names, their
// indices and the matrix come from the data file assets/physics_layers.json:
//
//   {
//     "layers": ["Default", "Player", "Enemy", ...],       // index = position, at most 32
//     "collisions": {"Player": ["Enemy", "Pickup"], ...}    // who meets whom
//   }
//
// The matrix is symmetric: a pair meets when either side lists the other. A layer
// that lists no one and is listed by no one meets nothing. Without the file every
// layer meets every layer (one warning). A file that is wrong fails loudly: an
// error line naming the file and field, and a PhysicsLayerError thrown.
//
// Process-wide: the layer table is data of the game (one file), read at start-up and
// only read afterwards; each world's simulation is its own (Physics::of(world)).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PhysicsLayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A set of physics layers, one bit per layer index.
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask none() { return {0u}; }
    static constexpr LayerMask layer(int index) {
        return {index >= 0 && index < 32 ? (1u << index) : 0u};
    }
    // The layers with these names; an unknown name is logged and left out.
    static LayerMask of(std::initializer_list<std::string_view> names);
    static LayerMask of(const std::vector<std::string>& names);

    constexpr bool contains(int index) const { return index >= 0 && index < 32 && (bits >> index & 1u); }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Scene data author a layer mask as a list of layer names, ["Enemy", "Player"],
// or as a whole number of bits (registerPhysicsComponents() in PhysicsData.h).
class FieldType;
template <class T>
struct CustomFieldType;
template <>
struct CustomFieldType<LayerMask> {
    static std::shared_ptr<const FieldType> make();
};

class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;

    // Index of a named layer, or -1.
    static int nameToLayer(std::string_view name);
    // Name of a layer index, or "" when no layer has that index.
    static std::string layerToName(int index);
    static int count();

    static bool collides(int a, int b);
    // Every layer that meets `layer`.
    static LayerMask collisionMask(int layer);
    // Changes one entry of the matrix for the rest of the run (both directions).
    static void setCollides(int a, int b, bool on);

    // Replaces the layers with those of a data file (PhysicsLayerError when it is wrong).
    static void loadFile(const std::string& path);
    // The same from JSON text; `source` names it in error messages.
    static void loadText(const std::string& text, const std::string& source);
    // Forgets the loaded layers; the next use reads assets/physics_layers.json again.
    static void reset();

    // Grows whenever the layers or the matrix change (the physics world refilters).
    static unsigned revision();
};

}  // namespace engine
