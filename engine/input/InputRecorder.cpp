/*
 * Turns polled SDL events into the lines of a replayable input script. open() writes the header,
 * beginFrame() sets the frame number that line() puts before an event, record() translates one
 * event, and close() ends the script with a quit. The sets of held keys, buttons and fingers let
 * record() drop presses and releases that do not pair up, since the script's parser refuses them.
 * ReplayHeader::read() takes the header and the frame times back out of such a text.
 */
#include "engine/input/InputRecorder.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/core/Parse.h"

namespace engine {

namespace {

constexpr const char* kHeaderStart = "# replay ";
constexpr const char* kFrameTimeStart = "#dt ";

// Enough digits that the number reads back as the same float.
std::string exact(float v) {
    // Nine significant digits are enough for any float: 1/60 becomes 0.0166666675, while six would
    // give 0.0166667, which is another float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The script's parser refuses a touch position outside 0..1, so one slightly past the edge is
// pulled back: 1.002 becomes 1.
std::string position(float v) { return exact(std::clamp(v, 0.0f, 1.0f)); }

}  // namespace

std::string ReplayHeader::line() const {
    return std::string(kHeaderStart) + "seed=" + std::to_string(seed) + " frame-time=" + exact(frameTime) +
           " build=" + (build.empty() ? "unknown" : build);
}

// Goes through the whole text, as frame times are spread between the events. The first header line
// with a readable seed and a frame time above 0 wins; "#dt" lines before it are skipped, and a
// later one for the same frame replaces the earlier.
std::optional<ReplayHeader> ReplayHeader::read(const std::string& text) {
    std::optional<ReplayHeader> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!out && l.rfind(kHeaderStart, 0) == 0) {
            ReplayHeader h;
            std::istringstream words(l.substr(std::char_traits<char>::length(kHeaderStart)));
            std::string w;
            bool seed = false, time = false;
            while (words >> w) {
                const auto eq = w.find('=');
                if (eq == std::string::npos) continue;
                const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
                if (key == "seed") seed = parseWhole(value, h.seed);
                else if (key == "frame-time") time = parseDecimal(value, h.frameTime) && h.frameTime > 0;
                else if (key == "build") h.build = value;
            }
            if (seed && time) out = h;
        } else if (out && l.rfind(kFrameTimeStart, 0) == 0) {
            std::istringstream words(l.substr(std::char_traits<char>::length(kFrameTimeStart)));
            std::string f, t;
            long long frame = 0;
            float dt = 0;
            if (words >> f >> t && parseWhole(f, frame) && parseDecimal(t, dt) && dt > 0) out->frameTimes[frame] = dt;
        }
    }
    return out;
}

bool InputRecorder::open(const std::string& path, const ReplayHeader& header, std::string& error) {
    close();
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = path + ": cannot be written";
        return false;
    }
    path_ = path;
    header_ = header;
    frame_ = 0;
    quit_ = false;
    out_ << header.line() << "\n";
    return true;
}

// The frame time is compared exactly, since a replay must get the same float; frame_ then numbers
// the lines until the next call.
void InputRecorder::beginFrame(long long frame, float frameTime) {
    frame_ = frame;
    if (out_.is_open() && frameTime != header_.frameTime)
        out_ << kFrameTimeStart << frame << " " << exact(frameTime) << "\n";
}

void InputRecorder::line(const std::string& text) {
    if (out_.is_open()) out_ << frame_ << " " << text << "\n";
}

// Without `always`, a move to where the recorded pointer already is gets left out. From 0, 0 a
// press at 120, 80 gives "mouse move 120 80" and then the press; a release at the same place gives
// no move.
void InputRecorder::mouseAt(int x, int y, bool always) {
    if (!always && x == mouseX_ && y == mouseY_) return;
    mouseX_ = x;
    mouseY_ = y;
    line("mouse move " + std::to_string(x) + " " + std::to_string(y));
}

