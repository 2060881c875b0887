/*
 * Teaches the asset system to turn a clip name into a VideoClip by finding its file, without
 * opening it.
 */
#include "engine/video/VideoClip.h"

#include <filesystem>

#include "engine/core/Assets.h"

namespace engine {

void VideoClip::registerAssetLoader() {
    Assets::registerLoader("video", [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        namespace fs = std::filesystem;
        // Order matters: when both files exist, the .webm is taken.
        for (const char* ext : {".webm", ".mp4"}) {
            const std::string path = Assets::path("video/" + name + ext);
            std::error_code ec;
            // The error_code overload reports a failed lookup as false instead of throwing.
            if (fs::is_regular_file(path, ec)) return std::make_shared<VideoClip>(name, path);
        }
        error = "no file video/" + name + ".webm or .mp4 under " + Assets::root();
        return nullptr;
    });
}

}  // namespace engine
