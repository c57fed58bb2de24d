// The game in a window: opens it, draws the scene into it, and runs the loop until quit.
#pragma once

#include "app/CommandLine.h"

namespace tess {

// Returns the process's exit status. No usable GL is one clear message and status 1.
int RunGameWindow(const AppOptions& options);

}  // namespace tess
