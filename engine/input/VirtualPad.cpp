#include "engine/input/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

VirtualPad::~VirtualPad() { disconnect(); }

bool VirtualPad::connect(std::string& error) {
    if (joystick_) return true;
    // Scripted pads must be heard whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = kName;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    // Values can only be set on an open joystick; opening it also makes SDL
    // turn its changes into events at each pump.
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        error = SDL_GetError();
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return false;
    }
    instance_ = SDL_JoystickInstanceID(joystick_);
    return true;
}

void VirtualPad::disconnect() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Device indices move as joysticks come and go: find ours by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    instance_ = -1;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::setButton(int sdlButton, bool down) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualButton(joystick_, sdlButton, down ? SDL_PRESSED : SDL_RELEASED);
    // SDL reads a virtual pad's state once a pump, so a press let go before the pump would
    // make no event at all; a real pad reports both. Each change becomes its event now.
    SDL_JoystickUpdate();
}

void VirtualPad::setAxis(int sdlAxis, float value) {
    if (!joystick_) return;
    Sint16 raw;
    if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // SDL maps a virtual trigger's full joystick range onto the trigger's 0..1.
        const float t = std::clamp(value, 0.0f, 1.0f);
        raw = static_cast<Sint16>(std::lround(t * 65535.0f - 32768.0f));
    } else {
        raw = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    SDL_JoystickSetVirtualAxis(joystick_, sdlAxis, raw);
}

}  // namespace engine
