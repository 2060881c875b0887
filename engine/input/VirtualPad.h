#pragma once
// A game controller made in software (SDL's virtual joystick). Plugging it in,
// pressing its buttons and moving its axes reach the game through SDL's own
// controller events, exactly like a real pad: scripted runs use it.
#include <string>

struct _SDL_Joystick;

namespace engine {

class VirtualPad {
public:
    static constexpr const char* kName = "Virtual Controller";

    VirtualPad() = default;
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugs the pad in; its connection events arrive with the next event pump.
    bool connect(std::string& error);
    void disconnect();
    bool connected() const { return joystick_ != nullptr; }

    // By SDL controller button and axis codes. An axis takes -1..1, a trigger 0..1;
    // the change is seen at the next event pump. Each button change is an event of its
    // own, as with a real pad: a press and its release before one pump are both seen.
    void setButton(int sdlButton, bool down);
    void setAxis(int sdlAxis, float value);

private:
    _SDL_Joystick* joystick_ = nullptr;
    int instance_ = -1;
};

}  // namespace engine
