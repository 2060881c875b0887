/*
 * Runs a level from its first announcement to the results, or the open world without an end.
 * onStart picks the level from the player's record and starts two routines: NextWave, which
 * announces a wave and places its boss, and seriesKills, which watches for kill streaks. Between
 * announcements update asks the level's settings what is due, places it, and decides when a wave
 * or the level is over; sweep then turns vanished enemies into kills. The routines and update
 * share two flags: announcing_ holds spawning back while text is typed, and finish marks the end
 * and must be set before Finish is called. Finish writes the record and hands the run's figures to
 * StatsText, which types them out.
 */
#include "level/SpawnManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "actors/Health.h"
#include "actors/Player.h"
#include "actors/SpawnManagerLink.h"
#include "core/Difficulty.h"
#include "core/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Typing.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Utf8.h"
#include "ui/Dialogs.h"
#include "ui/Texts.h"
#include "ui/UIMenu.h"

namespace game {

using engine::Log;
using engine::Routine;
using engine::WaitForSeconds;

engine::SingletonSlot<SpawnManager> SpawnManager::slot_;

namespace {

// The scene's references may be empty, so this and the helpers below look the object up at each
// use and do nothing, or give an empty text, without it.
void setLabel(const engine::Ref<engine::ui::Label>& l, const std::string& t) {
    if (engine::ui::Label* p = l.get()) p->setText(t);
}
std::string labelText(const engine::Ref<engine::ui::Label>& l) {
    engine::ui::Label* p = l.get();
    return p ? p->getText() : std::string();
}
void play(const engine::Ref<engine::AudioSource>& s) {
    if (engine::AudioSource* p = s.get()) p->play();
}
void stop(const engine::Ref<engine::AudioSource>& s) {
    if (engine::AudioSource* p = s.get()) p->stop();
}
std::vector<std::string> numbers(const std::vector<int>& v) {
    std::vector<std::string> out;
    out.reserve(v.size());
    for (int n : v) out.push_back(game::texts::count(n));
    return out;
}
// A zero divisor gives an empty bar instead of a division by zero.
float fraction(int a, int b) { return b != 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.0f; }

}  // namespace

// --- registration and the start ----------------------------------------------------------

void SpawnManager::onCreate() {
    // A second manager keeps registered_ false, and onStart, update and onDestroy then leave it
    // idle.
    if (!slot_.claim(this)) return;  // the scene already has one
    registered_ = true;
    SpawnManagerLink::Hooks hooks;
    // The hooks hold a bare this, so they must not outlive the manager; onDestroy disconnects
    // them.
    hooks.gain = [this] { return Gain(); };
    hooks.randomEnemy = [this] { return engine::Ref<engine::Object>(GetRandomEnemy()); };
    SpawnManagerLink::connect(this, std::move(hooks));
}

void SpawnManager::onDestroy() {
    // A manager that never got the slot must not disconnect the hooks or free the slot of the one
    // that did.
    if (!registered_) return;
    SpawnManagerLink::disconnect(this);
    slot_.release(this);
}

GameManager::Data& SpawnManager::record() {
    // Without a game manager the level plays on a record of its own, made at the first request and
    // kept, so that later calls see the same progress.
    if (GameManager* gm = GameManager::gameManager()) return gm->data();
    if (!ownRecord_) {
        ownRecord_ = std::make_shared<GameManager::Data>();
        ownRecord_->NewData();
    }
    return *ownRecord_;
}

std::string SpawnManager::text(const std::string& key) const { return texts::T(key); }

void SpawnManager::checkData() {
    // The data check cannot know how many levels a record may select: say it here, once.
    auto where = [this](const std::string& what) { Log::error(engine::cat(object().path(), ": SpawnManager: ", what)); };
    if (OpenWorld) {
        if (levelOpenWorldSetting._waveSettings.TemplateEnemis.empty()) where("levelOpenWorldSetting._waveSettings.TemplateEnemis is empty");
        if (levelOpenWorldSetting.Bonuses.empty()) where("levelOpenWorldSetting.Bonuses is empty");
        if (levelOpenWorldSetting.Garbage.empty()) where("levelOpenWorldSetting.Garbage is empty");
        return;
    }
    // onStart has already logged the missing level.
    if (!currentLevel) return;
    const std::string l = engine::cat("levelSettings[", levelActive, "]");
    if (currentLevel->waveSettings.empty()) where(l + ".waveSettings is empty");
    for (std::size_t i = 0; i < currentLevel->waveSettings.size(); ++i)
        if (currentLevel->waveSettings[i].TemplateEnemis.empty())
            where(engine::cat(l, ".waveSettings[", i, "].TemplateEnemis is empty"));
    if (currentLevel->Bonuses.empty()) where(l + ".Bonuses is empty");
    if (currentLevel->Garbage.empty()) where(l + ".Garbage is empty");
}

// The difficulty of the record: the drops come as often as it says (the enemies read
// their own factors as they are made). The log names it once per level.
void SpawnManager::applyDifficulty() {
    const Difficulty d = difficulty::current();
    const DifficultyFactors& f = difficulty::factors(d);
    // The pause is overwritten in place, so a second call would apply the difficulty twice. It
    // needs currentLevel to be chosen first. Garbage keeps its own pace.
    if (currentLevel) currentLevel->cooldownBonuses = difficulty::dropPause(currentLevel->cooldownBonuses);
    if (OpenWorld) levelOpenWorldSetting.cooldownBonuses = difficulty::dropPause(levelOpenWorldSetting.cooldownBonuses);
    Log::info(engine::cat("Difficulty ", difficulty::name(d), ": enemy health x", f.enemyHealth, ", enemy damage x",
                          f.enemyDamage, ", enemy fire rate x", f.enemyFireRate, ", drops x", f.drops));
}

// A test run can play a level's whole flow (dialogs, announcements, bosses, the end)
// without a fight: `--set wave_enemies=WaveTestDud` makes every enemy and boss of the
// level that template. The waves keep their budgets, so the flow is the level's own.
void SpawnManager::standInEnemies() {
    const auto name = engine::Application::setting("wave_enemies");
    // Nothing changes without the setting, nor in the open world, which has no currentLevel.
    if (!name || !currentLevel) return;
    const engine::TemplateRef stand = engine::Assets::get<const engine::ObjectTemplate>("template", *name);
    if (!stand) {
        Log::error(engine::cat(object().path(), ": SpawnManager: wave_enemies names no template \"", *name, "\""));
        return;
    }
    Log::warning(engine::cat(object().path(), ": SpawnManager: every enemy of this level is ", *name, " (wave_enemies)"));
    for (WaveSettings& w : currentLevel->waveSettings) {
        for (engine::TemplateRef& t : w.TemplateEnemis) t = stand;
        if (w.TemplateBoss) w.TemplateBoss = stand;
    }
}

void SpawnManager::onStart() {
    if (!registered_) return;
    GameManager::Data& d = record();
    // A copy of the record before play. Finish subtracts it from the record at the end to get this
    // run's score, time, kills and damage.
    recordAtStart = d.Clone();
    levelActive = d.activeLevel();
    // Once the game is finished the record's own level no longer says what to play: a replay names
    // the level, otherwise it is the last one of the last chapter, so index 9 if that chapter has
    // 10 levels.
    if (d.FinishGame()) {
        const GameManager::Replay& r = GameManager::state(world()).replay;
        levelActive = r.active ? r.level : GameManager::chapters().back().MaxLevels - 1;
        if (r.active && !OpenWorld) Log::info(engine::cat("Replay: chapter ", r.chapter + 1, ", level ", r.level + 1));
    }
    if (OpenWorld) {
        if (UIMenu* m = uIMenu.get()) m->openworld = true;
    } else if (levelActive >= 0 && levelActive < static_cast<int>(levelSettings.size())) {
        currentLevel = &levelSettings[static_cast<std::size_t>(levelActive)];
    } else if (!levelSettings.empty()) {
        // A record past this scene's levels plays the scene's last level rather than nothing.
        Log::error(engine::cat(object().path(), ": SpawnManager: no levelSettings entry for level ", levelActive,
                               " (", levelSettings.size(), " levels); playing the last one"));
        currentLevel = &levelSettings.back();
    } else {
        Log::error(engine::cat(object().path(), ": SpawnManager: levelSettings is empty"));
    }
    checkData();
    standInEnemies();
    applyDifficulty();
    // Starts full, so the first streak badge need not wait out a cooldown.
    badgeTimer_ = Cooldown;
    startRoutine(seriesKills());
    // Raised here as well as in NextWave, so update places nothing until the first announcement is
    // over.
    announcing_ = true;
    startRoutine(NextWave());
    StartLevel.raise(levelActive, 0);
}

// --- the interface ---------------------------------------------------------------------------

float SpawnManager::Gain() const {
    if (OpenWorld) return levelOpenWorldSetting.Gain;
    const int wave = currentLevel ? currentLevel->numberWave : 0;
    // numberWave is already one ahead of the wave's index, so the second wave of the level with
    // index 3 gives 2 + 3 = 5. In the open world the figure grows by one with each boss instead.
    return static_cast<float>(wave + levelActive);
}

engine::Object* SpawnManager::GetRandomEnemy() const {
    if (Enemy.empty()) return nullptr;
    // May still be null with a filled list: an enemy destroyed since the last sweep keeps its
    // empty entry until the next one.
    return Enemy[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(Enemy.size())))].get();
}

