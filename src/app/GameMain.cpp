#include "app/GameMain.h"

#include "app/Wiring.h"
#include "device/Device.h"
#include "device/NativeCard.h"
#include "device/services/Services.h"
#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolderLock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/SceneRenderer.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace tess {

glm::vec2 ScreenForWindow(glm::vec2 device, glm::vec2 window)
{
    if (device.x <= 0 || device.y <= 0 || window.x <= 0 || window.y <= 0) return device;
    float aspect = window.x / window.y, deviceAspect = device.x / device.y;
    // A window of the device's shape, to the rounding of its size in points, shows the device's.
    if (std::abs(aspect / deviceAspect - 1) < 0.01f) return device;
    if (aspect > deviceAspect) return {std::round(device.y * aspect), device.y};
    return {device.x, std::round(device.x / aspect)};
}

namespace {
int RunInWindow(const AppOptions& options)
{
    // Before the window starts SDL's video, which would install its own.
    Application::InstallSignalHandlers();
    // Before the window's threads (the GL driver's) allocate, so that they use the one heap too.
    Memory::ReturnLargeBlocks();

    // The window and renderer outlive the application: its scene holds textures.
    device::DeviceConfig config = LoadDeviceConfig(options);
    const glm::vec2 deviceScreen = config.screen;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    try {
        WindowOptions windowOptions;
        windowOptions.logicalSize = glm::ivec2(config.screen);
        window = std::make_unique<Window>(windowOptions);
        renderer = std::make_unique<Renderer>();
    } catch (const Error& e) {
        std::fprintf(stderr, "tessary: %s\n", e.Message().c_str());
        return 1;
    }
    Log::Info("Drawing with {}", window->GlVersion());

    Application app;

    app.SetPointMapper([w = window.get()](glm::vec2 point) { return w->WindowToLogical(point); });
    int width = 0, height = 0;
    SDL_GetWindowSize(window->Native(), &width, &height);
    app.SetWindowSize({float(width), float(height)});
    // Frames are drawn no faster than the display shows them.
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window->Native(), &mode) == 0) app.SetDisplayRate(mode.refresh_rate);
    SceneRenderer sceneRenderer(*renderer);
    app.SetDrawer([w = window.get(), r = renderer.get(), s = &sceneRenderer](Scene& scene) {
        // The window shows the scene's canvas, in whatever units it was scaled to.
        w->SetLogicalSize(glm::ivec2(glm::round(scene.CanvasSize())));
        // Text is laid out for the window's real pixels, so it stays sharp at any size, and
        // pictures are kept at the sizes those pixels read.
        s->SetPixelScale(w->PixelScale());
        scene.SetDrawnScale(w->PixelScale());
        // The frame keeps its pixels: only what changed is drawn again, and sent to the screen.
        w->FollowSize();
        r->BeginKeptFrame(*w);
        s->Draw(scene);
        r->EndFrame();
        w->Present(r->Damage());
    });
    WireGame(app, options, std::move(config));
    // Pointers land on the canvas from the first frame.
    if (Scene* scene = app.GetScene()) {
        window->SetLogicalSize(glm::ivec2(glm::round(scene->CanvasSize())));
        scene->SetDrawnScale(window->PixelScale());
    }
    // A resized window is a screen of its shape: the device's screen grown along one side, so
    // that what the device gives in pixels (the banner, the insets) keeps its size. The canvas is
    // fitted to it again, and fills the window.
    app.OnWindowResized.Add([&app, w = window.get(), deviceScreen](glm::vec2 points) {
        glm::vec2 screen = ScreenForWindow(deviceScreen, points);
        if (auto* desktop = device::DesktopDevice::Current()) desktop->MutableConfig().screen = screen;
        if (Scene* scene = app.GetScene()) {
            scene->SetScreenSize(screen);
            w->SetLogicalSize(glm::ivec2(glm::round(scene->CanvasSize())));
        }
    });
    // Native screens show as cards over the game, and notifications that fall due while the game
    // runs appear on the desktop (neither in the driver).
    if (auto* desktop = device::DesktopDevice::Current()) {
        desktop->presentCard = device::PresentNativeCard;
        desktop->showNotification = device::ShowDesktopNotification;
        // The handler is copied at every raise: its clock lives beside it. The look comes with
        // the first frame that runs once its time has come (within half a frame of it); a still
        // game, whose daily tick runs a frame every second, wakes for it only when no frame has
        // run by a second after.
        constexpr double kEverySeconds = 5;
        constexpr double kWaitsForAFrame = 1;
        auto last = std::make_shared<double>(0.0);
        app.OnFlush.Add([desktop, last] {
            if (Time::RealTime() - *last < kEverySeconds - Time::kFrameSeconds / 2) return;
            *last = Time::RealTime();
            device::ShowDueNotifications(*desktop);
        });
        app.AddWakeSource([last] { return *last + kEverySeconds + kWaitsForAFrame; });
    }
    app.Run();
    return 0;
}

}  // namespace

int RunGameWindow(const AppOptions& options)
{
    std::optional<DataFolderLock> lock;
    try {
        lock.emplace(options.dataDir);
    } catch (const Error& e) {
        std::fprintf(stderr, "tessary: %s\n", e.Message().c_str());
        return 1;
    }
    int status = RunInWindow(options);
    // After the scene: its destroyed hooks may still call the device.
    UnwireGame();
    return status;
}

}  // namespace tess
