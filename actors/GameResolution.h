#pragma once
// The game resolution in art pixels: 480 wide by an even height. The scene's
// pixel-perfect camera provides it; until one has connected, 480 × 270 stands.
#include <functional>

#include "engine/core/Math.h"

namespace game {

engine::Vec2 gameResolution();
// Replaces the provider (null restores the 480 × 270 default).
void setGameResolutionSource(std::function<engine::Vec2()> source);

}  // namespace game
