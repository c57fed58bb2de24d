// Binding, upload, download, deletion and wipe against the desktop's cloud folder, with two
// installs (each its own data folder) sharing one cloud.
#include "game/data/SettingStoreFixture.h"

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/io/Native.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/platform/NBNimboMessenger.h"

#include <fstream>

using namespace CloudBackup::Runtime;
using Code = EnumCloudBackupErrorCode;

namespace {

// Restarts counted, and the archive side effects, instead of a real restart.
struct RecordingLogic final : DefaultCustomLogicHelper {
    // Both counters start at zero after a Launch, which builds a new RecordingLogic, so an
    // expected count of 1 covers what happened since the latest launch and not over the whole
    // test.
    int restarts = 0, accountChanges = 0;
    // The game's versions are integer version codes.
    bool IsSyncAvailable(const std::string& cloud, const std::string& current) override
    {
        // Compared as numbers, not as text: a build at 105 may sync with a cloud at 99, but not
        // with one at 106. atoi gives 0 for text without leading digits, so such a cloud version
        // blocks no build with a positive code.
        return std::atoi(current.c_str()) >= std::atoi(cloud.c_str());
    }
    void RestartApp() override { ++restarts; }
    void ChangeKtAccount() override { ++accountChanges; }
};

// Dialogs recorded; the choice between cloud and local data kept for the test to answer.
class RecordingUi final : public UIHelperBase {
public:
    std::vector<std::pair<EnumActionType, Code>> dialogs;
    // Stays empty until a flow asks for the choice, so testing it as a bool tells whether the
    // player was asked at all.
    std::function<void(bool)> choose;
    std::shared_ptr<PlayerBackupData> offeredCloud;
    void ShowChoosePlayerDataUI(std::shared_ptr<PlayerBackupData> cloud, std::shared_ptr<PlayerBackupData>,
                                std::function<void(bool)> callback) override
    {
        offeredCloud = std::move(cloud);
        choose = std::move(callback);
    }
    // Records the request before any decision on whether a dialog appears; the game's own helper
    // makes that decision in DialogKey.
    void ShowDialogUI(EnumActionType action, Code code, const std::string&) override
    {
        dialogs.emplace_back(action, code);
    }
    void ShowLoadingBoxUI(EnumActionType, bool) override {}
};

// Plays two devices in one process. Launch swaps in the data folder of the named install, Bind,
// Upload and Download each start a flow and wait for its result, and Play and Data write and read
// the player's values. A second Launch of the same install acts as a restart: memory is rebuilt,
// the files stay.
class CloudBackupFlowsTest : public SettingStoreTest {
protected:
    void SetUp() override
    {
        SettingStoreTest::SetUp();
        // Sixteen characters, the key size of AES-128. The archive of local data is encrypted, and
        // encrypting without a configured key throws, so the key is set before the first launch.
        CloudBackupUtility::Encryption::SetKey("0123456789abcdef");
        m_scene.reset();
        tess::Preferences::Close();
        Launch("first");
    }
    void TearDown() override
    {
        // A plain pointer to a component of the scene, so it is cleared before the base fixture
        // tears down.
        m_cloud = nullptr;
        SettingStoreTest::TearDown();
        tess::Native::Reset();
        m_device.reset();
        // The helper and the clock source are static and outlive the test. Left in place, the
        // shifted clock of the deletion test would carry over into whichever test runs next.
        CloudBackupCustomLogic::SetCustomLogicHelper(nullptr);
        tess::WallClock::SetSource(nullptr);
    }

