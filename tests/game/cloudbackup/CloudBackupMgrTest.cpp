/*
 * Checks the cloud-backup manager in cases it can decide without waiting for the cloud, on a scene
 * that holds a second store next to the one of the base fixture. Account records, the deletion
 * time and the cloud version all live in the preferences; the tests write them there or through
 * the managers, then read the outcome from the manager. Init has to run before IsSyncAvailable
 * means anything, and UserMgr::Reload before records written straight to the preferences are seen.
 * The last test covers how UIMgr picks its helper.
 */
#include "game/data/SettingStoreFixture.h"

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/io/Native.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/cloudbackup/YRMCloudBackupHelpers.h"

using namespace CloudBackup::Runtime;

namespace {

// Unlike a launch of the game, SetUp does not call Init. Tests that depend on the app version call
// it themselves, after preparing the preferences it reads.
class CloudBackupMgrTest : public SettingStoreTest {
protected:
    void SetUp() override
    {
        SettingStoreTest::SetUp();
        tess::device::DeviceConfig config;
        config.cloudFolder = (m_dir / "cloud").string();
        m_device = std::make_shared<tess::device::DesktopDevice>(config, (m_dir / "device").string());
        tess::device::InstallAll(*m_device);
        tess::Native::SetBridge(m_device);
        UserMgr::Reload();
        auto* node = m_scene->Root().CreateChild("CloudBackup");
        // The store goes on the node first, since the manager takes the store of its own node as
        // its Setting().
        m_cloudStore = NewStoreOn(*node);
        m_cloud = node->AddComponent<CloudBackupMgr>();
    }
    void TearDown() override
    {
        SettingStoreTest::TearDown();
        tess::Native::Reset();
        m_device.reset();
    }
    // The helper's type name is filled in before the component is added, so the store already has
    // it when it joins the node.
    SettingMgr* NewStoreOn(tess::Node& node)
    {
        auto store = std::make_unique<SettingMgr>();
        store->m_settingHelperTypeName = Tessary2::YRMCloudBackupSettingHelper::kFullTypeName;
        return static_cast<SettingMgr*>(node.AddComponent(std::move(store)));
    }
    // The results of one upload and one download.
    std::pair<EnumCloudBackupErrorCode, EnumCloudBackupErrorCode> Answers()
    {
        // No frame is run between the calls and the count, so an answer that arrived later would
        // fail the test. Upload is called first, which makes got[0] its result and got[1] that of
        // the download. On a wrong count the pair of None matches none of the expected pairs.
        std::vector<EnumCloudBackupErrorCode> got;
        tess::Connection up = m_cloud->UploadDataEvent.Connect([&](EnumCloudBackupErrorCode c) { got.push_back(c); });
        tess::Connection down =
            m_cloud->DownloadDataEvent.Connect([&](EnumCloudBackupErrorCode c) { got.push_back(c); });
        m_cloud->UploadData(false);
        m_cloud->DownloadData(false);
        up.Disconnect();
        down.Disconnect();
        EXPECT_EQ(got.size(), 2u) << "each answers at once";
        return got.size() == 2 ? std::pair{got[0], got[1]}
                               : std::pair{EnumCloudBackupErrorCode::None, EnumCloudBackupErrorCode::None};
    }

    std::shared_ptr<tess::device::DesktopDevice> m_device;
    SettingMgr* m_cloudStore = nullptr;
    CloudBackupMgr* m_cloud = nullptr;
};

}  // namespace

// Two stores exist here, m_store from the base fixture and the manager's own. Code that goes
// through SettingMgr::Instance() must reach the second, or it would change values that the backup
// does not read.
TEST_F(CloudBackupMgrTest, TheGameReachesTheStoreOfTheCloudManager)
{
    EXPECT_NE(m_store, m_cloudStore);
    EXPECT_EQ(CloudBackupMgr::Instance(), m_cloud);
    EXPECT_EQ(m_cloud->Setting(), m_cloudStore);
    EXPECT_EQ(SettingMgr::Instance(), m_cloudStore);
}

