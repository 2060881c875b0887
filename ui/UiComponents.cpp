/*
 * Registers the menu, store, dialog, settings and touch components with the engine's registry
 * under text names. One function walks through the classes in turn: component or record names a
 * type, then field ties a string to a member and op ties a string to a method. Nested row, message
 * and panel types go in as records, under names that carry their outer class. No component is
 * created here and none of their methods run; the function only hands over member pointers. The
 * strings are independent of the C++ identifiers, so a renamed member keeps its old registered
 * name until the string is changed too.
 */
#include "ui/UiComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "ui/AchievementNotice.h"
#include "ui/BindingsPanel.h"
#include "ui/ControlsSettings.h"
#include "ui/Dialogs.h"
#include "ui/FixInventoryPos.h"
#include "ui/HelpController.h"
#include "ui/Language.h"
#include "ui/NotInBrowser.h"
#include "ui/RecordsPanel.h"
#include "ui/TouchControls.h"
#include "ui/TouchLayoutEditor.h"
#include "ui/UIInputManager.h"
#include "ui/NameKeyboard.h"
#include "ui/UIManager.h"
#include "ui/CreditsRoll.h"
#include "ui/TextBacking.h"
#include "ui/UIMenu.h"
#include "ui/WeaponStorePlayerUI.h"
#include "ui/WeaponStoreUI.h"

