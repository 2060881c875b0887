#pragma once
// The page around the game when it runs in a browser (web/index.html, web/pre.js).
// The page owns what a phone's browser decides: full screen through the browser's
// Fullscreen API (of the whole page, so that its notices show over the game), the
// "turn your phone sideways" notice that covers the game in portrait, and the page
// being hidden or left. Natively there is no page: nothing here does anything and
// the platform works with SDL's window alone.
namespace engine::browser {

// True in the browser build.
bool inPage();
// Hooks the page's hidden and leaving events to the platform; called once the
// window (and SDL's own listeners) exist.
void attachPage();
// Asks the browser for full screen of the page or out of it; false when there is no page.
bool requestFullScreen(bool on);
// The page's full screen as the player sees it (a request still on its way counts as
// granted; a refusal or the browser's own way out, Escape or a back gesture, ends it).
bool fullScreen();
// True while the page's notice covers the game (a phone held in portrait).
bool covered();
// True when the game is already open in another tab of the same browser: the page
// holds the saves of the first tab only, and this one never writes them.
bool openElsewhere();
// A short vibration of the phone, where the browser offers one (nothing elsewhere).
void vibrate(int ms);
// The browser's main pointer is a finger (a phone or a tablet; a laptop with a touch
// screen is not one), so the prompts speak of taps from the first frame.
bool touchFirst();

}  // namespace engine::browser
