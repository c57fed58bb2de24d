// What a player is paid stays paid when the game is killed as the frame that pays ends: the coins
// of a finished level together with the win, and the daily reward's coins together with its
// claim, so that the gift is not offered again; and what a rewarded video pays, coins or a hint,
// when the frame in which the video's result arrives ends, before any flight shows it.
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"

#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tessary2::test {
namespace {

struct Case {
    const char* what;
    std::vector<std::string> lines;                          // from the idle main page to just before it
    std::function<void(tess::drive::Driver&)> act;           // what pays
    int coins;                                               // what the moment pays
    int wins;                                                // the wins it adds
    bool claims;                                             // it takes today's daily reward
    int hints = 0;                                           // the hints it pays
    bool video = false;                                      // killed as the video's result arrives
    std::function<void(DataManagerComponent&)> player = {};  // the player it needs, before the lines
};

// Taps the first of `names` that the form shows.
void TapVisible(tess::drive::Driver& d, EnumUIForm form, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (tess::Node* node = Visible(form, name)) return d.Tap(node->WorldRect().Center());
    tess::drive::Driver::Fail("no " + names.front() + " to tap");
}

// From the main page to a level solved and its reward form on show, `wait` after it opened.
std::vector<std::string> AtTheReward(const char* wait)
{
    return {"start land-stream 36", "until UIGameForm 20", "wait 2", "solve", "until UIGameFinishedForm 30", wait};
}

// Plays the case in a child that is killed as the paying frame ends, then reads in a second child
// what the next launch finds.
void KilledAsItPays(const Case& c)
{
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = tess::test::TestFolder("killed-after-pay");
    std::filesystem::remove_all(folder);
    const auto seen = folder / "seen.txt";
    int status = tess::test::RunInChild([&] {
        tess::drive::Driver d(tess::test::GameOptions(folder));
        d.Execute("past-tutorial");
        d.Execute("home");
        if (c.player) c.player(*GameEntry::DataManager);
        for (auto& line : c.lines) d.Execute(line);
        auto& data = *GameEntry::DataManager;
        int coins = data.CoinCount(), wins = data.TotalGameWinCount(), hints = data.HintCount();
        int videos = data.TodayWatchVideoCount();
        tess::File::WriteAtomic(seen, fmt::format("{} {} {}", coins, wins, hints));
        // Killed as the paying frame ends, once its stores have written what they write then: the
        // frame that changed the coins, or the one in which a video's result arrived.
        d.App().OnFlush.Add([coins, videos, video = c.video] {
            auto* data = GameEntry::DataManager;
            if (data && (video ? data->TodayWatchVideoCount() != videos : data->CoinCount() != coins)) {
                std::fflush(nullptr);
                ::_exit(0);
            }
        });
        c.act(d);
        d.RunSeconds(60);
        tess::drive::Driver::Fail("nothing was paid");
    });
    ASSERT_EQ(status, 0);
    int coins = 0, wins = 0, hints = 0;
    ASSERT_EQ(std::sscanf(tess::File::ReadText(seen).c_str(), "%d %d %d", &coins, &wins, &hints), 3);
    // The next launch, in a process of its own too: this one never runs the game.
    status = tess::test::RunInChild([&] {
        tess::drive::Driver d(tess::test::GameOptions(folder));
        d.RunUntil([] { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; }, 60, "the launch");
        auto& data = *GameEntry::DataManager;
        tess::File::WriteAtomic(seen, fmt::format("{} {} {} {}", data.CoinCount(), data.TotalGameWinCount(),
                                                  data.GetDailyRewardIsClaimed() ? 1 : 0, data.HintCount()));
        d.Execute("quit");
    });
    ASSERT_EQ(status, 0);
    int coinsAfter = 0, winsAfter = 0, claimed = 0, hintsAfter = 0;
    ASSERT_EQ(
        std::sscanf(tess::File::ReadText(seen).c_str(), "%d %d %d %d", &coinsAfter, &winsAfter, &claimed, &hintsAfter),
        4);
    EXPECT_EQ(coinsAfter, coins + c.coins);
    EXPECT_EQ(winsAfter, wins + c.wins);
    EXPECT_EQ(hintsAfter, hints + c.hints);
    EXPECT_EQ(claimed == 1, c.claims) << "the gift is taken with its coins, or not at all";
    std::filesystem::remove_all(folder);
}

TEST(KilledAfterPay, WhatWasPaidInTheFrameBeforeAKillIsThereAtTheNextLaunch)
{
    const Case cases[] = {
        {"a level's completion coins",
         {"start land-stream 36", "until UIGameForm 20", "wait 2"},
         [](tess::drive::Driver& d) { d.Execute("solve"); },
         5,
         1,
         false},
        {"the daily reward's coins",
         {"open UIDailyRewardsForm", "until UIDailyRewardsForm 10", "wait 1"},
         [](tess::drive::Driver& d) { TapVisible(d, EnumUIForm::UIDailyRewardsForm, {"Get1", "Get2"}); },
         5,
         0,
         true},
        // The third win gives five times the coins without a video, paid at the tap: killed as the
        // tap's frame ends, whatever the chest shows after it.
        {"a finished level's free five times at the third win", AtTheReward("wait 2.5"),
         [](tess::drive::Driver& d) {
             TapVisible(d, EnumUIForm::UIGameFinishedForm, {"FreeX5"});
             std::fflush(nullptr);
             ::_exit(0);
         },
         4 * 5, 0, false, 0, false, [](DataManagerComponent& data) { data.SetTotalGameWinCount(2); }},
    };
    for (const Case& c : cases) KilledAsItPays(c);
}

// A video pays when its result arrives, not when the coins or the hint have flown to their
// counter: a kill in between keeps them.
TEST(KilledAfterPay, WhatAVideoPaysIsKeptByAKillInTheFrameItsResultArrives)
{
    const Case cases[] = {
        {"a video's coins",
         {"open UIWatchAdsGetCoinsForm", "until UIWatchAdsGetCoinsForm 10"},
         [](tess::drive::Driver& d) { TapVisible(d, EnumUIForm::UIWatchAdsGetCoinsForm, {"Watch"}); },
         10,
         0,
         false,
         0,
         true},
        {"the coin shop's coins for a video",
         {"open UICoinShopForm", "until UICoinShopForm 10", "wait 0.5"},
         [](tess::drive::Driver& d) { TapVisible(d, EnumUIForm::UICoinShopForm, {"Watch"}); },
         10,
         0,
         false,
         0,
         true},
        {"a video's hint",
         {"open UIWatchAdsGetHintForm", "until UIWatchAdsGetHintForm 10"},
         [](tess::drive::Driver& d) { TapVisible(d, EnumUIForm::UIWatchAdsGetHintForm, {"Watch"}); },
         0,
         0,
         false,
         1,
         true},
    };
    for (const Case& c : cases) KilledAsItPays(c);
    // The fifth level on offers the videos of a finished level: the five times, and the lucky
    // box's seven, due three wins after the box last paid (and so at once for a player it never
    // paid), which shows a little later.
    struct Finished {
        const char* what;
        const char* wait;  // until the offer shows
        const char* button;
        int times;
        bool boxDue;
    };
    const Finished finished[] = {
        {"a finished level's five times for a video", "wait 2.5", "WatchX5", 5, false},
        {"a finished level's lucky box for a video", "wait 5", "WatchX7", 7, true},
    };
    for (const Finished& f : finished) {
        KilledAsItPays({f.what, AtTheReward(f.wait),
                        [&f](tess::drive::Driver& d) { TapVisible(d, EnumUIForm::UIGameFinishedForm, {f.button}); },
                        // Beyond the level's own five coins, which its completion paid.
                        5 * (f.times - 1), 0, false, 0, true,
                        [&f](DataManagerComponent& data) {
                            data.SetTotalGameWinCount(5);
                            if (!f.boxDue) data.SetLastGetHighRewardWinRound(5);
                        }});
    }
}

}  // namespace
}  // namespace Tessary2::test
