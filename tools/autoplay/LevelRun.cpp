/*
 * Drives the real game headless through app::runGame, with a callback that acts frame by frame.
 * prepareRecord and editRecord wait in it for the save files to be read, change the record once
 * and ask for the quit that saves it. playLevel instead runs a level: Sight reads the world into a
 * View, Pilot turns that into Controls, and Keys sends them as key events. The callbacks work on
 * the caller's locals by reference, so results are complete when runGame returns. The record in
 * dataDir is what carries progress from one run to the next.
 */
#include "tools/autoplay/LevelRun.h"

#include <chrono>
#include <map>

#include "app/Game.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "level/SpawnManager.h"
#include "tools/autoplay/Pilot.h"
#include "tools/autoplay/Sight.h"
#include "ui/Dialogs.h"

namespace autoplay {

namespace {

using engine::ScriptedEvent;
using engine::ScriptedInput;

// The keys the bot holds, sent as real key events whenever one changes.
class Keys {
public:
    // Can be called every frame, as an event goes out only on a change. A name seen for the first
    // time starts as not held, so releasing it sends nothing.
    void hold(const std::string& name, bool down) {
        bool& held = held_[name];
        if (held == down) return;
        held = down;
        ScriptedEvent e;
        e.kind = down ? ScriptedEvent::Kind::KeyDown : ScriptedEvent::Kind::KeyUp;
        e.code = ScriptedInput::keyCode(name);
        input_.send(e);
    }

private:
    ScriptedInput input_;
    std::map<std::string, bool> held_;
};

app::Options headlessRun(const std::string& dataDir, std::uint64_t seed) {
    app::Options o;
    o.headless = true;
    o.dataDir = dataDir;
    o.seed = seed;
    o.windowWidth = 480;  // the game picture itself: the bot needs no more pixels than the art has
    o.windowHeight = 270;
    return o;
}

}  // namespace

// Success is read from `error`, which is not cleared here, so it must be empty on entry.
bool prepareRecord(const std::string& dataDir, const LevelChoice& choice, std::string& error) {
    app::Options o = headlessRun(dataDir, 1);
    o.frames = 600;  // the start-up reads the save files within its first frames
    // The callback may still run after the quit is requested; this flag makes the change happen
    // once.
    bool done = false;
    app::runGame(o, [&](engine::World& world, long long) {
        game::GameManager* gm = game::GameManager::gameManager();
        if (done || !gm || !gm->saveFilesRead()) return;
        done = true;
        world.requestQuit();  // the quit saves the record
        game::GameManager::Data& d = gm->data();
        const auto& chapters = gm->Chapters();
        if (choice.chapter < 0 || choice.chapter >= static_cast<int>(chapters.size()) || choice.level < 0 ||
            choice.level >= chapters[static_cast<std::size_t>(choice.chapter)].MaxLevels) {
            error = engine::cat("there is no level ", choice.level + 1, " in chapter ", choice.chapter + 1);
            return;
        }
        // Stops as soon as both chapter and level are at least the chosen ones. The cap of 1000
        // steps ends the loop even if NextLevel stops moving the record.
        for (int step = 0; step < 1000 && (d.activeChapter() < choice.chapter || d.activeLevel() < choice.level); ++step)
            d.NextLevel();
        d.difficulty = choice.difficulty;
        if (choice.kit == Kit::Strong) dressStrongKit(d, error);
    });
    // Still false if the 600 frames passed without the save files being read.
    if (!done && error.empty()) error = "the game did not read its save files";
    return error.empty();
}

// Like prepareRecord, this needs an empty `error` on entry. `edit` runs at most once, inside the
// frame callback, while the game's record is alive; the reference it gets must not be kept.
bool editRecord(const std::string& dataDir, const std::function<void(game::GameManager::Data&)>& edit,
                std::string& error) {
    app::Options o = headlessRun(dataDir, 1);
    o.frames = 600;
    bool done = false;
    const int code = app::runGame(o, [&](engine::World& world, long long) {
        game::GameManager* gm = game::GameManager::gameManager();
        if (done || !gm || !gm->saveFilesRead()) return;
        done = true;
        world.requestQuit();
        edit(gm->data());
    });
    // The exit code matters because the save happens at the quit: a change made in memory counts
    // for nothing if the run then fails.
    if (!done) error = "the game did not read its save files";
    else if (code != 0) error = engine::cat("the game ended with exit code ", code);
    return error.empty();
}

LevelOutcome playLevel(const LevelPlay& play) {
    LevelOutcome out;
    app::Options o = headlessRun(play.dataDir, play.seed);
    o.scene = play.scene;
    o.logFile = play.logFile;
    // Room for the start-up's fades and the results after the time limit.
    o.frames = static_cast<long long>((play.timeLimit + 30.0f) / o.frameTime);

    // These outlive the single frame: the keys held and whatever the view and pilot remember must
    // carry over from one callback to the next.
    Sight sight;
    Pilot pilot;
    Keys keys;
    // The record as the level began, and null until the level is first seen, which the callback
    // and the final check both use as a flag.
    std::shared_ptr<game::GameManager::Data> start;
    engine::Ref<game::Dialogs> dialogs;
    double levelStart = 0, lastTime = 0;
    int lastHealth = -1;
    int afterEnd = -1;  // frames since the end, -1 before it
    long long frames = 0;

    const auto wall0 = std::chrono::steady_clock::now();
    out.exitCode = app::runGame(o, [&](engine::World& world, long long frame) {
        frames = frame;
        game::SpawnManager* sm = game::SpawnManager::spawnManager();
        game::GameManager* gm = game::GameManager::gameManager();
        if (!sm || !gm) return;  // the level is not there yet
        const double now = engine::Time::time();
        if (!start) {
            // Without a record kept by the spawn manager a clone is taken. It has to be a copy,
            // since the live record changes during play and the outcome is the difference between
            // the two.
            start = sm->recordAtStart ? sm->recordAtStart : gm->data().Clone();
            levelStart = lastTime = now;
            dialogs = world.findComponent<game::Dialogs>();
        }
        if (afterEnd >= 0) {
            // The victory's dialog is read, the results are counted up on the finish
            // panel, then the quit (which saves the record).
            ++afterEnd;
            // The flight keys are let go so that the last steering does not stay pressed during
            // the results.
            for (const char* k : {"Left", "Right", "Down", "Up", "Space", "Left Shift"}) keys.hold(k, false);
            keys.hold("Return", dialogs && dialogs->DialogActive() && frame % 12 < 6);
            // The first two frames never quit, even if nothing is being announced yet. The limit
            // of 3600 frames stops an announcement that does not end from holding the run.
            if ((afterEnd > 2 && !sm->announcing()) || afterEnd > 60 * 60) world.requestQuit();
            return;
        }
        // Zero on the level's first frame, where lastTime was just set to now.
        const float dt = static_cast<float>(now - lastTime);
        lastTime = now;

        const View& view = sight.look(world, dt);
        // Only drops are added up, so repairs do not cancel damage: 100, 80, 90, 70 counts 40. The
        // starting -1 keeps the first reading from counting.
        if (lastHealth >= 0 && view.health < lastHealth) out.damageTaken += lastHealth - view.health;
        lastHealth = view.health;

        // Dialog pages are turned with Return, a press every tenth of a second.
        const bool talking = dialogs && dialogs->DialogActive();
        // Down for six frames and up for six: a key held throughout would send a single press and
        // turn one page.
        keys.hold("Return", talking && frame % 12 < 6);

        const Controls c = pilot.steer(view, dt);
        // Zero on an axis releases both of its keys, and a change of sign releases one as it
        // presses the other. Negative y is down.
        keys.hold("Left", c.x < 0);
        keys.hold("Right", c.x > 0);
        keys.hold("Down", c.y < 0);
        keys.hold("Up", c.y > 0);
        keys.hold("Space", c.fire);
        keys.hold("Left Shift", c.fire);

        const game::GameManager::Data& d = gm->data();
        const bool overTime = now - levelStart > play.timeLimit;
        // Runs once, since setting afterEnd sends later frames into the branch above. The numbers
        // are taken here, before the results are played out.
        if (sm->finish || overTime) {
            out.finished = sm->finish;
            // A won level has moved the record on (the finish of the last level finishes the game).
            out.won = sm->finish && (d.activeChapter() != start->activeChapter() ||
                                     d.activeLevel() != start->activeLevel());
            out.kills = d.NumberOfKills() - start->NumberOfKills();
            // GameTime is scaled by 60 to give seconds: a difference of 1.5 becomes 90.
            out.gameSeconds = (d.GameTime() - start->GameTime()) * 60.0f;
            if (overTime) out.problem = "time limit";
            afterEnd = 0;
        }
    });
    // `frames` holds the index of the last frame seen, so one more gives the count.
    out.frames = frames + 1;
    out.wallSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - wall0).count();
    // Never reaching the level takes precedence. The second case is a run that stopped, for
    // instance at its frame limit, before a finish or the time limit was noted.
    if (!start) out.problem = "the level was not reached";
    else if (afterEnd < 0 && out.problem.empty()) out.problem = "the run ended before the level";
    return out;
}

}  // namespace autoplay
