/*
 * Turns sets of input actions into JSON text and back, and gives bindings a readable name. load()
 * reads a file and hands its bytes to parse(), which checks each field and resolves key, mouse and
 * controller names to SDL codes, so that a finished binding holds numbers only. The parsing
 * helpers throw a Failure at the first problem; parse() catches it and returns its text through
 * the error argument. toJson() goes the other way and must keep writing the field names and
 * spellings that parse() accepts.
 */
#include "engine/input/InputBindings.h"

#include <SDL.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/FileReader.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Source = InputBinding::Source;

// These five builders fill the binding by position: source, code, positive key, invert. Only a key
// pair uses the third value; the others leave it 0.
InputBinding key(SDL_Keycode k) { return {Source::Key, k, 0, false}; }
InputBinding keys(SDL_Keycode negative, SDL_Keycode positive) { return {Source::KeyPair, negative, positive, false}; }
InputBinding mouse(int button) { return {Source::Mouse, button, 0, false}; }
InputBinding padButton(SDL_GameControllerButton b) { return {Source::PadButton, b, 0, false}; }
InputBinding padAxis(SDL_GameControllerAxis a, bool invert = false) { return {Source::PadAxis, a, 0, invert}; }

// Carries a finished message out of the parsing helpers. Only parse() catches it, so keyNamed()
// and parseBinding() must be called from inside its second try block.
struct Failure {
    std::string text;
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Whether SDL's name of the key reads back to it: a key SDL has no name for (a Japanese
// keyboard's Ro key, say), or one whose name is another key's (a second Return key), is
// kept as its keycode.
bool keyByName(int code) {
    // SDL gives an empty string, not null, for a key without a name, so looking at the first
    // character is enough.
    const char* name = SDL_GetKeyName(code);
    return *name && SDL_GetKeyFromName(name) == code;
}

// A number is accepted only for a key that keyByName() turns down. 97 (SDLK_a) is refused, since
// that key has to be written "A"; each key thus has the one form that keyJson() writes.
int keyNamed(const Json& j, const std::string& field, const std::string& where) {
    // The range is tested as long long before the cast, so a number too large for int is refused,
    // not cut down to some other key. 0 is SDLK_UNKNOWN and is left out.
    if (j.is_number_integer() && j.get<long long>() > 0 && j.get<long long>() <= std::numeric_limits<int>::max() &&
        !keyByName(static_cast<int>(j.get<long long>())))
        return static_cast<int>(j.get<long long>());
    // Numbers refused above end up here too, as they are not strings.
    if (!j.is_string())
        throw Failure{where + ", field " + inQuotes(field) + ": expected an SDL key name (or the keycode of a key without one)"};
    const int k = SDL_GetKeyFromName(j.get<std::string>().c_str());
    if (k == SDLK_UNKNOWN)
        throw Failure{where + ", field " + inQuotes(field) + ": unknown key name " + inQuotes(j.get<std::string>())};
    return k;
}

// Reads one object into one binding. Only the key pair depends on axisAction: a button action may
// hold a padAxis, as "Fire1" does in defaults().
InputBinding parseBinding(const Json& b, bool axisAction, const std::string& where) {
    if (!b.is_object()) throw Failure{where + ": expected an object"};
    static const std::set<std::string> known{"key", "negativeKey", "positiveKey", "mouse", "padButton", "padAxis",
                                             "invert"};
    // Unknown fields are refused first, so a misspelt "negativKey" is named in the error instead
    // of being ignored.
    for (auto& [k, v] : b.items())
        if (!known.count(k)) throw Failure{where + ": unknown field " + inQuotes(k)};
    InputBinding out;
    // Counts the kinds of input found. Each kind overwrites out, so the result only means
    // something when the count ends at 1.
    int kinds = 0;
    if (b.contains("key")) {
        out = key(keyNamed(b["key"], "key", where));
        ++kinds;
    }
    // Either field alone enters this branch, so that half a pair gets its own message. A full pair
    // counts as one kind, not two.
    if (b.contains("negativeKey") || b.contains("positiveKey")) {
        if (!axisAction) throw Failure{where + ": a key pair belongs to an axis action; use \"key\""};
        if (!b.contains("negativeKey") || !b.contains("positiveKey"))
            throw Failure{where + ": a key pair needs both \"negativeKey\" and \"positiveKey\""};
        out = keys(keyNamed(b["negativeKey"], "negativeKey", where), keyNamed(b["positiveKey"], "positiveKey", where));
        ++kinds;
    }
    if (b.contains("mouse")) {
        const Json& m = b["mouse"];
        // A value that is not a string becomes an empty name, matches none of the three and ends
        // in the same error as a wrong name.
        const std::string name = m.is_string() ? m.get<std::string>() : "";
        if (name == "left") out = mouse(SDL_BUTTON_LEFT);
        else if (name == "middle") out = mouse(SDL_BUTTON_MIDDLE);
        else if (name == "right") out = mouse(SDL_BUTTON_RIGHT);
        else throw Failure{where + ", field \"mouse\": expected \"left\", \"middle\" or \"right\""};
        ++kinds;
    }
    if (b.contains("padButton")) {
        const Json& p = b["padButton"];
        const int btn = p.is_string() ? SDL_GameControllerGetButtonFromString(p.get<std::string>().c_str())
                                      : SDL_CONTROLLER_BUTTON_INVALID;
        if (btn == SDL_CONTROLLER_BUTTON_INVALID)
            throw Failure{where + ", field \"padButton\": expected an SDL controller button name such as \"a\""};
        out = padButton(static_cast<SDL_GameControllerButton>(btn));
        ++kinds;
    }
    if (b.contains("padAxis")) {
        const Json& p = b["padAxis"];
        const int ax = p.is_string() ? SDL_GameControllerGetAxisFromString(p.get<std::string>().c_str())
                                     : SDL_CONTROLLER_AXIS_INVALID;
        if (ax == SDL_CONTROLLER_AXIS_INVALID)
            throw Failure{where + ", field \"padAxis\": expected an SDL controller axis name such as \"leftx\""};
        bool invert = false;
        if (b.contains("invert")) {
            if (!b["invert"].is_boolean()) throw Failure{where + ", field \"invert\": expected true or false"};
            invert = b["invert"].get<bool>();
        }
        out = padAxis(static_cast<SDL_GameControllerAxis>(ax), invert);
        // An "invert" without a "padAxis" is refused even when it is false: {"key": "A", "invert":
        // false} fails here.
        ++kinds;
    } else if (b.contains("invert")) {
        throw Failure{where + ", field \"invert\": only a \"padAxis\" can be inverted"};
    }
    // {} arrives with 0 and {"key": "A", "mouse": "left"} with 2; both are refused.
    if (kinds != 1)
        throw Failure{where + ": expected exactly one of \"key\", \"negativeKey\"/\"positiveKey\", \"mouse\", "
                              "\"padButton\", \"padAxis\""};
    return out;
}

}  // namespace

