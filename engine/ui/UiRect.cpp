/*
 * Works out where an interface element lies by recursing up to its canvas, then applying anchors,
 * size and scale one level at a time on the way back down. resolve() yields a rectangle in the
 * element's own units plus a map to canvas units, and the size and rectangle queries build on that
 * pair. Nothing is cached, so a call walks the hierarchy afresh and sees the current fields.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

UiRect* UiRect::parentRect() const {
    if (object().getComponent<Canvas>()) return nullptr;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        // The rectangle is looked for before the canvas, so a canvas object that carries a UiRect
        // is itself returned as the parent.
        if (auto* r = t->object().getComponent<UiRect>()) return r;
        if (t->object().getComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

Canvas* UiRect::canvas() const { return object().getComponentInParent<Canvas>(); }

void UiRect::resolve(RectF& local, UiSpace& space) const {
    RectF parent;
    UiSpace parentSpace;
    if (auto* c = object().getComponent<Canvas>()) {
        const Vec2 s = c->size();
        local = {0, 0, s.x, s.y};
        space = {};
        return;
    }
    if (UiRect* p = parentRect()) {
        p->resolve(parent, parentSpace);
    } else if (Canvas* c = canvas()) {
        const Vec2 s = c->size();
        parent = {0, 0, s.x, s.y};
    }
    resolveIn(parent, parentSpace, local, space);
}

void UiRect::resolveIn(const RectF& parent, const UiSpace& parentSpace, RectF& local, UiSpace& space) const {
    const Vec2 aMin{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    const Vec2 aMax{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    const Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    const Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                       aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    local = {pivotAt.x - pivot.x * size.x, pivotAt.y - pivot.y * size.y, size.x, size.y};
    const Vec3 k3 = transform().localScale();
    const Vec2 k{k3.x, k3.y};
    // Scaling about the pivot sends p to p * k + pivotAt * (1 - k), and the parent's map applies
    // after that. With pivotAt.x 100, k 2 and an identity parent map the offset is -100, so 100
    // stays put and 110 lands on 120.
    space.scale = {parentSpace.scale.x * k.x, parentSpace.scale.y * k.y};
    space.offset = {parentSpace.scale.x * pivotAt.x * (1 - k.x) + parentSpace.offset.x,
                    parentSpace.scale.y * pivotAt.y * (1 - k.y) + parentSpace.offset.y};
}

RectF UiRect::canvasRect() const {
    RectF r;
    UiSpace s;
    resolve(r, s);
    return s.apply(r);
}

RectF UiRect::screenRect() const {
    const RectF r = canvasRect();
    if (Canvas* c = canvas()) return c->toTarget(r);
    return r;
}

Vec2 UiRect::size() const {
    RectF r;
    UiSpace s;
    resolve(r, s);
    return {r.w, r.h};
}

Vec2 UiRect::parentSize() const {
    if (UiRect* p = parentRect()) return p->size();
    if (Canvas* c = canvas()) return c->size();
    return {};
}

void UiRect::setSize(Vec2 s) {
    const Vec2 ps = parentSize();
    // With a parent 200 wide and anchors at 0.25 and 0.75, a width of 120 gives 120 - 0.5 * 200 =
    // 20.
    sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * ps.x, s.y - (anchorMax.y - anchorMin.y) * ps.y};
}

void UiRect::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits at left + (width - left - right) * pivot from the parent's left edge.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

}  // namespace engine::ui
