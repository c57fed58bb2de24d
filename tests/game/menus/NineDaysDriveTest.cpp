// Nine days of a player who comes back every morning: the game is launched anew each day on the
// virtual clock over one data folder. The daily bonus opens by itself and its four gifts are taken
// (all free on the first day, the second and third for a video later on), each big gift wins a
// bonus picture; a won challenge level that completes its month brings the trophy; five wins
// bring the rating prompt once; from the eighth day the postcard event is on, and its levels are
// played one after another from its form until the postcard is claimed.
#include "driver/Driver.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/menus/MenuKit.h"
#include "game/menus/postcard/UIPostcardAwards.h"
#include "game/menus/postcard/UIPostcardEventsForm.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/monetization/rewards/UIDailyBonusForm.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/MainPageTasks.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;
using namespace Tessary2::test;

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = TestFolder("nine-days");
    return folder;
}

drive::DriverOptions Options(const std::string& date)
{
    drive::DriverOptions o = tess::test::GameOptions(Folder(), date);
    // The pictures of the run stay with the build, for a person to look at.
    o.shotsDir = std::getenv("TESSARY_BUILD_DIR")
                     ? (std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "shots" / "nine-days").string()
                     : (Folder() / "shots").string();
    return o;
}

// A failed check in a child ends it with this status and a line on standard error.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "child: %s\n", what.c_str());
    _exit(4);
}
void Check(bool ok, const std::string& what)
{
    if (!ok) Fail(what);
}

DataManagerComponent& Data()
{
    Check(GameEntry::DataManager != nullptr, "no data manager");
    return *GameEntry::DataManager;
}

void TapNode(drive::Driver& d, EnumUIForm id, const std::string& name)
{
    Node* node = Visible(id, name);
    Check(node != nullptr, "no visible " + name);
    d.Tap(node->WorldRect().Center());
}

// Takes the four gifts of the day in order, a video for those that cost one, and leaves the
// picture display; checks what each gift paid.
void ClaimTheDay(drive::Driver& d, int day, bool firstDay)
{
    d.Execute("until UIDailyBonusForm 30");
    auto* form = Form<UIDailyBonusForm>(EnumUIForm::UIDailyBonusForm);
    Check(form && form->ClaimedRewardCount() == 0, fmt::format("day {}: a fresh bonus", day));
    auto& bonus = Data().DailyBonusData();
    int pictures = bonus.UnlockLevelCount();
    LevelDataPtr next = GameEntry::LevelData->GetNextLockedBonusLevel();
    Check(next != nullptr, "a bonus picture to win");
    int coins = Data().CoinCount(), hints = Data().HintCount();
    // The big gift shows the picture it gives.
    auto* gift = MenuKit::Find<UILevelIconImage>(form->GetNode(), "Box3/Rewards/Picture/Icon");
    Check(gift != nullptr, "the big gift's picture");
    d.RunUntil([&] { return gift->IconTexture() != nullptr; }, 10, "the big gift's picture to load");
    Check(gift->IconTexture()->Name().find(next->PictureUniqueName) != std::string::npos,
          fmt::format("day {}: the big gift shows {}, not {}", day, next->PictureUniqueName,
                      gift->IconTexture()->Name()));
    d.Execute(fmt::format("shot Day{}Bonus", day));
    for (int box = 0; box < 4; ++box) {
        bool video = !firstDay && (box == 1 || box == 2);
        Check(form->NeedsVideo(box) == video, fmt::format("day {}: gift {} by video: {}", day, box, video));
        TapNode(d, EnumUIForm::UIDailyBonusForm, video ? "WatchAd" : "Claim");
        d.RunUntil([&] { return form->ClaimedRewardCount() == box + 1; }, 10, fmt::format("gift {}", box));
        d.RunUntil([&] { return !form->AnimPlaying(); }, 12, "the gift's animation");
        if (box == 2) d.Execute(fmt::format("shot Day{}BonusBigGift", day));
    }
    Check(bonus.ClaimedRewardCount() == 4, "four gifts stored");
    Check(bonus.UnlockLevelCount() == pictures + 1, "a bonus picture more");
    auto& won = GameEntry::LevelData->UnlockedBonusLevelList();
    Check(std::any_of(won.begin(), won.end(),
                      [&](const LevelDataPtr& l) { return l->PictureUniqueName == next->PictureUniqueName; }),
          fmt::format("day {}: the bonus picture {} among the player's", day, next->PictureUniqueName));
    Check(Data().CoinCount() == coins + 5 + 25 + 50,
          fmt::format("day {}: coins {} from {}", day, Data().CoinCount(), coins));
    Check(Data().HintCount() == hints + 2, "two hints");
    Check(form->PictureShowing(), "the bonus picture shows");
    d.Execute(fmt::format("shot Day{}BonusPicture", day));
    TapNode(d, EnumUIForm::UIDailyBonusForm, "Continue");
    d.RunUntil([] { return !Open(EnumUIForm::UIDailyBonusForm); }, 5, "the bonus to close");
}