void SpawnManager::Reload() {
    if (finish) GameManager::ReloadScane();
}

void SpawnManager::Next() {
    if (finish) GameManager::LoadScane("MainMenu");
}

void SpawnManager::setLevelSeriesKills(int value) {
    // Negative levels are ignored. Any accepted value, even an unchanged one, restarts the fade,
    // so the streak holds for a full CooldownLevelSeriesKills after it.
    if (value < 0) return;
    _levelSeriesKills = value;
    streakFadeTimer_ = 0;
}

// --- placing -----------------------------------------------------------------------------------

engine::Vec2 SpawnManager::randomPos() const {
    // The position is only read; the const_cast is there because this method is const. Only x
    // varies, up to spawnMapX to either side of the manager, while y stays its own.
    const engine::Vec3 p = const_cast<SpawnManager*>(this)->transform().position();
    return {p.x + engine::Random::range(-spawnMapX, spawnMapX), p.y};
}

engine::Object* SpawnManager::place(const engine::TemplateRef& tmpl) {
    if (!tmpl) return nullptr;  // an empty slot: the timer has been used, nothing is placed
    const engine::Vec2 p = randomPos();
    return world().spawn(*tmpl, engine::Vec3{p.x, p.y, 0}, transform().rotation());
}

void SpawnManager::placeEnemy(const engine::TemplateRef& tmpl) {
    engine::Object* o = place(tmpl);
    if (!o) return;
    // This list is what update measures against the enemy cap and what sweep turns into kills, so
    // whatever must be beaten has to be entered here.
    Enemy.emplace_back(o);
    // The first enemy of each wave tells its hit points, which the wave and the difficulty make.
    if (const int wave = currentLevel ? currentLevel->numberWave : 0; wave != healthToldWave_) {
        // Remembered even if the enemy has no Health, so a wave's line is tried for its first
        // enemy only.
        healthToldWave_ = wave;
        if (const Health* h = o->getComponent<Health>())
            Log::info(engine::cat("Wave ", wave, ": the first enemy, ", o->name, ", has ", h->Maxhealth(), " hit points"));
    }
}

