#pragma once
// The spawn manager runs one level: it picks the level's settings by the
// progress record, announces each wave with a typed and erased line, places
// bosses, enemies, bonus pickups and garbage on a horizontal line through its
// own position, keeps the list of living enemies, lets kill streaks climb and
// fade, and ends the level in victory (last wave cleared) or defeat (no player
// left), counting the results up on the results line.
//
// The level's play is data: per level an ordered list of waves, each naming the
// enemy templates it draws from, an optional boss, its spawn budget (the boss
// slot included) and the pause between spawns; per level two drop timers for
// bonus pickups and garbage. The open-world mode plays one endless wave with a
// boss on a timer, and ends only in defeat.
#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/data/ListenerList.h"

namespace engine {
class Object;
class Animator;
class AudioSource;
class AudioClip;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace game {

class UIMenu;
class Dialogs;

class SpawnManager : public engine::Component {
public:
    using TemplateList = std::vector<engine::TemplateRef>;
    // (level index, wave number): 0 at the start, the wave number at each wave, -1 on victory.
    using EventLevel = engine::ListenerList<int, int>;

    // One wave: its enemy templates, optional boss, budget and spawn pace.
    struct WaveSettings {
        TemplateList TemplateEnemis;
        engine::TemplateRef TemplateBoss;
        int NumberEnemiesWave = 0;  // spawn budget, the boss slot included; 0: no limit
        int spawnedEnemies = 0;  // spawns so far
        float Cooldown = 0;         // seconds between two regular spawns
        float cooldownTime = 0;

        engine::TemplateRef GetBoss() const { return TemplateBoss; }
        // Takes the boss slot: one unit of the budget when the wave has a boss. A wave without
        // one keeps its whole budget for regular enemies, so a budget of 1 still spawns one.
        engine::TemplateRef SpawnBoss();
        engine::TemplateRef GetEnemy() const;  // at a random index; empty for an empty list
        engine::TemplateRef GetEnemy(int index) const;
        const TemplateList& GetEnemies() const { return TemplateEnemis; }
        int GetNumberEnemiesWave() const { return NumberEnemiesWave; }
        int GetSpawnNumberEnemiesWave() const { return spawnedEnemies; }
        bool StopWave() const { return NumberEnemiesWave != 0 && spawnedEnemies >= NumberEnemiesWave; }
        // The spawn pace: advances the timer by the frame time (not once the budget is used up).
        engine::TemplateRef SpawnEnemy();
        engine::TemplateRef SpawnEnemy(float frameTime);
    };

    // One level of the chapter.
    struct LevelSettings {
        std::vector<WaveSettings> waveSettings;
        int numberWave = 0;  // waves started; the 1-based number of the current wave
        int MaxEnemy = 0;    // regular spawns only while fewer enemies are alive
        TemplateList Bonuses;
        float cooldownBonuses = 0;
        float bonusTimer = 0;
        TemplateList Garbage;
        float cooldownGarbage = 0;
        float garbageTimer = 0;
        bool finish = false;  // the last wave has been started

        // The current wave; null until the first wave starts.
        WaveSettings* currentWave() { return current_ >= 0 ? &waveSettings[static_cast<std::size_t>(current_)] : nullptr; }
        const WaveSettings* currentWave() const {
            return current_ >= 0 ? &waveSettings[static_cast<std::size_t>(current_)] : nullptr;
        }
        int GetNumberWave() const { return numberWave; }
        // The wave that NextWave() starts next is not the last one.
        bool GetNextWave() const { return numberWave + 1 < static_cast<int>(waveSettings.size()); }
        void NextWave();
        int GetMaxEnemys() const { return MaxEnemy; }
        bool Finish() const { return finish; }
        bool Stop() const;
        engine::TemplateRef SpawnEnemy();
        engine::TemplateRef SpawnEnemy(float frameTime);
        engine::TemplateRef SpawnBonus();
        engine::TemplateRef SpawnBonus(float frameTime);
        engine::TemplateRef GetBonus() const;
        engine::TemplateRef GetBonus(int index) const;
        engine::TemplateRef SpawnGarbage();
        engine::TemplateRef SpawnGarbage(float frameTime);
        engine::TemplateRef GetGarbage() const;
        engine::TemplateRef GetGarbage(int index) const;

    private:
        int current_ = -1;
    };

