#pragma once
// The root of an interface tree. Everything under it with an interface
// rectangle is laid out in canvas units and drawn in the interface draw pass.
//
// A canvas draws either on the screen itself in the interface draw pass
// (Overlay), scaled by its canvas scaler, or through a camera (Camera mode):
// laid out in the camera's picture (480 art pixels across with the game's
// pixel pass), and drawn after the picture is scaled up, at the same place on
// the screen, so that pictures come out as blocky as the world while text is
// drawn in whole screen pixels per font pixel (see Label). Camera mode without
// a camera (none set and no main camera) draws like an overlay.
//
// Without a renderer (tests, headless logic) the canvas still lays out, builds
// its draw list and answers pointer hits.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiKinds.h"
#include "engine/core/Ref.h"
#include "engine/ui/DrawList.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;
class CanvasScaler;

// A graphic as the pointer sees it, in drawing order.
struct UiHit {
    Graphic* graphic = nullptr;
    RectF target;       // target pixels
    bool blocks = true; // its panel groups let it take the pointer
};

class Canvas : public Component {
public:
    Canvas() { addKinds(kUiCanvas); }
    enum class Mode { Overlay, Camera };
    Mode mode = Mode::Overlay;
    // Camera mode: the camera that draws it (none: the main camera).
    Ref<engine::Camera> camera;
    // Canvases draw in ascending order; equal orders keep their creation order.
    int sortOrder = 0;

    void onGui() override;
    void onEnable() override;
    void onDisable() override;
    // The camera that draws this canvas now (Camera mode with a camera), else null.
    engine::Camera* drawingCamera() const;

    // The size of what the canvas draws into, in pixels, and its scale (pixels per canvas unit).
    Vec2 targetSize() const;
    float scale() const;
    // The canvas in canvas units.
    Vec2 size() const;
    // A rectangle in canvas units (y up) as target pixels (y down).
    RectF toTarget(const RectF& canvasRect) const;
    // A point in screen pixels (window, y down) as target pixels.
    Vec2 screenToTarget(Vec2 screen) const;
    // A point in target pixels as screen pixels (window, y down): the other way round.
    Vec2 targetToScreen(Vec2 target) const;
    // A rectangle in canvas units (y up) as screen pixels (window, y down).
    RectF toScreen(const RectF& canvasRect) const;

    // Lays out and draws the tree into `out`, in target pixels, or moved to
    // where `place` puts target pixels (see Placement).
    void buildDrawList(DrawList& out, const Placement* place = nullptr) const;
    // The graphics that can take the pointer, in drawing order.
    void hits(std::vector<UiHit>& out) const;
    // What the pointer would find in the tree as last drawn (its hits and the way
    // screen points map onto the canvas), boiled down to a number, and the frame
    // of that drawing (-1 before the first).
    std::uint64_t drawnHitShape() const { return drawnHitShape_; }
    long long drawnHitShapeFrame() const { return drawnHitShapeFrame_; }

    // Active canvases of the running world in drawing order. Kept in a list of the
    // world's enabled canvases rather than searched for among every component: the
    // interface asks for them several times a frame.
    static std::vector<Canvas*> all();

    // The screen in pixels (the drawing API's screen size).
    static void setScreenSize(Vec2 size);
    static Vec2 screenSize();

    // Draws a list with the drawing API into the current target; `fade` (its
    // alpha the opacity) is laid over what the list draws, as the scene fade
    // lays it over the picture beneath. Pictures are darkened by their tint,
    // which is exact for a fade to black, the game's only one.
    static void paint(const DrawList& list, Color fade = {0, 0, 0, 0});

private:
    // Visits every enabled graphic with its target rectangle, panel alpha and
    // pointer blocking. The scale and target size are taken once for the walk.
    template <class Visit>
    void walk(Visit&& visit) const;
    void drawThroughCamera(engine::Camera& cam);
    void follow(engine::Camera* cam);
    mutable long long drawnFrame_ = -1;
    mutable std::uint64_t drawnHitShape_ = 0;
    mutable long long drawnHitShapeFrame_ = -1;
    Ref<engine::Camera> followed_;
    std::uint64_t made_ = nextMade();  // creation order, for canvases of equal sort order
    static std::uint64_t nextMade();
};

}  // namespace engine::ui