void SpawnManager::placeBoss(const engine::TemplateRef& tmpl) {
    engine::Object* o = place(tmpl);
    if (!o) return;
    Enemy.emplace_back(o);
    // A boss stands in both lists: in Enemy it keeps the wave from ending and counts as a kill, in
    // bosses_ it keeps the boss fight going.
    bosses_.emplace_back(o);
    // BossFight is raised for the first boss only; others that join while it lasts are covered by
    // the same fight, which sweep ends when the last is gone.
    if (!bossFight_) {
        bossFight_ = true;
        BossFight.raise(true);
    }
}

bool SpawnManager::BossAlive() const {
    // Looks at the references themselves, so it can turn false before the next sweep lowers
    // bossFight_.
    return std::any_of(bosses_.begin(), bosses_.end(), [](const engine::Ref<engine::Object>& b) { return bool(b); });
}

// --- the frame ---------------------------------------------------------------------------------

void SpawnManager::update() {
    if (!registered_) return;
    // While an announcement or the results are typed nothing is placed and no wave or level can
    // end, so the spawn timers stand still too.
    if (!announcing_ && !finish) {
        if (Player::GetPlayers().empty()) {
            // Set before the call, because Finish returns at once without it; it also keeps this
            // branch from running again next frame.
            finish = true;
            Finish(false);
        } else if (!OpenWorld) {
            if (currentLevel) {
                // Drops go on after the wave has handed out its enemies, for as long as some of
                // them are alive.
                place(currentLevel->SpawnBonus());
                place(currentLevel->SpawnGarbage());
                // A wave is over when it has no more to hand out and the field is empty. Enemy is
                // swept at the end of the frame, so the last kill is noticed here one frame later.
                if (currentLevel->Stop()) {
                    if (Enemy.empty()) {
                        if (currentLevel->Finish()) {
                            finish = true;
                            Finish(true);
                        } else {
                            // The routine raises announcing_ at its start, which keeps later
                            // frames from starting another wave before this one is announced.
                            startRoutine(NextWave());
                        }
                    }
                } else if (static_cast<int>(Enemy.size()) < currentLevel->MaxEnemy) {
                    // At the cap SpawnEnemy is not called at all, so its cooldown pauses and
                    // resumes where it was once an enemy falls.
                    placeEnemy(currentLevel->SpawnEnemy());
                }
            }
        } else if (static_cast<int>(Enemy.size()) < kOpenWorldCap) {
            // In the open world the cap pauses everything, drops and the boss timer included,
            // unlike in a level.
            place(levelOpenWorldSetting.SpawnBonus());
            place(levelOpenWorldSetting.SpawnGarbage());
            placeEnemy(levelOpenWorldSetting.SpawnEnemy());
            if (engine::TemplateRef boss = levelOpenWorldSetting.SpawnBoss()) {
                placeBoss(boss);
                // Raised after the boss is placed, so whatever asks for Gain while the boss is
                // being made still gets the old figure.
                levelOpenWorldSetting.Gain += 1;
            }
        }
    }
    // Runs outside the test above, so enemies that die during an announcement or after the end are
    // still removed and counted.
    sweep();
    killStreakTimers(engine::Time::deltaTime());
}

