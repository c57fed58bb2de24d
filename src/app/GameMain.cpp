#include "app/GameMain.h"

#include "app/Wiring.h"
#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolderLock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <cstdio>

namespace tess {

int RunGameWindow(const AppOptions& options)
{
    std::optional<DataFolderLock> lock;
    try {
        lock.emplace(options.dataDir);
    } catch (const Error& e) {
        std::fprintf(stderr, "tessary: %s\n", e.Message().c_str());
        return 1;
    }

    Application app;
    // Before the window starts SDL's video, which would install its own.
    app.InstallSignalHandlers();

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    try {
        window = std::make_unique<Window>();
        renderer = std::make_unique<Renderer>();
    } catch (const Error& e) {
        std::fprintf(stderr, "tessary: %s\n", e.Message().c_str());
        return 1;
    }
    Log::Info("Drawing with {}", window->GlVersion());

    app.SetPointMapper([w = window.get()](glm::vec2 point) { return w->WindowToLogical(point); });
    app.SetDrawer([w = window.get(), r = renderer.get()](Scene& scene) {
        r->BeginFrame(*w);
        r->EndFrame();
        w->Present();
    });
    WireGame(app, options);
    app.Run();
    return 0;
}

}  // namespace tess
