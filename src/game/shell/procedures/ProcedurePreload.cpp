#include "game/shell/procedures/ProcedurePreload.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/config/ConfigEvents.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationEvents.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/audio/AudioCustomPlugin.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/data/tables/DataTableExtension.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/TaskManagerComponent.h"
#include "game/shell/procedures/ProcedureGame.h"
#include "game/shell/procedures/ProcedureMain.h"

namespace Tessary2 {

using CloudBackup::Runtime::CloudBackupMgr;

namespace {
// The table name before any "_" names the row class.
bool HasRowClass(const std::string& tableName)
{
    std::string rowClass = tableName.substr(0, tableName.find('_'));
    return DataTableExtension::FindRowClass(std::string(DataTableExtension::DataRowClassPrefixName) + rowClass) !=
           nullptr;
}
}  // namespace

void ProcedurePreload::OnEnter(ProcedureOwner&)
{
    auto* events = GameEntry::Event;
    events->Subscribe(tess::LoadConfigSuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
    events->Subscribe(tess::LoadConfigFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
    events->Subscribe(tess::LoadDataTableSuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
    events->Subscribe(tess::LoadDataTableFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
    events->Subscribe(tess::LoadDictionarySuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
    events->Subscribe(tess::LoadDictionaryFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
    m_loadedFlag.clear();
    m_tableOfAsset.clear();
    m_stopping = false;

    std::string config = AssetUtility::GetConfigAsset(kDefaultConfigName, false);
    m_loadedFlag[config] = false;
    GameEntry::Config->ReadData(config, 0, tess::UserData(this));

    if (GameEntry::BuiltinData) {
        for (auto& name : GameEntry::BuiltinData->GetDataTableNames()) {
            std::string asset = AssetUtility::GetDataTableAsset(name, false);
            m_loadedFlag[asset] = false;
            m_tableOfAsset[asset] = name;
            // A name without a row class would never report: it stops the start at once.
            if (!HasRowClass(name)) {
                Failed(asset, "no row class reads the table '" + name + "'");
                continue;
            }
            DataTableExtension::LoadDataTable(*GameEntry::DataTable, name, asset, tess::UserData(this));
        }
    }

    ADMgr::S().GetAdConfig().ReadDefaultAdConfig();
    if (GameEntry::TaskManager) GameEntry::TaskManager->InitTasks();
    Rizuvuvidi::AudioPlugin::Runtime::AudioCustomPlugin::Init();
}

void ProcedurePreload::OnLoadSuccess(tess::Object*, tess::GameEventArgs& e)
{
    if (auto* c = dynamic_cast<tess::LoadConfigSuccessEventArgs*>(&e); c && c->Data.Is(this))
        Loaded(c->ConfigAssetName);
    else if (auto* t = dynamic_cast<tess::LoadDataTableSuccessEventArgs*>(&e); t && t->Data.Is(this))
        Loaded(t->DataTableAssetName);
    else if (auto* d = dynamic_cast<tess::LoadDictionarySuccessEventArgs*>(&e); d && d->Data.Is(this))
        Loaded(d->DictionaryAssetName);
}

void ProcedurePreload::OnLoadFailure(tess::Object*, tess::GameEventArgs& e)
{
    if (auto* c = dynamic_cast<tess::LoadConfigFailureEventArgs*>(&e); c && c->Data.Is(this))
        Failed(c->ConfigAssetName, c->ErrorMessage);
    else if (auto* t = dynamic_cast<tess::LoadDataTableFailureEventArgs*>(&e); t && t->Data.Is(this))
        Failed(t->DataTableAssetName, t->ErrorMessage);
    else if (auto* d = dynamic_cast<tess::LoadDictionaryFailureEventArgs*>(&e); d && d->Data.Is(this))
        Failed(d->DictionaryAssetName, d->ErrorMessage);
}

void ProcedurePreload::Loaded(const std::string& assetName)
{
    if (m_loadedFlag.count(assetName)) m_loadedFlag[assetName] = true;
}

void ProcedurePreload::Failed(const std::string& assetName, const std::string& error)
{
    tess::Log::Error("Preload can not read '{}': {}", assetName, error);
    if (ReadPackagedCopy(assetName)) {
        Loaded(assetName);
        return;
    }
    Stop(assetName);
}

bool ProcedurePreload::ReadPackagedCopy(const std::string& assetName)
{
    auto* resources = GameEntry::Resource;
    if (!resources || resources->Mode() != tess::ResourceMode::Updatable) return false;
    // Only a copy that came from the server has a packaged one to fall back to.
    if (resources->AssetPath(assetName).string().rfind(resources->ReadWritePath().string(), 0) != 0) return false;
    const auto* entry = resources->PackageList().Find(assetName);
    if (!entry) return false;
    try {
        std::string text = tess::File::ReadText(resources->ReadOnlyPath() / entry->file);
        if (auto it = m_tableOfAsset.find(assetName); it != m_tableOfAsset.end()) {
            const auto* rowClass = DataTableExtension::FindRowClass(
                std::string(DataTableExtension::DataRowClassPrefixName) + it->second.substr(0, it->second.find('_')));
            if (!rowClass) return false;
            std::string own =
                it->second.find('_') == std::string::npos ? "" : it->second.substr(it->second.find('_') + 1);
            rowClass->destroy(*GameEntry::DataTable, own);
            rowClass->create(*GameEntry::DataTable, own).ParseData(text, tess::UserData(this), assetName);
        } else {
            GameEntry::Config->ParseData(text, assetName);
        }
        tess::Log::Warn("Preload read the packaged '{}' instead of the downloaded one.", assetName);
        return true;
    } catch (const std::exception& e) {
        tess::Log::Error("The packaged '{}' does not read either: {}", assetName, e.what());
        return false;
    }
}

void ProcedurePreload::Stop(const std::string& assetName)
{
    if (m_stopping) return;
    m_stopping = true;
    m_stopAt = tess::Time::RealTime() + kExitDelay;
    KWJni::ShowSystemAlert(Loc::Get("StartFailedTitle"), Loc::Get("StartFailedMessage") + "\n" + assetName,
                           Loc::Get("Exit"));
}

void ProcedurePreload::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (m_stopping) {
        if (tess::Time::RealTime() >= m_stopAt) tess::Framework::Shutdown(tess::ShutdownType::Quit);
        return;
    }
    for (auto& [name, loaded] : m_loadedFlag)
        if (!loaded) return;
    if (auto* groups = GameEntry::DataTable->GetDataTable<DRUIGroup>())
        for (auto* row : groups->GetAllDataRows()) GameEntry::UI->AddUIGroup(row->Name, row->Depth);
    LocalizationMgr::S().ReadLocalizationDataTable();
    ChangeState<ProcedureSyncCloudBackup>(owner);
}

void ProcedurePreload::OnLeave(ProcedureOwner&, bool)
{
    if (auto* events = GameEntry::Event) {
        events->Unsubscribe(tess::LoadConfigSuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
        events->Unsubscribe(tess::LoadConfigFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
        events->Unsubscribe(tess::LoadDataTableSuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
        events->Unsubscribe(tess::LoadDataTableFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
        events->Unsubscribe(tess::LoadDictionarySuccessEventArgs::EventId(), {this, &ProcedurePreload::OnLoadSuccess});
        events->Unsubscribe(tess::LoadDictionaryFailureEventArgs::EventId(), {this, &ProcedurePreload::OnLoadFailure});
    }
    KTData::Event::Send(
        KTData::Event::app_launch_time(tess::DateTime::Now(), static_cast<float>(tess::Time::RealTime())));
}

// -- cloud sync --

void ProcedureSyncCloudBackup::OnEnter(ProcedureOwner& owner)
{
    m_bIsDownloadDataFinished = false;
    m_waitStart = owner.CurrentStateTime();
    auto* cloud = CloudBackupMgr::Instance();
    if (RoGameConfig::IsCloudBackupOn() || (cloud && cloud->IsSyncActive()))
        LaunchDownload();
    else
        m_bIsSyncCloudBackupFinished = true;
}

void ProcedureSyncCloudBackup::LaunchDownload()
{
    m_bIsSyncCloudBackupFinished = false;
    m_bIsDownloadDataFinished = false;
    auto* cloud = CloudBackupMgr::Instance();
    if (!cloud) {
        m_bIsSyncCloudBackupFinished = true;
        return;
    }
    cloud->DownloadDataEvent.Remove(this, &ProcedureSyncCloudBackup::OnDownloadDataEvent);
    cloud->DownloadDataEvent.Add(this, &ProcedureSyncCloudBackup::OnDownloadDataEvent);
    cloud->DownloadData(false);
}

void ProcedureSyncCloudBackup::OnDownloadDataEvent(CloudBackup::Runtime::EnumCloudBackupErrorCode code)
{
    OnDownloadData(static_cast<int>(code));
}

void ProcedureSyncCloudBackup::OnDownloadData(int code)
{
    m_bIsDownloadDataFinished = true;
    if (auto* cloud = CloudBackupMgr::Current())
        cloud->DownloadDataEvent.Remove(this, &ProcedureSyncCloudBackup::OnDownloadDataEvent);
    if (code == kAccountDeleting) {
        tess::Ref<tess::Object> self(this);
        auto param = OpenAccountDeletingFormParam::Create([self, this](bool cancelled) {
            if (!self.Get()) return;
            if (cancelled) {
                // The second download has 40 seconds of its own.
                m_waitStart = GameEntry::Procedure ? GameEntry::Procedure->CurrentProcedureTime() : 0;
                m_timeout.Reset();
                LaunchDownload();
            } else {
                m_bIsSyncCloudBackupFinished = true;
            }
        });
        if (!UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIAccountDeletingForm, std::move(param)))
            m_bIsSyncCloudBackupFinished = true;
        m_waitingForPlayer = true;
        return;
    }
    if (code == kAccountDeleted) {
        // The account's data goes with it: wipe, put back what was archived while still bound,
        // and start over.
        if (auto* cloud = CloudBackupMgr::Current()) {
            cloud->DeleteCachesAndRestartApp(true, cloud->IsSyncActive(), true);
            return;
        }
    }
    m_bIsSyncCloudBackupFinished = true;
}

void ProcedureSyncCloudBackup::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (m_timeout.Check(owner, owner.CurrentStateTime() - m_waitStart) && !m_bIsDownloadDataFinished)
        m_bIsSyncCloudBackupFinished = true;
    if (m_bIsSyncCloudBackupFinished) ChangeState<ProcedureInitData>(owner);
}

void ProcedureSyncCloudBackup::OnLeave(ProcedureOwner&, bool)
{
    m_waitingForPlayer = false;
    if (auto* cloud = CloudBackupMgr::Current())
        cloud->DownloadDataEvent.Remove(this, &ProcedureSyncCloudBackup::OnDownloadDataEvent);
}

// -- the player's data --

void ProcedureInitData::OnEnter(ProcedureOwner&)
{
    if (GameEntry::DataManager) GameEntry::DataManager->OnAppLaunch();
    if (GameEntry::LevelData) GameEntry::LevelData->SubscribeEvent();
    m_bFinished = true;
    if (GameEntry::DataManager) GameEntry::DataManager->LaunchSucceed = true;
    // Purchases the store answered before now are paid into the data just loaded.
    if (GameEntry::IAPMgr) GameEntry::IAPMgr->OnPlayerDataLoaded();
}

void ProcedureInitData::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (!m_bFinished) return;
    m_bFinished = false;
    auto* data = GameEntry::DataManager;
    auto* levels = GameEntry::LevelData;
    bool newPlayer =
        data && data->GetGuideStep() == 0 && data->TotalGameWinCount() == 0 && data->TotalGameLoseCount() == 0;
    if (newPlayer && levels) {
        data->LaunchSucceed = true;
        levels->ProcessAllLevelResourceData(false);
        if (auto level = levels->GetLevelDataFormName(FirstGuideLevelName)) {
            // A new player starts in the first tutorial level, not on the main page.
            levels->StartGetAdAttributionInfo();
            auto& temp = data->CurLevelTempData();
            temp.Reset();
            temp.PuzzlePieceCount = ABTestMgr::S().AnyABTestVersionIsOn({"DailyBonus_1.3.0_B"}) ? 64 : 36;
            temp.EntranceType = EnumEntranceType::Library;
            temp.EntranceCategoryName.clear();
            temp.IsEnteringGame = true;
            temp.EnteringLevelName = level->PictureUniqueName;
            temp.PuzzleGenerationProgress = 0;
            temp.LevelGuideType = 1;
            owner.SetData<std::shared_ptr<LevelData>>("LevelData", level);
            ChangeState<ProcedureGenerateJigsawPuzzle>(owner);
            return;
        }
    }
    owner.SetData<bool>("IsLaunch", true);
    ChangeState<ProcedureMain>(owner);
}

}  // namespace Tessary2
