/*
 * Combines the panel settings that apply to an object by climbing from it to the root. The three
 * queries share walk and differ in what they gather and when they stop.
 */
#include "engine/ui/PanelGroup.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine::ui {

namespace {
template <class F>
void walk(const Object& obj, F&& visit) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        for (PanelGroup* g : t->object().getComponents<PanelGroup>()) {
            // A disabled group is skipped whole, its ignoreParentGroups included.
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            // Tested after the visit, so the group's own values still count.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float PanelGroup::alphaAt(const Object& obj) {
    float a = 1;
    walk(obj, [&](const PanelGroup& g) {
        // Each factor is clamped first; two nested groups at 0.5 give 0.25.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool PanelGroup::interactableAt(const Object& obj) {
    bool on = true;
    walk(obj, [&](const PanelGroup& g) {
        on = on && g.interactable;
        return on;
    });
    return on;
}

bool PanelGroup::blocksPointerAt(const Object& obj) {
    bool on = true;
    walk(obj, [&](const PanelGroup& g) {
        on = on && g.blocksPointer;
        return on;
    });
    return on;
}

}  // namespace engine::ui
