#include "core/Data.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace game {

using engine::cat;
using engine::Log;

namespace {

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A function-local static, so the reference handed out by catalogue() stays valid after the call.
const GameManager::Catalogue& emptyCatalogue() {
    static const GameManager::Catalogue empty;
    return empty;
}

}  // namespace

// The store lists start empty but not null, because the list getters dereference them without a
// check.
GameManager::Data::Data()
    : _itemsStoreWeapons(std::make_shared<ItemList>()),
      _itemsStoreBonuses(std::make_shared<ItemList>()),
      _itemsStoreSkins(std::make_shared<ItemList>()) {}

const GameManager::Catalogue& GameManager::Data::catalogue() const {
    if (catalogue_) return *catalogue_;
    if (GameManager* gm = GameManager::gameManager()) return gm->catalogue();
    return emptyCatalogue();
}

void GameManager::Data::Help(bool value) {
    help_ = value;
    dataHelpd.raise(value);
}

void GameManager::Data::NewData() {
    ResetItemsBonuses();
    ResetItemsSkins();
    ResetItemsWeapons();
    uploadedItems.clear();
    numberOfVisits_ = 1;
    playerExperience_ = 0;
    NamePlayer = "CONVICT 07";
    playerScore_ = 100;
    playerLevel_ = 0;
    SetPlayerExperience(0);
    playerHealth_ = 100;
    numberOfDeaths_ = 0;
    numberOfKills_ = 0;
    NumberOfDamage = 0;
    NumberOfShots = 0;
    NumberOfHits = 0;
    NumberOfLevelsWon = 0;
    BestResults.clear();
    AchievementDays.clear();
    gameTimeTotal_ = 0;
    activeLevel_ = 0;
    activeChapter_ = 0;
    gameFinished_ = false;
    SoundVolume = 0.5f;
    services::setListenerVolume(0.5f);
    // A first start speaks the system's language when it is one of ours (a Spanish system
    // starts in Spanish, not only a Russian one in Russian).
    const std::string system = services::systemLanguage();
    languageName_ = !system.empty() && services::languageSupported(system) ? system : services::defaultLanguage();
    SetLanguage();
    Log::info("//НОВЫ СТАНДАРТЫНЕ ДАННЫЕ...");
    dataUploaded.raise();
}

void GameManager::Data::SetPlayerScore(int value) {
    // A single award of 350 or more is a mistake somewhere and is dropped whole.
    if (value < 350) playerScore_ = clampToInt(std::int64_t{playerScore_} + value);
}

// Carries the surplus through as many levels as it pays for. At level 1 with 700 of 800, a gain of
// 1000 makes 1700: 800 goes on level 2, and the remaining 900 is below the new threshold of 1200.
// Health becomes 100 + 20 * 2 = 140.
void GameManager::Data::SetPlayerExperience(int value) {
    std::int64_t experience = std::int64_t{playerExperience_} + value;
    if (experience < nextPlayerExperience_) {
        playerExperience_ = clampToInt(experience);
        return;
    }
    // A damaged save may hold a negative level; levels count from 0, so that
    // every threshold after the first is positive and the loop ends.
    std::int64_t level = std::max(0, playerLevel_);
    std::int64_t threshold = nextPlayerExperience_;
    while (experience >= threshold) {
        experience -= threshold;
        ++level;
        threshold = 400 * (level + 1);
    }
    playerLevel_ = clampToInt(level);
    playerExperience_ = clampToInt(experience);
    nextPlayerExperience_ = clampToInt(400 * (level + 1));
    playerHealth_ = clampToInt(100 + 20 * level);
}

void GameManager::Data::AddNumberOfKills() { numberOfKills_ = clampToInt(std::int64_t{numberOfKills_} + 1); }
void GameManager::Data::AddNumberOfDeaths() { numberOfDeaths_ = clampToInt(std::int64_t{numberOfDeaths_} + 1); }
void GameManager::Data::AddNumberOfShots() { NumberOfShots = clampToInt(std::int64_t{NumberOfShots} + 1); }
void GameManager::Data::AddNumberOfHits() { NumberOfHits = clampToInt(std::int64_t{NumberOfHits} + 1); }

const GameManager::Data::LevelBest* GameManager::Data::BestResult(int chapter, int level) const {
    for (const LevelBest& b : BestResults)
        if (b.chapter == chapter && b.level == level) return &b;
    return nullptr;
}

GameManager::Data::LevelRecord GameManager::Data::AddLevelWon(int chapter, int level, float seconds, int score) {
    NumberOfLevelsWon = clampToInt(std::int64_t{NumberOfLevelsWon} + 1);
    LevelRecord out;
    LevelBest* best = nullptr;
    for (LevelBest& b : BestResults)
        if (b.chapter == chapter && b.level == level) best = &b;
    if (!best) {
        out.first = true;
        BestResults.push_back({chapter, level, seconds, score});
        out.best = BestResults.back();
        return out;
    }
    out.before = *best;
    // A best time of 0 or less (a damaged save) counts as no time at all.
    out.timeBeaten = seconds > 0 && (best->seconds <= 0 || seconds < best->seconds);
    out.scoreBeaten = score > best->score;
    if (out.timeBeaten) best->seconds = seconds;
    if (out.scoreBeaten) best->score = score;
    out.best = *best;
    return out;
}

