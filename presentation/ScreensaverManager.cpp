/*
 * Runs the intro as a routine that prepares the video, plays it and waits for its end, while the
 * update hook watches for a skip in parallel. Both paths meet in StopVideo, which ends the routine
 * and raises Next.
 */
#include "presentation/ScreensaverManager.h"

#include "core/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace game {

using engine::Input;
using engine::VideoPlayer;

void ScreensaverManager::onStart() {
    // Neither may start by itself: playVideo starts picture and sound together once the video is
    // prepared.
    if (VideoPlayer* p = videoPlayer.get()) p->playOnCreation = false;
    if (engine::AudioSource* s = audioSource.get()) s->playOnCreation = false;
    // Black until the first picture, not the image's plain colour.
    if (engine::ui::RawImage* i = image.get(); i && !i->texture) i->setTexture(engine::Texture::solid(engine::Color{0, 0, 0, 1}));
    startRoutine(playVideo());
}

engine::Routine ScreensaverManager::playVideo() {
    VideoPlayer* player = videoPlayer.get();
    if (!player) co_return;  // nothing to play: the screen waits for a skip
    player->source = VideoPlayer::Source::VideoClip;
    player->audioOutputMode = VideoPlayer::AudioOutputMode::AudioSource;
    player->enableAudioTrack(0, true);
    player->setTargetAudioSource(0, audioSource.get());
    player->clip = videoCilp;
    // Source, audio routing and clip are set before this call. The wait below has no time limit;
    // only stopping the routine ends it for a video that never gets ready.
    player->prepare();
    while (!videoPlayer || !videoPlayer->isPrepared()) co_await engine::NextFrame{};
    if (engine::ui::RawImage* i = image.get()) i->setTexture(videoPlayer->texture());
    videoPlayer->play();
    if (engine::AudioSource* s = audioSource.get()) s->play();
    while (videoPlayer && videoPlayer->isPlaying()) co_await engine::NextFrame{};
    // A clip shorter than the fade ends before the scene has faded in.
    while (GameManager::LoadingLevel()) co_await engine::NextFrame{};
    // Must stay last, as it stops this very routine.
    StopVideo();
}

void ScreensaverManager::StopVideo() {
    if (!hasNext) return;
    // Stopped before Next is raised; otherwise a skipped video's routine could reach its own
    // StopVideo and raise Next a second time.
    stopAllRoutines();
    Next.raise();
}

void ScreensaverManager::ScaneButton(const std::string& nameScane) { GameManager::LoadScane(nameScane); }

bool ScreensaverManager::skipPressed() {
    if (Input::getButtonDown("Fire1") || Input::getKeyDown("Escape") || Input::getKeyDown("Return") ||
        Input::getKeyDown("Keypad Enter") || Input::getPadButtonDown("a") || Input::getPadButtonDown("start"))
        return true;
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

void ScreensaverManager::update() {
    if (skipPressed() && !skipHeld) {
        // Without a Next event there is nothing to hold, and StopVideo returns at once.
        if (GameManager::LoadingLevel() && hasNext) {
            skipHeld = true;
            engine::Log::info("Intro skip held until the scene has faded in");
            return;
        }
        StopVideo();
    } else if (skipHeld && !GameManager::LoadingLevel()) {
        // Cleared first, so the held skip counts once.
        skipHeld = false;
        StopVideo();
    }
}

}  // namespace game
