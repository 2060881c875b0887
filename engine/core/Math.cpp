/*
 * Implements the angle blend and the spring follow. The float and Vec2 springs lift their values
 * into Vec3 and share its code, so the speed cap applies to the length of the whole offset, not to
 * each axis. The spring's only state is the velocity, which the caller passes in again on the next
 * call.
 */
#include "engine/core/Math.h"

namespace engine {

float nlerpAngle(float fromDeg, float toDeg, float t) {
    t = clamp01(t);
    // Rotations about z as unit quaternions (w, z); the shorter way has a positive dot product.
    const float ha = fromDeg * kDeg2Rad * 0.5f, hb = toDeg * kDeg2Rad * 0.5f;
    const float wa = std::cos(ha), za = std::sin(ha);
    float wb = std::cos(hb), zb = std::sin(hb);
    // A quaternion and its negative are the same rotation. From 0 to 270 degrees the product is
    // cos 135, below zero, so b is negated and the blend heads for -90.
    if (wa * wb + za * zb < 0) { wb = -wb; zb = -zb; }
    const float w = wa + (wb - wa) * t, z = za + (zb - za) * t;
    if (w * w + z * z < 1e-12f) return toDeg;
    // The result stays continuous with fromDeg instead of wrapping: 350 to 10 at t 0.5 gives 360.
    return fromDeg + deltaAngle(fromDeg, 2.0f * std::atan2(z, w) * kRad2Deg);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    Vec3 v{velocity, 0, 0};
    const float out = smoothDamp(Vec3{current, 0, 0}, Vec3{target, 0, 0}, v, smoothTime, deltaTime, maxSpeed).x;
    velocity = v.x;
    return out;
}

Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    Vec3 v{velocity};
    Vec3 r = smoothDamp(Vec3{current}, Vec3{target}, v, smoothTime, deltaTime, maxSpeed);
    velocity = v.xy();
    return r.xy();
}

// Closed-form critically damped spring (Game Programming Gems 4, 1.10), the same
// approximation engines use for "smooth damp"; it never overshoots the target.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    // Keeps omega finite for a zero or negative smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    const Vec3 original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = change.length();
    if (len > maxChange && len > 0) change = change / len * maxChange;
    target = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    const Vec3 toOrig = original - current;
    const Vec3 outToOrig = output - original;
    // A positive product means the step went past the target, so the output snaps to it and the
    // velocity becomes zero.
    if (toOrig.x * outToOrig.x + toOrig.y * outToOrig.y + toOrig.z * outToOrig.z > 0) {
        output = original;
        velocity = deltaTime > 0 ? (output - original) / deltaTime : Vec3{};
    }
    return output;
}

}  // namespace engine
