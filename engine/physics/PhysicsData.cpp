/*
 * Teaches the data registry to read layer masks and physics components from JSON. compile() turns
 * a mask value into a finished LayerMask, asking PhysicsLayers for the index of each name, and
 * hands back an applier that stores it; describe() goes the other way. The registration function
 * ties the names used in data to the members they set.
 */
#include "engine/physics/PhysicsData.h"

#include <nlohmann/json.hpp>

#include "engine/data/FieldType.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

class LayerMaskFieldType final : public FieldType {
public:
    std::string expected() const override { return "a list of physics layer names, or a whole number of layer bits"; }

    // A number is taken as the bits themselves, while names are combined one by one: with "Enemy"
    // at index 2, ["Enemy"] gives 4. An empty list is valid and gives no layers.
    bool compile(const Json& j, CompileContext& ctx, Applier& out) const override {
        LayerMask mask = LayerMask::none();
        if (j.is_number_integer() || j.is_number_unsigned()) {
            long long bits = 0;
            // The bounds are those of 32 unsigned bits, so the cast below loses nothing.
            if (!ctx.readInt(j, bits, 0, 0xFFFFFFFFll)) return false;
            mask.bits = static_cast<std::uint32_t>(bits);
        } else if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) {
                const Json& item = j[i];
                // Matched by a pop() on both failure paths as well as on success, or later errors
                // would carry a stale index.
                ctx.pushIndex(i);
                std::string name;
                if (!ctx.readText(item, name)) {
                    ctx.pop();
                    return false;
                }
                const int layer = PhysicsLayers::nameToLayer(name);
                if (layer < 0) {
                    std::string known;
                    for (int l = 0; l < PhysicsLayers::count(); ++l)
                        known += (l ? ", " : "") + PhysicsLayers::layerToName(l);
                    ctx.failText("unknown physics layer \"" + name + "\" (the layers are " + known + ")");
                    ctx.pop();
                    return false;
                }
                ctx.pop();
                mask.bits |= 1u << layer;
            }
        } else {
            ctx.fail(expected(), j);
            return false;
        }
        // The mask is captured by value: names are resolved once, here, and a later change of the
        // layer table does not alter it. dst must point to a LayerMask.
        out = [mask](void* dst, const ResolveContext&) { *static_cast<LayerMask*>(dst) = mask; };
        return true;
    }

    // With layers "Default" and "Player", bits 3 become a list of both names. Bits 5 include index
    // 2, which has no name, so the whole mask is written as the number 5.
    std::string describe(const void* value) const override {
        const LayerMask m = *static_cast<const LayerMask*>(value);
        Json names = Json::array();
        for (int l = 0; l < PhysicsLayers::kMaxLayers; ++l) {
            if (!m.contains(l)) continue;
            const std::string name = PhysicsLayers::layerToName(l);
            if (name.empty()) return std::to_string(m.bits);  // bits beyond the named layers
            names.push_back(name);
        }
        return names.dump();
    }
};

}  // namespace

std::shared_ptr<const FieldType> CustomFieldType<LayerMask>::make() {
    static const auto type = std::make_shared<LayerMaskFieldType>();
    return type;
}

void registerPhysicsComponents() {
    auto& r = Registry::get();
    r.enumeration<BodyType>("BodyType", {{"Dynamic", BodyType::Dynamic},
                                         {"Kinematic", BodyType::Kinematic},
                                         {"Static", BodyType::Static}});
    // The three shapes name Collider as their base, so isTrigger and offset are listed only once.
    r.component<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("offset", &Collider::offset);
    r.component<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
    r.component<CircleCollider>("CircleCollider").base<Collider>().field("radius", &CircleCollider::radius);
    r.component<PolygonCollider>("PolygonCollider").base<Collider>().field("points", &PolygonCollider::points);
    r.component<Rigidbody>("Rigidbody")
        .field("bodyType", &Rigidbody::bodyType)
        .field("gravityScale", &Rigidbody::gravityScale)
        .field("fixedRotation", &Rigidbody::fixedRotation)
        .field("linearDamping", &Rigidbody::linearDamping)
        .field("angularDamping", &Rigidbody::angularDamping);
}

}  // namespace engine
