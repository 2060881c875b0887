#pragma once
// The difficulties a player chooses at New game and in the settings, and what each
// one does to a level: the factors of enemy health, the damage the ship takes, the
// enemies' rate of fire and the drops, one row per difficulty in assets/difficulty.json.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2 };

struct DifficultyFactors {
    float enemyHealth = 1;    // an enemy's hit points (after the level's gain) are multiplied by it
    float enemyDamage = 1;    // the hit points a blow takes from the ship are multiplied by it
    float enemyFireRate = 1;  // an enemy's bursts come this many times as often
    float drops = 1;          // the level's pickups drop this many times as often
    bool operator==(const DifficultyFactors&) const = default;
};

// A wrong difficulty file: the message names the file, the row and the field.
class DifficultyDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace difficulty {

constexpr int kCount = 3;

const char* name(Difficulty d);                           // "Easy", "Normal", "Hard"
std::optional<Difficulty> named(std::string_view name);   // the names above, exactly
const char* textKey(Difficulty d);                        // "menu/Easy", ...

using Table = std::array<DifficultyFactors, kCount>;  // indexed by Difficulty

// Reads a table: an object with the rows "Easy", "Normal" and "Hard", each with the
// four factors, numbers above 0 and at most 10. Comments are allowed. Throws
// DifficultyDataError naming `source`, the row and the field.
Table parse(const std::string& text, const std::string& source);
// Reads the file into the table in use; throws as parse does (or when the file cannot be read).
void load(const std::string& path);
// The table in use: the loaded one, else every factor 1. One for the process, like the
// layer tables: game data read once at start-up, then only read by every world.
const Table& table();
void setTable(const Table& t);

const DifficultyFactors& factors(Difficulty d);
// The difficulty of the record in use (Normal without a game manager), and its factors.
Difficulty current();
const DifficultyFactors& currentFactors();

// What the factors of the record in use make of a level's numbers.
int enemyHealth(int hitPoints);     // at least 1 for an enemy that had any
int damageToShip(int hitPoints);    // at least 1 for a blow that took any
float burstPause(float seconds);    // the pause between an enemy's bursts
float dropPause(float seconds);     // the pause between two pickup drops

}  // namespace difficulty
}  // namespace game
