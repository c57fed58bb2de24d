// The game in a window: opens it, draws the scene into it, and runs the loop until quit.
#pragma once

#include "app/CommandLine.h"

#include <glm/glm.hpp>

namespace tess {

// The screen, in pixels, that a window of that shape shows: the device's screen grown along its
// width or its height to the window's proportions (a window of nearly its shape shows it as it is).
glm::vec2 ScreenForWindow(glm::vec2 device, glm::vec2 window);

// Returns the process's exit status. No usable GL is one clear message and status 1.
int RunGameWindow(const AppOptions& options);

}  // namespace tess