// Names are compared exactly, case included. The pointer leads into actions, so don't keep it
// across adding or removing actions.
const InputAction* InputBindings::find(const std::string& name) const {
    for (const InputAction& a : actions)
        if (a.name == name) return &a;
    return nullptr;
}

InputAction* InputBindings::find(const std::string& name) {
    for (InputAction& a : actions)
        if (a.name == name) return &a;
    return nullptr;
}

// A switch that is not listed reads as false, and asking for it does not add it.
bool InputBindings::option(const std::string& name) const {
    auto it = options.find(name);
    return it != options.end() && it->second;
}

namespace {

// The spellings must match those parseBinding() compares with.
const char* mouseName(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return "left";
        case SDL_BUTTON_MIDDLE: return "middle";
        default: return "right";
    }
}

// A key by its SDL name, or by its keycode when the name would not read back to it.
Json keyJson(int code) { return keyByName(code) ? Json(SDL_GetKeyName(code)) : Json(code); }

Json bindingJson(const InputBinding& b) {
    Json j = Json::object();
    switch (b.source) {
        case Source::Key: j["key"] = keyJson(b.code); break;
        case Source::KeyPair:
            j["negativeKey"] = keyJson(b.code);
            j["positiveKey"] = keyJson(b.positive);
            break;
        case Source::Mouse: j["mouse"] = mouseName(b.code); break;
        case Source::PadButton:
            j["padButton"] = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.code));
            break;
        case Source::PadAxis:
            j["padAxis"] = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(b.code));
            // Written only when true, as parseBinding() takes a missing "invert" for false.
            if (b.invert) j["invert"] = true;
            break;
    }
    return j;
}

}  // namespace

std::string InputBindings::toJson() const {
    Json doc = Json::object();
    doc["players"] = players;
    Json list = Json::array();
    for (const InputAction& a : actions) {
        Json bl = Json::array();
        for (const InputBinding& b : a.bindings) bl.push_back(bindingJson(b));
        // The JSON library makes an object of a braced list whose entries are all pairs starting
        // with a string.
        list.push_back(Json{{"name", a.name}, {"type", a.axis ? "axis" : "button"}, {"bindings", bl}});
    }
    doc["actions"] = list;
    if (!options.empty()) doc["options"] = options;
    return doc.dump(2) + "\n";
}

// Text for people, not for the file: a pair of A and D gives "A / D", and a key without a name
// gives "Key " and its keycode. A key that shares its name with another shows that name here,
// though toJson() writes its number.
std::string bindingName(const InputBinding& b) {
    const auto key = [](int code) {
        const char* name = SDL_GetKeyName(code);
        return *name ? std::string(name) : "Key " + std::to_string(code);
    };
    switch (b.source) {
        case Source::Key: return key(b.code);
        case Source::KeyPair: return key(b.code) + " / " + key(b.positive);
        case Source::Mouse: return std::string("Mouse ") + mouseName(b.code);
        case Source::PadButton:
            return std::string("Pad ") +
                   SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.code));
        case Source::PadAxis:
            return std::string("Pad ") + SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(b.code));
    }
    return {};
}

