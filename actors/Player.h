#pragma once
// The character the user steers. It dresses itself from the progress record,
// flies in from below, then turns the two movement axes into a goal one unit
// ahead, follows it with a damped follow in pixel-snapped steps inside its
// movement box, fires its two fire lists from "Fire1" and "Fire2", and shows a
// head portrait that follows its hit points.
#include <string>
#include <vector>

#include "actors/Heroes.h"
#include "actors/UiParts.h"

namespace engine {
class InputPlayer;
}

namespace game {

class Player : public Heroes {
public:
    int indexPlayer = 0;
    ImageRef head;
    std::vector<SpriteAsset> spritesHead;        // portraits, lowest health first
    std::vector<SpriteAsset> spritesHeadAttack;  // the same while the primary fire request is on
    bool start = true;                           // the fly-in is running
    engine::InputPlayer* inputPlayer = nullptr;

    // The players of the world whose frame runs (of `world`), in the order they came.
    static const std::vector<Player*>& GetPlayers();
    static const std::vector<Player*>& GetPlayers(engine::World& world);
    static Player* GetRandomPlayer();

    void SetPoint();
    void HeadAnimation();
    // The portrait for a health fraction: (health / max) × (count − 1), truncated;
    // -1 when there are no portraits. A maximum of 0 or less reads as the lowest portrait.
    static int PortraitIndex(int health, int maxhealth, std::size_t count);

    void onCreate() override;
    void onStart() override;
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    struct List;  // the players of one world (a world service)
    static std::vector<Player*>& players(engine::World& world);
    void dress();
};

}  // namespace game
