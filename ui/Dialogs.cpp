#include "ui/Dialogs.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Typing.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "ui/Texts.h"

namespace game {

void Dialogs::onCreate() {
    // A turn naming a panel that does not exist is a data fault: say which one, once.
    for (std::size_t l = 0; l < LevelsDialogs.size(); ++l)
        for (std::size_t d = 0; d < LevelsDialogs[l].dialogs.size(); ++d)
            for (std::size_t m = 0; m < LevelsDialogs[l].dialogs[d].message.size(); ++m) {
                const int p = LevelsDialogs[l].dialogs[d].message[m].NumberPanel;
                if (p < 0 || p >= static_cast<int>(panels.size()) || p > 3)
                    engine::Log::error(engine::cat(object().path(), ": Dialogs: LevelsDialogs[", l, "].dialogs[", d,
                                                   "].message[", m, "].NumberPanel ", p, " names no panel (",
                                                   panels.size(), " panels)"));
            }
}

void Dialogs::ActiveDialog(int level, int index) {
    if (!currrentArrayDialog) {
        if (level < 0 || level >= static_cast<int>(LevelsDialogs.size())) return;
        currrentArrayDialog = &LevelsDialogs[static_cast<std::size_t>(level)];
    }
    for (Dialog& d : currrentArrayDialog->dialogs) {
        if (d.NumberWave == index) {
            currrentDialog = &d;
            startRoutine(NextDialog(&d));
            return;
        }
    }
}

std::string Dialogs::prompt(bool touch) const {
    std::string p = kPromptFormat;
    const std::string t = texts::T("Press any key", touch);
    p.replace(p.find("{0}"), 3, t);
    return p;
}

void Dialogs::replaceText() {
    if (!currrentPanel) return;
    engine::ui::UiRect* r = currrentPanel->PanelText.get();
    if (!r) return;
    // Keeps the top edge of the growing text at the anchor (pivot at the centre).
    const float h = r->size().y;
    r->anchoredPosition = {r->anchoredPosition.x, -std::trunc(h / 2)};
}

engine::Routine Dialogs::NextDialog(Dialog* dialog) {
    dialogActive = true;
    for (Message& m : dialog->message) {
        if (m.NumberPanel < 0 || m.NumberPanel >= static_cast<int>(panels.size())) continue;  // reported at creation
        currrentPanel = &panels[static_cast<std::size_t>(m.NumberPanel)];
        DialogPanel* panel = currrentPanel;
        if (engine::Animator* icon = panel->iconAnimator.get()) {
            if (!m.TriggerName.empty()) {
                icon->setEnabled(true);
                icon->setTrigger(m.TriggerName);
            } else {
                icon->setEnabled(false);
            }
        }
        if (m.image)
            if (engine::ui::Image* img = panel->Icon.get()) img->setSprite(m.image);
        if (engine::Animator* a = panel->animator.get()) a->setTrigger("Play");

        for (const std::string& key : m.Keys) {
            // A page that names keys speaks of the on-screen controls to a player on a touch screen.
            const bool touch = texts::playingByTouch();
            const std::string page = texts::T(key, touch);
            if (engine::AudioSource* s = audioSource.get()) s->play();
            if (engine::ui::Label* l = panel->Text.get()) l->setText("");
            engine::Routine typing = engine::typeText({.text = page,
                                                       .secondsPerLetter = kWFS,
                                                       .show = [this, panel](const std::string& typed) {
                                                           if (engine::ui::Label* l = panel->Text.get())
                                                               l->setText(typed);
                                                           currrentPanel = panel;
                                                           replaceText();
                                                       }});
            co_await std::move(typing);
            if (engine::ui::Label* l = panel->Text.get()) l->setText(l->getText() + prompt(touch));
            co_await engine::WaitForPhysicsStep{};
            currrentPanel = panel;
            replaceText();
            if (engine::AudioSource* s = audioSource.get()) s->stop();
            // A key or button down in a frame that runs (not while paused) confirms the page.
            co_await engine::WaitUntil{[] { return engine::Time::timeScale() != 0 && engine::Input::anyKeyDown(); }};
        }
        // The text goes as the panel starts to close: the closing animation shrinks the panel,
        // and a page left in it would spill out below the shrinking frame.
        if (engine::ui::Label* l = panel->Text.get()) l->setText("");
        if (engine::Animator* a = panel->animator.get()) a->setTrigger("Exit");
        co_await engine::WaitForSeconds{kWFSAnimationExit};
    }
    dialogActive = false;
    engine::Log::info("Dialog read to the end");
    dialog->EndDialog.raise();
}

}  // namespace game
