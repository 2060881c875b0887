#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "actors/ActorComponents.h"
#include "actors/GameResolution.h"
#include "app/BuildId.h"
#include "app/InstallLayout.h"
#include "core/CoreComponents.h"
#include "core/Difficulty.h"
#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/FileReader.h"
#include "engine/core/FileWriter.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/data/SceneData.h"
#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/l10n/Localization.h"
#include "engine/physics/PhysicsData.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/video/VideoPlayer.h"
#include "presentation/PixelPerfectCamera.h"
#include "presentation/PresentationComponents.h"
#include "level/LevelComponents.h"
#include "ui/UiComponents.h"

namespace app {

using namespace engine;

void registerComponents() {
    registerDataComponents();
    registerAudioComponents();
    Audio::registerAssetLoader();  // sound names in data are checked before the device starts
    registerRenderComponents();
    registerVideoComponents();
    registerPhysicsComponents();
    registerUiComponents();
    game::registerCoreComponents();
    game::registerActorComponents();
    game::registerPresentationComponents();
    game::registerLevelComponents();
    game::registerUiComponents();
    // Actors size their movement boxes from the game resolution of the scene's pixel-perfect camera.
    game::setGameResolutionSource([] {
        const game::PixelPerfectCamera* camera = game::PixelPerfectCamera::pixelPerfectCamera();
        if (!camera) return Vec2{480, 270};
        const game::ScreenResolution r = camera->GetScreenResolution();
        return Vec2{static_cast<float>(r.x), static_cast<float>(r.y)};
    });
}

bool drawEveryFrameSetting() {
    const std::string value = Application::setting("draw_every_frame", "0");
    if (value == "1") return true;
    if (value != "0")
        Log::warning(cat("Setting draw_every_frame=", value, " is neither 0 nor 1: only the frames of screenshots are drawn"));
    return false;
}

PlatformOptions::RendererChoice rendererSetting() {
    const std::string value = Application::setting("renderer", "auto");
    if (value == "software") return PlatformOptions::RendererChoice::Software;
    if (value == "accelerated") return PlatformOptions::RendererChoice::Accelerated;
    if (value != "auto")
        Log::warning(cat("Setting renderer=", value, " is none of auto, accelerated, software: the renderer is chosen as for auto"));
    return PlatformOptions::RendererChoice::Automatic;
}

// With the setting sound_journal=FILE, every sound the silent twin is asked to play
// is written to FILE, one line each: frame, unscaled seconds, clip, once or loop.
// A scripted run can so be checked for what a player would have heard.
class SoundJournal {
public:
    explicit SoundJournal(const long long& frame) {
        const std::string path = Application::setting("sound_journal", "");
        if (path.empty()) return;
        out_.open(path, std::ios::trunc);
        if (!out_) {
            Log::error(cat("Setting sound_journal: ", path, " cannot be written"));
            return;
        }
        Audio::silentPlays() = [this, &frame](const Audio::PlayCall& c) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", c.time);
            out_ << frame << '\t' << seconds << '\t' << c.clip << '\t' << (c.loop ? "loop" : "once") << '\n';
        };
    }
    ~SoundJournal() {
        if (out_.is_open()) Audio::silentPlays() = nullptr;
    }
    // Said before the log closes: a journal on a full disk is no journal.
    void finish() {
        if (!out_.is_open()) return;
        Audio::silentPlays() = nullptr;
        out_.close();
        if (!out_.fail()) return;
        Log::error(cat("Setting sound_journal: ", Application::setting("sound_journal", ""), " could not be written whole"));
        Application::setExitCode(1);
    }
    SoundJournal(const SoundJournal&) = delete;
    SoundJournal& operator=(const SoundJournal&) = delete;

private:
    std::ofstream out_;
};

namespace {
// What writers that ended before their rename left, in the data folder and in
// every profile's folder in it (only while this process holds the folder).
void removeStaleTemporariesOfEveryProfile() {
    for (int p = 1; p <= game::GameManager::kProfileCount; ++p) {
        const std::string folder = game::GameManager::profileFolder(p);
        std::error_code ec;
        if (p == 1 || std::filesystem::is_directory(folder, ec)) removeStaleTemporaries(folder);
    }
}
}  // namespace

