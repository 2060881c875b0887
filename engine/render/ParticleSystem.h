#pragma once
// A particle emitter drawn in the world among the sprites (sorting layer and
// order like any renderer). Particles start at the emitter (anywhere inside
// `shapeRadius`, or inside the `shapeBox` rectangle when it is set), fly off
// along the object's up axis spread by up to `shapeAngle` degrees either side
// at `startSpeed`, live `startLifetime` seconds and are squares of `startSize`
// world units (or the sprite, `startSize` units wide) in the start colour.
//
// The start colour is one colour, or a random blend between startColor and
// startColor2 per particle (colorMode RandomBetweenTwo); setStartColor makes it
// one colour again. Particles fly in world space and move with game time.
//
// A prewarmed looping system starts as if it had run one particle lifetime
// already (weather fills the screen at once instead of creeping in from its edge).
//
// States: play() starts emitting (playOnAwake does it on enable); stop() stops
// emitting at once (isPlaying() false) and lets the living particles finish;
// isStopped() becomes true when none is left. A system that does not loop
// stops emitting after `duration` seconds and is stopped once its particles
// are gone. Random draws come from the emitter's own generator, seeded from the
// run's seed, so particles never change the game's own draws.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Sprite;

enum class ParticleColorMode { Single, RandomBetweenTwo };

class ParticleSystem : public Renderer {
public:
    // --- authored ---------------------------------------------------------------
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    bool prewarm = false;
    float rateOverTime = 10;     // particles per second while emitting
    int maxParticles = 1000;
    float startLifetime = 5;
    float startSpeed = 5;        // world units per second
    float startSize = 1;         // world units
    float endSize = -1;          // size at the end of life; below 0: startSize
    Color startColor = Color::white();
    Color startColor2 = Color::white();
    ParticleColorMode colorMode = ParticleColorMode::Single;
    bool fadeOut = false;        // alpha runs down to 0 over a particle's life
    float shapeRadius = 0;
    Vec2 shapeBox;               // width and height; (0, 0): use shapeRadius
    float shapeAngle = 25;       // degrees either side of the up axis; 180: every way
    Vec2 gravity;                // world units per second squared
    std::shared_ptr<Sprite> sprite;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        Color color;
    };

    void onEnable() override;
    void lateUpdate() override;
    void draw(const RenderPass& pass) override;

    void play();
    void stop();
    // Removes every living particle.
    void clear();
    // Emits n particles now, whatever the state.
    void emit(int n);
    void setStartColor(Color c);

    bool isPlaying() const { return emitting_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !emitting_ && particles_.empty(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds since play().
    float time() const { return time_; }

    // Advances by dt seconds: what the late frame tick does with the frame time.
    void simulate(float dt);

private:
    float uniform(float a, float b);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float time_ = 0;
    float owed_ = 0;  // emission carried between frames
    std::mt19937 rng_;
    bool seeded_ = false;
};

}  // namespace engine
