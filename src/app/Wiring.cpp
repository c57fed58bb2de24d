#include "app/Wiring.h"

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/app/Application.h"
#include "engine/io/Native.h"
#include "engine/io/Preferences.h"
#include "framework/base/GameFramework.h"

#include <filesystem>

namespace tess {

void WireGame(Application& app, const AppOptions& options)
{
    Preferences::Open(std::filesystem::path(options.dataDir) / "preferences.json");

    // The desktop answers the game's native calls; its screens pause and resume the game as a
    // phone's would.
    auto config = device::DeviceConfig::Load(options.devicePath);
    if (options.logNativeCalls) config.callLog = true;
    auto desktop = std::make_shared<device::DesktopDevice>(std::move(config), options.dataDir);
    device::InstallAll(*desktop);
    desktop->onLifecyclePause = [&app](bool paused) { app.SetPaused(paused); };
    Native::SetBridge(desktop);

    GameFramework::Attach(app);
    app.SetSceneFactory([](Application&) { return std::make_unique<Scene>("Game"); });
}

void UnwireGame()
{
    GameFramework::Detach();
    Native::Reset();
}

}  // namespace tess
