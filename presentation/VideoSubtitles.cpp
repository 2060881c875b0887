#include "presentation/VideoSubtitles.h"

#include "engine/core/Object.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/video/VideoPlayer.h"

namespace game {

const std::string& VideoSubtitles::keyAt(double seconds) const {
    static const std::string none;
    for (const Line& l : lines)
        if (seconds >= l.From && seconds < l.To) return l.Key;
    return none;
}

// After the player's frame tick, so the words follow the picture of this frame.
void VideoSubtitles::lateUpdate() {
    engine::ui::Label* text = label.get();
    if (!text) return;
    const engine::VideoPlayer* player = videoPlayer.get();
    const bool running = player && player->isPrepared() && (player->isPlaying() || player->time() > 0);
    // A video that cannot play says so where its words would be (the skip hint stays).
    static const std::string offline = "intro/Offline", cannotPlay = "intro/CannotPlay", none;
    const std::string& key = player && player->failed() ? (player->unreachable() ? offline : cannotPlay)
                             : running                  ? keyAt(player->time())
                                                        : none;
    engine::Localization* l10n = engine::Localization::instance();
    const std::string language = l10n ? l10n->loadedLanguage() : std::string();
    if (shown_ && key == shownKey_ && language == shownLanguage_) return;
    shown_ = true;
    shownKey_ = key;
    shownLanguage_ = language;
    text->setText(key.empty() ? std::string() : l10n ? l10n->T(key) : key);
    if (engine::Object* p = panel.get()) p->setActive(!key.empty());
}

}  // namespace game
