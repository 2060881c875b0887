#include "engine/platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Built on the first call, so it is ready whoever asks first.
PlatformState& platformState() {
    static PlatformState s;
    return s;
}

namespace {

using Clock = std::chrono::steady_clock;

// screenshots/screenshot-YYYY-MM-DD-HHMMSS.png in the data folder, -2, -3 ... when taken within one second.
std::string newScreenshotPath() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Application::dataPath()) / "screenshots";
    // With an error code, a folder that cannot be made does not throw here.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    fs::path file = folder / (std::string("screenshot-") + stamp + ".png");
    // The search is bounded: the last name it tries ends in -999.
    for (int n = 2; fs::exists(file, ec) && n < 1000; ++n)
        file = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return file.string();
}

// Mouse positions in screen pixels, as the rest of the picture: a window whose drawable
// has more pixels than the window has points (a browser page on a phone's dense screen)
// reports the mouse in points.
void toScreenPixels(SDL_Event& e, SDL_Window* window) {
    if (e.type != SDL_MOUSEMOTION && e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const SizeI screen = Graphics::screenSize();
    if (w <= 0 || h <= 0 || (screen.w == w && screen.h == h)) return;
    const auto sx = [&](Sint32 v) { return static_cast<Sint32>(static_cast<long long>(v) * screen.w / w); };
    const auto sy = [&](Sint32 v) { return static_cast<Sint32>(static_cast<long long>(v) * screen.h / h); };
    if (e.type == SDL_MOUSEMOTION) {
        e.motion.x = sx(e.motion.x);
        e.motion.y = sy(e.motion.y);
        e.motion.xrel = sx(e.motion.xrel);
        e.motion.yrel = sy(e.motion.yrel);
    } else {
        e.button.x = sx(e.button.x);
        e.button.y = sy(e.button.y);
    }
}

void handle(World& world, const SDL_Event& e) {
    PlatformState& s = platformState();
    switch (e.type) {
    case SDL_QUIT:
        world.requestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        s.background = true;
        s.updatePaused(&world);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        s.background = false;
        s.updatePaused(&world);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: s.focusLost = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.focusLost = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: s.minimized = true; break;
        // A minimised window is hidden too (X11 says both); a browser's hidden page only this.
        case SDL_WINDOWEVENT_HIDDEN: s.hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN: s.hidden = false; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: s.minimized = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const SizeI size = Graphics::screenSize();
            if (!(size == s.lastSize)) {
                s.lastSize = size;
                Log::info(cat("Screen resized to ", size.w, " x ", size.h));
                s.resized.raise(size.w, size.h);
            }
            break;
        }
        default: break;
        }
        s.updatePaused(&world);
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                               (e.key.keysym.mod & KMOD_ALT))))
            s.toggleFullScreen();
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) {
            // This frame's picture, when it is presented; a headless run makes its pixels for it.
            Platform::requestScreenshot(world.time().frameCount - 1, newScreenshotPath());
            Graphics::setMakingPixels(true);
        }
        break;
    default: break;
    }
}

// Headless and drawing only the frames of screenshots, with none left to take: no
// frame of the run makes pixels any more.
void updatePixelsAhead() {
    const PlatformState& s = platformState();
    Graphics::setNoPixelsAhead(s.initialized && s.headless && !s.drawUnseen && s.shots.empty());
}

void setWindowIcon(SDL_Window* window, const std::string& file) {
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (!icon) {
        Log::warning(cat("Window icon ", file, " cannot be read: ", IMG_GetError()));
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void openUrlInBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::warning(cat("The address cannot be opened: ", url, ": ", SDL_GetError()));
    else Log::info(cat("Open URL: ", url));
}

}  // namespace

void PlatformState::updatePaused(World* to) {
    const bool now = focusLost || minimized || hidden || background || covered;
    if (now == paused) return;
    paused = now;
    if (World* w = to ? to : world) w->applicationPause(now);
}

