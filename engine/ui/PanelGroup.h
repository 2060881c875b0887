#pragma once
// A panel group: the alpha, interactable and blocks-pointer settings of a panel
// and everything under it. Alphas multiply down the tree; a group that is not
// interactable switches off every widget below; one that does not block the
// pointer lets clicks fall through its graphics to whatever lies beneath.
// A group with ignoreParentGroups starts afresh from its own values.
#include "engine/core/Component.h"
#include "engine/ui/UiKinds.h"

namespace engine {
class Object;
}

namespace engine::ui {

class PanelGroup : public Component {
public:
    PanelGroup() { addKinds(kUiPanelGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;

    // For scene bindings: a panel under an open dialog stops taking input.
    void setInteractable(bool on) { interactable = on; }

    // The combined values at an object, from the enabled groups on it and above it.
    static float alphaAt(const Object& obj);
    static bool interactableAt(const Object& obj);
    static bool blocksPointerAt(const Object& obj);
};

}  // namespace engine::ui
