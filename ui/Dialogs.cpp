#include "ui/Dialogs.h"

#include <cmath>

#include "actors/Player.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Typing.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedLabel.h"
#include "engine/ui/UiRect.h"
#include "ui/Texts.h"
#include "ui/TouchControls.h"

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

bool Dialogs::panelOnTop(float shipScreenY, bool top) {
    constexpr float kMargin = 0.1f;
    if (top) return shipScreenY > 0.5f - kMargin;
    return shipScreenY > 0.5f + kMargin;
}

float Dialogs::touchPageSeconds(std::size_t letters) {
    return kTouchPageSeconds + kTouchSecondsPerLetter * static_cast<float>(letters);
}

void Dialogs::onStart() { placePanels(); }

void Dialogs::lateUpdate() {
    if (dialogActive) placePanels();
}

void Dialogs::placePanels() {
    if (authoredY_.size() != panels.size()) {
        authoredY_.clear();
        for (const DialogPanel& p : panels) {
            const engine::Object* o = p.Panel.get();
            const auto* r = o ? o->getComponent<engine::ui::UiRect>() : nullptr;
            authoredY_.push_back(r ? std::fabs(r->anchoredPosition.y) : 0.0f);
        }
    }
    // The ship as the camera shows it; without a ship or a camera the panels stay at the top.
    float shipY = 1;
    if (const game::Player* ship = game::Player::GetPlayers().empty() ? nullptr : game::Player::GetPlayers().front())
        if (const engine::Camera* camera = engine::Camera::main(); camera && camera->pixelHeight() > 0)
            shipY = camera->worldToScreenPoint(ship->GetTransform()->position()).y /
                    static_cast<float>(camera->pixelHeight());
    panelsOnTop_ = panelOnTop(shipY, panelsOnTop_);
    // While the on-screen controls show, the panels also move toward the middle by their lift:
    // at the bottom clear of the thumbs' buttons, at the top clear of the pause button.
    const TouchControls* thumbs = world().findComponent<TouchControls>();
    const float lift = thumbs && thumbs->keepingClear() ? thumbs->KeepClearLift : 0.0f;
    for (std::size_t i = 0; i < panels.size() && i < authoredY_.size(); ++i) {
        engine::Object* o = panels[i].Panel.get();
        auto* r = o ? o->getComponent<engine::ui::UiRect>() : nullptr;
        if (!r) continue;
        const float edge = panelsOnTop_ ? 1.0f : 0.0f;
        r->anchorMin.y = r->anchorMax.y = edge;
        r->anchoredPosition.y = panelsOnTop_ ? -(authoredY_[i] + lift) : authoredY_[i] + lift;
    }
}

void Dialogs::ActiveDialog(int level, int index) {
    if (!currrentArrayDialog) {
        if (level < 0 || level >= static_cast<int>(LevelsDialogs.size())) return;
        currrentArrayDialog = &LevelsDialogs[static_cast<std::size_t>(level)];
    }
    for (Dialog& d : currrentArrayDialog->dialogs) {
        if (d.NumberWave == index) {
            currentDialog = &d;
            startRoutine(NextDialog(&d));
            return;
        }
    }
}

std::string Dialogs::prompt(engine::Localization::Prompt device) const {
    std::string p = kPromptFormat;
    engine::Localization* l = engine::Localization::instance();
    const std::string t = l ? l->T("Press any key", device) : std::string("Press any key");
    p.replace(p.find("{0}"), 3, t);
    return p;
}

void Dialogs::replaceText() {
    if (!currrentPanel) return;
    engine::ui::UiRect* r = currrentPanel->PanelText.get();
    if (!r) return;
    // Keeps the top edge of the growing text at the anchor (pivot at the centre).
    const float h = r->size().y;
    // Half the height is cut to a whole number: a text 101 high is placed at -50, not -50.5.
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
            // A page that names controls names those of the device the player uses.
            const engine::Localization::Prompt device = engine::ui::currentPrompt();
            const std::string page = texts::Prompt(key);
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
            if (engine::ui::Label* l = panel->Text.get()) l->setText(l->getText() + prompt(device));
            co_await engine::WaitForPhysicsStep{};
            currrentPanel = panel;
            replaceText();
            if (engine::AudioSource* s = audioSource.get()) s->stop();
            // A key or button down in a frame that runs (not while paused) confirms the page; on a
            // touch screen the page also turns once it has been read (game time: not while paused).
            const double turnAt = device == engine::Localization::Prompt::Touch
                                      ? engine::Time::time() + touchPageSeconds(engine::utf8Length(page))
                                      : -1.0;
            co_await engine::WaitUntil{[turnAt] {
                if (engine::Time::timeScale() == 0) return false;
                return engine::Input::anyKeyDown() || (turnAt >= 0 && engine::Time::time() >= turnAt);
            }};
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
