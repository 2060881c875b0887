#pragma once
#include "app/CommandLine.h"

namespace app {

// Registers every component type and asset kind of the engine and the game, so
// that scene and template data can use them (the game and the data checks call it).
void registerComponents();

// Sets up the services from the options, runs the frame loop and returns the exit code.
int runGame(const Options& options);

}  // namespace app
