#pragma once
// Which keys, mouse buttons and controller parts make each action of the
// input-mapping service. Stored as JSON (assets/input_bindings.json, or the
// player's own copy in the data folder):
//
//   {
//     "players": 4,
//     "actions": [
//       {"name": "Move Horizontal", "type": "axis", "bindings": [
//         {"negativeKey": "A", "positiveKey": "D"},
//         {"padAxis": "leftx"}]},
//       {"name": "Move Vertical", "type": "axis", "bindings": [
//         {"negativeKey": "S", "positiveKey": "W"},
//         {"padAxis": "lefty", "invert": true}]},
//       {"name": "Fire1", "type": "button", "bindings": [
//         {"key": "Space"}, {"mouse": "left"}, {"padButton": "a"}, {"padAxis": "righttrigger"}]}
//     ]
//   }
//
// An optional "options" object holds the player's control switches by name
// ({"autoFire": true}); the game decides what each means.
//
// Key names are SDL key names (a key SDL has no name for, or whose name is another
// key's: its keycode as a number),
// controller names SDL's ("a", "start",
// "leftx", "righttrigger"), mouse buttons "left", "middle", "right".
// In an axis action a key pair gives -1, 0 or 1 and a controller axis its value;
// in a button action a controller axis is pressed from half way (the triggers).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InputBinding {
    enum class Source { Key, KeyPair, Mouse, PadButton, PadAxis };
    Source source = Source::Key;
    int code = 0;      // SDL keycode (the negative key of a pair), mouse button, controller button or axis
    int positive = 0;  // the positive key of a pair
    bool invert = false;
    bool operator==(const InputBinding&) const = default;

    static InputBinding key(int keycode) { return {Source::Key, keycode, 0, false}; }
    static InputBinding padButton(int button) { return {Source::PadButton, button, 0, false}; }
    static InputBinding padAxis(int axis, bool invert = false) { return {Source::PadAxis, axis, 0, invert}; }
};

struct InputAction {
    std::string name;
    bool axis = false;
    std::vector<InputBinding> bindings;
    bool operator==(const InputAction&) const = default;
};

struct InputBindings {
    int players = 4;
    std::vector<InputAction> actions;
    std::map<std::string, bool> options;
    bool operator==(const InputBindings&) const = default;

    const InputAction* find(const std::string& name) const;
    InputAction* find(const std::string& name);
    bool option(const std::string& name) const;  // false when not set

    // The game's defaults: "Move Horizontal" A/D, Left/Right, left stick x;
    // "Move Vertical" S/W, Down/Up, left stick y; "Fire1" Space, J, left mouse
    // button, pad A, right trigger; "Fire2" Left Shift, K, right mouse button,
    // pad B, left trigger; "Pause" Escape, P, pad Start.
    static InputBindings defaults();

    // Null with `error` naming the file, the action and the field when the text is wrong.
    static std::optional<InputBindings> parse(const std::string& text, const std::string& file, std::string& error);
    static std::optional<InputBindings> load(const std::string& path, std::string& error);
    // The file's text, which parse() reads back to the same bindings.
    std::string toJson() const;
};

// A binding's name as the player reads it: "Space", "Mouse left", "Pad a", "Pad righttrigger";
// a key pair as "A / D".
std::string bindingName(const InputBinding& b);
// Whether the binding comes from a game controller.
bool isPadBinding(const InputBinding& b);

}  // namespace engine
