#pragma once
// Marks an interface object that only a desktop build shows: in a browser's page it
// is switched off as it is made. Quit has nothing to do there (the player closes the
// tab; a page that ended its game would be left frozen), and the screen resolution
// is the page's own size, so its chooser could only promise what cannot be done.
#include "engine/core/Component.h"

namespace game {

class NotInBrowser : public engine::Component {
public:
    void onCreate() override;
};

}  // namespace game