void PlatformState::pausePulse() {
    if (paused || !world) return;
    world->applicationPause(true);
    world->applicationPause(false);
}

void PlatformState::toggleFullScreen() {
    setFullScreen(!fullScreen);
}

void PlatformState::setFullScreen(bool on) {
    // In a browser the page goes full screen (the display follows the page's state).
    if (window && !headless && browser::requestFullScreen(on)) {
        fullScreen = on;
        return;
    }
    // Headless there is no display to fill: the flag changes, the screen does not.
    if (window && !headless) {
        if (on && !fullScreen) SDL_GetWindowSize(window, &windowedSize.w, &windowedSize.h);
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::warning(cat("Full screen cannot be ", on ? "entered" : "left", ": ", SDL_GetError()));
            return;
        }
        // Without a window manager (a bare X server) the window keeps the display's size.
        if (!on && fullScreen && windowedSize.w > 0) SDL_SetWindowSize(window, windowedSize.w, windowedSize.h);
    }
    fullScreen = on;
    noteSize();
}

void PlatformState::noteSize() {
    const SizeI size = Graphics::screenSize();
    if (size == lastSize) return;
    // Set before raising, so a listener that leads back here finds no change and the event does
    // not repeat.
    lastSize = size;
    resized.raise(size.w, size.h);
}

namespace {

// OpenGL that the processor draws: Mesa's llvmpipe, softpipe and swrast, Google's SwiftShader.
bool drawnByTheProcessor(const std::string& glRenderer) {
    std::string lower = glRenderer;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

#ifndef __EMSCRIPTEN__
// The name the OpenGL of the renderer just made gives itself, empty when it is no OpenGL renderer.
std::string openGlRendererName() {
    SDL_Renderer* r = platformState().renderer;
    SDL_RendererInfo info{};
    if (!r || SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : "";
}

// On Linux a graphics card shows as a render node (/dev/dri/renderD128) or NVIDIA's
// device; without one, OpenGL can only be drawn by the processor, which is then
// known before OpenGL is started at all (it alone takes some 60 MB).
bool noGraphicsCard() {
#ifdef __linux__
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ignored))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return false;
    return !std::filesystem::exists("/dev/nvidia0", ignored);
#else
    return false;
#endif
}
#endif

}  // namespace

