#pragma once
// A sound file (WAV or OGG), the asset kind "sound": assets/sounds/NAME.wav or
// assets/sounds/NAME.ogg. Loading reads only what the length needs; the sound
// is decoded for the mixer the first time it plays on a device, so headless
// runs never decode it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    // Largest sound file read (our longest music is 460 KB).
    static constexpr std::size_t kMaxSoundFileSize = std::size_t{64} * 1024 * 1024;
    // Null with `error` set when the file cannot be read or is neither WAV nor OGG.
    static std::shared_ptr<AudioClip> load(const std::string& path, const std::string& name, std::string& error);

    // A sound made in memory, such as a video's sound track: 16-bit samples,
    // `channels` interleaved. Null for an empty or malformed one.
    static std::shared_ptr<AudioClip> fromSamples(const std::string& name, int frequency, int channels,
                                                  std::vector<std::int16_t> samples);
    // The samples of a clip made in memory (empty for one read from a file).
    const std::vector<std::int16_t>& samples() const { return samples_; }

    // The sound in the mixer's format; decoded on first use (null without a device).
    Mix_Chunk* chunk();
    // Decodes it now, so that its first play does not wait (nothing without a device).
    void preload() { chunk(); }

private:
    std::string name_, path_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::vector<std::int16_t> samples_;
    Mix_Chunk* chunk_ = nullptr;
    bool decodeFailed_ = false;
};

template <>
struct AssetKind<AudioClip> {
    static constexpr const char* value = "sound";
};

}  // namespace engine