// Takes the data folder for the run; false when another game holds it. The lock
// lasts until the process ends (in the browser the page's own lock stands for it).
bool holdDataFolder() {
    static FolderLock lock;
    std::string message;
    if (browser::openElsewhere()) {
        Log::error("The game is open in another tab of this browser: this one does not save");
        return true;  // it runs, and the page never writes its saves (web/pre.js)
    }
    if (browser::inPage()) {
        removeStaleTemporariesOfEveryProfile();  // the page's lock is this tab's
        return true;
    }
    switch (lock.acquire(Application::dataPath(), message)) {
        case FolderLock::Result::HeldElsewhere:
            Log::error(cat("The game is already running: ", message, ". This one ends without touching its files"));
            return false;
        case FolderLock::Result::Unavailable:
            Log::warning(cat("Data folder lock: ", message, "; a second game on this folder would not be stopped"));
            return true;
        case FolderLock::Result::Held:
            removeStaleTemporariesOfEveryProfile();
            return true;
    }
    return true;
}

// The chapter table of the assets in use, checked against the scene list: false (with
// the mistakes logged) when it cannot be played.
bool chaptersReadable(const SceneManager& scenes) {
    const game::GameManager::ChapterTable& table = game::GameManager::defaultChapters();
    if (table.empty()) {
        Log::error("The chapter table (chapters.json) cannot be read; the game ends");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (scenes.sceneList().empty() || scenes.buildIndexOf(table[i].ScaneName) >= 0) continue;
        Log::error(cat("chapters.json: chapter ", i + 1, ", field \"ScaneName\": no scene \"", table[i].ScaneName,
                       "\" in scenes.json"));
        ok = false;
    }
    return ok;
}

