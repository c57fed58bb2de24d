// The last three steps of the start: preload (the config, every data table, the ad tables, the
// popup tasks, the audio tables, then the UI groups and the text map), the cloud sync, and the
// start of the player's data, which sends a new player straight into the first tutorial level.
#pragma once

#include "engine/core/Object.h"
#include "game/shell/procedures/ProcedureResources.h"

#include <map>
#include <string>

namespace CloudBackup::Runtime {
enum class EnumCloudBackupErrorCode : int;
}

namespace Tessary2 {

class ProcedurePreload final : public ProcedureBase {
public:
    static constexpr const char* kDefaultConfigName = "DefaultConfig";
    // Seconds the player has to read why the game cannot start before it closes.
    static constexpr float kExitDelay = 5;

    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnLoadSuccess(tess::Object* sender, tess::GameEventArgs& e);
    void OnLoadFailure(tess::Object* sender, tess::GameEventArgs& e);
    void Loaded(const std::string& assetName);
    // A downloaded copy that does not read is replaced by the package's; else the game stops.
    void Failed(const std::string& assetName, const std::string& error);
    bool ReadPackagedCopy(const std::string& assetName);
    void Stop(const std::string& assetName);

    std::map<std::string, bool> m_loadedFlag;
    std::map<std::string, std::string> m_tableOfAsset;  // data-table asset -> table name
    bool m_stopping = false;
    float m_stopAt = 0;
};

class ProcedureSyncCloudBackup final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    // The cloud manager's result codes that this step tells apart.
    static constexpr int kSyncFunctionInactive = 6;
    static constexpr int kAccountDeleting = 9;
    static constexpr int kAccountDeleted = 10;

    void LaunchDownload();
    void OnDownloadDataEvent(CloudBackup::Runtime::EnumCloudBackupErrorCode code);
    void OnDownloadData(int code);

    bool m_bIsSyncCloudBackupFinished = false;
    bool m_bIsDownloadDataFinished = false;
    bool m_waitingForPlayer = false;  // the account-deleting form is open
    float m_waitStart = 0;            // when the download in progress began, in procedure time
    ProcedureTimeoutReport m_timeout;
};

class ProcedureInitData final : public ProcedureBase {
public:
    static constexpr const char* FirstGuideLevelName = "mz2-landmarks-113";

    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_bFinished = false;
};

}  // namespace Tessary2
