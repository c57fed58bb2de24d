// Two installs sharing one cloud folder, played through the settings, account and choose-data
// forms: binding carries the coins and finished pictures across, a newer snapshot offers the
// choice and both answers work, a plain relaunch asks nothing, and logging out brings back the
// guest's own data, past the tutorial as it was.
#include "AccountDrive.h"

#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/BuiltinDataComponent.h"

#include <algorithm>
#include <filesystem>

using namespace Tessary2;
using namespace Tessary2::test;
using CloudBackup::Runtime::CloudBackupMgr;
using Code = CloudBackup::Runtime::EnumCloudBackupErrorCode;

namespace {

constexpr const char* kPicture = "animals-friends";

DataManagerComponent& Data() { return *GameEntry::DataManager; }

bool Finished(const std::string& name)
{
    auto done = Data().GetAllCompletedLevels();
    return std::find(done.begin(), done.end(), name) != done.end();
}

void FinishPicture(const std::string& name)
{
    Data().InitPlayingLevelProgress(name, 36, std::make_shared<std::vector<int>>(36, 0));
    Data().UpdatePlayingLevelProgress(1);
    Data().SavePlayingLevelProgress(true);
}

std::string Coins(int expected)
{
    int coins = Data().CoinCount();
    return coins == expected ? "" : "coins " + std::to_string(coins) + ", expected " + std::to_string(expected);
}

// Settings, then the social form, then its login: the bind and what follows it.
std::string BindFromSettings(tess::drive::Driver& d)
{
    AccountDrive::Open(d, EnumUIForm::UISettingForm);
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UISettingForm, "Social"), "no social row in the settings");
    AccountDrive::Until(d, EnumUIForm::UISocialForm);
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UISocialForm, "Login", 0.05), "no login button");
    // Held by reference: a bind that applies the cloud's data restarts the scene under it.
    tess::Ref<tess::Node> box(GameEntry::BuiltinData->LoadingBoxForm());
    PLAY_CHECK(box && box->ActiveSelf(), "no loading box while the bind is out");
    d.RunSeconds(4);
    PLAY_CHECK(!box || !box->ActiveSelf(), "the loading box stayed up");
    return "";
}

std::string UploadNow(tess::drive::Driver& d)
{
    auto* cloud = CloudBackupMgr::Instance();
    std::vector<Code> got;
    auto id = cloud->UploadDataEvent.Connect([&](Code c) { got.push_back(c); });
    cloud->UploadData(false);
    d.RunSeconds(2);
    id.Disconnect();
    return got.size() == 1 && got[0] == Code::None ? "" : "the upload did not succeed";
}

// Takes the reward of the picture just finished as it is offered; taking it is the win that the
// backup task counts.
std::string TakeTheReward(tess::drive::Driver& d)
{
    d.Execute("until UIGameFinishedForm 30");
    for (int i = 0; i < 20 && AccountDrive::Has(EnumUIForm::UIGameFinishedForm); ++i) {
        d.RunSeconds(1);
        for (const char* get : {"Get", "Get1", "FreeX5", "HighGet", "GetFromX"})
            if (AccountDrive::Tap(d, EnumUIForm::UIGameFinishedForm, get, 0.2)) break;
    }
    return AccountDrive::Has(EnumUIForm::UIGameFinishedForm) ? "the reward was never taken" : "";
}

}  // namespace

// A bound player's win uploads (the third, as the first does); their other install binds to the account and finds the
// win there: the finished picture and every coin, the reward's included.
TEST_F(AccountDrive, AWinUploadsTheBoundPlayersDataForTheirOtherInstall)
{
    const std::filesystem::path coinsFile = m_folder / "coins-after-the-win";
    EXPECT_EQ(Launch("first",
                     [&](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Data().SetCoinCount(321);
                         // The tutorial's and one more: the next win is the third, which uploads.
                         Data().SetTotalGameWinCount(2);
                         if (auto why = BindFromSettings(d); !why.empty()) return why;
                         PLAY_CHECK(CloudBackupMgr::Instance()->IsSyncActive(), "the first install is not bound");
                         for (int i = 0; i < 2; ++i) {
                             d.Execute("back");
                             d.RunSeconds(0.8);
                         }
                         if (auto why = DismissPopups(d); !why.empty()) return why;
                         auto* cloud = CloudBackupMgr::Instance();
                         std::vector<Code> uploads;
                         auto id = cloud->UploadDataEvent.Connect([&](Code c) { uploads.push_back(c); });
                         d.Execute(std::string("start ") + kPicture + " 36");
                         d.Execute("solve");
                         if (auto why = TakeTheReward(d); !why.empty()) return why;
                         d.RunUntil([&] { return !uploads.empty(); }, 10, "the upload after the win");
                         id.Disconnect();
                         PLAY_CHECK(uploads == std::vector<Code>{Code::None}, "the win's upload did not succeed");
                         PLAY_CHECK(Finished(kPicture), "the win is not recorded");
                         PLAY_CHECK(Data().CoinCount() > 321, "the win paid no coins");
                         tess::File::WriteAtomic(coinsFile, std::to_string(Data().CoinCount()));
                         return std::string();
                     }),
              "");
    ASSERT_TRUE(std::filesystem::exists(coinsFile));
    const int coins = std::stoi(tess::File::ReadText(coinsFile));

    EXPECT_EQ(Launch("second",
                     [&](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Data().SetCoinCount(55);
                         if (auto why = BindFromSettings(d); !why.empty()) return why;
                         Until(d, EnumUIForm::UIMainForm, 40);  // the restart that applies the cloud's data
                         d.RunSeconds(1);
                         PLAY_CHECK(Finished(kPicture), "the win did not come across");
                         return Coins(coins);
                     }),
              "");
}

