#pragma once
// A headless world for tests and benchmarks: build a scene in code, then step
// frames or seconds at a fixed frame time.
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine::testing {

class Harness {
public:
    explicit Harness(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

    World& world() { return world_; }
    Object* object(const std::string& name, Object* parent = nullptr) { return world_.createObject(name, parent); }

    void frames(long long n) {
        for (long long i = 0; i < n; ++i) world_.runFrame(frameTime_);
    }
    // Steps whole frames until at least `s` seconds of unscaled time have passed.
    void seconds(double s) { frames(static_cast<long long>(std::ceil(s / frameTime_ - 1e-6))); }
    void setFrameTime(float t) { frameTime_ = t; }
    float frameTime() const { return frameTime_; }

private:
    World world_;
    float frameTime_;
};

}  // namespace engine::testing
