// The main page's popups in the running game: when the daily bonus opens by itself, what one
// opening of the daily coin gift pays, what the rating form sets and starts, the play-later guide,
// and the postcard event's countdown.
#include "device/Device.h"
#include "driver/Driver.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/menus/guides/UIPlayLaterGuideFrom.h"
#include "game/menus/postcard/UIPostcardEventsForm.h"
#include "game/menus/rateus/UIRateUsForm.h"
#include "game/monetization/rewards/UIDailyBonusForm.h"
#include "game/monetization/rewards/UIDailyRewardsForm.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/MainPageTasks.h"
#include "support/TestFolder.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

using namespace tess;
using namespace Tessary2;

namespace {

class MainPagePopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestFolder("popups-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override
    {
        // Pictures still on their way arrive before the game ends.
        if (driver) driver->RunSeconds(3);
        driver.reset();
        std::filesystem::remove_all(folder);
    }

    // The game launched on that date, its main page up and its launch popups over.
    drive::Driver& Launch(const std::string& date)
    {
        drive::DriverOptions o;
        o.app.dataDir = (folder / "data").string();
        o.app.packageDir = BuiltPackage();
        o.date = date;
        driver = std::make_unique<drive::Driver>(o);
        driver->Execute("past-tutorial");
        driver->Execute("until UIMainForm 40");
        driver->RunSeconds(5);
        return *driver;
    }
    // The game launched the day before, then the clock runs on to the next morning: a later day
    // than the player's first. (One game a process: its singletons outlive a second launch.)
    drive::Driver& LaunchOnALaterDay(const std::string& time = "10:10:00")
    {
        drive::Driver& d = Launch("2027-03-06T09:00:00");
        d.Execute("clock 2027-03-07T" + time);
        d.RunSeconds(3);
        return d;
    }

    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
    static bool Open(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    template <class T> static T* Form(EnumUIForm id)
    {
        return dynamic_cast<T*>(UIExtension::GetUIForm(GameEntry::UI, id));
    }
    static Node* FormNode(EnumUIForm id, const char* name)
    {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, id);
        return form ? form->GetNode().FindDeep(name) : nullptr;
    }
    void TapNode(EnumUIForm id, const char* name)
    {
        Node* n = FormNode(id, name);
        ASSERT_TRUE(n && n->ActiveInScene()) << name << " is not shown";
        driver->Tap(n->WorldRect().Center());
    }
    void OpenForm(EnumUIForm id, UserData userData = {})
    {
        ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, id, std::move(userData)));
        driver->RunUntil([&] { return Open(id); }, 5, "the form");
        driver->RunSeconds(0.6);
    }
    static std::string MenuText(const char* name)
    {
        Node* n = FormNode(EnumUIForm::UIDailyRewardsForm, name);
        auto* text = n ? n->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
    size_t Calls(const std::string& method) const
    {
        std::string log = File::ReadText(folder / "data" / "device" / "calls.jsonl");
        size_t n = 0;
        for (size_t at = log.find("\"" + method + "\""); at != std::string::npos;
             at = log.find("\"" + method + "\"", at + 1))
            ++n;
        return n;
    }

    std::filesystem::path folder;
    std::unique_ptr<drive::Driver> driver;
};

// A form's layout is read on a pool thread too, as prompt work: however many pictures wait there
// to decode, it is read ahead of them and the form opens at once, and a launch popup never comes
// late over a screen the player went on to.
TEST_F(MainPagePopups, AFormOpensAtOnceWhilePicturesWaitToDecode)
{
    drive::Driver& d = Launch("2027-03-06T09:00:00");
    // Seconds of pictures to decode ahead of the form. Prompt work handed over after the form's
    // own notes how many were decoded when it ran; the rest then ends at once.
    constexpr int kPictures = 200;
    auto decoded = std::make_shared<std::atomic<int>>(0);
    auto before = std::make_shared<std::atomic<int>>(-1);
    for (int i = 0; i < kPictures; ++i)
        detail::RunOnPool(
            [decoded, before] {
                if (before->load() >= 0) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                ++*decoded;
            },
            PoolLane::Background);
    ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISettingForm));
    detail::RunOnPool([decoded, before] { before->store(decoded->load()); }, PoolLane::Prompt);
    int frames = 0;
    d.RunUntil(
        [&frames] {
            ++frames;
            return Open(EnumUIForm::UISettingForm);
        },
        600, "the settings form");
    EXPECT_LE(frames, 30) << "the form opens within half a second";
    EXPECT_GE(before->load(), 0);
    EXPECT_LT(before->load(), kPictures / 2) << "the form's layout waited for the pictures";
}

