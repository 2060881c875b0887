#pragma once
// The one component of a chapter's intro scene: plays the scene's video on an
// interface image with its sound through a sound source, and raises Next when
// the video is over or the player skips it. Next's authored listeners move on,
// usually to ScaneButton with the chapter's level scene.
//
// The skip is the button "Fire1" of the engine's input settings (Left Ctrl, the
// left mouse button, pad A), and also Escape, Return, a tap and pad A or Start:
// a player expects any of them to skip an intro. It works from the first
// frame, even while the video is still being prepared. A video that cannot be
// prepared leaves the screen waiting for the skip. A skip while the scene is
// still fading in would ask for the next scene while the change to this one is
// under way, and the game manager drops such a request: the skip is held and
// counts as soon as the fade has finished.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/ListenerList.h"

namespace engine {
class AudioSource;
class VideoClip;
class VideoPlayer;
namespace ui {
class RawImage;
}
}  // namespace engine

namespace game {

class ScreensaverManager : public engine::Component {
public:
    // Authored values.
    engine::Ref<engine::ui::RawImage> image;
    std::shared_ptr<engine::VideoClip> videoCilp;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::AudioSource> audioSource;
    engine::ListenerList<> Next;
    // False stands for a screen without a Next event: skips and the end of the
    // video then do nothing at all.
    bool hasNext = true;
    // A skip seen while a scene change was still under way, to be made when it ends.
    bool skipHeld = false;

    engine::Routine playVideo();
    void StopVideo();
    void ScaneButton(const std::string& nameScane);

    // True when an input that skips the intro went down in this frame.
    static bool skipPressed();

    void onStart() override;
    void update() override;
};

}  // namespace game
