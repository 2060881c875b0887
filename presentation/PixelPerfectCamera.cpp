#include "presentation/PixelPerfectCamera.h"

#include <cmath>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace game {

PixelScaling pixelScalingSetting() {
    const std::string value = engine::Application::setting("scaling", "fill");
    if (value == "integer") return PixelScaling::Integer;
    if (value != "fill") {
        static std::string reported;
        if (reported != value) {
            reported = value;
            engine::Log::warning(engine::cat("Setting scaling=", value, " is neither fill nor integer: the picture fills the screen"));
        }
    }
    return PixelScaling::Fill;
}

PixelPerfectSize pixelPerfectSize(int screenWidth, int screenHeight, int cameraPixelWidth, int cameraPixelHeight,
                                  PixelScaling scaling) {
    PixelPerfectSize s{};
    s.resolution.x = PixelPerfectCamera::horizontalUnits;
    if (cameraPixelWidth > 0) {
        const double h = static_cast<double>(cameraPixelHeight) / cameraPixelWidth * PixelPerfectCamera::horizontalUnits;
        int y = static_cast<int>(std::nearbyint(h));  // the default rounding mode: halves to even
        if (y % 2 != 0) ++y;
        s.resolution.y = std::max(2, y);
    }
    // The view is the game resolution, one art pixel (world unit) per picture pixel.
    const int halfHeight = s.resolution.y / 2;  // y is even: exact
    s.orthographicSize = static_cast<float>(halfHeight);
    const int fits = std::min(screenWidth / s.resolution.x, screenHeight / s.resolution.y);
    s.scale = std::max(1, fits);
    s.viewport = {0, 0, screenWidth, screenHeight};
    if (scaling == PixelScaling::Integer && fits >= 1) {
        const int w = s.resolution.x * fits, h = s.resolution.y * fits;
        s.viewport = {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
    }
    return s;
}

void PixelPerfectCamera::onCreate() {
    // A second camera component removes itself, but the rest still sizes its camera.
    if (PixelPerfectCamera* other = slot_.get(world()); other && other != this) {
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
        pixelPerfectSize(w, h, cam ? cam->pixelWidth() : w, cam ? cam->pixelHeight() : h, pixelScalingSetting());
    screenResolution = s.resolution;
    fillsScreen_ = s.viewport == engine::RectI{0, 0, w, h};
    if (cam) {
        cam->orthographicSize = s.orthographicSize;
        // The world is drawn straight at the game resolution: the pixel pass then
        // has nothing to squeeze, only to scale up.
        cam->renderSize = {screenResolution.x, screenResolution.y};
        cam->viewport = fillsScreen_ ? engine::RectI{} : s.viewport;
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
    const engine::Camera* cam = Camera.get();
    const engine::SizeI out = Graphics::targetSize();
    const engine::RectI where = cam ? cam->viewportRect() : engine::RectI{0, 0, out.w, out.h};
    // A camera that clears with an opaque colour leaves nothing to show through:
    // its picture replaces the destination's pixels, which the software renderer
    // does several times faster than blending them.
    if (cam && cam->clearPicture && cam->backgroundColor.a >= 1) {
        Graphics::blit(*picture, destination, &where);
    } else {
        Graphics::drawTexture(*picture, {float(where.x), float(where.y), float(where.w), float(where.h)});
    }
    if (small) Texture::releaseTemporary(small);
}

// Filling the screen, the opaque scale-up leaves nothing of the screen's clearing to see.
bool PixelPerfectCamera::coversDestination() const { return fillsScreen_; }

}  // namespace game
