/*
 * Switches its object off at creation when running in a browser page.
 */
#include "ui/NotInBrowser.h"

#include "engine/core/Object.h"
#include "engine/platform/BrowserPage.h"

namespace game {

void NotInBrowser::onCreate() {
    if (engine::browser::inPage()) object().setActive(false);
}

}  // namespace game
