/*
 * Plays short scripts into the input service and checks what it reports for keys, raw axes and
 * buttons, the pointer, touches and typed text. A script line starts with its frame number; the
 * first step() after script() plays frame 0, and each further step() the next one. Presses and
 * releases are read as edges that last one frame, while the held state stays until the release.
 * Where a script cannot express the case, a test pushes an SDL event itself, and one test lets the
 * world's frame do the pumping in place of step().
 */
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"

using engine::Input;
using engine::MouseButton;
using engine::TouchPhase;

TEST_F(InputTest, KeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    script("0 key down Left Ctrl\n"
           "3 key up Left Ctrl\n"
           "5 key down A\n"
           "5 key up A\n");
    struct Expect { bool down, held, up; };
    // One row per frame: the press comes in frame 0 and the release in frame 3. In the release
    // frame held is already false while up is true, so the two never overlap here.
    const std::vector<Expect> ctrl = {{true, true, false}, {false, true, false}, {false, true, false},
                                      {false, false, true}, {false, false, false}};
    for (std::size_t f = 0; f < ctrl.size(); ++f) {
        step();
        EXPECT_EQ(Input::getKeyDown("Left Ctrl"), ctrl[f].down) << "frame " << f;
        EXPECT_EQ(Input::getKey("Left Ctrl"), ctrl[f].held) << "frame " << f;
        EXPECT_EQ(Input::getKeyUp("Left Ctrl"), ctrl[f].up) << "frame " << f;
        EXPECT_FALSE(Input::getKey("Right Ctrl"));
    }
    step();  // frame 5: pressed and let go within one pump
    // A press and release inside one pump must not cancel out: both edges show in the same frame,
    // though the key no longer counts as held.
    EXPECT_TRUE(Input::getKeyDown("A"));
    EXPECT_TRUE(Input::getKeyUp("A"));
    EXPECT_FALSE(Input::getKey("A"));
    step();
    EXPECT_FALSE(Input::getKeyDown("A"));
    EXPECT_FALSE(Input::getKeyUp("A"));
}

TEST_F(InputTest, KeyRepeatIsNotANewPress) {
    script("0 key down Space\n");
    step();
    // SDL reports a key repeat as one more SDL_KEYDOWN with the repeat field set. The event goes
    // into SDL's queue, so the pump of the next step() picks it up like a real one.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = 1;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    step();
    EXPECT_TRUE(Input::getKey("Space"));
    EXPECT_FALSE(Input::getKeyDown("Space"));
    EXPECT_TRUE(Input::getKeyRepeat("Space")) << "a text field repeats on it";
    // No repeat event arrives in this frame, so the repeat flag falls although Space was not
    // released.
    step();
    EXPECT_FALSE(Input::getKeyRepeat("Space"));
}

TEST_F(InputTest, RawAxesAndButtonsFollowTheEngineSettings) {
    struct Case {
        const char* line;
        float horizontal, vertical;
        bool fire1, verticalButton;
    };
    // Up and right count as +1, down and left as -1. A vertical key also makes "Vertical" read as
    // a pressed button, whichever direction it has.
    const Case cases[] = {
        {"key down D", 1, 0, false, false},
        {"key down Left", -1, 0, false, false},
        {"key down W", 0, 1, false, true},
        {"key down Down", 0, -1, false, true},
        {"key down Left Ctrl", 0, 0, true, false},
        {"mouse down left", 0, 0, true, false},
        // Space and J are the mapped "Fire1", not the engine's raw one.
        {"key down Space", 0, 0, false, false},
        {"mouse down right", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The scripts do not release what they press. Without the reset, D from the first case
        // would still be held in the second, and with Left the axis would read 0 instead of -1.
        Input::reset();
        script(std::string("0 ") + c.line + "\n");
        step();
        EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), c.vertical);
        EXPECT_EQ(Input::getButton("Fire1"), c.fire1);
        EXPECT_EQ(Input::getButtonDown("Fire1"), c.fire1);
        EXPECT_EQ(Input::getButtonDown("Vertical"), c.verticalButton);
        // The second frame of the script has no events: the held state carries over, but the down
        // edge must be gone.
        step();
        EXPECT_EQ(Input::getButton("Fire1"), c.fire1) << "still held";
        EXPECT_FALSE(Input::getButtonDown("Fire1"));
        EXPECT_FALSE(Input::getButtonDown("Vertical"));
    }
}

