// Rebinding on the controls panel, with real SDL events (a virtual pad included)
// pumped into the input service at the start of each frame: a cell waits for a
// key or a pad part, the change is saved, two controls on one key are shown as a
// conflict, and the defaults come back with the switches kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputMapping.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Label.h"
#include "support/ScriptedSdl.h"
#include "ui/BindingsPanel.h"

namespace fs = std::filesystem;
using engine::InputBinding;
using engine::InputMapping;
using game::BindingsPanel;

namespace {

// Drives the controls panel with scripted SDL events and checks its labels, the live bindings and
// the saved file. SDL starts once for the suite, while each test gets a fresh data folder, default
// bindings and a panel of three rows. A test opens a capture on a row, lets frames run so that the
// script's events reach the input service, and reads the result. Bindings and input are shared
// static state, so they are put back after each test.
class BindingsPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(ScriptedSdl::start(), ""); }
    static void TearDownTestSuite() { ScriptedSdl::stop(); }

    void SetUp() override {
        engine::Log::setConsoleOutput(false);
        ScriptedSdl::drain();
        engine::Input::reset();
        dir_ = fs::path(::testing::TempDir()) / ("bindings_panel_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::Application::setDataPath(dir_.string());
        engine::InputBindings b = engine::InputBindings::defaults();
        // Turned on so that the reset test can tell a kept switch from one that went back with the
        // bindings.
        b.options["autoFire"] = true;
        InputMapping::setBindings(b);
        // Inject comes before pump, so an event scripted for a frame reaches the input service in
        // that same frame; the other way round it would arrive one frame late.
        h_.world().beginFrame().add(this, [this] {
            sdl_.inject();
            ScriptedSdl::pump();
        });
        engine::Object* o = h_.object("Panel");
        panel_ = o->addComponent<BindingsPanel>();
        // The tests address rows by this order: 0 is the up side of Move Vertical, 1 is Fire1 and
        // 2 is Fire2. Direction 0 marks a plain button.
        const std::pair<const char*, int> rows[] = {{"Move Vertical", 1}, {"Fire1", 0}, {"Fire2", 0}};
        for (auto [action, direction] : rows) {
            BindingsPanel::Row r;
            r.Action = action;
            r.Direction = direction;
            r.KeyboardText = engine::Ref<engine::ui::Label>(h_.object("Key")->addComponent<engine::ui::Label>());
            r.PadText = engine::Ref<engine::ui::Label>(h_.object("Pad")->addComponent<engine::ui::Label>());
            panel_->Rows.push_back(r);
        }
        panel_->Message = engine::Ref<engine::ui::Label>(h_.object("Message")->addComponent<engine::ui::Label>());
        // Gives the panel a frame to fill its labels before a test reads them. No script is loaded
        // yet, so nothing is injected.
        h_.frames(1);
    }
    void TearDown() override {
        h_.world().clear();
        // Dropping the script unplugs its virtual pad, which can queue SDL events of its own, so
        // the drain follows it.
        sdl_.reset();
        ScriptedSdl::drain();
        engine::Input::reset();
        InputMapping::setBindings(engine::InputBindings::defaults());
        fs::remove_all(dir_);
        engine::Log::setConsoleOutput(true);
    }
    // Runs `lines` (frames counted from the next frame) and a few frames after the last.
    void play(const std::string& lines, long long frames) {
        // The script restarts at frame 0, and the count passed in is the total to run: with events
        // at 0 and 3, a count of 4 injects frames 0 to 3, key release included.
        ASSERT_EQ(sdl_.load(lines), "");
        h_.frames(frames);
    }
    std::string key(int row) const { return panel_->Rows[static_cast<std::size_t>(row)].KeyboardText->getText(); }
    std::string pad(int row) const { return panel_->Rows[static_cast<std::size_t>(row)].PadText->getText(); }
    // The name must be an action in the current bindings, because the result of find is
    // dereferenced directly.
    const engine::InputAction& action(const char* name) const { return *InputMapping::bindings().find(name); }
    // Reads the bindings back from disk, so comparing them with the live ones checks the write. A
    // failed load is reported and yields empty bindings in place of an access to an empty
    // optional.
    static engine::InputBindings saved() {
        std::string error;
        auto b = engine::InputBindings::load(InputMapping::playerBindingsPath(), error);
        EXPECT_TRUE(b.has_value()) << error;
        return b.value_or(engine::InputBindings{});
    }

    engine::testing::Harness h_{0.02f};
    ScriptedSdl sdl_;
    BindingsPanel* panel_ = nullptr;
    fs::path dir_;
};

TEST_F(BindingsPanelTest, CellsShowTheFirstKeyAndPadPartOfEachControl) {
    EXPECT_EQ(key(0), "W");
    EXPECT_EQ(pad(0), "Pad lefty-") << "up is the stick's negative side";
    EXPECT_EQ(key(1), "Space");
    EXPECT_EQ(pad(1), "Pad a");
    EXPECT_EQ(key(2), "Left Shift");
    EXPECT_EQ(panel_->Message->getText(), "");
}

