/*
 * Checks how a gamepad's events turn into Input's raw state and into the actions of player 0. The
 * first tests play a script in which the leading number is the frame, and step() or stepTo() runs
 * frames up to the one being examined. The last two drive a VirtualPad directly, so each change
 * shows after the next step(). Down and up states last one frame, which is why the checks follow
 * the exact frame of each event.
 */
#include "InputFixture.h"
#include "engine/input/VirtualPad.h"

using engine::Input;

TEST_F(InputTest, VirtualPadIsHotPluggedAndNamed) {
    std::vector<std::string> connected, disconnected;
    // The variable's value is unused; its address identifies both listeners when they are removed
    // at the end.
    int key = 0;
    Input::controllerConnected().add(&key, [&](const std::string& n) { connected.push_back(n); });
    Input::controllerDisconnected().add(&key, [&](const std::string& n) { disconnected.push_back(n); });
    script("1 pad connect\n"
           "2 pad button down a\n"
           "4 pad disconnect\n"
           "6 pad connect\n");
    // This is frame 0, before the script plugs the pad in at frame 1, so nothing is listed yet.
    step();
    EXPECT_TRUE(Input::joystickNames().empty());
    EXPECT_EQ(Input::controllerCount(), 0u);
    step();
    EXPECT_EQ(Input::joystickNames(), (std::vector<std::string>{"Virtual Controller"}));
    EXPECT_EQ(Input::controllerCount(), 1u);
    EXPECT_EQ(connected, (std::vector<std::string>{"Virtual Controller"}));
    stepTo(3);
    EXPECT_TRUE(Input::getPadButton("a"));
    step();  // frame 4: unplugged while A is held
    EXPECT_EQ(Input::controllerCount(), 0u);
    EXPECT_EQ(Input::joystickNames(), (std::vector<std::string>{""})) << "the slot stays, its name empties";
    EXPECT_FALSE(Input::getPadButton("a"));
    EXPECT_EQ(disconnected, (std::vector<std::string>{"Virtual Controller"}));
    stepTo(6);
    EXPECT_EQ(Input::joystickNames(), (std::vector<std::string>{"Virtual Controller"})) << "the slot is reused";
    EXPECT_EQ(Input::controllerCount(), 1u);
    Input::controllerConnected().remove(&key);
    Input::controllerDisconnected().remove(&key);
}

TEST_F(InputTest, PadButtonsAndSticksDriveActionsAndRawInputs) {
    script("0 pad connect\n"
           "1 pad button down a\n"
           "2 pad button up a\n"
           "3 pad axis leftx -0.5\n"
           "3 pad axis lefty -1\n"
           "3 pad axis rightx 1\n"
           "4 pad axis leftx 0.1\n"
           "5 pad button down dpdown\n"
           "6 pad button down start\n"
           "7 pad button down dpleft\n");
    // Runs frames 0 and 1 and stops there, while the press of frame 1 still counts as down.
    stepTo(1);
    EXPECT_TRUE(Input::getPadButtonDown("a"));
    EXPECT_TRUE(Input::getButtonDown("Fire1")) << "raw Fire1 from pad A";
    EXPECT_TRUE(player0().getButtonDown("Fire1"));
    EXPECT_TRUE(Input::anyKeyDown());
    step();
    EXPECT_TRUE(Input::getPadButtonUp("a"));
    EXPECT_TRUE(player0().getButtonUp("Fire1"));
    step();  // frame 3: stick left and up (SDL's y grows downwards)
    // SDL carries axis positions as 16-bit integers, so a scripted fraction may come back slightly
    // rounded; hence the tolerance.
    EXPECT_NEAR(Input::getPadAxis("leftx"), -0.5f, 1e-3f);
    EXPECT_NEAR(Input::getAxisRaw("Horizontal"), -0.5f, 1e-3f);
    EXPECT_NEAR(Input::getAxisRaw("Vertical"), 1.0f, 1e-3f);
    EXPECT_NEAR(player0().getAxisRaw("Move Horizontal"), -0.5f, 1e-3f);
    EXPECT_NEAR(player0().getAxisRaw("Move Vertical"), 1.0f, 1e-3f);
    EXPECT_FALSE(Input::anyKeyDown()) << "moving a stick is no key press";
    step();  // frame 4: inside the dead zone
    EXPECT_FLOAT_EQ(player0().getAxisRaw("Move Horizontal"), 0);
    step();
    EXPECT_TRUE(Input::getButtonDown("Vertical")) << "the d-pad makes the raw Vertical button";
    step();
    EXPECT_TRUE(player0().getButtonDown("Pause"));
    step();
    // The d-pad's down button was pressed in frame 5 and never released, so what is checked here
    // is that pressing left adds no new press to Vertical.
    EXPECT_FALSE(Input::getButtonDown("Vertical")) << "left is not vertical";
    EXPECT_TRUE(Input::getPadButtonDown("dpleft"));
}

