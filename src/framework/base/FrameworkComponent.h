// The framework's built-in components (event pool, procedures, UI, resources, settings, ...) are
// scene components derived from `FrameworkComponent`. Each registers itself while it lives, and
// the game's entry component collects them with `Framework::Get<T>()` into its static handles.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace tess {

class FrameworkComponent : public Component {
public:
    ~FrameworkComponent() override;

protected:
    FrameworkComponent();
};

enum class ShutdownType {
    None,     // only the framework's components go
    Restart,  // start over from the splash scene, in this process
    Quit,     // end the application
};

class Framework {
public:
    // The living registered component of type T (the first, when a scene holds two), or null.
    template <class T> static T* Get()
    {
        for (auto* c : Components())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    static std::vector<FrameworkComponent*> Components();

    // A request, carried out at the end of the frame by whoever runs the loop.
    static void Shutdown(ShutdownType type);
    using ShutdownHandler = std::function<void(ShutdownType)>;
    static void SetShutdownHandler(ShutdownHandler handler);

    // The player's data folder (settings, preferences, the resource folder, containers).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

private:
    friend class FrameworkComponent;
    static void Register(FrameworkComponent* c);
    static void Unregister(FrameworkComponent* c);
};

}  // namespace tess
