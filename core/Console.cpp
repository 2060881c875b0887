// The developer console's commands, typed into the hidden diagnostics panel.
#include <charconv>
#include <functional>
#include <map>
#include <optional>

#include "core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace game {

namespace {

using Args = std::vector<std::string>;

// What a command needs from its arguments, so that it is not carried out without them.
enum class Needs { Nothing, Number, Text };

// ConsoleCode checks `needs` before it calls `run`. The number n is 0 unless the command needs
// one, and the argument list is passed whole, first argument included.
struct Command {
    Needs needs;
    std::function<void(GameManager&, int n, const Args&)> run;
};

// The whole text must be one int: "+5" gives 5 and "-5" gives -5, while "", "+", "12a" and numbers
// too big for an int give nothing. The plus is dropped by hand because from_chars does not accept
// it.
std::optional<int> parseNumber(const std::string& s) {
    std::string_view v(s);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

}  // namespace

std::string GameManager::ConsoleCode(const std::string& code, const std::vector<std::string>& couts) {
    // Built on the first call and kept. The commands capture nothing and get the manager as a
    // parameter, so one table serves whichever manager calls.
    static const std::map<std::string, Command> commands = [] {
        std::map<std::string, Command> t;
        t["/DATA/RELOAD/GAME"] = {Needs::Nothing, [](GameManager& gm, int, const Args&) {
                                      auto fresh = std::make_shared<Data>();
                                      fresh->NewData();
                                      gm.replaceData(fresh);
                                  }};
        // Adds to the score: 100 with an argument of 50 becomes 150, and a negative number takes
        // away.
        t["/DATA/ADD/MONEY"] = {Needs::Number, [](GameManager& gm, int n, const Args&) {
                                    if (n < 350) gm.data().SetPlayerScore(n);
                                }};
        // Adds experience and may raise several levels at once. At level 1 with 0 of 800, adding
        // 1000 gives level 2 with 200 of 1200.
        t["/DATA/ADD/EXP"] = {Needs::Number,
                              [](GameManager& gm, int n, const Args&) { gm.data().SetPlayerExperience(n); }};
        // a[0] exists here because Needs::Text turns away an empty list.
        t["/DATA/ADD/LANG"] = {Needs::Text,
                               [](GameManager& gm, int, const Args& a) { gm.data().SetLanguage(a[0]); }};
        t["/DATA/SET/DATA"] = {Needs::Nothing, [](GameManager& gm, int, const Args&) { gm.saveProgress(); }};
        // The name arrives split into words and is joined again with single spaces. No arguments
        // are needed, so a bare command sets an empty name.
        t["/DATA/SET/NAME_PLAYER"] = {Needs::Nothing, [](GameManager& gm, int, const Args& a) {
                                          std::string name;
                                          for (std::size_t i = 0; i < a.size(); ++i) name += (i ? " " : "") + a[i];
                                          gm.data().NamePlayer = name;
                                          gm.data().keepNameShort();
                                      }};
        t["/LOADING_SCANE"] = {Needs::Number, [](GameManager& gm, int n, const Args&) {
                                   // Scenes count from 0: with five of them, 0 to 4 load and other
                                   // numbers do nothing.
                                   const auto& scenes = gm.world().scenes().sceneList();
                                   if (n >= 0 && static_cast<std::size_t>(n) < scenes.size())
                                       LoadScane(scenes[static_cast<std::size_t>(n)]);
                               }};
        // Steps run on across chapters: from the start of a chapter of 3 levels, 4 steps lead to
        // the second level of the next.
        t["/DATA/ADD/LEVEL"] = {Needs::Number, [](GameManager& gm, int n, const Args&) {
                                    // Once the game is finished further steps change nothing.
                                    for (int i = 0; i < n && !gm.data().FinishGame(); ++i) gm.data().NextLevel();
                                }};
        return t;
    }();

    const std::string args = engine::cat("ARGS(", couts.size(), ")");
    const auto reply = [&](const char* result) { return engine::cat(code, "::", args, "::", result); };
    const auto it = commands.find(code);
    // Codes match exactly, case included. A manager without a record is refused here too, so the
    // commands can use gm.data() freely.
    if (it == commands.end() || !data_) return reply("ERROR: THIS CODE IS NOT...");
    int n = 0;
    if (it->second.needs != Needs::Nothing && couts.empty()) return reply("ERROR: ARGUMENT MISSING, NOT DONE...");
    if (it->second.needs == Needs::Number) {
        const auto parsed = parseNumber(couts[0]);
        if (!parsed) return reply("ERROR: ARGUMENT IS NOT A NUMBER, NOT DONE...");
        n = *parsed;
    }
    it->second.run(*this, n, couts);
    return reply("DONE");
}

}  // namespace game
