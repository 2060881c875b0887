#pragma once
// Registration of the interface toolkit with the component registry, so that
// menus are authored in scene data. Also registers the "font" asset loader.
//
// Component names: UiRect, Canvas, CanvasScaler, PanelGroup, Label, Image,
// RawImage, Selectable, Button, Toggle, Slider, Dropdown, InputField,
// SelectionSystem, LocalizedLabel, LanguageChoice. Their fields carry the C++ member names.
namespace engine {

void registerUiComponents();

}  // namespace engine
