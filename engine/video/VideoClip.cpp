#include "engine/video/VideoClip.h"

#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

void VideoClip::registerAssetLoader() {
    Assets::registerLoader("video", [](const std::string& name, std::string&) -> std::shared_ptr<void> {
        namespace fs = std::filesystem;
        for (const char* ext : {".webm", ".mp4"}) {
            const std::string path = Assets::path("video/" + name + ext);
            std::error_code ec;
            if (fs::is_regular_file(path, ec)) return std::make_shared<VideoClip>(name, path);
        }
        // A scene whose clip is missing still loads (an intro left out of an install made
        // chapter 1 unstartable): the clip fails to prepare as a damaged one does.
        Log::error(cat("Video \"", name, "\": no file video/", name, ".webm or .mp4 under ", Assets::root(),
                       "; it is treated as a clip that cannot be read"));
        return std::make_shared<VideoClip>(name, Assets::path("video/" + name + ".webm"));
    });
}

}  // namespace engine
