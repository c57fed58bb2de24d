// Components made by name, as layouts ask for them. Each layer registers its own types once at
// start-up (the engine's UI types register themselves on first use, in UiComponents.cpp).
// A static library drops unreferenced registration objects, so registration is always a call.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registering a name again replaces its factory.
    static void Register(std::string name, Factory factory);
    template <class T> static void Register(std::string name)
    {
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    // A new component whose TypeName() is `name`, or null for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
};

// Registers the engine's UI components (Image, Text, ...). Idempotent; the registry calls it.
void RegisterUiComponents();

}  // namespace tess
