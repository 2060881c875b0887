#pragma once
// Draws the game as pixel art 480 art pixels across, whatever the screen:
// publishes the game resolution (480 by an even height, from the screen's
// aspect), sizes the game camera so that its view is exactly that many art
// pixels (world units), draws it one art pixel per picture pixel, and after
// each rendered frame scales the picture up to the screen with point sampling.
//
// Every art pixel reaches the screen at every size, and the world shown is the
// play area (which is sized from the game resolution). The setting `scaling`
// chooses how the picture meets the screen:
//   "fill" (the default): stretched over the whole screen; where the screen is
//     not a whole multiple of the picture, columns (rows) are 2 or 3 screen
//     pixels wide instead of all the same (1280 x 720: 2.67 per art pixel);
//   "integer": the largest whole-number scale that fits, centred, with black
//     borders (1280 x 720: 960 x 540 at 2 x 2); a screen smaller than the
//     picture is filled instead.
// At whole multiples (1920 x 1080, 2400 x 1080) both are the same picture.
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

enum class PixelScaling { Fill, Integer };
// "fill" or "integer"; anything else is reported once and taken as "fill".
PixelScaling pixelScalingSetting();

// The camera size, game resolution and picture placement for a screen; pure, for SetSize and its tests.
struct PixelPerfectSize {
    int scale;                     // whole screen pixels per art pixel that fit both ways, at least 1
    float orthographicSize;        // half the view height in world units: the view is the game resolution
    ScreenResolution resolution;   // 480 × even height
    engine::RectI viewport;        // where the picture lands on the screen
};
// A screen smaller than the game resolution is filled in either mode (art pixels are then lost).
PixelPerfectSize pixelPerfectSize(int screenWidth, int screenHeight, int cameraPixelWidth, int cameraPixelHeight,
                                  PixelScaling scaling = PixelScaling::Fill);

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
    bool coversDestination() const override;

private:
    static constexpr engine::SingletonSlot<PixelPerfectCamera> slot_{};
    ScreenResolution screenResolution;
    bool fillsScreen_ = true;
    bool listening_ = false;
    bool registered_ = false;
};

}  // namespace game
