/*
 * Finds the layer of the interface that is on top and keeps the selection on it.
 * SelectionLayers::now() takes a snapshot: it finds the layer of each widget taking input,
 * compares where those layers are drawn, and keeps the last one with its widgets. The
 * SelectionSystem methods at the end ask a snapshot whether the selected object may stay and, if
 * not, pick a successor. A snapshot holds plain pointers and compares a widget's present state
 * with the stored top, so each decision takes a new one.
 */
#include "engine/ui/SelectionLayers.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SelectionSystem.h"

namespace engine::ui {

namespace {

// Where an object is drawn: its canvas's place in the drawing order (-1 outside every
// canvas), then the child indices from the top of the tree down to it. A child is drawn
// after its parent, later siblings after earlier ones.
struct DrawPlace {
    int canvas = -1;
    std::vector<int> path;
    bool operator<(const DrawPlace& o) const {
        if (canvas != o.canvas) return canvas < o.canvas;
        // Vectors compare element by element and a prefix comes first: {0,2} (a parent) < {0,2,1}
        // (its child) < {0,3} (the parent's next sibling).
        return path < o.path;
    }
};

DrawPlace placeOf(const Object& obj, const std::vector<Canvas*>& canvases) {
    DrawPlace p;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) p.path.push_back(t->siblingIndex());
    std::reverse(p.path.begin(), p.path.end());
    // The nearest canvas at or above the object counts; one missing from the list is passed over
    // for the next one up.
    for (const Transform* t = &obj.transform(); t && p.canvas < 0; t = t->parent())
        for (Canvas* c : t->object().getComponents<Canvas>()) {
            const auto at = std::find(canvases.begin(), canvases.end(), c);
            if (at != canvases.end()) {
                p.canvas = static_cast<int>(at - canvases.begin());
                break;
            }
        }
    return p;
}

}  // namespace

const Object* SelectionLayers::layerOf(const Object& widget) {
    const Object* canvas = nullptr;
    for (const Transform* t = &widget.transform(); t; t = t->parent()) {
        const Object& o = t->object();
        // A group on a widget itself (a store card's) only dresses that widget.
        if (!o.getComponent<Selectable>())
            for (PanelGroup* g : o.getComponents<PanelGroup>())
                if (g->enabled()) return &o;
        // The nearest canvas is only remembered while the walk goes on to the root, so a panel
        // above a nested canvas still wins over it.
        if (!canvas && o.getComponent<Canvas>()) canvas = &o;
    }
    return canvas;
}

SelectionLayers SelectionLayers::now() {
    SelectionLayers out;
    const std::vector<Canvas*> canvases = Canvas::all();
    // Every widget that takes input now, with its layer and where that layer is drawn.
    struct Entry {
        Selectable* widget;
        const Object* layer;
    };
    std::vector<Entry> live;
    bool found = false;
    DrawPlace topPlace;
    for (Selectable* s : Selectable::all()) {
        if (!s->isInteractable()) continue;
        const Object* layer = layerOf(s->object());
        live.push_back({s, layer});
        // A null layer is a real answer (outside every canvas), so `found` tells it from no answer
        // yet. Widgets of the current top layer need no second placeOf().
        if (found && layer == out.top_) continue;
        DrawPlace place = layer ? placeOf(*layer, canvases) : DrawPlace{};
        if (!found || topPlace < place) {
            found = true;
            topPlace = std::move(place);
            out.top_ = layer;
        }
    }
    std::vector<std::pair<DrawPlace, Selectable*>> onTop;
    for (const Entry& e : live)
        if (e.layer == out.top_) onTop.emplace_back(placeOf(e.widget->object(), canvases), e.widget);
    std::stable_sort(onTop.begin(), onTop.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, widget] : onTop) out.onTop_.push_back(widget);
    return out;
}

bool SelectionLayers::mayHold(const Selectable& s) const {
    // top_ is null both when no widget takes input and when the top layer lies outside every
    // canvas; any() keeps the first case from matching a widget without a layer.
    return any() && s.isInteractable() && layerOf(s.object()) == top_;
}

Selectable* SelectionLayers::holderOn(const Object* obj) const {
    if (!obj) return nullptr;
    for (Selectable* s : obj->getComponents<Selectable>())
        if (mayHold(*s)) return s;
    return nullptr;
}

}  // namespace engine::ui

// --- the selection system's part: keeping the selection on the layer on top --------------

namespace engine::ui {

bool SelectionSystem::mayHold(const Object* obj) {
    if (!obj) return false;
    bool takes = false;
    for (Selectable* s : obj->getComponents<Selectable>()) takes = takes || s->isInteractable();
    return takes && SelectionLayers::now().holderOn(obj) != nullptr;
}

void SelectionSystem::restoreSelection(Object* preferred) {
    const SelectionLayers layers = SelectionLayers::now();
    if (!layers.any()) {
        setSelected(nullptr);
        // setSelected(nullptr) returns early when the selected object was already removed and
        // leaves the flag set. Cleared here, it stops keepSelectionUsable() from trying again on
        // each call.
        selectionGiven_ = false;
        return;
    }
    if (layers.holderOn(preferred)) {
        setSelected(preferred);
        return;
    }
    // holderOn() checks the remembered widget afresh, so an entry whose widget is gone, switched
    // off or now in another layer is passed over.
    for (const auto& [layer, widget] : remembered_)
        if (layer == layers.top() && layers.holderOn(widget.get())) {
            setSelected(widget.get());
            return;
        }
    if (layers.holderOn(firstSelected.get())) {
        setSelected(firstSelected.get());
        return;
    }
    setSelected(&layers.onTop().front()->object());
}

bool SelectionSystem::keepSelectionUsable(bool everything) {
    Object* obj = selected_.get();
    if (!obj) {
        // The selected object was removed (a rebuilt list): the layer on top takes over.
        if (!selectionGiven_) return false;
        restoreSelection();
        return true;
    }
    Selectable* sel = selectedSelectable();
    // The cheap way out, without a snapshot. Past it with `everything` false the widget takes no
    // input or is missing, so mayHold() fails too: only the full check from lateUpdate() ever
    // records what a layer held.
    if (!everything && sel && sel->isInteractable()) return false;
    const SelectionLayers layers = SelectionLayers::now();
    if (sel && layers.mayHold(*sel)) {
        const Object* layer = SelectionLayers::layerOf(*obj);
        auto it = std::find_if(remembered_.begin(), remembered_.end(), [layer](const auto& r) { return r.first == layer; });
        if (it != remembered_.end()) it->second = Ref<Object>(obj);
        else remembered_.emplace_back(layer, Ref<Object>(obj));
        remembered_.erase(std::remove_if(remembered_.begin(), remembered_.end(), [](const auto& r) { return !r.second; }),
                          remembered_.end());
        return false;
    }
    restoreSelection();
    return true;
}

void SelectionSystem::lateUpdate() { keepSelectionUsable(true); }

}  // namespace engine::ui