TEST_F(InputTest, OppositeKeysCancelAndAButtonIsUpOnlyWhenNoSourceHoldsIt) {
    script("0 key down A\n"
           "1 key down D\n"
           "2 key down Left Ctrl\n"
           "2 mouse down left\n"
           "3 key up Left Ctrl\n"
           "4 mouse up left\n");
    step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1);
    step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0) << "A and D together";
    step();
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    // Frame 3 releases Left Ctrl while the left mouse button is still down. The sources act as one
    // button, so its up edge has to wait for frame 4, when the last of them lets go.
    step();
    EXPECT_TRUE(Input::getButton("Fire1")) << "the mouse still holds it";
    EXPECT_FALSE(Input::getButtonUp("Fire1"));
    step();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
}

TEST_F(InputTest, AnyKeyDownCoversKeysMouseAndTouchButNotMotion) {
    script("0 key down F1\n"
           "2 mouse move 10 20\n"
           "3 mouse down right\n"
           "5 touch down 0 0.5 0.5\n"
           "6 touch move 0 0.6 0.5\n"
           "7 text x\n");
    // Frames 0, 3 and 5 bring a press: F1, the right button and the finger. Frames 1 and 4 are
    // empty, and frames 2, 6 and 7 bring just mouse motion, finger motion and text, none of which
    // counts as a press.
    const std::vector<bool> expected = {true, false, false, true, false, true, false, false};
    for (std::size_t f = 0; f < expected.size(); ++f) {
        step();
        EXPECT_EQ(Input::anyKeyDown(), expected[f]) << "frame " << f;
    }
    EXPECT_TRUE(Input::anyKey()) << "F1, the right button and the finger are still held";
}

TEST_F(InputTest, PointerAndMouseButtons) {
    script("0 mouse move 100 50\n"
           "1 mouse down left\n"
           "2 mouse move 101 50\n"
           "3 mouse up left\n");
    step();
    EXPECT_EQ(Input::pointerPosition(), engine::Vec2(100, 50));
    EXPECT_FALSE(Input::getMouseButton(MouseButton::Left));
    step();
    EXPECT_TRUE(Input::getMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(Input::getMouseButton(MouseButton::Right));
    // The pointer moves one pixel while the button is down. Motion must neither drop the held
    // state nor repeat the down edge of the frame before.
    step();
    EXPECT_EQ(Input::pointerPosition(), engine::Vec2(101, 50));
    EXPECT_TRUE(Input::getMouseButton(MouseButton::Left));
    EXPECT_FALSE(Input::getMouseButtonDown(MouseButton::Left));
    step();
    EXPECT_TRUE(Input::getMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(Input::getMouseButton(MouseButton::Left));
}

TEST_F(InputTest, TouchFingersMoveThroughTheirPhases) {
    script("0 touch down 3 0.25 0.75\n"
           "0 touch down 7 0.5 0.5\n"
           "1 touch move 3 0.3 0.7\n"
           "2 touch up 7 0.5 0.5\n");
    // The list keeps the order in which the fingers came down, so index 0 is finger 3 and index 1
    // finger 7 until one of them leaves.
    step();
    auto t = Input::touches();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fingerId, 3);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t[0].position.x, 0.25f);
    EXPECT_FLOAT_EQ(t[0].position.y, 0.75f);
    // Finger 7 has no event in this frame, so its phase turns from Began to Stationary by itself.
    step();
    t = Input::touches();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t[0].position.x, 0.3f);
    EXPECT_EQ(t[1].phase, TouchPhase::Stationary);
    step();
    t = Input::touches();
    ASSERT_EQ(t.size(), 2u) << "a lifted finger stays listed for its last frame";
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[1].phase, TouchPhase::Ended);
    // Finger 7 had its Ended frame and drops out; finger 3 was not lifted and remains.
    step();
    EXPECT_EQ(Input::touchCount(), 1u);
}

