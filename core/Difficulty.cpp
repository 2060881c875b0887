/*
 * Turns the text of a difficulty file into a checked table of factors, keeps one such table for
 * the process, and applies the row of the current difficulty to a level's numbers. Loading runs
 * from the file's bytes through parse, which throws at the first mistake, to setTable. The scaling
 * functions at the end take the other path: they ask the game manager's record for the difficulty,
 * then look up its row in the shared table. Until a table is set they leave positive hit points
 * and pauses as they are.
 */
#include "core/Difficulty.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace game::difficulty {

namespace {

// The position is the enum value, so the order must follow Difficulty. These names are also the
// row keys parse looks for in the file.
constexpr std::array<const char*, kCount> kNames = {"Easy", "Normal", "Hard"};
constexpr std::array<const char*, kCount> kKeys = {"menu/Easy", "menu/Normal", "menu/Hard"};
constexpr float kMaxFactor = 10;

struct Field {
    const char* name;
    float DifficultyFactors::*member;
};
// Drives both the unknown-field check and the reading in parse. A new factor needs an entry and a
// larger count here, and its name in the message there.
constexpr std::array<Field, 4> kFields = {{{"enemyHealth", &DifficultyFactors::enemyHealth},
                                           {"enemyDamage", &DifficultyFactors::enemyDamage},
                                           {"enemyFireRate", &DifficultyFactors::enemyFireRate},
                                           {"drops", &DifficultyFactors::drops}}};

Table& inUse() {
    static Table t{};  // every factor 1 until a file is loaded
    return t;
}

[[noreturn]] void fail(const std::string& source, const std::string& row, const std::string& field,
                       const std::string& what) {
    std::string text = source + ": " + row;
    if (!field.empty()) text += ": " + field;
    throw DifficultyDataError(text + ": " + what);
}

// Keeps a value outside the enum within the arrays: -1 becomes 0 (Easy), 7 becomes 2 (Hard).
int index(Difficulty d) { return std::clamp(static_cast<int>(d), 0, kCount - 1); }

}  // namespace

const char* name(Difficulty d) { return kNames[static_cast<std::size_t>(index(d))]; }
const char* textKey(Difficulty d) { return kKeys[static_cast<std::size_t>(index(d))]; }

std::optional<Difficulty> named(std::string_view n) {
    for (int i = 0; i < kCount; ++i)
        if (n == kNames[static_cast<std::size_t>(i)]) return static_cast<Difficulty>(i);
    return std::nullopt;
}

Table parse(const std::string& text, const std::string& source) {
    nlohmann::json doc;
    try {
        // The two flags make a syntax error throw and let comments pass.
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        fail(source, "(document)", "", engine::cat("not valid JSON: ", e.what()));
    }
    if (!doc.is_object()) fail(source, "(document)", "", "expected an object with the rows Easy, Normal and Hard");
    // Runs before the search for missing rows, so a misspelt row is reported by the name it has in
    // the file.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!named(it.key())) fail(source, it.key(), "", "unknown row (expected Easy, Normal and Hard)");
    Table t{};
    for (int i = 0; i < kCount; ++i) {
        const std::string row = kNames[static_cast<std::size_t>(i)];
        const auto r = doc.find(row);
        if (r == doc.end()) fail(source, row, "", "the row is missing");
        if (!r->is_object()) fail(source, row, "", "expected an object of factors");
        for (auto it = r->begin(); it != r->end(); ++it)
            if (std::none_of(kFields.begin(), kFields.end(), [&](const Field& f) { return it.key() == f.name; }))
                fail(source, row, it.key(), "unknown field (expected enemyHealth, enemyDamage, enemyFireRate, drops)");
        DifficultyFactors& out = t[static_cast<std::size_t>(i)];
        for (const Field& f : kFields) {
            const auto v = r->find(f.name);
            if (v == r->end()) fail(source, row, f.name, "the field is missing");
            if (!v->is_number()) fail(source, row, f.name, "expected a number, got " + v->dump());
            const double x = v->get<double>();
            // Zero is refused because the pause functions divide by factors; written as a
            // negation, the test would refuse NaN too.
            if (!(x > 0) || x > kMaxFactor)
                fail(source, row, f.name, engine::cat("expected a factor above 0 and at most 10, got ", v->dump()));
            out.*f.member = static_cast<float>(x);
        }
    }
    return t;
}

void load(const std::string& path) {
    const engine::FileRead read = engine::readWholeFile(path);
    if (read.status != engine::FileReadStatus::Ok) fail(path, "(document)", "", "cannot be read: " + read.problem);
    // parse returns or throws before setTable runs, so a bad file leaves the table in use
    // untouched.
    setTable(parse(read.bytes, path));
}

const Table& table() { return inUse(); }
// Overwrites in place, so references from table() and factors() see the new values. Ranges are
// checked in parse, not here.
void setTable(const Table& t) { inUse() = t; }

const DifficultyFactors& factors(Difficulty d) { return table()[static_cast<std::size_t>(index(d))]; }

Difficulty current() {
    const GameManager* gm = GameManager::gameManager();
    return gm ? gm->data().difficulty : Difficulty::Normal;
}

const DifficultyFactors& currentFactors() { return factors(current()); }

int enemyHealth(int hitPoints) {
    if (hitPoints <= 0) return hitPoints;
    const float f = currentFactors().enemyHealth;
    // Rounds to nearest, halves upward: 5 at 1.5 is 7.5, giving 8. The floor of 1 catches 3 at
    // 0.1, which would round to 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(hitPoints) * f)));
}

int damageToShip(int hitPoints) {
    if (hitPoints <= 0) return hitPoints;
    const float f = currentFactors().enemyDamage;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(hitPoints) * f)));
}

// A rate shortens the pause, hence the division: 3 seconds at a factor of 1.5 become 2.
float burstPause(float seconds) { return seconds / currentFactors().enemyFireRate; }
float dropPause(float seconds) { return seconds / currentFactors().drops; }

}  // namespace game::difficulty
