#pragma once
// The progress record: everything about the player that lasts from one run to the next.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Difficulty.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "engine/core/Event.h"

namespace game {

class SaveDocument;

class GameManager::Data {
public:
    using ItemListPtr = std::shared_ptr<ItemList>;
    using SaveItems = std::shared_ptr<std::vector<SaveItem>>;  // null when absent
    // As a saved screen size, a zero or negative side means that no size was saved, so the default
    // 0, 0 leaves the window as it is.
    struct IntPair {
        int x = 0, y = 0;
        bool operator==(const IntPair&) const = default;
    };

    Data();
    Data(const Data&) = default;
    Data& operator=(const Data&) = default;

    // --- notifications -------------------------------------------------------
    engine::Event<> dataDownloaded;
    // Raised at the end of NewData, when the start values are in place, and by DataUploadedInvoke.
    engine::Event<> dataUploaded;
    engine::Event<> dataSaved;
    // Raised after the new index is stored; a refused index raises nothing.
    engine::Event<> newScreenResolution;
    // Carries the new value, which Help() already returns when the listeners run.
    engine::Event<bool> dataHelpd;
    engine::Event<> uploadedItems;

    // --- public fields (saved) -------------------------------------------------
    IntPair OldScreenResolutions;
    float SoundVolume = 0.5f;
    std::optional<std::string> NamePlayer;
    // The longest name the player card shows, in characters (a 1 MB name took menu frames
    // from 17 to 94 ms); a longer one is cut when it is loaded or set, with a log line.
    static constexpr std::size_t kMaxNameLength = 24;
    void keepNameShort();
    SaveItems _itemsStoreWeaponsSave;
    SaveItems _itemsStoreBonusesSave;
    SaveItems _itemsStoreSkinsSave;
    std::optional<std::string> _itemsDressedSkinIndex{std::string()};
    std::optional<std::string> _itemsDressedCentralIndex{std::string()};
    std::optional<std::string> _itemsDressedLateralIndex{std::string()};
    std::optional<std::string> _itemsDressedExtremeIndex{std::string()};
    int NumberOfDamage = 0;
    // Screen shake, hit flashes and the pad's or phone's rumble; some players
    // need them off. Saves written before the switch existed read as on.
    bool ShakeAndFlashes = true;

    // --- statistics and settings kept since the achievements screen (saved) -----------
    // Written after the members above and only when they differ from their defaults, so
    // that a save without them reads as a record where they are all zero or empty.
    struct LevelBest {
        int chapter = 0, level = 0;  // counted from 0, as activeChapter and activeLevel
        float seconds = 0;           // the shortest winning time
        int score = 0;               // the highest score of one win
        bool operator==(const LevelBest&) const = default;
    };
    struct AchievementDay {
        std::string name;  // the achievement as logged
        std::string date;  // "YYYY-MM-DD"; empty: earned before the record kept days
        bool operator==(const AchievementDay&) const = default;
    };
    int NumberOfShots = 0;      // the player's shots: projectiles, flame puffs and rays
    int NumberOfHits = 0;       // the player's shots that hurt an enemy
    int NumberOfLevelsWon = 0;  // victories, replays included
    std::vector<LevelBest> BestResults;
    std::vector<AchievementDay> AchievementDays;
    bool FullScreen = false;    // the screen mode of the last run, applied at start
    std::string SeasonChoice;   // "winter", "spring", "summer", "autumn"; empty: by the date
    std::string TouchLayout;    // the on-screen controls' places and sizes (ui/TouchLayout.h); empty: the defaults
    // Chosen at New game and in the settings; a save without it is a Normal game.
    Difficulty difficulty = Difficulty::Normal;

    // --- properties (saved) ----------------------------------------------------
    bool Help() const { return help_; }
    void Help(bool value);
    const std::optional<std::string>& LanguageName() const { return languageName_; }
    int NumberOfVisits() const { return numberOfVisits_; }
    int PlayerHealth() const { return playerHealth_; }
    int PlayerScore() const { return playerScore_; }
    int PlayerLevel() const { return playerLevel_; }
    int PlayerExperience() const { return playerExperience_; }
    int NextPlayerExperience() const { return nextPlayerExperience_; }
    int NumberOfKills() const { return numberOfKills_; }
    int NumberOfDeaths() const { return numberOfDeaths_; }
    float GameTime() const { return gameTimeTotal_; }
    int activeChapter() const { return activeChapter_; }
    int activeLevel() const { return activeLevel_; }
    float gameTime() const { return gameTime_; }  // the total as loaded

