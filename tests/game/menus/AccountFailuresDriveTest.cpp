// Injected cloud failures met through the account forms: each raises its code, the player sees
// only the dialog the social form or the cloud backup's UI helper gives that code, and the coins
// and finished pictures stay as they were.
#include "AccountDrive.h"

#include "engine/ui/Text.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/shell/BuiltinDataComponent.h"

#include <fmt/format.h>
#include <optional>

using namespace Tessary2;
using namespace Tessary2::test;
using CloudBackup::Runtime::CloudBackupMgr;
using Code = CloudBackup::Runtime::EnumCloudBackupErrorCode;

namespace {

// Dereferenced without a check, so call it only inside a play, once the launch has set the game's
// handles.
DataManagerComponent& Data() { return *GameEntry::DataManager; }

// The message of the notification dialog, or "" when none is open.
std::string DialogMessage()
{
    // Each step passes a null on, so a closed form, a missing node and an empty text all give "".
    // The node is found whether or not it shows, unlike with Shown.
    VexoForm* form = AccountDrive::Form(EnumUIForm::UINotificationForm);
    tess::Node* node = form ? form->GetNode().FindDeep("Message") : nullptr;
    auto* text = node ? node->GetComponent<tess::Text>() : nullptr;
    return text ? text->GetText() : "";
}

// What the player is shown for a bind answer: the social form's dialog, or the helper's for an
// expired sign-in (the form keeps quiet then).
std::string BindDialogKey(Code code)
{
    // An empty key means that no dialog is expected, which matches the "" DialogMessage gives when
    // none is open. CreateGuestUserFailed and SystemError both end in the default.
    switch (code) {
    case Code::None:
    case Code::SyncFunctionUnavailable: return "";
    case Code::InvalidToken: return "LoginFailed";
    case Code::AccountExpires: return "AccountExpired";
    default: return "SystemError";
    }
}

// One injected failure and its expected outcome. The failure is the key set to true in the device
// file's failures, and any one of the codes passes.
struct Case {
    const char* failure;
    std::vector<Code> codes;  // what the failure may answer
    bool bound;               // bound after it
};

}  // namespace

// The first launch binds an account in the shared cloud. Each case then signs in from a fresh
// install with the same social profile, and the last launch returns to the first install with the
// network failing.
TEST_F(AccountDrive, EachInjectedFailureShowsOnlyItsDialogAndKeepsThePlayersData)
{
    // An ASSERT, because the later launches build on this one: the cases need its account in the
    // cloud, and the offline launch needs its binding and its 321 coins.
    ASSERT_EQ(Launch("first",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Data().SetCoinCount(321);
                         Open(d, EnumUIForm::UISocialForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISocialForm, "Login", 4), "no login button");
                         PLAY_CHECK(CloudBackupMgr::Instance()->IsSyncActive(), "the first install is not bound");
                         return std::string();
                     }),
              "");

    // The newer version case is the odd one: its code is not None, yet the install ends up bound
    // and no dialog is expected.
    const Case cases[] = {
        {"network", {Code::CreateGuestUserFailed, Code::SystemError, Code::InvalidToken}, false},
        {"cloud.token", {Code::AccountExpires}, false},
        {"cloud.garbage", {Code::SystemError}, false},
        {"cloud.newerVersion", {Code::SyncFunctionUnavailable}, true},
    };
    for (const Case& c : cases) {
        tess::Json failures = tess::Json::Object();
        failures[c.failure] = true;
        // A name for each case gives it a data folder of its own, such as second-network, so no
        // case starts from what another left. The cloud folder stays common to all.
        std::string install = std::string("second-") + c.failure;
        EXPECT_EQ(Launch(
                      install,
                      [&c](tess::drive::Driver& d) {
                          Until(d, EnumUIForm::UIMainForm, 40);
                          // Different from the first install's 321, so coins taken over from there
                          // would show in the check below.
                          Data().SetCoinCount(55);
                          // Progress in one picture, with 36 zeros as its state, saved before the
                          // login so that the bind has something to lose.
                          Data().InitPlayingLevelProgress("things-fig", 36, std::make_shared<std::vector<int>>(36, 0));
                          Data().UpdatePlayingLevelProgress(0.5f);
                          Data().SavePlayingLevelProgress(true);
                          Open(d, EnumUIForm::UISocialForm);
                          std::vector<Code> got;
                          auto* cloud = CloudBackupMgr::Instance();
                          // Connected before the tap so that the answer cannot be missed.
                          auto id = cloud->BindSocialAccountEvent.Connect([&](Code code) { got.push_back(code); });
                          PLAY_CHECK(Tap(d, EnumUIForm::UISocialForm, "Login", 4), "no login button");
                          // The handler holds a reference to the local vector, and Launch runs the
                          // game on for 1.5 seconds after the play returns, so it has to be
                          // disconnected before that.
                          id.Disconnect();
                          // Exactly one answer is wanted; this also makes got[0] below valid.
                          PLAY_CHECK(got.size() == 1, fmt::format("{} answers", got.size()));
                          Code code = got[0];
                          PLAY_CHECK(std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end(),
                                     fmt::format("code {}", int(code)));
                          std::string key = BindDialogKey(code);
                          std::string shown = DialogMessage();
                          // For cloud.token, AccountExpires gives the key AccountExpired, and the
                          // dialog must hold its localized text. An empty key requires that no
                          // message is found.
                          PLAY_CHECK(shown == (key.empty() ? "" : Loc::Get(key)),
                                     fmt::format("code {} showed \"{}\"", int(code), shown));
                          PLAY_CHECK(cloud->IsSyncActive() == c.bound, fmt::format("bound {}", cloud->IsSyncActive()));
                          // Exact comparison works here because 0.5 has an exact float
                          // representation.
                          PLAY_CHECK(Data().GetLevelProgress("things-fig") == 0.5f, "the progress changed");
                          PLAY_CHECK(Data().CoinCount() == 55, fmt::format("coins {}", Data().CoinCount()));
                          return std::string();
                      },
                      failures),
                  "")
            << c.failure;
    }

    // A bound install whose upload fails: no dialog (the next upload tries again), nothing changes.
    tess::Json offline = tess::Json::Object();
    offline["network"] = true;
    // The same install name reuses the first launch's data folder, so this process starts bound
    // and with 321 coins.
    EXPECT_EQ(Launch(
                  "first",
                  [](tess::drive::Driver& d) {
                      Until(d, EnumUIForm::UIMainForm, 40);
                      d.RunSeconds(1);
                      if (Has(EnumUIForm::UINotificationForm)) {
                          // The start-up download failed quietly; a dialog here belongs to nobody.
                          return "a dialog at start: " + DialogMessage();
                      }
                      auto* cloud = CloudBackupMgr::Instance();
                      std::vector<Code> got;
                      // Connected only now, so answers to anything the start-up did are not
                      // counted.
                      auto id = cloud->UploadDataEvent.Connect([&](Code code) { got.push_back(code); });
                      cloud->UploadData(false);
                      d.RunSeconds(2);
                      id.Disconnect();
                      // The size is tested first, so an empty list is never indexed.
                      PLAY_CHECK(got.size() == 1 && got[0] != Code::None, "the upload did not fail");
                      PLAY_CHECK(DialogMessage().empty(), "shown: " + DialogMessage());
                      PLAY_CHECK(cloud->IsSyncActive(), "a failed upload unbound the install");
                      PLAY_CHECK(Data().CoinCount() == 321, fmt::format("coins {}", Data().CoinCount()));
                      return std::string();
                  },
                  offline),
              "");
}

