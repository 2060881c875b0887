/*
 * Reads a text script of input events and plays it back as SDL events. Parsing goes line by line:
 * each line is checked against the state that earlier lines built up, and the first error ends it
 * with the source name and line number. The result is a list ordered by frame. During a run,
 * inject() sends the events that have come due, in order, either onto SDL's queue or to a virtual
 * controller. Sending keeps its own record of modifiers, mouse buttons, pointer and fingers, so
 * that each event carries the state a real device would report with it.
 */
#include "engine/input/ScriptedInput.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/input/VirtualPad.h"

namespace engine {

namespace {

using Kind = ScriptedEvent::Kind;

// Thrown by the line checks with the bare message; parse() catches it and puts the source and line
// number in front.
struct LineError {
    std::string text;
};

// A carriage return is not a blank here, so parse() has to take it off the line end itself.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The two indexes close in from both ends; on a string of blanks they meet and the result is
// empty.
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Cuts a comment: a '#' at the start or after a blank.
std::string withoutComment(const std::string& s) {
    // A '#' inside a word is kept: "a#b" stays whole, while "a #b" becomes "a " with its blank.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

// Runs of blanks count as one separator and no empty word is ever returned, so a blank string
// gives an empty list, which callers must test before reading w[0].
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t b = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Splits off the first word; `rest` keeps everything after the one blank that follows it.
std::string firstWord(const std::string& s, std::string& rest) {
    std::size_t b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    std::size_t e = b;
    while (e < s.size() && !isBlank(s[e])) ++e;
    // Exactly one blank is dropped, so "text  hi" with two blanks leaves " hi" and the typed text
    // can begin with a blank. `rest` is written before `s` is read for the return value, so the
    // two must be different strings.
    rest = e < s.size() ? s.substr(e + 1) : std::string();
    return s.substr(b, e - b);
}

// The lead byte tells how many continuation bytes follow; each of them must have the form
// 10xxxxxx. An empty string passes.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t more;
        if (c < 0x80) more = 0;
        else if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if ((c & 0xF0) == 0xE0) more = 2;
        else if (c >= 0xF0 && c <= 0xF4) more = 3;
        else return false;
        // i + more is the index of the character's last byte. A three-byte character at 0 needs
        // index 2, so a string of size 2 is refused here, before the loop below reads past its
        // end.
        if (i + more >= s.size()) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The count includes the subcommand but not the command: "mouse move 10 20" has n = 3.
void expectCount(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw LineError{std::string("expected \"") + usage + "\""};
}

int padButtonNamed(const std::string& name) {
    const int b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) throw LineError{"unknown controller button " + inQuotes(name)};
    return b;
}

// The state that the lines build up, so that impossible sequences are caught early.
struct Checker {
    // What is down at the current line. An insert that adds nothing means a second press without a
    // release, and an erase that removes nothing means a release without a press.
    std::set<int> keys, mouse, padButtons;
    std::set<long long> fingers;
    bool pad = false;
    bool focusLost = false;
    void needPad(const char* what) const {
        if (!pad) throw LineError{std::string(what) + " before \"pad connect\""};
    }
};

// Fills in everything except the frame and line number, which parse() adds. The checker may
// already be changed when this throws; that does no harm, since parse() gives up at the first
// error. "key" and "text" are handled before comments are cut, because a '#' can be a key name or
// part of the text.
ScriptedEvent parseLine(const std::string& body, Checker& st) {
    ScriptedEvent ev;
    std::string rest;
    const std::string command = firstWord(body, rest);
    if (command == "key") {
        std::string name;
        const std::string dir = firstWord(rest, name);
        if (dir != "down" && dir != "up") throw LineError{"expected \"key down|up <key name>\""};
        // Everything after the direction is the name, as names such as "Left Shift" hold blanks.
        name = trim(name);
        // SDL reads a name up to its first NUL: "A\0B" would be taken as A.
        if (name.find('\0') != std::string::npos) throw LineError{"a key name holds a NUL byte"};
        // The whole name is tried first, so "key down #" finds the # key. "key down A # jump"
        // fails as a whole and is tried again as "A".
        SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        if (k == SDLK_UNKNOWN) {  // perhaps a trailing comment
            const std::string shorter = trim(withoutComment(name));
            if (!shorter.empty()) k = SDL_GetKeyFromName(shorter.c_str());
            // Messages further down quote the name that matched; when neither form matched they
            // quote the whole text.
            if (k != SDLK_UNKNOWN) name = shorter;
        }
        // Tested ahead of the unknown-name case, so a missing name is answered with the usage
        // line.
        if (name.empty()) throw LineError{"expected \"key down|up <key name>\""};
        if (k == SDLK_UNKNOWN) throw LineError{"unknown key name " + inQuotes(name)};
        ev.code = k;
        if (dir == "down") {
            // Keys are tracked by keycode, not by spelling: "a" and "A" are the same SDL key, so
            // pressing both in a row is refused.
            if (!st.keys.insert(k).second) throw LineError{"key " + inQuotes(name) + " is already down"};
            ev.kind = Kind::KeyDown;
        } else {
            if (!st.keys.erase(k)) throw LineError{"key " + inQuotes(name) + " is not down"};
            ev.kind = Kind::KeyUp;
        }
        return ev;
    }
    if (command == "text") {
        // The rest is taken as it stands: a '#' and trailing blanks are typed like any other
        // character.
        if (rest.empty()) throw LineError{"expected \"text <UTF-8 text>\""};
        if (!validUtf8(rest)) throw LineError{"the text is not valid UTF-8"};
        ev.kind = Kind::Text;
        ev.text = rest;
        return ev;
    }
    // All the commands below take plain words, so a trailing comment can be cut here once for all
    // of them.
    const std::vector<std::string> w = words(withoutComment(rest));
    if (command == "mouse") {
        if (w.empty()) throw LineError{"expected \"mouse move|down|up ...\""};
        if (w[0] == "move") {
            expectCount(w, 3, "mouse move <x> <y>");
            int x = 0, y = 0;
            if (!parseWhole(w[1], x) || !parseWhole(w[2], y))
                throw LineError{"mouse move needs whole pixel numbers, got " + inQuotes(w[1] + " " + w[2])};
            ev.kind = Kind::MouseMove;
            // Pixels travel as floats, the fields that touch and axis events use too, and send()
            // turns them back into ints. A float holds whole numbers exactly up to 16777216.
            ev.x = static_cast<float>(x);
            ev.y = static_cast<float>(y);
            return ev;
        }
        if (w[0] == "down" || w[0] == "up") {
            expectCount(w, 2, "mouse down|up left|right");
            if (w[1] == "left") ev.code = SDL_BUTTON_LEFT;
            else if (w[1] == "right") ev.code = SDL_BUTTON_RIGHT;
            else throw LineError{"unknown mouse button " + inQuotes(w[1]) + " (left or right)"};
            if (w[0] == "down") {
                if (!st.mouse.insert(ev.code).second) throw LineError{"mouse " + w[1] + " is already down"};
                ev.kind = Kind::MouseDown;
            } else {
                if (!st.mouse.erase(ev.code)) throw LineError{"mouse " + w[1] + " is not down"};
                ev.kind = Kind::MouseUp;
            }
            return ev;
        }
        throw LineError{"expected \"mouse move|down|up ...\", got " + inQuotes(w[0])};
    }
    if (command == "touch") {
        if (w.empty() || (w[0] != "down" && w[0] != "move" && w[0] != "up"))
            throw LineError{"expected \"touch down|move|up <finger> <x> <y>\""};
        expectCount(w, 4, "touch down|move|up <finger> <x> <y>");
        long long finger = 0;
        if (!parseWhole(w[1], finger) || finger < 0)
            throw LineError{"the finger must be a whole number from 0, got " + inQuotes(w[1])};
        float x = 0, y = 0;
        // Touch positions are fractions of the window as in SDL's finger events, so 0.5 0.5 is the
        // middle; both ends of the range are allowed.
        if (!parseDecimal(w[2], x) || !parseDecimal(w[3], y) || x < 0 || x > 1 || y < 0 || y > 1)
            throw LineError{"touch positions run from 0 to 1, got " + inQuotes(w[2] + " " + w[3])};
        ev.finger = finger;
        ev.x = x;
        ev.y = y;
        if (w[0] == "down") {
            if (!st.fingers.insert(finger).second) throw LineError{"finger " + w[1] + " is already down"};
            ev.kind = Kind::TouchDown;
        } else {
            // Both move and up need a finger that is down, but only up removes it, so one press
            // can be followed by many moves.
            if (!st.fingers.count(finger)) throw LineError{"finger " + w[1] + " is not down"};
            if (w[0] == "up") st.fingers.erase(finger);
            ev.kind = w[0] == "up" ? Kind::TouchUp : Kind::TouchMove;
        }
        return ev;
    }
    if (command == "pad") {
        if (w.empty()) throw LineError{"expected \"pad connect|disconnect|button|axis ...\""};
        if (w[0] == "connect") {
            expectCount(w, 1, "pad connect");
            if (st.pad) throw LineError{"the pad is already connected"};
            st.pad = true;
            ev.kind = Kind::PadConnect;
            return ev;
        }
        if (w[0] == "disconnect") {
            expectCount(w, 1, "pad disconnect");
            if (!st.pad) throw LineError{"the pad is not connected"};
            st.pad = false;
            // After a reconnect, a "pad button up" therefore needs a new "down" first.
            st.padButtons.clear();  // unplugging lets go of everything
            ev.kind = Kind::PadDisconnect;
            return ev;
        }
        if (w[0] == "button") {
            if (w.size() < 2 || (w[1] != "down" && w[1] != "up"))
                throw LineError{"expected \"pad button down|up <button name>\""};
            expectCount(w, 3, "pad button down|up <button name>");
            // The name is looked up before the connection is checked, so a misspelt button is
            // reported as such even when no pad is connected.
            ev.code = padButtonNamed(w[2]);
            st.needPad("pad button");
            if (w[1] == "down") {
                if (!st.padButtons.insert(ev.code).second) throw LineError{"pad button " + w[2] + " is already down"};
                ev.kind = Kind::PadButtonDown;
            } else {
                if (!st.padButtons.erase(ev.code)) throw LineError{"pad button " + w[2] + " is not down"};
                ev.kind = Kind::PadButtonUp;
            }
            return ev;
        }
        if (w[0] == "axis") {
            expectCount(w, 3, "pad axis <axis name> <-1..1>");
            ev.code = SDL_GameControllerGetAxisFromString(w[1].c_str());
            if (ev.code == SDL_CONTROLLER_AXIS_INVALID) throw LineError{"unknown controller axis " + inQuotes(w[1])};
            float v = 0;
            if (!parseDecimal(w[2], v) || v < -1 || v > 1)
                throw LineError{"axis values run from -1 to 1, got " + inQuotes(w[2])};
            // Sticks run from -1 to 1, but a trigger rests at 0 and can only be pulled towards 1.
            if ((ev.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || ev.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) && v < 0)
                throw LineError{"trigger values run from 0 to 1, got " + inQuotes(w[2])};
            st.needPad("pad axis");
            ev.kind = Kind::PadAxis;
            ev.x = v;
            return ev;
        }
        throw LineError{"expected \"pad connect|disconnect|button|axis ...\", got " + inQuotes(w[0])};
    }
    if (command == "window") {
        if (w.size() != 2 || w[0] != "focus" || (w[1] != "lost" && w[1] != "gained"))
            throw LineError{"expected \"window focus lost|gained\""};
        const bool lost = w[1] == "lost";
        // A script starts with focus, so its first focus line must be "lost", and after that the
        // two must alternate.
        if (lost == st.focusLost) throw LineError{lost ? "the window has already lost focus" : "the window has focus"};
        st.focusLost = lost;
        ev.kind = lost ? Kind::FocusLost : Kind::FocusGained;
        return ev;
    }
    if (command == "quit") {
        if (!w.empty()) throw LineError{"\"quit\" takes nothing after it"};
        ev.kind = Kind::Quit;
        return ev;
    }
    // A line holding only a frame number gets here, because firstWord() finds no command in it.
    if (command.empty()) throw LineError{"expected an event after the frame"};
    throw LineError{"unknown event " + inQuotes(command) + " (key, text, mouse, touch, pad, window or quit)"};
}

// The window that scripted events are addressed to: the focused one if there is one, else the one
// under the mouse.
Uint32 windowId() {
    if (SDL_Window* w = SDL_GetKeyboardFocus()) return SDL_GetWindowID(w);
    if (SDL_Window* w = SDL_GetMouseFocus()) return SDL_GetWindowID(w);
    // A window in the background has neither focus. SDL numbers windows from 1 up, so trying the
    // low ids finds one that exists; 0 means no window was found.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_GetWindowFromID(id)) return id;
    return 0;
}

// Other keys give 0, which changes nothing when send() sets or clears the bits.
Uint16 modifierOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_LCTRL: return KMOD_LCTRL;
        case SDLK_RCTRL: return KMOD_RCTRL;
        case SDLK_LSHIFT: return KMOD_LSHIFT;
        case SDLK_RSHIFT: return KMOD_RSHIFT;
        case SDLK_LALT: return KMOD_LALT;
        case SDLK_RALT: return KMOD_RALT;
        case SDLK_LGUI: return KMOD_LGUI;
        case SDLK_RGUI: return KMOD_RGUI;
        default: return 0;
    }
}

