#include "presentation/PixelPerfectCamera.h"

#include <cmath>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace game {

engine::SingletonSlot<PixelPerfectCamera> PixelPerfectCamera::slot_;

PixelPerfectSize pixelPerfectSize(int screenWidth, int screenHeight, int cameraPixelWidth, int cameraPixelHeight) {
    PixelPerfectSize s{};
    s.scale = std::max(1, screenWidth / PixelPerfectCamera::horizontalUnits);
    const int halfHeightInUnits = screenHeight / (2 * s.scale);  // whole units: art pixels stay square
    s.orthographicSize = static_cast<float>(halfHeightInUnits);
    s.resolution.x = PixelPerfectCamera::horizontalUnits;
    if (cameraPixelWidth > 0) {
        const double h = static_cast<double>(cameraPixelHeight) / cameraPixelWidth * PixelPerfectCamera::horizontalUnits;
        int y = static_cast<int>(std::nearbyint(h));  // the default rounding mode: halves to even
        if (y % 2 != 0) ++y;
        s.resolution.y = y;
    }
    return s;
}

void PixelPerfectCamera::onCreate() {
    // A second camera component removes itself, but the rest still sizes its camera.
    if (PixelPerfectCamera* other = slot_.get(); other && other != this) {
        world().destroy(this);
    } else {
        slot_.claim(this);
        registered_ = true;
    }
    if (!Camera) Camera = object().getComponent<engine::Camera>();
    if (GameManager* gm = GameManager::gameManager()) {
        gm->data().newScreenResolution.add(this, &PixelPerfectCamera::SetSize);
        listening_ = true;
    }
    // A resized window is a new screen too.
    engine::Screen::resized().add(this, [this](int, int) { SetSize(); });
    SetSize();
}

void PixelPerfectCamera::onDestroy() {
    engine::Screen::resized().remove(this);
    if (listening_)
        if (GameManager* gm = GameManager::gameManager()) gm->data().newScreenResolution.remove(this, &PixelPerfectCamera::SetSize);
    listening_ = false;
    if (registered_) slot_.release(this);
}

void PixelPerfectCamera::SetSize() {
    engine::Camera* cam = Camera.get();
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const PixelPerfectSize s =
        pixelPerfectSize(w, h, cam ? cam->pixelWidth() : w, cam ? cam->pixelHeight() : h);
    screenResolution = s.resolution;
    if (cam) {
        cam->orthographicSize = s.orthographicSize;
        // The world is drawn straight at the game resolution: the pixel pass then
        // has nothing to squeeze, and the picture is the same 480 columns as
        // drawing at screen size and squeezing, at a sixteenth of the cost.
        cam->renderSize = {screenResolution.x, screenResolution.y};
    }
}

void PixelPerfectCamera::onRenderImage(engine::Texture& source, engine::Texture* destination) {
    using engine::Graphics;
    using engine::Texture;
    source.setFilterMode(engine::FilterMode::Point);
    const engine::SizeI art{screenResolution.x, screenResolution.y};
    Texture* picture = &source;
    std::shared_ptr<Texture> small;
    if (!(source.size() == art)) {
        // Squeezed through the game resolution; the copy replaces the temporary's pixels, alpha included.
        small = Texture::getTemporary(art.w, art.h);
        small->setFilterMode(engine::FilterMode::Point);
        Graphics::blit(source, small.get());
        picture = small.get();
    }
    Graphics::TargetScope into(destination);
    const engine::SizeI out = Graphics::targetSize();
    // A camera that clears with an opaque colour leaves nothing to show through:
    // its picture replaces the destination's pixels, which the software renderer
    // does several times faster than blending them.
    const engine::Camera* cam = Camera.get();
    if (cam && cam->clearPicture && cam->backgroundColor.a >= 1) {
        const engine::RectI whole{0, 0, out.w, out.h};
        Graphics::blit(*picture, destination, &whole);
    } else {
        Graphics::drawTexture(*picture, {0, 0, float(out.w), float(out.h)});
    }
    if (small) Texture::releaseTemporary(small);
}

}  // namespace game
