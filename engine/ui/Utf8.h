#pragma once
// The interface uses the engine's UTF-8 helpers under its own namespace too.
#include "engine/core/Utf8.h"

namespace engine::ui {
using engine::appendUtf8;
using engine::decodeUtf8;
using engine::encodeUtf8;
using engine::popLastCodePoint;
using engine::utf8Length;
}  // namespace engine::ui