TEST_F(MainPagePopups, TheBonusOpensByItselfOnlyWhenTheMinutesOfTheLastCloseHavePassedFive)
{
    drive::Driver& d = LaunchOnALaterDay();
    ASSERT_TRUE(Open(EnumUIForm::UIDailyBonusForm)) << "at 10:10 the close time lies ten minutes in the hour";
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    Data().SetTodayOpenDailyRewardCount(0);
    // The minutes field of the time since the last close, not the whole minutes.
    struct Case {
        const char* now;
        int closedHour, closedMinute;
        bool opens;
    } cases[] = {{"2027-03-07T10:03:00", 9, 0, false},
                 {"2027-03-07T10:07:00", 9, 0, true},
                 {"2027-03-07T11:02:00", 9, 55, true},
                 {"2027-03-07T11:02:00", 10, 58, false}};
    for (auto& c : cases) {
        d.Execute(fmt::format("clock {}", c.now));
        Data().SetLastCloseDailyRewardTime(DateTime(2027, 3, 7, c.closedHour, c.closedMinute, 0));
        EXPECT_EQ(TaskDailyBonus::NeedShowDailyReward(), c.opens) << c.now;
    }
    Data().DailyBonusData().SetClaimedRewardCount(4);
    EXPECT_FALSE(TaskDailyBonus::NeedShowDailyReward()) << "every gift of the day taken";
    Data().DailyBonusData().SetClaimedRewardCount(0);
    Data().SetTodayOpenDailyRewardCount(2);
    EXPECT_FALSE(TaskDailyBonus::NeedShowDailyReward()) << "opened twice today";
}

// At midnight the bonus judges its opening on the day that ended, then the new day starts afresh:
// a player who took every box yesterday is not shown the bonus by itself, one who took fewer is,
// and that opening counts for the new day.
TEST_F(MainPagePopups, AtMidnightTheBonusJudgesTheDayThatEndedAndOpensOnTheLibrary)
{
    drive::Driver& d = LaunchOnALaterDay();
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    // Yesterday: every box taken, the form opened twice; the last close ten minutes before midnight.
    Data().DailyBonusData().SetClaimedRewardCount(4);
    Data().SetTodayOpenDailyRewardCount(2);
    Data().SetLastCloseDailyRewardTime(DateTime(2027, 3, 7, 23, 50, 0));
    d.Execute("clock 2027-03-07T23:59:58");
    d.RunSeconds(4);
    EXPECT_FALSE(Open(EnumUIForm::UIDailyBonusForm)) << "every box of the day that ended was taken";
    EXPECT_EQ(Data().DailyBonusData().ClaimedRewardCount(), 0) << "the new day starts afresh";
    EXPECT_EQ(Data().TodayOpenDailyRewardCount(), 0);

    // The next day one box taken: at its midnight the bonus opens by itself.
    Data().DailyBonusData().SetClaimedRewardCount(1);
    Data().SetLastCloseDailyRewardTime(DateTime(2027, 3, 8, 23, 50, 0));
    d.Execute("clock 2027-03-08T23:59:58");
    d.RunSeconds(4);
    ASSERT_TRUE(Open(EnumUIForm::UIDailyBonusForm));
    EXPECT_EQ(Data().DailyBonusData().ClaimedRewardCount(), 0);
    // The form, used before, opens at once: its opening stays counted for the new day, and the
    // library keeps its bonus button once the form is closed.
    EXPECT_EQ(Data().TodayOpenDailyRewardCount(), 1);
    EXPECT_TRUE(Data().DailyBonusData().TodayAutoShown());
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    EXPECT_TRUE(Data().DailyBonusData().ShouldShowEntry()) << "the bonus button of the library";
}

