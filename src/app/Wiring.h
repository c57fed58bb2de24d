// Puts the game together on an application: the device that answers its native calls, the scene
// it starts with and rebuilds at a restart, and the hooks of its stores. Shared by the window and
// the driver, so both run the same game.
#pragma once

#include "app/CommandLine.h"
#include "device/DeviceConfig.h"

namespace tess {

class Application;

// The device file (`--device`), or the desktop's defaults; a bad file is a clear error. It also
// decides the logical screen, fixed for the run.
device::DeviceConfig LoadDeviceConfig(const AppOptions& options);

void WireGame(Application& app, const AppOptions& options, device::DeviceConfig config);
// Takes the game's hooks off the application and closes the device; after the application's
// scene is gone, since its destroyed hooks may still call out.
void UnwireGame();

}  // namespace tess
