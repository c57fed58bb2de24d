// Awaitable forms of the framework's callback- and event-driven operations: loading an asset,
// opening a form, waiting for a form to close, showing an entity, loading and unloading a scene,
// reading a dictionary, downloading a file and sending a web request. Each starts at once, is
// tracked by a pooled record, and is settled by a step that runs once a frame at the end of the
// frame; the awaiting code resumes on the main thread with a result, an error (Error(Framework)
// carrying the reported message) or a cancellation (Error(Cancelled)). The framework's assets
// have no dependencies: the dependency callbacks are taken and never called.
//
// The launch procedure calls `SubscribeEvent` once the framework runs and `UnsubscribeEvent` at
// shutdown; while not subscribed, pending operations end cancelled at their next step (all but
// the web request with form fields and the close wait). Downloads and web requests do not fail:
// they complete with `IsError` and the message. There are no time-outs.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/io/Bytes.h"
#include "framework/base/ReferencePool.h"
#include "framework/base/UserData.h"
#include "framework/resource/Asset.h"
#include "framework/web/WebRequestComponent.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace tess {
class ResourceComponent;
class UIComponent;
class UIForm;
class LocalizationComponent;
class EntityComponent;
class EntityLogic;
class SceneComponent;
}  // namespace tess

namespace Tessary2 {

using ProgressCallback = std::function<void(float progress)>;
using DependencyAssetCallback = std::function<void(const std::string& dependencyAssetName)>;

// -- tracking records (from the reference pool) --
struct DownloadEventData final : tess::IReference {
    std::function<void(int64_t)> UpdateEvent;
    std::function<void(int64_t)> StartEvent;
    bool IsError = false;
    std::string ErrorMessage;
    int64_t DownloadLength = 0;
    bool IsFinished = false;
    void Clear() override { *this = {}; }
};
// What the records of loads that report their progress share.
struct ProgressEventData : tess::IReference {
    ProgressCallback UpdateEvent;
    bool IsError = false;
    std::string ErrorMessage;
    DependencyAssetCallback DependencyAssetEvent;
};
struct ReadDataEventData final : ProgressEventData {
    bool IsFinished = false;
    void Clear() override { *this = {}; }
};
struct ShowEntityEventData final : ProgressEventData {
    void Clear() override { *this = {}; }
};
struct LoadSceneEventData final : ProgressEventData {
    bool IsFinished = false;
    void Clear() override { *this = {}; }
};
struct UnloadSceneEventData final : tess::IReference {
    bool IsError = false;
    std::string ErrorMessage;
    bool IsFinished = false;
    void Clear() override { *this = {}; }
};
struct OpenUIFormEventData final : ProgressEventData {
    void Clear() override { *this = {}; }
};
struct WebRequestEventData final : tess::IReference {
    std::function<void()> StartEvent;
    bool IsError = false;
    std::string ErrorMessage;
    std::string Bytes;
    bool IsFinished = false;
    void Clear() override { *this = {}; }
};

// -- results --
struct WebRequestResult {
    std::string Bytes;  // the response body
    bool IsError = false;
    std::string ErrorMessage;
    static WebRequestResult Create(std::string bytes) { return {std::move(bytes), false, {}}; }
    static WebRequestResult CreateFailure(std::string errorMessage) { return {{}, true, std::move(errorMessage)}; }
};
struct DownloadResult {
    bool IsError = false;
    std::string ErrorMessage;
    int64_t DownloadLength = 0;
    static DownloadResult Create(int64_t downloadLength) { return {false, {}, downloadLength}; }
    static DownloadResult CreateFailure(std::string errorMessage) { return {true, std::move(errorMessage), 0}; }
};

class Awaitable {
public:
    static bool IsValid() { return s_IsValid; }
    // Empties the maps of operations in flight (they outlive a restart; close waits are let go),
    // subscribes the
    // completion handlers to the running event component and makes the operations valid.
    static void SubscribeEvent();
    static void UnsubscribeEvent() { s_IsValid = false; }

