#pragma once
// The sound service. With a device, sound sources play through SDL_mixer; headless
// (or when no device can be opened) a silent twin stands in that keeps the same
// timing: a source reports playing for its clip's length in unscaled time, so
// that logic waiting on sounds behaves the same in scripted runs.
//
// Process-wide: one sound device (or its silent twin) for the run.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// One sound that a source started; a handle into the backend.
struct Voice {
    int channel = -1;
    unsigned id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool hasDevice() const = 0;
    virtual Voice play(AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(Voice v) = 0;
    virtual bool playing(Voice v) const = 0;
    virtual void setVolume(Voice v, float volume) = 0;
    virtual void setListenerVolume(float volume) = 0;
};

class Audio {
public:
    // Opens the device unless `headless`; without one the silent twin is used.
    // Registers the "sound" asset loader. Calling it again reopens.
    static void start(bool headless);
    static void shutdown();
    static bool hasDevice();
    // The backend in use (the silent twin before start()).
    static AudioBackend& backend();
    // Registers the loader of the asset kind "sound" (assets/sounds/NAME.wav or .ogg).
    static void registerAssetLoader();

    // Every sound the silent twin is asked to play: what a scripted run would have
    // made heard, in order. Unset, nothing is kept.
    struct PlayCall {
        std::string clip;  // the clip's name
        bool loop = false;
        double time = 0;   // unscaled seconds of the running world
    };
    static std::function<void(const PlayCall&)>& silentPlays();
};

// The global listener volume, 0..1, applied on top of every source's volume.
class AudioListener {
public:
    static float volume();
    static void setVolume(float volume);  // clamped to 0..1
};

}  // namespace engine