void SpawnManager::sweep() {
    for (std::size_t i = 0; i < Enemy.size();) {
        // An empty reference means the object is gone, and it counts as a kill whatever removed
        // it. The index moves on only when the entry stays, since erasing brings the next one to
        // the same place.
        if (!Enemy[i]) {
            Enemy.erase(Enemy.begin() + static_cast<std::ptrdiff_t>(i));
            ++numberKills;
        } else {
            ++i;
        }
    }
    std::erase_if(bosses_, [](const engine::Ref<engine::Object>& b) { return !b; });
    if (bossFight_ && bosses_.empty()) {
        bossFight_ = false;
        BossFight.raise(false);
    }
}

void SpawnManager::killStreakTimers(float dt) {
    // Recent kills fade one at a time, each after ResetTime, so numberKills is not the total: only
    // kills that come faster than they fade build up a streak.
    if (numberKills >= 1) {
        if (killFadeTimer_ < ResetTime) {
            killFadeTimer_ += dt;
        } else {
            killFadeTimer_ = 0;
            --numberKills;
        }
    }
    if (badgeTimer_ < Cooldown) badgeTimer_ += dt;
    if (streakFadeTimer_ < CooldownLevelSeriesKills) {
        streakFadeTimer_ += dt;
    } else {
        // The streak level steps down by one when CooldownLevelSeriesKills passes without a new
        // badge, which opens the lower thresholds of StreakAnnouncement again.
        if (levelSeriesKills() >= 1) setLevelSeriesKills(levelSeriesKills() - 1);
        streakFadeTimer_ = 0;
    }
}

// --- the wave routine ------------------------------------------------------------------------

