#pragma once
// The story words of an intro video, drawn by the interface over the picture:
// each line is a text key shown from one moment of the video to another, in
// the language of the run, so a change of language needs no other video. A video
// that cannot play shows why instead (intro/CannotPlay, or intro/Offline when the
// browser could not fetch it), until the skip.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class VideoPlayer;
namespace ui {
class Label;
}
}  // namespace engine

namespace game {

class VideoSubtitles : public engine::Component {
public:
    struct Line {
        float From = 0;  // seconds of the video
        float To = 0;
        std::string Key;
    };
    // Authored values.
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::ui::Label> label;
    engine::Ref<engine::Object> panel;  // shown only while a line is (the band behind the words)
    std::vector<Line> lines;

    // The key of the line due at `seconds` of the video, or empty.
    const std::string& keyAt(double seconds) const;

    void lateUpdate() override;

private:
    std::string shownKey_, shownLanguage_;
    bool shown_ = false;
};

}  // namespace game