namespace game {

// Nothing is derived from the classes themselves: a new member stays unknown to this registration
// until it gets its own field or op line. The compiler checks that the member pointer exists and
// can be reached from here, but not that the string beside it matches. A string paired with the
// wrong member still compiles when the types allow it, so compare both halves of a line when
// copying one.
void registerUiComponents() {
    // A reference, so that every chain below adds to the object that get() hands out and not to a
    // local copy.
    auto& r = engine::Registry::get();

    // onDone goes in through field and Done through op, so the two names are not interchangeable
    // although they differ by little. The same holds for ShiftText and Shift, and for PageText and
    // Page: the longer name is the field, the shorter one the op.
    r.component<NameKeyboard>("NameKeyboard")
        .field("KeyTexts", &NameKeyboard::KeyTexts)
        .field("Preview", &NameKeyboard::Preview)
        .field("Count", &NameKeyboard::Count)
        .field("ShiftText", &NameKeyboard::ShiftText)
        .field("PageText", &NameKeyboard::PageText)
        .field("Field", &NameKeyboard::Field)
        .field("OpenButton", &NameKeyboard::OpenButton)
        .field("onDone", &NameKeyboard::onDone)
        .op("Open", &NameKeyboard::Open)
        .op("Key", &NameKeyboard::Key)
        .op("Space", &NameKeyboard::Space)
        .op("Delete", &NameKeyboard::Delete)
        .op("Shift", &NameKeyboard::Shift)
        .op("Page", &NameKeyboard::Page)
        .op("Done", &NameKeyboard::Done);

    // MenuOpen, MenuClose, ScaneButton and ExitButton are registered again in the chain of UIMenu,
    // with that class's own pointers. Changing one of these names here leaves the entry there as
    // it was, so a rename meant for both has to be made twice.
    r.component<UIManager>("UIManager")
        .field("stateUI", &UIManager::stateUI)
        .field("statsText", &UIManager::statsText)
        .field("LogText", &UIManager::LogText)
        .field("InputFieldConsole", &UIManager::InputFieldConsole)
        .op("MenuOpen", &UIManager::MenuOpen)
        .op("MenuClose", &UIManager::MenuClose)
        .op("ScaneButton", &UIManager::ScaneButton)
        .op("ExitButton", &UIManager::ExitButton);

    // The ops differ in signature: StorePanelButton takes a tab number, CloseStorePanel the panel
    // to close, StoreNextButton nothing. ButtonsPanelsImage has to follow the tab numbers, 0 for
    // weapons, 1 for bonuses and 2 for skins, as the same number picks both image and list.
    // BuyRemoveDressedItemButton acts on the item last given to OpenItemMenuButton and returns at
    // once when there is none; that item's storage state decides between buying, dressing and
    // removing. The preview objects, the current item and the remembered selection are not
    // registered, as the store code fills them while it runs.
    r.component<UIMenu>("UIMenu")
        .field("eventSystem", &UIMenu::eventSystem)
        .field("firstSelected", &UIMenu::firstSelected)
        .field("lastSelected", &UIMenu::lastSelected)
        .field("PauseMenuObj", &UIMenu::PauseMenuObj)
        .field("FinishMenuObj", &UIMenu::FinishMenuObj)
        .field("FinishGameMenuObj", &UIMenu::FinishGameMenuObj)
        .field("PauseMenuObjButton", &UIMenu::PauseMenuObjButton)
        .field("FinishMenuObjButton", &UIMenu::FinishMenuObjButton)
        .field("FinishMenuRestartButton", &UIMenu::FinishMenuRestartButton)
        .field("FinishMenuMainMenuButton", &UIMenu::FinishMenuMainMenuButton)
        .field("FinishRecordText", &UIMenu::FinishRecordText)
        .field("EnablePlayer", &UIMenu::EnablePlayer)
        .field("NamePlayer", &UIMenu::NamePlayer)
        .field("IconPlayer", &UIMenu::IconPlayer)
        .field("CountPlayer", &UIMenu::CountPlayer)
        .field("LevelPlayer", &UIMenu::LevelPlayer)
        .field("ExpPlayer", &UIMenu::ExpPlayer)
        .field("PilotNameUI", &UIMenu::PilotNameUI)
        .field("ProfileNames", &UIMenu::ProfileNames)
        .field("EnableSettings", &UIMenu::EnableSettings)
        .field("ScreenResolutionsUI", &UIMenu::ScreenResolutionsUI)
        .field("LanguageUI", &UIMenu::LanguageUI)
        .field("FullScreenUI", &UIMenu::FullScreenUI)
        .field("ShakeAndFlashesUI", &UIMenu::ShakeAndFlashesUI)
        .field("ReplayObj", &UIMenu::ReplayObj)
        .field("ReplayText", &UIMenu::ReplayText)
        .field("GlitchUI", &UIMenu::GlitchUI)
        .field("SoundUI", &UIMenu::SoundUI)
        .field("SeasonUI", &UIMenu::SeasonUI)
        .field("DifficultyUI", &UIMenu::DifficultyUI)
        .field("NewGameDifficultyUI", &UIMenu::NewGameDifficultyUI)
        .field("MoreGamesObj", &UIMenu::MoreGamesObj)
        .field("EnableLevels", &UIMenu::EnableLevels)
        .field("Chapters", &UIMenu::Chapters)
        .field("LevelLine", &UIMenu::LevelLine)
        .field("LevelText", &UIMenu::LevelText)
        .field("ChapterTrue", &UIMenu::ChapterTrue)
        .field("LinePoints", &UIMenu::LinePoints)
        .field("ChapterNameLanguage", &UIMenu::ChapterNameLanguage)
        .field("ChapterDiscrirtionLanguage", &UIMenu::ChapterDiscrirtionLanguage)
        .field("OpenWorldButton", &UIMenu::OpenWorldButton)
        .field("PassedPatch", &UIMenu::PassedPatch)
        .field("EnableInventory", &UIMenu::EnableInventory)
        .field("NoMoney", &UIMenu::NoMoney)
        .field("Buy", &UIMenu::Buy)
        .field("Dressed", &UIMenu::Dressed)
        .field("NoMoneyButton", &UIMenu::NoMoneyButton)
        .field("BuyButton", &UIMenu::BuyButton)
        .field("DressedButton", &UIMenu::DressedButton)
        .field("ItemMenu", &UIMenu::ItemMenu)
        .field("ItemMenuButtonBuy", &UIMenu::ItemMenuButtonBuy)
        .field("ItemIcon", &UIMenu::ItemIcon)
        .field("ItemName", &UIMenu::ItemName)
        .field("ItemDiscrirtion", &UIMenu::ItemDiscrirtion)
        .field("ItemPrice", &UIMenu::ItemPrice)
        .field("ItemPriceCoin", &UIMenu::ItemPriceCoin)
        .field("ItemMenuButtonClose", &UIMenu::ItemMenuButtonClose)
        .field("BuySound", &UIMenu::BuySound)
        .field("ItemButton", &UIMenu::ItemButton)
        .field("storeBackButton", &UIMenu::storeBackButton)
        .field("storeNextButton", &UIMenu::storeNextButton)
        .field("ButtonsPanelsImage", &UIMenu::ButtonsPanelsImage)
        .field("waeponUIInventory", &UIMenu::waeponUIInventory)
        .field("ItemsDressedCentral", &UIMenu::ItemsDressedCentral)
        .field("ItemsDressedLateral", &UIMenu::ItemsDressedLateral)
        .field("ItemsDressedExtreme", &UIMenu::ItemsDressedExtreme)
        .field("PlayerWeaponsUI", &UIMenu::PlayerWeaponsUI)
        .field("StoreMenuObj", &UIMenu::StoreMenuObj)
        .field("inputManager", &UIMenu::inputManager)
        .field("StoreScore", &UIMenu::StoreScore)
        .field("StorePage", &UIMenu::StorePage)
        .field("_storePanel", &UIMenu::_storePanel)
        .field("_storeBlock", &UIMenu::_storeBlock)
        .field("openworld", &UIMenu::openworld)
        .op("Play", &UIMenu::Play)
        .op("NextLevelButton", &UIMenu::NextLevelButton)
        .op("RealoadButton", &UIMenu::RealoadButton)
        .op("ScaneButton", &UIMenu::ScaneButton)
        .op("ExitButton", &UIMenu::ExitButton)
        .op("MoreGames", &UIMenu::MoreGames)
        .op("Season", &UIMenu::Season)
        .op("PilotName", &UIMenu::PilotName)
        .op("NewGame", &UIMenu::NewGame)
        .op("ChooseProfile", &UIMenu::ChooseProfile)
        .op("LanguagePassedPatch", &UIMenu::LanguagePassedPatch)
        .op("ScreenResolution", &UIMenu::ScreenResolution)
        .op("Language", &UIMenu::Language)
        .op("SoundVolume", &UIMenu::SoundVolume)
        .op("FullScreen", &UIMenu::FullScreen)
        .op("ShakeAndFlashes", &UIMenu::ShakeAndFlashes)
        .op("Difficulty", &UIMenu::Difficulty)
        .op("ReplayPrevious", &UIMenu::ReplayPrevious)
        .op("ReplayNext", &UIMenu::ReplayNext)
        .op("PauseButton", &UIMenu::PauseButton)
        .op("PauseCancel", &UIMenu::PauseCancel)
        .op("FinishButton", &UIMenu::FinishButton)
        .op("OpenFinishMenu", &UIMenu::OpenFinishMenu)
        .op("OpenFinishGameMenu", &UIMenu::OpenFinishGameMenu)
        .op("MenuOpen", &UIMenu::MenuOpen)
        .op("MenuClose", &UIMenu::MenuClose)
        .op("StorePanelButton", &UIMenu::StorePanelButton)
        .op("StoreBackButton", &UIMenu::StoreBackButton)
        .op("StoreNextButton", &UIMenu::StoreNextButton)
        .op("SetInventory", &UIMenu::SetInventory)
        .op("UploadInventory", &UIMenu::UploadInventory)
        .op("BuyRemoveDressedItemButton", &UIMenu::BuyRemoveDressedItemButton)
        .op("CloseStorePanel", &UIMenu::CloseStorePanel)
        .op("SetSelectedGameObject", &UIMenu::SetSelectedGameObject)
        .op("SetLastSelected", &UIMenu::SetLastSelected);

    // UIMenu fills these cards through SetData, which has no op here. It passes the item, its
    // place in the whole list and its row on the page. With five cards to a page, row 2 of the
    // second page (_storeBlock 1) gets place 1 * 5 + 2 = 7. A list of 12 entries asked for
    // _storeBlock 3 falls back to block 2, as 15 is past the end and (12 - 1) / 5 is 2; that page
    // has 12 % 5 = 2 cards, and the remaining card objects are switched off.
    r.component<WeaponStoreUI>("WeaponStoreUI")
        .field("Icon", &WeaponStoreUI::Icon)
        .field("Type", &WeaponStoreUI::Type)
        .field("Name", &WeaponStoreUI::Name)
        .field("Index", &WeaponStoreUI::Index)
        .field("Price", &WeaponStoreUI::Price)
        .field("Coin", &WeaponStoreUI::Coin)
        .field("spritesType", &WeaponStoreUI::spritesType)
        .field("_uiMenu", &WeaponStoreUI::_uiMenu)
        .field("audioSource", &WeaponStoreUI::audioSource)
        .field("rectTransform", &WeaponStoreUI::rectTransform)
        .field("canvasGroup", &WeaponStoreUI::canvasGroup)
        .field("firstRow", &WeaponStoreUI::firstRow)
        .field("rowStep", &WeaponStoreUI::rowStep)
        .op("ClickButton", &WeaponStoreUI::ClickButton);
    // UIMenu has one such card for each of the central, lateral and extreme slots, and calls
    // SetData on it at every redraw even when the slot is empty, so SetData has to accept an empty
    // item pointer. After a weapon is dressed, the card's object becomes the place the selection
    // returns to. That works only while the object is active and itself carries a Selectable that
    // takes input; otherwise backToStore leaves the selection as it is.
    r.component<WeaponStorePlayerUI>("WeaponStorePlayerUI")
        .field("Icon", &WeaponStorePlayerUI::Icon)
        .field("IconNull", &WeaponStorePlayerUI::IconNull)
        .field("_uiMenu", &WeaponStorePlayerUI::_uiMenu)
        .field("audioSource", &WeaponStorePlayerUI::audioSource)
        .op("ClickButton", &WeaponStorePlayerUI::ClickButton);
    r.component<FixInventoryPos>("FixInventoryPos").field("fixPosition", &FixInventoryPos::fixPosition);
    // Registered by name alone: it has no field to fill and no op to call through this entry.
    r.component<NotInBrowser>("NotInBrowser");

    using IM = UIInputManager::UIMenu;
    // This is the UIMenu nested in UIInputManager, not the component registered above as UIMenu;
    // the prefix in the string keeps the two names apart. ExitButton is a field in this record,
    // while UIMenu and UIManager register an op under that name.
    r.record<IM>("UIInputManager.UIMenu")
        .field("Menu", &IM::Menu)
        .field("UIInteractive", &IM::UIInteractive)
        .field("ExitButton", &IM::ExitButton);
    // SelectNewMenu is both an op and a direct call from UIMenu, which uses it when a store panel
    // opens and again with StoreMenuObj when the player returns to the store. UIMenu selects its
    // own button after that call, so that its choice is the one that stays; a change to what
    // SelectNewMenu selects, or when, affects both paths.
    r.component<UIInputManager>("UIInputManager")
        .field("eventSystem", &UIInputManager::eventSystem)
        .field("StartSelectUIMenu", &UIInputManager::StartSelectUIMenu)
        .field("UIMenus", &UIInputManager::UIMenus)
        .op("SelectNewMenu", &UIInputManager::SelectNewMenu)
        .op("Up", &UIInputManager::Up)
        .op("Down", &UIInputManager::Down)
        .op("Exit", &UIInputManager::Exit);

    using M = Dialogs::Message;
    using D = Dialogs::Dialog;
    using A = Dialogs::ArrayDialog;
    using P = Dialogs::DialogPanel;
    // The short aliases last to the end of the function, so a later type cannot reuse M, D, A or P
    // for itself. That is why the row types further down have aliases of their own.
    r.record<M>("Dialogs.Message")
        .field("NumberPanel", &M::NumberPanel)
        .field("Keys", &M::Keys)
        .field("image", &M::image)
        .field("TriggerName", &M::TriggerName);
    r.record<D>("Dialogs.Dialog")
        .field("NumberWave", &D::NumberWave)
        .field("message", &D::message)
        .field("EndDialog", &D::EndDialog);
    r.record<A>("Dialogs.ArrayDialog").field("dialogs", &A::dialogs);
    // PanelText and Text are separate members, as are animator and iconAnimator. Keep each string
    // beside its own pointer, as an exchanged pair of the same type would compile without a
    // warning.
    r.record<P>("Dialogs.DialogPanel")
        .field("Panel", &P::Panel)
        .field("Icon", &P::Icon)
        .field("PanelText", &P::PanelText)
        .field("Text", &P::Text)
        .field("animator", &P::animator)
        .field("iconAnimator", &P::iconAnimator);
    r.component<Dialogs>("Dialogs")
        .field("LevelsDialogs", &Dialogs::LevelsDialogs)
        .field("panels", &Dialogs::panels)
        .field("audioSource", &Dialogs::audioSource)
        .op("ActiveDialog", &Dialogs::ActiveDialog);

    // Language here is the class, although UIMenu has a method of the same name; this function is
    // outside UIMenu, so the two do not collide. The cast picks the NewLanguage that takes no
    // arguments, because the bare name of an overloaded method does not tell op which one is
    // meant.
    r.component<Language>("Language")
        .field("Before", &Language::Before)
        .field("Key", &Language::Key)
        .field("After", &Language::After)
        .field("languageText", &Language::languageText)
        .op("NewLanguage", static_cast<void (Language::*)()>(&Language::NewLanguage));
    r.component<AchievementNotice>("AchievementNotice")
        .field("Panel", &AchievementNotice::Panel)
        .field("Icon", &AchievementNotice::Icon)
        .field("Name", &AchievementNotice::Name)
        .field("IconSprite", &AchievementNotice::IconSprite)
        .field("Seconds", &AchievementNotice::Seconds)
        .op("Show", &AchievementNotice::Show);
    using BR = BindingsPanel::Row;
    // BindingsPanel and RecordsPanel each have a nested type called Row. The outer class in the
    // string keeps the two records distinct, and so do the separate aliases BR and RR in this one
    // scope.
    r.record<BR>("BindingsPanel.Row")
        .field("Action", &BR::Action)
        .field("Direction", &BR::Direction)
        .field("KeyboardText", &BR::KeyboardText)
        .field("PadText", &BR::PadText);
    r.component<BindingsPanel>("BindingsPanel")
        .field("Rows", &BindingsPanel::Rows)
        .field("Message", &BindingsPanel::Message)
        .field("eventSystem", &BindingsPanel::eventSystem)
        .field("TextColor", &BindingsPanel::TextColor)
        .field("ConflictColor", &BindingsPanel::ConflictColor)
        .field("WaitingColor", &BindingsPanel::WaitingColor)
        .field("ConflictSelectedColor", &BindingsPanel::ConflictSelectedColor)
        .op("CaptureKeyboard", &BindingsPanel::CaptureKeyboard)
        .op("CapturePad", &BindingsPanel::CapturePad)
        .op("ResetBindings", &BindingsPanel::ResetBindings);
    using RR = RecordsPanel::Row;
    r.record<RR>("RecordsPanel.Row")
        .field("Achievement", &RR::Achievement)
        .field("Medal", &RR::Medal)
        .field("Name", &RR::Name)
        .field("Description", &RR::Description)
        .field("State", &RR::State);
    // The two pages and the two tabs are separate fields, while ShowAchievements and
    // ShowStatistics are the ops. Rows is also a field name in BindingsPanel, but each chain ties
    // it to its own class's member.
    r.component<RecordsPanel>("RecordsPanel")
        .field("Rows", &RecordsPanel::Rows)
        .field("AchievementsPage", &RecordsPanel::AchievementsPage)
        .field("StatisticsPage", &RecordsPanel::StatisticsPage)
        .field("AchievementsTab", &RecordsPanel::AchievementsTab)
        .field("StatisticsTab", &RecordsPanel::StatisticsTab)
        .field("Summary", &RecordsPanel::Summary)
        .field("StatsNames", &RecordsPanel::StatsNames)
        .field("StatsValues", &RecordsPanel::StatsValues)
        .field("ChapterBest", &RecordsPanel::ChapterBest)
        .field("EarnedColor", &RecordsPanel::EarnedColor)
        .field("LockedColor", &RecordsPanel::LockedColor)
        .field("EarnedTextColor", &RecordsPanel::EarnedTextColor)
        .field("LockedTextColor", &RecordsPanel::LockedTextColor)
        .op("ShowAchievements", &RecordsPanel::ShowAchievements)
        .op("ShowStatistics", &RecordsPanel::ShowStatistics)
        .op("Refresh", &RecordsPanel::Refresh);
    // Only fields are registered, so this entry offers values to set and nothing to call by name.
    r.component<CreditsRoll>("CreditsRoll")
        .field("Content", &CreditsRoll::Content)
        .field("Speed", &CreditsRoll::Speed)
        .field("Distance", &CreditsRoll::Distance)
        .field("SkipAfter", &CreditsRoll::SkipAfter)
        .field("NextScene", &CreditsRoll::NextScene);
    r.component<TextBacking>("TextBacking")
        .field("label", &TextBacking::label)
        .field("padding", &TextBacking::padding);
    // AutoFireUI and FixedStickUI are the fields, and AutoFire and FixedStick the ops; dropping or
    // adding the ending turns one kind of name into the other.
    r.component<ControlsSettings>("ControlsSettings")
        .field("AutoFireUI", &ControlsSettings::AutoFireUI)
        .field("FixedStickUI", &ControlsSettings::FixedStickUI)
        .op("AutoFire", &ControlsSettings::AutoFire)
        .op("FixedStick", &ControlsSettings::FixedStick);
    // PauseButton is a field here but an op in UIMenu, so the name alone does not tell which is
    // meant without its component.
    r.component<TouchControls>("TouchControls")
        .field("Controls", &TouchControls::Controls)
        .field("StickBase", &TouchControls::StickBase)
        .field("StickKnob", &TouchControls::StickKnob)
        .field("Fire1Button", &TouchControls::Fire1Button)
        .field("Fire2Button", &TouchControls::Fire2Button)
        .field("KeepClear", &TouchControls::KeepClear)
        .field("KeepClearLift", &TouchControls::KeepClearLift)
        .field("PauseButton", &TouchControls::PauseButton)
        .field("StickRadius", &TouchControls::StickRadius)
        .field("ButtonMargin", &TouchControls::ButtonMargin)
        .field("BlockingPanels", &TouchControls::BlockingPanels);
    // The field names differ from those of TouchControls: Fire1, Fire2 and Pause here,
    // Fire1Button, Fire2Button and PauseButton there. Data written for one component therefore
    // does not fit the other by name.
    r.component<TouchLayoutEditor>("TouchLayoutEditor")
        .field("Stick", &TouchLayoutEditor::Stick)
        .field("Fire1", &TouchLayoutEditor::Fire1)
        .field("Fire2", &TouchLayoutEditor::Fire2)
        .field("Pause", &TouchLayoutEditor::Pause)
        .op("Bigger", &TouchLayoutEditor::Bigger)
        .op("Smaller", &TouchLayoutEditor::Smaller)
        .op("Reset", &TouchLayoutEditor::Reset)
        .op("Done", &TouchLayoutEditor::Done);
    r.component<HelpController>("HelpController")
        .field("HelpObject", &HelpController::HelpObject)
        .field("MouseSprite", &HelpController::MouseSprite)
        .field("GamepadSprite", &HelpController::GamepadSprite)
        .field("KeyboardSprite", &HelpController::KeyboardSprite)
        .field("TouchSprite", &HelpController::TouchSprite);
}

}  // namespace game
