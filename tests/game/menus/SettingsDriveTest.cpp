// The settings page, the language choice and the developer panel, played in the whole game.
#include "AccountDrive.h"

#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/audio/UIAudioCustomPlugin.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SoundExtension.h"
#include "game/menus/debug/UIDebugForm.h"
#include "game/shell/BuiltinDataComponent.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

using namespace Tessary2;
using namespace Tessary2::test;

namespace {

// Dereferences the instance without a check, so call it only from a script of a launched game.
CloudBackup::Runtime::SettingMgr& Settings() { return *CloudBackup::Runtime::SettingMgr::Instance(); }

// Gives an empty string when the node is not shown, when it has no Text, and when its text is
// empty. A caller who must tell these apart has to ask Shown as well.
std::string TextOf(EnumUIForm id, const std::string& name)
{
    tess::Node* node = AccountDrive::Shown(id, name);
    auto* text = node ? node->GetComponent<tess::Text>() : nullptr;
    return text ? text->GetText() : "";
}

// The row is the name of the switch's node, under which its two looks, Selected and Normal, are
// found. The default is what GetBool returns while nothing is stored under the key, and so also
// the value expected before the first tap.
struct Switch {
    const char* row;
    const char* key;
    bool defaultValue;
};
// Each switch's stored value is the opposite of its on look, except the last.
constexpr Switch kSwitches[] = {
    {"Sound", "UISoundMuted", false},
    {"Music", "MusicMuted", false},
    {"Emoji", "EmojiProgressDisable", false},
    {"FloatingText", "FloatingTextDisable", false},
    {"ShowCompletedLevel", "ShowCompletedLevel", true},
};

}  // namespace

// Both launches use the name "player": the first flips every switch, and the second taps nothing
// and only looks at what was kept. A script that reaches its end returns an empty string, which is
// what EXPECT_EQ compares with.
TEST_F(AccountDrive, EverySwitchFlipsItsStoredValueAndItsLookAndIsRememberedOnThisDeviceOnly)
{
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Open(d, EnumUIForm::UISettingForm);
                         for (const Switch& s : kSwitches) {
                             std::string row = s.row;
                             PLAY_CHECK(Shown(EnumUIForm::UISettingForm, row + "/Selected"), row + " starts off");
                             PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, row, 0.4), "no row " + row);
                             // One tap must leave the opposite of the default: UISoundMuted goes
                             // from false to true, ShowCompletedLevel from true to false. Passing
                             // the default to GetBool means that a tap that stored nothing fails
                             // here, as the default itself comes back.
                             PLAY_CHECK(Settings().GetBool(s.key, s.defaultValue) == !s.defaultValue,
                                        row + " not stored");
                             // The looks are two separate nodes, so both are checked: showing
                             // Normal without hiding Selected would draw one over the other.
                             PLAY_CHECK(Shown(EnumUIForm::UISettingForm, row + "/Normal") &&
                                            !Shown(EnumUIForm::UISettingForm, row + "/Selected"),
                                        row + " kept its on look");
                         }
                         // The stored value alone does not silence anything, so the sound system
                         // is asked too. The loop's second tap has muted this group.
                         PLAY_CHECK(SoundExtension::IsMuted(GameEntry::Sound, SoundExtension::kMusicGroup),
                                    "the music plays on");
                         // Must come straight after the loop: its last tap turned
                         // ShowCompletedLevel off, which is what brings up this message.
                         PLAY_CHECK(Has(EnumUIForm::UISmallDialogForm), "hiding finished pictures says nothing");
                         PLAY_CHECK(!Settings().IsRecordedBackupValue("UISoundMuted"), "a switch went into the backup");
                         return std::string();
                     }),
              "");
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm, 40);
                         Open(d, EnumUIForm::UISettingForm);
                         for (const Switch& s : kSwitches)
                             PLAY_CHECK(Shown(EnumUIForm::UISettingForm, std::string(s.row) + "/Normal"),
                                        std::string(s.row) + " forgot its value");
                         // No switch is touched in this launch, so the group can only be muted
                         // because the stored value was applied at the start.
                         PLAY_CHECK(SoundExtension::IsMuted(GameEntry::Sound, SoundExtension::kUISoundGroup),
                                    "the launch did not mute the sounds again");
                         return std::string();
                     }),
              "");
}

