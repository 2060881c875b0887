/*
 * Grows a string one code point at a time, waiting after each letter, the last one included.
 */
#include "engine/core/Typing.h"

#include "engine/core/Utf8.h"

namespace engine {

Routine typeText(Typing typing) {
    std::string typed;
    for (char32_t c : decodeUtf8(typing.text)) {
        appendUtf8(typed, c);
        if (typing.show) typing.show(typed);
        co_await WaitForSeconds{typing.secondsPerLetter};
    }
}

}  // namespace engine
