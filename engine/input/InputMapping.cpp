/*
 * Answers action queries by reading the device state that Input keeps for each binding and merging
 * it with the values set by on-screen controls. One Mapping object, shared by players and service,
 * holds the bindings, those values and the player handles. A query looks the action up by name,
 * then takes the strongest value for an axis, or the joined held state and the latest press and
 * release frames for a button. Loading replaces the bindings and notes whether the player's own
 * file was unreadable, which the next save acts on.
 */
#include "engine/input/InputMapping.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

using Source = InputBinding::Source;
using ButtonState = Input::ButtonState;

// The two parts are kept apart, so letting go of the button brings back whatever axis value is
// still set.
struct Virtual {
    float axis = 0;
    ButtonState button;
};

struct Mapping {
    InputBindings bindings = InputBindings::defaults();
    bool ownFileWrong = false;  // the player's file did not load: it is kept aside before it is replaced
    // Keyed by action name and left alone by setBindings, so on-screen values carry over to new
    // bindings.
    std::map<std::string, Virtual, std::less<>> virtuals;
    // Handles given out by player() are raw pointers to these heap objects; makePlayers destroys
    // them and so ends the handles' life.
    std::vector<std::unique_ptr<InputPlayer>> players;
    void makePlayers() {
        players.clear();
        for (int i = 0; i < bindings.players; ++i) players.push_back(std::make_unique<InputPlayer>(i));
    }
    Mapping() { makePlayers(); }
};

// Built on the first call with the default bindings, so queries work before any file has been
// loaded.
Mapping& mapping() {
    static Mapping m;
    return m;
}

const InputAction* actionNamed(const std::string& name) {
    const InputAction* a = mapping().bindings.find(name);
    if (!a) {
        // Queries tend to repeat every frame; the set limits the warning to one for each unknown
        // name.
        static std::set<std::string> reported;
        if (reported.insert(name).second) Log::warning(cat("Input: no action named \"", name, "\""));
    }
    return a;
}

float valueOf(const InputBinding& b) {
    switch (b.source) {
        case Source::Key: return Input::keyState(b.code).held ? 1.0f : 0.0f;
        case Source::KeyPair:
            // D held alone gives 1 - 0 = 1, A alone 0 - 1 = -1, and both together 1 - 1 = 0.
            return (Input::keyState(b.positive).held ? 1.0f : 0.0f) - (Input::keyState(b.code).held ? 1.0f : 0.0f);
        case Source::Mouse: return Input::mouseState(b.code).held ? 1.0f : 0.0f;
        case Source::PadButton: return Input::padButtonState(b.code).held ? 1.0f : 0.0f;
        case Source::PadAxis: {
            const float v = Input::padAxisValue(b.code);
            return b.invert ? -v : v;
        }
    }
    return 0;
}

ButtonState stateOf(const InputBinding& b) {
    switch (b.source) {
        case Source::Key: return Input::keyState(b.code);
        case Source::KeyPair: {
            ButtonState n = Input::keyState(b.code), p = Input::keyState(b.positive);
            // The later frame of the two keys counts: A pressed in frame 10 and D in frame 12
            // gives downFrame 12.
            return {n.held || p.held, std::max(n.downFrame, p.downFrame), std::max(n.upFrame, p.upFrame)};
        }
        case Source::Mouse: return Input::mouseState(b.code);
        case Source::PadButton: return Input::padButtonState(b.code);
        case Source::PadAxis: return Input::padAxisButtonState(b.code);
    }
    return {};
}

const Virtual* virtualOf(const InputAction& a) {
    auto& v = mapping().virtuals;
    auto it = v.find(a.name);
    return it == v.end() ? nullptr : &it->second;
}

// Pressing a second binding while the first is held moves downFrame on, so it counts as a new
// press. Releasing one of them leaves held true, which getButtonUp checks.
ButtonState actionState(const InputAction& a) {
    ButtonState out;
    if (const Virtual* v = virtualOf(a)) out = v->button;
    for (const InputBinding& b : a.bindings) {
        const ButtonState s = stateOf(b);
        out.held = out.held || s.held;
        out.downFrame = std::max(out.downFrame, s.downFrame);
        out.upFrame = std::max(out.upFrame, s.upFrame);
    }
    return out;
}

}  // namespace