TEST_F(AccountDrive, BindingCarriesTheDataAcrossAndANewerSnapshotOffersTheChoice)
{
    // The first install plays, then binds: its data goes to the cloud.
    EXPECT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Data().SetCoinCount(321);
                         FinishPicture(kPicture);
                         if (auto why = BindFromSettings(d); !why.empty()) return why;
                         PLAY_CHECK(CloudBackupMgr::Instance()->IsSyncActive(), "the first install is not bound");
                         PLAY_CHECK(Shown(EnumUIForm::UISocialForm, "Logout"), "no logout button after the bind");
                         PLAY_CHECK(!Has(EnumUIForm::UINotificationForm), "a dialog after a good bind");
                         d.Execute("back");
                         d.RunSeconds(0.6);
                         PLAY_CHECK(Shown(EnumUIForm::UISettingForm, "AccountBox"), "no account id in the settings");
                         return Coins(321);
                     }),
              "");

    // The second install has a little of its own; binding replaces it with the cloud's data.
    EXPECT_EQ(Launch("second",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Data().SetCoinCount(55);
                         if (auto why = BindFromSettings(d); !why.empty()) return why;
                         Until(d, EnumUIForm::UIMainForm, 40);  // the restart that applies the cloud's data
                         d.RunSeconds(1);
                         PLAY_CHECK(Finished(kPicture), "the finished picture did not come across");
                         return Coins(321);
                     }),
              "");

    EXPECT_EQ(Launch("second",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm, 40);
                         d.RunSeconds(2);
                         PLAY_CHECK(!Has(EnumUIForm::UIChoosePlayerDataForm), "a plain relaunch offered a choice");
                         return Coins(321);
                     }),
              "");

    // The first install goes on and uploads; the second is offered the newer snapshot and keeps
    // its own, which it uploads in turn.
    EXPECT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm, 40);
                         Data().SetCoinCount(500);
                         return UploadNow(d);
                     }),
              "");
    EXPECT_EQ(Launch("second",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIChoosePlayerDataForm, 40);
                         PLAY_CHECK(Tap(d, EnumUIForm::UIChoosePlayerDataForm, "LocalCard", 0.3), "no local card");
                         PLAY_CHECK(Tap(d, EnumUIForm::UIChoosePlayerDataForm, "Confirm", 2), "no confirm button");
                         Until(d, EnumUIForm::UIMainForm, 40);
                         d.RunSeconds(2);
                         PLAY_CHECK(Finished(kPicture), "keeping the local data lost a finished picture");
                         return Coins(321);
                     }),
              "");

    // The first install is offered that upload and takes the cloud's data.
    EXPECT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIChoosePlayerDataForm, 40);
                         PLAY_CHECK(Tap(d, EnumUIForm::UIChoosePlayerDataForm, "Confirm", 2), "no confirm button");
                         Until(d, EnumUIForm::UIMainForm, 40);
                         d.RunSeconds(1);
                         PLAY_CHECK(!Has(EnumUIForm::UIChoosePlayerDataForm), "the choice came back after the restart");
                         return Coins(321);
                     }),
              "");

    // Logging out of the second install brings back what it had before its bind.
    EXPECT_EQ(Launch("second",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm, 40);
                         Open(d, EnumUIForm::UISettingForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, "Social"), "no social row");
                         Until(d, EnumUIForm::UISocialForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISocialForm, "Logout", 1), "no logout button");
                         UntilStarted(d);
                         PLAY_CHECK(!CloudBackupMgr::Instance()->IsSyncActive(), "still bound after the logout");
                         PLAY_CHECK(!Finished(kPicture), "the cloud's picture stayed after the logout");
                         // The guest had finished the tutorial before the bind, and comes back so.
                         Until(d, EnumUIForm::UIMainForm, 40);
                         PLAY_CHECK(!Has(EnumUIForm::UIGameForm), "the logout sent the player into the tutorial");
                         return Coins(55);
                     }),
              "");
}
