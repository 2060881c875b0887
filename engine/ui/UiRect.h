#pragma once
// The interface rectangle of a scene object. Its rectangle follows from the
// parent's rectangle (the canvas at the top):
//   the anchors mark a region of the parent (0..1 on each axis; min == max is a point),
//   the size is that region's size plus `sizeDelta`,
//   the pivot (0..1 within the rectangle) sits at the anchors' pivot point plus
//   `anchoredPosition`.
// Canvas units are art pixels, x to the right and y UP, origin at the canvas's
// bottom-left. The object's local scale (x, y) scales the rectangle and its
// children about the pivot; position and rotation of the scene node are not used.
#include "engine/core/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/core/Math.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;

// Maps an element's own units to canvas units.
struct UiSpace {
    Vec2 scale{1, 1};
    Vec2 offset{};
    Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    RectF apply(const RectF& r) const {
        const Vec2 a = apply(Vec2{r.x, r.y});
        return {a.x, a.y, r.w * scale.x, r.h * scale.y};
    }
};

class UiRect : public Component {
public:
    UiRect() { addKinds(kUiRect); }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // The rectangle in the element's own units and the map from them to canvas units.
    void resolve(RectF& local, UiSpace& space) const;
    // The same, given the parent's rectangle and map.
    void resolveIn(const RectF& parent, const UiSpace& parentSpace, RectF& local, UiSpace& space) const;
    // The rectangle in canvas units.
    RectF canvasRect() const;
    // The rectangle in pixels of the canvas's target (y down).
    RectF screenRect() const;
    Vec2 size() const;
    // Changes sizeDelta so that the size becomes `s` (whatever the anchors).
    void setSize(Vec2 s);
    // The parent's rectangle size (the canvas when there is no parent rectangle).
    Vec2 parentSize() const;
    Canvas* canvas() const;
    // Anchors and pivot at the same point, e.g. (0.5, 1) for the top middle.
    void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Stretches over the whole parent, with insets.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The nearest interface rectangle above (null under the canvas).
    UiRect* parentRect() const;
};

}  // namespace engine::ui