Routine SpawnManager::NextWave() {
    announcing_ = true;
    co_await WaitForSeconds{kWFS};
    // An open dialog is let finish first, so the announcement does not run beside it.
    co_await waitForDialog();

    std::string line;
    if (OpenWorld) {
        line = text(keyOpenWorld);
    } else if (currentLevel) {
        // Must be asked before NextWave below moves the level on, or the answer would be about the
        // wave after this one.
        const bool notLast = currentLevel->GetNextWave();
        currentLevel->NextWave();
        NextLevel.raise(levelActive, currentLevel->numberWave);
        const WaveSettings* w = currentLevel->currentWave();
        line = WaveAnnouncement(currentLevel->numberWave, w && w->GetBoss(), !notLast);
    }

    // Taken apart into code points so that erasing below removes whole characters and never cuts a
    // multi-byte one in half.
    const std::u32string chars = engine::ui::decodeUtf8(line);
    WaveAnnounced.raise(levelActive, OpenWorld || !currentLevel ? 0 : currentLevel->numberWave);
    play(audioSourceMassager);
    {
        // The announcement is typed after whatever the label already shows (nothing, after the first wave).
        const std::string before = labelText(UITextMassager);
        // The callback holds before by reference, which is sound because this routine waits for
        // the typing to end inside the same block.
        Routine typing = engine::typeText({.text = line,
                                           .secondsPerLetter = kWFS,
                                           .show = [this, &before](const std::string& typed) {
                                               setLabel(UITextMassager, before + typed);
                                           }});
        co_await std::move(typing);
    }
    stop(audioSourceMassager);
    co_await WaitForSeconds{kWFSPause};
    play(audioSourceMassager);
    // Erases from the end, one character per step: a text of 4 shows 3, 2, then 1, and the line
    // after the loop clears the last. An empty text starts at 0 and skips the loop; without that
    // test, size() - 1 would wrap to a huge number.
    for (std::size_t i = chars.size() > 0 ? chars.size() - 1 : 0; i >= 1; --i) {
        setLabel(UITextMassager, engine::ui::encodeUtf8(chars.substr(0, i)));
        co_await WaitForSeconds{kWFS};
    }
    stop(audioSourceMassager);
    setLabel(UITextMassager, "");

    if (!OpenWorld && currentLevel) {
        engine::TemplateRef boss;
        // The boss comes only after its announcement has gone, while update is still held back, so
        // it stands on the field before the wave's first ordinary enemy.
        if (WaveSettings* w = currentLevel->currentWave()) boss = w->SpawnBoss();
        Log::info("Boss = " + (boss ? boss->name() : std::string()));
        if (boss) placeBoss(boss);
        setLabel(UIText, WaveCaption(currentLevel->numberWave));
    }
    // A dialog opened in the meantime, for example by a listener of the events above, also has to
    // close before spawning begins.
    co_await waitForDialog();
    announcing_ = false;
    // One time in three, given that range leaves out its upper bound.
    if (engine::Random::range(0, 3) == 0) {
        if (engine::AudioSource* s = audioSourceMassager2.get()) {
            s->clip = audioClipEnemy;
            s->play();
        }
    }
}

// --- kill streaks --------------------------------------------------------------------------------

int SpawnManager::StreakAnnouncement(int level, int kills) {
    // The threshold depends on the streak level already shown, the result on the kills alone. At
    // level 0, 4 kills give 1, but 9 at once give 3. At level 1 it takes 6 kills, which give 2.
    // Each threshold leads to a higher level than the current one, and at level 5 nothing more is
    // announced until the streak fades.
    int threshold = INT_MAX;
    switch (level) {
        case 0: threshold = 4; break;
        case 1: threshold = 6; break;
        case 2: threshold = 9; break;
        case 3: threshold = 13; break;
        case 4: threshold = 16; break;
        default: return 0;
    }
    if (kills < threshold) return 0;
    if (kills <= 4) return 1;
    if (kills <= 7) return 2;
    if (kills <= 11) return 3;
    if (kills <= 14) return 4;
    return 5;
}

Routine SpawnManager::seriesKills() {
    // Looks again every kWFS1 seconds and ends by itself once the level is finished.
    while (!finish) {
        if (badgeTimer_ >= Cooldown) {
            if (const int level = StreakAnnouncement(_levelSeriesKills, numberKills); level > 0) {
                const std::size_t badge = static_cast<std::size_t>(level - 1);
                if (engine::ui::Image* img = imageText.get(); img && badge < spritesText.size())
                    img->setSprite(spritesText[badge]);
                // Set even when the image or the sprite is missing, so the streak and its event do
                // not depend on the picture.
                setLevelSeriesKills(level);
                badgeTimer_ = 0;
                if (engine::Animator* a = imageAnimator.get()) a->setTrigger("Start");
                SeriesKillsShown.raise(level);
            }
        }
        co_await WaitForSeconds{kWFS1};
    }
}

// --- the end of the level -------------------------------------------------------------------------

std::string SpawnManager::FormatSeconds(double seconds) {
    const double hundredths = std::nearbyint(seconds * 100.0);  // halves to the even neighbour
    char buf[64];
    // The zero test also catches negative zero: -0.001 rounds to -0, which would otherwise print
    // as "-0.00".
    std::snprintf(buf, sizeof buf, "%.2f", hundredths == 0 ? 0.0 : hundredths / 100.0);
    return buf;
}

std::string SpawnManager::WaveAnnouncement(int number, bool boss, bool last) const {
    // The boss goes before the last wave: a last wave with a boss shows the boss text.
    if (boss) return text(keyTextBoss);
    if (last) return text(keyTextEndWave);
    // The number sits where the language puts it: "{0}" in the text, else in front.
    std::string line = text(keyTextWave);
    // Only the first "{0}" is replaced; 3 is its length.
    if (const std::size_t at = line.find("{0}"); at != std::string::npos) return line.replace(at, 3, texts::count(number));
    return engine::cat(texts::count(number), " ", line);
}

