#pragma once
// The kinds the interface toolkit marks its components with (Component::kinds()),
// so that the canvas's walk of its tree, which runs every frame over every
// element, finds them on an object by a bit test instead of a search by type.
namespace engine::ui {

enum UiKind : unsigned {
    kUiCanvas = 1u << 0,
    kUiRect = 1u << 1,
    kUiPanelGroup = 1u << 2,
    kUiGraphic = 1u << 3,
    kUiSelectable = 1u << 4,
};

}  // namespace engine::ui
