#pragma once
// The game manager: the one component that lives for the whole run. It owns the
// progress record, the chapter table, the item catalogue and the season, runs every
// scene change through a fade to black and back, and saves when the game pauses or quits.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Difficulty.h"
#include "core/Types.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

namespace engine {
struct Sprite;
class World;
}

namespace game {

class GameManager : public engine::Component {
public:
    class Data;
    class Item;
    struct SaveItem;
    using ItemPtr = std::shared_ptr<Item>;
    using ItemList = std::vector<ItemPtr>;

    // A chapter of the war, as assets/chapters.json writes it (docs/ARCHITECTURE.md says
    // how to add one): the scene that runs its levels, the intro scene played before its
    // first level ("" for none), how many levels it has, and the keys of its texts.
    struct Chapter {
        std::string ScaneName;
        std::string ScreencaverName;
        int MaxLevels = 0;
        std::string Name;         // the title's text key ("Chapter 1 Name")
        std::string Discription;  // the main menu's description of it, a text key
        Chapter() = default;
        Chapter(int maxLevels, std::string scaneName, std::string screencaverName)
            : ScaneName(std::move(scaneName)), ScreencaverName(std::move(screencaverName)), MaxLevels(maxLevels) {}
    };
    using ChapterTable = std::vector<Chapter>;

    // The three authored item lists from which the player's store lists are built.
    struct Catalogue {
        ItemList weapons;  // central, lateral and extreme weapons, in store order
        ItemList bonuses;  // passive bonuses and drones
        ItemList skins;
    };

    static constexpr int numberUpdate = 45;
    static constexpr float fadespeed = 0.5f;

    GameManager();
    ~GameManager() override;

    // --- accessors -----------------------------------------------------------
    static GameManager* gameManager() { return slot_.get(); }
    Data& data() const { return *data_; }
    const std::shared_ptr<Data>& dataPtr() const { return data_; }
    Season season() const { return season_; }
    // The player's season choice from the settings: "" (by the date) or a season's name.
    // Kept in the record; the season changes at once and seasonChanged() is raised.
    void SetSeasonChoice(const std::string& choice);
    static engine::Event<Season>& seasonChanged() { return state().seasonChanged; }
    const ChapterTable& Chapters() const { return _chapters; }
    // The chapters of assets/chapters.json in the assets folder in use, read once a folder.
    // A file with mistakes gives an empty table; each mistake is logged with the file, the
    // chapter and the field (the game does not start then: app/Game.cpp).
    static const ChapterTable& defaultChapters();
    // The live manager's chapters, else defaultChapters().
    static const ChapterTable& chapters();
    // A chapter table made in code (tests, tools), in place of the file's.
    void setChapters(ChapterTable table) { _chapters = std::move(table); }
    // Reads a chapter file's text (`file` names it in the messages): the table, or an empty
    // one with every mistake in `errors`.
    static ChapterTable readChapters(const std::string& text, const std::string& file,
                                     std::vector<std::string>& errors);
    const ItemList& ItemsWeapons() const { return catalogue_.weapons; }
    const ItemList& ItemsBonuses() const { return catalogue_.bonuses; }
    const ItemList& ItemsSkins() const { return catalogue_.skins; }
    const Catalogue& catalogue() const { return catalogue_; }
    // The catalogue made in code (tests, tools), in place of the authored lists; before the creation hook.
    void setCatalogue(Catalogue c) { catalogue_ = std::move(c); }
    std::shared_ptr<engine::Sprite> IconPlayer;  // portrait on the main menu's player card

    static bool ActiveJoystick() { return state().activeJoystick; }
    void SetActiveJoystick();

    // --- scene changes -------------------------------------------------------
    static void LoadScane(const std::string& nameScane);
    static void ReloadScane();
    static void Quit();
    static bool LoadingLevel() { return state().loadingLevel; }

