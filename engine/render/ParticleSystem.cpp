/*
 * Steps, emits and draws one emitter's particles, held in particles_ in world space. The late
 * frame tick goes through simulate(), which ages and moves the living, drops the expired, then
 * turns elapsed time into a whole number of new particles for emit(). play() opens that path by
 * setting emitting_, and prewarming runs the same simulate() many times over. Random values come
 * from rng_, seeded on the first enable.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    // The base onEnable() must run first: it registers the renderer and so assigns serial(), which
    // is mixed into the seed so that emitters differ within a run. Enabling again keeps the
    // generator's state.
    if (!seeded_) {
        seeded_ = true;
        rng_.seed(static_cast<std::uint32_t>(Random::currentSeed() ^ (serial() * 0x9E3779B97F4A7C15ull)));
    }
    if (playOnAwake && !emitting_ && particles_.empty()) play();
}

void ParticleSystem::lateUpdate() { simulate(Time::deltaTime()); }

float ParticleSystem::uniform(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(rng_);
}

void ParticleSystem::play() {
    const bool starting = !emitting_;
    if (starting) {
        time_ = 0;
        owed_ = 0;
    }
    emitting_ = true;
    // emitting_ is already true here, since simulate() would otherwise emit nothing. A lifetime of
    // 5 s gives 50 steps of 0.1 s; one of 90 s hits the cap, giving 600 of 0.15 s.
    if (starting && prewarm && looping) {
        // One lifetime in steps of at most 0.1 s (and at most 600 of them).
        const int steps = std::clamp(static_cast<int>(std::ceil(startLifetime / 0.1f)), 1, 600);
        const float step = startLifetime / static_cast<float>(steps);
        for (int i = 0; i < steps && step > 0; ++i) simulate(step);
    }
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::setStartColor(Color c) {
    startColor = c;
    colorMode = ParticleColorMode::Single;
}

void ParticleSystem::emit(int n) {
    const Transform& t = transform();
    const Vec2 origin = t.position().xy();
    const float baseAngle = t.rotation() + 90.0f;  // the up axis
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        if (shapeBox.x > 0 || shapeBox.y > 0) {
            p.position = origin + Vec2{uniform(-shapeBox.x * 0.5f, shapeBox.x * 0.5f), uniform(-shapeBox.y * 0.5f, shapeBox.y * 0.5f)};
        } else if (shapeRadius > 0) {
            const float a = uniform(0, 2 * kPi);
            // The square root spreads the points evenly over the disc: a quarter of the draws fall
            // within half the radius, matching its share of the area.
            const float r = shapeRadius * std::sqrt(uniform(0, 1));
            p.position = origin + Vec2{std::cos(a) * r, std::sin(a) * r};
        } else {
            p.position = origin;
        }
        const float spread = std::clamp(shapeAngle, 0.0f, 180.0f);
        const float dir = (baseAngle + uniform(-spread, spread)) * kDeg2Rad;
        p.velocity = Vec2{std::cos(dir), std::sin(dir)} * startSpeed;
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.color = colorMode == ParticleColorMode::Single ? startColor : lerp(startColor, startColor2, uniform(0, 1));
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) return;
    float span = dt;
    // A one-shot's last step counts just the time left: at 4.75 s of 5, a 0.5 s step emits for
    // 0.25 s.
    if (!looping && time_ + dt >= duration) span = std::max(0.0f, duration - time_);
    time_ += dt;
    // The fraction is carried over: at 10 per second and 0.016 s frames, six frames owe 0.96 and
    // the seventh 1.12, so one particle is emitted and 0.12 stays. The whole part is deducted even
    // if maxParticles blocks emit(), so no backlog builds up.
    owed_ += rateOverTime * span;
    const int n = static_cast<int>(std::floor(owed_));
    owed_ -= static_cast<float>(n);
    emit(n);
    if (!looping && time_ >= duration) emitting_ = false;
}

void ParticleSystem::draw(const RenderPass& pass) {
    if (particles_.empty()) return;
    const float end = endSize < 0 ? startSize : endSize;
    const float aspect = sprite && sprite->rect.w > 0 ? static_cast<float>(sprite->rect.h) / static_cast<float>(sprite->rect.w) : 1.0f;
    for (const Particle& p : particles_) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float w = (startSize + (end - startSize) * life) * pass.pixelsPerUnit;
        if (w <= 0) continue;
        const float h = w * aspect;
        const Vec2 at = pass.toPixels(p.position);
        // w + h exceeds half the diagonal, so a particle partly on the picture is not culled.
        if (!pass.touches(at, w + h)) continue;
        Color c{p.color.r * pass.ambient.r, p.color.g * pass.ambient.g, p.color.b * pass.ambient.b, p.color.a};
        if (fadeOut) c.a *= 1.0f - life;
        const RectF dst{std::floor(at.x - w * 0.5f + 0.5f), std::floor(at.y - h * 0.5f + 0.5f), w, h};
        if (sprite && sprite->texture) Graphics::drawSprite(*sprite, dst, c);
        else Graphics::fillRect(dst, c);
    }
}

}  // namespace engine
