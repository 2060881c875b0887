#pragma once
// Puts a localised text into the label on the same object: before + T(key) +
// after, written when it is made and again on every change of language. The
// colour tags of a label can sit in `before` and `after`. A text that names
// controls shows its twin for the device the player uses, where the language has
// one (KEY/pad, KEY/touch), and changes with the device.
//
// LanguageChoice turns a widget's option index into a language: bind a
// drop-down's onValueChanged to its Choose operation.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/l10n/Localization.h"

namespace engine::ui {

// The twin of the texts that name controls for the device in use (Input::promptDevice).
Localization::Prompt currentPrompt();

class LocalizedLabel : public Component {
public:
    std::string key;
    std::string before;
    std::string after;

    void onCreate() override;
    void onDestroy() override;
    void update() override;
    // Writes the text again with the service of the run.
    void refresh();

private:
    void languageChanged(Localization& l);
    Localization* subscribed_ = nullptr;
    Localization::Prompt prompt_ = Localization::Prompt::Keys;  // the twin written
};

class LanguageChoice : public Component {
public:
    std::vector<std::string> languages{"en", "ru", "es"};  // by option index

    // Changes the language of the run to languages[index]; other indices do nothing.
    void choose(int index);
    // The option index of the loaded language, or -1.
    int current() const;
    // A drop-down on the same object shows the language of the run, not the authored option.
    void onStart() override;
};

}  // namespace engine::ui
