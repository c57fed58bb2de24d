/*
 * Loads scenes in a detached coroutine and tracks them by name in two maps, one for loads under
 * way with a dropped flag, one for placed nodes. `LoadScene` enters the name, and `Load` takes it
 * out again when the layout arrives, then places the node or reports a failure. `UnloadScene`
 * destroys a placed scene, or sets the flag of one under way.
 */
#include "framework/scene/SceneComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/LayoutAsset.h"

namespace tess {

Node* SceneComponent::GetScene(const std::string& sceneAssetName) const
{
    auto it = m_loaded.find(sceneAssetName);
    return it == m_loaded.end() ? nullptr : it->second.Get();
}

void SceneComponent::LoadScene(const std::string& sceneAssetName, int, const UserData& userData)
{
    if (sceneAssetName.empty())
        Throw(ErrorKind::Framework, "SceneComponent::LoadScene", "Scene asset name is invalid.");
    if (SceneIsLoaded(sceneAssetName) || SceneIsLoading(sceneAssetName))
        Throw(ErrorKind::Framework, "SceneComponent::LoadScene",
              "Scene asset '" + sceneAssetName + "' is already loaded or being loaded.");
    // Entered before the load starts, because `Load` reads and erases this entry. False means not
    // dropped.
    m_loading[sceneAssetName] = false;
    Load(sceneAssetName, userData).Detach();
}

// Takes its arguments by value: the detached coroutine outlives the call that started it, and
// references could dangle.
Task<> SceneComponent::Load(std::string sceneAssetName, UserData userData)
{
    double started = Time::RealTime();
    std::unique_ptr<Node> node;
    std::string error;
    try {
        node = co_await (m_loader ? m_loader(sceneAssetName) : LoadLayoutAsset(sceneAssetName));
        if (!node) error = "The layout '" + sceneAssetName + "' is empty.";
    } catch (const Error& e) {
        // A cancelled load passes the exception on and fires no failure event.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    bool dropped = m_loading[sceneAssetName];
    m_loading.erase(sceneAssetName);
    // A load that failed by itself keeps its own message. The node of a dropped one was never
    // placed, and is freed with `node`.
    if (dropped && error.empty()) error = "The scene '" + sceneAssetName + "' was unloaded while it loaded.";
    if (!error.empty()) {
        Log::Warn("Load scene failure, asset name '{}', error message '{}'.", sceneAssetName, error);
        auto e = LoadSceneFailureEventArgs::Acquire();
        e->SceneAssetName = sceneAssetName;
        e->ErrorMessage = error;
        e->Data = userData;
        FireEvent(this, std::move(e));
        co_return;
    }
    auto update = LoadSceneUpdateEventArgs::Acquire();
    update->SceneAssetName = sceneAssetName;
    update->Progress = 1;
    update->Data = userData;
    FireEvent(this, std::move(update));
    m_loaded[sceneAssetName] = GetNode().AddChild(std::move(node));
    auto e = LoadSceneSuccessEventArgs::Acquire();
    e->SceneAssetName = sceneAssetName;
    e->Duration = static_cast<float>(Time::RealTime() - started);
    e->Data = userData;
    FireEvent(this, std::move(e));
}

void SceneComponent::UnloadScene(const std::string& sceneAssetName, const UserData& userData)
{
    // Fetched before the entry is erased, as the lookup goes through it.
    Node* scene = GetScene(sceneAssetName);
    m_loaded.erase(sceneAssetName);
    if (auto it = m_loading.find(sceneAssetName); it != m_loading.end()) {
        // Its load ends failed when it arrives; the scene is gone as far as anyone can see.
        it->second = true;
    } else if (!scene) {
        auto e = UnloadSceneFailureEventArgs::Acquire();
        e->SceneAssetName = sceneAssetName;
        e->Data = userData;
        FireEvent(this, std::move(e));
        return;
    }
    if (scene) scene->Destroy();
    auto e = UnloadSceneSuccessEventArgs::Acquire();
    e->SceneAssetName = sceneAssetName;
    e->Data = userData;
    FireEvent(this, std::move(e));
}

}  // namespace tess
