#pragma once
// Turns its object's heading (its up axis) toward a goal every physics tick;
// together with Movemet moving along the heading it makes homing objects.
#include "actors/HeroKind.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class LookAt : public engine::Component {
public:
    heroes goal = heroes::Null;  // kind picked at start when no goal is set: Enemy or Player
    bool Acceleration = false;   // doubles speed on every tick that has a goal
    float speed = 0;             // turn rate factor, 1..10
    float time = 0;              // turning lasts about time + 1 seconds; 0 turns for ever
    float _time = -1;
    engine::Ref<engine::Object> TransformGoal;  // the goal's scene object
    engine::Transform* transform = nullptr;

    void SetTransformGoal(engine::Transform* transformGoal);
    void onStart() override;
    void fixedUpdate() override;
};

}  // namespace game
