#pragma once
// Game time. Scaled time follows the time scale (0 stops it); unscaled time always runs.

namespace engine {

struct TimeState {
    double time = 0;            // scaled seconds since start
    double unscaledTime = 0;
    double fixedTime = 0;       // scaled time of the last physics step
    float deltaTime = 0;        // scaled frame time; the fixed step inside a physics tick
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;   // scaled frame time, also inside a physics tick
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    // A slow frame adds at most this much game time, which bounds the physics catch-up.
    float maximumDeltaTime = 0.25f;
    double accumulator = 0;
    long long frameCount = 0;
    unsigned long long physicsSteps = 0;
    bool inFixedStep = false;
};

// Static access to the time of World::current(): the world whose frame runs on this
// thread. Kept for code without a world at hand (drawing helpers, free functions);
// a component reads its own world's clock, world().time().
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();           // scaled seconds since start
    static double unscaledTime();
    static long long frameCount();
    static bool inFixedStep();
};

}  // namespace engine
