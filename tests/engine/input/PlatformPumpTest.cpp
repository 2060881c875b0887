// The path of the game: scripted events queued before a frame, polled by the
// platform's pump at the start of that frame, read by components in their ticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/Input.h"
#include "engine/input/InputMapping.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Adds one entry to each vector on every update, so entry i shows what a component saw in frame i
// of the run.
struct Reader : Component {
    std::vector<float> horizontal;
    std::vector<bool> fire;
    void update() override {
        horizontal.push_back(InputMapping::player(0)->getAxisRaw("Move Horizontal"));
        fire.push_back(InputMapping::player(0)->getButtonDown("Fire1"));
    }
};

}  // namespace

TEST(PlatformPumpTest, ScriptedEventsReachComponentsInTheirFrame) {
    PlatformOptions po;
    po.headless = true;
    po.width = 320;
    po.height = 180;
    ASSERT_TRUE(Platform::init(po));
    Input::start();
    Input::reset();
    InputMapping::setBindings(InputBindings::defaults());
    Input::connect(Platform::sdlEvents());
    {
        std::istringstream in("1 key down D\n"
                              "2 pad connect\n"
                              "3 pad button down a\n"
                              "3 key up D\n"
                              "4 pad axis leftx -1\n"
                              "6 quit\n");
        std::string error;
        auto script = ScriptedInput::parse(in, "pump.input", error);
        ASSERT_TRUE(script) << error;
        // The harness and its world live inside this block: the world is detached at its end and
        // gone before Input and Platform shut down.
        engine::testing::Harness h;
        Platform::attach(h.world());
        auto* r = h.object("reader")->addComponent<Reader>();
        long long frame = 0;
        // The limit of 20 keeps a quit that never arrives from looping forever; the frame check
        // below would then fail.
        while (!h.world().quitRequested() && frame < 20) {
            script->inject(frame++);
            h.frames(1);
        }
        // The quit frame still runs its updates, and frame++ has moved on by then: inject(6)
        // leaves frame at 7, with seven samples taken.
        EXPECT_EQ(frame, 7) << "the quit of frame 6 ends the run";
        // D gives 1 in frames 1 and 2, its release 0 in frame 3, and the stick -1 from frame 4 on,
        // held without further events.
        EXPECT_EQ(r->horizontal, (std::vector<float>{0, 1, 1, 0, -1, -1, -1}));
        // The pad button is never let go, yet only frame 3 is true: getButtonDown tells the press,
        // not the hold.
        EXPECT_EQ(r->fire, (std::vector<bool>{false, false, false, true, false, false, false}));
        EXPECT_EQ(Input::joystickNames(), (std::vector<std::string>{"Virtual Controller"}));
        Platform::detach(h.world());
    }
    Input::disconnect(Platform::sdlEvents());
    Input::shutdown();
    Platform::shutdown();
}