bool Platform::init(const PlatformOptions& o) {
    PlatformState& s = platformState();
    if (s.initialized) return true;
    s.headless = o.headless;
    s.drawUnseen = o.drawUnseenFrames;
    if (o.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(cat("The video system cannot start: ", SDL_GetError()));
        return false;
    }
    // The sound service starts SDL's audio itself; headless it finds the dummy driver set above.

    // A window never opens larger than the display can show (headless, the size is the screen asked for).
    int width = o.width, height = o.height;
    SDL_Rect usable{};
    if (!o.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
        Log::warning(cat("A window of ", o.width, "x", o.height, " does not fit the display (", usable.w, "x", usable.h,
                         "); it opens at ", width, "x", height));
    }
    // A browser page's canvas keeps a pixel for each of the device's (two or three to a
    // point on a phone): the game draws its picture at that size, sharp.
    const Uint32 dense = browser::inPage() ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | dense);
    if (s.window && !o.headless && !browser::inPage())
        SDL_SetWindowMinimumSize(s.window, Screen::kMinWindowWidth, Screen::kMinWindowHeight);
    if (!s.window) {
        Log::error(cat("The window cannot be opened: ", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (!o.iconFile.empty()) setWindowIcon(s.window, o.iconFile);
    const bool vsync = o.vsync && !o.headless;
    std::string why;  // why the renderer was chosen, for the log
#ifndef __EMSCRIPTEN__
    const bool noCard = !o.headless && o.renderer == PlatformOptions::RendererChoice::Automatic && noGraphicsCard();
#else
    const bool noCard = false;
#endif
    if (noCard) {
        why = " (no graphics card: OpenGL would be drawn by the processor, the software renderer costs less)";
    } else if (!o.headless && o.renderer != PlatformOptions::RendererChoice::Software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        s.renderer = SDL_CreateRenderer(s.window, -1, flags);
#ifdef __EMSCRIPTEN__
        const std::string gl;  // the page's WebGL: the browser decides how it draws
#else
        const std::string gl = s.renderer ? openGlRendererName() : "";
#endif
        if (!gl.empty() && o.renderer == PlatformOptions::RendererChoice::Automatic && drawnByTheProcessor(gl)) {
            SDL_DestroyRenderer(s.renderer);
            s.renderer = nullptr;
            why = cat(" (OpenGL here is ", gl, ", drawn by the processor: the software renderer costs less)");
        } else if (!gl.empty()) {
            why = cat(" (", gl, ")");
        }
    } else if (!o.headless) {
        why = " (as the setting renderer=software asks)";
    }
    if (!s.renderer) {
        // Straight into the window's own pixels: SDL would otherwise put the software
        // picture through an OpenGL texture of its own, which costs as much again.
        if (!o.headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!s.renderer) {
        Log::error(cat("No renderer for the window: ", SDL_GetError()));
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    // Without a present that waits for the refresh, the frame clock keeps to it instead.
    // SDL's software renderer reports vsync when asked, but its present copies to the
    // window at once.
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) || (info.name && std::string(info.name) == "software");
    s.vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !software;
    s.shortestFrame = 1.0f / 240.0f;
    std::string pacing;
    if (vsync && !s.vsync) {
        SDL_DisplayMode mode{};
        int hz = 60;
        const int display = SDL_GetWindowDisplayIndex(s.window);
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
        s.shortestFrame = 1.0f / static_cast<float>(hz);
        pacing = cat(", frames paced to ", hz, " Hz");
    } else if (s.vsync) {
        pacing = ", vsync";
    }
    Graphics::attachRenderer(s.renderer);
    browser::attachPage();
    s.initialized = true;
    s.lastSize = Graphics::screenSize();
    s.paused = s.focusLost = s.minimized = s.hidden = s.background = s.covered = false;
    s.clockStarted = false;
    updatePixelsAhead();
    Log::info(cat("Screen ", s.lastSize.w, " x ", s.lastSize.h, ", renderer ", info.name ? info.name : "?", why,
                  o.headless ? ", headless" : "", pacing, o.headless && !o.drawUnseenFrames ? ", drawing only the frames of screenshots" : ""));
    // Web addresses open in the player's browser; a headless run only logs them.
    if (!o.headless) Application::setUrlOpener(&openUrlInBrowser);
    return true;
}

void Platform::shutdown() {
    PlatformState& s = platformState();
    if (!s.initialized) return;
    Graphics::setScreenSize(Graphics::screenSize());
    Graphics::detachRenderer();
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    s.initialized = false;
    s.world = nullptr;
    s.fullScreen = false;
    s.lock = CursorLockMode::None;
    s.shots.clear();
    Application::setUrlOpener(nullptr);
    Graphics::setMakingPixels(true);
    Graphics::setNoPixelsAhead(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Platform::initialized() { return platformState().initialized; }
bool Platform::headless() { return platformState().headless; }
SDL_Window* Platform::window() { return platformState().window; }
SDL_Renderer* Platform::renderer() { return platformState().renderer; }
bool Platform::paused() { return platformState().paused; }
bool Platform::coveredByPage() { return platformState().covered; }

Event<const SDL_Event&>& Platform::sdlEvents() { return platformState().events; }

void Platform::attach(World& world) {
    World* w = &world;
    platformState().world = w;
    world.beginFrame().add(&platformState(), [w] {
        Graphics::setMakingPixels(Platform::picturesFrame(w->time().frameCount - 1));
        Platform::pumpEvents(*w);
    });
    world.present().add(&platformState(), [w] { Platform::presentFrame(*w); });
    RenderSystem::of(world);  // the screen is cleared every frame even before any camera exists
}

void Platform::detach(World& world) {
    if (platformState().world == &world) platformState().world = nullptr;
    world.beginFrame().remove(&platformState());
    world.present().remove(&platformState());
    Graphics::setMakingPixels(true);
}

// Says whether a frame's pixels are needed. With only frame 120 queued, a headless run draws 120
// and skips 119; windowed runs and drawUnseen draw them all.
bool Platform::picturesFrame(long long frame) {
    const PlatformState& s = platformState();
    if (!s.initialized || !s.headless || s.drawUnseen) return true;
    for (const auto& shot : s.shots)
        if (shot.first == frame) return true;
    return false;
}

void Platform::pumpEvents(World& world) {
    PlatformState& s = platformState();
    if (!s.initialized) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        toScreenPixels(e, s.window);
        s.events.raise(e);
        handle(world, e);
    }
    if (browser::inPage()) {
        // The browser's own way out of full screen (Escape, a back gesture) ends it too.
        s.fullScreen = browser::fullScreen();
        s.covered = browser::covered();
        s.updatePaused(&world);
    }
}

void Platform::presentFrame(World& world) {
    PlatformState& s = platformState();
    if (!s.initialized) return;
    const long long frame = world.time().frameCount - 1;
    if (!s.shots.empty()) {
        Graphics::setTarget(nullptr);
        for (auto it = s.shots.begin(); it != s.shots.end();) {
            if (it->first == frame) {
                if (saveScreenshot(it->second)) Log::info(cat("Screenshot of frame ", frame, " written to ", it->second));
                it = s.shots.erase(it);
                updatePixelsAhead();
            } else {
                ++it;
            }
        }
    }
    if (Graphics::makingPixels()) SDL_RenderPresent(s.renderer);
}

float Platform::nextFrameTime(float fixed) {
    PlatformState& s = platformState();
    if (s.headless || !s.initialized) return fixed;
    const auto now = Clock::now();
    if (!s.clockStarted) {
        s.clockStarted = true;
        s.last = now;
        s.deadline = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.shortestFrame));
        return fixed;
    }
    float dt = std::chrono::duration<float>(now - s.last).count();
#ifdef __EMSCRIPTEN__
    const bool mayWait = false;  // the browser paces the frames; a wait here would only stall the page
#else
    const bool mayWait = true;
#endif
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.shortestFrame));
    if (mayWait && now < s.deadline) {
        // Sleeps to the frame's deadline, a frame after the last one's, rather than
        // for the rest of the frame: the wake-up comes late (by a tenth of a
        // millisecond or so), and measured from it every frame would be that much
        // longer (59.6 frames a second, not 60).
        std::this_thread::sleep_until(s.deadline);
        const auto after = Clock::now();
        dt = std::chrono::duration<float>(after - s.last).count();
        s.last = after;
        s.deadline += frame;
    } else {
        s.last = now;
        // A slow frame is made up by the next ones starting at once, until the
        // clock is a few frames behind: then it counts from now.
        s.deadline = now - s.deadline > 4 * frame ? now + frame : s.deadline + frame;
    }
    return dt;
}

float Platform::shortestFrameTime() { return platformState().shortestFrame; }
bool Platform::presentWaitsForRefresh() { return platformState().vsync; }

void Platform::requestScreenshot(long long frame, const std::string& file) {
    platformState().shots.emplace_back(frame, file);
    updatePixelsAhead();
}

std::vector<std::pair<long long, std::string>> Platform::pendingScreenshots() { return platformState().shots; }

bool Platform::saveScreenshot(const std::string& file) {
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    // A bare file name has no parent, so there is no folder to make.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Selects the screen as target, so the picture does not come from a texture being drawn to.
    Graphics::TargetScope screen(nullptr);
    return Graphics::savePng(file);
}

}  // namespace engine
