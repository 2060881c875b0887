/*
 * Follows input from device events to named actions, and bindings from JSON to memory and back.
 * The fixture's scripts feed Input, and InputMapping turns its state into axis and button values
 * for a player through the bindings in force. The file tests point the data path at a temporary
 * folder, then load or save there and compare the result with the built-in defaults. The last
 * tests cover which device counts as the one in use and the on-screen controls that act beside the
 * real ones. Tests that run several scripts in a row reset Input in between, because keys left
 * down would carry over.
 */
#include <filesystem>
#include <fstream>

#include "InputFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

using engine::Input;
using engine::InputAction;
using engine::InputBindings;
using engine::InputMapping;
namespace fs = std::filesystem;

namespace {

// Every message of the log while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The object's own address is both the listener key and what the callback writes through,
        // so a capture has to stay where it was built until its destructor removes the listener.
        engine::Log::messageReceived().add(this, [this](const std::string& t, engine::LogLevel) { lines.push_back(t); });
    }
    ~LogCapture() { engine::Log::messageReceived().remove(this); }
    // A part of a line is enough, so a test can leave out the folder that precedes a file name in
    // a message.
    bool contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Gives an empty folder: whatever an earlier run left under the same name and process id is
// deleted first. Removing it at the end is up to the caller.
fs::path tempDir(const std::string& name) {
    fs::path d = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST_F(InputTest, ScriptedEventsReachTheActionsThroughTheDefaultBindings) {
    struct Case {
        const char* lines;  // all at frame 0
        const char* action;
        float axis;
        bool held;
    };
    // Opposite keys add up to 0, and the action then reads as not held either, as the A and D case
    // shows. The cases with 0 for a single key prove that it does not leak into an action it is
    // not bound to.
    const Case cases[] = {
        {"key down D", "Move Horizontal", 1, true},
        {"key down A", "Move Horizontal", -1, true},
        {"key down Right", "Move Horizontal", 1, true},
        {"key down A|key down D", "Move Horizontal", 0, false},
        {"key down W", "Move Vertical", 1, true},
        {"key down Down", "Move Vertical", -1, true},
        {"key down W", "Move Horizontal", 0, false},
        {"key down Space", "Fire1", 1, true},
        {"key down J", "Fire1", 1, true},
        {"mouse down left", "Fire1", 1, true},
        {"key down Left Ctrl", "Fire1", 0, false},  // the raw "Fire1" only
        {"key down Left Shift", "Fire2", 1, true},
        {"key down K", "Fire2", 1, true},
        {"mouse down right", "Fire2", 1, true},
        {"key down Space", "Fire2", 0, false},
        {"key down Escape", "Pause", 1, true},
        {"key down P", "Pause", 1, true},
        {"key down Return", "Pause", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + " -> " + c.action);
        // Keys of the case before are still down at this point, since no script here releases
        // them.
        Input::reset();
        std::string text = c.lines, lines;
        // Cuts the case at each '|' and puts the frame number before every piece. "key down A|key
        // down D" becomes "0 key down A" in the loop; what is left, "key down D", has no '|' and
        // is added by the line after it. A case without '|' skips the loop.
        for (std::size_t at; (at = text.find('|')) != std::string::npos; text.erase(0, at + 1))
            lines += "0 " + text.substr(0, at) + "\n";
        lines += "0 " + text + "\n";
        script(lines);
        step();
        EXPECT_FLOAT_EQ(player0().getAxisRaw(c.action), c.axis);
        EXPECT_EQ(player0().getButton(c.action), c.held);
        EXPECT_EQ(player0().getButtonDown(c.action), c.held);
        step();
        EXPECT_EQ(player0().getButton(c.action), c.held);
        EXPECT_FALSE(player0().getButtonDown(c.action)) << "down lasts one frame";
    }
}

TEST_F(InputTest, PauseIsDownInThePressFrameAndUpInTheReleaseFrame) {
    script("2 key down Escape\n"
           "4 key up Escape\n");
    std::vector<bool> held, down, up;
    // Six steps play frames 0 to 5. With the press in 2 and the release in 4, the action is held
    // in frames 2 and 3, and the up edge falls in the first frame that is no longer held.
    for (int f = 0; f < 6; ++f) {
        step();
        held.push_back(player0().getButton("Pause"));
        down.push_back(player0().getButtonDown("Pause"));
        up.push_back(player0().getButtonUp("Pause"));
    }
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_EQ(down, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(up, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(InputTest, OnlyPlayerZeroHasDevices) {
    // The default bindings give four players, so 0 to 3 are valid. An index outside that range
    // yields null instead of some other player, and the caller has to check for it.
    ASSERT_EQ(InputMapping::playerCount(), 4);
    ASSERT_NE(InputMapping::player(3), nullptr);
    EXPECT_EQ(InputMapping::player(4), nullptr);
    EXPECT_EQ(InputMapping::player(-1), nullptr);
    script("0 key down D\n0 key down Space\n");
    step();
    EXPECT_FLOAT_EQ(player0().getAxisRaw("Move Horizontal"), 1);
    // The other players exist and can be asked, but the same D and Space that move player 0 leave
    // them at 0 and false.
    for (int p = 1; p < 4; ++p) {
        EXPECT_FALSE(InputMapping::player(p)->hasDevices());
        EXPECT_FLOAT_EQ(InputMapping::player(p)->getAxisRaw("Move Horizontal"), 0);
        EXPECT_FALSE(InputMapping::player(p)->getButton("Fire1"));
        EXPECT_FALSE(InputMapping::player(p)->getButtonDown("Fire1"));
    }
}

TEST_F(InputTest, UnknownActionReadsNothingAndIsReportedOnce) {
    LogCapture log;
    script("0 key down Space\n");
    step();
    // Asked twice on purpose: a game asks every frame, and one wrong name must not fill the log.
    EXPECT_FALSE(player0().getButton("Fire3"));
    EXPECT_FALSE(player0().getButton("Fire3"));
    int reports = 0;
    // A match counts as 1 and a miss as 0, so the sum is the number of lines that name the action.
    for (auto& l : log.lines) reports += l.find("\"Fire3\"") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(InputBindingsTest, ShippedFileHoldsTheDefaults) {
    std::string error;
    // Ties the shipped file to defaults(): a binding changed in one of them has to be changed in
    // the other as well.
    auto shipped = InputBindings::load(std::string(GAME_SOURCE_DIR) + "/assets/input_bindings.json", error);
    ASSERT_TRUE(shipped.has_value()) << error;
    EXPECT_TRUE(*shipped == InputBindings::defaults());
}

TEST(InputBindingsTest, WrongFilesNameFileActionAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // The expected text is looked for inside the message, so a case may give just the part that
    // matters to it. An action is named in the message by its name, or by its index when the name
    // is what is lacking, as in "action 0".
    const Case cases[] = {
        {"{", "b.json: not valid JSON"},
        {R"({"players": 1E400, "actions": []})", "b.json: not valid JSON"},  // overflows a double while read
        {"[]", "b.json: expected an object"},
        {R"({"actions": {}})", "b.json, field \"actions\""},
        {R"({"players": 0, "actions": []})", "b.json, field \"players\""},
        {R"({"actions": [{"type": "axis", "bindings": []}]})", "b.json, action 0, field \"name\""},
        {R"({"actions": [{"name": "Jump", "type": "trigger", "bindings": []}]})",
         "b.json, action \"Jump\", field \"type\""},
        {R"({"actions": [{"name": "Jump", "type": "button"}]})", "b.json, action \"Jump\", field \"bindings\""},
        {R"({"actions": [{"name": "Jump", "type": "button", "bindings": [{"key": "Spacebar"}]}]})",
         "b.json, action \"Jump\", field \"bindings\" entry 0, field \"key\": unknown key name \"Spacebar\""},
        {R"({"actions": [{"name": "Jump", "type": "button", "bindings": [{"key": "X"}, {"padButton": "z"}]}]})",
         "action \"Jump\", field \"bindings\" entry 1, field \"padButton\""},
        {R"({"actions": [{"name": "Jump", "type": "button", "bindings": [{"negativeKey": "A", "positiveKey": "D"}]}]})",
         "entry 0: a key pair belongs to an axis action"},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"negativeKey": "A"}]}]})",
         "needs both \"negativeKey\" and \"positiveKey\""},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"padAxis": "leftx", "key": "A"}]}]})",
         "expected exactly one of"},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"padAxis": "leftz"}]}]})",
         "field \"padAxis\""},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"padAxis": "leftx", "invert": 1}]}]})",
         "field \"invert\""},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"mouse": "back"}]}]})", "field \"mouse\""},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": [{"keys": "A"}]}]})", "unknown field \"keys\""},
        {R"({"actions": [{"name": "Go", "type": "axis", "bindings": []}, {"name": "Go", "type": "axis", "bindings": []}]})",
         "action \"Go\": the action is listed twice"},
        {R"({"actions": [], "options": ["autoFire"]})", "b.json, field \"options\""},
        {R"({"actions": [], "options": {"autoFire": 1}})", "field \"options\", switch \"autoFire\": expected true or false"},
    };
    for (const Case& c : cases) {
        std::string error;
        // parse() works on the text alone; "b.json" is no file on disk but the name the messages
        // begin with.
        EXPECT_FALSE(InputBindings::parse(c.json, "b.json", error).has_value()) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

TEST_F(InputTest, PlayersOwnBindingsFileWinsAndABrokenOneFallsBackToTheDefaults) {
    const fs::path dir = tempDir("bindings");
    // loadBindings() looks for the player's input_bindings.json in the data path, so this has to
    // come before it.
    engine::Application::setDataPath(dir.string());
    {
        std::ofstream f(dir / "input_bindings.json");
        // Lists a single action with a single key. The file replaces the defaults as a whole
        // instead of being merged with them, which is why Space stops firing below.
        f << R"({"players": 2, "actions": [{"name": "Fire1", "type": "button", "bindings": [{"key": "X"}]}]})";
    }
    InputMapping::loadBindings();
    EXPECT_EQ(InputMapping::playerCount(), 2);
    script("0 key down X\n0 key down Space\n");
    step();
    EXPECT_TRUE(player0().getButton("Fire1"));
    // X and Space are both still held here. Without the reset, X would keep "Fire1" on and hide
    // whether Space is bound.
    Input::reset();
    script("0 key down Space\n");
    step();
    EXPECT_FALSE(player0().getButton("Fire1")) << "Space is no longer bound";

    {
        std::ofstream f(dir / "input_bindings.json");
        f << R"({"actions": [{"name": "Fire1", "type": "button", "bindings": [{"key": "Nope"}]}]})";
    }
    // Starts after the good load, so the lines it holds come from the broken file.
    LogCapture log;
    InputMapping::loadBindings();
    EXPECT_TRUE(log.contains("input_bindings.json, action \"Fire1\", field \"bindings\" entry 0, field \"key\""));
    EXPECT_TRUE(InputMapping::bindings() == InputBindings::defaults());
    // The 2 players of the earlier file must not survive: after a failed load the player count
    // comes from the defaults too.
    EXPECT_EQ(InputMapping::playerCount(), 4);
    fs::remove_all(dir);
}

TEST(InputBindingsTest, WrittenBindingsReadBackTheSame) {
    InputBindings b = InputBindings::defaults();
    b.players = 2;
    b.options = {{"autoFire", true}, {"fixedStick", false}};
    InputAction* fire = b.find("Fire1");
    ASSERT_NE(fire, nullptr);
    // One of each kind of source, with the names SDL gives them.
    // A key SDL has no name for (scan code 135, a Japanese keyboard's Ro) is kept by its code.
    fire->bindings = {{engine::InputBinding::Source::Key, SDLK_KP_ENTER, 0, false},
                      {engine::InputBinding::Source::Key, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL1), 0, false},
                      {engine::InputBinding::Source::Mouse, SDL_BUTTON_MIDDLE, 0, false},
                      {engine::InputBinding::Source::PadButton, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, false},
                      {engine::InputBinding::Source::PadAxis, SDL_CONTROLLER_AXIS_RIGHTY, 0, true}};
    std::string error;
    // A full round trip, bindings to JSON and back. The comparison below covers players, options
    // and the altered action together, so a field lost in writing or reading shows up as a
    // difference.
    auto back = InputBindings::parse(b.toJson(), "b.json", error);
    ASSERT_TRUE(back.has_value()) << error << "\n" << b.toJson();
    EXPECT_TRUE(*back == b) << b.toJson();
    // A key without an SDL name is written as "Key " and its key code in decimal, and that text
    // must read back to the same key.
    EXPECT_EQ(engine::bindingName(fire->bindings[1]), "Key " + std::to_string(SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL1)));
    EXPECT_TRUE(back->option("autoFire"));
    EXPECT_FALSE(back->option("fixedStick"));
    // A switch that is not in the file reads as off; asking for it is no error.
    EXPECT_FALSE(back->option("unknown"));
}

