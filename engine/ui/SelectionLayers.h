#pragma once
// Which widgets may hold the selection now.
//
// The interface is a pile of layers: each panel (an object with an enabled panel
// group that is not itself a widget: a group on a widget only dresses it) is one,
// and each canvas is the bottom layer of the widgets that lie in no panel. A widget belongs to the nearest layer above it. The layer on top is the
// one drawn last (canvases in their drawing order, then the tree's order) among
// those that hold a widget taking input now, so a panel that is closing (it takes
// no input any more) or holds nothing to press counts for nothing.
//
// A widget may hold the selection while it takes input (shown, enabled, its own
// flag and its panel groups let it) and it belongs to the layer on top: never one
// that is hidden, switched off, or under the panel on top.
#include <vector>

namespace engine {
class Object;
}

namespace engine::ui {

class Selectable;

class SelectionLayers {
public:
    // The layers as they stand now in the running world.
    static SelectionLayers now();

    // The layer a widget belongs to: its nearest panel above it, else its canvas's object;
    // null outside every canvas.
    static const Object* layerOf(const Object& widget);

    // Some widget takes input somewhere.
    bool any() const { return !onTop_.empty(); }
    const Object* top() const { return top_; }
    // The widgets of the layer on top that take input, in the tree's order.
    const std::vector<Selectable*>& onTop() const { return onTop_; }
    bool mayHold(const Selectable& s) const;
    // The first selectable of the object that may hold the selection; null when none may.
    Selectable* holderOn(const Object* obj) const;

private:
    const Object* top_ = nullptr;
    std::vector<Selectable*> onTop_;
};

}  // namespace engine::ui
