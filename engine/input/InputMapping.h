#pragma once
// The input-mapping service: players with named actions, each action made of
// bindings (InputBindings.h). Player 0 owns the keyboard, the mouse and every
// game controller; the other players exist but have no device, so their
// actions read 0 and false.
//
// Process-wide, like the devices it maps: the player's bindings are one file of the data folder.
#include <string>
#include <vector>

#include "engine/input/InputBindings.h"

namespace engine {

class InputPlayer {
public:
    explicit InputPlayer(int id) : id_(id) {}
    int id() const { return id_; }
    bool hasDevices() const { return id_ == 0; }

    // An axis action's value, -1..1 (of several bindings the one furthest from 0).
    // A button action reads 1 while held.
    float getAxisRaw(const std::string& action) const;
    // Held; down this frame; up this frame (once no binding holds it any more).
    // An axis action counts as held while it is not 0, down when it leaves 0 and
    // up when it comes back to 0.
    bool getButton(const std::string& action) const;
    bool getButtonDown(const std::string& action) const;
    bool getButtonUp(const std::string& action) const;

private:
    int id_;
};

class InputMapping {
public:
    // Player `id`, or null when there is no such player.
    static InputPlayer* player(int id);
    static int playerCount();

    static const InputBindings& bindings();
    static void setBindings(InputBindings bindings);
    // The player's own file in the data folder when there is one, else the
    // shipped assets/input_bindings.json. A file that is wrong is reported as an
    // error naming file, action and field, and the defaults are used.
    static void loadBindings();
    // False (and an error line) when the file is wrong; the bindings stay as they were.
    static bool loadBindingsFile(const std::string& path);
    // Writes the bindings in use as the player's own file in the data folder
    // (through a temporary file, so a failed write keeps the old one; a file
    // of the player's that could not be read is first kept as ".bad"). False,
    // with an error line, when it cannot be written.
    static bool saveBindings();
    static std::string playerBindingsPath();

    // On-screen controls: values that player 0's actions take besides their
    // bindings, as if from one more device. An axis value counts like a
    // stick; a held button like a key (pressed in the frame it is set, let go
    // in the frame it is cleared). They stay until changed or cleared.
    static void setVirtualAxis(const std::string& action, float value);
    static void setVirtualButton(const std::string& action, bool held);
    static void clearVirtual();
};

}  // namespace engine
