/*
 * Keeps the process-wide list of framework components, which their constructors and destructors
 * maintain, along with the shutdown handler and the data path. Lookups walk a filtered copy of
 * that list.
 */
#include "framework/base/FrameworkComponent.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace tess {

namespace {
// A function-local static is built on first use, so it is ready even for a component constructed
// during static initialization.
std::vector<FrameworkComponent*>& Registered()
{
    static std::vector<FrameworkComponent*> list;
    return list;
}
Framework::ShutdownHandler& Handler()
{
    static Framework::ShutdownHandler handler;
    return handler;
}
std::string& DataPath()
{
    static std::string path = ".";
    return path;
}
}  // namespace

// The derived part does not exist yet at this point, so a dynamic_cast to the derived class, as in
// Get<T>, fails until its constructor runs.
FrameworkComponent::FrameworkComponent() { Framework::Register(this); }
FrameworkComponent::~FrameworkComponent() { Framework::Unregister(this); }

void Framework::Register(FrameworkComponent* c) { Registered().push_back(c); }
void Framework::Unregister(FrameworkComponent* c) { std::erase(Registered(), c); }

// Returns a copy in construction order, so registering a component during a walk can't invalidate
// the iteration. The pointers are not owned.
std::vector<FrameworkComponent*> Framework::Components()
{
    std::vector<FrameworkComponent*> alive;
    for (auto* c : Registered())
        if (c->IsAlive()) alive.push_back(c);
    return alive;
}

void Framework::Shutdown(ShutdownType type)
{
    Log::Info("Velmo Shutdown ({})", type == ShutdownType::Restart ? "restart"
                                     : type == ShutdownType::Quit  ? "quit"
                                                                   : "none");
    // With no handler set, the request is only logged.
    if (Handler()) Handler()(type);
}

void Framework::SetShutdownHandler(ShutdownHandler handler) { Handler() = std::move(handler); }

const std::string& Framework::PersistentDataPath() { return DataPath(); }
void Framework::SetPersistentDataPath(std::string path) { DataPath() = std::move(path); }

}  // namespace tess