// Plays the level on screen to its end and takes the reward, up to the completion overlay; the
// name of its way back.
const char* PlayToOverlay(drive::Driver& d)
{
    d.Execute("solve");
    d.Execute("until UIGameFinishedForm 30");
    // The claim buttons fade in after the chest: tap the claim on show until the reward is taken.
    for (int i = 0; i < 20 && Open(EnumUIForm::UIGameFinishedForm); ++i) {
        d.RunSeconds(1);
        for (const char* name : {"Get1", "Get", "FreeX5", "HighGet", "GetFromX"}) {
            if (Node* get = Visible(EnumUIForm::UIGameFinishedForm, name)) {
                d.Tap(get->WorldRect().Center());
                break;
            }
        }
    }
    // The frame picker may come first: its continue leads on to the completion overlay. A month
    // just completed offers its trophy's presentation in place of more puzzles; both lead back.
    auto wayBack = []() -> const char* {
        for (const char* name : {"MorePuzzles", "AwardPresentation"})
            if (Visible(EnumUIForm::UIGameForm, name)) return name;
        return nullptr;
    };
    for (int i = 0; i < 30 && !wayBack(); ++i) {
        d.RunSeconds(1);
        if (Node* next = Visible(EnumUIForm::UIGameForm, "Continue"); next && !Open(EnumUIForm::UIGameFinishedForm))
            d.Tap(next->WorldRect().Center());
    }
    const char* back = wayBack();
    Check(back != nullptr, "the completion overlay");
    d.RunSeconds(1);
    return back;
}

// Plays the level on screen to its end, takes the reward and leaves by the completion overlay.
void FinishLevel(drive::Driver& d)
{
    const char* back = PlayToOverlay(d);
    TapNode(d, EnumUIForm::UIGameForm, back);
    d.RunUntil([] { return !Open(EnumUIForm::UIGameForm); }, 20, "the way back");
}

// From the completion overlay of a postcard level, the next level of the postcard that the first
// tile offers: prepared and started on the same play screen, without leaving it.
void PlayNextInPlace(drive::Driver& d, const PostcardData& postcard)
{
    VexoForm* game = Form<VexoForm>(EnumUIForm::UIGameForm);
    LevelDataPtr before = Data().CurLevelTempData().PlayingLevelData;
    TapNode(d, EnumUIForm::UIGameForm, "Next0");
    d.RunUntil(
        [&] {
            LevelDataPtr now = Data().CurLevelTempData().PlayingLevelData;
            return now && now != before;
        },
        60, "the next postcard level in place");
    Check(Form<VexoForm>(EnumUIForm::UIGameForm) == game, "the same play screen");
    Check(Data().CurLevelTempData().EntranceType == EnumEntranceType::Postcard, "a postcard level");
    LevelDataPtr now = Data().CurLevelTempData().PlayingLevelData;
    auto& levels = postcard.LevelDataList;
    Check(std::find(levels.begin(), levels.end(), now) != levels.end() && now->Progress() < 1,
          "an unfinished level of the postcard");
    d.RunSeconds(1.5);
    PlayToOverlay(d);
}

// Enters a level as its tile's play button does, for a level that no library row shows (a past
// day's challenge).
void EnterLevel(drive::Driver& d, const std::string& picture, int pieces)
{
    LevelDataPtr level = GameEntry::LevelData->GetLevelDataFormName(picture);
    Check(level != nullptr, "no level " + picture);
    auto& temp = Data().CurLevelTempData();
    temp.LevelLoadingTime = 0;
    temp.EntranceType = EnumEntranceType::Challenge;
    temp.EntranceCategoryName = "";
    temp.PlayingLevelProgress = nullptr;
    temp.IsContinueLevel = false;
    temp.PuzzlePieceCount = pieces;
    temp.IsEnteringGame = true;
    temp.EnteringLevelName = level->PictureUniqueName;
    temp.PuzzleGenerationProgress = 0;
    Data().CurPostcardEventTempData().Reset();
    GameEntry::Event->Fire(nullptr, EnterGameEventArgs::Create(level, {}, true));
    d.Execute("until UIGameForm 60");
    d.RunSeconds(1.5);
}