// The game restarts itself after a bind or a logout, as the player may have just flipped a
// switch: what changed in the frames before the restart is written first, as a quit does, and
// the new scene reads it from the disk. A second launch killed at its start still finds it.
TEST_F(AccountDrive, WhatChangedJustBeforeTheGameRestartsItselfOutlivesTheRestart)
{
    // Being constexpr, it can be read by the scripts of both launches, which capture nothing.
    constexpr int kCoins = 1234;
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Open(d, EnumUIForm::UISettingForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, "Sound", 0.4), "no sound switch");
                         tess::Node* music = Shown(EnumUIForm::UISettingForm, "Music");
                         PLAY_CHECK(music, "no music switch");
                         // Tapped through the driver and not through the Tap helper, which was
                         // given 0.4 s for the sound switch. The point is to leave no such pause
                         // between this change and the restart.
                         d.Tap(music->WorldRect().Center());
                         // Checked before the restart, so that a failure afterwards means a lost
                         // write and not a tap that missed.
                         PLAY_CHECK(Settings().GetBool("MusicMuted", false), "the tap stored nothing");
                         GameEntry::DataManager->SetCoinCount(kCoins);
                         // In the frame of the last change, as the bind's choice or the logout asks.
                         CloudBackup::Runtime::CloudBackupCustomLogic::RestartApp();
                         // The script goes on across the restart. The main page was already open
                         // before it, so waiting for that page alone could be met by the old
                         // scene; the new start is awaited first.
                         UntilStarted(d);
                         Until(d, EnumUIForm::UIMainForm, 40);
                         PLAY_CHECK(Settings().GetBool("UISoundMuted", false), "the sound switch was lost");
                         PLAY_CHECK(Settings().GetBool("MusicMuted", false), "the music switch was lost");
                         PLAY_CHECK(GameEntry::DataManager->CoinCount() == kCoins, "the coins were lost");
                         // Killed before anything else is written.
                         std::fflush(nullptr);
                         ::_exit(0);
                         // Not reached, as _exit ends the process at once and runs no destructors
                         // or exit handlers. Whatever the next launch finds was therefore written
                         // before that call. The line only gives the script its return value.
                         return std::string();
                     }),
              "");
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         // Waits for the start alone and not for the main page, so the values are
                         // read as early as the script can.
                         UntilStarted(d);
                         PLAY_CHECK(Settings().GetBool("UISoundMuted", false), "the sound switch is not on the disk");
                         PLAY_CHECK(Settings().GetBool("MusicMuted", false), "the music switch is not on the disk");
                         PLAY_CHECK(GameEntry::DataManager->CoinCount() == kCoins, "the coins are not on the disk");
                         return std::string();
                     }),
              "");
}

