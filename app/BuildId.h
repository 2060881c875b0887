#pragma once
// What names this build in a recording: the linker's build id of the running
// program (a hash of its contents), so that a replay can tell it was made by
// another build, which may play it differently.
#include <string>

namespace app {

// The build id in hex, read once; "unknown" when the program carries none.
std::string buildId();

}  // namespace app