    // A cancellation does not stop the load: the task ends cancelled once the load has finished,
    // and the loaded asset is unloaded. An asset of another class is unloaded and fails the task.
    template <class T = tess::Asset>
    static tess::Task<std::shared_ptr<T>> LoadAssetAsync(tess::ResourceComponent* resource, std::string assetName,
                                                         int priority = 0, tess::CancellationToken token = {},
                                                         int updateRetryCount = 3, ProgressCallback progress = nullptr,
                                                         DependencyAssetCallback dependency = nullptr)
    {
        auto asset = co_await LoadAsset(
            resource, std::move(assetName), priority, token, updateRetryCount, std::move(progress),
            std::move(dependency), [](const tess::AssetRef& a) { return dynamic_cast<T*>(a.get()) != nullptr; },
            TypeName(typeid(T)));
        co_return std::static_pointer_cast<T>(asset);
    }
    // The opened form; a form that the framework refuses or someone closes while loading ends
    // cancelled. Cancelling closes it.
    static tess::Task<tess::UIForm*> OpenUIFormAsync(tess::UIComponent* ui, std::string uiFormAssetName,
                                                     std::string uiGroupName, int priority, bool pauseCoveredUIForm,
                                                     tess::UserData userData, tess::CancellationToken token = {},
                                                     ProgressCallback progress = nullptr,
                                                     DependencyAssetCallback dependency = nullptr);
    // Done at once when no form has that serial id; every waiter on one form shares one wait.
    static tess::Task<> WaitUIFormClose(tess::UIComponent* ui, int serialId);
    // The shown entity; one that the component refuses or someone hides while loading ends
    // cancelled. Cancelling hides it.
    static tess::Task<tess::EntityLogic*> ShowEntityAsync(tess::EntityComponent* entity, int entityId,
                                                          std::string entityLogicType, std::string entityAssetName,
                                                          std::string entityGroupName, int priority,
                                                          tess::UserData userData, tess::CancellationToken token = {},
                                                          ProgressCallback progress = nullptr,
                                                          DependencyAssetCallback dependency = nullptr);
    static tess::Task<> LoadSceneAsync(tess::SceneComponent* scene, std::string sceneAssetName, int priority = 0,
                                       ProgressCallback progress = nullptr,
                                       DependencyAssetCallback dependency = nullptr);
    // Fails with "Unload scene {name} failure." for a scene that is not loaded.
    static tess::Task<> UnLoadSceneAsync(tess::SceneComponent* scene, std::string sceneAssetName);
    static tess::Task<> ReadDataAsync(tess::LocalizationComponent* localization, std::string dictionaryAssetName,
                                      int priority = 0, ProgressCallback progress = nullptr,
                                      DependencyAssetCallback dependency = nullptr);
    static tess::Task<DownloadResult> DownloadAsync(tess::DownloadComponent* download, std::string downloadPath,
                                                    std::string downloadUri, std::string tag = {}, int priority = 0,
                                                    tess::CancellationToken token = {},
                                                    std::function<void(int64_t)> start = nullptr,
                                                    std::function<void(int64_t)> update = nullptr);
    // A GET, or a POST of the form's fields. Cancelling removes the request.
    static tess::Task<WebRequestResult> WebRequestAsync(tess::WebRequestComponent* web, std::string webRequestUri,
                                                        std::optional<tess::WebRequestComponent::FormFields> form,
                                                        std::string tag = {}, int priority = 0,
                                                        tess::CancellationToken token = {},
                                                        std::function<void()> start = nullptr);
    // A POST of raw bytes.
    static tess::Task<WebRequestResult> WebRequestAsync(tess::WebRequestComponent* web, std::string webRequestUri,
                                                        tess::Bytes postData, std::string tag = {}, int priority = 0,
                                                        tess::CancellationToken token = {},
                                                        std::function<void()> start = nullptr);

    // Operations in flight (tests).
    static size_t OpenFormsInFlight();
    static size_t EntityShowsInFlight();
    static size_t CloseWaitsInFlight();

private:
    static tess::Task<tess::AssetRef> LoadAsset(tess::ResourceComponent* resource, std::string assetName, int priority,
                                                tess::CancellationToken token, int updateRetryCount,
                                                ProgressCallback progress, DependencyAssetCallback dependency,
                                                std::function<bool(const tess::AssetRef&)> isType,
                                                std::string typeName);
    static tess::Task<WebRequestResult> StartWebRequest(tess::WebRequestComponent* web, std::string uri,
                                                        std::optional<std::string> body,
                                                        std::optional<tess::WebRequestComponent::FormFields> form,
                                                        std::string tag, int priority, tess::CancellationToken token,
                                                        std::function<void()> start);
    static std::string TypeName(const std::type_info& type);

    static inline bool s_IsValid = false;
};

}  // namespace Tessary2
