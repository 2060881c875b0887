// Feeds arbitrary text to the bindings reader (assets/input_bindings.json or
// the player's copy). A file is refused with a message naming it, or it is
// taken by the input-mapping service and every action reads without harm.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/InputBindings.h"
#include "engine/input/InputMapping.h"

using engine::InputBindings;
using engine::InputMapping;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<InputBindings> b = InputBindings::parse(text, "fuzz.json", error);
    if (!b) {
        if (error.rfind("fuzz.json", 0) != 0) std::abort();
        return 0;
    }
    if (b->players < 1 || b->players > 16) std::abort();
    InputMapping::setBindings(*b);
    if (InputMapping::playerCount() != b->players || InputMapping::bindings() != *b) std::abort();
    for (int id = 0; id < InputMapping::playerCount(); ++id) {
        const engine::InputPlayer* p = InputMapping::player(id);
        for (const auto& a : b->actions) {
            const float v = p->getAxisRaw(a.name);
            if (!(v >= -1 && v <= 1)) std::abort();
            (void)p->getButton(a.name);
            (void)p->getButtonDown(a.name);
            (void)p->getButtonUp(a.name);
        }
    }
    return 0;
}
