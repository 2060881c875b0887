/*
 * Turns an animator's JSON text into a controller and works out what a clip shows at a given time.
 * load reads the file and hands its text to parse, which builds parameters, clips, states and
 * transitions in that order, because later parts refer to earlier ones by name. Those names become
 * list indexes here, so Animator can follow them at run time without looking anything up. A
 * problem found in the description ends the reading with a null result and a message naming the
 * place.
 */
#include "engine/render/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/render/Sprite.h"

namespace engine {

using OJson = nlohmann::ordered_json;

// Blends linearly between the two keys around t and holds the first or last key outside them. With
// value 0 at time 0 and value 10 at time 2, t = 0.5 gives a share of 0.25 and so 2.5. out needs
// room for count floats, and is left untouched when there are no keys.
void AnimationClip::Track::sample(float t, float* out) const {
    if (keys.empty()) return;
    const Key* a = &keys.front();
    const Key* b = a;
    if (t <= keys.front().time) {
        b = a;
    } else if (t >= keys.back().time) {
        a = b = &keys.back();
    } else {
        // Stops at the first key not before t. Two keys with the same time therefore make a jump:
        // at that very time the first one's value is reached, and just after it blending starts
        // from the second.
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (keys[i].time >= t) {
                a = &keys[i - 1];
                b = &keys[i];
                break;
            }
    }
    const float span = b->time - a->time;
    // The span is 0 when both ends are the same key, as outside the track; the test avoids
    // dividing by it.
    const float f = span > 0 ? (t - a->time) / span : 0.0f;
    for (int i = 0; i < count; ++i) out[i] = a->values[i] + (b->values[i] - a->values[i]) * f;
}

// Gives -1 for a clip without frames, and frame 0 for times below zero.
int AnimationClip::frameAt(float t) const {
    if (frames.empty()) return -1;
    const int n = static_cast<int>(frames.size());
    // The small addition keeps rounding in the summed time from showing a frame late: at rate 10,
    // time 0.299995 gives 2.99995, which still counts as frame 3.
    int i = static_cast<int>(std::floor(std::max(0.0f, t) * rate + 1e-4f));
    // With 4 frames, a running count of 5 shows frame 1 in a looping clip and the last frame, 3,
    // otherwise.
    return loop ? i % n : std::min(i, n - 1);
}

int AnimatorController::stateIndex(const std::string& stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(const std::string& parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {

// Carries the file name and the error text through the helpers. It holds references, so both
// strings must outlive it.
struct Reader {
    const std::string& file;
    std::string& error;
    bool fail(const std::string& where, const std::string& what) {
        // The first problem is the one reported; later calls do not overwrite it. Returning false
        // lets callers report and leave in one statement.
        if (error.empty()) error = file + ": " + where + ": " + what;
        return false;
    }
};

// Accepts one name or a list of names, and appends to clip.frames in the order given. A single
// name can add several frames when it stands for a numbered series in a sheet.
bool readFrames(Reader& rd, const std::string& where, const OJson& j, AnimationClip& clip) {
    auto one = [&](const std::string& name) -> bool {
        std::string why;
        // Split at the last slash, so the sheet's own name may contain folders: "a/b/run" is
        // series "run" in sheet "a/b".
        const auto slash = name.rfind('/');
        if (slash != std::string::npos) {
            // The error code form of exists() reports a file system problem as false instead of
            // throwing. Without the sheet's picture the name falls through to the plain sprite
            // lookup below.
            std::error_code ec;
            // "SHEET/NAME" with frames NAME_0, NAME_1, ... in the sheet
            auto sheet = std::filesystem::exists(Assets::path("sprites/" + name.substr(0, slash) + ".png"), ec)
                             ? Assets::get<SpriteSheet>("sheet", name.substr(0, slash), &why)
                             : nullptr;
            // A frame with exactly this name wins over a numbered series, and is then loaded as a
            // single sprite below.
            if (sheet && !sheet->find(name.substr(slash + 1))) {
                auto frames = spriteFrames(*sheet, name.substr(slash + 1));
                if (!frames.empty()) {
                    clip.frames.insert(clip.frames.end(), frames.begin(), frames.end());
                    return true;
                }
            }
        }
        auto s = Assets::get<Sprite>("sprite", name, &why);
        if (!s) return rd.fail(where + ": field \"frames\"", "sprite \"" + name + "\": " + why);
        clip.frames.push_back(std::move(s));
        return true;
    };
    if (j.is_string()) return one(j.get<std::string>());
    if (!j.is_array()) return rd.fail(where + ": field \"frames\"", "expected a sprite name or a list of them, got " + j.dump());
    for (const auto& f : j) {
        if (!f.is_string()) return rd.fail(where + ": field \"frames\"", "expected sprite names, got " + f.dump());
        if (!one(f.get<std::string>())) return false;
    }
    return true;
}

// Reads each property's keys into a track. Tracks join the clip one at a time, so a failure can
// leave earlier ones in it; parse then drops the whole controller.
bool readTracks(Reader& rd, const std::string& where, const OJson& j, AnimationClip& clip) {
    if (!j.is_object()) return rd.fail(where + ": field \"tracks\"", "expected {PROPERTY: [[time, values...], ...]}");
    for (auto& [prop, keys] : j.items()) {
        const std::string at = where + ": track \"" + prop + "\"";
        if (!keys.is_array() || keys.empty()) return rd.fail(at, "expected a list of keys [time, values...]");
        AnimationClip::Track track;
        track.property = prop;
        // -1 means no key has been read yet; the first key sets how many values all the others
        // must have.
        track.count = -1;
        float last = -1;
        for (const auto& k : keys) {
            // A key is its time followed by its values: [0.5, 1, 0] is two values at 0.5 s. The
            // limit of four values matches the buffer that Animator::apply gives to sample.
            if (!k.is_array() || k.size() < 2 || k.size() > 5 ||
                !std::all_of(k.begin(), k.end(), [](const OJson& v) { return v.is_number(); }))
                return rd.fail(at, "expected a key [time, 1 to 4 numbers], got " + k.dump());
            const int n = static_cast<int>(k.size()) - 1;
            if (track.count >= 0 && n != track.count) return rd.fail(at, "every key needs the same number of values, got " + k.dump());
            track.count = n;
            AnimationClip::Key key;
            key.time = k[0].get<float>();
            // sample relies on this order when it searches for the keys around a time. Equal times
            // are allowed, which is how a track can jump.
            if (key.time < last) return rd.fail(at, "keys must be in time order, got " + k.dump());
            last = key.time;
            for (int i = 0; i < n; ++i) key.values[i] = k[static_cast<std::size_t>(i) + 1].get<float>();
            track.keys.push_back(key);
        }
        // The clip lasts at least until the latest last key among its tracks.
        clip.length = std::max(clip.length, track.keys.back().time);
        clip.tracks.push_back(std::move(track));
    }
    return true;
}

}  // namespace

// Clears error first, then returns the controller, or null with error set when the text is
// refused. The ordered JSON type keeps the file's order, so parameter, clip and state indexes
// follow the order in which they are written. Keys it does not know are ignored.
std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& file,
                                                              std::string& error) {
    error.clear();
    Reader rd{file, error};
    OJson doc;
    try {
        doc = OJson::parse(text);
    } catch (const std::exception& e) {
        error = file + ": not valid JSON: " + e.what();
        return nullptr;
    }
    if (!doc.is_object()) {
        rd.fail("top level", "expected an object with \"states\"");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();

    if (doc.contains("parameters")) {
        const auto& ps = doc["parameters"];
        // The comma form used from here on records the message through fail and then returns null,
        // as the result type needs a pointer rather than fail's false.
        if (!ps.is_object()) return rd.fail("field \"parameters\"", "expected {NAME: \"bool\" or \"trigger\"}"), nullptr;
        for (auto& [n, kind] : ps.items()) {
            AnimatorParameter p;
            p.name = n;
            if (kind == "bool") p.kind = AnimatorParameterKind::Bool;
            else if (kind == "trigger") p.kind = AnimatorParameterKind::Trigger;
            else return rd.fail("parameter \"" + n + "\"", "expected \"bool\" or \"trigger\", got " + kind.dump()), nullptr;
            c->parameters.push_back(p);
        }
    }

    // Runs parallel to c->clips: a name's position here is the clip's index there, so both must be
    // extended together.
    std::vector<std::string> clipNames;
    if (doc.contains("clips")) {
        const auto& cs = doc["clips"];
        if (!cs.is_object()) return rd.fail("field \"clips\"", "expected {NAME: {...}}"), nullptr;
        for (auto& [n, def] : cs.items()) {
            const std::string where = "clip \"" + n + "\"";
            if (!def.is_object()) return rd.fail(where, "expected an object"), nullptr;
            AnimationClip clip;
            clip.name = n;
            if (def.contains("rate")) {
                // The rate must be above 0 because the clip's length is found below by dividing by
                // it.
                if (!def["rate"].is_number() || def["rate"].get<float>() <= 0)
                    return rd.fail(where + ": field \"rate\"", "expected frames per second above 0, got " + def["rate"].dump()), nullptr;
                clip.rate = def["rate"].get<float>();
            }
            if (def.contains("loop")) {
                if (!def["loop"].is_boolean()) return rd.fail(where + ": field \"loop\"", "expected true or false"), nullptr;
                clip.loop = def["loop"].get<bool>();
            }
            if (def.contains("frames") && !readFrames(rd, where, def["frames"], clip)) return nullptr;
            if (def.contains("tracks") && !readTracks(rd, where, def["tracks"], clip)) return nullptr;
            // The longer of tracks and frames counts: 6 frames at rate 12 last 0.5 s, but a last
            // key at 0.8 makes the clip 0.8 s. This has to follow the reading of rate, frames and
            // tracks.
            clip.length = std::max(clip.length, static_cast<float>(clip.frames.size()) / clip.rate);
            // A written length replaces the computed one, even when shorter. It decides when
            // afterClip transitions may fire and where looping tracks wrap; sprite frames loop by
            // their own number and rate.
            if (def.contains("length")) {
                if (!def["length"].is_number() || def["length"].get<float>() < 0)
                    return rd.fail(where + ": field \"length\"", "expected seconds, got " + def["length"].dump()), nullptr;
                clip.length = def["length"].get<float>();
            }
            clipNames.push_back(n);
            c->clips.push_back(std::move(clip));
        }
    }

    if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
        return rd.fail("field \"states\"", "expected {NAME: {\"clip\": CLIP}, ...} with at least one state"), nullptr;
    for (auto& [n, def] : doc["states"].items()) {
        const std::string where = "state \"" + n + "\"";
        if (n == "Any") return rd.fail(where, "\"Any\" stands for every state in transitions and cannot be a state"), nullptr;
        if (!def.is_object()) return rd.fail(where, "expected an object"), nullptr;
        AnimatorState s;
        s.name = n;
        if (def.contains("clip") && !def["clip"].is_null()) {
            auto it = std::find(clipNames.begin(), clipNames.end(), def["clip"].is_string() ? def["clip"].get<std::string>() : "");
            if (it == clipNames.end()) return rd.fail(where + ": field \"clip\"", "no clip " + def["clip"].dump()), nullptr;
            // Animator uses this index without an upper bound check, so it must come from a name
            // that was found.
            s.clip = static_cast<int>(it - clipNames.begin());
        }
        if (def.contains("speed")) {
            if (!def["speed"].is_number()) return rd.fail(where + ": field \"speed\"", "expected a number"), nullptr;
            // Zero and negative speeds are accepted. Zero holds the state's time still, and below
            // time zero frameAt stays on the first frame.
            s.speed = def["speed"].get<float>();
        }
        c->states.push_back(s);
    }
    // Looked up after all states are read, so the default may be any of them wherever it is
    // written.
    if (doc.contains("default")) {
        const int d = doc["default"].is_string() ? c->stateIndex(doc["default"].get<std::string>()) : -1;
        if (d < 0) return rd.fail("field \"default\"", "no state " + doc["default"].dump()), nullptr;
        c->defaultState = d;
    }

    if (doc.contains("transitions")) {
        const auto& ts = doc["transitions"];
        if (!ts.is_array()) return rd.fail("field \"transitions\"", "expected a list"), nullptr;
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const auto& def = ts[i];
            const std::string where = "transition " + std::to_string(i);
            if (!def.is_object()) return rd.fail(where, "expected an object"), nullptr;
            AnimatorTransition t;
            const std::string from = def.value("from", std::string());
            if (from != "Any") {
                t.from = c->stateIndex(from);
                // Animator reads a from of -1 as any state, and a failed lookup gives -1 too.
                // Without this refusal a misspelled name would match every state.
                if (t.from < 0) return rd.fail(where + ": field \"from\"", "no state \"" + from + "\" (or \"Any\")"), nullptr;
            }
            t.to = def.contains("to") && def["to"].is_string() ? c->stateIndex(def["to"].get<std::string>()) : -1;
            // Animator::enter uses the target as an index unchecked, so a transition without a
            // known target is refused here.
            if (t.to < 0) return rd.fail(where + ": field \"to\"", "no state " + (def.contains("to") ? def["to"].dump() : "given")), nullptr;
            if (def.contains("when")) {
                if (!def["when"].is_object()) return rd.fail(where + ": field \"when\"", "expected {PARAMETER: value}"), nullptr;
                for (auto& [p, v] : def["when"].items()) {
                    AnimatorCondition cond;
                    cond.parameter = c->parameterIndex(p);
                    if (cond.parameter < 0) return rd.fail(where + ": field \"when\"", "no parameter \"" + p + "\""), nullptr;
                    if (!v.is_boolean()) return rd.fail(where + ": field \"when\": \"" + p + "\"", "expected true or false"), nullptr;
                    cond.value = v.get<bool>();
                    // A trigger rests at false, so a condition waiting for false would hold nearly
                    // all the time; only true is accepted.
                    if (c->parameters[static_cast<std::size_t>(cond.parameter)].kind == AnimatorParameterKind::Trigger && !cond.value)
                        return rd.fail(where + ": field \"when\": \"" + p + "\"", "a trigger condition is written true"), nullptr;
                    t.conditions.push_back(cond);
                }
            }
            if (def.contains("afterClip")) {
                if (!def["afterClip"].is_boolean()) return rd.fail(where + ": field \"afterClip\"", "expected true or false"), nullptr;
                t.afterClip = def["afterClip"].get<bool>();
            }
            if (t.conditions.empty() && !t.afterClip)
                return rd.fail(where, "needs \"when\" or \"afterClip\" (it would be taken every frame)"), nullptr;
            c->transitions.push_back(std::move(t));
        }
    }
    return c;
}

// Reads animators/NAME.json from the assets. A missing file gets its own short message; other read
// failures use the reader's text.
std::shared_ptr<AnimatorController> AnimatorController::load(const std::string& name, std::string& error) {
    const std::string file = Assets::path("animators/" + name + ".json");
    const FileRead read = readWholeFile(file);
    if (!read) {
        error = read.status == FileReadStatus::Missing ? "no file " + file : read.error(file);
        return nullptr;
    }
    auto c = parse(read.bytes, file, error);
    // parse does not set the name, so it is given here. Animator uses it to warn only once about a
    // missing parameter per controller name.
    if (c) c->name = name;
    return c;
}

}  // namespace engine
