// The game's helpers of the cloud backup: which results a player sees a dialog for, how versions
// compare, and the scene's cloud-backup object wired with them.
#include "game/data/SettingStoreFixture.h"

#include "game/cloudbackup/YRMCloudBackupHelpers.h"

using namespace CloudBackup::Runtime;
using Tessary2::YRMCloudBackupCustomLogicHelper;
using Tessary2::YRMCloudBackupUIHelper;
using Action = EnumActionType;
using Code = EnumCloudBackupErrorCode;

// DialogKey tests for an expired sign-in first, whatever the action. Other failures give a key
// unless the action is a bind or a download, and an empty key means that no dialog is shown.
TEST(YRMCloudBackupHelpers, OnlyAnExpiredSignInOrAFailureOutsideBindAndDownloadShowsADialog)
{
    const std::tuple<Action, Code, const char*> cases[] = {
        {Action::BindAccount, Code::AccountExpires, "AccountExpired"},
        {Action::Upload, Code::AccountExpires, "AccountExpired"},
        {Action::Download, Code::AccountExpires, "AccountExpired"},
        {Action::BindAccount, Code::SystemError, ""},
        {Action::BindAccount, Code::InvalidToken, ""},
        {Action::Download, Code::SystemError, ""},
        {Action::DeviceLogin, Code::CreateGuestUserFailed, "SystemError"},
        {Action::Upload, Code::SystemError, "SystemError"},
        {Action::DeleteAccount, Code::SystemError, "SystemError"},
        {Action::CancelDeleteAccount, Code::SystemError, "SystemError"},
    };
    for (auto [action, code, key] : cases)
        EXPECT_EQ(YRMCloudBackupUIHelper::DialogKey(action, code), key)
            << "action " << int(action) << ", code " << int(code);
}

// The cloud's version comes first and the app's second; sync is allowed while the app is at least
// as new.
TEST(YRMCloudBackupHelpers, VersionCodesCompareAsIntegers)
{
    YRMCloudBackupCustomLogicHelper logic;
    EXPECT_TRUE(logic.IsSyncAvailable("", "105")) << "no cloud version yet";
    // The dotted form counts as 0 and 105 >= 0 holds, so such a version does not block the player.
    EXPECT_TRUE(logic.IsSyncAvailable("1.0.5", "105")) << "not a version code: 0";
    EXPECT_TRUE(logic.IsSyncAvailable("105", "105"));
    EXPECT_FALSE(logic.IsSyncAvailable("106", "105"));
    // As text "99" sorts after "105", so this case fails if the comparison stops being numeric.
    EXPECT_TRUE(logic.IsSyncAvailable("99", "105"));
}

// Adds nothing to the base fixture; the separate name groups the scene test under its own suite.
class CloudBackupSceneTest : public SettingStoreTest {};

TEST_F(CloudBackupSceneTest, TheSceneObjectUsesTheGamesHelpersAndStore)
{
    // Clears account records left in memory by earlier tests before the manager is built.
    UserMgr::Reload();
    auto* cloud = Tessary2::AddCloudBackup(m_scene->Root());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(CloudBackupMgr::Instance(), cloud);
    ASSERT_NE(cloud->Setting(), nullptr);
    EXPECT_EQ(SettingMgr::Instance(), cloud->Setting());
    ASSERT_NE(cloud->UIMgr(), nullptr);
    EXPECT_NE(dynamic_cast<YRMCloudBackupUIHelper*>(cloud->UIMgr()->m_uiHelperBase), nullptr);
    // AddCloudBackup installs the logic helper as well, not just the components on the node.
    EXPECT_NE(dynamic_cast<YRMCloudBackupCustomLogicHelper*>(CloudBackupCustomLogic::Helper()), nullptr);
    EXPECT_NO_THROW(cloud->UIMgr()->ShowDialogUI(Action::Upload, Code::SystemError, "")) << "no UI yet: nothing";
    // The helper is static and would otherwise stay installed for the tests that follow.
    CloudBackupCustomLogic::SetCustomLogicHelper(nullptr);
}
