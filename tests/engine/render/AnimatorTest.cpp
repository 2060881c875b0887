/*
 * Plays a small animator controller from JSON files on disk and checks states, sprites and tracks
 * frame by frame. The fixture writes the files, loads the controller through Assets and steps a
 * Harness world at 0.05 s a frame. Parameters set between frames take effect when the next frame
 * runs, and that frame enters the new state at time 0. The last test feeds broken texts to the
 * parser and compares the whole messages.
 */
#include <gtest/gtest.h>

#include "AssetFolder.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Sheet "hero": idle, run_0..run_2, shoot_0..shoot_1, one pixel each.
void writeHero(AssetFolder& a) {
    a.png("sprites/hero.png", 6, 1, {0x111111FF, 0x222222FF, 0x333333FF, 0x444444FF, 0x555555FF, 0x666666FF});
    // The numbered names matter: a clip may say "hero/run" and get run_0, run_1 and run_2 in
    // order.
    a.text("sprites/hero.json", R"({"sprites": {
        "idle": {"rect": [0, 0, 1, 1]},
        "run_0": {"rect": [1, 0, 1, 1]}, "run_1": {"rect": [2, 0, 1, 1]}, "run_2": {"rect": [3, 0, 1, 1]},
        "shoot_0": {"rect": [4, 0, 1, 1]}, "shoot_1": {"rect": [5, 0, 1, 1], "pivot": [0, 1]}}})");
    // At rate 10 a sprite stays for 0.1 s, two frames of the fixture. A track key is its time
    // followed by its values: two for scale (x and y), one for alpha. "Show" can be entered from
    // every state through "Any", and "Shoot" and "Show" leave by themselves once their clips,
    // which do not loop, have ended.
    a.text("animators/hero.json", R"({
        "parameters": {"Run": "bool", "Attack": "trigger", "Start": "trigger"},
        "clips": {
            "idle": {"frames": "hero/idle"},
            "run": {"frames": "hero/run", "rate": 10},
            "shoot": {"frames": ["hero/shoot_0", "hero/shoot_1"], "rate": 10, "loop": false},
            "show": {"length": 0.5, "loop": false, "tracks": {"scale": [[0, 0, 0], [0.5, 1, 2]], "alpha": [[0, 0], [0.5, 1]]}}
        },
        "states": {"Idle": {"clip": "idle"}, "Run": {"clip": "run"}, "Shoot": {"clip": "shoot"}, "Show": {"clip": "show"}},
        "default": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Run", "when": {"Run": true}},
            {"from": "Run", "to": "Idle", "when": {"Run": false}},
            {"from": "Idle", "to": "Shoot", "when": {"Attack": true}},
            {"from": "Run", "to": "Shoot", "when": {"Attack": true}},
            {"from": "Shoot", "to": "Idle", "afterClip": true},
            {"from": "Any", "to": "Show", "when": {"Start": true}},
            {"from": "Show", "to": "Idle", "afterClip": true}
        ]})");
}

// Gives each test a hero that has just started in its default state, with the sprite renderer at
// hand to see what the animator shows.
class AnimatorFixture : public ::testing::Test {
protected:
    AnimatorFixture() : assets("animator_assets"), h(0.05f) { writeHero(assets); }
    void SetUp() override {
        auto* o = h.object("Hero");
        renderer = o->addComponent<SpriteRenderer>();
        anim = o->addComponent<Animator>();
        anim->controller = Assets::get<AnimatorController>("animator", "hero");
        ASSERT_TRUE(anim->controller);
        // Adding the component enabled it before it had a controller. Switching it off and on
        // makes it start again, now from the controller's default state.
        anim->setEnabled(false);
        anim->setEnabled(true);  // starts with the controller set
    }
    // An empty name stands for no sprite, so a comparison fails with a readable message and not
    // with a null pointer.
    std::string shown() const { return renderer->sprite ? renderer->sprite->name : ""; }

    // Declared before the world, so the folder and the asset setting exist first and are cleared
    // away only after the world is gone.
    AssetFolder assets;
    engine::testing::Harness h;
    SpriteRenderer* renderer = nullptr;
    Animator* anim = nullptr;
};

}  // namespace

TEST_F(AnimatorFixture, BoolParametersMoveBetweenStatesAndFramesFollowTheRate) {
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(shown(), "hero/idle");
    anim->setBool("Run", true);
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_EQ(shown(), "hero/run_0") << "\"hero/run\" stands for the frames run_0, run_1, ...";
    // The state was entered at time 0 in the frame above, so these are 0.05 to 0.30 s. The sprite
    // number is the time times 10, rounded down: 0.15 s gives run_1, 0.25 s gives run_2, and at
    // 0.30 s the three sprites are through and the loop begins again.
    const char* expected[] = {"hero/run_0", "hero/run_1", "hero/run_1", "hero/run_2", "hero/run_2", "hero/run_0"};
    for (const char* e : expected) {
        h.frames(1);
        EXPECT_EQ(shown(), e) << "at " << anim->stateTime() << " s";
    }
    anim->setBool("Run", false);
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(shown(), "hero/idle");
}

TEST_F(AnimatorFixture, TriggersAreUsedUpByTheirTransitionAndClipsEndIntoTheNextState) {
    anim->setTrigger("Attack");
    EXPECT_TRUE(anim->getBool("Attack"));
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Shoot");
    EXPECT_FALSE(anim->getBool("Attack")) << "used up";
    EXPECT_EQ(shown(), "hero/shoot_0");
    h.frames(2);  // 0.1 s: the second and last frame
    EXPECT_EQ(shown(), "hero/shoot_1");
    EXPECT_EQ(anim->currentState(), "Shoot");
    // Two sprites at rate 10 last 0.2 s, so the clip is over now and "afterClip" leads back to
    // Idle.
    h.frames(2);  // 0.2 s: the clip has played through
    EXPECT_EQ(anim->currentState(), "Idle");

    // A trigger with no transition from the current state waits for one.
    anim->setBool("Run", true);
    h.frames(1);
    anim->setTrigger("Attack");
    // Reset before a frame runs. Otherwise the next frame would take the transition from Run to
    // Shoot.
    anim->resetTrigger("Attack");
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Run") << "a reset trigger fires nothing";
}

