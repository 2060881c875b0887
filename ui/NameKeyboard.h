#pragma once
// The on-screen keyboard of the pilot panel, for naming the pilot with a pad or by
// touch: four rows of ten letters on three pages (Latin with the Spanish letters,
// Cyrillic, digits and signs), capitals or small letters, space, delete and done.
// Its keys are buttons of the panel (the stick, the d-pad and A move and press, a tap
// presses, B is done); the name grows to the pilot name's limit. A name field that a
// pad or a finger focuses opens it in the field's place (keys still type in the field).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/ListenerList.h"

namespace engine::ui {
class Button;
class InputField;
class Label;
}  // namespace engine::ui

namespace game {

class NameKeyboard : public engine::Component {
public:
    // --- authored ------------------------------------------------------------------
    std::vector<engine::Ref<engine::ui::Label>> KeyTexts;  // the letter keys' texts, row by row
    engine::Ref<engine::ui::Label> Preview;            // the name as typed so far
    engine::Ref<engine::ui::Label> Count;              // "letters/limit"
    engine::Ref<engine::ui::Label> ShiftText;          // what the shift key makes of the letters
    engine::Ref<engine::ui::Label> PageText;           // the page the page key goes to
    engine::Ref<engine::ui::InputField> Field;         // the name field it stands in for
    engine::Ref<engine::ui::Button> OpenButton;        // the button that opens it
    engine::ListenerList<std::string> onDone;          // the name typed, at Done

    static constexpr int kPages = 3;
    static constexpr int kKeysOnAPage = 40;
    // The letter of a key on a page (0 Latin, 1 Cyrillic, 2 digits and signs), capital or small.
    static char32_t letter(int page, int key, bool small);

    // --- operations (the keys' buttons) ----------------------------------------------
    void Open();  // starts from the field's name, on the Latin page in capitals
    void Key(int index);
    void Space();
    void Delete();
    void Shift();
    void Page();
    void Done();

    const std::u32string& typed() const { return name_; }
    void update() override;

private:
    void type(char32_t c);
    void show();
    std::u32string name_;
    int page_ = 0;
    bool small_ = false;
    bool open_ = false;
};

}  // namespace game
