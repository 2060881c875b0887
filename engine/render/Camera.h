#pragma once
// An orthographic camera. Its size is half the height of its view in world
// units; its picture is its destination (a render target texture, or the
// screen) and its pixel width and height are the destination's.
//
// Drawing, each frame (cameras in order of depth):
//   1. The source picture: the destination itself, or, when `renderSize` is
//      set or a post-render hook is present, a temporary render target
//      (renderSize, else the destination size). It is cleared to
//      backgroundColor.
//   2. The world's sprites and particles, then overlays() (drawn by the camera
//      into its source picture, in source pixels: Graphics::targetSize()).
//   3. With post-render hooks: each enabled component of the camera's object
//      that is a PostRenderHook gets onRenderImage(source, destination) and
//      must fill the destination (the viewport of it, when set). Without
//      hooks, a source other than the destination is copied onto the viewport
//      with point sampling.
//   4. screenOverlays() (interface canvases drawn by the camera): on the
//      destination itself, after the scale-up, so that text can be drawn in
//      whole screen pixels per font pixel at any scale. overlayPlace() tells
//      where source pixels land, overlayFade() what the scene fade laid over
//      the picture (the overlays lay it over themselves).
//
// The pixel-art path: renderSize 480 × 270 with size 135 draws one art pixel
// per source pixel, and the copy scales it up in whole blocks.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderPass.h"

namespace engine {

class Texture;
class RenderSystem;

class PostRenderHook {
public:
    virtual ~PostRenderHook() = default;
    // source: the camera's picture; destination: its target (null: the screen).
    virtual void onRenderImage(Texture& source, Texture* destination) = 0;
    // True when the hook covers the whole destination with an opaque picture
    // whenever the camera's own picture is opaque (what is there before does not show).
    virtual bool coversDestination() const { return false; }
};

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::black();
    int depth = 0;
    bool clearPicture = true;
    std::shared_ptr<Texture> targetTexture;  // null: the screen
    SizeI renderSize;                        // 0 × 0: the destination's size
    // Where the source picture lands on the destination, in its pixels; empty:
    // all of it. The rest of the destination is left as it was (the screen is
    // cleared to the render system's screen colour first).
    RectI viewport;

    void onEnable() override;
    void onDisable() override;

    // The enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    int pixelWidth() const { return destinationSize().w; }
    int pixelHeight() const { return destinationSize().h; }
    float aspect() const;
    SizeI destinationSize() const;
    SizeI sourceSize() const;

    // World point to pixels of the destination (top-left origin, y down) and back; z is kept.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The viewport, or the whole destination when none is set.
    RectI viewportRect() const;
    // Destination pixels (a pointer on the screen) to pixels of the camera's
    // source picture (where overlays draw) and back, through the viewport.
    Vec2 screenToPicture(Vec2 screen) const;
    Vec2 pictureToScreen(Vec2 picture) const;
    // The pass for a picture of `size` pixels.
    RenderPass passFor(SizeI size) const;

    // Raised with the camera after its world is drawn, into its source picture.
    Event<Camera&>& overlays() { return overlays_; }
    // Raised with the camera after its picture reached the destination, which is
    // then the current target (the clip rectangle off).
    Event<Camera&>& screenOverlays() { return screenOverlays_; }
    // The pass being drawn (valid during overlays()).
    const RenderPass& currentPass() const { return pass_; }
    // Where the source picture landed, during screenOverlays(): destination
    // pixel = offset + source pixel * scale, per axis.
    struct Place {
        Vec2 offset;
        Vec2 scale{1, 1};
    };
    Place overlayPlace() const;
    // The colour the scene fade laid over the picture this frame (alpha 0: none),
    // during screenOverlays().
    Color overlayFade() const { return overlayFade_; }

    // `fade`: a colour filled over the source picture after the overlays (the scene fade).
    void render(RenderSystem& system, const Color* fade = nullptr);
    // It draws into a picture of its own (a render size or post-render hooks), not straight into its destination.
    bool drawsThroughOwnPicture() const;
    // Its picture covers the whole screen opaquely (it clears, and no post-render hook decides instead).
    bool replacesWholeScreen() const;

private:
    Event<Camera&> overlays_;
    Event<Camera&> screenOverlays_;
    RenderPass pass_;
    Color overlayFade_{0, 0, 0, 0};
};

}  // namespace engine