namespace {
// A label of the results line with its colon in the highlight colour, and the blank before its figure.
std::string statsLabel(const std::string& typed) {
    // The colon is added here, so it already stands behind the first letter while the label is
    // being typed.
    return engine::cat(SpawnManager::kStatsColor, typed, ":", "</color>", " ");
}
}  // namespace

std::string SpawnManager::ResultsLine(int kills, int damage, double seconds) {
    // The finished line in one go, the same text that StatsText reaches step by step. A change of
    // labels or separators has to be made in both.
    return engine::cat(statsLabel(texts::T("Kills")), texts::count(kills), "  |  ", statsLabel(texts::T("Damage")),
                       texts::count(damage), "  |  ", statsLabel(texts::T("Time")),
                       texts::decimal(FormatSeconds(seconds)), texts::secondsUnit());
}

std::string SpawnManager::RecordLine(const GameManager::Data::LevelRecord& record, int score, double seconds) {
    const auto figure = [](bool beaten, const std::string& text) {
        return beaten ? engine::cat(kRecordColor, text, "</color>") : text;
    };
    // Beside a beaten figure the record it beat, beside the others the record that stands.
    const std::string best = texts::TOr("level/best", "best"), was = texts::TOr("level/was", "was");
    const auto time = [](double s) { return texts::decimal(FormatSeconds(s)) + texts::secondsUnit(); };
    // With a score of 1200 against an old record of 900 the score is coloured and followed by the
    // "was" word and 900; against a standing record of 1500 it stays plain, followed by the "best"
    // word and 1500. Score and time are judged apart.
    std::string line = engine::cat(
        texts::TOr("level/Score", "Score"), ": ", figure(record.scoreBeaten, texts::count(score)), " (",
        record.scoreBeaten ? was : best, " ", texts::count(record.scoreBeaten ? record.before.score : record.best.score),
        ")  |  ", texts::T("Time"), ": ", figure(record.timeBeaten, time(seconds)), " (", record.timeBeaten ? was : best,
        " ", time(record.timeBeaten ? record.before.seconds : record.best.seconds), ")");
    if (record.timeBeaten || record.scoreBeaten)
        line += engine::cat("\n", kRecordColor, texts::TOr("level/New record", "New record!"), "</color>");
    return line;
}

std::string SpawnManager::BestLine(const GameManager::Data::LevelBest* best) {
    // No earlier result gives an empty line, which Finish passes on to the menu as it is.
    if (!best) return "";
    return engine::cat(texts::TOr("level/Best", "Best"), ": ", texts::TOr("level/Score", "Score"), " ",
                       texts::count(best->score), "  |  ", texts::T("Time"), " ",
                       texts::decimal(FormatSeconds(best->seconds)), texts::secondsUnit());
}

std::string SpawnManager::WaveCaption(int number) {
    // One label for the word and the number: before the first wave (and in the open world,
    // which has no numbered waves) it stays empty instead of showing a word without its number.
    return engine::cat(texts::TOr("level/Wave", "Wave"), " <color=#E88A4FFF>", texts::count(number), "</color>");
}

std::string SpawnManager::LevelCaption(int level) { return engine::cat(texts::T("Level"), ": ", level); }