    // Starts the game of one install on its own data folder, as after a launch.
    void Launch(const std::string& install, tess::Json failures = tess::Json::Object())
    {
        // The previous run is taken down before the data path changes. A component that wrote
        // something while its scene is destroyed would otherwise do so into the folder of the next
        // install.
        m_cloud = nullptr;
        m_scene.reset();
        tess::Preferences::Close();
        tess::Native::Reset();
        std::filesystem::path data = m_dir / install;
        std::filesystem::create_directories(data);
        tess::Framework::SetPersistentDataPath(data.string());
        tess::Preferences::Open(data / "preferences.json");
        tess::device::DeviceConfig config;
        // The cloud folder lies beside the install folders and the profile is the same for both,
        // which makes them two devices of one account. The device's own state goes under the
        // install's folder and so differs between them.
        config.cloudFolder = (m_dir / "cloud").string();
        config.profileId = "player";
        // Failures last for one launch, because the default argument of the next Launch is an
        // empty object.
        config.failures = std::move(failures);
        m_device = std::make_shared<tess::device::DesktopDevice>(config, (data / "device").string());
        tess::device::InstallAll(*m_device);
        tess::Native::SetBridge(m_device);
        // Account records are read back from the preferences, so this has to follow
        // Preferences::Open. Without it the account of the previous install would still be in
        // memory.
        UserMgr::Reload();

        m_scene = std::make_unique<tess::Scene>("Game");
        m_settings = m_scene->Root().CreateChild("Framework")->AddComponent<tess::SettingComponent>();
        m_scene->Root().CreateChild("Receiver")->AddComponent<NBNimboMessenger>();
        auto* node = m_scene->Root().CreateChild("CloudBackup");
        auto store = std::make_unique<SettingMgr>();
        store->m_settingHelperTypeName = Tessary2::YRMCloudBackupSettingHelper::kFullTypeName;
        m_store = static_cast<SettingMgr*>(node->AddComponent(std::move(store)));
        auto* ui = node->CreateChild("Ui");
        m_ui = ui->AddComponent<RecordingUi>();
        auto uiMgr = std::make_unique<UIMgr>();
        // The name defaults to the game's own UI helper. It is cleared and the recording helper is
        // preset, so dialogs and the choice end up in m_ui.
        uiMgr->m_uiHelperTypeName.clear();
        uiMgr->m_uiHelperBase = m_ui;
        node->AddComponent(std::move(uiMgr));
        // Added after the store and the UI manager, which the manager expects to find on the same
        // node.
        m_cloud = node->AddComponent<CloudBackupMgr>();
        m_logic = std::make_shared<RecordingLogic>();
        CloudBackupCustomLogic::SetCustomLogicHelper(m_logic);
        // Init compares the app version with the cloud version seen last and sets IsSyncAvailable,
        // so the logic helper has to be installed before this call.
        m_cloud->Init("device-" + install, "105", false);
    }

    // Device answers arrive through the scheduler over several frames. Time advances by a fixed
    // step per frame, so nothing waits on the real clock, and 30 frames leave room for a flow that
    // starts another one.
    void Run(int frames = 30)
    {
        for (int i = 0; i < frames; ++i) {
            tess::Time::BeginFrame(tess::Time::kFrameSeconds);
            tess::Scheduler::Main().RunFrame();
            tess::Scheduler::Main().RunEndOfFrame();
        }
    }

    // The one result a flow raises on `event`.
    Code Await(CloudBackupMgr::ResultEvent& event, const std::function<void()>& start)
    {
        // A list and not a single value, so that a flow raising its result twice fails the count
        // below. The handler is connected before start() because some flows answer inside the
        // call.
        std::vector<Code> got;
        tess::Connection id = event.Connect([&](Code c) { got.push_back(c); });
        start();
        Run();
        // The handler refers to the local list, so it must be gone before this function returns.
        id.Disconnect();
        EXPECT_EQ(got.size(), 1u) << "each flow raises one result";
        // -1 stands for no answer at all, which keeps a silent flow from passing as None.
        return got.empty() ? Code(-1) : got.front();
    }
    // Returns the result of the bind itself. The frames that Await runs also let the upload
    // started by a first bind finish, which the BackupId check relies on.
    Code Bind()
    {
        return Await(m_cloud->BindSocialAccountEvent,
                     [&] { m_cloud->BindSocialAccount(EnumSocialBindType::Facebook, true); });
    }
    Code Upload()
    {
        return Await(m_cloud->UploadDataEvent, [&] { m_cloud->UploadData(false); });
    }
    Code Download()
    {
        return Await(m_cloud->DownloadDataEvent, [&] { m_cloud->DownloadData(false); });
    }

