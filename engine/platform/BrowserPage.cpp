#include "engine/platform/BrowserPage.h"

// A native build has no page around it.
namespace engine::browser {

bool inPage() { return false; }
void attachPage() {}
bool requestFullScreen(bool) { return false; }
bool fullScreen() { return false; }
bool covered() { return false; }
bool openElsewhere() { return false; }
void vibrate(int) {}
bool touchFirst() { return false; }

}  // namespace engine::browser