void SpawnManager::Finish(bool victory) {
    // Callers set finish first; a call during play does nothing.
    if (!finish) return;
    GameManager::Data& d = record();
    // The level this run played: the chapter as the run began; after the game's end, the
    // replayed level's chapter, else the last chapter.
    const int lastChapter = static_cast<int>(GameManager::chapters().size()) - 1;
    const GameManager::Replay& replay = GameManager::state(world()).replay;
    int chapter = 0;
    if (recordAtStart && recordAtStart->FinishGame())
        chapter = replay.active ? std::clamp(replay.chapter, 0, lastChapter) : lastChapter;
    else if (recordAtStart)
        chapter = std::clamp(recordAtStart->activeChapter(), 0, lastChapter);
    // Only what this run added, never below 0. Without the copy from the start there is nothing to
    // compare with and the run counts as 0.
    const int runScore = recordAtStart ? std::max(0, d.PlayerScore() - recordAtStart->PlayerScore()) : 0;
    // GameTime is in minutes: a clock that went from 10.0 to 12.5 gives 2.5 * 60 = 150 seconds.
    const double runSeconds = recordAtStart ? (static_cast<double>(d.GameTime()) - recordAtStart->GameTime()) * 60.0 : 0.0;
    std::string recordLine;
    if (victory && !OpenWorld) {
        // Only a won level enters the record; a defeat just shows the result that stands, and the
        // open world keeps none.
        const auto rec = d.AddLevelWon(chapter, levelActive, static_cast<float>(runSeconds), runScore);
        recordLine = RecordLine(rec, runScore, runSeconds);
        Log::info(engine::cat("Level record: chapter ", chapter + 1, ", level ", levelActive + 1, ", score ", runScore,
                              " (best ", rec.best.score, "), time ", FormatSeconds(runSeconds), " s (best ",
                              FormatSeconds(rec.best.seconds), " s)", rec.first ? ", first win" : "",
                              rec.scoreBeaten ? ", score beaten" : "", rec.timeBeaten ? ", time beaten" : ""));
    } else if (!OpenWorld) {
        recordLine = BestLine(d.BestResult(chapter, levelActive));
    }
    if (UIMenu* m = uIMenu.get()) m->ShowFinishRecord(recordLine);
    if (victory) {
        FiishLevel.raise(levelActive, -1);
        d.NextLevel();
        // A level played again after the war: the finish panel's Next goes on to the level after it.
        if (GameManager::Replay& r = GameManager::state(world()).replay; r.active && !OpenWorld) r = GameManager::nextReplay(r, 1);
    }
    // Told after NextLevel and the step to the next replay, so the progress it reports already
    // includes them.
    GameManager::progressChanged(d, victory ? "a level won" : "a level lost");
    setLabel(UIExpText, LevelCaption(d.PlayerLevel()));
    // The second bar shows where the experience stood at the start: from 30 to 70 of 100 it is
    // filled to 0.3 and UIExp to 0.7. If the figure is not higher than at the start, as it can be
    // when a new level counts afresh, the bar stays empty.
    if (engine::ui::Image* last = UIExpLast.get())
        last->fillAmount = recordAtStart && recordAtStart->PlayerExperience() < d.PlayerExperience()
                               ? fraction(recordAtStart->PlayerExperience(), recordAtStart->NextPlayerExperience())
                               : 0.0f;
    if (engine::ui::Image* exp = UIExp.get()) exp->fillAmount = fraction(d.PlayerExperience(), d.NextPlayerExperience());

    int kills = d.NumberOfKills(), damage = d.NumberOfDamage;
    float time = d.GameTime();
    // Asked after NextLevel: a win that completes the game therefore keeps the totals of the whole
    // record, while other runs and replays show only their own share.
    if ((!d.FinishGame() || GameManager::state(world()).replay.active) && recordAtStart) {
        kills = engine::saturatingSub(kills, recordAtStart->NumberOfKills());
        damage = engine::saturatingSub(damage, recordAtStart->NumberOfDamage);
        time -= recordAtStart->GameTime();
    }
    startRoutine(StatsText({.victory = victory, .kills = kills, .damage = damage, .minutes = time}));
}

Routine SpawnManager::typeLabel(std::string base, std::string label) {
    // Both strings are taken by value so they live in the routine while it is suspended; the
    // callback refers to base until the typing ends.
    Routine typing = engine::typeText({.text = std::move(label),
                                       .secondsPerLetter = kWFS,
                                       .show = [this, &base](const std::string& typed) {
                                           setLabel(UIStats, base + statsLabel(typed));
                                       }});
    co_await std::move(typing);
}

std::vector<int> SpawnManager::CountSteps(int value) {
    // About twenty steps, but never less than 1, or the loop would not move. 100 counts by 5; 47
    // counts by 2 up to 46 and then gets its 47; 39 still counts by 1.
    const int step = std::max(1, value / 20);
    std::vector<int> shown;
    // The counter is a long long because adding a step near the largest int would overflow. A
    // negative value skips the loop and is shown once.
    for (long long v = 0; v <= value; v += step) shown.push_back(static_cast<int>(v));
    if (shown.empty() || shown.back() != value) shown.push_back(value);  // always ends on the exact figure
    return shown;
}

