#include "engine/platform/BrowserPage.h"

#include <SDL.h>
#include <emscripten.h>

#include "engine/platform/PlatformState.h"

// The page's side, in web/page-library.js (linked with --js-library).
extern "C" {
void pageRequestFullScreen(int on);
int pageFullScreen();
int pageCovered();
int pageOpenElsewhere();
void pageVibrate(int ms);
int pageTouchFirst();
void pageSyncSavesNow();
void pageListen();  // the page's hidden and pagehide listeners
}

namespace engine::browser {

namespace {
// The browser may take the page away without another frame: the progress is saved
// now and the saves' folder is copied to the browser's storage at once.
void saved() { pageSyncSavesNow(); }

// SDL tells of the page's beforeunload only through an event watch: its queued
// event would never be read.
int watchLeaving(void*, SDL_Event* e) {
    if (e->type == SDL_APP_TERMINATING) {
        platformState().pausePulse();
        saved();
    }
    return 0;
}
}  // namespace

bool inPage() { return true; }
bool openElsewhere() { return pageOpenElsewhere() != 0; }

void attachPage() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    pageListen();
    SDL_AddEventWatch(watchLeaving, nullptr);
}

bool requestFullScreen(bool on) {
    pageRequestFullScreen(on ? 1 : 0);
    return true;
}

bool fullScreen() { return pageFullScreen() != 0; }
bool covered() { return pageCovered() != 0; }
void vibrate(int ms) { pageVibrate(ms); }
bool touchFirst() { return pageTouchFirst() != 0; }

}  // namespace engine::browser

// Called by the page as it is hidden (a phone switching apps, a tab switched away):
// the game pauses as on a focus loss, before the browser stops its frames. SDL's own
// hidden event follows in the next frame and its shown event ends the pause.
extern "C" EMSCRIPTEN_KEEPALIVE void gamePageHidden() {
    engine::PlatformState& s = engine::platformState();
    s.hidden = true;
    s.updatePaused();
    engine::browser::saved();
}

// Called by the page as it is left (closed, reloaded, navigated away): the progress is
// saved without changing whether the game counts as paused (the page may stay).
extern "C" EMSCRIPTEN_KEEPALIVE void gamePageLeaving() {
    engine::platformState().pausePulse();
    engine::browser::saved();
}
