/*
 * Ties the presentation components to the engine's data registry by giving each type, field and
 * operation a text name next to its C++ member. registerPresentationComponents is the full set and
 * calls registerSoundComponents on its way, so a caller picks one of the two. Fields carry
 * authored values and operations name methods that can be called; private running state stays out.
 * The sound part also hands the UI manager a function that lists the audio clips.
 */
#include "presentation/PresentationComponents.h"

#include "engine/data/Registry.h"
#include "presentation/AudioEvent.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSpeakers.h"
#include "presentation/BossBar.h"
#include "presentation/CameraShake.h"
#include "presentation/LevelAudio.h"
#include "presentation/Parallax.h"
#include "presentation/PixelPerfectCamera.h"
#include "presentation/PixelPerfectUI.h"
#include "presentation/ScreensaverManager.h"
#include "presentation/SeasonAtive.h"
#include "presentation/VideoSubtitles.h"
#include "presentation/WeatherManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "ui/UIManager.h"

namespace game {

void registerSoundComponents() {
    auto& r = engine::Registry::get();
    r.component<AudioManager>("AudioManager");
    r.component<AudioEvent>("AudioEvent")
        .field("MaxCount", &AudioEvent::MaxCount)
        .field("audioSource", &AudioEvent::audioSource);
    // NextAudioClip is registered as an operation, not a field, because it is a method to be
    // called rather than a value to be filled in.
    r.component<AudioSpeakers>("AudioSpeakers")
        .field("RandomClip", &AudioSpeakers::RandomClip)
        .field("audioSource", &AudioSpeakers::audioSource)
        .field("audioClips", &AudioSpeakers::audioClips)
        .op("NextAudioClip", &AudioSpeakers::NextAudioClip);
    // The diagnostics text lists the registry's clips; reading it never creates a manager.
    UIManager::clipRegistry() = [] {
        // Looked up afresh on each call, so the list follows a manager that appears or goes away
        // after registration; with none, the list is empty.
        const AudioManager* m = AudioManager::existing();
        return m ? m->clipNames() : std::vector<std::pair<std::string, int>>{};
    };
}

void registerPresentationComponents() {
    auto& r = engine::Registry::get();
    r.component<PixelPerfectCamera>("PixelPerfectCamera").field("Camera", &PixelPerfectCamera::Camera);
    r.component<PixelPerfectUI>("PixelPerfectUI")
        .field("canvasScaler", &PixelPerfectUI::canvasScaler)
        .field("canvas", &PixelPerfectUI::canvas);
    // The spellings videoCilp and ScaneButton match the members, and data has to use the same
    // ones. skipHeld is left out because it is state of the running scene.
    r.component<ScreensaverManager>("ScreensaverManager")
        .field("image", &ScreensaverManager::image)
        .field("videoCilp", &ScreensaverManager::videoCilp)
        .field("videoPlayer", &ScreensaverManager::videoPlayer)
        .field("audioSource", &ScreensaverManager::audioSource)
        .field("Next", &ScreensaverManager::Next)
        .field("hasNext", &ScreensaverManager::hasNext)
        .op("StopVideo", &ScreensaverManager::StopVideo)
        .op("ScaneButton", &ScreensaverManager::ScaneButton);
    // A line is a plain struct inside the component's list, not a component of its own, so it is
    // registered as a record.
    r.record<VideoSubtitles::Line>("VideoSubtitles.Line")
        .field("From", &VideoSubtitles::Line::From)
        .field("To", &VideoSubtitles::Line::To)
        .field("Key", &VideoSubtitles::Line::Key);
    r.component<VideoSubtitles>("VideoSubtitles")
        .field("videoPlayer", &VideoSubtitles::videoPlayer)
        .field("label", &VideoSubtitles::label)
        .field("panel", &VideoSubtitles::panel)
        .field("lines", &VideoSubtitles::lines);
    registerSoundComponents();
    // TimeDay and timeDay differ only in case and are both floats, so a swap would still compile:
    // the first is the length of a phase, the second the time already spent in it.
    r.component<WeatherManager>("WeatherManager")
        .field("particleSystems", &WeatherManager::particleSystems)
        .field("NightColor", &WeatherManager::NightColor)
        .field("DayColor", &WeatherManager::DayColor)
        .field("TimeDay", &WeatherManager::TimeDay)
        .field("timeDay", &WeatherManager::timeDay)
        .field("Day", &WeatherManager::Day);
    // No fields: its only member is the offset now applied, which the running shake sets.
    r.component<CameraShake>("CameraShake");
    r.component<BossBar>("BossBar")
        .field("Bar", &BossBar::Bar)
        .field("Name", &BossBar::Name)
        .field("Fill", &BossBar::Fill)
        .field("Warning", &BossBar::Warning)
        .field("WarningText", &BossBar::WarningText)
        .field("Alarm", &BossBar::Alarm)
        .field("WarningSeconds", &BossBar::WarningSeconds)
        .field("BlinkSeconds", &BossBar::BlinkSeconds);
    r.component<SeasonAtive>("SeasonAtive").field("season", &SeasonAtive::season).field("active", &SeasonAtive::active);
    // _movement is registered too, so a layer can begin partway through its scroll: lateUpdate
    // adds to whatever value it finds.
    r.record<Parallax::Layer>("Parallax.Layer")
        .field("tile", &Parallax::Layer::tile)
        .field("Distance", &Parallax::Layer::Distance)
        .field("Scale", &Parallax::Layer::Scale)
        .field("_movement", &Parallax::Layer::_movement);
    r.component<Parallax>("Parallax").field("_layers", &Parallax::_layers).field("speed", &Parallax::speed);
    // BossFight takes a bool, so whatever calls it by name has to supply one; the other two
    // operations take nothing.
    r.component<LevelAudio>("LevelAudio")
        .field("music", &LevelAudio::music)
        .field("bossMusic", &LevelAudio::bossMusic)
        .field("waveSound", &LevelAudio::waveSound)
        .field("streakSound", &LevelAudio::streakSound)
        .op("BossFight", &LevelAudio::BossFight)
        .op("PlayWaveSound", &LevelAudio::PlayWaveSound)
        .op("PlayStreakSound", &LevelAudio::PlayStreakSound);
}

}  // namespace game
