/*
 * The provider lives in a function-local static, built on first use, so it can be installed even
 * during static initialisation.
 */
#include "actors/GameResolution.h"

namespace game {

namespace {
std::function<engine::Vec2()>& source() {
    static std::function<engine::Vec2()> s;
    return s;
}
}  // namespace

engine::Vec2 gameResolution() {
    if (auto& s = source()) return s();
    return {480, 270};
}

void setGameResolutionSource(std::function<engine::Vec2()> s) { source() = std::move(s); }

}  // namespace game
