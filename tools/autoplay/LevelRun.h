#pragma once
// One level played by the autoplay bot through the game's own start-up and frame
// loop (app::runGame, headless), and the saved record that chooses the level.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Difficulty.h"

#include "tools/autoplay/Kit.h"

namespace autoplay {

// Levels and chapters counted from 0, as the record keeps them.
struct LevelChoice {
    int chapter = 0;
    int level = 0;
    Kit kit = Kit::Starting;
    game::Difficulty difficulty = game::Difficulty::Normal;
};

// Makes `dataDir` hold the saved record of a player who has reached the chosen
// level and wears the chosen kit: a short run of the game from a fresh record
// moves the record on level by level, dresses the kit, and saves at its quit.
// False with `error` set when the record could not be made.
// The store kit is bought along the way (see the chain in main.cpp): here it is the starting kit.
bool prepareRecord(const std::string& dataDir, const LevelChoice& choice, std::string& error);

// Loads the saved record of `dataDir` in a short run of the game, lets `edit` change it,
// and saves it at the run's quit. False with `error` set when it could not be done.
bool editRecord(const std::string& dataDir, const std::function<void(game::GameManager::Data&)>& edit,
                std::string& error);

struct LevelPlay {
    std::string dataDir;     // holds the record (copied from a prepared one)
    std::string scene;       // the chapter's level scene
    std::uint64_t seed = 1;
    float timeLimit = 900;   // seconds of game time before the level counts as lost
    std::string logFile;     // "" for none
};

struct LevelOutcome {
    bool finished = false;   // the level ended in victory or defeat
    bool won = false;
    int kills = 0;           // the level's kills as the record counts them
    int damageTaken = 0;     // hit points the ship lost
    float gameSeconds = 0;   // the level's game time, as its results line shows it
    float wallSeconds = 0;   // how long the run took
    long long frames = 0;
    int exitCode = 0;        // of the game's run (1: the record could not be saved)
    std::string problem;     // why the level did not end
};

LevelOutcome playLevel(const LevelPlay& play);

}  // namespace autoplay