bool isPadBinding(const InputBinding& b) { return b.source == Source::PadButton || b.source == Source::PadAxis; }

InputBindings InputBindings::defaults() {
    InputBindings b;
    b.players = 4;
    // In each pair the negative key comes first, so S and Down stand opposite W and Up. SDL's
    // lefty is positive downwards, hence the invert: pushing the stick up then agrees with W.
    b.actions = {
        {"Move Horizontal", true,
         {keys(SDLK_a, SDLK_d), keys(SDLK_LEFT, SDLK_RIGHT), padAxis(SDL_CONTROLLER_AXIS_LEFTX)}},
        {"Move Vertical", true,
         {keys(SDLK_s, SDLK_w), keys(SDLK_DOWN, SDLK_UP), padAxis(SDL_CONTROLLER_AXIS_LEFTY, true)}},
        {"Fire1", false,
         {key(SDLK_SPACE), key(SDLK_j), mouse(SDL_BUTTON_LEFT), padButton(SDL_CONTROLLER_BUTTON_A),
          padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)}},
        {"Fire2", false,
         {key(SDLK_LSHIFT), key(SDLK_k), mouse(SDL_BUTTON_RIGHT), padButton(SDL_CONTROLLER_BUTTON_B),
          padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)}},
        {"Pause", false, {key(SDLK_ESCAPE), key(SDLK_p), padButton(SDL_CONTROLLER_BUTTON_START)}},
    };
    return b;
}

// Stops at the first problem, sets error and returns nothing; on success error is left untouched.
// Unknown fields of the document or of an action are passed over, unlike those of a binding.
std::optional<InputBindings> InputBindings::parse(const std::string& text, const std::string& file,
                                                  std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {  // malformed, or a number too large for a double
        error = file + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
    try {
        if (!doc.is_object()) throw Failure{file + ": expected an object with \"actions\""};
        // Filled locally, so a failure halfway hands out no partial set. Without "players" the
        // struct's own default stays.
        InputBindings out;
        if (doc.contains("players")) {
            const Json& p = doc["players"];
            if (!p.is_number_integer() || p.get<int>() < 1 || p.get<int>() > 16)
                throw Failure{file + ", field \"players\": expected a whole number from 1 to 16"};
            out.players = p.get<int>();
        }
        if (!doc.contains("actions") || !doc["actions"].is_array())
            throw Failure{file + ", field \"actions\": expected a list of actions"};
        const Json& list = doc["actions"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& a = list[i];
            // Entries are counted from 0 and named by number only until the name is known; later
            // messages use the name.
            const std::string at = file + ", action " + std::to_string(i);
            if (!a.is_object()) throw Failure{at + ": expected an object"};
            if (!a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
                throw Failure{at + ", field \"name\": expected the action's name"};
            InputAction action;
            action.name = a["name"].get<std::string>();
            const std::string where = file + ", action " + inQuotes(action.name);
            // find() returns the first match, so a second action of the same name could never be
            // reached by name.
            if (out.find(action.name)) throw Failure{where + ": the action is listed twice"};
            // A missing type and one that is not a string both become empty and fail the check
            // below.
            const std::string type = a.contains("type") && a["type"].is_string() ? a["type"].get<std::string>() : "";
            if (type != "axis" && type != "button")
                throw Failure{where + ", field \"type\": expected \"axis\" or \"button\""};
            action.axis = type == "axis";
            if (!a.contains("bindings") || !a["bindings"].is_array())
                throw Failure{where + ", field \"bindings\": expected a list of bindings"};
            // An empty list is accepted and gives an action without bindings.
            const Json& bl = a["bindings"];
            for (std::size_t k = 0; k < bl.size(); ++k)
                action.bindings.push_back(
                    parseBinding(bl[k], action.axis, where + ", field \"bindings\" entry " + std::to_string(k)));
            out.actions.push_back(std::move(action));
        }
        if (doc.contains("options")) {
            const Json& o = doc["options"];
            if (!o.is_object()) throw Failure{file + ", field \"options\": expected an object of true/false switches"};
            for (auto& [name, v] : o.items()) {
                if (!v.is_boolean())
                    throw Failure{file + ", field \"options\", switch " + inQuotes(name) + ": expected true or false"};
                out.options[name] = v.get<bool>();
            }
        }
        return out;
    } catch (const Failure& f) {
        // Both handlers fall through to the empty return at the end.
        error = f.text;
    } catch (const Json::exception& e) {
        error = file + ": " + e.what();
    }
    return std::nullopt;
}

// The path also serves as the file name in parse()'s messages. A file that can't be read is an
// error here, and error then holds the reader's text.
std::optional<InputBindings> InputBindings::load(const std::string& path, std::string& error) {
    const FileRead read = readWholeFile(path);
    if (!read) {
        error = read.error(path);
        return std::nullopt;
    }
    return parse(read.bytes, path, error);
}

}  // namespace engine