    // The player's data: coins and finished pictures, both backed up.
    void Play(int coins, const std::string& finished)
    {
        // The last argument registers the key as backed up. With false the value would stay on
        // this install and be absent from snapshots.
        m_store->SetInt("Coins", coins, true);
        m_store->SetString("Finished", finished, true);
        m_store->Save();
    }
    // Play is not called with -1, so coins of -1 mean that the key is missing from the store.
    std::pair<int, std::string> Data() const
    {
        return {m_store->GetInt("Coins", -1), m_store->GetString("Finished", "")};
    }

    std::shared_ptr<tess::device::DesktopDevice> m_device;
    // This and m_ui point to components owned by the scene. They are replaced by the next Launch,
    // so a test must not keep copies across it.
    CloudBackupMgr* m_cloud = nullptr;
    RecordingUi* m_ui = nullptr;
    std::shared_ptr<RecordingLogic> m_logic;
};

}  // namespace

// The coins show whose data wins. First uploads 120, second gives up its 5 for 120, first uploads
// 300, second keeps its 120 and uploads it, and first then drops 300 for 120.
TEST_F(CloudBackupFlowsTest, ABindCarriesTheDataToASecondInstallAndANewerSnapshotOffersTheChoice)
{
    Play(120, "7,9");
    EXPECT_EQ(Bind(), Code::None) << "a new account: the data is archived and uploaded";
    EXPECT_TRUE(m_cloud->IsSyncActive());
    EXPECT_GT(m_cloud->BackupId(), 0) << "the upload that the bind started has answered";
    EXPECT_TRUE(tess::File::Exists(m_dir / "first" / Constant::PlayerCacheDataFileName));
    EXPECT_EQ(m_logic->restarts, 0);

    Launch("second");
    Play(5, "");
    EXPECT_EQ(Bind(), Code::None);
    EXPECT_EQ(m_logic->restarts, 1) << "a first bind applies the cloud's data and restarts";
    EXPECT_EQ(m_logic->accountChanges, 1);
    EXPECT_EQ(Data(), std::pair(120, std::string("7,9")));
    EXPECT_TRUE(tess::File::Exists(m_dir / "second" / Constant::PlayerCacheDataFileName))
        << "this device's own data is archived first";

    // The relaunch also shows that the id of the applied backup was stored: were it lost, the same
    // snapshot would look new and the choice would be offered.
    Launch("second");
    EXPECT_EQ(Download(), Code::NoPlayerData) << "a plain relaunch has the current backup: no choice";
    EXPECT_FALSE(m_ui->choose);

    Launch("first");
    Play(300, "7,9,11");
    EXPECT_EQ(Upload(), Code::None);

    Launch("second");
    EXPECT_EQ(Download(), Code::None);
    ASSERT_TRUE(m_ui->choose) << "a newer snapshot offers the choice";
    EXPECT_EQ(Data(), std::pair(120, std::string("7,9"))) << "nothing changes before the player chooses";
    // Answering false keeps the local data and starts an upload, hence the wait on UploadDataEvent
    // although the flow began as a download.
    auto keepLocal = m_ui->choose;
    EXPECT_EQ(Await(m_cloud->UploadDataEvent, [&] { keepLocal(false); }), Code::None) << "local data is uploaded";
    EXPECT_EQ(Data(), std::pair(120, std::string("7,9")));

    Launch("first");
    EXPECT_EQ(Download(), Code::None);
    ASSERT_TRUE(m_ui->choose);
    // No frames are run afterwards: the snapshot is applied and the restart requested inside the
    // call.
    m_ui->choose(true);
    EXPECT_EQ(m_logic->restarts, 1);
    EXPECT_EQ(Data(), std::pair(120, std::string("7,9"))) << "the cloud's snapshot replaced the local one";
}