TEST_F(InputTest, SavedBindingsAreThePlayersOwnFileAndAFailedWriteKeepsTheOldOne) {
    const fs::path dir = tempDir("save_bindings");
    engine::Application::setDataPath(dir.string());
    InputBindings b = InputBindings::defaults();
    b.options["autoFire"] = true;
    InputMapping::setBindings(b);
    ASSERT_TRUE(InputMapping::saveBindings());
    // Puts the defaults back in memory, so that the equality below can come from nothing but the
    // file just written.
    InputMapping::setBindings(InputBindings::defaults());
    InputMapping::loadBindings();
    EXPECT_TRUE(InputMapping::bindings() == b);
    // The save goes through a temporary file with ".new" at the end of its name, and a finished
    // save leaves none behind.
    EXPECT_FALSE(fs::exists(dir / "input_bindings.json.new"));

    // The file's place is taken by a folder that cannot be replaced: nothing is lost, the failure is told.
    fs::remove(dir / "input_bindings.json");
    // The inner folder keeps the outer one from being empty, and a folder with content cannot be
    // replaced by a file.
    fs::create_directories(dir / "input_bindings.json" / "inside");
    LogCapture log;
    EXPECT_FALSE(InputMapping::saveBindings());
    EXPECT_TRUE(log.contains("input_bindings.json cannot be written")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_TRUE(fs::exists(dir / "input_bindings.json" / "inside"));
    // A failed save cleans up its temporary file as well.
    EXPECT_FALSE(fs::exists(dir / "input_bindings.json.new"));

    // A link planted at the old temporary name, or at the file itself, is never written through.
    fs::remove_all(dir / "input_bindings.json");
    { std::ofstream(dir / "elsewhere") << "not the game's"; }
    // First the link stands at the temporary name. The save has to succeed and still leave the
    // link's target alone.
    fs::create_symlink(dir / "elsewhere", dir / "input_bindings.json.new");
    ASSERT_TRUE(InputMapping::saveBindings());
    fs::remove(dir / "input_bindings.json");
    // Now the link stands at the final name. The save must put a regular file in its place rather
    // than write to where it points.
    fs::create_symlink(dir / "elsewhere", dir / "input_bindings.json");
    ASSERT_TRUE(InputMapping::saveBindings());
    EXPECT_FALSE(fs::is_symlink(dir / "input_bindings.json"));
    // A save that had followed either link would have replaced this text with JSON.
    std::ifstream kept(dir / "elsewhere");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not the game's");
    fs::remove_all(dir);
}

TEST_F(InputTest, TheLastDeviceUsedIsTheOneThatActedLast) {
    struct Case {
        const char* script;
        engine::InputDevice expected;
    };
    using D = engine::InputDevice;
    // Plugging in a pad does not count as using it, nor does typed text or a stick moved to 0.3,
    // while a trigger at 0.7 does. After each of those non-uses the earlier touch remains the last
    // device.
    const Case cases[] = {
        {"", D::None},
        {"0 key down F3\n", D::Keyboard},
        {"0 mouse move 5 5\n", D::Mouse},
        {"0 touch down 0 0.5 0.5\n", D::Touch},
        {"0 key down F3\n1 touch down 0 0.5 0.5\n", D::Touch},
        {"0 touch down 0 0.5 0.5\n1 mouse down left\n", D::Mouse},
        {"0 touch down 0 0.5 0.5\n0 pad connect\n2 pad button down a\n", D::Pad},
        {"0 touch down 0 0.5 0.5\n0 pad connect\n2 pad axis righttrigger 0.7\n", D::Pad},
        {"0 touch down 0 0.5 0.5\n0 pad connect\n2 pad axis leftx 0.3\n", D::Touch},  // a thumb resting on a stick
        {"0 touch down 0 0.5 0.5\n1 text a\n", D::Touch},
    };
    for (const Case& c : cases) {
        Input::reset();
        script(c.script);
        // Runs frames 0 to 4, two more than the latest event in the table, so that every event has
        // been handled before the check.
        stepTo(4);
        EXPECT_EQ(Input::lastDevice(), c.expected) << c.script;
        // The same two calls as in TearDown(), made here between cases so that neither the
        // script's state nor events still queued reach the next one.
        sdl_.reset();
        drain();
    }
}

TEST_F(InputTest, PromptsNameTheDeviceInUseAndBeforeAnyInputWhatThePlatformTells) {
    struct Case {
        const char* script;
        bool touchFirst;  // a phone's browser
        engine::InputDevice expected;
    };
    using D = engine::InputDevice;
    // Differs from lastDevice() in three ways: the mouse gives Keyboard, a pad that is merely
    // connected counts as long as nothing else was used, and with neither input nor pad the
    // touch-first switch decides. Real input beats both the switch and the connected pad.
    const Case cases[] = {
        {"", false, D::Keyboard},
        {"", true, D::Touch},
        {"0 pad connect\n", false, D::Pad},  // a pad plugged in, not touched yet
        {"0 pad connect\n", true, D::Pad},
        {"0 key down F3\n", true, D::Keyboard},
        {"0 mouse move 5 5\n", false, D::Keyboard},  // the mouse player reads the keys' names
        {"0 pad connect\n1 key down F3\n", false, D::Keyboard},
        {"0 key down F3\n0 pad connect\n2 pad button down a\n", false, D::Pad},
        {"0 pad connect\n1 touch down 0 0.5 0.5\n", false, D::Touch},
    };
    for (const Case& c : cases) {
        Input::reset();
        Input::setTouchFirst(c.touchFirst);
        script(c.script);
        stepTo(4);
        EXPECT_EQ(Input::promptDevice(), c.expected) << c.script << (c.touchFirst ? " (touch first)" : "");
        sdl_.reset();
        drain();
    }
    // The switch is static and would stay on for the tests that run afterwards.
    Input::setTouchFirst(false);
}

TEST_F(InputTest, TheMouseThatSdlMakesUpFromTouchesIsNotTheMouse) {
    script("0 touch down 0 0.5 0.5\n");
    // A real touch comes first, so Touch is the last device that the made-up mouse events below
    // must not change.
    step();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it derives from touches with this id; a real mouse carries another
    // one. The left button is bound to "Fire1", so without a check of the id a tap anywhere would
    // fire.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    // Handed over directly, past the queue and without a new frame, so the checks see its effect
    // at once.
    Input::handleEvent(e);
    // The same event is used again. Its button and motion parts share memory in the SDL_Event
    // union, so the id is set anew for the motion.
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID;
    e.motion.x = 300;
    Input::handleEvent(e);
    EXPECT_EQ(Input::lastDevice(), engine::InputDevice::Touch);
    EXPECT_FALSE(player0().getButton("Fire1")) << "a tap on the screen is no left click";
    EXPECT_NE(Input::pointerPosition().x, 300.0f);
}

TEST_F(InputTest, OnScreenControlsActLikeOneMoreDevice) {
    // Takes effect at once: the down edge can be read before any step(), and lasts until the next
    // frame begins.
    InputMapping::setVirtualButton("Fire1", true);
    EXPECT_TRUE(player0().getButtonDown("Fire1"));
    EXPECT_TRUE(player0().getButton("Fire1"));
    step();
    EXPECT_FALSE(player0().getButtonDown("Fire1"));
    EXPECT_TRUE(player0().getButton("Fire1"));
    InputMapping::setVirtualButton("Fire1", false);
    EXPECT_TRUE(player0().getButtonUp("Fire1"));
    EXPECT_FALSE(player0().getButton("Fire1"));

    // Held until it is changed or cleared, like a stick that stays tilted, so it still applies
    // when A goes down in the step below.
    InputMapping::setVirtualAxis("Move Horizontal", 0.4f);
    EXPECT_FLOAT_EQ(player0().getAxisRaw("Move Horizontal"), 0.4f);
    script("0 key down A\n");
    step();
    // The sources are not added up: 0.4 and -1 give -1, not -0.6.
    EXPECT_FLOAT_EQ(player0().getAxisRaw("Move Horizontal"), -1.0f) << "the value furthest from 0 wins";

    // A key still held keeps its action held when the on-screen one lets go.
    Input::reset();
    script("0 key down Space\n");
    step();
    // "Fire1" now has two sources, Space and the on-screen button. Clearing the second must
    // neither release the action nor give an up edge while the first is down.
    InputMapping::setVirtualButton("Fire1", true);
    InputMapping::clearVirtual();
    EXPECT_TRUE(player0().getButton("Fire1"));
    EXPECT_FALSE(player0().getButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(player0().getAxisRaw("Move Horizontal"), 0.0f);
    EXPECT_FALSE(InputMapping::player(1)->getButton("Fire1")) << "only player 0 has devices";
}
