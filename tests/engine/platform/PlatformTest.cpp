/*
 * Exercises the platform layer end to end through SDL: a test starts the platform with its
 * options, attaches a harness world, feeds in SDL events or calls, steps frames and then reads
 * back state, logs or a PNG. Headless tests share a fixture that detaches and shuts down after the
 * test body, while the others do so themselves. Events wait in SDL's queue until a frame pumps
 * them, so pushes come before the frame that should see them. Platform, Screen and Log are reached
 * through static calls, so listeners that capture a test's locals are keyed by an address and
 * removed by that same address.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Keeps the whole history of pause calls in order, true for pause and false for resume, so a
// comparison also catches a repeated call that a single flag would hide.
class PauseRecorder : public Component {
public:
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

// A PNG read back as 0xRRGGBBAA pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    // The index is checked against the whole buffer and not against the row, so x must stay within
    // 0..w-1; a larger x would read from the next row.
    std::uint32_t at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * w + x); }
};
// Returns an empty 0 x 0 picture when the file cannot be loaded, which makes the callers' size
// checks fail before a pixel is read.
Picture readPng(const std::string& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    // RGBA8888 is a packed format, so a pixel read as one 32-bit number is 0xRRGGBBAA whatever the
    // machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    p.w = rgba->w;
    p.h = rgba->h;
    p.pixels.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
    // Rows are copied one at a time because a surface's pitch counts bytes and may include padding
    // after the w pixels.
    for (int y = 0; y < p.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch);
        std::copy(row, row + p.w, p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.w);
    }
    SDL_FreeSurface(rgba);
    return p;
}

// Each test calls start() first with the screen size it wants; the harness world exists before
// that and is joined to the platform there.
class HeadlessPlatform : public ::testing::Test {
protected:
    void start(int w, int h) {
        PlatformOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        ASSERT_TRUE(Platform::init(o));
        Platform::attach(h_.world());
    }
    void TearDown() override {
        // The world is detached while both it and the platform still exist; h_ is a fixture member
        // and is destroyed only after TearDown.
        Platform::detach(h_.world());
        Platform::shutdown();
    }
    // Queues an event for the next frame to pump. A window event carries the id of the platform's
    // window, so start() must have run. SDL_PushEvent returns 1 only when the event was queued; 0
    // means a filter dropped it.
    void push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.event = windowEvent;
            e.window.windowID = SDL_GetWindowID(Platform::window());
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Queues a key press without a release. The modifier travels inside the event, since pushing
    // an event does not change SDL's own keyboard state.
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        e.key.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::string tempFile(const std::string& name) {
        // The process id in the directory name keeps test processes running at the same time from
        // overwriting each other's pictures.
        const fs::path dir = fs::path(::testing::TempDir()) / ("platform_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return (dir / name).string();
    }

    engine::testing::Harness h_;
};

}  // namespace

TEST_F(HeadlessPlatform, ScreenshotOfA1920x1080FrameShowsTheArtPixelsScaledUpInBlocks) {
    start(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    auto* cam = h_.object("Camera")->addComponent<Camera>();
    // The size is half the view's height: 2 x 135 = 270 units over 270 rendered rows makes one
    // world unit one art pixel, and 1080 / 270 = 4 screen pixels for each.
    cam->orthographicSize = 135;       // 270 art pixels high
    cam->renderSize = {480, 270};      // drawn at the game resolution, scaled up ×4
    cam->backgroundColor = {0, 0, 1, 1};
    auto* o = h_.object("Box");
    o->transform().setPosition({-100, 50, 0});
    auto* r = o->addComponent<SpriteRenderer>();
    // The {0, 0} pivot puts the sprite's lower left corner at the object's position. World y
    // points up and picture y down, so the top edge lies at 135 - 50 - 2 = 83 art pixels from the
    // top.
    r->sprite = Sprite::fromTexture(Texture::fromPixels(3, 2, std::vector<std::uint32_t>(6, 0xFF0000FF)), {0, 0});

    const std::string file = tempFile("frame1.png");
    // A file left by an earlier run would defeat the check that nothing has been written after
    // frame 0.
    fs::remove(file);
    Platform::requestScreenshot(1, file);
    // Frames count from 0, so this runs frame 0 only and the request for frame 1 stays open; the
    // next call runs frames 1 and 2.
    h_.frames(1);
    EXPECT_FALSE(fs::exists(file)) << "frame 0 is not frame 1";
    h_.frames(2);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(Platform::pendingScreenshots().empty());

    const Picture shot = readPng(file);
    ASSERT_EQ(shot.w, 1920);
    ASSERT_EQ(shot.h, 1080);
    // Art pixel (240 - 100, 135 - 50 - 2) .. 3 × 2 art pixels, each 4 × 4 screen pixels.
    const int x0 = (240 - 100) * 4, y0 = (135 - 50 - 2) * 4;
    // Covers the box and a margin of one pixel: x 559..572 and y 331..340 around a box at 560..571
    // and 332..339. A blurred edge or a shift by one pixel fails here.
    for (int y = y0 - 1; y <= y0 + 8; ++y)
        for (int x = x0 - 1; x <= x0 + 12; ++x) {
            const bool inside = x >= x0 && x < x0 + 12 && y >= y0 && y < y0 + 8;
            ASSERT_EQ(shot.at(x, y), inside ? 0xFF0000FFu : 0x0000FFFFu) << "at " << x << ", " << y;
        }
    // The loop above looks only near the box; counting 96 red pixels in the whole picture rules
    // out a second copy elsewhere.
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0xFF0000FFu), 12 * 8) << "nothing else is red";
    EXPECT_EQ(shot.at(1919, 1079), 0x0000FFFFu);
}

// Follows the flag through a platform's life: before init, with no screenshot pending, with one
// pending, after it is taken, after shutdown, and in a second run that draws its unseen frames.
TEST(HeadlessPixels, NoPixelsAheadHoldsOnlyWhileNoFrameOfTheRunWillBeDrawn) {
    EXPECT_FALSE(Graphics::noPixelsAhead()) << "off without a platform";
    PlatformOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 48;
    o.drawUnseenFrames = false;
    ASSERT_TRUE(Platform::init(o));
    {
        // The harness gets its own block so that its world is gone before the shutdown and the
        // second init, which are checked with no world attached.
        engine::testing::Harness h;
        Platform::attach(h.world());
        EXPECT_TRUE(Graphics::noPixelsAhead()) << "headless, drawing only the frames of screenshots, none asked for";
        const std::string file = (fs::path(::testing::TempDir()) / ("ahead_" + std::to_string(::getpid()) + ".png")).string();
        Platform::requestScreenshot(1, file);
        EXPECT_FALSE(Graphics::noPixelsAhead()) << "a screenshot to take";
        // This is frame 0 and the request is for frame 1, so the request is still pending
        // afterwards.
        h.frames(1);
        EXPECT_FALSE(Graphics::noPixelsAhead()) << "not yet taken";
        h.frames(1);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(Graphics::noPixelsAhead()) << "the last one taken";
        fs::remove(file);
        Platform::detach(h.world());
    }
    Platform::shutdown();
    EXPECT_FALSE(Graphics::noPixelsAhead()) << "off again once the platform is gone";
    o.drawUnseenFrames = true;
    ASSERT_TRUE(Platform::init(o));
    EXPECT_FALSE(Graphics::noPixelsAhead()) << "every frame drawn";
    Platform::shutdown();
}

TEST_F(HeadlessPlatform, EventsArePumpedAtTheStartOfTheFrameAndQuitAndFocusFollow) {
    start(320, 180);
    auto* rec = h_.object("Recorder")->addComponent<PauseRecorder>();
    std::vector<Uint32> seen;
    Platform::sdlEvents().add(&seen, [&](const SDL_Event& e) { seen.push_back(e.type); });
    std::size_t seenAtBeginFrame = 0;
    // Notes how many events had arrived when this listener ran. Had the pump come later in the
    // frame, the number would be smaller than the final count compared below.
    h_.world().beginFrame().add(&seenAtBeginFrame, [&] { seenAtBeginFrame = seen.size(); });

    push(SDL_USEREVENT);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    h_.frames(1);
    // Searches for the event instead of comparing the whole list, because SDL may queue window
    // events of its own.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32{SDL_USEREVENT}), seen.end());
    EXPECT_EQ(seenAtBeginFrame, seen.size()) << "the pump runs before the frame's other listeners";
    EXPECT_EQ(rec->calls, (std::vector<bool>{true}));
    EXPECT_TRUE(Platform::paused());

    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second call
    // Regaining focus lifts one of two reasons to pause; the window is still minimised, so no
    // resume call may come until it is restored.
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    h_.frames(1);
    EXPECT_EQ(rec->calls, (std::vector<bool>{true})) << "still minimised";
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    h_.frames(1);
    EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(h_.world().quitRequested());

    push(SDL_QUIT);
    h_.frames(1);
    EXPECT_TRUE(h_.world().quitRequested());
    // The listener writes to a local vector, and the platform is still running when this function
    // returns, so it has to go first.
    Platform::sdlEvents().remove(&seen);
}

// A window that is hidden pauses as a minimised one: X11 says both on minimising and
// both again on restoring; a browser's hidden page says only hidden and shown.
TEST_F(HeadlessPlatform, AHiddenWindowPausesUntilItIsShownAndNotMinimised) {
    start(320, 180);
    auto* rec = h_.object("Recorder")->addComponent<PauseRecorder>();
    // The steps build on each other: window state carries over from one to the next, and calls
    // holds the full history up to that step, not just what the step adds.
    struct Step {
        std::vector<Uint8> events;
        std::vector<bool> calls;  // all pause calls so far
        const char* why;
    };
    const Step steps[] = {
        {{SDL_WINDOWEVENT_HIDDEN}, {true}, "a hidden page pauses"},
        {{SDL_WINDOWEVENT_SHOWN}, {true, false}, "shown again it resumes"},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}, {true, false, true}, "minimised: one pause for both"},
        {{SDL_WINDOWEVENT_SHOWN}, {true, false, true}, "shown but still minimised"},
        {{SDL_WINDOWEVENT_RESTORED}, {true, false, true, false}, "restored and shown"},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {true, false, true, false, true},
         "shown again without focus"},
    };
    for (const Step& step : steps) {
        // All events of a step are queued before a single frame, so hidden and minimised together
        // must give one pause call, not two.
        for (Uint8 e : step.events) push(SDL_WINDOWEVENT, e);
        h_.frames(1);
        EXPECT_EQ(rec->calls, step.calls) << step.why;
    }
    // The last step lost focus and never regained it, so the platform stays paused although the
    // window is shown.
    EXPECT_TRUE(Platform::paused());
}

// A window resized by its user (or a browser's window) is logged with its new size and raised once.
TEST_F(HeadlessPlatform, AWindowResizedFromOutsideIsLoggedAndRaisedOnce) {
    start(640, 360);
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> lines;
    Screen::resized().add(&sizes, [&](int w, int h) { sizes.emplace_back(w, h); });
    Log::messageReceived().add(&lines, [&](const std::string& text, LogLevel) { lines.push_back(text); });
    // Goes to SDL directly instead of through Screen::setResolution, so the engine learns of the
    // new size only from SDL's events.
    SDL_SetWindowSize(Platform::window(), 700, 400);  // SDL queues its own size events
    // The second frame gives a repeated report of the same size a chance to show up as a second
    // entry.
    h_.frames(2);
    Log::messageReceived().remove(&lines);
    Screen::resized().remove(&sizes);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{700, 400}}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Screen resized to 700 x 400"), 1);
    EXPECT_EQ(Screen::width(), 700);
}

TEST_F(HeadlessPlatform, FullScreenTogglesOnF11AndAltEnterAndResolutionsResizeTheScreen) {
    start(640, 360);
    EXPECT_FALSE(Screen::fullScreen());
    pushKey(SDLK_F11);
    h_.frames(1);
    EXPECT_TRUE(Screen::fullScreen());
    pushKey(SDLK_RETURN);  // Enter alone does nothing
    h_.frames(1);
    EXPECT_TRUE(Screen::fullScreen());
    // Same key as before, now with left Alt in the event's modifier, which alone makes the
    // difference between ignoring it and toggling.
    pushKey(SDLK_RETURN, KMOD_LALT);
    h_.frames(1);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 640) << "headless, full screen leaves the screen size";

    std::vector<std::pair<int, int>> sizes;
    Screen::resized().add(&sizes, [&](int w, int h) { sizes.emplace_back(w, h); });
    // The new size is readable at once, before a frame runs. The frame below then pumps the
    // window's own event, which must not raise resized() again.
    Screen::setResolution(800, 600, false);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::currentResolution(), (Resolution{800, 600, 0}));
    h_.frames(1);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{800, 600}})) << "once, though the window event follows";
    Screen::resized().remove(&sizes);
    const auto list = Screen::resolutions();
    ASSERT_FALSE(list.empty());
    // Compares widths only, so neighbouring entries of equal width pass in either order.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].width, list[i].width) << "largest first";

    const std::string file = tempFile("resized.png");
    // Writes the picture at once, without waiting for a numbered frame as requestScreenshot does.
    ASSERT_TRUE(Platform::saveScreenshot(file));
    const Picture shot = readPng(file);
    EXPECT_EQ(shot.w, 800);
    EXPECT_EQ(shot.h, 600);

    Cursor::setLockState(CursorLockMode::Confined);
    EXPECT_STREQ(cursorLockModeName(Cursor::lockState()), "Confined");
    EXPECT_FLOAT_EQ(Platform::nextFrameTime(0.02f), 0.02f) << "headless frames take the fixed time";
}

// The windowed path: whatever video driver the environment gives (the dummy one
// under ctest, X11 under a virtual display), a real frame clock and the same screenshots.
TEST(WindowedPlatform, MeasuresFrameTimeAndWritesScreenshots) {
    PlatformOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = false;
    ASSERT_TRUE(Platform::init(o));
    EXPECT_FALSE(Platform::headless());
    engine::testing::Harness h;
    Platform::attach(h.world());
    auto* cam = h.object("Camera")->addComponent<Camera>();
    cam->orthographicSize = 100;
    cam->backgroundColor = {0, 1, 0, 1};

    Platform::nextFrameTime(0.5f);  // the first frame takes the given time; the clock starts here
    SDL_Delay(30);
    const float dt = Platform::nextFrameTime(0.5f);
    // The lower bound sits 5 ms under the 30 ms delay to allow for timer inaccuracy; staying under
    // 0.5 shows that the argument was not simply handed back.
    EXPECT_GE(dt, 0.025f);
    EXPECT_LT(dt, 0.5f) << "measured, not the fixed time";
    // Called straight after the previous one, so the clock has to wait out the rest of 1/240 s,
    // about 4.2 ms; 0.1 ms is left as tolerance.
    EXPECT_GE(Platform::nextFrameTime(0.5f), 1.0f / 240.0f - 1e-4f) << "a quick frame waits for the shortest frame time";

    EXPECT_FLOAT_EQ(Platform::shortestFrameTime(), 1.0f / 240.0f) << "without vsync";

    const fs::path file = fs::path(::testing::TempDir()) / ("windowed_" + std::to_string(::getpid()) + ".png");
    // Frame 0 is the first frame the harness runs, so the request has to come before it.
    Platform::requestScreenshot(0, file.string());
    h.frames(1);
    const Picture shot = readPng(file.string());
    // Compared with the screen's size and not with 320 x 200, because a window opens smaller on a
    // display that cannot hold it.
    ASSERT_EQ(shot.w, Screen::width());
    ASSERT_EQ(shot.h, Screen::height());
    EXPECT_EQ(shot.at(shot.w / 2, shot.h / 2), 0x00FF00FFu);
    Platform::detach(h.world());
    Platform::shutdown();
    fs::remove(file);
}

TEST(WindowedPlatform, AWindowLargerThanTheDisplayOpensAtTheDisplaysSize) {
    std::vector<std::string> logged;
    // Registered before init, because the message about the size is logged while the window opens.
    Log::messageReceived().add(&logged, [&](const std::string& t, LogLevel) { logged.push_back(t); });
    PlatformOptions o;
    o.width = 7680;
    o.height = 4320;
    o.vsync = false;
    ASSERT_TRUE(Platform::init(o));
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const bool fits = usable.w >= o.width && usable.h >= o.height;
    if (!fits) {
        // Each side is limited on its own: a usable area of 8000 x 2000 would give a window of
        // 7680 x 2000.
        EXPECT_EQ(Screen::width(), std::min(o.width, usable.w));
        EXPECT_EQ(Screen::height(), std::min(o.height, usable.h));
        EXPECT_NE(std::find(logged.begin(), logged.end(),
                            cat("A window of 7680x4320 does not fit the display (", usable.w, "x", usable.h, "); it opens at ",
                                std::min(o.width, usable.w), "x", std::min(o.height, usable.h))),
                  logged.end())
            << ::testing::PrintToString(logged);
    }
    Log::messageReceived().remove(&logged);
    Platform::shutdown();
    // GTEST_SKIP returns from the test, so it comes after the listener is removed and the platform
    // is shut down.
    if (fits) GTEST_SKIP() << "this display shows 7680x4320 whole";
}

// Windowed with vsync: the present waits for the refresh where the renderer
// can, else (SDL's software renderer) the frame clock keeps to the refresh.
TEST(WindowedPlatform, WithVsyncFramesComeOncePerRefresh) {
    PlatformOptions o;
    o.width = 320;
    o.height = 200;
    o.vsync = true;
    ASSERT_TRUE(Platform::init(o));
    // Where the present itself waits for the refresh, the frame clock does not have to, and the
    // timing checks are left out.
    if (!Platform::presentWaitsForRefresh()) {
        EXPECT_GT(Platform::shortestFrameTime(), 1.0f / 241.0f) << "one refresh, not the 1/240 s floor";
        EXPECT_LE(Platform::shortestFrameTime(), 1.0f / 24.0f);
        Platform::nextFrameTime(0.5f);
        const float quick = Platform::nextFrameTime(0.5f);
        EXPECT_GE(quick, Platform::shortestFrameTime() - 1e-4f) << "a quick frame waits for the refresh";
        // The clock keeps to deadlines one refresh apart, not to a refresh after each
        // wake-up: a frame half as long again is made up by the next one coming sooner.
        const float refresh = Platform::shortestFrameTime();
        // Sleeps one and a half refreshes, in milliseconds. At 60 Hz that is about 25 ms: the
        // deadline at 16.7 ms is missed, and the next one at 33.3 ms is only about 8.3 ms away.
        // That is under the 0.8 x 16.7 = 13.3 ms allowed below, whereas a full refresh counted
        // from the wake-up would exceed it.
        SDL_Delay(static_cast<Uint32>(refresh * 1500));
        EXPECT_GE(Platform::nextFrameTime(0.5f), refresh * 1.4f) << "the slow frame";
        EXPECT_LT(Platform::nextFrameTime(0.5f), refresh * 0.8f) << "the next deadline is a refresh after the last";
    }
    Platform::shutdown();
}

// The window carries the game's title and its icon; an icon file that cannot be read
// leaves a window without one and a warning that names the file.
TEST(WindowedPlatform, TheWindowTakesItsTitleAndIconAndReportsAnUnreadableIcon) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("window_icon_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path good = dir / "icon.png", broken = dir / "broken.png";
    // Makes a real 16 x 16 PNG for the good case; the broken one exists but holds plain text, so
    // it fails in decoding and not in opening.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(icon, nullptr);
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 240, 138, 42, 255));
    ASSERT_EQ(IMG_SavePNG(icon, good.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(icon);
    { std::FILE* f = std::fopen(broken.string().c_str(), "wb"); ASSERT_NE(f, nullptr); std::fputs("not a picture", f); std::fclose(f); }

    struct Case { fs::path icon; bool warned; };
    // A file that is missing and one that cannot be decoded must give the same warning, and
    // neither may keep the window from opening.
    for (const Case& c : {Case{good, false}, Case{broken, true}, Case{dir / "missing.png", true}}) {
        std::vector<std::string> logged;
        // Added before init, since the icon is read there, and removed at the end of each round
        // because logged is new in every round.
        Log::messageReceived().add(&logged, [&](const std::string& t, LogLevel) { logged.push_back(t); });
        PlatformOptions o;
        o.width = 320;
        o.height = 200;
        o.vsync = false;
        o.title = "Convict Wing";
        o.iconFile = c.icon.string();
        ASSERT_TRUE(Platform::init(o)) << "the window opens with or without its icon";
        EXPECT_STREQ(SDL_GetWindowTitle(Platform::window()), "Convict Wing");
        const bool warned = std::any_of(logged.begin(), logged.end(), [&](const std::string& t) {
            // rfind with position 0 matches only at the start of the text, so the message must
            // begin with these words and the file's path, while its ending stays free.
            return t.rfind("Window icon " + c.icon.string() + " cannot be read", 0) == 0;
        });
        EXPECT_EQ(warned, c.warned) << c.icon << ": " << ::testing::PrintToString(logged);
        Log::messageReceived().remove(&logged);
        // Each case needs its own init, so the platform is shut down before the next icon is
        // tried.
        Platform::shutdown();
    }
    fs::remove_all(dir);
}
