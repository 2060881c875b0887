/*
 * Ties the names used in scene data to the C++ types of the interface toolkit, so that a menu can
 * be described without code. One function hands the registry the font loader, then the
 * enumerations with their value names, then the components. Fields are given as member pointers
 * and operations as method pointers, which listener lists in scene data call by name. The
 * enumerations stand ahead of the components whose fields use them, and Selectable stands ahead of
 * the widgets that name it as their base.
 */
#include "engine/ui/UiComponents.h"

#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LocalizedLabel.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SelectionSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace engine {

// The strings are the contract with scene files: a C++ member can be renamed by changing only its
// pointer here, while a changed string no longer matches the scenes that use it. DropdownList has
// no entry because a drop-down adds it for itself.
void registerUiComponents() {
    using namespace engine::ui;
    registerFontLoader();
    auto& r = Registry::get();

    // Values are bound by name, yet their numeric order matters too: layoutText takes the row as
    // value / 3 and the column as value % 3. MiddleRight is 5, so row 1 (middle) and column 2
    // (right). An anchor inserted in the middle of the enum would shift those after it.
    r.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
    // The owner's name is part of the enumeration's name, because CanvasScaler has a Mode as well,
    // with different values.
    r.enumeration<Canvas::Mode>("Canvas.Mode", {{"Overlay", Canvas::Mode::Overlay}, {"Camera", Canvas::Mode::Camera}});
    r.enumeration<CanvasScaler::Mode>("CanvasScaler.Mode",
                                      {{"ConstantPixelSize", CanvasScaler::Mode::ConstantPixelSize},
                                       {"ScaleWithScreenSize", CanvasScaler::Mode::ScaleWithScreenSize}});
    r.enumeration<Image::FillMethod>("Image.FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                          {"Vertical", Image::FillMethod::Vertical}});
    r.enumeration<Image::Type>("Image.Type", {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}});
    r.enumeration<Selectable::Transition>("Selectable.Transition", {{"None", Selectable::Transition::None},
                                                                    {"ColorTint", Selectable::Transition::ColorTint},
                                                                    {"SpriteSwap", Selectable::Transition::SpriteSwap}});
    r.enumeration<Selectable::Navigation>("Selectable.Navigation",
                                          {{"None", Selectable::Navigation::None},
                                           {"Horizontal", Selectable::Navigation::Horizontal},
                                           {"Vertical", Selectable::Navigation::Vertical},
                                           {"Automatic", Selectable::Navigation::Automatic},
                                           {"Explicit", Selectable::Navigation::Explicit}});
    // Slider reads two facts from the direction: horizontal() holds for the first two values,
    // reversed() for RightToLeft and TopToBottom. A further direction would count as vertical and
    // not reversed until both tests know it.
    r.enumeration<Slider::Direction>("Slider.Direction", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                          {"RightToLeft", Slider::Direction::RightToLeft},
                                                          {"BottomToTop", Slider::Direction::BottomToTop},
                                                          {"TopToBottom", Slider::Direction::TopToBottom}});

    // With both anchors at one point the anchored region has no size, so sizeDelta is the whole
    // size: the defaults give 100 x 100. With anchors at 0 and 1 it is a difference, so (-20, -10)
    // in a 320 x 180 parent gives 300 x 170.
    r.component<UiRect>("UiRect")
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
    r.component<Canvas>("Canvas")
        .field("mode", &Canvas::mode)
        .field("camera", &Canvas::camera)
        .field("sortOrder", &Canvas::sortOrder);
    r.component<CanvasScaler>("CanvasScaler")
        .field("mode", &CanvasScaler::mode)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("wholeNumberScale", &CanvasScaler::wholeNumberScale);
    r.component<PanelGroup>("PanelGroup")
        .field("alpha", &PanelGroup::alpha)
        .field("interactable", &PanelGroup::interactable)
        .field("blocksPointer", &PanelGroup::blocksPointer)
        .field("ignoreParentGroups", &PanelGroup::ignoreParentGroups)
        .op("SetInteractable", &PanelGroup::setInteractable);

    r.component<Label>("Label")
        .field("text", &Label::text)
        .field("color", &Label::color)
        .field("font", &Label::font)
        .field("fontScale", &Label::fontScale)
        .field("alignment", &Label::alignment)
        .field("wrap", &Label::wrap)
        .field("richText", &Label::richText)
        .field("lineSpacing", &Label::lineSpacing)
        .field("clip", &Label::clip)
        .field("shadow", &Label::shadow)
        .field("raycastTarget", &Label::raycastTarget)
        .op("SetText", &Label::setText);
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);
    // No sprite is registered here, unlike for Image; scene data sets only the colour and the
    // raycast flag.
    r.component<RawImage>("RawImage")
        .field("color", &RawImage::color)
        .field("raycastTarget", &RawImage::raycastTarget);

    // Button, Toggle, Slider, Dropdown and InputField name Selectable as their base below instead
    // of repeating these fields, so a field they should share belongs here.
    r.component<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable)
        .field("fingerTaps", &Selectable::fingerTaps)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("highlightedSprite", &Selectable::highlightedSprite)
        .field("pressedSprite", &Selectable::pressedSprite)
        .field("selectedSprite", &Selectable::selectedSprite)
        .field("disabledSprite", &Selectable::disabledSprite)
        .field("navigation", &Selectable::navigation)
        .field("selectOnUp", &Selectable::selectOnUp)
        .field("selectOnDown", &Selectable::selectOnDown)
        .field("selectOnLeft", &Selectable::selectOnLeft)
        .field("selectOnRight", &Selectable::selectOnRight);
    // Press is bound to the same press() that a submit or a click runs, so a listener calling it
    // is held to the same condition: the button must be interactable.
    r.component<Button>("Button").base<Selectable>().field("onClick", &Button::onClick).op("Press", &Button::press);
    r.component<Toggle>("Toggle")
        .base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("checkmark", &Toggle::checkmark)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::setIsOn);
    // SetValue takes a value in the slider's own range, not a fraction of it. setNormalizedValue
    // does that step first: with minValue 10 and maxValue 20, a fraction of 0.25 becomes 10 + 10 *
    // 0.25 = 12.5 before it reaches setValue.
    r.component<Slider>("Slider")
        .base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("step", &Slider::step)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::setValue);
    // Hide is bound to the same hide() that a cancel and the loss of the selection call. The look
    // of the open list is set on the drop-down, since the list object has no entry of its own.
    r.component<Dropdown>("Dropdown")
        .base<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .field("font", &Dropdown::font)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("listColor", &Dropdown::listColor)
        .field("itemHighlightColor", &Dropdown::itemHighlightColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .op("SetValue", &Dropdown::setValue)
        .op("Show", &Dropdown::show)
        .op("Hide", &Dropdown::hide);
    // Clear is setText with an empty string, so it takes the same path as SetText. Activate is
    // what a click on the field calls; its counterpart deactivate has no name here and is reached
    // through cancel or deselection.
    r.component<InputField>("InputField")
        .base<Selectable>()
        .field("text", &InputField::text)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op("SetText", &InputField::setText)
        .op("Clear", &InputField::clear)
        .op("Activate", &InputField::activate);
    r.component<LocalizedLabel>("LocalizedLabel")
        .field("key", &LocalizedLabel::key)
        .field("before", &LocalizedLabel::before)
        .field("after", &LocalizedLabel::after)
        .op("Refresh", &LocalizedLabel::refresh);
    r.component<LanguageChoice>("LanguageChoice")
        .field("languages", &LanguageChoice::languages)
        .op("Choose", &LanguageChoice::choose);
    r.component<SelectionSystem>("SelectionSystem")
        .field("firstSelected", &SelectionSystem::firstSelected)
        .field("repeatDelay", &SelectionSystem::repeatDelay)
        .field("repeatInterval", &SelectionSystem::repeatInterval)
        .field("onMoved", &SelectionSystem::onMoved)
        .field("onSubmitted", &SelectionSystem::onSubmitted)
        .field("sendNavigation", &SelectionSystem::sendNavigation)
        .field("onCancel", &SelectionSystem::onCancel)
        .op("SetSelected", &SelectionSystem::setSelected)
        .op("ClearSelection", &SelectionSystem::clearSelection);
}

}  // namespace engine
