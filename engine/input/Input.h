#pragma once
// The engine's own input: keyboard, mouse, touch and game controllers, fed with
// the SDL events that the platform polls once per frame.
//
// "This frame" means the frame whose event pump delivered the event: a key that
// went down in frame N reads as down in frame N only, and the next frame sees it
// held. The frame is the running world's frame counter; without a world (tests
// that feed events by hand) it is the counter that beginFrame() advances.
//
// Keys are named by their SDL key names ("A", "Left Ctrl", "Space", "F1").
// Controller buttons and axes by SDL's controller names ("a", "start", "dpup",
// "leftx", "lefty", "righttrigger"); axes read -1..1 (triggers 0..1), with SDL's
// own direction (lefty is positive downwards).
//
// The raw inputs of the engine's input settings:
//   axis "Horizontal":  Left/Right, A/D, left stick x
//   axis "Vertical":    Down/Up, S/W, left stick y (up is positive)
//   button "Fire1":     Left Ctrl, left mouse button, pad A
//   button "Vertical":  W, S, Up, Down, d-pad up and down
// A raw axis reads -1, 0 or 1 from keys and the stick value (0 inside the dead
// zone) from a pad; of several sources the one furthest from 0 wins.
//
// Process-wide: there is one keyboard, mouse, touch screen and set of pads, polled
// by the world the platform is attached to.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The kind of device the player used last (on-screen touch controls show for Touch only).
enum class InputDevice { None, Keyboard, Mouse, Pad, Touch };

struct Touch {
    long long fingerId = 0;
    Vec2 position;  // normalised 0..1 across the window, y downwards
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Opens SDL's controller support (so that pads already plugged in and later
    // hot-plugged ones arrive as events). Headless, pad events are taken
    // without window focus. Safe to call more than once.
    static void start();
    // Adds the game controller mappings of a file in SDL's gamecontrollerdb.txt
    // format (one mapping a line, '#' comments) to those SDL knows, later lines
    // winning. Lines for another platform are passed over; a line SDL refuses
    // is reported with its number and skipped. A missing file is no error.
    // At most kMaxControllerMappings are added (SDL looks through those it has
    // for each one added: 100,000 lines took 50 s before the first frame); the
    // rest are skipped with one line. The number of mappings added.
    static constexpr int kMaxControllerMappings = 5000;
    static int loadControllerMappings(const std::string& path);
    // Closes the controllers and forgets every state.
    static void shutdown();
    // Forgets every state: keys up, no touches, nothing held on the controllers
    // (they are reopened as they are plugged in now).
    static void reset();

    // One polled SDL event. Events of types input does not use are ignored.
    static void handleEvent(const SDL_Event& event);
    // Listens to a source of polled events (the platform's per-frame pump).
    static void connect(Event<const SDL_Event&>& events);
    static void disconnect(Event<const SDL_Event&>& events);
    // Advances the frame counter used when no world is running.
    static void beginFrame();
    static long long frame();

    // --- keyboard ------------------------------------------------------------
    static bool getKey(const std::string& name);      // held
    static bool getKeyDown(const std::string& name);  // went down this frame
    static bool getKeyUp(const std::string& name);    // went up this frame
    // Went down or repeated by the keyboard's auto-repeat this frame (text editing keys).
    static bool getKeyRepeat(const std::string& name);
    // True when some key, mouse button, controller button or trigger, or a finger
    // went down this frame.
    static bool anyKeyDown();
    static bool anyKey();  // something of those is held
    // The SDL keycodes and controller buttons that went down this frame (rebinding waits for one).
    static std::vector<int> keysDownThisFrame();
    static std::vector<int> padButtonsDownThisFrame();
    // The SDL keycode of a key name (0 when unknown).
    static int keycodeNamed(const std::string& name);
    static constexpr int kPadAxisCount = 6;  // leftx, lefty, rightx, righty, the two triggers
    static bool isPadTrigger(int sdlAxis);
    // What the player touched last: a key pressed, the mouse moved or clicked, a
    // pad button, trigger or stick pushed past half way, or a finger put down.
    // The mouse events SDL makes up from touches count as touch, not as mouse.
    static InputDevice lastDevice();
    // The device whose controls a prompt names: the one used last (the mouse reads as the
    // keyboard, whose keys the texts name); before any input, a connected pad, else touch
    // where the platform says its main pointer is a finger (a phone's browser), else the
    // keyboard. Never None or Mouse.
    static InputDevice promptDevice();
    // Set by the platform once it knows: the main pointer is a finger. Kept by reset().
    static void setTouchFirst(bool touchFirst);