TEST_F(AccountDrive, AChosenLanguageShowsAtOnceAndIsRemembered)
{
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         Open(d, EnumUIForm::UISettingForm);
                         PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, "Language"), "no language row");
                         Until(d, EnumUIForm::UILanguageForm);
                         d.RunSeconds(0.4);
                         // The first confirm is made with no row picked and must leave the English
                         // title as it was. The page is then opened a second time for the real
                         // choice.
                         PLAY_CHECK(Tap(d, EnumUIForm::UILanguageForm, "Set"), "no confirm button");
                         PLAY_CHECK(TextOf(EnumUIForm::UISettingForm, "TopBar/Title") == "Settings",
                                    "confirming without a pick changed the language");
                         PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, "Language"), "no language row");
                         Until(d, EnumUIForm::UILanguageForm);
                         d.RunSeconds(0.4);
                         // Rows are named by their place in the list, and rebuilt after a pick.
                         std::string german;
                         // Tries the names from UILanguageCell0 to UILanguageCell39 and stops at
                         // the first one labelled Deutsch. An index with no row reads as an empty
                         // text and is passed over, so the list may be shorter than 40.
                         for (int i = 0; i < 40 && german.empty(); ++i) {
                             std::string row = fmt::format("UILanguageCell{}", i);
                             if (TextOf(EnumUIForm::UILanguageForm, row + "/Name") == "Deutsch") german = row;
                         }
                         PLAY_CHECK(!german.empty(), "no row for German");
                         PLAY_CHECK(Tap(d, EnumUIForm::UILanguageForm, german, 0.3), "the German row is hidden");
                         // The row is looked up again by its name. A node pointer kept from before
                         // the tap could belong to a row that the pick has replaced.
                         PLAY_CHECK(Shown(EnumUIForm::UILanguageForm, german + "/Selected"), "the pick shows no mark");
                         PLAY_CHECK(Tap(d, EnumUIForm::UILanguageForm, "Set"), "no confirm button");
                         // The settings page was open all along, so its title must change in
                         // place, without being opened again.
                         std::string title = TextOf(EnumUIForm::UISettingForm, "TopBar/Title");
                         PLAY_CHECK(title == "Einstellungen", "the settings page still reads " + title);
                         return std::string();
                     }),
              "");
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm, 40);
                         Open(d, EnumUIForm::UISettingForm);
                         std::string title = TextOf(EnumUIForm::UISettingForm, "TopBar/Title");
                         PLAY_CHECK(title == "Einstellungen", "after a relaunch: " + title);
                         return std::string();
                     }),
              "");
}

