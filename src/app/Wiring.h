// Puts the game together on an application: the scene it starts with and rebuilds at a restart,
// and the hooks of its stores. Shared by the window and the driver, so both run the same game.
#pragma once

#include "app/CommandLine.h"

namespace tess {

class Application;

void WireGame(Application& app, const AppOptions& options);
// Takes the game's hooks off the application and closes the device; before it is destroyed.
void UnwireGame();

}  // namespace tess
