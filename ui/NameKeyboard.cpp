/*
 * Edits a name through on-screen keys, held as whole code points in name_ and turned into UTF-8
 * only for labels, the log and the result. Open copies the field's text in, the key operations
 * change the name, page or case and redraw through show, and Done hands the name to onDone.
 * Focusing the field with a pad or by touch presses the open button instead.
 */
#include "ui/NameKeyboard.h"

#include <string_view>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace game {

using engine::cat;
using engine::Log;

namespace {

// Ten letters a row, four rows a page. The Spanish letters follow the Latin alphabet;
// no "<" (the labels read it as the start of a colour tag).
constexpr std::u32string_view kPageLetters[NameKeyboard::kPages] = {
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZÑÁÉÍÓÚÜ¿¡-.'!?",
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ-.'!?()",
    U"1234567890-.'!?()+*#&@$%=/:;,_«»~^[]{}|\"",
};
// letter() checks a key only against kKeysOnAPage, so a page with fewer letters would be read past
// its end; a wrong length stops the build here.
static_assert(kPageLetters[0].size() == NameKeyboard::kKeysOnAPage && kPageLetters[1].size() == NameKeyboard::kKeysOnAPage &&
              kPageLetters[2].size() == NameKeyboard::kKeysOnAPage);

char32_t smallOf(char32_t c) {
    // In these ranges a small letter lies 32 above its capital, as Ñ (0xD1) and ñ (0xF1). 0xD7 is
    // the multiplication sign, which has no small form.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) return c + 32;
    // Ё is 0x401, and adding 80 (0x50) gives ё at 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;  // Ё and the others above А
    return c;
}

std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) engine::appendUtf8(out, c);
    return out;
}

}  // namespace

// Returns 0 for a page or key out of range, which type() ignores.
char32_t NameKeyboard::letter(int page, int key, bool small) {
    if (page < 0 || page >= kPages || key < 0 || key >= kKeysOnAPage) return 0;
    const char32_t c = kPageLetters[page][key];
    return small ? smallOf(c) : c;
}

void NameKeyboard::Open() {
    name_ = engine::decodeUtf8(Field ? Field->getText() : std::string());
    // The limit counts letters, not bytes, so cutting here cannot split a UTF-8 sequence.
    if (name_.size() > static_cast<std::size_t>(GameManager::kNameLimit))
        name_.resize(static_cast<std::size_t>(GameManager::kNameLimit));
    page_ = 0;
    small_ = false;
    open_ = true;
    Log::info(cat("Keyboard opened on ", engine::quoted(utf8(name_))));
    show();
}

void NameKeyboard::type(char32_t c) {
    if (!c) return;
    if (name_.size() >= static_cast<std::size_t>(GameManager::kNameLimit)) {
        Log::info(cat("Keyboard: the name is full (", GameManager::kNameLimit, " letters)"));
        return;
    }
    name_.push_back(c);
    show();
}

void NameKeyboard::Key(int index) { type(letter(page_, index, small_)); }
void NameKeyboard::Space() { type(U' '); }

void NameKeyboard::Delete() {
    // Removes one code point, so a letter of several bytes such as Ñ goes in one press; on an
    // empty name nothing is removed.
    if (!name_.empty()) name_.pop_back();
    show();
}

void NameKeyboard::Shift() {
    small_ = !small_;
    show();
}

void NameKeyboard::Page() {
    page_ = (page_ + 1) % kPages;
    show();
}

void NameKeyboard::Done() {
    // Reports once for each opening: open_ is cleared before onDone runs, so a second press does
    // nothing until Open is called again.
    if (!open_) return;
    open_ = false;
    const std::string name = utf8(name_);
    Log::info(cat("Keyboard done: ", engine::quoted(name)));
    onDone(name);
}

void NameKeyboard::show() {
    for (std::size_t i = 0; i < KeyTexts.size(); ++i)
        if (engine::ui::Label* l = KeyTexts[i].get()) {
            std::string s;
            engine::appendUtf8(s, letter(page_, static_cast<int>(i), small_));
            l->setText(s);
        }
    if (engine::ui::Label* l = Preview.get()) l->setText(utf8(name_) + "_");
    if (engine::ui::Label* l = Count.get()) l->setText(cat(name_.size(), "/", GameManager::kNameLimit));
    if (engine::ui::Label* l = ShiftText.get()) l->setText(small_ ? "ABC" : "abc");
    static const char* const pageNames[kPages] = {"ABC", "АБВ", "123"};
    // Names the page the key leads to, not the current one: on page 2 the index is (2 + 1) % 3 =
    // 0, so it reads "ABC".
    if (engine::ui::Label* l = PageText.get()) l->setText(pageNames[(page_ + 1) % kPages]);
}

void NameKeyboard::update() {
    // A pad's A or a finger on the name field: there is no keyboard to type with, so the
    // on-screen one opens in the field's place.
    engine::ui::InputField* f = Field.get();
    if (open_ || !f || !f->isFocused()) return;
    const engine::InputDevice d = engine::Input::lastDevice();
    if (d != engine::InputDevice::Pad && d != engine::InputDevice::Touch) return;
    f->deactivate();
    if (engine::ui::Button* b = OpenButton.get()) b->press();
}

}  // namespace game