// SDL copies the event, so the caller's local one may go out of scope. SDL_PushEvent returns 0 for
// an event that a filter dropped, which counts as success here; only a negative result is a
// failure. `quiet` is for callers that log their own message.
bool push(SDL_Event& e, bool quiet = false) {
    e.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&e) >= 0) return true;
    if (!quiet) Log::warning(cat("Scripted input: an event cannot be queued: ", SDL_GetError()));
    return false;
}

// SDL tells fingers apart by touch device and finger id. One fixed device for the whole script
// keeps a finger's down, moves and up together.
constexpr SDL_TouchID kScriptTouch = 1;

}  // namespace

// Defined here because deleting a VirtualPad through a unique_ptr needs its complete type, which
// this file includes.
ScriptedInput::ScriptedInput() = default;
ScriptedInput::~ScriptedInput() = default;
ScriptedInput::ScriptedInput(ScriptedInput&&) noexcept = default;
ScriptedInput& ScriptedInput::operator=(ScriptedInput&&) noexcept = default;

std::optional<ScriptedInput> ScriptedInput::parse(std::istream& in, const std::string& source, std::string& error) {
    ScriptedInput out;
    Checker st;
    std::string line;
    int number = 0;
    long long lastFrame = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the one an
        // editor shows.
        ++number;
        // A file saved by an editor that starts it with a byte order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // Files with Windows line ends leave a '\r' after getline, which a "text" line would
        // otherwise type.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The trimmed copy only decides whether to skip the line; parsing goes on from the
        // untrimmed one.
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        try {
            // Only leading blanks go: the text of a "text" line keeps its trailing ones.
            std::string body;
            const std::string frameWord = firstWord(line, body);
            long long frame = 0;
            if (!parseWhole(frameWord, frame) || frame < 0)
                throw LineError{"expected a frame number from 0 first, got " + inQuotes(frameWord)};
            // Equal frames are allowed and keep their order in the file. inject() stops at the
            // first event of a later frame, so an entry out of order would hold up the ones behind
            // it.
            if (frame < lastFrame)
                throw LineError{"frame " + frameWord + " comes after frame " + std::to_string(lastFrame)};
            ScriptedEvent ev = parseLine(body, st);
            ev.frame = frame;
            ev.line = number;
            lastFrame = frame;
            out.events_.push_back(std::move(ev));
        } catch (const LineError& e) {
            error = source + ":" + std::to_string(number) + ": " + e.text;
            return std::nullopt;
        }
    }
    return out;
}

