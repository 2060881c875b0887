#pragma once
// The kind of an actor; LookAt also uses it to name the kind of goal it looks for.
namespace game {

enum class heroes : int { Null = 0, Player = 1, Enemy = 2, Dron = 3 };

}  // namespace game
