/*
 * Picks the scene that singletons live in, finds or builds objects there by path, and turns type
 * names into readable object names. Path lookup and root creation both go through LoadedScene, so
 * replacing the scene source redirects them together, and without a scene both return null.
 */
#include "game/foundation/Singleton.h"

#include "engine/app/Application.h"
#include "engine/scene/Scene.h"
#include "framework/base/GameFramework.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Pexil {

namespace {
std::function<tess::Scene*()>& SceneSource()
{
    // Local to the function, so it is constructed before its first use even when that comes from
    // another static's initialiser.
    static std::function<tess::Scene*()> source;
    return source;
}

tess::Node* FindTopLevel(tess::Node& root, const std::string& name)
{
    // A child already queued for destruction is passed over here, so a live one of the same name
    // wins; the deep search runs only when no direct child fits.
    for (auto& child : root.Children())
        if (child->Name() == name && !child->IsDestroyQueued()) return child.get();
    return root.FindDeep(name);
}
}  // namespace

tess::Scene* SceneSingleton::LoadedScene()
{
    // A source that is set decides alone: when it returns null, the application's scene is not
    // tried.
    if (SceneSource()) return SceneSource()();
    auto* app = tess::Application::Current();
    return app ? app->GetScene() : nullptr;
}

void SceneSingleton::SetSceneSource(std::function<tess::Scene*()> source) { SceneSource() = std::move(source); }

tess::Node* SceneRoot(tess::Scene& scene) { return &scene.Root(); }

tess::Node* SceneSingleton::NewRootObject(const std::string& name, bool dontDestroy)
{
    auto* scene = LoadedScene();
    if (!scene) return nullptr;
    auto* node = scene->Root().CreateChild(name);
    if (dontDestroy) tess::GameFramework::KeepAcrossRestart(*node);
    return node;
}

std::string SceneSingleton::Demangle(const char* name)
{
    int status = 0;
    // The text comes from malloc, hence the free below; on failure the raw name is returned.
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}

std::string SceneSingleton::StripNamespace(const std::string& name)
{
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

tess::Node* SceneObjectHelper::FindSceneObject(tess::Node*, std::string_view path, bool build, bool dontDestroy)
{
    if (path.empty()) return nullptr;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        // Empty segments are dropped: "/Managers//Push/" gives "Managers" and "Push".
        if (slash > start) segments.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (segments.empty()) return nullptr;
    auto* scene = SceneSingleton::LoadedScene();
    if (!scene) return nullptr;

    tess::Node* current = nullptr;
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto& name = segments[i];
        tess::Node* found = current ? current->Find(name) : FindTopLevel(scene->Root(), name);
        if (!found) {
            if (!build) return nullptr;
            // Only a first segment built here is marked to survive; an existing one keeps its
            // state.
            found = current ? current->CreateChild(name) : SceneSingleton::NewRootObject(name, dontDestroy && i == 0);
        }
        current = found;
    }
    return current;
}

void DestroyObjectNow(tess::Node& node)
{
    // Out of every lookup at once; the engine frees it at the end of the frame.
    node.SetActive(false);
    node.Destroy();
}

}  // namespace Pexil
