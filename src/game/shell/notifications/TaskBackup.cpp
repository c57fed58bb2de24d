/*
 * Turns wins, purchases and returns to the main page into cloud transfers. OnStart fixes the
 * switch that the upload and the return to the main page ask. Each transfer subscribes a handler
 * to the cloud manager's event before it starts, and that handler unsubscribes itself when the
 * result arrives and passes the code to HandleResult.
 */
#include "game/analytics/RoAppConfig.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"
#include "game/shell/notifications/BackgroundTasks.h"

namespace Tessary2 {

using CloudBackup::Runtime::CloudBackupMgr;
using CloudBackup::Runtime::EnumCloudBackupErrorCode;

namespace {
int WinCount() { return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0; }
}  // namespace

TaskBackup::TaskBackup()
{
    taskId = eTaskID::TaskBackup;
    taskName = "TaskBackup";
}

TaskBackup::~TaskBackup()
{
    // The cloud manager may outlive the task manager.
    if (auto* cloud = CloudBackupMgr::Current()) {
        cloud->UploadDataEvent.Remove(this, &TaskBackup::OnUploadData);
        cloud->DownloadDataEvent.Remove(this, &TaskBackup::OnDownloadData);
    }
}

void TaskBackup::OnStart()
{
    auto* cloud = CloudBackupMgr::Current();
    // Read once per start: a later change of the configuration or of the sync state has no effect
    // until OnStart runs again.
    m_bIsCloudBackupOn = RoGameConfig::IsCloudBackupOn() || (cloud && cloud->IsSyncActive());
}

void TaskBackup::OnLevelUp()
{
    int wins = WinCount();
    // Uploads at 1, 3, 6, 9 wins and so on. The test for more than 0 matters because 0 % 3 is also
    // 0, and WinCount gives 0 without a data manager.
    if (wins == 1 || (wins > 0 && wins % 3 == 0)) UploadPlayerBackupData();
}

void TaskBackup::OnPurchaseSucceed() { UploadPlayerBackupData(); }

void TaskBackup::UploadPlayerBackupData()
{
    if (!m_bIsCloudBackupOn) return;
    auto* cloud = CloudBackupMgr::Instance();
    if (!cloud) return;
    // Removing first keeps the handler subscribed once, even if an earlier upload has not reported
    // yet.
    cloud->UploadDataEvent.Remove(this, &TaskBackup::OnUploadData);
    cloud->UploadDataEvent.Add(this, &TaskBackup::OnUploadData);
    cloud->UploadData(false);
}

void TaskBackup::ShowBackToHomeNotificationUI(TaskProcessFinishedCallback callback)
{
    showBackToHomeNotificationUICallback = std::move(callback);
    int wins = WinCount();
    // The last count starts at 0, so a player with 7 wins downloads on the first return; at 8 the
    // difference is 1 and nothing happens, at 9 it is 2 and the next download starts.
    if (!m_bIsCloudBackupOn || wins - m_iLastTotalGameWinCount <= 1) return;
    m_iLastTotalGameWinCount = wins;
    DownloadPlayerBackupData();
}

void TaskBackup::DownloadPlayerBackupData()
{
    // Does not ask the backup switch itself; ShowBackToHomeNotificationUI has done so before
    // calling.
    auto* cloud = CloudBackupMgr::Instance();
    if (!cloud) return;
    cloud->DownloadDataEvent.Remove(this, &TaskBackup::OnDownloadData);
    cloud->DownloadDataEvent.Add(this, &TaskBackup::OnDownloadData);
    cloud->DownloadData(false);
}

void TaskBackup::OnUploadData(EnumCloudBackupErrorCode code)
{
    if (auto* cloud = CloudBackupMgr::Current()) cloud->UploadDataEvent.Remove(this, &TaskBackup::OnUploadData);
    HandleResult(code);
}

void TaskBackup::OnDownloadData(EnumCloudBackupErrorCode code)
{
    if (auto* cloud = CloudBackupMgr::Current()) cloud->DownloadDataEvent.Remove(this, &TaskBackup::OnDownloadData);
    HandleResult(code);
}

void TaskBackup::HandleResult(EnumCloudBackupErrorCode code)
{
    // Only these two codes lead to an action; any other result ends here silently.
    if (code == EnumCloudBackupErrorCode::AccountDeleted) {
        if (auto* cloud = CloudBackupMgr::Current()) cloud->DeleteCachesAndRestartApp(true, true, true);
    } else if (code == EnumCloudBackupErrorCode::AccountDeleting) {
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIAccountDeletingForm);
    }
}

}  // namespace Tessary2
