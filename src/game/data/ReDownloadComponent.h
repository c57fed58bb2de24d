// The in-game resource refresh: a first launch that ran without the resource server asks it again
// in the background, while the player is already playing, for its version record; then updates
// the version list and the "Base" group, reloads every data table and rebuilds the catalogue.
// A refresh runs at most once per game scene; its requests retry every 30 seconds until one is
// answered, and any later step that fails ends it quietly with the tables of the start kept.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/resource/ResourceComponent.h"

#include <map>
#include <optional>
#include <string>

namespace tess {
class GameEventArgs;
class Object;
}  // namespace tess

namespace Tessary2 {

class ReDownloadComponent final : public tess::Component {
public:
    static constexpr const char* kDataTableVersionKey = "DataTableVersion";

    ~ReDownloadComponent() override;

    // Once per component: the web-request answers and the table loads.
    void SubscribeEvents();
    // Starts the refresh; nothing while one has been started in this scene.
    void StartReDownloadVersion();
    // Stops a pending retry wait.
    void CancelReDownload();

    // The server's resource version whose data tables were last reloaded; absent, the build's.
    int DataTableVersion() const;
    void SetDataTableVersion(int value);

    bool IsReDownloading() const { return m_bIsReDownloading; }

protected:
    void OnDestroy() override;

private:
    void RequestVersion();
    tess::Task<> RetryLater();
    void OnWebRequestSuccess(tess::Object* sender, tess::GameEventArgs& e);
    void OnWebRequestFailure(tess::Object* sender, tess::GameEventArgs& e);
    void OnLoadDataTableSuccess(tess::Object* sender, tess::GameEventArgs& e);
    void OnUpdateVersionListSuccess();
    void OnCheckResourcesComplete();
    void OnBaseUpdated(const tess::ResourceGroupInfo& group, bool result);
    void UnsubscribeEvents();

    float m_fReDownloadInterval = 30;
    tess::UpdateVersionListCallbacks m_updateVersionListCallbacks;
    std::map<std::string, bool> m_loadedFlag;
    int m_iRemoteResourceVersion = 0;
    bool m_bIsReDownloading = false;
    bool m_bIsSubscribeEvents = false;
    std::optional<tess::CancellationSource> m_retryWait;
};

}  // namespace Tessary2
