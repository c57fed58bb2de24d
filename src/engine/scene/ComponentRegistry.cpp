/*
 * Keeps a map from type name to factory, filled with the UI types before its first use, and makes
 * components from it stamped with the name they were found under.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>

namespace tess {

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories()
{
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

void EnsureBuiltins()
{
    static bool done = false;
    if (done) return;
    // Set before the call: RegisterUiComponents registers through Register, which comes back here
    // and would otherwise recurse without end.
    done = true;
    RegisterUiComponents();
}
}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory)
{
    // The built-in types go in first, so that a caller's factory of the same name replaces theirs
    // instead of being overwritten later.
    EnsureBuiltins();
    Factories()[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name)
{
    EnsureBuiltins();
    auto it = Factories().find(name);
    if (it == Factories().end()) return nullptr;
    auto c = it->second();
    if (c) c->m_typeName = it->first;
    return c;
}

}  // namespace tess