TEST_F(CloudBackupMgrTest, WithoutABoundAccountUploadAndDownloadAnswerFromTheDeletionTime)
{
    using Code = EnumCloudBackupErrorCode;
    EXPECT_EQ(Answers(), std::pair(Code::SyncFunctionInactive, Code::SyncFunctionInactive));
    // An hour ahead counts as being deleted, an hour ago as deleted. The stored time takes
    // precedence over the missing account, which would otherwise give SyncFunctionInactive.
    m_cloud->SaveAccountDeleteTime(tess::DateTime::Now().AddHours(1));
    EXPECT_EQ(Answers(), std::pair(Code::AccountDeleting, Code::AccountDeleting));
    m_cloud->SaveAccountDeleteTime(tess::DateTime::Now().AddHours(-1));
    EXPECT_EQ(Answers(), std::pair(Code::AccountDeleted, Code::AccountDeleted));
    tess::Preferences::SetString(Constant::AccountDeleteTimeCacheKey, "2027-03-07 10:00");
    EXPECT_EQ(m_cloud->GetAccountDeleteTime(), tess::DateTime::MinValue()) << "another format: no deletion";
    EXPECT_EQ(Answers(), std::pair(Code::SyncFunctionInactive, Code::SyncFunctionInactive));

    // A social user makes sync active, so the answer now depends on the version: 2.0.0 in the
    // cloud against 1.0.0 in the app.
    auto social = std::make_unique<UserDataSocial>();
    social->Uid = 42;
    UserMgr::Instance().UpdateSocialUserDataCache(std::move(social));
    tess::Preferences::SetString(Constant::CloudDataVersionCacheKey, "2.0.0");
    // The versions are compared inside Init, so the cloud version has to be stored before it.
    m_cloud->Init("device-1", "1.0.0", false);
    EXPECT_FALSE(m_cloud->IsSyncAvailable) << "the cloud's data is newer than the app";
    EXPECT_EQ(Answers(), std::pair(Code::SyncFunctionUnavailable, Code::SyncFunctionUnavailable));
}

TEST_F(CloudBackupMgrTest, AccountRecordsSurviveARestartKeyByKey)
{
    EXPECT_EQ(m_cloud->GetSocialAccountUid(), "");
    EXPECT_EQ(m_cloud->GetSocialAccountCodeId(), "");
    EXPECT_EQ(m_cloud->GetSocialBindType(), EnumSocialBindType::None);
    EXPECT_FALSE(m_cloud->IsSyncActive());
    m_cloud->Init("device-1", "105", false);
    EXPECT_TRUE(m_cloud->IsSyncAvailable) << "no cloud version seen yet";

    auto social = std::make_unique<UserDataSocial>();
    social->Uid = 7;
    social->CodeId = "ABC123";
    social->BindSocialBindType = int(EnumSocialBindType::Facebook);
    social->StatusInfo = {2, 3600};
    UserMgr::Instance().UpdateSocialUserDataCache(std::move(social));
    // Written straight to the preferences to get field kinds the game would not write itself:
    // IsNew as the number 1 reads as true, and Uid as text falls back to 0 without spoiling the
    // rest of the record.
    tess::Preferences::SetString(Constant::GuestUserCacheKey, R"({"DeviceId":"d","IsNew":1,"Uid":"not a number"})");

    // Drops the records held in memory, so the values below come from the stored text.
    UserMgr::Reload();
    auto* back = UserMgr::Instance().GetSocialUserData();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->StatusInfo.Status, 2);
    EXPECT_EQ(back->StatusInfo.LeftTime, 3600);
    EXPECT_EQ(m_cloud->GetSocialAccountUid(), "7");
    EXPECT_EQ(m_cloud->GetSocialAccountCodeId(), "ABC123");
    EXPECT_EQ(m_cloud->GetSocialBindType(), EnumSocialBindType::Facebook);
    auto* guest = UserMgr::Instance().GetGuestUserData();
    ASSERT_NE(guest, nullptr);
    EXPECT_TRUE(guest->IsNew) << "a number counts";
    EXPECT_EQ(guest->Uid, 0) << "a field of another kind keeps its default";
    EXPECT_NE(UserMgr::Instance().GetSocialHelper<SocialHelperFacebook>(), nullptr);

    // Passing null removes the stored key as well, so a later Reload cannot bring the account
    // back.
    UserMgr::Instance().UpdateSocialUserDataCache(nullptr);
    EXPECT_FALSE(tess::Preferences::HasKey(Constant::SocialUserCacheKey));
}

TEST_F(CloudBackupMgrTest, TheUiForwardsReachTheGamesHelperByDefault)
{
    auto* withDefault = m_scene->Root().CreateChild("Ui")->AddComponent<UIMgr>();
    ASSERT_NE(withDefault->m_uiHelperBase, nullptr);
    EXPECT_NE(dynamic_cast<Tessary2::YRMCloudBackupUIHelper*>(withDefault->m_uiHelperBase), nullptr);
    EXPECT_NO_THROW(withDefault->ShowLoadingBoxUI(EnumActionType::Download, true)) << "no game UI yet: nothing";
    EXPECT_NO_THROW(withDefault->ShowDialogUI(EnumActionType::Upload, EnumCloudBackupErrorCode::SystemError, ""));

    auto made = std::make_unique<UIMgr>();
    // An unknown type name does not fail when the component is added. The error comes with the
    // first call that needs the helper.
    made->m_uiHelperTypeName = "No.Such.Helper";
    auto* without = static_cast<UIMgr*>(m_scene->Root().CreateChild("NoUi")->AddComponent(std::move(made)));
    try {
        without->ShowDialogUI(EnumActionType::Upload, EnumCloudBackupErrorCode::SystemError, "");
        ADD_FAILURE() << "no helper, no dialog";
    } catch (const tess::Error& e) {
        EXPECT_EQ(e.Message(), "UI helper is invalid.");
    }
}
