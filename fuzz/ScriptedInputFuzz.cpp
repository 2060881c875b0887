// Feeds arbitrary text to the scripted-input parser (build/game --input FILE).
// A script is either refused with "SOURCE:LINE: what is wrong", or every event
// it yields is well formed and in frame order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/input/ScriptedInput.h"

using engine::ScriptedEvent;
using engine::ScriptedInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::optional<ScriptedInput> script = ScriptedInput::parse(in, "fuzz.txt", error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    if (!error.empty()) std::abort();
    long long frame = 0;
    int line = 0;
    for (const ScriptedEvent& e : script->events()) {
        if (e.frame < frame || e.line < line || e.frame < 0) std::abort();  // frames and lines never go back
        frame = e.frame;
        line = e.line;
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        using K = ScriptedEvent::Kind;
        if ((e.kind == K::TouchDown || e.kind == K::TouchMove) && (e.x < 0 || e.x > 1 || e.y < 0 || e.y > 1))
            std::abort();
        if (e.kind == K::PadAxis && (e.x < -1 || e.x > 1)) std::abort();
    }
    return 0;
}