TEST_F(InputTest, AFingerDownAndUpInOnePumpBeginsThenEndsInTheNextFrame) {
    // A quick tap on a slow frame: both events arrive before the frame runs.
    script("0 touch down 4 0.5 0.5\n"
           "0 touch up 4 0.6 0.5\n"
           "2 touch down 4 0.2 0.2\n");
    // Both events are in by now, yet the list shows Began first and keeps the end for the next
    // frame, so code that looks once per frame sees both phases. The held state does not wait:
    // anyKey() already reads false.
    step();
    auto t = Input::touches();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_FALSE(Input::anyKey()) << "the finger is already off the screen";
    step();
    t = Input::touches();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    // The end carries the place where the finger was lifted, 0.6, not the 0.5 where it came down.
    EXPECT_FLOAT_EQ(t[0].position.x, 0.6f);
    step();
    t = Input::touches();
    ASSERT_EQ(t.size(), 1u) << "the same finger id touches again";
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t[0].position.x, 0.2f);
}

TEST_F(InputTest, CyrillicTextArrivesWholeAndOnlyInItsFrame) {
    // 57 letters of two bytes each: more than one SDL text event can carry.
    const std::string text = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    script("0 text " + text + "\n"
           "1 key down Return\n");
    std::vector<std::string> pieces;
    // Just an address to register under and remove by; its value is not read.
    int listener = 0;
    Input::textEntered().add(&listener, [&](const std::string& p) { pieces.push_back(p); });
    step();
    EXPECT_EQ(Input::textThisFrame(), text);
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& p : pieces) {
        // An SDL text event has room for 32 bytes with the closing zero, which leaves 31 for text.
        // In UTF-8 the second byte of a two-byte letter has the form 10xxxxxx, so masking it with
        // 0xC0 gives 0x80, the value a piece's first byte must not give.
        EXPECT_LE(p.size(), 31u);
        // Every piece starts on a character, never inside a two-byte letter.
        EXPECT_NE(static_cast<unsigned char>(p[0]) & 0xC0, 0x80) << p;
        joined += p;
    }
    EXPECT_EQ(joined, text);
    step();
    EXPECT_EQ(Input::textThisFrame(), "");
    EXPECT_TRUE(Input::getKeyDown("Return"));
    // The signal is reached through a static call and outlives the test, while the callback refers
    // to a local vector, so it must be taken off here.
    Input::textEntered().remove(&listener);
}

// In the game the platform pumps inside the world's frame: "this frame" is the
// world's frame then, whatever order the frame listeners run in.
TEST_F(InputTest, StatesBelongToTheWorldFrameWhoseBeginPumpedThem) {
    engine::testing::Harness h;
    script("1 key down P\n");
    int key = 0;
    // Stands in for step(), but without calling Input::beginFrame(): the one-frame edges have to
    // follow the world's own frames.
    h.world().beginFrame().add(&key, [&] {
        sdl_.inject();
        pump();
    });
    std::vector<bool> down, held;
    // Records what a component reads during its update. Both pointers must be set before the first
    // frame runs, as update() uses them unchecked.
    struct Probe : engine::Component {
        std::vector<bool>* down;
        std::vector<bool>* held;
        void update() override {
            down->push_back(Input::getKeyDown("P"));
            held->push_back(Input::getKey("P"));
        }
    };
    auto* p = h.object("probe")->addComponent<Probe>();
    p->down = &down;
    p->held = &held;
    h.frames(3);
    // The key goes down in frame 1, so the second update is the first to see it, in the same frame
    // that pumped it.
    EXPECT_EQ(down, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(held, (std::vector<bool>{false, true, true}));
}

// A text far longer than SDL's event queue: the queue fills, which is said once, and the
// frame goes on (a 4 MB text wrote 69,766 warnings).
TEST_F(InputTest, ATextLargerThanTheEventQueueIsCutWithOneWarning) {
    script("0 text " + std::string(std::size_t{4} * 1024 * 1024, 'x') + "\n");
    std::vector<std::string> warnings;
    engine::Log::messageReceived().add(&warnings, [&](const std::string& t, engine::LogLevel l) {
        if (l == engine::LogLevel::Warning) warnings.push_back(t);
    });
    step();
    // Removed before the ASSERT below, which leaves the test at once on failure and would
    // otherwise keep a callback to a dead vector.
    engine::Log::messageReceived().remove(&warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Scripted input: line 1: the event queue is full"), std::string::npos) << warnings[0];
    // The part that was queued before the queue filled still arrives, so the text is neither empty
    // nor the full 4,194,304 bytes.
    EXPECT_GT(Input::textThisFrame().size(), 0u);
    EXPECT_LT(Input::textThisFrame().size(), 4u * 1024 * 1024);
}
