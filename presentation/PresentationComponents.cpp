#include "presentation/PresentationComponents.h"

#include "engine/data/Registry.h"
#include "presentation/PixelPerfectCamera.h"
#include "presentation/PixelPerfectUI.h"

namespace game {

void registerPresentationComponents() {
    auto& r = engine::Registry::get();
    r.component<PixelPerfectCamera>("PixelPerfectCamera").field("Camera", &PixelPerfectCamera::Camera);
    r.component<PixelPerfectUI>("PixelPerfectUI")
        .field("canvasScaler", &PixelPerfectUI::canvasScaler)
        .field("canvas", &PixelPerfectUI::canvas);
}

}  // namespace game