// A UI manager left at its defaults holds the game's helper: the loading box, the notification
// dialog and the choice between cloud and local data open as with the scene's own manager.
TEST_F(AccountDrive, AUiManagerAtItsDefaultsOpensTheGamesLoadingBoxDialogAndChoice)
{
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         // Open does this by itself, but this play opens its forms through the
                         // manager and has to clear the popups first.
                         if (std::string why = DismissPopups(d); !why.empty()) return why;
                         using CloudBackup::Runtime::EnumActionType;
                         auto* cloud = CloudBackupMgr::Instance();
                         // A second manager beside the scene's own, with nothing set on it, so
                         // what opens below comes from its defaults.
                         auto* ui =
                             cloud->GetNode().CreateChild("DefaultUi")->AddComponent<CloudBackup::Runtime::UIMgr>();

                         ui->ShowLoadingBoxUI(EnumActionType::Upload, true);
                         d.RunSeconds(0.2);
                         tess::Node* box = GameEntry::BuiltinData->LoadingBoxForm();
                         PLAY_CHECK(box && box->ActiveInScene(), "no loading box");
                         ui->ShowLoadingBoxUI(EnumActionType::Upload, false);
                         d.RunSeconds(0.2);
                         PLAY_CHECK(!box->ActiveInScene(), "the loading box stays");

                         // The text passed in is not what the player sees: the check expects the
                         // localized SystemError message.
                         ui->ShowDialogUI(EnumActionType::DeleteAccount, Code::SystemError, "the service's words");
                         Until(d, EnumUIForm::UINotificationForm);
                         PLAY_CHECK(DialogMessage() == Loc::Get("SystemError"), "shown: " + DialogMessage());
                         d.Execute("close UINotificationForm");
                         d.RunSeconds(0.8);

                         // In Russian, whose label is among the longest: each card's count stays on one line.
                         d.Execute("language Russian");
                         Data().SetCoinCount(77);
                         // Empty until the callback runs, which keeps "no answer" apart from
                         // "local data".
                         std::optional<bool> chosen;
                         // Both sides get the same data, so only the callback's flag tells which
                         // card was chosen.
                         ui->ShowChoosePlayerDataUI(cloud->GetLocalPlayerCacheData(), cloud->GetLocalPlayerCacheData(),
                                                    [&](bool isChooseCloudData) { chosen = isChooseCloudData; });
                         Until(d, EnumUIForm::UIChoosePlayerDataForm);
                         d.RunSeconds(0.4);
                         for (const char* count : {"CloudCard/Completed", "LocalCard/Completed"}) {
                             tess::Node* node = Shown(EnumUIForm::UIChoosePlayerDataForm, count);
                             auto* text = node ? node->GetComponent<tess::Text>() : nullptr;
                             // A count that does not show is reported as being on 0 lines.
                             PLAY_CHECK(text && text->LineCount() == 1,
                                        fmt::format("{} on {} lines", count, text ? text->LineCount() : 0));
                         }
                         PLAY_CHECK(Tap(d, EnumUIForm::UIChoosePlayerDataForm, "LocalCard"), "no local card");
                         PLAY_CHECK(Tap(d, EnumUIForm::UIChoosePlayerDataForm, "Confirm"), "no confirm button");
                         // An empty optional does not equal false, so a missing answer fails too.
                         // In the message, a set value can then only be true, the cloud.
                         PLAY_CHECK(chosen == false, chosen ? "the cloud was chosen" : "no choice arrived");
                         PLAY_CHECK(Data().CoinCount() == 77, fmt::format("coins {}", Data().CoinCount()));
                         return std::string();
                     }),
              "");
}