TEST_F(InputTest, TriggersFireWhenPulledPastHalfWay) {
    // The values 0.3 and 0.8 lie on either side of the half-way point: the first moves the axis
    // without pressing Fire1, the second presses it. Going on to 1 keeps it held, and 0 releases
    // it.
    script("0 pad connect\n"
           "1 pad axis righttrigger 0.3\n"
           "2 pad axis righttrigger 0.8\n"
           "3 pad axis righttrigger 1\n"
           "4 pad axis righttrigger 0\n"
           "5 pad axis lefttrigger 1\n");
    stepTo(1);
    EXPECT_NEAR(Input::getPadAxis("righttrigger"), 0.3f, 1e-3f);
    EXPECT_FALSE(player0().getButton("Fire1"));
    EXPECT_FALSE(Input::anyKeyDown());
    step();
    EXPECT_TRUE(player0().getButtonDown("Fire1"));
    EXPECT_TRUE(Input::anyKeyDown()) << "a trigger pulled is a button pressed";
    step();
    EXPECT_TRUE(player0().getButton("Fire1"));
    EXPECT_FALSE(player0().getButtonDown("Fire1")) << "pulling further is no new press";
    step();
    EXPECT_FALSE(player0().getButton("Fire1"));
    EXPECT_TRUE(player0().getButtonUp("Fire1"));
    EXPECT_NEAR(Input::getPadAxis("righttrigger"), 0.0f, 1e-3f) << "a released trigger rests at 0";
    step();
    EXPECT_TRUE(player0().getButtonDown("Fire2"));
    EXPECT_FALSE(player0().getButton("Fire1"));
}

TEST_F(InputTest, UnpluggingAPadLetsGoOfItsHeldButtons) {
    engine::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(error)) << error;
    step();
    ASSERT_EQ(Input::controllerCount(), 1u);
    pad.setButton(SDL_CONTROLLER_BUTTON_B, true);
    step();
    EXPECT_TRUE(player0().getButtonDown("Fire2"));
    // No release of B is sent first, so the up state checked below has to come from the unplugging
    // itself.
    pad.disconnect();
    step();
    EXPECT_EQ(Input::controllerCount(), 0u);
    EXPECT_TRUE(player0().getButtonUp("Fire2")) << "unplugging lets go of the held button";
}

TEST_F(InputTest, AResetKeepsThePadsThatArePluggedIn) {
    engine::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(error)) << error;
    step();
    pad.setButton(SDL_CONTROLLER_BUTTON_START, true);
    step();
    ASSERT_TRUE(player0().getButton("Pause"));
    // No step follows before the checks, so the pad and its held button must already be known when
    // reset() returns.
    Input::reset();
    EXPECT_EQ(Input::controllerCount(), 1u);
    EXPECT_EQ(Input::joystickNames(), (std::vector<std::string>{"Virtual Controller"}));
    EXPECT_TRUE(player0().getButton("Pause")) << "still held on the pad";
    EXPECT_FALSE(player0().getButtonDown("Pause")) << "but not pressed again";
    // The release still has to register as an up, which shows that the reset kept the button as
    // held and not merely as a value read once.
    pad.setButton(SDL_CONTROLLER_BUTTON_START, false);
    step();
    EXPECT_TRUE(player0().getButtonUp("Pause"));
}
