#pragma once
// A sound file (WAV or OGG), the asset kind "sound": assets/sounds/NAME.wav or
// assets/sounds/NAME.ogg. Loading reads only what the length needs; the sound
// is decoded for the mixer the first time it plays on a device, so headless
// runs never decode it.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

template <class T>
struct AssetKind;

class AudioClip {
public:
    ~AudioClip();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Seconds of sound at normal speed.
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    // Null with `error` set when the file cannot be read or is neither WAV nor OGG.
    static std::shared_ptr<AudioClip> load(const std::string& path, const std::string& name, std::string& error);

    // The sound in the mixer's format; decoded on first use (null without a device).
    Mix_Chunk* chunk();

private:
    std::string name_, path_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    bool decodeFailed_ = false;
};

template <>
struct AssetKind<AudioClip> {
    static constexpr const char* value = "sound";
};

}  // namespace engine
