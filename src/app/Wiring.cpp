#include "app/Wiring.h"

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/app/Application.h"
#include "engine/io/Native.h"
#include "engine/io/Preferences.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/base/GameFramework.h"
#include "game/audio/AudioComponents.h"
#include "game/foundation/FoundationComponents.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/gamescreen/GameScreenComponents.h"
#include "game/menus/MenusComponents.h"
#include "game/monetization/MonetizationComponents.h"
#include "game/puzzle/BoardComponents.h"
#include "game/shell/ShellComponents.h"
#include "game/shell/splash/Splash.h"

#include <filesystem>

namespace tess {

device::DeviceConfig LoadDeviceConfig(const AppOptions& options)
{
    auto config = device::DeviceConfig::Load(options.devicePath);
    if (options.logNativeCalls) config.callLog = true;
    return config;
}

void WireGame(Application& app, const AppOptions& options, device::DeviceConfig config)
{
    Preferences::Open(std::filesystem::path(options.dataDir) / "preferences.json");

    // The desktop answers the game's native calls; its screens pause and resume the game as a
    // phone's would.
    auto desktop = std::make_shared<device::DesktopDevice>(std::move(config), options.dataDir);
    // Every scene is made for the screen as it is then (a window resized gives a new one).
    auto screen = [d = desktop.get()] { return d->Config().screen; };
    device::InstallAll(*desktop);
    desktop->onLifecyclePause = [&app](bool paused) { app.SetPaused(paused); };
    Native::SetBridge(desktop);

    Framework::SetPersistentDataPath(options.dataDir);
    GameFramework::Attach(app);
    // Layouts name the game's widgets by class.
    Tessary2::RegisterFoundationComponents();
    Tessary2::RegisterMonetizationComponents();
    Tessary2::RegisterGameScreenComponents();
    Tessary2::RegisterBoardComponents();
    Tessary2::RegisterMenusComponents();
    Tessary2::RegisterShellComponents();
    Rizuvuvidi::AudioPlugin::Runtime::RegisterAudioComponents();
    FrameworkOptions framework{options.configFile, options.packageDir};
    // The game scene starts with the framework's components reading the package; the splash
    // scene, which the start and every restart build, loads it.
    app.RegisterScene(Tessary2::Splash::kGameScene, [screen, framework](Application&) {
        auto scene = std::make_unique<Scene>("Game", screen());
        // The canvas first: everything laid out after it fits the screen.
        ScaleCanvas::FitToScreen(scene->Root());
        Node* frameworkNode = scene->Root().CreateChild("GameFramework");
        // The form groups live under it and cover the screen.
        frameworkNode->EditRect().Stretch();
        AddFrameworkComponents(*frameworkNode, framework);
        Tessary2::BuildGameScene(scene->Root());
        return scene;
    });
    app.SetSceneFactory([screen, framework](Application&) {
        auto scene = std::make_unique<Scene>("Splash", screen());
        ScaleCanvas::FitToScreen(scene->Root());
        AddSplashFrameworkComponents(*scene->Root().CreateChild("SplashFramework"), framework);
        Tessary2::BuildSplashScene(scene->Root());
        return scene;
    });
}

void UnwireGame()
{
    GameFramework::Detach();
    Native::Reset();
}

}  // namespace tess