    // --- progress ---------------------------------------------------------------
    void NewData();
    void SetPlayerScore(int value);
    void SetPlayerExperience(int value);
    void AddNumberOfKills();
    void AddNumberOfDeaths();
    void AddNumberOfShots();
    void AddNumberOfHits();
    // The best result of a level, or null when it was never won.
    const LevelBest* BestResult(int chapter, int level) const;
    // What a win did to the level's records.
    struct LevelRecord {
        bool first = false;        // the level's first win
        bool timeBeaten = false;   // faster than the best time before
        bool scoreBeaten = false;  // more than the best score before
        LevelBest before;          // the best before this win (zero on a first win)
        LevelBest best;            // the best now
    };
    // Counts a win and keeps its time and score where they beat the level's best.
    LevelRecord AddLevelWon(int chapter, int level, float seconds, int score);
    // The day an achievement was earned: null when not yet, empty when before days were kept.
    const std::string* AchievementDate(const std::string& name) const;
    // Keeps the day (once; an achievement's first day stays).
    void SetAchievementDate(const std::string& name, const std::string& date);
    // The war is won: the last level of the last chapter was won. Kept in the record, so
    // that a chapter added later leaves a finished game finished.
    bool FinishGame() const { return gameFinished_; }
    // One level on: the next level of the chapter, else the first of the next chapter;
    // after the last level of the last chapter the game is finished (and activeChapter is
    // the number of chapters). A finished game stays as it is.
    void NextLevel();
    void SetLanguage(const std::string& language);
    void SetLanguage();
    const std::shared_ptr<std::vector<std::pair<int, int>>>& ScreenResolutions() const { return _ScreenResolutions; }
    int ScreenResolutionIndex() const { return _ScreenResolutionIndex; }
    void SetScreenResolution(int index);
    // Fills the resolution list from the display (the settings screen offers it;
    // the present screen size is among them) and points the index at the present size.
    void NewScreenResolutions();
    void DataUploadedInvoke() { dataUploaded.raise(); }
    std::shared_ptr<Data> Clone() const { return std::make_shared<Data>(*this); }

    // --- save files ---------------------------------------------------------------
    // Writes the three save files; false (and the error line) when they could not be written.
    bool SetData();
    void DownloadedData();

    // --- inventory ------------------------------------------------------------------
    const ItemList& GetItemsStoreWeapons() const { return *_itemsStoreWeapons; }
    ItemPtr GetItemsStoreWeapons(int index) const;
    const ItemList& GetItemsStoreBonuses() const { return *_itemsStoreBonuses; }
    const ItemList& GetItemsStoreSkins() const { return *_itemsStoreSkins; }
    ItemList GetItemsActiveBonuses() const;
    const ItemPtr& GetItemsDressedCentral() const { return _itemsDressedCentral; }
    const ItemPtr& GetItemsDressedLateral() const { return _itemsDressedLateral; }
    const ItemPtr& GetItemsDressedExtreme() const { return _itemsDressedExtreme; }
    ItemPtr GetItemsDressedSkin();
    const ItemPtr& dressedSkin() const { return _itemsDressedSkin; }  // without dressing the default
    bool RemoveItemsDressedCentral();
    bool RemoveItemsDressedLateral();
    bool RemoveItemsDressedExtreme();
    bool DressedPlayerInventory(const ItemPtr& item);
    bool RemovePlayerInventory(const ItemPtr& item);
    bool BuyItem(const ItemPtr& item);

    // The catalogue the store lists are built from: the one given here, else the
    // live game manager's, else an empty one.
    void useCatalogue(std::shared_ptr<const Catalogue> c) { catalogue_ = std::move(c); }
    const Catalogue& catalogue() const;

private:
    friend class GameManager;
    friend class SaveDocument;

    ItemPtr SearchItemWeapons(const std::string& key) const;
    ItemPtr SearchItemBonuses(const std::string& key) const;
    ItemPtr SearchItemSkins(const std::string& key) const;
    void ResetItemsWeapons();
    void ResetItemsBonuses();
    void ResetItemsSkins();
    ItemPtr& slotOf(TypeItem t);
    bool removeSlot(ItemPtr& slot);
    void reconcileWeapons();
    void reconcileBonuses();
    void reconcileSkins();
    void keepProgressInRange();

    std::shared_ptr<std::vector<std::pair<int, int>>> _ScreenResolutions;
    int _ScreenResolutionIndex = 0;
    bool help_ = true;
    std::optional<std::string> languageName_;
    int numberOfVisits_ = 0;
    int playerHealth_ = 0;
    int playerScore_ = 0;
    int playerLevel_ = 0;
    int playerExperience_ = 0;
    int nextPlayerExperience_ = 0;
    ItemListPtr _itemsStoreWeapons;
    ItemListPtr _itemsStoreBonuses;
    ItemListPtr _itemsStoreSkins;
    ItemPtr _itemsDressedSkin;
    ItemPtr _itemsDressedCentral;
    ItemPtr _itemsDressedLateral;
    ItemPtr _itemsDressedExtreme;
    int numberOfKills_ = 0;
    int numberOfDeaths_ = 0;
    float gameTime_ = 0;
    float gameTimeTotal_ = 0;
    int activeChapter_ = 0;
    int activeLevel_ = 0;
    bool gameFinished_ = false;
    // Null means that the record has no catalogue of its own and catalogue() looks further.
    std::shared_ptr<const Catalogue> catalogue_;
};

}  // namespace game
