#pragma once
// Makes an interface canvas take the game resolution as its reference, so the
// menus are laid out in art pixels and follow the resolution setting.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace game {

class PixelPerfectUI : public engine::Component {
public:
    // Authored; else the ones on the same object.
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    engine::Ref<engine::ui::Canvas> canvas;

    void NewResolution();

    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool listening_ = false;
};

}  // namespace game