    // --- pointer -------------------------------------------------------------
    // Window pixels, origin at the top-left corner.
    static Vec2 pointerPosition();
    static bool getMouseButton(MouseButton button);
    static bool getMouseButtonDown(MouseButton button);
    static bool getMouseButtonUp(MouseButton button);
    static Vec2 mouseWheel();  // scrolled this frame

    // --- touch ---------------------------------------------------------------
    // Fingers on the screen, in the order they touched. A finger lifted this
    // frame is still listed (phase Ended) until the next frame.
    static std::vector<Touch> touches();
    static std::size_t touchCount();

    // --- game controllers ------------------------------------------------------
    // One entry per joystick slot: the name of the joystick plugged into it, or
    // an empty text once it has been unplugged (a slot is reused by the next
    // joystick plugged in).
    static std::vector<std::string> joystickNames();
    static std::size_t controllerCount();
    // Rumbles every connected controller that can (0..1 on both motors) for `ms`
    // milliseconds; controllers without motors and scripted pads ignore it.
    static void rumble(float strength, int ms);
    // Of every connected controller: held, down and up this frame (up only once
    // no controller holds the button any more).
    static bool getPadButton(const std::string& name);
    static bool getPadButtonDown(const std::string& name);
    static bool getPadButtonUp(const std::string& name);
    // The value furthest from 0 among the connected controllers.
    static float getPadAxis(const std::string& name);
    static Event<const std::string&>& controllerConnected();     // controller name
    static Event<const std::string&>& controllerDisconnected();

    // --- raw inputs of the engine's input settings -------------------------------
    static float getAxisRaw(const std::string& name);   // "Horizontal", "Vertical"
    static bool getButton(const std::string& name);     // "Fire1", "Vertical"
    static bool getButtonDown(const std::string& name);
    static bool getButtonUp(const std::string& name);

    // --- text --------------------------------------------------------------------
    // The UTF-8 text typed this frame, in order.
    static std::string textThisFrame();
    // Raised for every piece of typed text.
    static Event<const std::string&>& textEntered();
    // Asks the platform for text entry (the on-screen keyboard on phones).
    static void startTextInput();
    static void stopTextInput();

    // Stick values whose size is at most this read as 0.
    static constexpr float kDeadZone = 0.19f;
    // A controller axis bound as a button (a trigger) is pressed from this value on.
    static constexpr float kAxisPressPoint = 0.5f;

    // --- for the input-mapping service ----------------------------------------------
    // By SDL codes; the mapping resolves names once when it loads its bindings.
    struct ButtonState {
        bool held = false;
        long long downFrame = -1;
        long long upFrame = -1;
    };
    static ButtonState keyState(int keycode);
    static ButtonState mouseState(int sdlButton);
    static ButtonState padButtonState(int sdlButton);
    // A controller axis taken as a button: pressed from kAxisPressPoint on.
    static ButtonState padAxisButtonState(int sdlAxis);
    static float padAxisValue(int sdlAxis);  // -1..1, furthest from 0, dead zone applied
    static bool isThisFrame(long long stampedFrame) { return stampedFrame >= 0 && stampedFrame == frame(); }
};

}  // namespace engine
