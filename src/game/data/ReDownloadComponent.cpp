/*
 * Walks one refresh through a chain of callbacks: StartReDownloadVersion sends the request, and
 * its answer leads to the version list, the resource check, the "Base" update and the table
 * reloads. Web answers and table loads arrive as events open to other senders, so this component
 * attaches itself as user data and its handlers ignore the rest. SubscribeEvents therefore has to
 * come before the start. m_iRemoteResourceVersion carries the server's version from the answer to
 * OnBaseUpdated, which stores it, and m_loadedFlag tracks the reloads still pending.
 */
#include "game/data/ReDownloadComponent.h"

#include "engine/core/DateTime.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/web/WebRequestComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/tables/DataTableExtension.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"

#include <cstdint>
#include <fmt/format.h>

namespace Tessary2 {

ReDownloadComponent::~ReDownloadComponent() = default;

void ReDownloadComponent::OnDestroy()
{
    // A pending retry is stopped first, and the handlers are unsubscribed so that no later event
    // calls into a destroyed component. The global pointer is cleared only if it still points
    // here, which leaves another registered component alone.
    CancelReDownload();
    UnsubscribeEvents();
    if (GameEntry::ReDownload == this) GameEntry::ReDownload = nullptr;
}

int ReDownloadComponent::DataTableVersion() const
{
    // With nothing stored, the build's own version counts as loaded. With build 120 and no entry
    // the result is 120; once a refresh has stored 125 it is 125.
    int build = GameEntry::BuiltinData ? GameEntry::BuiltinData->BuildInfo().InternalResourceVersion : 0;
    return GameEntry::Setting ? GameEntry::Setting->GetInt(kDataTableVersionKey, build) : build;
}

void ReDownloadComponent::SetDataTableVersion(int value)
{
    if (GameEntry::Setting) GameEntry::Setting->SetInt(kDataTableVersionKey, value);
}

void ReDownloadComponent::SubscribeEvents()
{
    // The flag is set only when there is an event component, so a call that came too early can be
    // repeated.
    if (m_bIsSubscribeEvents || !GameEntry::Event) return;
    m_bIsSubscribeEvents = true;
    GameEntry::Event->Subscribe(tess::WebRequestSuccessEventArgs::EventId(),
                                {this, &ReDownloadComponent::OnWebRequestSuccess});
    GameEntry::Event->Subscribe(tess::WebRequestFailureEventArgs::EventId(),
                                {this, &ReDownloadComponent::OnWebRequestFailure});
    GameEntry::Event->Subscribe(tess::LoadDataTableSuccessEventArgs::EventId(),
                                {this, &ReDownloadComponent::OnLoadDataTableSuccess});
}

void ReDownloadComponent::UnsubscribeEvents()
{
    if (!m_bIsSubscribeEvents) return;
    m_bIsSubscribeEvents = false;
    if (!GameEntry::Event) return;
    // The id and handler pairs must match those in SubscribeEvents; a handler added there needs
    // its counterpart here.
    GameEntry::Event->Unsubscribe(tess::WebRequestSuccessEventArgs::EventId(),
                                  {this, &ReDownloadComponent::OnWebRequestSuccess});
    GameEntry::Event->Unsubscribe(tess::WebRequestFailureEventArgs::EventId(),
                                  {this, &ReDownloadComponent::OnWebRequestFailure});
    GameEntry::Event->Unsubscribe(tess::LoadDataTableSuccessEventArgs::EventId(),
                                  {this, &ReDownloadComponent::OnLoadDataTableSuccess});
}

void ReDownloadComponent::StartReDownloadVersion()
{
    if (m_bIsReDownloading) return;
    m_bIsReDownloading = true;
    m_loadedFlag.clear();
    auto* resource = GameEntry::Resource;
    if (!resource) return;
    resource->SetResourceMode(resource->Mode());
    // The callbacks may run after this component is gone, so they test the reference before using
    // the raw pointer.
    tess::Ref<tess::Object> self(this);
    m_updateVersionListCallbacks.success = [this, self](const std::string&, const std::string&) {
        if (self.Get()) OnUpdateVersionListSuccess();
    };
    m_updateVersionListCallbacks.failure = [](const std::string&, const std::string&) {};
    RequestVersion();
}

void ReDownloadComponent::RequestVersion()
{
    if (!GameEntry::WebRequest || !GameEntry::Resource) return;
    // The time in seconds makes the address differ from one request to the next, so that a cache
    // on the way does not answer with an old record.
    auto seconds = static_cast<int64_t>(tess::DateTime::UtcNow().ToUnixSeconds());
    std::string url = fmt::format("{}AssetsVersion.txt?Time={}", GameEntry::Resource->UpdatePrefixUri(), seconds);
    GameEntry::WebRequest->AddWebRequest(url, std::nullopt, {}, 0, tess::UserData(this));
}

void ReDownloadComponent::CancelReDownload()
{
    // The source exists only while a wait is running, so calling this without one does nothing.
    if (!m_retryWait) return;
    m_retryWait->Cancel();
    m_retryWait.reset();
}

tess::Task<> ReDownloadComponent::RetryLater()
{
    // Stopping the earlier wait first keeps at most one retry pending.
    CancelReDownload();
    m_retryWait.emplace();
    // The token is held locally because m_retryWait may be reset or replaced while this coroutine
    // is suspended.
    tess::CancellationToken token = m_retryWait->Token();
    tess::Ref<tess::Object> self(this);
    try {
        // Real time, so a paused or slowed game clock does not stretch the wait.
        co_await tess::Delay(m_fReDownloadInterval, tess::TimeKind::Real, token);
    } catch (const tess::Error&) {
        // CancelReDownload clears m_retryWait itself, so a cancelled wait leaves it alone; by now
        // it may belong to a newer wait.
        co_return;
    }
    // Checked again after the delay, since the component may have been destroyed or the wait
    // cancelled between its end and this point.
    if (!self.Get() || token.IsCancelled()) co_return;
    m_retryWait.reset();
    RequestVersion();
}

void ReDownloadComponent::OnWebRequestFailure(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::WebRequestFailureEventArgs&>(e);
    if (!args.Data.Is(this)) return;
    // Detached because the event handler cannot wait; the coroutine guards its own lifetime. A
    // failed retry comes back here, which makes the loop.
    RetryLater().Detach();
}

void ReDownloadComponent::OnWebRequestSuccess(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::WebRequestSuccessEventArgs&>(e);
    if (!args.Data.Is(this)) return;
    auto info = VersionInfo::Parse(args.Bytes);
    // Only a failed request is retried. An answer that does not parse ends the refresh.
    if (!info) return;
    auto* resource = GameEntry::Resource;
    if (!resource) return;
    resource->SetRemoteVersionRequestFailed(false);
    m_iRemoteResourceVersion = info->InternalResourceVersion;
    // Both tests must pass to go on. With 120 loaded and 120 on the server the refresh stops at
    // once; with 125 on the server it continues only if the resource component also reports that
    // its version list needs the update.
    if (m_iRemoteResourceVersion == DataTableVersion() ||
        resource->CheckVersionList(m_iRemoteResourceVersion) != tess::CheckVersionListResult::NeedUpdate)
        return;
    resource->UpdateVersionList(info->VersionListLength, info->VersionListHashCode, info->VersionListCompressedLength,
                                info->VersionListCompressedHashCode, m_updateVersionListCallbacks);
}

void ReDownloadComponent::OnUpdateVersionListSuccess()
{
    CancelReDownload();
    tess::Ref<tess::Object> self(this);
    GameEntry::Resource->CheckResources([this, self](const tess::CheckResourcesResult&) {
        if (self.Get()) OnCheckResourcesComplete();
    });
}

void ReDownloadComponent::OnCheckResourcesComplete()
{
    auto group = GameEntry::Resource->GetResourceGroup("Base");
    // A group that is unknown or already complete ends the refresh here, with no table reloaded.
    if (!group || group->ready) return;
    tess::Ref<tess::Object> self(this);
    GameEntry::Resource->UpdateResources("Base", [this, self](const tess::ResourceGroupInfo& info, bool result) {
        if (self.Get()) OnBaseUpdated(info, result);
    });
}

void ReDownloadComponent::OnBaseUpdated(const tess::ResourceGroupInfo& group, bool result)
{
    if (!result || group.name != "Base") return;
    SetDataTableVersion(m_iRemoteResourceVersion);
    if (!GameEntry::BuiltinData || !GameEntry::DataTable) return;
    for (auto& name : GameEntry::BuiltinData->GetDataTableNames()) {
        std::string asset = AssetUtility::GetDataTableAsset(name, false);
        // Entered as pending before the reload is asked for, so that the success event finds its
        // asset in the map.
        m_loadedFlag[asset] = false;
        DataTableExtension::ReloadDataTable(*GameEntry::DataTable, name, asset, tess::UserData(this));
    }
}

void ReDownloadComponent::OnLoadDataTableSuccess(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::LoadDataTableSuccessEventArgs&>(e);
    if (!args.Data.Is(this)) return;
    // Looked up first, because the assignment below would otherwise add an asset that this refresh
    // is not waiting for.
    if (!m_loadedFlag.count(args.DataTableAssetName)) return;
    m_loadedFlag[args.DataTableAssetName] = true;
    // Only the last table gets past this loop. With three tables, the first two events still find
    // a false entry and return, and the third rebuilds. A table that never loads keeps its entry
    // false, so the rebuild does not run.
    for (auto& [asset, loaded] : m_loadedFlag)
        if (!loaded) return;
    LocalizationMgr::S().ReadLocalizationDataTable();
    if (GameEntry::LevelData) GameEntry::LevelData->ProcessAllLevelResourceData(true);
    KTData::Event::Send(KTData::Event::refresh_success());
}

}  // namespace Tessary2
