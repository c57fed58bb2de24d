#include "app/Wiring.h"

#include "engine/app/Application.h"

namespace tess {

void WireGame(Application& app, const AppOptions& options)
{
    app.SetSceneFactory([](Application&) { return std::make_unique<Scene>("Game"); });
}

}  // namespace tess
