#pragma once
// A headless interface scene: real SDL (dummy video driver) feeding the engine's
// input, a scripted input file injected frame by frame the way the game does it,
// and a canvas scaled from 480 art pixels onto a 1920 x 1080 screen.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "support/ScriptedSdl.h"

namespace ui = engine::ui;

// Real SDL and input with scripted events; the scene is the test's.
class ScriptedUiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(ScriptedSdl::start(), ""); }
    static void TearDownTestSuite() { ScriptedSdl::stop(); }
    void SetUp() override {
        drain();
        engine::Input::reset();
        ui::Canvas::setScreenSize({1920, 1080});
        h.world().beginFrame().add(this, [this] {
            sdl_.inject();
            pump();
        });
    }
    void TearDown() override {
        sdl_.reset();
        h.world().clear();
        drain();
    }

    // Loads scripted input; its frame 0 is the next frame run.
    void script(const std::string& text) { ASSERT_EQ(sdl_.load(text), ""); }
    // Runs frames until the script has been played out, and one more.
    void play() {
        while (!sdl_.finished()) h.frames(1);
        h.frames(1);
    }

    static void pump() { ScriptedSdl::pump(); }
    static void drain() { ScriptedSdl::drain(); }
    // Window pixels of a canvas point given in canvas units from the canvas centre (y up).
    static std::string at(engine::Vec2 p) {
        const float s = 4;  // 1920 / 480
        std::ostringstream o;
        o << static_cast<int>(960 + p.x * s) << " " << static_cast<int>(540 - p.y * s);
        return o.str();
    }

    engine::testing::Harness h;
    ScriptedSdl sdl_;
};

// A canvas scaled from 480 art pixels onto a 1920 x 1080 screen, and a selection system.
class UiTest : public ScriptedUiTest {
protected:
    void SetUp() override {
        ScriptedUiTest::SetUp();
        canvasObj = h.object("Canvas");
        canvas = canvasObj->addComponent<ui::Canvas>();
        canvasObj->addComponent<ui::CanvasScaler>();
        systemObj = h.object("Selection");
        selection = systemObj->addComponent<ui::SelectionSystem>();
    }

    // An object with an interface rectangle: anchored at `anchor` of its parent,
    // its centre `pos` canvas units from there, `size` canvas units big.
    engine::Object* box(const std::string& name, engine::Object* parent, engine::Vec2 pos, engine::Vec2 size,
                        engine::Vec2 anchor = {0.5f, 0.5f}) {
        auto* o = h.object(name, parent ? parent : canvasObj);
        auto* r = o->addComponent<ui::UiRect>();
        r->setAnchor(anchor);
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    template <class W>
    W* widget(const std::string& name, engine::Vec2 pos, engine::Vec2 size = {60, 14}, engine::Object* parent = nullptr) {
        auto* o = box(name, parent, pos, size);
        o->addComponent<ui::Image>();
        return o->addComponent<W>();
    }
    engine::Object* canvasObj = nullptr;
    ui::Canvas* canvas = nullptr;
    engine::Object* systemObj = nullptr;
    ui::SelectionSystem* selection = nullptr;
};
