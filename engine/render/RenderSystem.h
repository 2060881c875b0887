#pragma once
// The world's picture: the renderers and cameras of a world and the frame's
// drawing (a listener of World::render()). Made on first request with
// world.service<RenderSystem>().
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderPass.h"

namespace engine {

class World;
class Renderer;
class Camera;

class RenderSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem& of(World& world);

    // The ambient sky colour: multiplies the colour of everything drawn in the world.
    Color ambientLight = Color::white();
    // The screen's colour where no camera draws.
    Color screenColor = Color::black();

    // A colour laid over the coming frame's world picture (a fade to black: its
    // alpha is the opacity), asked for before the frame is drawn. Where one
    // camera draws the whole screen through a picture of its own and the screen
    // around it is that colour anyway, the colour is filled into that picture
    // (after its interface overlays, before its post-render hooks scale it up):
    // at 480 × 270 a few hundred thousandths of the cost of blending the whole
    // screen. Whether it was is told by pictureFaded() until the next frame; if
    // not, the caller draws it over the screen itself.
    void fadePicture(Color c) { fade_ = c; }
    bool pictureFaded() const { return faded_; }

    // Enabled cameras in the order they draw (depth, then enabling order).
    std::vector<Camera*> cameras() const;
    std::size_t rendererCount() const { return renderers_.size(); }
    // Renderers drawn by the last camera pass (after culling).
    std::size_t drawnLastPass() const { return drawnLastPass_; }

    // The frame's world picture: clears the screen and runs every camera.
    void renderFrame();
    // Draws the sorted renderers for one pass into the current target: all of
    // them, or only the lit or the unlit ones (see Renderer::unlit).
    enum class Part { All, Lit, Unlit };
    void drawWorld(const RenderPass& pass, Part part = Part::All);

    // --- for Renderer and Camera ---------------------------------------------------
    void add(Renderer* r);
    void remove(Renderer* r);
    void add(Camera* c);
    void remove(Camera* c);

private:
    World& world_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> sorted_;
    unsigned long long nextSerial_ = 1;
    std::size_t drawnLastPass_ = 0;
    Color fade_{0, 0, 0, 0};
    bool faded_ = false;
};

// The running world's ambient sky colour.
class RenderSettings {
public:
    static Color ambientLight();
    static void setAmbientLight(Color c);
};

}  // namespace engine
