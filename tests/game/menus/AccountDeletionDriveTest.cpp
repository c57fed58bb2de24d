// Deleting the account through the three-step wizard, cancelling that at the next launch in the
// form that stands above the splash, and letting a second request run out.
#include "AccountDrive.h"

#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/LocalizationMgr.h"

#include <fmt/format.h>

using namespace Tessary2;
using namespace Tessary2::test;
using CloudBackup::Runtime::CloudBackupMgr;

namespace {

DataManagerComponent& Data() { return *GameEntry::DataManager; }

// Settings, the wizard, the typed word, the request; ends on the wizard's last step.
std::string RequestDeletion(tess::drive::Driver& d)
{
    AccountDrive::Open(d, EnumUIForm::UISettingForm);
    AccountDrive::ScrollDown(d);
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UISettingForm, "DeleteAccount"), "no delete row");
    AccountDrive::Until(d, EnumUIForm::UIDeleteAccountForm);
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UIDeleteAccountForm, "Step1/Delete"), "no first delete button");
    PLAY_CHECK(AccountDrive::Shown(EnumUIForm::UIDeleteAccountForm, "Step2"), "the wizard did not go on");
    PLAY_CHECK(AccountDrive::Shown(EnumUIForm::UIDeleteAccountForm, "DeleteGrey"), "deletable before typing");
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UIDeleteAccountForm, "Input", 0.1), "no field");
    std::string word = Loc::Get("DELETE");
    d.TypeText(word + "\xF0\x9F\x98\x80");  // and a smiley, which the field drops
    d.RunSeconds(0.2);
    PLAY_CHECK(AccountDrive::Shown(EnumUIForm::UIDeleteAccountForm, "Step2/Delete"), "the typed word was refused");
    PLAY_CHECK(AccountDrive::Tap(d, EnumUIForm::UIDeleteAccountForm, "Step2/Delete", 3), "no delete button");
    PLAY_CHECK(AccountDrive::Shown(EnumUIForm::UIDeleteAccountForm, "Step3"), "the request was not accepted");
    return "";
}

}  // namespace

TEST_F(AccountDrive, ADeletionIsCancelledAtTheNextLaunchOrRunsOut)
{
    ASSERT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Open(d, EnumUIForm::UISocialForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISocialForm, "Login", 4), "no login button");
                         // Earned after the bind: the account's, not the archived guest's.
                         Data().SetCoinCount(321);
                         d.Execute("back");
                         d.RunSeconds(0.6);
                         if (auto why = RequestDeletion(d); !why.empty()) return why;
                         PLAY_CHECK(Tap(d, EnumUIForm::UIDeleteAccountForm, "Step3/Delete", 0.5), "no quit button");
                         PLAY_CHECK(d.Finished(), "the game did not quit");
                         return std::string();
                     }),
              "");

    // The next launch stops on the deleting form, above the splash; cancelling goes on to the page.
    EXPECT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIAccountDeletingForm, 40);
                         PLAY_CHECK(!Has(EnumUIForm::UIMainForm), "the main page opened under the deleting form");
                         PLAY_CHECK(Tap(d, EnumUIForm::UIAccountDeletingForm, "CancelDelete", 3), "no cancel button");
                         Until(d, EnumUIForm::UIMainForm, 40);
                         PLAY_CHECK(!Has(EnumUIForm::UIAccountDeletingForm), "the deleting form stayed");
                         PLAY_CHECK(CloudBackupMgr::Instance()->IsSyncActive(), "no longer bound");
                         PLAY_CHECK(Data().CoinCount() == 321, fmt::format("coins {}", Data().CoinCount()));
                         if (auto why = RequestDeletion(d); !why.empty()) return why;
                         return std::string();
                     }),
              "");

    // Past the waiting time the account is gone, and so is its data on this install.
    EXPECT_EQ(Launch(
                  "first",
                  [](tess::drive::Driver& d) {
                      UntilStarted(d, 60);
                      PLAY_CHECK(!Has(EnumUIForm::UIAccountDeletingForm), "a deleted account still asks");
                      PLAY_CHECK(!CloudBackupMgr::Instance()->IsSyncActive(), "still bound to a deleted account");
                      PLAY_CHECK(Data().CoinCount() != 321, "the deleted account's coins stayed");
                      return std::string();
                  },
                  tess::Json::Object(), "2027-03-20T10:00:00"),
              "");
}