const std::string* GameManager::Data::AchievementDate(const std::string& name) const {
    for (const AchievementDay& a : AchievementDays)
        if (a.name == name) return &a.date;
    return nullptr;
}

void GameManager::Data::SetAchievementDate(const std::string& name, const std::string& date) {
    if (AchievementDate(name)) return;
    AchievementDays.push_back({name, date});
}

void GameManager::Data::NextLevel() {
    if (FinishGame()) return;
    const ChapterTable& table = GameManager::chapters();
    const int count = static_cast<int>(table.size());
    if (activeChapter_ < 0) activeChapter_ = 0;  // only a damaged record gets here
    if (activeChapter_ < count) {
        ++activeLevel_;
        if (activeLevel_ < table[static_cast<std::size_t>(activeChapter_)].MaxLevels) return;
        activeLevel_ = 0;
        ++activeChapter_;
    }
    if (activeChapter_ >= count) gameFinished_ = true;
}

void GameManager::Data::keepNameShort() {
    if (!NamePlayer || NamePlayer->size() <= kMaxNameLength) return;
    std::u32string chars = engine::decodeUtf8(*NamePlayer);
    if (chars.size() <= kMaxNameLength) return;
    const std::size_t length = chars.size();
    chars.resize(kMaxNameLength);
    NamePlayer = engine::encodeUtf8(chars);
    Log::warning(cat("Name Player is ", length, " characters long; the first ", kMaxNameLength, " are kept: ",
                     engine::quoted(*NamePlayer)));
}

void GameManager::Data::SetLanguage(const std::string& language) {
    if (!services::languageSupported(language)) return;
    languageName_ = language;
    services::changeLanguage(language);
    GameManager::progressChanged(*this, "a language change");
    Log::info(cat("New Language: ", language, "\n CurrentlyLoadedCulture: ", services::loadedLanguage()));
}

void GameManager::Data::SetLanguage() {
    if (!languageName_ || !services::languageSupported(*languageName_)) languageName_ = services::defaultLanguage();
    services::changeLanguage(*languageName_);
    Log::info(cat("New Language: ", *languageName_, "\n CurrentlyLoadedCulture: ", services::loadedLanguage()));
}

void GameManager::Data::SetScreenResolution(int index) {
    const std::size_t count = _ScreenResolutions ? _ScreenResolutions->size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= count) return;
    const auto [w, h] = (*_ScreenResolutions)[static_cast<std::size_t>(index)];
    services::setScreenResolution(w, h);
    _ScreenResolutionIndex = index;
    newScreenResolution.raise();
    GameManager::progressChanged(*this, "a screen size change");
}

void GameManager::Data::NewScreenResolutions() {
    auto list = std::make_shared<std::vector<std::pair<int, int>>>(services::screenResolutions());
    const auto at = std::find(list->begin(), list->end(), services::screenSize());
    _ScreenResolutionIndex = at == list->end() ? 0 : static_cast<int>(at - list->begin());
    // Swaps the pointer instead of editing the list, so a copy of the record that shares the old
    // list is not disturbed.
    _ScreenResolutions = std::move(list);
}

// A record read from a damaged save can name a chapter or level that does not
// exist; the menus and levels index the chapter table with them, so they are
// brought back into range when the record is loaded. A finished game may stand
// one past the last chapter (where the last level leaves it); a record past the
// last chapter that is not finished (saved by a game with more chapters) has won
// every chapter there is, and so is finished.
void GameManager::Data::keepProgressInRange() {
    const ChapterTable& table = GameManager::chapters();
    const int count = static_cast<int>(table.size());
    if (!gameFinished_ && activeChapter_ >= count) {
        Log::warning(cat("Saved progress chapter ", activeChapter_, " is past the last of the ", count,
                         " chapters; the game counts as finished"));
        gameFinished_ = true;
    }
    const int chapter = std::clamp(activeChapter_, 0, count);
    const int maxLevel = chapter < count ? table[static_cast<std::size_t>(chapter)].MaxLevels - 1 : 0;
    const int level = std::clamp(activeLevel_, 0, std::max(0, maxLevel));
    if (chapter != activeChapter_ || level != activeLevel_) {
        Log::warning(cat("Saved progress chapter ", activeChapter_, ", level ", activeLevel_,
                         " does not exist; using chapter ", chapter, ", level ", level));
        activeChapter_ = chapter;
        activeLevel_ = level;
    }
}

}  // namespace game
