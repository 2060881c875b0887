// The input bindings as the controls panel changes them, written to the player's file and
// read back. The input's first bytes are changes (which action, which binding, the key or
// pad part a player pressed: any SDL key a keyboard can send, any controller button or
// axis), the rest a bindings file to start from (the defaults when it is refused). What
// the safe writer puts in the data folder must read back to the very same bindings.
#include <SDL.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputMapping.h"

using engine::InputBinding;
using engine::InputBindings;
using engine::InputMapping;
namespace fs = std::filesystem;

namespace {

// A key as a keyboard sends it: a key of the layout (from a scan code; one without a
// character, or a key the driver does not know: keycode 0), or a character key of some
// other layout (its keycode is the character, a letter's in lower case; never half
// of a surrogate pair).
int pressedKey(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) {
        // A key without a character in the layout comes as its scan code, marked.
        const auto code = static_cast<SDL_Scancode>(in.ConsumeIntegralInRange(1, SDL_NUM_SCANCODES - 1));
        const int key = SDL_GetKeyFromScancode(code);
        return key == 0 && in.ConsumeBool() ? SDL_SCANCODE_TO_KEYCODE(code) : key;
    }
    int c = in.ConsumeIntegralInRange(0x21, 0x2FFFF);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xE000;
    return c;
}

// One change as the controls panel makes it (which never takes keycode 0, a key the
// keyboard's driver does not know).
void change(InputBindings& b, FuzzedDataProvider& in) {
    if (b.actions.empty()) return;
    engine::InputAction& a = b.actions[in.ConsumeIntegralInRange<std::size_t>(0, b.actions.size() - 1)];
    InputBinding made;
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: made = InputBinding::key(pressedKey(in)); break;
        case 1:
            if (a.axis) {
                made = {InputBinding::Source::KeyPair, pressedKey(in), 0, false};
                made.positive = pressedKey(in);
            } else {
                made = InputBinding::key(pressedKey(in));
            }
            break;
        case 2: made = InputBinding::padButton(in.ConsumeIntegralInRange(0, SDL_CONTROLLER_BUTTON_MAX - 1)); break;
        default: made = InputBinding::padAxis(in.ConsumeIntegralInRange(0, SDL_CONTROLLER_AXIS_MAX - 1), in.ConsumeBool());
    }
    if ((made.source == InputBinding::Source::Key || made.source == InputBinding::Source::KeyPair) &&
        (made.code == 0 || (made.source == InputBinding::Source::KeyPair && made.positive == 0)))
        return;
    if (!a.bindings.empty() && in.ConsumeBool())
        a.bindings[in.ConsumeIntegralInRange<std::size_t>(0, a.bindings.size() - 1)] = made;
    else
        a.bindings.insert(a.bindings.begin(), made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::setConsoleOutput(false);
        // The keyboard's keymap comes with the video subsystem (SDL's default one here).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::abort();
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "bindings-writer-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        engine::Application::setDataPath(pattern);
        return true;
    }();
    (void)ready;
    FuzzedDataProvider in(data, size);
    const std::size_t changes = in.ConsumeIntegralInRange<std::size_t>(0, 8);
    std::string plan = in.ConsumeBytesAsString(changes * 8);
    const std::string text = in.ConsumeRemainingBytesAsString();
    std::string error;
    InputBindings b = InputBindings::parse(text, "fuzz.json", error).value_or(InputBindings::defaults());
    FuzzedDataProvider steps(reinterpret_cast<const std::uint8_t*>(plan.data()), plan.size());
    for (std::size_t i = 0; i < changes; ++i) change(b, steps);

    InputMapping::setBindings(b);
    if (!InputMapping::saveBindings()) std::abort();  // the data folder is there and writable
    const std::string path = InputMapping::playerBindingsPath();
    const std::optional<InputBindings> back = InputBindings::load(path, error);
    if (!back) {  // what was written is read
        std::fprintf(stderr, "the written bindings are not read back: %s\n", error.c_str());
        std::abort();
    }
    if (*back != b) {  // to the same bindings
        std::fprintf(stderr, "the bindings read back differ from the written ones:\n%s\n%s", b.toJson().c_str(),
                     back->toJson().c_str());
        std::abort();
    }
    if (!InputMapping::loadBindingsFile(path) || InputMapping::bindings() != b) std::abort();
    return 0;
}
