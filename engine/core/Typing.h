#pragma once
// Text typed out letter by letter: wave announcements, the results line and the
// dialog pages all go through typeText, so they type alike.
#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

struct Typing {
    std::string text;                 // UTF-8; each code point is one letter
    float secondsPerLetter = 0.04f;   // game time, so a paused game stops the typing
    // Called after each letter with the text typed so far (shows it where it belongs).
    std::function<void(const std::string& typed)> show;
};

// Shows one more letter, then waits secondsPerLetter, until the text is typed.
// An empty text shows nothing and takes no time.
//
// Make the routine first and await it after: g++ 12 destroys a braced argument
// written inside a co_await expression twice (a double free of the text).
//
//   Routine typing = typeText({.text = line, .secondsPerLetter = kWFS, .show = [this](const std::string& t) {...}});
//   co_await std::move(typing);
Routine typeText(Typing typing);

}  // namespace engine
