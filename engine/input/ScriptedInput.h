#pragma once
// Scripted input (build/game --input FILE): real SDL events pushed into SDL's
// queue before the event pump of their frame, so they travel the same path as
// a player's input. One event a line, frames counted from 0:
//
//   <frame> key down|up <SDL key name, the rest of the line, such as Left Ctrl>
//   <frame> text <UTF-8 text, the rest of the line>
//   <frame> mouse move <x> <y>              window pixels
//   <frame> mouse down|up left|right
//   <frame> touch down|move|up <finger> <x 0..1> <y 0..1>
//   <frame> pad connect|disconnect          a virtual game controller
//   <frame> pad button down|up <SDL controller button name>
//   <frame> pad axis <SDL controller axis name> <-1..1>   (triggers 0..1)
//   <frame> window focus lost|gained       the application pauses while the window has no focus
//   <frame> quit
//
// Blank lines are skipped. '#' starts a comment when it begins a line or
// follows a blank, except in the text of a "text" line and where it is part of
// a key name ("Keypad #"). Frames never go down from one line to the next.
// Lines are checked as a whole before the run starts: a key that is pressed
// twice, a finger or pad that is used before it is down or connected, and
// anything malformed is an error naming the line.
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class VirtualPad;

struct ScriptedEvent {
    enum class Kind { KeyDown, KeyUp, Text, MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp,
                      PadConnect, PadDisconnect, PadButtonDown, PadButtonUp, PadAxis, FocusLost, FocusGained,
                      Quit };
    long long frame = 0;
    int line = 0;
    Kind kind = Kind::Quit;
    int code = 0;          // keycode, mouse button, controller button or axis
    long long finger = 0;
    float x = 0, y = 0;    // mouse pixels, touch 0..1, axis value in x
    std::string text;
};

class ScriptedInput {
public:
    ScriptedInput();
    ~ScriptedInput();
    ScriptedInput(ScriptedInput&&) noexcept;
    ScriptedInput& operator=(ScriptedInput&&) noexcept;

    // Null with `error` set to "SOURCE:LINE: what is wrong".
    static std::optional<ScriptedInput> parse(std::istream& in, const std::string& source, std::string& error);
    static std::optional<ScriptedInput> load(const std::string& path, std::string& error);

    const std::vector<ScriptedEvent>& events() const { return events_; }

    // Pushes the events of `frame` into SDL's queue (and plugs the virtual pad
    // in or out). Call once per frame, before that frame's event pump.
    void inject(long long frame);
    bool finished() const { return next_ >= events_.size(); }

    // Pushes one event now, the way inject() pushes those of a frame: for a
    // program that decides its input as it plays (the autoplay bot). The event
    // is not checked against earlier ones; the caller keeps its keys paired.
    void send(const ScriptedEvent& event);
    // The keycode of an SDL key name ("Left Shift", "Return"), 0 for an unknown name.
    static int keyCode(const std::string& name);

private:
    std::vector<ScriptedEvent> events_;
    std::size_t next_ = 0;
    std::unique_ptr<VirtualPad> pad_;
    // What has been injected so far, for the fields of the events.
    int mouseX_ = 0, mouseY_ = 0;
    unsigned mouseButtons_ = 0;
    unsigned short modifiers_ = 0;
    std::vector<std::pair<long long, std::pair<float, float>>> fingers_;
};

}  // namespace engine