    // The endless mode: one wave and a boss on a timer; every boss makes later enemies tougher.
    struct LevelSettingsOpenWorld {
        WaveSettings _waveSettings;
        float cooldownBoss = 0;
        float bossTimer = 0;
        TemplateList Bonuses;
        float cooldownBonuses = 0;
        float bonusTimer = 0;
        TemplateList Garbage;
        float cooldownGarbage = 0;
        float garbageTimer = 0;
        float Gain = 1;

        engine::TemplateRef SpawnEnemy() { return _waveSettings.SpawnEnemy(); }
        engine::TemplateRef SpawnEnemy(float frameTime) { return _waveSettings.SpawnEnemy(frameTime); }
        engine::TemplateRef SpawnBoss();
        engine::TemplateRef SpawnBoss(float frameTime);
        engine::TemplateRef SpawnBonus();
        engine::TemplateRef SpawnBonus(float frameTime);
        engine::TemplateRef GetBonus() const;
        engine::TemplateRef GetBonus(int index) const;
        engine::TemplateRef SpawnGarbage();
        engine::TemplateRef SpawnGarbage(float frameTime);
        engine::TemplateRef GetGarbage() const;
        engine::TemplateRef GetGarbage(int index) const;
    };

    // The pause between two typed characters, the streak pause and the announcement's hold.
    static constexpr float kWFS = 0.04f;
    static constexpr float kWFS1 = 1.0f;
    static constexpr float kWFSPause = 2.0f;
    // Living enemies at which the open world stops spawning.
    static constexpr int kOpenWorldCap = 20;
    // The colour of the labels on the results line.
    static constexpr const char* kStatsColor = "<color=#E7894EFF>";

    // --- authored ----------------------------------------------------------------
    engine::Ref<UIMenu> uIMenu;
    engine::Ref<Dialogs> dialogs;
    float spawnMapX = 0;
    std::string keyTextWave = "wave is approaching!";
    std::string keyTextBoss = "The boss is coming!";
    // The scene that follows the last level's victory.
    static constexpr const char* kEndingScene = "Ending";
    std::string keyOpenWorld = "There are no winners! Only the survivors...";
    std::string keyTextEndWave = "The Last Wave!";
    engine::Ref<engine::ui::Label> UITextMassager;
    engine::Ref<engine::ui::Label> UIText;
    engine::Ref<engine::ui::Label> UIStats;
    engine::Ref<engine::ui::Label> UIFinishText;
    engine::Ref<engine::ui::Image> UIFinishImage;
    std::shared_ptr<engine::Sprite> Defeat;
    std::shared_ptr<engine::Sprite> Victory;
    engine::Ref<engine::ui::Image> UIExp;
    engine::Ref<engine::ui::Image> UIExpLast;
    engine::Ref<engine::ui::Label> UIExpText;
    bool OpenWorld = false;
    LevelSettingsOpenWorld levelOpenWorldSetting;
    EventLevel StartLevel;
    EventLevel NextLevel;
    EventLevel FiishLevel;
    // What a level's sound follows: a wave announcement begins (level, wave; wave 0
    // in the open world), a kill-streak badge shows (its level 1..5), and a boss
    // fight begins (true: a boss appears while none lives) or ends (false: the last
    // living boss is gone).
    EventLevel WaveAnnounced;
    engine::ListenerList<int> SeriesKillsShown;
    engine::ListenerList<bool> BossFight;
    std::vector<LevelSettings> levelSettings;
    std::vector<engine::Ref<engine::Object>> Enemy;  // living enemies, bosses included
    int numberKills = 0;  // recent kills: each fades after ResetTime
    float Cooldown = 0;   // pause between two kill-streak announcements
    engine::Ref<engine::ui::Image> imageText;
    std::vector<std::shared_ptr<engine::Sprite>> spritesText;
    // --- run time --------------------------------------------------------------------
    int levelActive = 0;
    LevelSettings* currentLevel = nullptr;  // the level being played; null in the open world
    bool finish = false;  // the level has ended (victory or defeat)
    std::shared_ptr<GameManager::Data> recordAtStart;  // the record as the level began

    // --- interface -------------------------------------------------------------------
    static SpawnManager* spawnManager() { return slot_.get(); }
    float Gain() const;
    engine::Object* GetRandomEnemy() const;
    // A boss placed by this manager is alive.
    bool BossAlive() const;
    // The bosses this manager placed, in order; removed ones test as absent.
    const std::vector<engine::Ref<engine::Object>>& Bosses() const { return bosses_; }
    void Pause(bool pause) { paused_ = pause; }
    // A wave's announcement or the level's results are being typed: nothing spawns meanwhile.
    bool announcing() const { return announcing_; }
    void Reload();
    void Next();

