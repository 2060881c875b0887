#pragma once
#include "app/CommandLine.h"

namespace app {

// Sets up the services from the options, runs the frame loop and returns the exit code.
int runGame(const Options& options);

}  // namespace app