TEST_F(AccountDrive, InTestModeTheDebugPanelFillsTheProgressStore)
{
    // The last argument, true, turns test mode on; the "plain" launch at the end leaves it out and
    // expects no panel.
    EXPECT_EQ(Launch(
                  "player",
                  [](tess::drive::Driver& d) {
                      Until(d, EnumUIForm::UIMainForm);
                      d.RunSeconds(1);
                      UIDebugForm* panel = GameEntry::BuiltinData->GetUIDebugForm();
                      PLAY_CHECK(panel && panel->GetNode().ActiveInScene(), "no panel in test mode");
                      // The panel is reached through BuiltinData and not by a form id, so the
                      // fixture's Tap does not serve here. This one gives false for a node that is
                      // missing or hidden, and otherwise taps its centre and runs 0.2 s for the
                      // panel to respond.
                      auto tap = [&](const char* name) {
                          tess::Node* node = panel->GetNode().FindDeep(name);
                          if (!node || !node->ActiveInScene()) return false;
                          d.Tap(node->WorldRect().Center());
                          d.RunSeconds(0.2);
                          return true;
                      };
                      // The tap stands first in each of these checks because && works from left to
                      // right: the box's state is read only after the tap has been made and its
                      // 0.2 s have run.
                      PLAY_CHECK(tap("ShowDebug") && panel->IsBoxShown(), "the box did not open");
                      // The toggle stays above the open box, so the same button closes it.
                      PLAY_CHECK(tap("ShowDebug") && !panel->IsBoxShown(), "the toggle did not close the box");
                      PLAY_CHECK(tap("ShowDebug") && panel->IsBoxShown(), "the box did not open again");
                      PLAY_CHECK(tap("ShowLevelCache"), "no level-cache button");
                      // This round fills the fields as a tester would, with a tap to focus and
                      // then the keyboard. The second round below sets the text directly.
                      for (auto [field, value] :
                           {std::pair{"LevelCount", "2"}, {"TotalPieceCount", "64"}, {"PieceCacheCount", "10"}}) {
                          PLAY_CHECK(tap(field), std::string("no field ") + field);
                          d.TypeText(value);
                      }
                      PLAY_CHECK(tap("CreateLevelCache"), "no create button");
                      auto& store = GameEntry::DataManager->LevelProgresses();
                      size_t inProgress = store.GetAllInProgressLevels().size();
                      PLAY_CHECK(inProgress == 2, fmt::format("{} levels in progress", inProgress));
                      for (const std::string& name : store.GetAllInProgressLevels()) {
                          float p = store.GetLevelProgress(name);
                          // Asks for a range and not an exact share: some piece is placed, and at
                          // most 10 of 64, which is 0.15625.
                          PLAY_CHECK(p > 0 && p <= 10.f / 64, fmt::format("{} at {}", name, p));
                      }

                      // Every piece but the first placed: the drawn ids reach the last piece.
                      std::vector<std::string> before = store.GetAllInProgressLevels();
                      for (auto [field, value] :
                           {std::pair{"LevelCount", "1"}, {"TotalPieceCount", "36"}, {"PieceCacheCount", "35"}}) {
                          tess::Node* node = panel->GetNode().FindDeep(field);
                          auto* input = node ? node->GetComponent<tess::InputField>() : nullptr;
                          PLAY_CHECK(input, std::string("no field ") + field);
                          // SetText replaces what the first round left in the field, so 2, 64 and
                          // 10 become 1, 36 and 35 with nothing to erase first.
                          input->SetText(value);
                      }
                      PLAY_CHECK(tap("CreateLevelCache"), "no create button");
                      std::vector<std::string> added;
                      // The first round's two levels are still in the store, so the new one is
                      // found as the name that was not there before.
                      for (const std::string& name : store.GetAllInProgressLevels())
                          if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
                      // The next step reads added[0], which needs this check to have passed.
                      PLAY_CHECK(added.size() == 1, fmt::format("{} levels added", added.size()));
                      auto almost = store.GetLevelProgressInfo(added[0]);
                      PLAY_CHECK(almost && almost->PuzzlePieceCacheList.size() == 35,
                                 fmt::format("{} pieces placed", almost ? almost->PuzzlePieceCacheList.size() : 0));
                      // With 36 pieces the ids run from 0 to 35. The 35 placed ones are 1 to 35,
                      // so id 0 must be the only one left in RandomPieceIDs.
                      PLAY_CHECK(almost->RandomPieceIDs && *almost->RandomPieceIDs == std::vector<int>{0},
                                 "the tray holds more than the first piece");

                      // The panel's audio button opens the sound authoring tool above the page.
                      PLAY_CHECK(tap("CloseLevelCache") && tap("AudioPlugin"), "no audio button");
                      auto* tool = Rizuvuvidi::AudioPlugin::Runtime::UIAudioCustomPlugin::instance;
                      PLAY_CHECK(tool && tool->IsOpen(), "the audio button opened no tool");
                      return std::string();
                  },
                  tess::Json::Object(), kDate, true),
              "");
    EXPECT_EQ(Launch("plain",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         UIDebugForm* panel = GameEntry::BuiltinData->GetUIDebugForm();
                         // Either is accepted: no panel at all, or one that exists but is not
                         // active in the scene.
                         PLAY_CHECK(!panel || !panel->GetNode().ActiveInScene(), "a panel outside test mode");
                         return std::string();
                     }),
              "");
}

TEST_F(AccountDrive, InTestModeTheServerSwitchRestartsOnTheOtherServerAndTheChoiceOutlivesTheRestart)
{
    EXPECT_EQ(Launch(
                  "player",
                  [](tess::drive::Driver& d) {
                      Until(d, EnumUIForm::UIMainForm);
                      // Goes through GameEntry on each call instead of keeping a reference, since
                      // the restarts in the loop may replace the component and its build info.
                      auto type = [] { return GameEntry::BuiltinData->BuildInfo().ServerType; };
                      PLAY_CHECK(type() == ServerType::RealServer, "not on the real server at first");
                      // The first pass leaves the real server and the second comes back to it, so
                      // the switch is shown to work both ways and each choice to survive its own
                      // restart.
                      for (ServerType expected : {ServerType::TestServer, ServerType::RealServer}) {
                          // Opened anew in each pass, because the restart at the end of the pass
                          // before ends on the main page.
                          Open(d, EnumUIForm::UISettingForm);
                          ScrollDown(d);
                          ScrollDown(d);
                          PLAY_CHECK(Tap(d, EnumUIForm::UISettingForm, "SwitchServer"), "no server switch");
                          Until(d, EnumUIForm::UIMainForm, 90);  // the restart, on a server that does not answer
                          PLAY_CHECK(type() == expected, fmt::format("on server {} after the restart", int(type())));
                      }
                      return std::string();
                  },
                  tess::Json::Object(), kDate, true),
              "");
}