// With no video to be had, a box that needs one counts down the two minutes after the last claim.
// A clock put back after the claim leaves that claim ahead of it: the wait is still two minutes
// at most, never two minutes and the hour the clock went back.
TEST_F(MainPagePopups, TheBonusVideoWaitIsTwoMinutesAtMostWhenTheClockWentBack)
{
    drive::Driver& d = LaunchOnALaterDay();
    auto* form = Form<UIDailyBonusForm>(EnumUIForm::UIDailyBonusForm);
    ASSERT_NE(form, nullptr);
    int box = 1;
    while (box < UIDailyBonusForm::kBoxCount && !form->NeedsVideo(box)) ++box;
    ASSERT_LT(box, UIDailyBonusForm::kBoxCount) << "a box that needs a video";
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    device::DesktopDevice::Current()->MutableConfig().ads.rewarded = false;
    Data().DailyBonusData().SetClaimedRewardCount(box);
    // The seconds the preparing button's caption counts down ("01:30 ..."); -1 with none shown.
    auto left = [] {
        Node* n = FormNode(EnumUIForm::UIDailyBonusForm, "AdLoading");
        auto* text = n && n->ActiveInScene() ? n->GetComponentInChildren<Text>() : nullptr;
        std::string caption = text ? text->GetText() : std::string();
        if (caption.size() < 5 || caption[2] != ':') return -1;
        return std::stoi(caption.substr(0, 2)) * 60 + std::stoi(caption.substr(3, 2));
    };
    // Claimed 30 s ago, then an hour and half a minute ahead of a clock put back.
    for (auto [claimedAgo, most] : std::initializer_list<std::pair<int, int>>{{30, 90}, {-3600, 120}, {-30, 120}}) {
        Data().DailyBonusData().SetGetBonusTime(DateTime::Now().AddSeconds(-claimedAgo));
        OpenForm(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(false));
        int shown = left();
        EXPECT_LE(shown, most) << "claimed " << claimedAgo << " s ago";
        EXPECT_GE(shown, most - 3) << "claimed " << claimedAgo << " s ago";
        d.RunSeconds(2.2);
        EXPECT_LT(left(), shown) << "it counts down";
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
        d.RunSeconds(1);
        // Opened again, it goes on from where it was: the claim ahead of the clock was brought
        // back to it, not read as just made once more.
        OpenForm(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(false));
        EXPECT_LE(left(), most - 3) << "claimed " << claimedAgo << " s ago, opened again";
        EXPECT_GE(left(), most - 6) << "claimed " << claimedAgo << " s ago, opened again";
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
        d.RunSeconds(1);
    }
    // With less than a second left it still counts: "00:00 ...", then the caption alone at the
    // next tick. (The claim is kept to the second, so 119 s ago leaves a part of a second.)
    Data().DailyBonusData().SetGetBonusTime(DateTime::Now().AddSeconds(-119));
    OpenForm(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(false));
    EXPECT_GE(left(), 0) << "a countdown with a part of a second left";
    EXPECT_LE(left(), 1);
    d.RunSeconds(2.2);
    EXPECT_EQ(left(), -1) << "the caption alone once the time is up";
}

TEST_F(MainPagePopups, TheDailyCoinGiftPaysOncePerOpeningAndStartsAfreshWhenOpenedAgain)
{
    drive::Driver& d = LaunchOnALaterDay();
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    int coins = Data().CoinCount();
    int day = Data().DailyRewardClaimedDay();
    OpenForm(EnumUIForm::UIDailyRewardsForm, OpenDailyRewardFormParam::Create({}));
    auto* form = Form<UIDailyRewardsForm>(EnumUIForm::UIDailyRewardsForm);
    ASSERT_TRUE(form);
    EXPECT_TRUE(FormNode(EnumUIForm::UIDailyRewardsForm, "Group1")->ActiveSelf()) << "a later day offers the video";
    Node* get = FormNode(EnumUIForm::UIDailyRewardsForm, "Get1");
    d.Tap(get->WorldRect().Center());
    d.RunFrames(20);
    d.Tap(get->WorldRect().Center());
    d.RunUntil([] { return !Open(EnumUIForm::UIDailyRewardsForm); }, 10, "the gift to close");
    d.RunSeconds(1);
    EXPECT_EQ(Data().CoinCount(), coins + 5) << "a second tap pays nothing";
    EXPECT_EQ(Data().DailyRewardClaimedDay(), day + 1);
    EXPECT_EQ(Data().TotalClaimedDailyRewardCount(), 1);

    OpenForm(EnumUIForm::UIDailyRewardsForm, OpenDailyRewardFormParam::Create({}));
    EXPECT_EQ(MenuText("Reward"), "+5");
    EXPECT_TRUE(FormNode(EnumUIForm::UIDailyRewardsForm, "Watch")->ActiveSelf());
    TapNode(EnumUIForm::UIDailyRewardsForm, "Watch");
    d.RunUntil([] { return !Open(EnumUIForm::UIDailyRewardsForm); }, 15, "the video and the gift");
    d.RunSeconds(1);
    EXPECT_EQ(Data().CoinCount(), coins + 5 + 15);
    EXPECT_EQ(Data().DailyRewardClaimedDay(), day + 2);
}