float InputPlayer::getAxisRaw(const std::string& action) const {
    const InputAction* a = actionNamed(action);
    if (!a || !hasDevices()) return 0;
    float best = 0;
    // A held on-screen button hides the on-screen axis value and counts as a full 1.
    if (const Virtual* v = virtualOf(*a)) best = v->button.held ? 1.0f : v->axis;
    for (const InputBinding& b : a->bindings) {
        const float v = valueOf(b);
        // The comparison is strict, so on a tie the earlier one stays: -1 from the first binding
        // beats 1 from the second. A stick at 0.4 loses to a key's -1.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

bool InputPlayer::getButton(const std::string& action) const {
    const InputAction* a = actionNamed(action);
    if (!a || !hasDevices()) return false;
    // The merged value decides, not the single keys: opposite keys held together cancel out and
    // read as not held.
    if (a->axis) return getAxisRaw(action) != 0;
    return actionState(*a).held;
}

bool InputPlayer::getButtonDown(const std::string& action) const {
    const InputAction* a = actionNamed(action);
    if (!a || !hasDevices()) return false;
    // An axis is down when it leaves 0: opposite keys pressed together leave it at 0.
    if (a->axis && getAxisRaw(action) == 0) return false;
    // For a button action held is not consulted, so a press already released within the same frame
    // still counts.
    return Input::isThisFrame(actionState(*a).downFrame);
}

bool InputPlayer::getButtonUp(const std::string& action) const {
    const InputAction* a = actionNamed(action);
    if (!a || !hasDevices()) return false;
    const ButtonState s = actionState(*a);
    if (a->axis) return getAxisRaw(action) == 0 && Input::isThisFrame(s.upFrame);
    return !s.held && Input::isThisFrame(s.upFrame);
}

InputPlayer* InputMapping::player(int id) {
    auto& p = mapping().players;
    // The sign is tested before the cast, as a negative id would otherwise turn into a huge index.
    return id >= 0 && static_cast<std::size_t>(id) < p.size() ? p[static_cast<std::size_t>(id)].get() : nullptr;
}

int InputMapping::playerCount() { return static_cast<int>(mapping().players.size()); }

const InputBindings& InputMapping::bindings() { return mapping().bindings; }

void InputMapping::setBindings(InputBindings bindings) {
    Mapping& m = mapping();
    const int before = static_cast<int>(m.players.size());
    m.bindings = std::move(bindings);
    // Player handles stay valid as long as the number of players does not change.
    if (m.bindings.players != before) m.makePlayers();
}

bool InputMapping::loadBindingsFile(const std::string& path) {
    std::string error;
    auto b = InputBindings::load(path, error);
    if (!b) {
        Log::error(cat("Input bindings: ", error));
        return false;
    }
    setBindings(std::move(*b));
    return true;
}

std::string InputMapping::playerBindingsPath() {
    return (std::filesystem::path(Application::dataPath()) / "input_bindings.json").string();
}

bool InputMapping::saveBindings() {
    namespace fs = std::filesystem;
    const std::string path = playerBindingsPath();
    // The rename must come before the write, which puts new text under the same path. Clearing the
    // flag keeps a second save from moving the good file over the ".bad" one.
    if (mapping().ownFileWrong) {
        std::error_code ec;
        fs::rename(path, path + ".bad", ec);
        if (!ec) Log::warning(cat("Input bindings: the file that could not be read is kept as ", path, ".bad"));
        mapping().ownFileWrong = false;
    }
    try {
        writeFileSafely(path, bindings().toJson());
    } catch (const FileWriteError& e) {
        Log::error(cat("Input bindings: ", path, " cannot be written: ", e.what()));
        return false;
    }
    return true;
}

void InputMapping::setVirtualAxis(const std::string& action, float value) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    auto& virtuals = mapping().virtuals;
    auto it = virtuals.find(action);
    if (it == virtuals.end()) {
        // A missing entry already reads as 0, so none is made for it.
        if (v == 0) return;
        it = virtuals.emplace(action, Virtual{}).first;
    }
    it->second.axis = v;
}

void InputMapping::setVirtualButton(const std::string& action, bool held) {
    auto& virtuals = mapping().virtuals;
    auto it = virtuals.find(action);
    if (it == virtuals.end()) {
        if (!held) return;
        it = virtuals.emplace(action, Virtual{}).first;
    }
    ButtonState& b = it->second.button;
    // A control may report its state every frame; without this return each repeat would stamp a
    // new frame and look like a new press.
    if (held == b.held) return;
    b.held = held;
    (held ? b.downFrame : b.upFrame) = Input::frame();
}

void InputMapping::clearVirtual() {
    for (auto& [name, v] : mapping().virtuals) {
        v.axis = 0;
        // Going through the setter stamps the release frame, so getButtonUp sees it. The name
        // already has an entry, so the map does not change during the loop.
        setVirtualButton(name, false);
    }
}

void InputMapping::loadBindings() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path own = playerBindingsPath();
    // With the error code a failed check does not throw; it counts as no own file.
    const bool ownFile = fs::exists(own, ec);
    const std::string path = ownFile ? own.string() : Assets::path("input_bindings.json");
    mapping().ownFileWrong = false;
    if (!loadBindingsFile(path)) {
        // Only the player's own file is marked, so a faulty shipped file never leads saveBindings
        // to rename anything. Either failure falls back to the built-in defaults.
        mapping().ownFileWrong = ownFile;
        Log::warning("Input bindings: using the default bindings");
        setBindings(InputBindings::defaults());
    }
}

}  // namespace engine
