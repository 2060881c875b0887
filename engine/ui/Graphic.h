#pragma once
// Something a canvas draws on an object with an interface rectangle: images,
// raw images and text labels. Graphics draw in hierarchy order (a parent
// before its children, children in order), so later ones cover earlier ones.
#include "engine/core/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class Canvas;
class UiRect;

struct DrawContext {
    RectF target;        // the graphic's rectangle in target pixels
    float alpha = 1;     // the panel groups' alpha
    float scale = 1;     // target pixels per canvas unit
    const Canvas* canvas = nullptr;
    // Set when the list is drawn somewhere else than the target (Placement): a
    // graphic may then draw placed commands of its own (text does).
    const Placement* place = nullptr;
};

class Graphic : public Component {
public:
    Graphic() { addKinds(kUiGraphic); }
    Color color = Color::white();
    // Takes pointer hits (and so blocks what lies beneath it).
    bool raycastTarget = true;

    // The widget states' tint (set by the selectable that drives this graphic).
    Color stateTint = Color::white();

    virtual void draw(DrawList& out, const DrawContext& ctx) = 0;

    UiRect* rect() const;
    // color x stateTint, with the context's alpha.
    Color finalColor(const DrawContext& ctx) const;
};

}  // namespace engine::ui
