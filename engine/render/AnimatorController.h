#pragma once
// An animation state machine read from assets/animators/NAME.json (asset kind "animator"):
//
//   {
//     "parameters": {"Attack": "bool", "Start": "trigger"},
//     "clips": {
//       "idle":  {"frames": "player/idle", "rate": 8},
//       "shoot": {"frames": ["player/shoot_0", "player/shoot_1"], "rate": 12, "loop": false},
//       "show":  {"length": 0.5, "loop": false,
//                 "tracks": {"scale": [[0, 0, 0], [0.5, 1, 1]], "alpha": [[0, 0], [0.5, 1]]}}
//     },
//     "states": {"Idle": {"clip": "idle"}, "Shoot": {"clip": "shoot", "speed": 1.5}, "Show": {"clip": "show"}},
//     "default": "Idle",
//     "transitions": [
//       {"from": "Idle", "to": "Shoot", "when": {"Attack": true}},
//       {"from": "Shoot", "to": "Idle", "when": {"Attack": false}},
//       {"from": "Any", "to": "Show", "when": {"Start": true}},
//       {"from": "Show", "to": "Idle", "afterClip": true}
//     ]
//   }
//
// Clips: "frames" is a list of sprite asset names, or one name "SHEET/NAME"
// that stands for the sheet's frames NAME_0, NAME_1, ... (or the one sprite
// NAME); "rate" is frames per second (default 12); "loop" defaults to true.
// "tracks" animate properties: each key is [time, values...], linearly
// interpolated; "position", "scale" (2 values) and "rotation" (1) move the
// object's local transform, "color" (4) and "alpha" (1) the picture, other
// names go to the components that know them (AnimationTarget). A clip lasts
// its frames ÷ rate or its last key, whichever is longer ("length" sets it).
//
// States name a clip (or none) and a speed. "default" is the state on enable
// (else the first state). Transitions are checked once a frame after the state
// has advanced: those from "Any" first, then those of the current state, each
// in file order; the first whose conditions all hold is taken at once. "when"
// maps parameters to values: a bool parameter must have that value, a trigger
// (always written true) must be set and is used up by the transition.
// "afterClip": true also requires the state's clip to have played through once.
// An "Any" transition into the current state is taken only when it uses up a
// trigger (it restarts the state).
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Sprite;

struct AnimationClip {
    struct Key {
        float time = 0;
        float values[4] = {};
    };
    struct Track {
        std::string property;
        int count = 1;  // values per key
        std::vector<Key> keys;
        // The value at time t (clamped to the first and last keys).
        void sample(float t, float* out) const;
    };

    std::string name;
    std::vector<std::shared_ptr<Sprite>> frames;
    float rate = 12;
    bool loop = true;
    float length = 0;
    std::vector<Track> tracks;

    // The frame shown at time t (-1 without frames).
    int frameAt(float t) const;
};

struct AnimatorState {
    std::string name;
    int clip = -1;
    float speed = 1;
};

enum class AnimatorParameterKind { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
};

struct AnimatorCondition {
    int parameter = -1;
    bool value = true;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool afterClip = false;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int stateIndex(const std::string& stateName) const;
    int parameterIndex(const std::string& parameterName) const;

    // Reads assets/animators/NAME.json. Null with `error` naming the file, the
    // entry and the field when it is wrong.
    static std::shared_ptr<AnimatorController> load(const std::string& name, std::string& error);
    // The same from JSON text; `file` names it in errors.
    static std::shared_ptr<AnimatorController> parse(const std::string& text, const std::string& file, std::string& error);
};

template <class T>
struct AssetKind;
template <>
struct AssetKind<AnimatorController> {
    static constexpr const char* value = "animator";
};

}  // namespace engine