    int levelSeriesKills() const { return _levelSeriesKills; }
    void setLevelSeriesKills(int value);

    // The streak level a count of recent kills announces from streak level
    // `level`, or 0 when it announces nothing.
    static int StreakAnnouncement(int level, int kills);
    // A time on the results line, always with two decimals and a point: "120.63", "11.00".
    static std::string FormatSeconds(double seconds);
    // The announcement of a wave in the current language: the boss's, the last wave's or
    // the numbered one ("Wave 3 is coming!").
    std::string WaveAnnouncement(int number, bool boss, bool last) const;
    // The finished results line in the current language, as the count-up leaves it.
    static std::string ResultsLine(int kills, int damage, double seconds);
    // The finish panel's record line: this run's score and time beside the level's best,
    // the beaten figures in the record colour and a second line saying so; after a
    // defeat (no run figures) the best alone, and nothing for a level never won.
    static std::string RecordLine(const GameManager::Data::LevelRecord& record, int score, double seconds);
    static std::string BestLine(const GameManager::Data::LevelBest* best);
    static constexpr const char* kRecordColor = "<color=#FFD25AFF>";
    // The wave line at the top of the level: "Wave" and the number in the highlight colour.
    static std::string WaveCaption(int number);
    // The player level under the experience bar: "Level: 12".
    static std::string LevelCaption(int level);
    // The figures a count-up shows: 0, step, 2 x step, ... (step = value / 20, at
    // least 1), closed by the exact value.
    static std::vector<int> CountSteps(int value);
    // The seconds a time of `minutes` counts up through, in 20 steps, closed by the exact figure.
    static std::vector<std::string> TimeSteps(float minutes);

    // The progress record in use: the game manager's, else one of the manager's own.
    GameManager::Data& record();

    // --- hooks -----------------------------------------------------------------------
    void onCreate() override;
    void onStart() override;
    void update() override;
    void onDestroy() override;

private:
    // The registration reaches the authored fields below (no other class uses them).
    friend void registerLevelComponents();

    // --- authored, used only here --------------------------------------------------------
    engine::Ref<engine::AudioSource> audioSourceMassager;
    engine::Ref<engine::AudioSource> audioSourceMassager2;
    std::shared_ptr<engine::AudioClip> audioClipEnemy;
    std::shared_ptr<engine::AudioClip> audioClipVictory;
    std::shared_ptr<engine::AudioClip> audioClipDefeat;
    float ResetTime = 0.5f;
    int _levelSeriesKills = 0;
    float CooldownLevelSeriesKills = 2;  // the streak level falls by one after this long
    engine::Ref<engine::Animator> imageAnimator;
    // --- run time ----------------------------------------------------------------------
    float badgeTimer_ = 0;       // since the last streak badge, up to Cooldown
    float killFadeTimer_ = 0;    // up to ResetTime, then one recent kill fades
    float streakFadeTimer_ = 0;  // up to CooldownLevelSeriesKills
    bool announcing_ = true;
    bool paused_ = false;

    void Finish(bool victory);
    engine::Vec2 randomPos() const;
    engine::Object* place(const engine::TemplateRef& tmpl);
    void placeEnemy(const engine::TemplateRef& tmpl);
    void placeBoss(const engine::TemplateRef& tmpl);
    void sweep();
    void killStreakTimers(float dt);
    void checkData();
    void standInEnemies();
    void applyDifficulty();
    int healthToldWave_ = -1;  // the wave whose first enemy's hit points the log has
    std::string text(const std::string& key) const;
    engine::Routine NextWave();
    engine::Routine seriesKills();
    // What the results line of StatsText reports.
    struct LevelResults {
        bool victory = false;
        int kills = 0;        // of this level
        int damage = 0;
        float minutes = 0;    // game time of this level
    };
    engine::Routine StatsText(LevelResults results);
    // Goes on at once without a running dialog, else when the running dialog ends (or its panel is removed).
    engine::Routine waitForDialog();
    engine::Routine typeLabel(std::string base, std::string label);
    engine::Routine countUp(std::string base, std::vector<std::string> values);

    static engine::SingletonSlot<SpawnManager> slot_;
    std::shared_ptr<GameManager::Data> ownRecord_;  // without a game manager (test scenes)
    bool registered_ = false;
    std::vector<engine::Ref<engine::Object>> bosses_;  // the living ones, for BossFight
    bool bossFight_ = false;
};

}  // namespace game
