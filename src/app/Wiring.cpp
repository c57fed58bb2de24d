#include "app/Wiring.h"

#include "engine/app/Application.h"
#include "engine/io/Preferences.h"

#include <filesystem>

namespace tess {

void WireGame(Application& app, const AppOptions& options)
{
    Preferences::Open(std::filesystem::path(options.dataDir) / "preferences.json");
    app.SetSceneFactory([](Application&) { return std::make_unique<Scene>("Game"); });
}

}  // namespace tess