int runGame(const Options& o, const FrameObserver& beforeFrame) {
    if (!o.logFile.empty() && !Log::openFile(o.logFile)) {
        Log::error(cat("Log file ", o.logFile, " cannot be opened"));
    }
    Application::setHeadless(o.headless);
    Application::setExitCode(0);
    Application::setDataPath(o.dataDir.empty() ? Application::defaultDataPath() : o.dataDir);
    // One game per data folder: a second one would write over the first one's saves.
    if (!holdDataFolder()) {
        Log::closeFile();
        return kExitFolderInUse;
    }
    Application::loadSettingsFile();
    for (auto& [k, v] : o.settings) Application::setSetting(k, v);
    if (!o.scene.empty()) Application::setSetting("start_scene", o.scene);
    chooseAssetFolder();
    // Scripted input is checked as a whole before anything runs.
    std::optional<ScriptedInput> script;
    std::optional<ReplayHeader> replay;
    if (!o.inputFile.empty()) {
        std::string error;
        script = ScriptedInput::load(o.inputFile, error);
        if (!script) {
            Log::error(cat("Scripted input: ", error));
            Log::closeFile();
            return 2;
        }
        if (const FileRead text = readWholeFile(o.inputFile)) replay = ReplayHeader::read(text.bytes);
    }
    // A recording brings the seed and frame time it was made with, unless the command line says otherwise.
    std::uint64_t seed = o.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    float frameTime = o.frameTime;
    if (replay) {
        if (!o.seed) seed = replay->seed;
        else if (*o.seed != replay->seed)
            Log::warning(cat("Replay: ", o.inputFile, " was recorded with seed ", replay->seed, ", this run has seed ",
                             *o.seed, ": it will not play the same"));
        if (!o.frameTimeGiven) frameTime = replay->frameTime;
        else if (o.frameTime != replay->frameTime)
            Log::warning(cat("Replay: ", o.inputFile, " was recorded with frame time ", replay->frameTime,
                             " s, this run has ", o.frameTime, " s: it will not play the same"));
        if (replay->build != buildId())
            Log::warning(cat("Replay: ", o.inputFile, " was recorded by build ", replay->build, ", this is build ",
                             buildId(), ": it may play differently"));
        Log::info(cat("Replay: ", o.inputFile, " (seed ", replay->seed, ", frame time ", replay->frameTime, " s)"));
    }
    Random::seed(seed);
    // The window (headless: SDL's dummy video driver, same picture) outlives everything else.
    PlatformOptions platformOptions;
    platformOptions.headless = o.headless;
    platformOptions.width = o.windowWidth;
    platformOptions.height = o.windowHeight;
    platformOptions.title = kGameName;
#ifndef __EMSCRIPTEN__
    platformOptions.iconFile = Assets::path("icons/icon_64.png");  // the page has its own (web/index.html)
#endif
    // Headless, nobody sees a frame that no screenshot asks for: it makes no pixels.
    platformOptions.drawUnseenFrames = drawEveryFrameSetting();
    platformOptions.renderer = rendererSetting();
    if (!Platform::init(platformOptions)) {
        Log::closeFile();
        return 1;
    }
    struct PlatformGuard {
        ~PlatformGuard() { Platform::shutdown(); }
    } platformGuard;
    for (auto& [n, file] : o.screenshots) Platform::requestScreenshot(n, file);

    // Every polled event is recorded before anything else of the game sees it.
    InputRecorder recorder;
    if (!o.recordFile.empty()) {
        std::string error;
        if (!recorder.open(o.recordFile, {.seed = seed, .frameTime = frameTime, .build = buildId(), .frameTimes = {}},
                           error)) {
            Log::error(cat("Recording: ", error));
            Log::closeFile();
            return 2;
        }
        Platform::sdlEvents().add(&recorder, [&recorder](const SDL_Event& e) { recorder.record(e); });
    }
    struct RecorderGuard {
        InputRecorder& r;
        ~RecorderGuard() { Platform::sdlEvents().remove(&r); }
    } recorderGuard{recorder};

    // Input and sound outlive the world's objects and close after them.
    struct Devices {
        explicit Devices(bool headless) {
            Input::start();
            Input::setTouchFirst(engine::browser::touchFirst());
            // The player's own controller mappings, after those SDL knows.
            Input::loadControllerMappings(Application::dataPath() + "/gamecontrollerdb.txt");
            Input::connect(Platform::sdlEvents());
            InputMapping::loadBindings();
            Audio::start(headless);
        }
        ~Devices() {
            Audio::shutdown();
            Input::disconnect(Platform::sdlEvents());
            Input::shutdown();
        }
    } devices(o.headless);

    Localization localization;  // the texts of every language, read once at start
    World world;
    game::GameManager::state(world).restoreSavedScreen = !o.windowGiven;
    Platform::attach(world);  // its event pump runs first in every frame
    SceneManager& scenes = world.scenes();
    registerComponents();
    scenes.setSceneList(readSceneList());
    scenes.setSource(std::make_shared<JsonSceneSource>());
    // The chapters are data: a mistake in them is said (file, chapter, field) and the game
    // does not start, as it would stop at the first menu or level that reads them.
    if (!chaptersReadable(scenes)) return 1;

    // The difficulties' factors: a wrong file stops the start, naming the row and the field.
    try {
        game::difficulty::load(Assets::path("difficulty.json"));
    } catch (const game::DifficultyDataError& e) {
        Log::error(e.what());
        Log::closeFile();
        return 1;
    }

    long long frame = 0;
    SoundJournal journal(frame);
    Log::info(cat("Game started (data folder ", Application::dataPath(), ")"));
    if (!scenes.loadSceneNow("StartScane")) return 1;

    const auto oneFrame = [&]() -> bool {
        if (world.quitRequested()) return false;
        if (o.frames >= 0 && frame >= o.frames) return false;
        float dt = Platform::nextFrameTime(frameTime);  // measured windowed, fixed headless
        if (replay)
            if (auto it = replay->frameTimes.find(frame); it != replay->frameTimes.end()) dt = it->second;
        if (recorder.isOpen()) recorder.beginFrame(frame, dt);
        if (script) script->inject(frame);  // queued for this frame's event pump
        if (beforeFrame) beforeFrame(world, frame);
        world.runFrame(dt);
        ++frame;
        return true;
    };
    // What follows the last frame (in the browser, only once the page's game has quit).
    const auto finishGame = [&]() -> int {
        world.applicationQuit();
        script.reset();  // unplugs its virtual pad
        Log::info(cat("Game ended after ", frame, " frames"));
        if (recorder.isOpen()) {
            if (recorder.close()) {
                Log::info(cat("Recording written to ", o.recordFile));
            } else {
                Log::error(cat("Recording: ", o.recordFile, " could not be written whole"));
                Application::setExitCode(1);
            }
        }
        for (auto& [n, file] : Platform::pendingScreenshots())
            Log::warning(
                cat("Screenshot of frame ", n, " not written to ", file, ": the run ended after ", frame, " frames"));
        world.clear();
        journal.finish();
        Log::closeFile();
        return Application::exitCode();
    };
    int exitCode = 0;
    Platform::runFrames(oneFrame, [&] { exitCode = finishGame(); });
    return exitCode;
}

}  // namespace app
