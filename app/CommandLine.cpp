/*
 * Turns the program's arguments into an Options record in one pass from left to right, and holds
 * the usage text. An option that takes a value pulls the next argument through one shared helper,
 * checks it and stores it. The first mistake ends the pass with an error text, and the options
 * read up to then stay in the result, so a caller has to look at the error first. Single-valued
 * options given twice keep the last value; settings and screenshots pile up in order.
 */
#include "app/CommandLine.h"

#include "engine/core/Parse.h"
#include "engine/platform/Screen.h"

namespace app {

namespace {

// Splits at the first 'x': "1920x1080" gives w 1920 and h 1080. On false, w may already be
// overwritten, so neither number is to be used.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    return engine::parseWhole(s.substr(0, x), w) && engine::parseWhole(s.substr(x + 1), h) && w > 0 && h > 0;
}

}  // namespace

// The defaults and limits in this text are typed by hand: a change to Options or to the kMaxWindow
// constants has to be repeated here.
std::string helpText() {
    return "Usage: game [options]\n"
           "  --help                 show this text\n"
           "  --headless             no window and no sound device; frames run back to back\n"
           "  --frame-time S         frame time of a headless run in seconds (default 1/60)\n"
           "  --frames N             end after N frames through the normal quit path\n"
           "  --data-dir DIR         the persistent data folder (saves, settings, reports)\n"
           "  --seed N               seed of every random draw\n"
           "  --scene NAME           start-up goes to scene NAME instead of \"MainMenu\"\n"
           "  --log FILE             also write the log to FILE\n"
           "  --window WxH           window size in pixels, up to 7680x4320 (also the screen of a headless run)\n"
           "  --set KEY=VALUE        a setting of the build (may be given several times)\n"
           "  --screenshot N:FILE    write frame N (counted from 0) as a PNG file; may be given several times\n"
           "  --input FILE           scripted input: events injected at given frames, one a line:\n"
           "                           <frame> key down|up <SDL key name>   <frame> text <UTF-8 text>\n"
           "                           <frame> mouse move <x> <y>           <frame> mouse down|up left|right\n"
           "                           <frame> touch down|move|up <finger> <x 0..1> <y 0..1>\n"
           "                           <frame> pad connect|disconnect       <frame> pad button down|up <name>\n"
           "                           <frame> pad axis <name> <-1..1>      <frame> quit\n"
           "  --record FILE          write the run's input to FILE as such a script, with the seed, the frame\n"
           "                         time and the build in its first line; --input FILE plays the run again\n";
}

// The program's own name must not be in args: the loop starts at index 0 and would report it as an
// unknown option.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the next argument, so the loop does not read the value as an option. It is
        // taken whatever it looks like: "--log --headless" logs to a file named "--headless".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            if (!engine::parseDecimal(v, o.frameTime) || o.frameTime <= 0 || o.frameTime > 1) {
                r.error = "--frame-time needs seconds above 0 and at most 1, got \"" + v + "\"";
                return r;
            }
            // Tells a typed 1/60 from the default, so that a replay's recorded frame time gives
            // way only to one that was asked for.
            o.frameTimeGiven = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // 0 passes and ends the run before its first frame.
            if (!engine::parseWhole(v, o.frames) || o.frames < 0) {
                r.error = "--frames needs a whole number of frames, got \"" + v + "\"";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            // Empty text would look the same as no option, for which runGame takes the default
            // path; the scene, input and record options refuse it for the same reason.
            if (o.dataDir.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint64_t s = 0;
            if (!engine::parseWhole(v, s)) {
                r.error = "--seed needs a whole number, got \"" + v + "\"";
                return r;
            }
            // Set only after a good parse: a given 0 stays distinct from no seed, for which
            // runGame takes the replay's or the clock's.
            o.seed = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) {
                r.error = "--scene needs a scene name";
                return r;
            }
        } else if (a == "--log") {
            if (!value(o.logFile)) return r;
        } else if (a == "--window") {
            if (!value(v)) return r;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                r.error = "--window needs WIDTHxHEIGHT in pixels, such as 1920x1080, got \"" + v + "\"";
                return r;
            }
            // Every frame is drawn at this size: 16384x16384 took 1 GB and 2 s a frame.
            if (o.windowWidth > kMaxWindowSide || o.windowHeight > kMaxWindowSide ||
                static_cast<long long>(o.windowWidth) * o.windowHeight > kMaxWindowPixels) {
                // Both limits count: 7680x7680 keeps to the side limit but has 58982400 pixels,
                // above the 33177600 allowed, while an upright 4320x7680 just fits. The total in
                // this text is fixed and has to follow kMaxWindowPixels.
                r.error = "--window is at most " + std::to_string(kMaxWindowSide) + " pixels a side and 7680x4320 in all, got \"" +
                          v + "\"";
                return r;
            }
            if (const std::string problem = engine::Screen::shapeProblem(o.windowWidth, o.windowHeight); !problem.empty()) {
                r.error = "--window " + v + " cannot be drawn: " + problem;
                return r;
            }
            o.windowGiven = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            const auto colon = v.find(':');
            long long n = -1;
            // The split is at the first colon: "5:a:b.png" is frame 5 and file "a:b.png". A colon
            // in last place leaves no file name and is refused.
            if (colon == std::string::npos || !engine::parseWhole(v.substr(0, colon), n) || n < 0 || colon + 1 >= v.size()) {
                r.error = "--screenshot needs FRAME:FILE, such as 120:shot.png, got \"" + v + "\"";
                return r;
            }
            o.screenshots.emplace_back(n, v.substr(colon + 1));
        } else if (a == "--input") {
            if (!value(o.inputFile)) return r;
            if (o.inputFile.empty()) {
                r.error = "--input needs a file";
                return r;
            }
        } else if (a == "--record") {
            if (!value(o.recordFile)) return r;
            if (o.recordFile.empty()) {
                r.error = "--record needs a file";
                return r;
            }
        } else if (a == "--set") {
            if (!value(v)) return r;
            const auto eq = v.find('=');
            // Only the key must have text: "a=b=c" gives key a and value b=c, and "a=" an empty
            // value.
            if (eq == std::string::npos || eq == 0) {
                r.error = "--set needs KEY=VALUE, got \"" + v + "\"";
                return r;
            }
            o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            // Joined forms such as "--seed=5" end up here too, as names are compared whole.
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    return r;
}

}  // namespace app
