/*
 * Copies the pixel-perfect camera's resolution into the canvas scaler, once at creation and again
 * at each resolution notification until the component is disabled.
 */
#include "presentation/PixelPerfectUI.h"

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "presentation/PixelPerfectCamera.h"

namespace game {

void PixelPerfectUI::onCreate() {
    if (!canvasScaler) canvasScaler = object().getComponent<engine::ui::CanvasScaler>();
    if (!canvas) canvas = object().getComponent<engine::ui::Canvas>();
    // An authored camera is kept; only an empty one is filled in.
    if (engine::ui::Canvas* c = canvas.get(); c && !c->camera)
        if (PixelPerfectCamera* ppc = PixelPerfectCamera::pixelPerfectCamera()) c->camera = ppc->Camera;
    if (GameManager* gm = GameManager::gameManager()) {
        gm->data().newScreenResolution.add(this, &PixelPerfectUI::NewResolution);
        listening_ = true;
    }
    // Takes the current resolution now, since the subscription brings only later changes.
    NewResolution();
}

// A scaler subscribes once, at creation; once disabled it keeps its reference
// resolution, even after it is enabled again.
void PixelPerfectUI::onDisable() {
    // The flag lets onDestroy call this again after a disable without a second removal.
    if (!listening_) return;
    if (GameManager* gm = GameManager::gameManager()) gm->data().newScreenResolution.remove(this, &PixelPerfectUI::NewResolution);
    listening_ = false;
}

void PixelPerfectUI::onDestroy() { onDisable(); }

void PixelPerfectUI::NewResolution() {
    PixelPerfectCamera* ppc = PixelPerfectCamera::pixelPerfectCamera();
    engine::ui::CanvasScaler* scaler = canvasScaler.get();
    // With no camera yet, the scaler keeps its reference resolution until a later notification.
    if (!ppc || !scaler) return;
    const ScreenResolution r = ppc->GetScreenResolution();
    scaler->referenceResolution = {float(r.x), float(r.y)};
}

}  // namespace game
