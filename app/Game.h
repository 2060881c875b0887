#pragma once
#include <functional>

#include "app/CommandLine.h"
#include "engine/platform/Platform.h"

namespace engine {
class World;
}

namespace app {

// Registers every component type and asset kind of the engine and the game, so
// that scene and template data can use them (the game and the data checks call it).
void registerComponents();

// Called by the frame loop before each frame with the world and the frame's number.
using FrameObserver = std::function<void(engine::World& world, long long frame)>;

// The exit code of a game started on a data folder that another game holds.
inline constexpr int kExitFolderInUse = 3;

// Sets up the services from the options, runs the frame loop and returns the exit code.
// The observer, when given, watches the run (benchmarks of the real game use it).
int runGame(const Options& options, const FrameObserver& beforeFrame = {});

// The setting draw_every_frame: "1" draws every frame of a headless run, "0" (the
// default) only those a screenshot asks for; any other value is reported and taken as "0".
bool drawEveryFrameSetting();
// The setting renderer: "auto" (the default), "accelerated" or "software"; any other value is reported and taken as "auto".
engine::PlatformOptions::RendererChoice rendererSetting();

}  // namespace app
