/*
 * Gives level tests a stepped world whose spawns, log lines and level events end up in plain
 * fields they can read. Constructing LevelScene makes the world and the game manager; build() must
 * follow before sm, the widgets or killAll() are used. It finishes the spawn manager only after
 * the test's callback has filled it in. From then on a test advances time with runUntil() and
 * compares the recorded lists. The raw pointers are borrowed from the world, while the log
 * listener, console switch and time scale are global and put back by the destructors.
 */
#pragma once
// A level built in code: a game manager with its progress record, a player,
// a spawn manager with counting templates and the labels and images it writes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "core/Data.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "level/SpawnManager.h"

namespace level_test {

using game::SpawnManager;

// A template that makes an empty object and keeps every copy.
struct Counting {
    // Shared with the template's function, so copies of a Counting see the same list. Entries are
    // not removed when their objects are destroyed: count() is how many were ever made, and an old
    // pointer may dangle.
    std::shared_ptr<std::vector<engine::Object*>> made = std::make_shared<std::vector<engine::Object*>>();
    engine::TemplateRef ref;
    explicit Counting(const std::string& name) {
        // A copy of the shared pointer is captured instead of this, so the template still works if
        // it outlives the Counting.
        auto list = made;
        ref = std::make_shared<engine::CodeTemplate>(name, [list, name](engine::World& w, engine::Object* parent) {
            engine::Object* o = w.createObjectForBuilding(name, parent);
            list->push_back(o);
            return o;
        });
    }
    std::size_t count() const { return made->size(); }
};

// Records the text of every log message from its construction on. The listener is registered under
// this object's address, which the destructor uses to remove it, so the object must not be moved
// or copied.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    }
    ~LogLines() { engine::Log::messageReceived().remove(this); }
    int count(const std::string& line) const {
        int n = 0;
        // Matches whole lines, not parts of them; each match adds 1.
        for (auto& l : lines) n += l == line;
        return n;
    }
};

inline std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

// The budget includes the boss: 2 with a boss means the boss and one regular enemy, 2 without one
// means two regular enemies. Budget 0 sets no limit.
inline SpawnManager::WaveSettings wave(const Counting& enemy, int budget, const Counting* boss = nullptr,
                                       float cooldown = 0.1f) {
    SpawnManager::WaveSettings w;
    w.TemplateEnemis = {enemy.ref};
    if (boss) w.TemplateBoss = boss->ref;
    w.NumberEnemiesWave = budget;
    w.Cooldown = cooldown;
    return w;
}

struct LevelScene {
    // Each frame lasts 0.02 s, so 50 frames make one second.
    engine::testing::Harness h{0.02f};
    LogLines log;
    game::GameManager* gm = nullptr;
    SpawnManager* sm = nullptr;
    engine::Object* player = nullptr;
    engine::ui::Label *message = nullptr, *waveNumber = nullptr, *stats = nullptr, *finishText = nullptr,
                      *expText = nullptr;
    engine::ui::Image *finishImage = nullptr, *exp = nullptr, *expLast = nullptr, *badge = nullptr;
    Counting enemy{"Enemy"}, boss{"Boss"}, bonus{"Bonus"}, garbage{"Garbage"};
    // Pairs of level and wave numbers, in the order the spawn manager's events arrived.
    std::vector<std::pair<int, int>> startLevel, nextLevel, finishLevel;

    LevelScene() {
        engine::Log::setConsoleOutput(false);
        engine::Object* g = h.world().createObjectForBuilding("GameManager");
        gm = g->addComponent<game::GameManager>();
        h.world().finishBuilding(g);
    }
    ~LevelScene() {
        // Cleared here, while the lists that the event callbacks write to still exist. The time
        // scale is reset because a level that changed it would otherwise slow or stop the next
        // test.
        h.world().clear();
        engine::Time::setTimeScale(1);
        engine::Log::setConsoleOutput(true);
    }
    game::GameManager::Data& data() { return gm->data(); }

    template <class T>
    T* widget(const std::string& name) {
        return h.object(name)->addComponent<T>();
    }

    // Builds the spawn manager; `configure` fills its authored fields.
    void build(const std::function<void(SpawnManager&)>& configure, bool withPlayer = true) {
        if (withPlayer) {
            player = h.object("Player");
            player->addComponent<game::Player>();
        }
        message = widget<engine::ui::Label>("Message");
        waveNumber = widget<engine::ui::Label>("Wave");
        stats = widget<engine::ui::Label>("Stats");
        finishText = widget<engine::ui::Label>("FinishText");
        expText = widget<engine::ui::Label>("ExpText");
        finishImage = widget<engine::ui::Image>("FinishImage");
        exp = widget<engine::ui::Image>("Exp");
        expLast = widget<engine::ui::Image>("ExpLast");
        badge = widget<engine::ui::Image>("Badge");
        engine::Object* o = h.world().createObjectForBuilding("SpawnManager");
        o->transform().setPosition({10, 100, 0});
        sm = o->addComponent<SpawnManager>();
        sm->spawnMapX = 50;
        sm->UITextMassager = message;
        sm->UIText = waveNumber;
        sm->UIStats = stats;
        sm->UIFinishText = finishText;
        sm->UIExpText = expText;
        sm->UIFinishImage = finishImage;
        sm->UIExp = exp;
        sm->UIExpLast = expLast;
        sm->imageText = badge;
        sm->Defeat = sprite("defeat");
        sm->Victory = sprite("victory");
        for (int i = 0; i < 5; ++i) sm->spritesText.push_back(sprite("badge" + std::to_string(i)));
        // Subscribed before finishBuilding(), so no event from the manager's start is missed.
        sm->StartLevel.add(this, [this](int l, int w) { startLevel.emplace_back(l, w); });
        sm->NextLevel.add(this, [this](int l, int w) { nextLevel.emplace_back(l, w); });
        sm->FiishLevel.add(this, [this](int l, int w) { finishLevel.emplace_back(l, w); });
        // Runs after the defaults above, so a test can override them, and before finishBuilding(),
        // so the manager starts with its levels already set.
        configure(*sm);
        h.world().finishBuilding(o);
    }

    // Steps frames until `done` holds; false when it did not within `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds = 60) {
        // 60 s at 0.02 s a frame allows about 3000 frames.
        const long long limit = static_cast<long long>(seconds / h.frameTime());
        for (long long i = 0; i < limit; ++i) {
            // Checked before each frame and once more after the last, so a condition that already
            // holds costs no frame. Tests also act inside it, for example killing enemies, so it
            // must run once per step.
            if (done()) return true;
            h.frames(1);
        }
        return done();
    }
    // Entries can be empty references, hence the check. Wave budgets are not touched, so the
    // manager may spawn more afterwards.
    void killAll() {
        for (auto& e : sm->Enemy)
            if (e) h.world().destroy(e.get());
    }
};

}  // namespace level_test
