// The sample menu of assets/scenes/UiSample.json, loaded from data and played
// with keyboard, gamepad, mouse and touch through scripted input.
#include <optional>

#include "UiFixture.h"
#include "engine/data/Blueprint.h"
#include "engine/data/SceneData.h"
#include "engine/l10n/Localization.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/LocalizedLabel.h"
#include "engine/ui/UiComponents.h"

// Builds the menu anew for each test and offers short ways to look things up by path. The helpers
// that take a widget's path add "Canvas/Panel/" in front of it.
class SampleMenuTest : public ScriptedUiTest {
protected:
    // The order counts: component types are registered before the scene that names them is
    // compiled, and the localization exists before the labels that need its texts are built. The
    // last frame lets the new objects start.
    void SetUp() override {
        ScriptedUiTest::SetUp();
        engine::registerRenderComponents();
        engine::registerUiComponents();
        l10n.emplace(std::string(GAME_SOURCE_DIR) + "/assets/l10n");
        auto r = engine::compileFile("scenes/UiSample.json", engine::DocumentKind::Scene);
        std::string errors;
        for (auto& e : r.errors) errors += e + "\n";
        // A failed assertion here ends SetUp, and the test library then skips the test body. It
        // also guards the use of the blueprint below.
        ASSERT_TRUE(r.ok()) << errors;
        engine::buildScene(*r.blueprint, h.world());
        h.frames(1);
    }
    // A missing object is reported with its path and gives null; the test goes on. Callers here
    // use the result directly, so the path must lead to an object that has the component.
    template <class T>
    T* get(const std::string& path) {
        engine::Object* o = h.world().find(path);
        EXPECT_TRUE(o) << path;
        return o ? o->getComponent<T>() : nullptr;
    }
    std::string text(const std::string& path) { return get<ui::Label>("Canvas/Panel/" + path)->text; }
    // Gives "-" when there is no selection system or nothing is selected, so a failed check shows
    // a readable value.
    std::string selected() {
        auto* s = ui::SelectionSystem::current();
        return s && s->selected() ? s->selected()->name : "-";
    }
    // The window point at the centre of a widget, for "mouse move".
    std::string centre(const std::string& path) {
        // Screen rectangles are in pixels with y down, as the mouse script expects, and the centre
        // is cut to whole pixels.
        const auto r = get<ui::UiRect>("Canvas/Panel/" + path)->screenRect();
        return std::to_string(static_cast<int>(r.x + r.w / 2)) + " " + std::to_string(static_cast<int>(r.y + r.h / 2));
    }
    // Empty until SetUp fills it, since it must be created after the base fixture is ready.
    std::optional<engine::Localization> l10n;
};

TEST_F(SampleMenuTest, ShowsEveryColourAndLocalisedTextsInEnglish) {
    EXPECT_EQ(text("Title"), "Interface sample");
    EXPECT_EQ(text("Colour Red"), "<color=red>Red</color>");
    EXPECT_EQ(text("Colour Orange"), "<color=#E7894EFF>Orange</color>");
    EXPECT_EQ(text("Language/Caption"), "English");
    // The keyboard test relies on this: its first Return goes to Play without any move before it.
    EXPECT_EQ(selected(), "Play");
    // Every label of the menu finds its font and draws.
    ui::DrawList list;
    get<ui::Canvas>("Canvas")->buildDrawList(list);
    int bitmaps = 0;
    // Each comparison adds 0 or 1. The check is for at least 14, so further text in the scene does
    // not break it.
    for (auto& c : list.commands) bitmaps += c.kind == ui::DrawCommand::Kind::Bitmap;
    EXPECT_GE(bitmaps, 14);
}

TEST_F(SampleMenuTest, KeyboardAndGamepadWorkTheWholeMenu) {
    // Presses and releases are on separate frames, and every step starts from the widget the last
    // one left selected, so one lost move would send all later input to the wrong widget. The pad
    // is connected at frame 10, before its first button, and the keyboard still works after that.
    script("0 key down Return\n1 key up Return\n"                       // Play
           "2 key down Down\n3 key up Down\n"                           // Language
           "4 key down Return\n5 key up Return\n"                       // open the list
           "6 key down Down\n7 key up Down\n"                           // Русский
           "8 key down Return\n9 key up Return\n"
           "10 pad connect\n"
           "11 pad button down dpdown\n12 pad button up dpdown\n"       // Sound
           "13 pad button down dpright\n14 pad button up dpright\n"     // 0.7 -> 0.8
           "15 pad axis leftx -1\n16 pad axis leftx 0\n"                // 0.8 -> 0.7
           "17 pad axis lefty 1\n18 pad axis lefty 0\n"                 // Full Screen
           "19 pad button down a\n20 pad button up a\n"                 // on
           "21 key down Down\n22 key up Down\n"                         // Name
           "23 key down Return\n24 key up Return\n"                     // focus
           "25 text Вася Пупкин\n"
           "26 key down Backspace\n27 key up Backspace\n"
           "28 pad button down a\n29 pad button up a\n");               // done
    play();
    EXPECT_EQ(text("Status"), "<color=lime>OK!</color>");
    // Entries count from 0, so one step down from English picks 1. The choice must also reach the
    // localization and the texts already on show.
    EXPECT_EQ(get<ui::Dropdown>("Canvas/Panel/Language")->value, 1);
    EXPECT_EQ(l10n->loadedLanguage(), "ru");
    EXPECT_EQ(text("Title"), "Пример интерфейса");
    EXPECT_EQ(text("Colour Yellow"), "<color=yellow>Жёлтый</color>");
    EXPECT_EQ(text("Language/Caption"), "Русский");
    // One step is 0.1, up to 0.8 and back. The tolerance allows for 0.1 having no exact float
    // value.
    EXPECT_NEAR(get<ui::Slider>("Canvas/Panel/Sound")->value, 0.7f, 1e-5);
    EXPECT_TRUE(get<ui::Toggle>("Canvas/Panel/Full Screen")->isOn);
    auto* name = get<ui::InputField>("Canvas/Panel/Name");
    // One Backspace removes the whole last letter, which is two bytes in UTF-8.
    EXPECT_EQ(name->text, "Вася Пупки");
    // The second press of the button ends the editing but leaves the field selected.
    EXPECT_FALSE(name->isFocused());
    EXPECT_EQ(selected(), "Name");
}

