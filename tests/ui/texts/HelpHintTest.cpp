// The control hint follows the device in use: a software pad plugged in through
// SDL, mouse motion and stillness, a finger on the screen, in a world with the game manager (which
// polls the pads every 2 s) and the interface manager (which times the mouse).
#include <gtest/gtest.h>

#include "app/Game.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualPad.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "support/ScriptedSdl.h"
#include "ui/HelpController.h"
#include "ui/UIManager.h"

namespace {

std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
    std::string error;
    auto s = engine::loadSprite(name, error);
    EXPECT_TRUE(s) << error;
    return s;
}

TEST(HelpHint, ShowsThePadWhilePluggedInElseTheMouseWhileItMovesElseTheKeyboard) {
    ASSERT_EQ(ScriptedSdl::start(), "");
    engine::Log::setConsoleOutput(false);
    app::registerComponents();  // and the sprite loader
    {
        engine::testing::Harness h(0.02f);
        h.world().beginFrame().add(&h, [] { ScriptedSdl::pump(); });
        auto build = [&](const char* name, auto add) {
            engine::Object* o = h.world().createObjectForBuilding(name);
            add(o);
            h.world().finishBuilding(o);
        };
        build("GameManager", [](engine::Object* o) { o->addComponent<game::GameManager>(); });
        build("UIManager", [](engine::Object* o) { o->addComponent<game::UIManager>(); });
        engine::ui::Image* image = h.object("Hint")->addComponent<engine::ui::Image>();
        auto* hint = h.object("Help")->addComponent<game::HelpController>();
        hint->HelpObject = image;
        hint->MouseSprite = sprite("hints/hint_mouse");
        hint->GamepadSprite = sprite("hints/hint_pad");
        hint->KeyboardSprite = sprite("hints/hint_keyboard");
        auto shows = [&] {
            if (image->sprite == hint->GamepadSprite) return "pad";
            if (image->sprite == hint->MouseSprite) return "mouse";
            if (image->sprite == hint->KeyboardSprite) return "keyboard";
            if (image->sprite && image->sprite == hint->TouchSprite) return "touch";
            return "nothing";
        };
        auto moveMouse = [&](int x, int y) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
            SDL_PushEvent(&e);
            h.frames(1);
        };

        h.seconds(3.1);  // nothing moved for 3 s
        EXPECT_STREQ(shows(), "keyboard");
        moveMouse(100, 100);
        EXPECT_STREQ(shows(), "mouse");  // at once
        h.seconds(2.9);
        EXPECT_STREQ(shows(), "mouse");
        h.seconds(0.2);
        EXPECT_STREQ(shows(), "keyboard");

        engine::VirtualPad pad;
        std::string error;
        ASSERT_TRUE(pad.connect(error)) << error;
        h.seconds(2.1);  // the game manager's next poll sees it
        EXPECT_STREQ(shows(), "pad");
        moveMouse(200, 150);
        EXPECT_STREQ(shows(), "pad") << "a plugged-in pad wins over the moving mouse";

        pad.disconnect();
        h.seconds(3.1);  // a poll has passed, and the mouse has been still for 3 s
        EXPECT_STREQ(shows(), "keyboard");
        moveMouse(10, 10);
        EXPECT_STREQ(shows(), "mouse");

        // A finger on the screen: the on-screen controls, until the mouse moves again.
        hint->TouchSprite = sprite("hints/hint_touch");
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.fingerId = 1;
        finger.tfinger.x = finger.tfinger.y = 0.5f;
        SDL_PushEvent(&finger);
        h.frames(1);
        EXPECT_STREQ(shows(), "touch");
        moveMouse(20, 20);
        EXPECT_STREQ(shows(), "mouse");
        h.world().clear();
    }
    engine::Log::setConsoleOutput(true);
    ScriptedSdl::stop();
}

}  // namespace