// The path doubles as the source name, so parse errors read as path, line number and message.
std::optional<ScriptedInput> ScriptedInput::load(const std::string& path, std::string& error) {
    const FileRead read = readWholeFile(path);
    if (!read) {
        error = read.error(path);
        return std::nullopt;
    }
    std::istringstream in(read.bytes);
    return parse(in, path, error);
}

// Gives 0 for a name SDL does not know.
int ScriptedInput::keyCode(const std::string& name) {
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? 0 : static_cast<int>(k);
}

// Sends each event once, as next_ only moves forward. The test is <=, so a skipped frame is caught
// up: with events at 3 and 5, inject(5) sends both. Queued events reach the game at its next poll,
// so call this before the poll that should see them.
void ScriptedInput::inject(long long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) send(events_[next_++]);
}

void ScriptedInput::send(const ScriptedEvent& ev) {
    SDL_Event e;
    SDL_zero(e);
    switch (ev.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool down = ev.kind == Kind::KeyDown;
            const Uint16 mod = modifierOf(ev.code);
            // Updated before the event is filled in: a Left Shift press carries its own modifier
            // bit, its release no longer does, and keys in between carry it too.
            if (down) modifiers_ |= mod;
            else modifiers_ &= static_cast<unsigned short>(~mod);
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId();
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = ev.code;
            // Scripts name keys by keycode; the scancode is looked up from the current keyboard
            // layout for code that reads physical keys.
            e.key.keysym.scancode = SDL_GetScancodeFromKey(ev.code);
            e.key.keysym.mod = modifiers_;
            push(e);
            break;
        }
        case Kind::Text: {
            // SDL's text events hold at most 31 bytes: split on character boundaries.
            constexpr std::size_t cap = sizeof(e.text.text) - 1;
            std::size_t i = 0;
            while (i < ev.text.size()) {
                // 40 plain bytes go out as 31 and then 9. If a two-byte character starts at byte
                // 30, byte 31 is a continuation, so n steps back to 30 and the character opens the
                // next piece. A character has at most four bytes, so n stays above 0 and the loop
                // moves on.
                std::size_t n = std::min(cap, ev.text.size() - i);
                while (n > 0 && i + n < ev.text.size() &&
                       (static_cast<unsigned char>(ev.text[i + n]) & 0xC0) == 0x80)
                    --n;
                // A new zeroed event for each piece: at most 31 bytes are copied into it, so the
                // zero that ends the string is already there.
                SDL_Event t;
                SDL_zero(t);
                t.type = SDL_TEXTINPUT;
                t.text.windowID = windowId();
                std::copy_n(ev.text.data() + i, n, t.text.text);
                if (!push(t, true)) {
                    // A full queue takes none of the rest either: said once, not once a piece.
                    Log::warning(cat("Scripted input: line ", ev.line, ": the event queue is full (", SDL_GetError(),
                                     "); the last ", ev.text.size() - i, " bytes of the text are dropped"));
                    break;
                }
                i += n;
            }
            break;
        }
        case Kind::MouseMove: {
            const int x = static_cast<int>(ev.x), y = static_cast<int>(ev.y);
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId();
            // The buttons held go along with the motion, so a move between down and up reads as a
            // drag.
            e.motion.state = mouseButtons_;
            e.motion.x = x;
            e.motion.y = y;
            // Taken before the stored position is replaced: from 100 to 130 gives 30.
            e.motion.xrel = x - mouseX_;
            e.motion.yrel = y - mouseY_;
            mouseX_ = x;
            mouseY_ = y;
            push(e);
            break;
        }
        case Kind::MouseDown:
        case Kind::MouseUp: {
            const bool down = ev.kind == Kind::MouseDown;
            // SDL_BUTTON turns a button number into its bit: left, 1, gives 1 and right, 3, gives
            // 4.
            if (down) mouseButtons_ |= SDL_BUTTON(ev.code);
            else mouseButtons_ &= ~static_cast<unsigned>(SDL_BUTTON(ev.code));
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId();
            e.button.button = static_cast<Uint8>(ev.code);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            // Button lines have no position of their own; the click lands where the last mouse
            // move went.
            e.button.x = mouseX_;
            e.button.y = mouseY_;
            push(e);
            break;
        }
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp: {
            // Starts as the event's own position, so a finger not seen before reports no movement.
            // A known finger going from 0.2 to 0.5 reports dx 0.3.
            float lastX = ev.x, lastY = ev.y;
            auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const auto& f) { return f.first == ev.finger; });
            if (it != fingers_.end()) {
                lastX = it->second.first;
                lastY = it->second.second;
            }
            e.type = ev.kind == Kind::TouchDown ? SDL_FINGERDOWN
                     : ev.kind == Kind::TouchMove ? SDL_FINGERMOTION
                                                  : SDL_FINGERUP;
            e.tfinger.touchId = kScriptTouch;
            e.tfinger.fingerId = ev.finger;
            e.tfinger.x = ev.x;
            e.tfinger.y = ev.y;
            e.tfinger.dx = ev.x - lastX;
            e.tfinger.dy = ev.y - lastY;
            e.tfinger.pressure = ev.kind == Kind::TouchUp ? 0.0f : 1.0f;
            e.tfinger.windowID = windowId();
            // The record changes only after dx and dy are worked out from it. Forgetting a lifted
            // finger lets its id start again later without a jump from the old place.
            if (ev.kind == Kind::TouchUp) {
                if (it != fingers_.end()) fingers_.erase(it);
            } else if (it != fingers_.end()) {
                it->second = {ev.x, ev.y};
            } else {
                fingers_.push_back({ev.finger, {ev.x, ev.y}});
            }
            push(e);
            break;
        }
        case Kind::PadConnect: {
            // Made at the first connect and kept through a disconnect, so a later connect uses the
            // same object.
            if (!pad_) pad_ = std::make_unique<VirtualPad>();
            std::string why;
            // A failed connection is logged and the rest of the script still plays.
            if (!pad_->connect(why)) Log::error(cat("Scripted input: the virtual pad cannot be connected: ", why));
            break;
        }
        case Kind::PadDisconnect:
            if (pad_) pad_->disconnect();
            break;
        case Kind::PadButtonDown:
        case Kind::PadButtonUp:
            if (pad_) pad_->setButton(ev.code, ev.kind == Kind::PadButtonDown);
            break;
        case Kind::PadAxis:
            if (pad_) pad_->setAxis(ev.code, ev.x);
            break;
        case Kind::FocusLost:
        case Kind::FocusGained:
            // Only the event is queued; the real window keeps whatever focus it has, and SDL's own
            // focus queries do not change.
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId();
            e.window.event = ev.kind == Kind::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            push(e);
            break;
        case Kind::Quit:
            e.type = SDL_QUIT;
            push(e);
            break;
    }
}

}  // namespace engine
