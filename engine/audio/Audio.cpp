/*
 * Plays sounds through one of two interchangeable backends: SDL_mixer when a device opens,
 * otherwise a silent one that only keeps track of time. A single shared state holds the backend
 * and the listener volume, and start() chooses the backend and hands it that volume. Each play
 * returns a voice, a channel plus an id, which later stop, volume and playing calls must present.
 * Sound files are found through a loader registered with the assets.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Gives 0 when no world exists, so silent sounds then see no time pass.
double unscaledNow() {
    World* w = World::current();
    return w ? w->time().unscaledTime : 0.0;
}

// No device: nothing is heard, but every sound lasts as long as its clip.
class SilentBackend final : public AudioBackend {
public:
    bool hasDevice() const override { return false; }
    Voice play(AudioClip& clip, bool loop, float) override {
        const unsigned id = ++lastId_;
        // Stores the end time: a 2-second clip started at 10 counts as playing until 12, a looping
        // one until it is stopped.
        voices_[id] = {unscaledNow() + clip.length(), loop};
        if (auto& told = Audio::silentPlays()) told({clip.name(), loop, unscaledNow()});
        // Channel -1 marks a voice without a mixer channel; owns() in the mixer backend rejects
        // it.
        return {-1, id};
    }
    void stop(Voice v) override { voices_.erase(v.id); }
    bool playing(Voice v) const override {
        auto it = voices_.find(v.id);
        if (it == voices_.end()) return false;
        return it->second.loop || unscaledNow() < it->second.end;
    }
    void setVolume(Voice, float) override {}
    void setListenerVolume(float) override {}

private:
    struct Sound {
        double end;
        bool loop;
    };
    std::unordered_map<unsigned, Sound> voices_;
    unsigned lastId_ = 0;
};

// SDL_mixer: one channel per playing sound. A channel remembers which voice it
// plays, so a source whose sound ended never mistakes a later sound on the same
// channel for its own.
class MixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<MixerBackend> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning(cat("Sound: no audio (", SDL_GetError(), "); playing silently"));
            return nullptr;
        }
        if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::warning(cat("Sound: the device cannot be opened (", Mix_GetError(), "); playing silently"));
            // Undoes the successful SDL start, since no object exists yet whose destructor would
            // do it.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto b = std::unique_ptr<MixerBackend>(new MixerBackend());
        // Sized by the number of channels actually allocated. Owner 0 means no voice yet, which
        // works because ids start at 1.
        b->owners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), 0);
        return b;
    }
    ~MixerBackend() override {
        // Sounds are halted before the device closes, and SDL audio goes last, the reverse of
        // open().
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool hasDevice() const override { return true; }
    Voice play(AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = clip.chunk();
        if (!chunk) return {};
        // The first -1 asks for any free channel; a loop count of -1 repeats without end and 0
        // plays once.
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // Doubles from 32 through 64 and 128 to 256, then stops growing. owners_ has to grow along
        // with the channels, as it is indexed by channel.
        if (ch < 0 && owners_.size() < 256) {  // every channel busy: add more
            owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(owners_.size() * 2))), 0);
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (ch < 0) {
            Log::warning(cat("Sound \"", clip.name(), "\" cannot play: ", Mix_GetError()));
            return {};
        }
        // Set for every play, because a channel keeps the volume of the sound it played before.
        Mix_Volume(ch, toMixer(volume));
        const unsigned id = ++lastId_;
        owners_[static_cast<std::size_t>(ch)] = id;
        return {ch, id};
    }
    void stop(Voice v) override {
        if (owns(v)) Mix_HaltChannel(v.channel);
    }
    bool playing(Voice v) const override { return owns(v) && Mix_Playing(v.channel); }
    void setVolume(Voice v, float volume) override {
        if (owns(v)) Mix_Volume(v.channel, toMixer(volume));
    }
    void setListenerVolume(float volume) override { Mix_MasterVolume(toMixer(volume)); }

private:
    MixerBackend() = default;
    // Maps 0..1 to SDL_mixer's 0..128 with rounding: 0.5 gives 64, 0.3 gives 38, and 1.7 is
    // clamped to 128.
    static int toMixer(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
    // If voice 5 ended on channel 2 and voice 9 now plays there, owners_[2] is 9, so stopping
    // voice 5 leaves voice 9 alone.
    bool owns(Voice v) const {
        return v.id != 0 && v.channel >= 0 && static_cast<std::size_t>(v.channel) < owners_.size() &&
               owners_[static_cast<std::size_t>(v.channel)] == v.id;
    }
    std::vector<unsigned> owners_;
    unsigned lastId_ = 0;
};

struct State {
    // Starts out silent, so backend() can be used before start() has run.
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
    float listenerVolume = 1;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Audio::start(bool headless) {
    State& s = state();
    // The old backend is destroyed first, so its device is closed before open() tries again.
    s.backend.reset();
    if (!headless) s.backend = MixerBackend::open();
    if (!s.backend) s.backend = std::make_unique<SilentBackend>();
    // The volume lives outside the backend, so one set before start() still takes effect.
    s.backend->setListenerVolume(s.listenerVolume);
    registerAssetLoader();
}

void Audio::shutdown() {
    State& s = state();
    // Replacing the mixer closes the device, while later calls still find a backend.
    s.backend = std::make_unique<SilentBackend>();
}

std::function<void(const Audio::PlayCall&)>& Audio::silentPlays() {
    // Empty until someone assigns it through the returned reference; the silent backend then
    // reports each play to it.
    static std::function<void(const PlayCall&)> f;
    return f;
}

bool Audio::hasDevice() { return state().backend->hasDevice(); }

AudioBackend& Audio::backend() { return *state().backend; }

void Audio::registerAssetLoader() {
    Assets::registerLoader("sound", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        namespace fs = std::filesystem;
        // The order matters: when both files exist, the .wav is taken.
        for (const char* ext : {".wav", ".ogg"}) {
            const std::string path = Assets::path("sounds/" + name + ext);
            std::error_code ec;
            if (fs::exists(path, ec)) return AudioClip::load(path, name, error);
        }
        error = "no file sounds/" + name + ".wav or .ogg under " + Assets::root();
        return nullptr;
    });
}

float AudioListener::volume() { return state().listenerVolume; }

void AudioListener::setVolume(float volume) {
    State& s = state();
    // NaN and infinity become silence, while finite values are clamped: 1.5 gives 1.
    s.listenerVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    s.backend->setListenerVolume(s.listenerVolume);
}

}  // namespace engine