// Runs one launch in a process of its own on that day; `play` runs once the main page is up.
int Launch(const std::string& date, void (*play)(drive::Driver&))
{
    int status = tess::test::RunInChild(
        [&] {
            drive::Driver d(Options(date));
            d.Execute("past-tutorial");
            d.Execute("until UIMainForm 40");
            play(d);
            // Pictures still on their way arrive before the quit.
            d.RunSeconds(3);
            d.Execute("quit");
            d.RunFrames(2);
        },
        "child on " + date);
    return status >= 128 ? -1 : status;
}

std::string Morning(int day) { return fmt::format("2027-03-{:02}T10:10:00", day); }

bool PostcardBanner()
{
    for (auto& banner : GameEntry::LevelData->LibraryBannerDataList())
        if (banner->LibraryBannerType == EnumLibraryBannerType::PostcardEvents) return true;
    return false;
}

// From the event form: the first unfinished level, played, then the next one after it in place.
void PlayTwoPostcardLevels(drive::Driver& d, int first)
{
    auto* form = Form<UIPostcardEventsForm>(EnumUIForm::UIPostcardEventsForm);
    Check(form && form->SelectedLevel(), fmt::format("level {} chosen", first));
    auto postcard = form->Pages().at(0)->PostcardData();
    Check(form->SelectedLevel() == postcard->LevelDataList.at(first),
          fmt::format("level {} is the one to play", first));
    Check(form->BottomButton() == "EnterGame", "the play button");
    TapNode(d, EnumUIForm::UIPostcardEventsForm, "EnterGame");
    d.Execute("until UIGameForm 60");
    d.RunSeconds(1.5);
    PlayToOverlay(d);
    PlayNextInPlace(d, *postcard);
}

// Leaves the play screen by the completion overlay, back to the event form.
void BackToTheEvent(drive::Driver& d)
{
    TapNode(d, EnumUIForm::UIGameForm, "MorePuzzles");
    d.RunUntil([] { return !Open(EnumUIForm::UIGameForm); }, 20, "the way back");
    d.Execute("until UIPostcardEventsForm 20");
    d.RunSeconds(2.5);
}

}  // namespace