TEST_F(AnimatorFixture, AnyStateTriggerRestartsAndTracksDriveTransformAndAlpha) {
    anim->setTrigger("Start");
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Show");
    h.frames(5);  // 0.25 s: halfway along the keys
    // The keys go from 0 to 1 in x and from 0 to 2 in y over 0.5 s, so halfway gives 0.5 and 1.
    EXPECT_NEAR(renderer->transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(renderer->transform().localScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4f);
    anim->setTrigger("Start");  // from Any into the state it is in: starts it over
    h.frames(1);
    EXPECT_EQ(anim->currentState(), "Show");
    EXPECT_NEAR(anim->stateTime(), 0.0f, 1e-6f);
    // 0.55 s, just past the clip's 0.5 s. Idle has no tracks, so nothing overwrites the alpha that
    // Show left at 1.
    h.frames(11);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(renderer->color.a, 1.0f, 1e-4f) << "the clip's last key stays";
}

TEST_F(AnimatorFixture, EnablingStartsOverAndTimeScaleZeroHoldsUnlessUnscaled) {
    anim->setBool("Run", true);
    h.frames(3);
    EXPECT_EQ(anim->currentState(), "Run");
    anim->setEnabled(false);
    h.frames(2);
    EXPECT_EQ(anim->currentState(), "Run") << "a disabled animator stands still";
    anim->setEnabled(true);
    // Enabling resets the state at once; no frame has run since.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->getBool("Run")) << "parameters start over too";

    anim->setBool("Run", true);
    h.frames(1);
    Time::setTimeScale(0);
    const float t = anim->stateTime();
    h.frames(3);
    EXPECT_FLOAT_EQ(anim->stateTime(), t);
    anim->unscaledTime = true;
    h.frames(1);
    // With unscaledTime the animator goes on by the full 0.05 s of the frame although the time
    // scale is still 0.
    EXPECT_NEAR(anim->stateTime(), t + 0.05f, 1e-5f);
    Time::setTimeScale(1);

    anim->setBool("Missing", true);  // a warning, nothing else
    EXPECT_FALSE(anim->getBool("Missing"));
    // play() changes the state directly, with no transition and without waiting for a frame.
    anim->play("Show");
    EXPECT_EQ(anim->currentState(), "Show");
}

TEST(AnimatorController, WrongDataNamesTheFileTheEntryAndTheField) {
    AssetFolder assets("animator_errors");
    // The sheet has to exist for the "hero/jump_0" case, which must find the sheet and miss only
    // the sprite.
    writeHero(assets);
    // The valid inside of a controller without its braces. The transition cases add them and one
    // wrong transition, so nothing else can cause the error.
    const std::string ok = R"("states": {"A": {}}, "parameters": {"P": "bool", "T": "trigger"})";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"parameters": {"P": "int"}, "states": {"A": {}}})", "x.json: parameter \"P\": expected \"bool\" or \"trigger\", got \"int\""},
        {R"({"states": {}})", "x.json: field \"states\": expected {NAME: {\"clip\": CLIP}, ...} with at least one state"},
        {R"({"states": {"A": {"clip": "none"}}})", "x.json: state \"A\": field \"clip\": no clip \"none\""},
        {"{" + ok + R"(, "transitions": [{"from": "B", "to": "A", "when": {"P": true}}]})",
         "x.json: transition 0: field \"from\": no state \"B\" (or \"Any\")"},
        {"{" + ok + R"(, "transitions": [{"from": "A", "to": "A", "when": {"Q": true}}]})",
         "x.json: transition 0: field \"when\": no parameter \"Q\""},
        {"{" + ok + R"(, "transitions": [{"from": "A", "to": "A", "when": {"T": false}}]})",
         "x.json: transition 0: field \"when\": \"T\": a trigger condition is written true"},
        {"{" + ok + R"(, "transitions": [{"from": "Any", "to": "A"}]})",
         "x.json: transition 0: needs \"when\" or \"afterClip\" (it would be taken every frame)"},
        {R"({"clips": {"c": {"rate": 0}}, "states": {"A": {}}})",
         "x.json: clip \"c\": field \"rate\": expected frames per second above 0, got 0"},
        {R"({"clips": {"c": {"tracks": {"alpha": [[0.5, 1], [0.2, 0]]}}}, "states": {"A": {}}})",
         "x.json: clip \"c\": track \"alpha\": keys must be in time order, got [0.2,0]"},
        {R"({"clips": {"c": {"frames": ["hero/jump_0"]}}, "states": {"A": {}}})",
         "x.json: clip \"c\": field \"frames\": sprite \"hero/jump_0\": sheet \"hero\" has no sprite \"jump_0\""},
    };
    for (const auto& [text, message] : cases) {
        // A new string for each case, so a message from the case before cannot pass for this one.
        std::string error;
        EXPECT_EQ(AnimatorController::parse(text, "x.json", error), nullptr) << text;
        EXPECT_EQ(error, message);
    }
    std::string error;
    // Goes through the asset loader: kind and name become animators/nothing.json in the test's
    // folder, and the message gives that full path.
    EXPECT_EQ(Assets::load("animator", "nothing", &error), nullptr);
    EXPECT_EQ(error, "no file " + assets.path("animators/nothing.json"));
}
