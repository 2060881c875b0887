// The audio registry, its events and the speakers on the silent twin: which
// holders of a clip are heard, what the counts read, and what the speakers play.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/data/SceneData.h"
#include "engine/render/RenderComponents.h"
#include "actors/ActorComponents.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "presentation/AudioEvent.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSpeakers.h"
#include "presentation/PresentationComponents.h"
#include "ui/UIManager.h"

using engine::AudioClip;
using engine::AudioSource;
using game::AudioEvent;
using game::AudioManager;
using game::AudioSpeakers;

namespace {

// A clip of `seconds` of silence made in memory.
std::shared_ptr<AudioClip> clip(const std::string& name, double seconds = 1) {
    return AudioClip::fromSamples(name, 1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
}

// Every play call of the silent twin, by clip name.
struct Plays {
    std::vector<std::string> names;
    Plays() {
        engine::Audio::silentPlays() = [this](const engine::Audio::PlayCall& c) { names.push_back(c.clip); };
    }
    ~Plays() { engine::Audio::silentPlays() = nullptr; }
};

struct Fixture {
    engine::testing::Harness h{0.1f};
    Plays plays;
    Fixture() { engine::Audio::start(true); }

    // An effect's sound object as the templates write it: the event first, then the source.
    engine::Object* holder(const std::shared_ptr<AudioClip>& c) {
        engine::Object* o = h.world().createObjectForBuilding("Sound");
        auto* event = o->addComponent<AudioEvent>();
        auto* source = o->addComponent<AudioSource>();
        source->clip = c;
        event->audioSource = engine::Ref<AudioSource>(source);
        h.world().finishBuilding(o);
        return o;
    }
    static AudioSource* source(engine::Object* o) { return o->getComponent<AudioSource>(); }

    std::map<std::string, int> counts() const {
        std::map<std::string, int> out;
        if (const AudioManager* m = AudioManager::existing())
            for (auto& [name, n] : m->clipNames()) out[name] = n;
        return out;
    }
};

// One step of a run of holders: make a holder of a clip, disable or remove
// holder number `index` (in order of making), or release a clip nobody made.
struct Step {
    enum Kind { Make, Disable, Remove, Release } kind;
    std::string clip;       // Make, Release
    int index = -1;         // Disable, Remove
    bool heard = false;     // Make: the new holder's source is enabled and playing
    std::map<std::string, int> counts;  // after the step
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(AudioEvent, HoldersOfAClipAreHeardOneAtATime) {
    using S = Step;
    const std::vector<Case> cases = {
        {"the first of two is heard, the second is silent",
         {{S::Make, "boom", -1, true, {{"boom", 1}}}, {S::Make, "boom", -1, false, {{"boom", 1}}}}},
        {"another clip is counted apart",
         {{S::Make, "boom", -1, true, {{"boom", 1}}}, {S::Make, "hit", -1, true, {{"boom", 1}, {"hit", 1}}}}},
        {"after the first is disabled a third is heard",
         {{S::Make, "boom", -1, true, {{"boom", 1}}},
          {S::Make, "boom", -1, false, {{"boom", 1}}},
          {S::Disable, "", 0, false, {{"boom", 0}}},
          {S::Make, "boom", -1, true, {{"boom", 1}}}}},
        {"a silenced holder releases the clip too, while the first still plays",
         {{S::Make, "boom", -1, true, {{"boom", 1}}},
          {S::Make, "boom", -1, false, {{"boom", 1}}},
          {S::Disable, "", 1, false, {{"boom", 0}}},
          {S::Make, "boom", -1, true, {{"boom", 1}}}}},
        {"a removed effect releases its clip though its source is gone with it",
         {{S::Make, "boom", -1, true, {{"boom", 1}}},
          {S::Remove, "", 0, false, {{"boom", 0}}},
          {S::Make, "boom", -1, true, {{"boom", 1}}}}},
        {"counts never go below 0",
         {{S::Make, "boom", -1, true, {{"boom", 1}}},
          {S::Disable, "", 0, false, {{"boom", 0}}},
          {S::Release, "boom", -1, false, {{"boom", 0}}},
          {S::Remove, "", 0, false, {{"boom", 0}}}}},
        {"releasing a clip never seen changes nothing",
         {{S::Make, "boom", -1, true, {{"boom", 1}}}, {S::Release, "other", -1, false, {{"boom", 1}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::map<std::string, std::shared_ptr<AudioClip>> clips;
        auto clipNamed = [&](const std::string& n) {
            auto& p = clips[n];
            if (!p) p = clip(n);
            return p;
        };
        std::vector<engine::Object*> made;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (s.kind) {
                case Step::Make: {
                    const std::size_t before = f.plays.names.size();
                    engine::Object* o = f.holder(clipNamed(s.clip));
                    made.push_back(o);
                    EXPECT_EQ(Fixture::source(o)->enabled(), s.heard);
                    EXPECT_EQ(Fixture::source(o)->isPlaying(), s.heard);
                    // A silenced source never starts, not even for an instant.
                    EXPECT_EQ(f.plays.names.size() - before, s.heard ? 1u : 0u);
                    break;
                }
                case Step::Disable: made[static_cast<std::size_t>(s.index)]->setActive(false); break;
                case Step::Remove:
                    f.h.world().destroy(made[static_cast<std::size_t>(s.index)]);
                    f.h.frames(1);
                    break;
                case Step::Release: AudioManager::audioManager()->DeleteClip(clipNamed(s.clip)); break;
            }
            EXPECT_EQ(f.counts(), s.counts);
        }
    }
}

// The game's own explosion template, ten in one frame as a bomb run leaves them.
TEST(AudioEvent, ABurstOfTenExplosionsIsHeardAsOne) {
    engine::registerDataComponents();
    engine::registerAudioComponents();
    engine::registerRenderComponents();
    game::registerActorComponents();
    game::registerSoundComponents();
    Fixture f;
    auto explosion = engine::Assets::get<const engine::ObjectTemplate>("template", "EffectExplosionSmall");
    ASSERT_TRUE(explosion);
    for (int i = 0; i < 10; ++i) f.h.world().spawn(*explosion, {static_cast<float>(i * 8), 0, 0});
    EXPECT_EQ(f.plays.names, std::vector<std::string>{"explosion_small"});
    EXPECT_EQ(f.counts(), (std::map<std::string, int>{{"explosion_small", 1}}));
    // Once the burst has gone (0.45 s), the next explosion is heard again.
    f.h.seconds(0.6);
    EXPECT_EQ(f.counts(), (std::map<std::string, int>{{"explosion_small", 0}}));
    f.h.world().spawn(*explosion, {0, 0, 0});
    EXPECT_EQ(f.plays.names, (std::vector<std::string>{"explosion_small", "explosion_small"}));
}

TEST(AudioManager, IsMadeOnceOnRequestFeedsTheDiagnosticsSurvivesLoadsAndForgetsItsCounts) {
    Fixture f;
    f.h.world().scenes().registerScene("Next", [](engine::World&) {});
    AudioManager* m = AudioManager::audioManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AudioManager::audioManager(), m);
    int named = 0;
    for (engine::Object* o : f.h.world().rootObjects()) named += o->name == "AudioManager";
    EXPECT_EQ(named, 1);

    const auto hit = clip("hit");
    f.holder(clip("boom"));
    f.holder(hit);
    f.holder(hit);
    // The diagnostics text reads the live registry, in the order the clips came.
    game::registerSoundComponents();
    ASSERT_TRUE(game::UIManager::clipRegistry());
    EXPECT_EQ(game::UIManager::clipRegistry()(),
              (std::vector<std::pair<std::string, int>>{{"boom", 1}, {"hit", 1}}));
    ASSERT_TRUE(f.h.world().scenes().loadSceneNow("Next"));
    EXPECT_EQ(AudioManager::existing(), m) << "the manager survives the load";
    EXPECT_TRUE(f.counts().empty()) << "every load empties the registry";

    // A second manager brought by a scene gives way, and its object stays as the scene made it.
    engine::Object* other = f.h.object("Brought");
    other->addComponent<AudioManager>();
    f.h.frames(1);
    EXPECT_EQ(AudioManager::existing(), m);
    EXPECT_EQ(other->getComponent<AudioManager>(), nullptr);
    EXPECT_FALSE(other->persistent());
}

TEST(AudioSpeakers, PlayTheirListOneClipAfterAnother) {
    struct SpeakersCase {
        const char* name;
        bool random;
        std::vector<std::string> list;
        std::vector<std::string> heard;  // every clip started over four clip lengths, in order
        bool loops;                      // the clips are started as loops
    };
    const std::vector<SpeakersCase> cases = {
        {"one clip loops without a gap", false, {"theme"}, {"theme"}, true},
        {"one clip in random order loops too", true, {"theme"}, {"theme"}, true},
        {"list order starts at the second clip and wraps", false, {"a", "b", "c"}, {"b", "c", "a", "b"}, false},
    };
    for (const SpeakersCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<bool> loops;
        engine::Audio::silentPlays() = [&](const engine::Audio::PlayCall& call) {
            f.plays.names.push_back(call.clip);
            loops.push_back(call.loop);
        };
        engine::Object* o = f.h.object("Music");
        auto* source = o->addComponent<AudioSource>();
        source->playOnCreation = false;
        source->loop = true;  // the speakers decide: a looping source would never end a list
        auto* speakers = o->addComponent<AudioSpeakers>();
        speakers->RandomClip = c.random;
        speakers->audioSource = engine::Ref<AudioSource>(source);
        for (const std::string& n : c.list) speakers->audioClips.push_back(clip(n, 0.25));
        // Each clip lasts 0.25 s and the frames are 0.1 s: a new one every third frame.
        f.h.frames(11);
        EXPECT_EQ(f.plays.names, c.heard);
        EXPECT_EQ(loops, std::vector<bool>(c.heard.size(), c.loops));
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST(AudioSpeakers, AStoppedSourceGoesOnWithTheNextClipAndAnEmptyListIsSaidOnce) {
    Fixture f;
    engine::Object* o = f.h.object("Music");
    auto* source = o->addComponent<AudioSource>();
    source->playOnCreation = false;
    auto* speakers = o->addComponent<AudioSpeakers>();
    speakers->RandomClip = false;
    speakers->audioSource = engine::Ref<AudioSource>(source);
    speakers->audioClips = {clip("a", 60), clip("b", 60)};
    f.h.frames(2);
    EXPECT_EQ(f.plays.names, (std::vector<std::string>{"b"}));
    source->stop();
    f.h.frames(1);
    EXPECT_EQ(f.plays.names, (std::vector<std::string>{"b", "a"}));

    int errors = 0;
    engine::Log::messageReceived().add(&errors, [&errors](const std::string& t, engine::LogLevel l) {
        errors += l == engine::LogLevel::Error && t.find("audioClips is empty") != std::string::npos;
    });
    engine::Object* empty = f.h.object("Silent");
    auto* s2 = empty->addComponent<AudioSource>();
    s2->playOnCreation = false;
    auto* none = empty->addComponent<AudioSpeakers>();
    none->audioSource = engine::Ref<AudioSource>(s2);
    f.h.frames(5);
    engine::Log::messageReceived().remove(&errors);
    EXPECT_EQ(errors, 1);
}

}  // namespace
