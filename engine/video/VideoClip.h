#pragma once
// A video file, the asset kind "video": assets/video/NAME.webm or NAME.mp4.
// Loading only finds the file; the video player reads it when it prepares.
#include <memory>
#include <string>

namespace engine {

class AudioClip;
template <class T>
struct AssetKind;

class VideoClip {
public:
    VideoClip(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

    // Registers the loader of the asset kind "video".
    static void registerAssetLoader();

    // The sound track as the video player read it the first time (headless, where
    // a clip such as the intro replays after every defeat and is never heard, it
    // is read once a run). Null until then.
    struct ReadSound {
        std::shared_ptr<AudioClip> clip;  // null for a clip without sound
        std::string error;                // why it cannot be played, if it cannot
    };
    std::shared_ptr<const ReadSound> readSound;

private:
    std::string name_, path_;
};

template <>
struct AssetKind<VideoClip> {
    static constexpr const char* value = "video";
};

}  // namespace engine