TEST_F(SampleMenuTest, MouseAndTouchWorkTheWholeMenu) {
    // Positions are written into the script as numbers, so the rectangles are read before it plays
    // and the menu must not move meanwhile.
    const auto sound = get<ui::UiRect>("Canvas/Panel/Sound")->screenRect();
    const std::string quarter =
        std::to_string(static_cast<int>(sound.x + sound.w / 4)) + " " + std::to_string(static_cast<int>(sound.y + 2));
    const auto lang = get<ui::UiRect>("Canvas/Panel/Language")->screenRect();
    // Touches use fractions of the screen, hence the divisions. Rows are 12 units high at 4 pixels
    // a unit, so 2.5 rows are 120 pixels below the closed box: the middle of the third row.
    const auto screen = ui::Canvas::screenSize();
    // The third row of the open list, as a touch (0..1 of the screen).
    const float rowY = (lang.y + lang.h + 2.5f * 12 * 4) / screen.y;
    const float rowX = (lang.x + lang.w / 2) / screen.x;
    // A touch keeps one number from down to up: 3 opens the list and 4 picks the row. The typed
    // text goes to the name field because the click just before gave it the focus.
    script("0 mouse move " + centre("Full Screen") + "\n1 mouse down left\n2 mouse up left\n" +
           "3 mouse move " + quarter + "\n4 mouse down left\n5 mouse up left\n" +
           "6 touch down 3 " + std::to_string((lang.x + 10) / screen.x) + " " +
           std::to_string((lang.y + lang.h / 2) / screen.y) + "\n7 touch up 3 " +
           std::to_string((lang.x + 10) / screen.x) + " " + std::to_string((lang.y + lang.h / 2) / screen.y) + "\n" +
           "8 touch down 4 " + std::to_string(rowX) + " " + std::to_string(rowY) + "\n" +
           "9 touch up 4 " + std::to_string(rowX) + " " + std::to_string(rowY) + "\n" +
           "10 mouse move " + centre("Name") + "\n11 mouse down left\n12 mouse up left\n" +
           "13 text ¡Hola, Señor!\n" +
           "14 mouse move " + centre("Play") + "\n15 mouse down left\n16 mouse up left\n");
    play();
    EXPECT_TRUE(get<ui::Toggle>("Canvas/Panel/Full Screen")->isOn);
    // A press a quarter of the way along sets about 0.25. The tolerance covers the position being
    // cut to whole pixels.
    EXPECT_NEAR(get<ui::Slider>("Canvas/Panel/Sound")->value, 0.25f, 0.02f);
    EXPECT_EQ(l10n->loadedLanguage(), "es");
    EXPECT_EQ(text("Title"), "Ejemplo de interfaz");
    // The text must remain after the click on Play has taken the selection away from the field.
    EXPECT_EQ(get<ui::InputField>("Canvas/Panel/Name")->text, "¡Hola, Señor!");
    EXPECT_EQ(text("Status"), "<color=lime>OK!</color>");
    EXPECT_EQ(selected(), "Play");
}

TEST_F(SampleMenuTest, TheLanguageDropDownOpensOnTheLanguageOfTheRun) {
    // Throws away the menu that SetUp built in the starting language. The localization lives
    // outside the world and stays.
    h.world().clear();
    // Changed before the scene is built again, so the drop-down meets a language that is already
    // running. Spanish is its third entry, value 2.
    ASSERT_TRUE(l10n->changeLanguage("es"));
    auto r = engine::compileFile("scenes/UiSample.json", engine::DocumentKind::Scene);
    ASSERT_TRUE(r.ok());
    engine::buildScene(*r.blueprint, h.world());
    h.frames(1);
    EXPECT_EQ(get<ui::Dropdown>("Canvas/Panel/Language")->value, 2);
    EXPECT_EQ(text("Language/Caption"), "Español");
    EXPECT_EQ(l10n->loadedLanguage(), "es");  // showing it changed nothing
}