TEST_F(BindingsPanelTest, AKeyCaptureChangesTheControlsKeyAndIsSaved) {
    panel_->CaptureKeyboard(0);
    EXPECT_TRUE(panel_->capturing());
    // The key of the frame that opened the capture is not the answer; the next one is.
    play("0 key down I\n3 key up I\n", 4);
    EXPECT_FALSE(panel_->capturing());
    EXPECT_EQ(key(0), "I");
    EXPECT_EQ(action("Move Vertical").bindings.front(),
              (InputBinding{InputBinding::Source::KeyPair, engine::Input::keycodeNamed("S"), engine::Input::keycodeNamed("I"), false}))
        << "only the up side of the pair changes";
    EXPECT_TRUE(saved() == InputMapping::bindings());
}

TEST_F(BindingsPanelTest, EscapeCancelsAndSharedKeysAreShownAsAConflictUntilTheDefaultsReturn) {
    panel_->CaptureKeyboard(1);
    play("0 key down Escape\n2 key up Escape\n", 3);
    EXPECT_FALSE(panel_->capturing());
    EXPECT_EQ(key(1), "Space");
    EXPECT_FALSE(fs::exists(InputMapping::playerBindingsPath())) << "nothing changed, nothing written";

    // Fire1 already holds Space. The capture is accepted all the same, and both rows take the
    // conflict colour while row 0 keeps the normal one.
    panel_->CaptureKeyboard(2);
    play("0 key down Space\n2 key up Space\n", 3);
    EXPECT_EQ(key(2), "Space");
    EXPECT_TRUE(panel_->Rows[1].KeyboardText->color == panel_->ConflictColor);
    EXPECT_TRUE(panel_->Rows[2].KeyboardText->color == panel_->ConflictColor);
    EXPECT_TRUE(panel_->Rows[0].KeyboardText->color == panel_->TextColor);
    EXPECT_NE(panel_->Message->getText().find("Space"), std::string::npos) << panel_->Message->getText();

    panel_->ResetBindings();
    h_.frames(1);
    EXPECT_EQ(key(2), "Left Shift");
    EXPECT_EQ(panel_->Message->getText(), "");
    EXPECT_TRUE(InputMapping::bindings().option("autoFire")) << "the switches are no bindings";
    // Looks at the file, not the live bindings, so the reset must have been saved as well.
    EXPECT_EQ(saved().find("Fire2")->bindings, engine::InputBindings::defaults().find("Fire2")->bindings);
}

TEST_F(BindingsPanelTest, APadCaptureTakesButtonsForButtonsAndSticksForDirections) {
    // One script for the whole test: a new script would bring a new pad.
    ASSERT_EQ(sdl_.load("0 pad connect\n"
                        "5 pad axis rightx 0.9\n8 pad button down x\n10 pad button up x\n11 pad axis rightx 0\n"
                        "20 pad button down y\n22 pad axis righty -0.9\n24 pad axis righty 0\n25 pad button up y\n"),
              "");
    // Runs script frames 0 to 2, which connect the pad before a capture opens.
    h_.frames(3);
    panel_->CapturePad(1);
    // Frames 3 to 7: the stick moves at frame 5 and must not end the capture for a button.
    h_.frames(5);
    EXPECT_TRUE(panel_->capturing()) << "a stick is no fire button: the capture goes on";
    // Frames 8 to 12: button x goes down at 8 and is taken, then the button and the stick are let
    // go before the next capture.
    h_.frames(5);
    EXPECT_FALSE(panel_->capturing());
    EXPECT_EQ(pad(1), "Pad x");

    panel_->CapturePad(0);
    // Frames 13 to 20: button y goes down in the last of them and must not be taken for a
    // direction.
    h_.frames(8);
    EXPECT_TRUE(panel_->capturing()) << "a button makes no direction";
    // Pushed up for "up": the right stick's y, which reads negative upwards.
    h_.frames(5);
    EXPECT_FALSE(panel_->capturing());
    EXPECT_EQ(pad(0), "Pad righty-");
    const engine::InputAction& vertical = action("Move Vertical");
    // The action holds key and pad bindings side by side, so the stick's entry is searched for by
    // source and not by position.
    const auto axis = std::find_if(vertical.bindings.begin(), vertical.bindings.end(),
                                   [](const InputBinding& b) { return b.source == InputBinding::Source::PadAxis; });
    ASSERT_NE(axis, vertical.bindings.end());
    // Up is the positive direction but the stick reads -0.9 there, so the binding has to be
    // inverted to give +0.9.
    EXPECT_TRUE(axis->invert);
    EXPECT_EQ(pad(1), "Pad x") << "the other rows keep theirs";
}

}  // namespace
