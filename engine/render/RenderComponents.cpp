/*
 * Ties the names written in data to the C++ that serves them. One function hands the asset store a
 * loader per asset kind, and the other runs it first, then describes the renderer, camera,
 * particle and animator types to the registry as chains of name and member pointer pairs. The
 * strings are the contract with authored data, so a C++ member can be renamed freely while its
 * string has to stay.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/Assets.h"
#include "engine/data/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// Each loader states its return type because the lambda would otherwise deduce the concrete
// pointer type. The shared_ptr<void> still destroys the real object, but the type is gone, so
// whoever takes the asset out must cast to the type its kind produces.
void registerRenderAssets() {
    Assets::registerLoader("sheet", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        return SpriteSheet::load(name, error);
    });
    Assets::registerLoader("sprite", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        return loadSprite(name, error);
    });
    Assets::registerLoader("animator", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        return AnimatorController::load(name, error);
    });
}

void registerRenderComponents() {
    registerRenderAssets();
    auto& r = Registry::get();
    r.enumeration<SpriteDrawMode>("SpriteDrawMode", {{"Simple", SpriteDrawMode::Simple}, {"Tiled", SpriteDrawMode::Tiled}});
    // Among renderers, the sorting layer decides first, then sortingOrder, then z with the larger
    // drawn first. An unlit renderer is drawn with white ambient light.
    r.component<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("unlit", &SpriteRenderer::unlit)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
    // Cameras draw in ascending depth, so depth 1 lands after depth 0, and equal depths keep the
    // order in which they were added. targetTexture is not a field here, so code has to set it.
    r.component<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("clearPicture", &Camera::clearPicture);
    r.enumeration<ParticleColorMode>("ParticleColorMode", {{"Single", ParticleColorMode::Single},
                                                           {"RandomBetweenTwo", ParticleColorMode::RandomBetweenTwo}});
    // Emission state is private to the system, so data sets only the starting values and steers a
    // running system through Play and Stop.
    r.component<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("prewarm", &ParticleSystem::prewarm)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("startColor2", &ParticleSystem::startColor2)
        .field("colorMode", &ParticleSystem::colorMode)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeBox", &ParticleSystem::shapeBox)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("gravity", &ParticleSystem::gravity)
        .field("sprite", &ParticleSystem::sprite)
        .field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .field("unlit", &ParticleSystem::unlit)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
    // Operations are bound by plain member pointer, so overloading one of these methods would make
    // its pointer ambiguous here.
    r.component<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("unscaledTime", &Animator::unscaledTime)
        .field("speed", &Animator::speed)
        .op("SetTrigger", &Animator::setTrigger)
        .op("ResetTrigger", &Animator::resetTrigger)
        .op("SetBool", &Animator::setBool)
        .op("Play", &Animator::play);
}

}  // namespace engine
