/*
 * Turns SDL events into input state that the game queries by name or code. handleEvent() writes
 * into one shared State and stamps presses, releases, wheel turns and text with the number from
 * frame(); the "this frame" queries look at those stamps, so no step has to clear them at the end
 * of a frame. Keys, mouse buttons and pad parts share the ButtonState form, which lets merge()
 * combine several sources into one answer. start() brings up SDL's controller support, connect()
 * subscribes to the events, and shutdown() closes the pads before it quits SDL's subsystems.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

using ButtonState = Input::ButtonState;

// An opened pad. No destructor closes the handle: closeController() and clearStates() do, so an
// entry must not leave the list any other way. axisButtons repeats the axes as buttons, held from
// kAxisPressPoint upwards.
struct Controller {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID instance = -1;
    std::string name;
    std::array<ButtonState, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    std::array<ButtonState, SDL_CONTROLLER_AXIS_MAX> axisButtons{};
};

// One touch, from its press until the frame after its release. The position is in SDL's touch
// units, 0 to 1 across the window, and not in pixels like the mouse pointer.
struct Finger {
    long long id = 0;
    Vec2 position;
    long long downFrame = -1;
    long long moveFrame = -1;
    long long upFrame = -1;  // >= 0 once lifted
};

// A place in the list of joystick names. Unplugging empties the place instead of removing it, so
// the joysticks behind it keep their index.
struct JoystickSlot {
    SDL_JoystickID instance = -1;  // -1: unplugged
    std::string name;
};

struct State {
    // The arrays start out as zeros, which would read as a release in frame 0; -1 stands for no
    // release yet.
    State() { unpluggedButtonUp.fill(-1); unpluggedAxisUp.fill(-1); }
    bool started = false;
    // The frame number while no world is running; see frame().
    long long manualFrame = 0;
    std::unordered_map<int, ButtonState> keys;
    std::unordered_map<int, long long> keyRepeats;  // frame of the last auto-repeat
    // Indexed by SDL's button number, which starts at 1 for the left button, so place 0 stays
    // unused.
    std::array<ButtonState, 8> mouse{};
    Vec2 pointer;
    Vec2 wheel;
    // The wheel sum counts only in this frame; later it is stale, and mouseWheel() answers zero.
    long long wheelFrame = -1;
    std::vector<Finger> fingers;
    std::vector<Controller> controllers;
    // Buttons let go by unplugging their pad: the pad is gone, the release stays readable.
    std::array<long long, SDL_CONTROLLER_BUTTON_MAX> unpluggedButtonUp{};
    std::array<long long, SDL_CONTROLLER_AXIS_MAX> unpluggedAxisUp{};
    std::vector<JoystickSlot> joysticks;
    long long anyDownFrame = -1;
    InputDevice lastDevice = InputDevice::None;
    std::string text;
    long long textFrame = -1;
    Event<const std::string&> textEntered;
    Event<const std::string&> connected, disconnected;
};

// Created at first use. Its address also serves as the owner key in connect() and disconnect().
State& state() {
    static State s;
    return s;
}

// `anyKey`: the press counts for anyKeyDown() (sticks do not, triggers do).
void press(ButtonState& b, long long frame, bool anyKey = true) {
    // A second press without a release between them keeps the first stamp, so it does not read as
    // a new press.
    if (b.held) return;
    b.held = true;
    b.downFrame = frame;
    if (anyKey) state().anyDownFrame = frame;
}

bool isTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

void release(ButtonState& b, long long frame) {
    // A release without a known press leaves no stamp. A key held across reset() therefore gives
    // no key-up when it is let go.
    if (!b.held) return;
    b.held = false;
    b.upFrame = frame;
}

// Held if either is, with the later of each stamp. A source held since frame 10 merged with one
// released in frame 12 gives held, down 10, up 12; that is why the merged "up" queries also ask
// for !held.
ButtonState merge(ButtonState a, const ButtonState& b) {
    a.held = a.held || b.held;
    a.downFrame = std::max(a.downFrame, b.downFrame);
    a.upFrame = std::max(a.upFrame, b.upFrame);
    return a;
}

float stickValue(Sint16 raw) {
    // The lowest raw value, -32768, would give slightly less than -1, hence the clamp. The dead
    // zone is cut off without rescaling the rest, so a value jumps from 0 to just above kDeadZone.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::fabs(v) <= Input::kDeadZone ? 0.0f : v;
}

// Names are looked up once; an unknown name is reported once.
int keycodeOf(const std::string& name) {
    static std::unordered_map<std::string, int> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const int code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) Log::warning(cat("Input: unknown key name \"", name, "\""));
    cache.emplace(name, code);
    return code;
}

// Button and axis names are looked up once each (SDL compares them with every
// name it knows, and the interface asks for a few of them every frame).
int padButtonOf(const std::string& name) {
    static std::unordered_map<std::string, int> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // An unknown name is cached as SDL_CONTROLLER_BUTTON_INVALID, which is negative, and
    // padButtonState() answers it with an empty state.
    const int b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) Log::warning(cat("Input: unknown controller button \"", name, "\""));
    cache.emplace(name, b);
    return b;
}

int padAxisOf(const std::string& name) {
    static std::unordered_map<std::string, int> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const int a = SDL_GameControllerGetAxisFromString(name.c_str());
    cache.emplace(name, a);
    if (a == SDL_CONTROLLER_AXIS_INVALID) Log::warning(cat("Input: unknown controller axis \"", name, "\""));
    return a;
}

// The pointer leads into a vector: opening or closing a pad makes it invalid, so use it at once
// and do not keep it.
Controller* controllerOf(SDL_JoystickID instance) {
    for (auto& c : state().controllers)
        if (c.instance == instance) return &c;
    return nullptr;
}

// Keeps the axis value and its button form in step. A push either way marks the pad as the last
// device, but only the positive direction presses: at -1 the axis button is released.
void setAxis(Controller& c, int axis, float value, long long frame) {
    if (std::fabs(value) >= Input::kAxisPressPoint) state().lastDevice = InputDevice::Pad;
    c.axes[axis] = value;
    if (value >= Input::kAxisPressPoint) press(c.axisButtons[axis], frame, isTrigger(axis));
    else release(c.axisButtons[axis], frame);
}

void openController(int deviceIndex) {
    State& s = state();
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad can be offered twice, by reset() and again by its device event; the instance id shows
    // that it is already open.
    if (instance < 0 || controllerOf(instance)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::warning(cat("Input: a game controller cannot be opened: ", SDL_GetError()));
        return;
    }
    Controller c;
    c.handle = gc;
    c.instance = instance;
    const char* name = SDL_GameControllerName(gc);
    // SDL may have no name for the pad, and a string cannot be made from null.
    c.name = name ? name : "";
    // A button held while the pad is plugged in counts as held, not as pressed now.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        c.buttons[b].held = SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        c.axes[a] = stickValue(SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)));
        c.axisButtons[a].held = c.axes[a] >= Input::kAxisPressPoint;
    }
    s.controllers.push_back(std::move(c));
    Log::info(cat("Input: controller connected: ", s.controllers.back().name));
    // Listeners get a copy, since a listener that changes the pad list would leave a reference
    // into it dangling.
    const std::string n = s.controllers.back().name;
    s.connected.raise(n);
}

void closeController(SDL_JoystickID instance, long long frame) {
    State& s = state();
    for (auto it = s.controllers.begin(); it != s.controllers.end(); ++it) {
        if (it->instance != instance) continue;
        // Whatever was held is let go in this frame.
        // (SDL itself may have sent the releases just before.)
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const ButtonState& st = it->buttons[b];
            // The later release wins. If one pad left in frame 50 with the button held, and
            // another now goes whose last release was in frame 48, the stamp stays 50.
            s.unpluggedButtonUp[b] = std::max(s.unpluggedButtonUp[b], st.held ? frame : st.upFrame);
        }
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const ButtonState& st = it->axisButtons[a];
            s.unpluggedAxisUp[a] = std::max(s.unpluggedAxisUp[a], st.held ? frame : st.upFrame);
        }
        // Copied before the erase, because the entry is gone when the listeners are told.
        const std::string name = it->name;
        SDL_GameControllerClose(it->handle);
        s.controllers.erase(it);
        Log::info(cat("Input: controller disconnected: ", name));
        s.disconnected.raise(name);
        // The erase has made the iterator invalid, so the loop must not go on.
        return;
    }
}

// Gives a joystick the first empty place, or a new one at the end. With names A, "", C a new D
// goes into the middle, and C keeps index 2.
void joystickAdded(int deviceIndex) {
    State& s = state();
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0) return;  // already gone again
    // reset() and the device event may both report the same joystick; it gets only one place.
    for (auto& j : s.joysticks)
        if (j.instance == instance) return;
    const char* n = SDL_JoystickNameForIndex(deviceIndex);
    JoystickSlot slot{instance, n ? n : ""};
    for (auto& j : s.joysticks) {
        if (j.instance < 0) {
            j = slot;
            return;
        }
    }
    s.joysticks.push_back(slot);
}

void joystickRemoved(SDL_JoystickID instance) {
    for (auto& j : state().joysticks) {
        if (j.instance == instance) {
            j.instance = -1;
            j.name.clear();
        }
    }
}

// Finds a finger that is still down. A lifted one stays listed for a while, and skipping it lets a
// new touch with the same id get its own entry.
Finger* fingerOf(long long id) {
    for (auto& f : state().fingers)
        if (f.id == id && f.upFrame < 0) return &f;
    return nullptr;
}

// Fingers lifted before this frame are forgotten.
void pruneFingers() {
    // Run by the touch queries and before a new finger is added, as there is no end-of-frame step.
    // A finger lifted in frame 20 is still listed in frame 20, so its end can be seen, and goes in
    // frame 21.
    auto& f = state().fingers;
    const long long now = Input::frame();
    f.erase(std::remove_if(f.begin(), f.end(), [now](const Finger& x) { return x.upFrame >= 0 && x.upFrame < now; }),
            f.end());
}

// The raw inputs: which keys, mouse buttons and pad parts make each one.
struct RawAxis {
    std::vector<std::pair<SDL_Keycode, SDL_Keycode>> keys;  // negative, positive
    SDL_GameControllerAxis stick;
    // SDL's stick Y grows downwards while the up key counts as +1, so the vertical stick has its
    // sign turned.
    bool invert;
};

// Points to a table that lives as long as the program, or is null for an unknown name, which
// getAxisRaw() reports.
const RawAxis* rawAxis(const std::string& name) {
    static const RawAxis horizontal{{{SDLK_LEFT, SDLK_RIGHT}, {SDLK_a, SDLK_d}}, SDL_CONTROLLER_AXIS_LEFTX, false};
    static const RawAxis vertical{{{SDLK_DOWN, SDLK_UP}, {SDLK_s, SDLK_w}}, SDL_CONTROLLER_AXIS_LEFTY, true};
    if (name == "Horizontal") return &horizontal;
    if (name == "Vertical") return &vertical;
    return nullptr;
}

// Fills `out` and answers true for a known name; for an unknown one `out` is left as it was.
bool rawButton(const std::string& name, ButtonState& out) {
    if (name == "Fire1") {
        out = merge(merge(Input::keyState(SDLK_LCTRL), Input::mouseState(SDL_BUTTON_LEFT)),
                    Input::padButtonState(SDL_CONTROLLER_BUTTON_A));
        return true;
    }
    if (name == "Vertical") {
        // As a button, "Vertical" is pressed by either direction of the keys or the d-pad. The
        // stick takes no part here, only in getAxisRaw().
        ButtonState b;
        for (SDL_Keycode k : {SDLK_w, SDLK_s, SDLK_UP, SDLK_DOWN}) b = merge(b, Input::keyState(k));
        b = merge(b, Input::padButtonState(SDL_CONTROLLER_BUTTON_DPAD_UP));
        b = merge(b, Input::padButtonState(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        out = b;
        return true;
    }
    static std::set<std::string> reported;
    // Buttons may be asked for in every frame, so an unknown name is logged only the first time.
    if (reported.insert(name).second) Log::warning(cat("Input: unknown input button \"", name, "\""));
    return false;
}

void clearStates();

}  // namespace

void Input::start() {
    State& s = state();
    if (s.started) return;
    // SDL drops pad events while a window exists without keyboard focus; a
    // headless window never has focus.
    if (Application::isHeadless()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::error(cat("Input: game controllers are not available: ", SDL_GetError()));
        // started stays false, so a later start() tries again and shutdown() does not quit what
        // was not started.
        return;
    }
    s.started = true;
}

// Adds the pad mappings of a text file to SDL, one per line, and returns how many SDL took. A
// missing file gives 0 without a log line; a bad line is logged and skipped, and the rest still
// counts.
int Input::loadControllerMappings(const std::string& path) {
    const FileRead read = readWholeFile(path);
    if (read.status == FileReadStatus::Missing) return 0;
    if (!read) {
        Log::error(cat("Game controllers: ", read.error(path)));
        return 0;
    }
    // The mappings belong to SDL's controller subsystem, so start() must have succeeded before.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        Log::warning(cat("Game controllers: ", path, " not read: controllers are not available"));
        return 0;
    }
    // The closing comma makes the whole name count: on Linux, "platform:Linux," does not match a
    // platform whose name merely begins with Linux.
    const std::string platform = std::string("platform:") + SDL_GetPlatform() + ",";
    std::istringstream in(read.bytes);
    std::string line;
    int number = 0, added = 0;
    while (std::getline(in, line)) {
        ++number;
        // Files with Windows line ends leave a carriage return, which would become part of the
        // mapping.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line.erase(0, start);
        const auto at = line.find("platform:");
        // The second test adds the comma for a line that ends right after the platform name. A
        // line without a platform field passes for every platform.
        if (at != std::string::npos && line.compare(at, platform.size(), platform) != 0 &&
            line.substr(at) + "," != platform)
            continue;  // another platform's mapping
        // Reached only by lines meant for this platform, so comments and other platforms' mappings
        // do not use up the limit.
        if (added == kMaxControllerMappings) {
            Log::warning(cat("Game controllers: ", path, " holds more than ", kMaxControllerMappings,
                             " mappings for this platform; those from line ", number, " on are skipped"));
            break;
        }
        // SDL answers 1 for a new mapping, 0 for one that replaces an older one and -1 for an
        // error, so replacements count as added too.
        if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
            Log::warning(cat("Game controllers: ", path, ":", number, ": ", SDL_GetError(), "; the line is skipped"));
            continue;
        }
        ++added;
    }
    Log::info(cat("Game controllers: ", added, added == 1 ? " mapping" : " mappings", " from ", path));
    return added;
}

void Input::shutdown() {
    State& s = state();
    // Has to come first: the pads must be closed while SDL's controller subsystem is still
    // running.
    clearStates();
    if (s.started) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        s.started = false;
    }
}

namespace {
// Forgets all input seen, but keeps the listeners, the manual frame count and `started`. The pads
// are closed without a disconnected event.
void clearStates() {
    State& s = state();
    s.keys.clear();
    s.keyRepeats.clear();
    s.mouse = {};
    s.pointer = {};
    s.wheel = {};
    s.wheelFrame = -1;
    s.fingers.clear();
    for (auto& c : s.controllers) SDL_GameControllerClose(c.handle);
    s.controllers.clear();
    s.unpluggedButtonUp.fill(-1);
    s.unpluggedAxisUp.fill(-1);
    s.joysticks.clear();
    s.anyDownFrame = -1;
    s.lastDevice = InputDevice::None;
    s.text.clear();
    s.textFrame = -1;
}
}  // namespace

void Input::reset() {
    clearStates();
    // Pads still plugged in are taken up again (no new connection event comes for them).
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int d = 0; d < SDL_NumJoysticks(); ++d) {
            joystickAdded(d);
            // openController() raises the connected event, so listeners hear of these pads again
            // after a reset.
            if (SDL_IsGameController(d)) openController(d);
        }
    }
}

void Input::connect(Event<const SDL_Event&>& events) {
    // Removing first means that a second connect() does not handle each event twice.
    events.remove(&state());
    events.add(&state(), [](const SDL_Event& e) { handleEvent(e); });
}

void Input::disconnect(Event<const SDL_Event&>& events) { events.remove(&state()); }

void Input::beginFrame() { ++state().manualFrame; }

// The running world's frame count, or the manual one that beginFrame() advances when there is no
// world. The two counts are independent, so a stamp taken from one says nothing in the other.
long long Input::frame() {
    if (World* w = World::current()) return w->time().frameCount;
    return state().manualFrame;
}

void Input::handleEvent(const SDL_Event& e) {
    State& s = state();
    const long long now = frame();
    switch (e.type) {
        case SDL_KEYDOWN:
            s.lastDevice = InputDevice::Keyboard;
            // Auto-repeats are noted apart from presses, so a key held across reset() does not
            // turn into a new press by repeating.
            if (e.key.repeat) s.keyRepeats[e.key.keysym.sym] = now;
            else press(s.keys[e.key.keysym.sym], now);
            break;
        case SDL_KEYUP:
            release(s.keys[e.key.keysym.sym], now);
            break;
        case SDL_MOUSEMOTION:
            // A phone's taps also arrive as a made-up mouse: the fingers already tell them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.lastDevice = InputDevice::Mouse;
            s.pointer = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Only a press makes the mouse the last device here; letting a button go does not.
            if (e.type == SDL_MOUSEBUTTONDOWN) s.lastDevice = InputDevice::Mouse;
            s.pointer = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            // Mice can report more buttons than the array has places; those are ignored.
            if (e.button.button < s.mouse.size()) {
                if (e.type == SDL_MOUSEBUTTONDOWN) press(s.mouse[e.button.button], now);
                else release(s.mouse[e.button.button], now);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The first wheel event of a frame starts a new sum and the others add to it: two
            // steps of 1 in one frame read as 2.
            if (s.wheelFrame != now) s.wheel = {};
            s.wheelFrame = now;
            s.wheel += Vec2{e.wheel.preciseX, e.wheel.preciseY};
            break;
        case SDL_FINGERDOWN: {
            pruneFingers();
            if (fingerOf(e.tfinger.fingerId)) break;
            s.fingers.push_back({e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, now, -1, -1});
            s.anyDownFrame = now;
            s.lastDevice = InputDevice::Touch;
            break;
        }
        case SDL_FINGERMOTION:
            if (Finger* f = fingerOf(e.tfinger.fingerId)) {
                f->position = {e.tfinger.x, e.tfinger.y};
                f->moveFrame = now;
            }
            break;
        case SDL_FINGERUP:
            if (Finger* f = fingerOf(e.tfinger.fingerId)) {
                f->position = {e.tfinger.x, e.tfinger.y};
                // A quick tap (or a slow frame) can bring the finger down and up in one pump; it
                // still begins in this frame and ends in the next, so buttons see the whole tap.
                f->upFrame = f->downFrame == now ? now + 1 : now;
            }
            break;
        case SDL_JOYDEVICEADDED:
            // In the "added" events `which` is a device index, in the "removed" ones an instance
            // id. The two are not interchangeable, so each handler takes its own kind.
            joystickAdded(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            joystickRemoved(e.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which, now);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Controller* c = controllerOf(e.cbutton.which); c && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                    press(c->buttons[e.cbutton.button], now);
                    s.lastDevice = InputDevice::Pad;
                } else release(c->buttons[e.cbutton.button], now);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (Controller* c = controllerOf(e.caxis.which); c && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                setAxis(*c, e.caxis.axis, stickValue(e.caxis.value), now);
            break;
        case SDL_TEXTINPUT: {
            // The pieces of one frame are joined for textThisFrame(), while listeners get each
            // piece by itself.
            if (s.textFrame != now) s.text.clear();
            s.textFrame = now;
            const std::string piece = e.text.text;
            s.text += piece;
            s.textEntered.raise(piece);
            break;
        }
        default:
            break;
    }
}

// --- keyboard ------------------------------------------------------------------

Input::ButtonState Input::keyState(int keycode) {
    auto& keys = state().keys;
    // Looked up without operator[], so that asking about a key does not add it to the map.
    auto it = keys.find(keycode);
    return it == keys.end() ? ButtonState{} : it->second;
}

bool Input::getKey(const std::string& name) { return keyState(keycodeOf(name)).held; }
// A key pressed and let go within one frame has both stamps there: getKeyDown() and getKeyUp() are
// true while getKey() is already false.
bool Input::getKeyDown(const std::string& name) { return isThisFrame(keyState(keycodeOf(name)).downFrame); }
bool Input::getKeyUp(const std::string& name) { return isThisFrame(keyState(keycodeOf(name)).upFrame); }

// True in the frame of the press and in each frame in which the system's auto-repeat arrived.
bool Input::getKeyRepeat(const std::string& name) {
    const int code = keycodeOf(name);
    if (isThisFrame(keyState(code).downFrame)) return true;
    auto it = state().keyRepeats.find(code);
    return it != state().keyRepeats.end() && isThisFrame(it->second);
}

bool Input::anyKeyDown() { return isThisFrame(state().anyDownFrame); }

InputDevice Input::lastDevice() { return state().lastDevice; }

namespace {
bool touchFirst = false;  // a property of the platform, not of the input seen
}  // namespace

// Kept outside State, so reset() and shutdown() leave it as it is.
void Input::setTouchFirst(bool first) { touchFirst = first; }

// The device whose prompts suit the player: mouse and keyboard share one answer. Before any input,
// a plugged-in pad comes first, then the platform's preference.
InputDevice Input::promptDevice() {
    switch (state().lastDevice) {
    case InputDevice::Touch: return InputDevice::Touch;
    case InputDevice::Pad: return InputDevice::Pad;
    case InputDevice::Keyboard:
    case InputDevice::Mouse: return InputDevice::Keyboard;
    case InputDevice::None: break;
    }
    if (controllerCount() > 0) return InputDevice::Pad;
    return touchFirst ? InputDevice::Touch : InputDevice::Keyboard;
}

std::vector<int> Input::keysDownThisFrame() {
    std::vector<int> out;
    for (auto& [k, b] : state().keys)
        if (isThisFrame(b.downFrame)) out.push_back(k);
    std::sort(out.begin(), out.end());  // the map's order is no order
    return out;
}

int Input::keycodeNamed(const std::string& name) { return keycodeOf(name); }
bool Input::isPadTrigger(int sdlAxis) { return isTrigger(sdlAxis); }
// The axis count is given in the header too; the build stops if it differs from SDL's.
static_assert(Input::kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);

std::vector<int> Input::padButtonsDownThisFrame() {
    std::vector<int> out;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (isThisFrame(padButtonState(b).downFrame)) out.push_back(b);
    return out;
}

bool Input::anyKey() {
    State& s = state();
    for (auto& [k, b] : s.keys)
        if (b.held) return true;
    for (auto& b : s.mouse)
        if (b.held) return true;
    for (auto& c : s.controllers) {
        for (auto& b : c.buttons)
            if (b.held) return true;
        // As in press(), triggers count as keys and sticks do not, so a resting thumb does not
        // answer "any key".
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            if (isTrigger(a) && c.axisButtons[a].held) return true;
    }
    pruneFingers();
    for (auto& f : s.fingers)
        if (f.upFrame < 0) return true;
    return false;
}

// --- pointer ---------------------------------------------------------------------

Vec2 Input::pointerPosition() { return state().pointer; }

Input::ButtonState Input::mouseState(int sdlButton) {
    auto& m = state().mouse;
    // A button number outside the array reads as one that is not pressed.
    return sdlButton >= 0 && static_cast<std::size_t>(sdlButton) < m.size() ? m[sdlButton] : ButtonState{};
}

// The enum's value is used directly as the SDL button number, so the two must agree.
bool Input::getMouseButton(MouseButton b) { return mouseState(static_cast<int>(b)).held; }
bool Input::getMouseButtonDown(MouseButton b) { return isThisFrame(mouseState(static_cast<int>(b)).downFrame); }
bool Input::getMouseButtonUp(MouseButton b) { return isThisFrame(mouseState(static_cast<int>(b)).upFrame); }

Vec2 Input::mouseWheel() { return isThisFrame(state().wheelFrame) ? state().wheel : Vec2{}; }

// --- touch -------------------------------------------------------------------------

std::vector<Touch> Input::touches() {
    pruneFingers();
    const long long now = frame();
    std::vector<Touch> out;
    for (const Finger& f : state().fingers) {
        TouchPhase phase = TouchPhase::Stationary;
        // The order matters. A tap that goes down and up in frame 7 has upFrame 8: it is Began in
        // frame 7, Ended in frame 8, and pruned in frame 9. Began also comes before Moved when
        // both happen in one frame.
        if (f.upFrame >= 0 && f.upFrame <= now) phase = TouchPhase::Ended;
        else if (f.downFrame == now) phase = TouchPhase::Began;
        else if (f.moveFrame == now) phase = TouchPhase::Moved;
        out.push_back({f.id, f.position, phase});
    }
    return out;
}

// Includes fingers that end in this frame, so it agrees with the size of touches().
std::size_t Input::touchCount() {
    pruneFingers();
    return state().fingers.size();
}

// --- game controllers ----------------------------------------------------------------

std::vector<std::string> Input::joystickNames() {
    std::vector<std::string> out;
    // An unplugged joystick gives an empty name, which keeps the later ones at their index.
    for (auto& j : state().joysticks) out.push_back(j.name);
    return out;
}

// Counts opened game controllers only; joystickNames() also lists joysticks that SDL has no
// controller mapping for.
std::size_t Input::controllerCount() { return state().controllers.size(); }

void Input::rumble(float strength, int ms) {
    // SDL takes the strength as 0 to 65535: 0.5 becomes 32768 after rounding. Both motors of each
    // pad get the same level, and a negative time counts as 0.
    const auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
    for (auto& c : state().controllers)
        if (c.handle) SDL_GameControllerRumble(c.handle, level, level, static_cast<Uint32>(std::max(ms, 0)));
}

Input::ButtonState Input::padButtonState(int sdlButton) {
    ButtonState out;
    if (sdlButton < 0 || sdlButton >= SDL_CONTROLLER_BUTTON_MAX) return out;
    // Starts from the releases of unplugged pads, so that "up" is still seen in the frame in which
    // a pad goes away.
    out.upFrame = state().unpluggedButtonUp[sdlButton];
    for (auto& c : state().controllers) out = merge(out, c.buttons[sdlButton]);
    return out;
}

Input::ButtonState Input::padAxisButtonState(int sdlAxis) {
    ButtonState out;
    if (sdlAxis < 0 || sdlAxis >= SDL_CONTROLLER_AXIS_MAX) return out;
    out.upFrame = state().unpluggedAxisUp[sdlAxis];
    for (auto& c : state().controllers) out = merge(out, c.axisButtons[sdlAxis]);
    return out;
}

float Input::padAxisValue(int sdlAxis) {
    float best = 0;
    if (sdlAxis < 0 || sdlAxis >= SDL_CONTROLLER_AXIS_MAX) return best;
    // The pad pushed furthest wins, whatever the direction: -0.8 on one and 0.5 on another give
    // -0.8.
    for (auto& c : state().controllers)
        if (std::fabs(c.axes[sdlAxis]) > std::fabs(best)) best = c.axes[sdlAxis];
    return best;
}

bool Input::getPadButton(const std::string& name) { return padButtonState(padButtonOf(name)).held; }
bool Input::getPadButtonDown(const std::string& name) { return isThisFrame(padButtonState(padButtonOf(name)).downFrame); }
bool Input::getPadButtonUp(const std::string& name) {
    const ButtonState b = padButtonState(padButtonOf(name));
    // With two pads, letting the button go on one is no release while the other still holds it.
    return !b.held && isThisFrame(b.upFrame);
}
float Input::getPadAxis(const std::string& name) { return padAxisValue(padAxisOf(name)); }

Event<const std::string&>& Input::controllerConnected() { return state().connected; }
Event<const std::string&>& Input::controllerDisconnected() { return state().disconnected; }

// --- raw inputs --------------------------------------------------------------------------

float Input::getAxisRaw(const std::string& name) {
    const RawAxis* axis = rawAxis(name);
    if (!axis) {
        static std::set<std::string> reported;
        if (reported.insert(name).second) Log::warning(cat("Input: unknown input axis \"", name, "\""));
        return 0;
    }
    float best = 0;
    for (auto [neg, pos] : axis->keys) {
        // Both keys of a pair cancel out to 0. Between pairs the first one wins a tie: Left
        // together with D gives -1, as D's +1 is not larger in size.
        const float v = (keyState(pos).held ? 1.0f : 0.0f) - (keyState(neg).held ? 1.0f : 0.0f);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    float stick = padAxisValue(axis->stick);
    if (axis->invert) stick = -stick;
    // The stick counts only when it is pushed further than the keys, so a held key, already at
    // full size, overrides it.
    if (std::fabs(stick) > std::fabs(best)) best = stick;
    return best;
}

bool Input::getButton(const std::string& name) {
    ButtonState b;
    return rawButton(name, b) && b.held;
}

bool Input::getButtonDown(const std::string& name) {
    ButtonState b;
    // Each source counts by itself: with left Ctrl held since frame 10, a mouse click in frame 20
    // is a new "Fire1" press.
    return rawButton(name, b) && isThisFrame(b.downFrame);
}

bool Input::getButtonUp(const std::string& name) {
    ButtonState b;
    return rawButton(name, b) && !b.held && isThisFrame(b.upFrame);
}

// --- text ----------------------------------------------------------------------------------

std::string Input::textThisFrame() { return isThisFrame(state().textFrame) ? state().text : std::string(); }
Event<const std::string&>& Input::textEntered() { return state().textEntered; }
// SDL sends text events only while text input is on; key events come either way.
void Input::startTextInput() { SDL_StartTextInput(); }
void Input::stopTextInput() { SDL_StopTextInput(); }

}  // namespace engine
