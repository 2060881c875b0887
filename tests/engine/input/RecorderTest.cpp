// A recording is an input script: the events a script pushes through SDL come out
// of the recorder as the same script, and a header with the run's seed, frame time,
// build and the frames whose time differed reads back the same.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "InputFixture.h"
#include "engine/core/FileReader.h"
#include "engine/input/InputRecorder.h"

namespace fs = std::filesystem;
using engine::InputRecorder;
using engine::ReplayHeader;
using engine::ScriptedEvent;
using engine::ScriptedInput;

namespace {

class RecorderTest : public InputTest {
protected:
    // Runs `text` for `frames` frames through SDL with the recorder listening; the recording's text.
    std::string recordScript(const std::string& text, long long frames, const ReplayHeader& header = {}) {
        const fs::path file = fs::path(::testing::TempDir()) / ("recording_" + std::to_string(::getpid()) + ".txt");
        InputRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.open(file.string(), header, error)) << error;
        script(text);
        for (long long f = 0; f < frames; ++f) {
            recorder.beginFrame(f, header.frameTime);
            sdl_.inject();
            engine::Input::beginFrame();
            SDL_Event e;
            SDL_PumpEvents();
            while (SDL_PollEvent(&e)) {
                recorder.record(e);
                engine::Input::handleEvent(e);
            }
        }
        EXPECT_TRUE(recorder.close());
        const engine::FileRead read = engine::readWholeFile(file.string());
        fs::remove(file);
        return read.bytes;
    }
    static std::vector<ScriptedEvent> parse(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        auto s = ScriptedInput::parse(in, "r.txt", error);
        EXPECT_TRUE(s.has_value()) << error << "\n" << text;
        return s ? s->events() : std::vector<ScriptedEvent>{};
    }
};

// A pad axis is the same when it gives the pad the same raw value.
bool sameEvent(const ScriptedEvent& a, const ScriptedEvent& b) {
    const bool axis = a.kind == ScriptedEvent::Kind::PadAxis;
    const bool x = axis ? std::lround(a.x * 32767) == std::lround(b.x * 32767) : a.x == b.x;
    return a.frame == b.frame && a.kind == b.kind && a.code == b.code && a.finger == b.finger && x && a.y == b.y &&
           a.text == b.text;
}

}  // namespace

TEST_F(RecorderTest, EveryKindOfEventComesOutAsTheScriptThatMadeIt) {
    const std::string original =
        "0 key down Left Ctrl\n"
        "1 key down Keypad #\n"
        "1 text  héllo #1\n"
        "2 key up Keypad #\n"
        "2 mouse move 40 30\n"
        "3 mouse down right\n"
        "4 mouse move 41 35\n"
        "4 mouse up right\n"
        "5 touch down 7 0.125 0.8\n"
        "6 touch move 7 0.3 0.75\n"
        "7 touch up 7 0.3 0.75\n"
        "8 pad connect\n"
        "10 pad button down dpleft\n"
        "11 pad axis lefty -0.5\n"
        "12 pad axis righttrigger 1\n"
        "13 pad button up dpleft\n"
        "14 window focus lost\n"
        "15 window focus gained\n"
        "16 key up Left Ctrl\n"
        "17 quit\n";
    const std::string recorded = recordScript(original, 20);
    std::vector<ScriptedEvent> want = parse(original), got = parse(recorded);
    // The virtual pad reports where its axes start when it is plugged in: not part of the script.
    std::erase_if(got, [](const ScriptedEvent& e) { return e.kind == ScriptedEvent::Kind::PadAxis && e.frame <= 9; });
    ASSERT_EQ(got.size(), want.size()) << recorded;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(sameEvent(got[i], want[i])) << "event " << i << "\n" << recorded;
    EXPECT_EQ(recorded.find("quit"), recorded.rfind("quit")) << "one quit, and nothing after it";
}

TEST_F(RecorderTest, WhatTheScriptCannotSayIsLeftOutAndTheEndIsAQuit) {
    // A key let go that went down before the recording, a repeat, the middle button.
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&e);
    const std::string recorded = recordScript("2 key down A\n", 5, {.seed = 9, .frameTime = 0.02f, .build = "b1", .frameTimes = {}});
    EXPECT_EQ(recorded, "# replay seed=9 frame-time=0.0199999996 build=b1\n2 key down A\n4 quit\n");
}

TEST(ReplayHeaderTest, TheHeaderAndTheOddFrameTimesReadBack) {
    const ReplayHeader h{.seed = 18446744073709551615ULL, .frameTime = 1.0f / 30, .build = "abc", .frameTimes = {}};
    const std::string text = h.line() + "\n0 key down A\n#dt 3 0.0171234\n#dt 9 0.05\n9 quit\n";
    auto back = ReplayHeader::read(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->seed, h.seed);
    EXPECT_EQ(back->frameTime, h.frameTime);
    EXPECT_EQ(back->build, "abc");
    EXPECT_EQ(back->frameTimes, (std::map<long long, float>{{3, 0.0171234f}, {9, 0.05f}}));
    // An ordinary script, or a header without its seed, is no recording.
    EXPECT_FALSE(ReplayHeader::read("# a comment\n0 key down A\n").has_value());
    EXPECT_FALSE(ReplayHeader::read("# replay frame-time=0.02 build=x\n").has_value());
}
