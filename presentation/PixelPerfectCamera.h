#pragma once
// Draws the game as pixel art 480 art pixels across, whatever the screen: sizes
// the game camera so each art pixel covers whole screen pixels where the screen
// allows it, publishes the game resolution (480 by an even height), and after
// each rendered frame squeezes the picture through a 480 × height target with
// point sampling both ways, so the final picture always has 480 blocky columns.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/render/Camera.h"

namespace game {

struct ScreenResolution {
    int x = 480;
    int y = 270;
    bool operator==(const ScreenResolution&) const = default;
};

// The camera size and game resolution for a screen; pure, for SetSize and its tests.
struct PixelPerfectSize {
    int scale;                     // screen pixels per art pixel, at least 1
    float orthographicSize;        // half the view height in world units
    ScreenResolution resolution;   // 480 × even height
};
// A screen narrower than 480 pixels gets scale 1: the view is then wider than 480 art pixels.
PixelPerfectSize pixelPerfectSize(int screenWidth, int screenHeight, int cameraPixelWidth, int cameraPixelHeight);

class PixelPerfectCamera : public engine::Component, public engine::PostRenderHook {
public:
    static constexpr int horizontalUnits = 480;

    // Authored; else the camera on the same object.
    engine::Ref<engine::Camera> Camera;

    static PixelPerfectCamera* pixelPerfectCamera() { return slot_.get(); }

    engine::Camera* GetCamera() const { return Camera.get(); }
    ScreenResolution GetScreenResolution() const { return screenResolution; }
    void SetSize();

    void onCreate() override;
    void onDestroy() override;
    void onRenderImage(engine::Texture& source, engine::Texture* destination) override;

private:
    static engine::SingletonSlot<PixelPerfectCamera> slot_;
    ScreenResolution screenResolution;
    bool listening_ = false;
    bool registered_ = false;
};

}  // namespace game
