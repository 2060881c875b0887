#pragma once
// Inside the platform service: the state behind Platform, Screen and Cursor.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/Screen.h"
#include "engine/render/Rect.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class World;

struct PlatformState {
    bool initialized = false;
    bool headless = false;
    bool drawUnseen = true;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Event<const SDL_Event&> events;
    std::vector<std::pair<long long, std::string>> shots;
    World* world = nullptr;  // the attached world, for the pauses that come between frames
    // Paused while any of these holds: focus lost, minimised, the window hidden (a
    // browser's page too), the app in the background, the page's notice over the game.
    bool paused = false, focusLost = false, minimized = false, hidden = false, background = false, covered = false;
    bool fullScreen = false;
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
    SizeI lastSize;
    SizeI windowedSize;  // the window's size before it went full screen
    Event<int, int> resized;
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::time_point deadline;  // when the next frame may start
    bool clockStarted = false;
    // Windowed: the shortest frame. 1/240 s without vsync (no spinning); one
    // display refresh when vsync was asked for but the renderer cannot wait for it.
    float shortestFrame = 1.0f / 240.0f;
    bool vsync = false;  // the renderer's present waits for the display's refresh

    // Calls the world's (by default the attached one's) application-pause hooks when `paused` changes.
    void updatePaused(World* to = nullptr);
    // The pause hooks' save, without a lasting pause (a page that may be going away): a
    // pause and a resume, unless the game is paused already.
    void pausePulse();
    void toggleFullScreen();
    void setFullScreen(bool on);
    // Raises resized() when the screen size differs from the last one seen.
    void noteSize();
};

PlatformState& platformState();

}  // namespace engine
