// The game's two helpers of the cloud-backup package: the custom logic (version test, restart,
// the database copy beside the archive, the change of analytics account) and the UI (the choice
// between cloud and local data, the few dialogs a player sees, the loading box). And the scene's
// cloud-backup object that uses them.
#pragma once

#include "game/cloudbackup/CloudBackupMgr.h"

#include <string_view>

namespace tess {
class Node;
}

namespace Tessary2 {

class YRMCloudBackupCustomLogicHelper final : public CloudBackup::Runtime::ICustomLogicHelper {
public:
    static constexpr const char* kFullTypeName = "Tessary2.YRMCloudBackupCustomLogicHelper";

    // A version is an integer version code; text that is not one counts as 0.
    static int ConvertBuildVersionStringToNumber(const std::string& version);
    bool IsSyncAvailable(const std::string& cloudVersion, const std::string& currentVersion) override;
    void RestartApp() override;
    void ArchiveLocalPlayerData() override;
    void ApplyArchivedLocalPlayerData() override;
    // Tells analytics the bound account, signs the analytics account out and drops the saved
    // progress of every level: the data that follows belongs to another account.
    void ChangeKtAccount() override;
    void QuitApp();
};

class YRMCloudBackupUIHelper final : public CloudBackup::Runtime::UIHelperBase {
public:
    static constexpr const char* kFullTypeName = "Tessary2.YRMCloudBackupUIHelper";
    static_assert(std::string_view(kFullTypeName) == CloudBackup::Runtime::UIMgr::kDefaultUIHelperTypeName);

    void ShowChoosePlayerDataUI(std::shared_ptr<CloudBackup::Runtime::PlayerBackupData> cloudPlayerData,
                                std::shared_ptr<CloudBackup::Runtime::PlayerBackupData> localPlayerData,
                                std::function<void(bool isChooseCloudData)> chooseDataCallback) override;
    // "AccountExpired" for an expired sign-in; "SystemError" for a failed guest login, upload,
    // deletion or cancellation; nothing for the other failures of binding and download.
    void ShowDialogUI(CloudBackup::Runtime::EnumActionType actionType,
                      CloudBackup::Runtime::EnumCloudBackupErrorCode code, const std::string& errorMsg) override;
    void ShowLoadingBoxUI(CloudBackup::Runtime::EnumActionType actionType, bool isShow) override;

    // The text key of the dialog for a result, empty when none is shown.
    static std::string DialogKey(CloudBackup::Runtime::EnumActionType actionType,
                                 CloudBackup::Runtime::EnumCloudBackupErrorCode code);
};

// Registers both helpers by name (once).
void RegisterCloudBackupHelpers();
// The scene's cloud-backup object under `parent`: the settings store over the game's storage
// helper, the UI manager with the game's UI helper, and the manager with the game's custom logic.
CloudBackup::Runtime::CloudBackupMgr* AddCloudBackup(tess::Node& parent);

}  // namespace Tessary2