TEST_F(AccountDrive, TheStatisticsCountPicturesByPieceCountAndTheContactRowCountsUnreadMessages)
{
    EXPECT_EQ(Launch("player",
                     [](tess::drive::Driver& d) {
                         Until(d, EnumUIForm::UIMainForm);
                         auto& data = *GameEntry::DataManager;
                         // Plays a picture to its end without the board. The order matters: Init
                         // makes it the playing level, and the two calls after it name no picture
                         // and work on whichever one is playing. Progress 1 is the whole picture.
                         auto finish = [&](const std::string& name, int pieces) {
                             data.InitPlayingLevelProgress(name, pieces, std::make_shared<std::vector<int>>());
                             data.UpdatePlayingLevelProgress(1);
                             data.SavePlayingLevelProgress(true);
                         };
                         finish("animals-friends", 64);
                         finish("things-fig", 64);
                         finish("no-such-picture", 36);  // not in the catalogue: counts nowhere
                         // Set after the three finishes, so it replaces whatever they may have
                         // added. It also differs from the number of pictures, 3, so a tile
                         // showing the wrong one of the two is caught.
                         data.SetTotalGameWinCount(5);   // replays count as wins
                         // One short of 360, which is 6 times 60. The tile must read 5, so hours
                         // are rounded down and not to the nearest.
                         data.Player().SetMindfulTime(359);
                         Open(d, EnumUIForm::UIStatisticsForm);
                         auto value = [](const std::string& tile) {
                             return TextOf(EnumUIForm::UIStatisticsForm, tile + "/Value");
                         };
                         PLAY_CHECK(value("CompletedCount") == "5", "games won " + value("CompletedCount"));
                         // With the tutorial's picture, of 36 pieces.
                         PLAY_CHECK(value("CompletedLevelCount") == "3", "pictures " + value("CompletedLevelCount"));
                         // Two pictures of 64 were finished above. Count36 stays at the tutorial's
                         // 1 although no-such-picture was also finished with 36 pieces.
                         PLAY_CHECK(value("Count64") == "2" && value("Count36") == "1",
                                    "by pieces " + value("Count36") + "/" + value("Count64"));
                         PLAY_CHECK(value("PlayTime") == "5 " + Loc::Get("Profile_hour"), "time " + value("PlayTime"));
                         d.Execute("back");
                         // Leaves the statistics page time to close before the settings page is
                         // opened.
                         d.RunSeconds(0.8);

                         Open(d, EnumUIForm::UISettingForm);
                         // A null text means that the red dot must be hidden. 99 is the last count
                         // shown as it is, and 100 the first to be shortened.
                         const std::pair<int, const char*> unread[] = {{0, nullptr}, {99, "99"}, {100, "99+"}};
                         for (auto [count, shown] : unread) {
                             CustomerServiceMgr::S().SetUnreadCnt(count);
                             // The event carries no count, so a listener has to read it from
                             // CustomerServiceMgr. That is why the count is set first; fired
                             // earlier, the event would bring up the number before.
                             GameEntry::Event->Fire(nullptr, CustomerServiceUnreadEventArgs::Create());
                             d.RunFrames(3);
                             std::string text = TextOf(EnumUIForm::UISettingForm, "RedDot/Count");
                             // For a count of 0 the node itself is checked, since TextOf would
                             // also give an empty string for a dot that shows without a number.
                             PLAY_CHECK(shown ? text == shown : !Shown(EnumUIForm::UISettingForm, "RedDot"),
                                        fmt::format("{} unread show \"{}\"", count, text));
                         }
                         return std::string();
                     }),
              "");
}