// The setup leaves second on the 120 snapshot while the cloud holds 300. A download that worked
// would therefore offer the choice, so its absence is due to the injected failure.
TEST_F(CloudBackupFlowsTest, FailuresRaiseTheirCodeAndLeaveThePlayersDataAlone)
{
    Play(120, "7");
    ASSERT_EQ(Bind(), Code::None);
    Launch("second");
    Play(40, "3");
    ASSERT_EQ(Bind(), Code::None);  // now holds 120, "7"
    Launch("first");
    Play(300, "7,8");
    ASSERT_EQ(Upload(), Code::None);

    struct Case {
        const char* failure;
        tess::Json value;
        Code code;
        size_t dialogs;  // asked of the UI helper, which shows only some
    };
    // The expired token comes last on purpose. It drops the account records, and a case after it
    // would find no bound account to download for.
    const Case cases[] = {
        {"network", true, Code::SystemError, 1},
        {"cloud.garbage", true, Code::SystemError, 0},
        {"cloud.newerVersion", true, Code::SyncFunctionUnavailable, 0},
        {"cloud.token", true, Code::AccountExpires, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        Launch("second", tess::Json{{c.failure, c.value}});
        // Init has already compared the versions inside Launch, so clearing the stored one is not
        // enough and the flag is set by hand too. Otherwise a newer version remembered from one
        // case could stop the next before it reaches its own failure.
        m_cloud->SetCloudVersion("");  // as after an update of the app
        m_cloud->IsSyncAvailable = true;
        EXPECT_EQ(Download(), c.code);
        EXPECT_FALSE(m_ui->choose) << "no choice is offered";
        EXPECT_EQ(m_ui->dialogs.size(), c.dialogs);
        EXPECT_EQ(Data(), std::pair(120, std::string("7")));
        EXPECT_EQ(m_logic->restarts, 0);
    }
    EXPECT_FALSE(m_cloud->IsSyncActive()) << "an expired sign-in drops the account records";
}

// The failure is given to the second launch alone, so the first bind works and the account has
// data to fetch. Second then signs in but receives an unreadable answer, and the sign-in has to be
// undone along with the download.
TEST_F(CloudBackupFlowsTest, AFailedDownloadAfterBindingLeavesTheInstallUnboundAndItsDataWhole)
{
    Play(120, "7");
    ASSERT_EQ(Bind(), Code::None);
    Launch("second", tess::Json{{"cloud.garbage", true}});
    Play(40, "3");
    EXPECT_EQ(Bind(), Code::SystemError);
    EXPECT_FALSE(m_cloud->IsSyncActive()) << "the next upload must not overwrite the account's data";
    EXPECT_EQ(Data(), std::pair(40, std::string("3")));
    EXPECT_EQ(m_logic->restarts, 0);
    EXPECT_EQ(m_logic->accountChanges, 0);
}

TEST_F(CloudBackupFlowsTest, LoggingOutRestoresTheGuestsArchivedData)
{
    Play(120, "7");
    ASSERT_EQ(Bind(), Code::None);
    Launch("second");
    Play(40, "3");
    ASSERT_EQ(Bind(), Code::None);
    // Relaunching shows that the applied 120 was saved and that the archive of 40 outlasts a
    // restart. It also sets the restart counter back to zero for the logout.
    Launch("second");
    ASSERT_EQ(Data(), std::pair(120, std::string("7")));
    m_cloud->LogoutSocialAccount(EnumSocialBindType::Facebook);
    EXPECT_EQ(m_logic->restarts, 1);
    EXPECT_FALSE(m_cloud->IsSyncActive());
    EXPECT_EQ(Data(), std::pair(40, std::string("3"))) << "the guest's own data is back";
    Launch("second");
    EXPECT_EQ(Data(), std::pair(40, std::string("3"))) << "and stored";
}

TEST_F(CloudBackupFlowsTest, AWipeWithADamagedArchiveRestoresNothingAndStillRestarts)
{
    Play(120, "7");
    // The stream is a temporary, closed at the end of this statement, so the damaged file is
    // complete on disk before the wipe reads it.
    std::ofstream(m_dir / "first" / Constant::PlayerCacheDataFileName) << "not an archive at all";
    m_cloud->DeleteCachesAndRestartApp(true, true, true);
    EXPECT_EQ(m_logic->restarts, 1);
    Launch("first");
    EXPECT_EQ(Data(), std::pair(-1, std::string())) << "the emptied store was saved";
}

TEST_F(CloudBackupFlowsTest, DeletingABoundAccountCanBeCancelled)
{
    Play(120, "7");
    ASSERT_EQ(Bind(), Code::None);
    EXPECT_EQ(Await(m_cloud->DeleteSocialAccountEvent, [&] { m_cloud->DeleteSocialAccount(true); }), Code::None);
    // The pending deletion lies more than 6 days ahead, and the last test finds it over after 8
    // days. A change of the grace period has to stay between the two.
    EXPECT_GT(m_cloud->GetAccountDeleteTime(), tess::DateTime::Now().AddDays(6));
    EXPECT_EQ(Upload(), Code::AccountDeleting);
    EXPECT_EQ(Await(m_cloud->DeleteSocialAccountEvent, [&] { m_cloud->DeleteSocialAccount(true); }),
              Code::AccountDeleting);
    EXPECT_EQ(Await(m_cloud->CancelDeleteSocialAccountEvent, [&] { m_cloud->CancelDeleteAccount(true); }), Code::None);
    // MinValue is how the manager says that no deletion is pending; the upload below works again
    // because of it.
    EXPECT_EQ(m_cloud->GetAccountDeleteTime(), tess::DateTime::MinValue());
    EXPECT_EQ(Upload(), Code::None);
    EXPECT_EQ(Data(), std::pair(120, std::string("7")));
}

// The refusal is raised on the event like other bind results, so code waiting for an answer is not
// left hanging.
TEST_F(CloudBackupFlowsTest, OnlyFacebookCanBeBound)
{
    EXPECT_EQ(
        Await(m_cloud->BindSocialAccountEvent, [&] { m_cloud->BindSocialAccount(EnumSocialBindType::Apple, true); }),
        Code::UnsupportedSDK);
}

TEST_F(CloudBackupFlowsTest, AGuestBoundToAnAccountBeingDeletedGetsItsOwnDataBackWhenTheDeletionRunsOut)
{
    Play(120, "7");
    ASSERT_EQ(Bind(), Code::None);
    ASSERT_EQ(Await(m_cloud->DeleteSocialAccountEvent, [&] { m_cloud->DeleteSocialAccount(true); }), Code::None);

    // A second install signs in to that account while it is being deleted.
    Launch("second");
    Play(40, "3");
    // The bind is refused with a code, but the sign-in is still remembered: the next launch can
    // ask about the account and learn that it is gone.
    EXPECT_EQ(Bind(), Code::AccountDeleting);
    EXPECT_EQ(Data(), std::pair(40, std::string("3")));

    // Past the grace period the next launch learns that the account is gone and wipes, restoring
    // what this install had before it signed in.
    const tess::DateTime later = tess::WallClock::UtcNow().AddDays(8);
    // Set before Launch, so that the whole next run sees the later date. The value is captured by
    // copy and stays fixed, and TearDown puts the real clock back.
    tess::WallClock::SetSource([later] { return later; });
    Launch("second");
    // The download reports the deletion. The wipe and its restart come from the separate call
    // below, which is why one restart is counted.
    EXPECT_EQ(Download(), Code::AccountDeleted);
    m_cloud->DeleteCachesAndRestartApp(true, m_cloud->IsSyncActive(), true);
    EXPECT_EQ(m_logic->restarts, 1);
    EXPECT_FALSE(m_cloud->IsSyncActive());
    EXPECT_EQ(Data(), std::pair(40, std::string("3")));
}
