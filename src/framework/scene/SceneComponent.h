// Scenes added to the running one: each is a layout asset placed under this component's node,
// known by its asset name. Loading and unloading are asynchronous and end with a success or a
// failure event; a scene is loaded at most once at a time.
#pragma once

#include "engine/core/Task.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tess {

class LoadSceneSuccessEventArgs final : public EventArgs<LoadSceneSuccessEventArgs> {
public:
    std::string SceneAssetName;
    float Duration = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class LoadSceneFailureEventArgs final : public EventArgs<LoadSceneFailureEventArgs> {
public:
    std::string SceneAssetName;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

// The scene's layout has loaded (progress 1); placing it follows.
class LoadSceneUpdateEventArgs final : public EventArgs<LoadSceneUpdateEventArgs> {
public:
    std::string SceneAssetName;
    float Progress = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class UnloadSceneSuccessEventArgs final : public EventArgs<UnloadSceneSuccessEventArgs> {
public:
    std::string SceneAssetName;
    UserData Data;
    void Clear() override { Data = {}; }
};

class UnloadSceneFailureEventArgs final : public EventArgs<UnloadSceneFailureEventArgs> {
public:
    std::string SceneAssetName;
    UserData Data;
    void Clear() override { Data = {}; }
};

class SceneComponent final : public FrameworkComponent {
public:
    bool SceneIsLoaded(const std::string& sceneAssetName) const { return m_loaded.count(sceneAssetName) > 0; }
    bool SceneIsLoading(const std::string& sceneAssetName) const { return m_loading.count(sceneAssetName) > 0; }
    // The scene's root node, while it is loaded.
    Node* GetScene(const std::string& sceneAssetName) const;

    // Throws Error(Framework) for an empty name or a scene that is loaded or loading.
    void LoadScene(const std::string& sceneAssetName, int priority = 0, const UserData& userData = {});
    // A scene that is not loaded fails (the failure event); one still loading is dropped as it
    // arrives, and its load ends failed.
    void UnloadScene(const std::string& sceneAssetName, const UserData& userData = {});

    // Where a scene's layout comes from: by default the resource system's asset of that name.
    using SceneLoader = std::function<Task<std::unique_ptr<Node>>(const std::string& assetName)>;
    void SetSceneLoader(SceneLoader loader) { m_loader = std::move(loader); }

private:
    Task<> Load(std::string sceneAssetName, UserData userData);

    std::map<std::string, Ref<Node>> m_loaded;
    std::map<std::string, bool> m_loading;  // name -> dropped
    SceneLoader m_loader;
};

}  // namespace tess