std::vector<std::string> SpawnManager::TimeSteps(float minutes) {
    // A twentieth of the time in seconds: minutes * 60 / 20. Two minutes go by 6 seconds from 0 to
    // 120.
    const double step = static_cast<double>(minutes) * 3.0;
    const double end = static_cast<double>(minutes) * 60.0;
    std::vector<std::string> shown;
    // A time of 0 or less (no game clock running) shows its figure once instead of looping.
    if (step > 0)
        for (long long i = 0; static_cast<double>(i) * step <= end; ++i)
            shown.push_back(texts::decimal(FormatSeconds(static_cast<double>(i) * step)));
    // Compared as text, so the exact end is added only if it would look different from the last
    // step.
    if (const std::string last = texts::decimal(FormatSeconds(end)); shown.empty() || shown.back() != last)
        shown.push_back(last);
    return shown;
}

Routine SpawnManager::countUp(std::string base, std::vector<std::string> values) {
    for (const std::string& v : values) {
        // The base stays the same, so each figure replaces the one before it instead of being
        // added to it.
        setLabel(UIStats, base + v);
        co_await WaitForSeconds{kWFS};
    }
}

Routine SpawnManager::waitForDialog() {
    Dialogs* d = dialogs.get();
    // Returns at once unless a dialog is really open; otherwise the routine would wait for an end
    // that nobody announces.
    if (!d || !d->DialogActive() || !d->currentDialog) co_return;
    co_await engine::WaitForNotification{d->currentDialog->EndDialog, *d};
}

Routine SpawnManager::StatsText(LevelResults results) {
    const bool victory = results.victory;
    // finish is already set, so update places nothing; the flag says that text is being typed
    // again.
    announcing_ = true;
    co_await WaitForSeconds{kWFS};
    co_await waitForDialog();

    // A level played again after the war ends like any other.
    const bool finishGame = record().FinishGame() && !GameManager::state(world()).replay.active;
    auto showResult = [this](const char* line, const std::shared_ptr<engine::Sprite>& picture, const char* key,
                             const std::shared_ptr<engine::AudioClip>& clip) {
        Log::info(line);
        if (engine::ui::Image* img = UIFinishImage.get()) img->setSprite(picture);
        setLabel(UIFinishText, text(key));
        // Only puts the clip in place; the play call after the branches starts it.
        if (engine::AudioSource* s = audioSourceMassager2.get()) s->clip = clip;
    };
    if (!victory) {
        showResult("Defeat", Defeat, "DefeatText", audioClipDefeat);
        if (UIMenu* m = uIMenu.get()) m->OpenDefeatMenu();
        if (GameManager* gm = GameManager::gameManager()) gm->UpdateAchievements();
    } else if (finishGame) {
        if (UIMenu* m = uIMenu.get()) m->OpenFinishGameMenu();
    } else {
        showResult("Victory", Victory, "VictoryText", audioClipVictory);
        if (UIMenu* m = uIMenu.get()) m->OpenFinishMenu();
    }
    play(audioSourceMassager2);

    // Kills: the line starts afresh with the first label.
    play(audioSourceMassager);
    co_await typeLabel("", text("Kills"));
    // The label is read back after typing, so the text so far, with its trailing blank, becomes
    // the fixed part in front of the counting figure. The steps below build on it in the same way,
    // so their order is the order on screen.
    co_await countUp(labelText(UIStats), numbers(CountSteps(results.kills)));
    setLabel(UIStats, labelText(UIStats) + "  |  ");
    co_await WaitForSeconds{kWFS};

    co_await typeLabel(labelText(UIStats), text("Damage"));
    co_await countUp(labelText(UIStats), numbers(CountSteps(results.damage)));
    setLabel(UIStats, labelText(UIStats) + "  |  ");
    co_await WaitForSeconds{kWFS};

    // Time: minutes counted up to seconds in 20 steps.
    co_await typeLabel(labelText(UIStats), text("Time"));
    co_await countUp(labelText(UIStats), TimeSteps(results.minutes));
    // The unit is added once the counting is done, since the time steps carry bare figures.
    setLabel(UIStats, labelText(UIStats) + texts::secondsUnit());
    stop(audioSourceMassager);
    announcing_ = false;

    // The last level won: the closing scene with its credits, then the main menu.
    if (victory && finishGame) {
        // The pause comes before the wait for a key, so a key pressed in the heat of the last
        // fight does not skip the results.
        co_await WaitForSeconds{4};
        co_await engine::WaitUntil{[] { return engine::Input::anyKeyDown(); }};
        // Goes through the menu if the scene has one, otherwise loads the scene directly.
        if (UIMenu* m = uIMenu.get()) m->ScaneButton(kEndingScene);
        else GameManager::LoadScane(kEndingScene);
    }
}

}  // namespace game