    // The fade of a scene change, run by every interface draw pass. Returns the
    // overlay opacity drawn this pass (0 and nothing drawn while no change runs).
    static float FadeStep(float unscaledDeltaTime);
    static float Alpha() { return state().alpha; }
    static bool FadeOut() { return state().fadeOut; }
    static bool LevelIsLoaded() { return state().levelIsLoaded; }
    static const std::string& ToNameScane() { return state().toNameScane; }

    // After the war the main menu offers any chapter's levels again: the level
    // chosen to replay (chapter and level, counted from 0). Kept for the run only;
    // a replay never moves the record's progress.
    struct Replay {
        int chapter = 0;
        int level = 0;
        bool active = false;  // a replay was started from the menu
        bool operator==(const Replay&) const = default;
    };
    static Replay& replay() { return state().replay; }
    // The next level after `r` in chapter order, wrapping from the last to the first.
    static Replay nextReplay(Replay r, int step);

    // What a world's game keeps beside its manager: the scene change under way (buttons ask
    // for one with or without a manager), the replay chosen, the pad flag and the season
    // notification. The world owns it, so every new world (a test's too) starts from these
    // declarations, and two worlds side by side keep their own.
    struct State {
        explicit State(engine::World&) {}
        Replay replay;
        bool activeJoystick = false;
        float alpha = 0;
        bool fadeOut = false;
        bool levelIsLoaded = true;
        bool loadingLevel = false;
        std::string toNameScane;
        float drawOpacity = 1;         // the opacity left from the last pass
        bool sceneRequested = false;   // from a scene load's request until its loaded notification
        // The screen size of the last save comes back at start, unless the command
        // line chose the window (the game sets this for its world).
        bool restoreSavedScreen = true;
        engine::Event<Season> seasonChanged;
    };
    static State& state(engine::World& world);
    // The state of the world whose frame runs (or the last one made): what the static calls above use.
    static State& state();

    void UpdateAchievements();
    // A new game: a fresh record in place of the one in use, which keeps the player's
    // settings (sound, language, screen, full screen, season, shake and flashes, help); the controls live
    // in their own file and stay too. The record is saved at once. Without a difficulty the
    // new game keeps the one of the record it replaces.
    void NewGame();
    void NewGame(Difficulty chosen);
    // The difficulty from the settings: it holds from the next enemy and the next level on. Saved at once.
    void SetDifficulty(Difficulty chosen);
    // The pilot's name as the player typed it: blanks trimmed, at most kNameLimit code
    // points; an empty name keeps the old one. Saved at once. False when nothing changed.
    static constexpr int kNameLimit = 16;
    bool RenamePilot(const std::string& typed);
    std::string ConsoleCode(const std::string& code, const std::vector<std::string>& couts);

    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    // Save files: the main, archive and third file names in the folder of the profile in use.
    static std::string savePath(int which);  // 0 main, 1 archive, 2 third
    static std::string savePath(int which, int profile);

    // --- profiles ---------------------------------------------------------------
    // Up to three pilots share a machine, each with a record, save files and achievement
    // report of its own. The first profile's files are the data folder's own, where the
    // builds before profiles kept theirs, so such a folder is profile 1 as it stands (and
    // an older build started on it later still finds that pilot); the others live in
    // "profile-2" and "profile-3" in it. The settings and the controls belong to the
    // machine: a profile chosen takes them over as they are.
    static constexpr int kProfileCount = 3;
    static int profile() { return gameManager() ? gameManager()->profile_ : 1; }
    static std::string profileFolder(int profile);
    // The file in the data folder that keeps the profile in use from one run to the next.
    static std::string chosenProfilePath();
    // The pilot's name saved in a profile, "" when the profile has no pilot yet.
    std::string ProfileName(int profile) const;
    // Saves the record in use, then reads the chosen profile's (a profile without a save
    // starts a fresh record, saved at once). False when nothing changed: the profile was
    // in use already, out of range, or the record in use could not be saved.
    bool ChooseProfile(int profile);