TEST(NineDaysDrive, ABonusEveryDayTheTrophyTheRatingAndAPostcardPlayedToItsAward)
{
    std::filesystem::remove_all(Folder());
    // Day 1: the first launch shows no bonus; the second launch of the day opens it by itself.
    ASSERT_EQ(Launch(Morning(1),
                     [](drive::Driver& d) {
                         d.RunSeconds(6);
                         Check(Data().AppLaunchCount() == 1, "the first launch");
                         Check(!Open(EnumUIForm::UIDailyBonusForm), "no bonus at the very first launch");
                     }),
              0);
    ASSERT_EQ(Launch(Morning(1), [](drive::Driver& d) { ClaimTheDay(d, 1, true); }), 0);

    // Days 2 to 7: the bonus; wins along the way for the rating, and a month's trophy.
    ASSERT_EQ(Launch(Morning(2), [](drive::Driver& d) { ClaimTheDay(d, 2, false); }), 0);
    ASSERT_EQ(Launch(Morning(3),
                     [](drive::Driver& d) {
                         ClaimTheDay(d, 3, false);
                         // Every day of February done but its last: winning that one completes the month.
                         auto& challenge = Data().DailyChallenge();
                         for (int day = 1; day < 28; ++day) challenge.UpdateDataAfterGameWin(DateTime(2027, 2, day));
                         EnterLevel(d, "daily-20270228", 36);
                         FinishLevel(d);
                         d.Execute("until UIChallengeTrophlesForm 20");
                         d.RunSeconds(2);
                         d.Execute("shot Day3Trophy");
                         Check(!challenge.IsNewTrophy(), "the trophy is shown once");
                     }),
              0);
    ASSERT_EQ(Launch(Morning(4),
                     [](drive::Driver& d) {
                         ClaimTheDay(d, 4, false);
                         // Three wins of earlier days, the challenge's the fourth; the next is the fifth.
                         Data().SetTotalGameWinCount(4);
                         Check(!Open(EnumUIForm::UIRateUsForm), "no rating before five wins");
                         d.Execute("start animals-friends 36");
                         FinishLevel(d);
                         Check(Data().TotalGameWinCount() == 5, "five wins");
                         d.Execute("until UIRateUsForm 20");
                         d.Execute("shot Day4RateUs");
                         d.Execute("back");
                         d.RunSeconds(1);
                     }),
              0);
    for (int day = 5; day <= 7; ++day) {
        ASSERT_EQ(Launch(Morning(day),
                         [](drive::Driver& d) {
                             int day = DateTime::Today().Day();
                             ClaimTheDay(d, day, false);
                             Check(!PostcardBanner(), fmt::format("no postcard event on day {}", day));
                             Check(TaskRateUs::ShouldShowRateUs() == false, "the rating is asked for once");
                         }),
                  0)
            << "day " << day;
    }

    // Days 8 and 9: the postcard event, two levels a day, to its award.
    ASSERT_EQ(Launch(Morning(8),
                     [](drive::Driver& d) {
                         ClaimTheDay(d, 8, false);
                         Check(PostcardBanner(), "the postcard event from the eighth day");
                         d.Execute("open UIPostcardEventsForm");
                         d.Execute("until UIPostcardEventsForm 20");
                         d.RunSeconds(1.5);
                         d.Execute("shot Day8Postcard");
                         PlayTwoPostcardLevels(d, 0);
                         BackToTheEvent(d);
                         auto* form = Form<UIPostcardEventsForm>(EnumUIForm::UIPostcardEventsForm);
                         auto postcard = form->Pages().at(0)->PostcardData();
                         int done = 0;
                         for (auto& level : postcard->LevelDataList) done += level->Progress() >= 1 ? 1 : 0;
                         Check(done == 2, fmt::format("two levels of the postcard done, not {}", done));
                         d.Execute("shot Day8PostcardHalf");
                     }),
              0);
    ASSERT_EQ(Launch(Morning(9),
                     [](drive::Driver& d) {
                         ClaimTheDay(d, 9, false);
                         d.Execute("open UIPostcardEventsForm");
                         d.Execute("until UIPostcardEventsForm 20");
                         d.RunSeconds(1.5);
                         auto* form = Form<UIPostcardEventsForm>(EnumUIForm::UIPostcardEventsForm);
                         auto postcard = form->Pages().at(0)->PostcardData();
                         int first = 0;
                         while (postcard->LevelDataList.at(first)->Progress() >= 1) ++first;
                         PlayTwoPostcardLevels(d, first);
                         // The last level of the postcard leaves no next one to offer.
                         Check(Visible(EnumUIForm::UIGameForm, "PostcardAllCompleted") != nullptr,
                               "the postcard done on the overlay");
                         d.Execute("shot Day9PostcardDone");
                         TapNode(d, EnumUIForm::UIGameForm, "MorePuzzles");
                         d.RunUntil([] { return !Open(EnumUIForm::UIGameForm); }, 20, "the way back");
                         d.Execute("until UIPostcardEventAwardForm 20");
                         auto* award = Form<UIPostcardEventAwardForm>(EnumUIForm::UIPostcardEventAwardForm);
                         Check(award && award->ClaimShown(), "the award in claim mode");
                         d.RunUntil([&] { return award->AnimationDone(); }, 5, "the award's animation");
                         d.Execute("shot Day9PostcardAward");
                         Check(Data().GetPostcardIsCompleted(postcard->Id), "the postcard is kept");
                         TapNode(d, EnumUIForm::UIPostcardEventAwardForm, "Claim");
                         d.RunUntil([] { return !Open(EnumUIForm::UIPostcardEventAwardForm); }, 5,
                                    "the award to close");
                         d.RunSeconds(1);
                         Check(form->BottomButton() == "OpenReward", "the awards button once every postcard is done");
                         TapNode(d, EnumUIForm::UIPostcardEventsForm, "OpenReward");
                         d.Execute("until UIPostcardAwardsRoomForm 10");
                         auto* room = Form<UIPostcardAwardsRoomForm>(EnumUIForm::UIPostcardAwardsRoomForm);
                         Check(room && room->Part() && room->Part()->RowCount() == 1, "one row of awards");
                         d.RunSeconds(1);
                         d.Execute("shot Day9AwardsRoom");
                     }),
              0);
    std::filesystem::remove_all(Folder());
}