TEST_F(MainPagePopups, TheRatingIsAskedForOnceAndOnlyFiveStarsLeadToTheReview)
{
    drive::Driver& d = LaunchOnALaterDay();
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    Data().SetTotalGameWinCount(5);
    EXPECT_TRUE(TaskRateUs::ShouldShowRateUs());
    struct Case {
        int star;
        bool review;
    } cases[] = {{3, false}, {4, true}};
    for (auto& c : cases) {
        size_t reviews = Calls("openGoogleReview");
        OpenForm(EnumUIForm::UIRateUsForm);
        EXPECT_FALSE(TaskRateUs::ShouldShowRateUs()) << "opening it marks the prompt as shown";
        auto* form = Form<UIRateUsForm>(EnumUIForm::UIRateUsForm);
        ASSERT_TRUE(form);
        TapNode(EnumUIForm::UIRateUsForm, fmt::format("Star{}", c.star).c_str());
        d.RunFrames(2);
        EXPECT_EQ(form->SelectStarCount(), c.star + 1);
        TapNode(EnumUIForm::UIRateUsForm, "Done");
        d.RunSeconds(1.5);
        EXPECT_FALSE(Open(EnumUIForm::UIRateUsForm));
        EXPECT_EQ(Calls("openGoogleReview") > reviews, c.review) << c.star + 1 << " stars";
    }
}

TEST_F(MainPagePopups, ThePlayLaterGuideIgnoresTapsForASecondThenPressesTheMyPuzzlesTab)
{
    drive::Driver& d = LaunchOnALaterDay();
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    d.RunSeconds(1);
    ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIPlayLaterGuideFrom));
    // Its layout loads in the machine's own time, which a loaded machine stretches over frames.
    d.RunUntil([] { return Open(EnumUIForm::UIPlayLaterGuideFrom); }, 5, "the guide");
    d.RunFrames(10);
    EXPECT_TRUE(Data().IsPlayLaterGuided()) << "shown as soon as it opens";
    auto* guide = Form<UIPlayLaterGuideFrom>(EnumUIForm::UIPlayLaterGuideFrom);
    ASSERT_TRUE(guide && guide->HasTarget());
    TapNode(EnumUIForm::UIPlayLaterGuideFrom, "Close");
    d.RunFrames(5);
    EXPECT_TRUE(Open(EnumUIForm::UIPlayLaterGuideFrom)) << "a tap in the first second";
    // A window resized under it: the guide stays on the tab, wherever the tab bar now lies.
    for (const char* shape : {"resize 800 600", "resize 400 900"}) {
        d.Execute(shape);
        d.RunFrames(3);
        Node* close = FormNode(EnumUIForm::UIPlayLaterGuideFrom, "Close");
        Node* tab = FormNode(EnumUIForm::UIMainForm, "TabBar");
        tab = tab ? tab->Find("Tabs/Tab3") : nullptr;
        ASSERT_TRUE(close && tab);
        // Raised with the tab when my puzzles is the page shown.
        float raise = Data().MainViewSelectIndex == UIPlayLaterGuideFrom::kMyPuzzlesTab ? 25 : 0;
        EXPECT_NEAR(close->WorldPosition().x, tab->WorldPosition().x, 1) << shape;
        EXPECT_NEAR(close->WorldPosition().y, tab->WorldPosition().y + raise, 1) << shape;
    }
    d.RunSeconds(1);
    TapNode(EnumUIForm::UIPlayLaterGuideFrom, "Close");
    d.RunSeconds(1);
    EXPECT_FALSE(Open(EnumUIForm::UIPlayLaterGuideFrom));
    EXPECT_EQ(Data().MainViewSelectIndex, 3);
}

TEST(PostcardCountdown, DaysAndTheHoursOfTheLastDayCountedUp)
{
    DateTime now(2027, 3, 7, 10, 0, 0);
    struct Case {
        double hoursLeft;
        const char* text;
    } cases[] = {{2 * 24 + 23.5, "2d 23h"}, {0.5, "0d 1h"}, {-5, "0d 1h"}, {24 * 3 + 1.2, "3d 2h"}};
    for (auto& c : cases)
        EXPECT_EQ(UIPostcardEventsForm::CountdownText(now.AddHours(c.hoursLeft), now), c.text) << c.hoursLeft;
}

}  // namespace