    // --- hooks ----------------------------------------------------------------
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void lateUpdate() override;
    void beforeDraw() override;
    void onGui() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // Loads the main save file, else the archive (the start-up sequence calls it).
    // A damaged file is kept aside under a new name; when both are damaged, what
    // can be read of them is read field by field.
    bool LoadData();
    // True once LoadData has run: before that nothing is saved, so that a quit in
    // the first frames cannot put a fresh record over the player's files.
    bool saveFilesRead() const { return saveFilesRead_; }
    enum class SaveOutcome { Saved, NotYetLoaded, Failed, Off };
    // Saves the record (pause, quit, the console's save and the changes below use it).
    SaveOutcome saveProgress();
    // Keeps a file that cannot be read under a second name, PATH.damaged-DATE-TIME, before
    // anything is written over it; `what` names it in the log ("Damaged save file").
    // `move`: the file leaves its name (else it keeps both until a save replaces it).
    static void keepAside(const std::string& path, const char* what = "Damaged save file", bool move = false);
    // A change the player would hate to lose (a purchase, dressing, a level's result,
    // a setting) was made to `record`: when it is the record in use, it is saved at
    // the end of the frame, at most once every kChangeSaveSeconds of real time (a
    // dragged slider makes one save, not sixty a second).
    static void progressChanged(const Data& record, const char* what);
    static constexpr double kChangeSaveSeconds = 0.5;
    // Why this run does not save at all (a save file the player may not open), or empty.
    const std::string& savingOff() const { return savingOff_; }

private:
    friend void registerCoreComponents();
    void takeAuthoredCatalogue();

    bool LoadDataArhive();
    bool loadFile(const std::string& path, const char* loadingLine, const char* missingLine, const char* errorLine);
    bool loadFieldByField();
    engine::Routine StartGame();
    engine::Routine _Read_Date();
    // The season the player chose with the setting `season`, if any; `say` logs the choice or the mistake.
    static std::optional<Season> seasonSetting(bool say);
    // The season now: the record's choice, else the setting `season`, else the date's.
    void applySeason();
    std::optional<Season> dateSeason_;
    void replaceData(std::shared_ptr<Data> d);
    void applySavedScreen();
    // The machine's settings of `from` given to `to` (a new game, a profile chosen).
    static void keepSettings(const Data& from, Data& to);
    // The profile of the last run, from chosenProfilePath(); 1 when there is none.
    static int readChosenProfile();
    int profile_ = 1;  // the profile in use (1 until the files are read)

    static engine::SingletonSlot<GameManager> slot_;
    std::shared_ptr<Data> data_;
    Season season_ = Season::Summer;
    ChapterTable _chapters;
    // The authored catalogue, in store order; the manager's own shared copies are in catalogue_.
    std::vector<Item> _itemsWeapons;
    std::vector<Item> _itemsBonuses;
    std::vector<Item> _itemsSkins;
    Catalogue catalogue_;
    bool registered_ = false;
    bool saveFilesRead_ = false;
    const char* unsavedChange_ = nullptr;  // the first change since the last save
    double lastChangeSave_ = -1e9;         // unscaled time of the last save of a change
    std::string savingOff_;
    void saveChangeWhenDue();
    // The fresh record as a save would write it (its playing time left out): a save asked
    // for before the files are read and finding the record still so has nothing to lose.
    std::string freshProgress_;
    static std::string progressText(const Data& d);
    float fadeDrawn_ = -1;  // this frame's fade opacity, -1 while no scene change runs
    // The save files that existed but could not be loaded during LoadData.
    struct DamagedFile {
        std::string path;
        std::string bytes;
        bool readable = false;  // its bytes were read (a document may still be found in them)
    };
    std::vector<DamagedFile> damagedFiles_;

    static bool sceneChangeTakesRequests();
};

// The month (1..12) to season table of the date fetch; nullopt for other numbers.
std::optional<Season> seasonOfMonth(int month);
// The season of a setting value ("winter", "Spring", ...), any letter case; nullopt for anything else.
std::optional<Season> seasonOfName(std::string_view name);
// The month in a date service answer: the second "/"-separated field as a 32-bit integer.
std::optional<int> monthOfDateAnswer(const std::string& answer);

}  // namespace game