void InputRecorder::record(const SDL_Event& e) {
    if (!out_.is_open() || quit_) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const int k = e.key.keysym.sym;
            const char* name = SDL_GetKeyName(k);
            // Only keys whose name reads back as the same key can be replayed.
            if (k == SDLK_UNKNOWN || !name || !*name || SDL_GetKeyFromName(name) != k) break;
            // insert() and erase() tell whether the state changed: a second down of a held key, or
            // an up of a key not seen going down, writes nothing, as the parser would stop at such
            // a line.
            if (e.type == SDL_KEYDOWN ? keys_.insert(k).second : keys_.erase(k) > 0)
                line(std::string("key ") + (e.type == SDL_KEYDOWN ? "down " : "up ") + name);
            break;
        }
        case SDL_TEXTINPUT:
            if (e.text.text[0]) line(std::string("text ") + e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; the finger events
            // below already record them.
            if (e.motion.which != SDL_TOUCH_MOUSEID) mouseAt(e.motion.x, e.motion.y, true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = e.button.button;
            if (b != SDL_BUTTON_LEFT && b != SDL_BUTTON_RIGHT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down ? !mouse_.insert(b).second : mouse_.erase(b) == 0) break;
            mouseAt(e.button.x, e.button.y, false);  // where the button went down is part of the press
            line(std::string("mouse ") + (down ? "down " : "up ") + (b == SDL_BUTTON_LEFT ? "left" : "right"));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = e.tfinger.fingerId;
            if (id < 0) break;
            const bool known = fingers_.count(id) > 0;
            const char* what = nullptr;
            if (e.type == SDL_FINGERDOWN && !known) {
                fingers_.insert(id);
                what = "down";
            } else if (e.type == SDL_FINGERMOTION && known) {
                what = "move";
            } else if (e.type == SDL_FINGERUP && known) {
                fingers_.erase(id);
                what = "up";
            }
            if (what)
                line(std::string("touch ") + what + " " + std::to_string(id) + " " + position(e.tfinger.x) + " " +
                     position(e.tfinger.y));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (pad_ < 0) {
                // An added event carries a device index, while the later controller events carry
                // the instance id, so the index is turned into the id here.
                pad_ = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
                if (pad_ >= 0) line("pad connect");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ >= 0 && e.cdevice.which == pad_) {
                line("pad disconnect");
                pad_ = -1;
                // Without this a button held while unplugging could not be recorded as pressed
                // again after the next connect.
                padButtons_.clear();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (pad_ < 0 || e.cbutton.which != pad_) break;
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!name) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down ? padButtons_.insert(e.cbutton.button).second : padButtons_.erase(e.cbutton.button) > 0)
                line(std::string("pad button ") + (down ? "down " : "up ") + name);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (pad_ < 0 || e.caxis.which != pad_) break;
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            const char* name = SDL_GameControllerGetStringForAxis(axis);
            if (!name) break;
            // SDL's axes run from -32768 to 32767: -32768 / 32767 is about -1.00003 and is clamped
            // to -1, the lowest the script takes.
            float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) v = std::max(v, 0.0f);
            line(std::string("pad axis ") + name + " " + exact(v));
            break;
        }
        case SDL_WINDOWEVENT:
            // Only changes are written: the parser starts with the window in focus and refuses a
            // second "lost" or "gained" in a row.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !focusLost_) {
                focusLost_ = true;
                line("window focus lost");
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusLost_) {
                focusLost_ = false;
                line("window focus gained");
            }
            break;
        case SDL_QUIT:
            line("quit");
            quit_ = true;
            break;
        default:
            break;
    }
}

bool InputRecorder::close() {
    if (!out_.is_open()) return true;
    if (!quit_) line("quit");
    // Flushing first makes a failed write of buffered lines show in the stream's state, which is
    // read before the file is closed.
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    return ok;
}

}  // namespace engine
