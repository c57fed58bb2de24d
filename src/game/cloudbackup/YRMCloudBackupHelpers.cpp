/*
 * Supplies the game's answers to the cloud-backup package and builds the scene object that asks
 * for them. AddCloudBackup registers both helpers by name, then hangs settings, UI and manager
 * components on one node, each carrying the type name of its helper. From then on control comes in
 * through the overridden methods, which hold no state of their own and reach the game through the
 * GameEntry components. Those components are tested for null before use, so a call made without
 * them skips that part.
 */
#include "game/cloudbackup/YRMCloudBackupHelpers.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "framework/base/FrameworkComponent.h"
#include "game/analytics/KTData.h"
#include "game/data/CloudBackupUtility.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/SettingMgr.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <charconv>

namespace Tessary2 {

using CloudBackup::Runtime::EnumActionType;
using CloudBackup::Runtime::EnumCloudBackupErrorCode;

// -- custom logic --

int YRMCloudBackupCustomLogicHelper::ConvertBuildVersionStringToNumber(const std::string& version)
{
    // The whole text has to be one int: "120" gives 120, while "1.2.0" stops at the first dot and
    // gives 0. Empty text, leading spaces, a plus sign or a value too large for int give 0 as
    // well.
    int number = 0;
    auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), number);
    return error == std::errc() && end == version.data() + version.size() ? number : 0;
}

bool YRMCloudBackupCustomLogicHelper::IsSyncAvailable(const std::string& cloudVersion,
                                                      const std::string& currentVersion)
{
    // A backup from the same or an older build is accepted. With build 120 running, a cloud copy
    // from 118 passes and one from 121 is refused. A cloud version that does not parse compares as
    // 0.
    return ConvertBuildVersionStringToNumber(currentVersion) >= ConvertBuildVersionStringToNumber(cloudVersion);
}

namespace {
// The player sees the still splash instead of a screen coming apart.
void FreezeSplash()
{
    if (UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr)
        splash->ShowBackGround(false);
}
}  // namespace

// The splash is frozen before the shutdown starts, while its form can still be reached. QuitApp
// keeps the same order.
void YRMCloudBackupCustomLogicHelper::RestartApp()
{
    FreezeSplash();
    // The restart starts over from the splash scene.
    tess::Framework::Shutdown(tess::ShutdownType::Restart);
}

void YRMCloudBackupCustomLogicHelper::QuitApp()
{
    FreezeSplash();
    tess::Framework::Shutdown(tess::ShutdownType::Quit);
}

void YRMCloudBackupCustomLogicHelper::ArchiveLocalPlayerData()
{
    if (GameEntry::DataManager) GameEntry::DataManager->ArchiveLocalDataBaseFile();
}

// Counterpart of ArchiveLocalPlayerData: it brings back the database file set aside there. Both do
// nothing without a data manager, and the caller is not told.
void YRMCloudBackupCustomLogicHelper::ApplyArchivedLocalPlayerData()
{
    if (GameEntry::DataManager) GameEntry::DataManager->RecoverArchivedLocalDataBaseFile();
}

void YRMCloudBackupCustomLogicHelper::ChangeKtAccount()
{
    // The order matters: the social uid is uploaded as a user property while the old analytics
    // account is still signed in, and only then does Logout run. With no manager the uid is empty
    // text. Logout happens even when there is no data manager.
    auto* cloud = CloudBackup::Runtime::CloudBackupMgr::Current();
    std::string uid = cloud ? cloud->GetSocialAccountUid() : std::string();
    if (auto* data = GameEntry::DataManager) {
        auto& users = data->KtData().Users();
        users.Set().LoginToSocialAccount = NullableText(uid);
        users.Upload();
    }
    KTData::Logout();
    if (auto* data = GameEntry::DataManager) data->LevelProgresses().DeleteAllLevelProgress();
}

// -- UI --

void YRMCloudBackupUIHelper::ShowChoosePlayerDataUI(std::shared_ptr<CloudBackup::Runtime::PlayerBackupData> cloud,
                                                    std::shared_ptr<CloudBackup::Runtime::PlayerBackupData> local,
                                                    std::function<void(bool)> chooseDataCallback)
{
    if (!GameEntry::UI) return;
    // The form takes local before cloud, the reverse of this method's parameters. Both have the
    // same type, so the compiler would not notice a swap.
    UIExtension::OpenUIForm(
        GameEntry::UI, EnumUIForm::UIChoosePlayerDataForm,
        OpenChoosePlayerDataFormParam::Create(std::move(local), std::move(cloud), std::move(chooseDataCallback)));
}

std::string YRMCloudBackupUIHelper::DialogKey(EnumActionType actionType, EnumCloudBackupErrorCode code)
{
    // Expiry is tested before the action, so an expired sign-in gets its dialog even during
    // binding or download, where other failures stay silent.
    if (code == EnumCloudBackupErrorCode::AccountExpires) return "AccountExpired";
    if (actionType == EnumActionType::BindAccount || actionType == EnumActionType::Download) return {};
    return "SystemError";
}

void YRMCloudBackupUIHelper::ShowDialogUI(EnumActionType actionType, EnumCloudBackupErrorCode code, const std::string&)
{
    // Only the action and the code choose the text; the error message passed in is left unnamed
    // and never shown.
    std::string key = DialogKey(actionType, code);
    if (key.empty() || !GameEntry::UI) return;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UINotificationForm,
                            OpenNotificationFormParam::Create(Loc::Get(key), Loc::Get("Attention"), Loc::Get("Done"),
                                                              nullptr, std::string(), nullptr));
}

void YRMCloudBackupUIHelper::ShowLoadingBoxUI(EnumActionType, bool isShow)
{
    // While a request is out the player waits behind the loading box, which takes every touch.
    if (auto* builtin = GameEntry::BuiltinData) builtin->ShowLoadingBox(isShow);
}

// -- the scene's cloud-backup object --

void RegisterCloudBackupHelpers()
{
    // A local static runs its initialiser once, so later calls register nothing again.
    static const bool registered = [] {
        CloudBackup::Runtime::CloudBackupCustomLogic::RegisterType(YRMCloudBackupCustomLogicHelper::kFullTypeName, [] {
            return std::make_shared<YRMCloudBackupCustomLogicHelper>();
        });
        CloudBackup::Runtime::CloudBackupUtility::Assembly::RegisterComponent<YRMCloudBackupUIHelper>(
            YRMCloudBackupUIHelper::kFullTypeName);
        return true;
    }();
    (void)registered;
}

CloudBackup::Runtime::CloudBackupMgr* AddCloudBackup(tess::Node& parent)
{
    using namespace CloudBackup::Runtime;
    // Registration comes first, so the names are known before any component carrying them is
    // added.
    RegisterCloudBackupHelpers();
    auto* node = parent.CreateChild("CloudBackup");
    auto store = std::make_unique<SettingMgr>();
    // The helper name is set before the move into AddComponent, since the local pointer is null
    // afterwards.
    store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
    node->AddComponent(std::move(store));
    auto ui = std::make_unique<UIMgr>();
    ui->m_uiHelperTypeName = YRMCloudBackupUIHelper::kFullTypeName;
    node->AddComponent(std::move(ui));
    auto cloud = std::make_unique<CloudBackupMgr>();
    cloud->m_customLogicHelperTypeName = YRMCloudBackupCustomLogicHelper::kFullTypeName;
    // The manager goes on last, when settings and UI are already on the node. The returned pointer
    // is borrowed; ownership went in with the unique_ptr.
    return static_cast<CloudBackupMgr*>(node->AddComponent(std::move(cloud)));
}

}  // namespace Tessary2
