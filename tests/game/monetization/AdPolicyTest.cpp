// The ad placement policy against the desktop device: the fill-policy grammar, opening levels,
// cool-downs, the walk through a policy's cells over rounds without a fill, and where a fill
// policy comes from.
#include "../support/DeviceFixture.h"
#include "engine/core/DateTime.h"
#include "game/monetization/ADMgr.h"

#include <cstdint>
#include <limits>
#include <map>

namespace {

using AdConfig = ADMgr::AdConfig;

// Placements: 1 banner; 3 an interstitial from level 3 walking the policy "walk"; 4 one whose
// own policy "tail" ends in an interval; 5 the video substitute; 104 a video without cool-down;
// 105 and 106 videos sharing a cool-down of 60 seconds; 6 an interstitial cooling down 2 rounds.
const std::map<std::string, std::string>& Tables()
{
    static const std::map<std::string, std::string> tables = {
        {"AdType", R"([{"EnumAdType":"RewardedVideo","AdShortType":"rv","Ad2CTtype":"V","AdEnumName":"RewardedVideo"},
                      {"EnumAdType":"Interstitial","AdShortType":"int","Ad2CTtype":"I","AdEnumName":"Interstitial"},
                      {"EnumAdType":"Banner","AdShortType":"ban","Ad2CTtype":"B","AdEnumName":"Banner"}])"},
        {"AdTokens", R"([{"AdId":1,"AdName":"mainbanner","AdShortType":"ban"},
                        {"AdId":3,"AdName":"levelfinish","AdShortType":"int"},
                        {"AdId":4,"AdName":"levelexit","AdShortType":"int"},
                        {"AdId":5,"AdName":"videosubstitute","AdShortType":"int"},
                        {"AdId":6,"AdName":"pauseclose","AdShortType":"int"},
                        {"AdId":104,"AdName":"dailybonus","AdShortType":"rv"},
                        {"AdId":105,"AdName":"coins","AdShortType":"rv"},
                        {"AdId":106,"AdName":"unlocklevel","AdShortType":"rv"}])"},
        {"AdS3Switch", R"([{"AdId":1,"AdAndroidConfig":1,"SupportNoAD":true},{"AdId":3,"AdAndroidConfig":true},
                          {"AdId":4,"AdAndroidConfig":true},{"AdId":5,"AdAndroidConfig":true},
                          {"AdId":6,"AdAndroidConfig":true},{"AdId":104,"AdAndroidConfig":true},
                          {"AdId":105,"AdAndroidConfig":true},{"AdId":106,"AdAndroidConfig":true}])"},
        {"AdS3OpenLevel",
         R"([{"AdId":1,"AdAndroidConfig":2},{"AdId":3,"AdAndroidConfig":3},{"AdId":4,"AdAndroidConfig":0},
                             {"AdId":5,"AdAndroidConfig":0},{"AdId":6,"AdAndroidConfig":0},
                             {"AdId":104,"AdAndroidConfig":1},{"AdId":105,"AdAndroidConfig":1},
                             {"AdId":106,"AdAndroidConfig":1}])"},
        {"AdS3Delay",
         R"([{"AdId":3,"AdAndroidConfig":1.0},{"AdId":4,"AdAndroidConfig":0},{"AdId":5,"AdAndroidConfig":0},
                         {"AdId":6,"AdAndroidConfig":0}])"},
        {"AdS3RequireNums", "[]"},
        {"AdS3CoolDownPolicy",
         R"([{"Name":"cd_sec","AdAndroidConfig":"1:60"},{"Name":"cd_rounds","AdAndroidConfig":"2:2"}])"},
        {"AdS3CoolDown", R"([{"AdId":105,"AdAndroidConfig":"cd_sec"},{"AdId":106,"AdAndroidConfig":"cd_sec"},
                            {"AdId":6,"AdAndroidConfig":"cd_rounds"}])"},
        {"AdS3FillPolicy", R"([{"Name":"walk","AdAndroidConfig":"[I:1]-2-[I:2]-3-[I:4]"},
                              {"Name":"tail","AdAndroidConfig":"[I:1]-2-[I:2]-3"},
                              {"Name":"video","AdAndroidConfig":"[V:7,I:7]"},
                              {"Name":"broken","AdAndroidConfig":"["}])"},
        {"AdS3BaseFill", R"([{"AdShortType":"int","Country":"ALL","AdAndroidConfig":"walk"},
                            {"AdShortType":"rv","Country":"ALL","AdAndroidConfig":"video"},
                            {"AdShortType":"ban","Country":"ALL","AdAndroidConfig":"video"}])"},
        {"AdS3TokensFill", R"([{"AdName":"levelexit","AdShortType":"int","Country":"ALL","AdAndroidConfig":"walk"},
                              {"AdName":"levelexit","AdShortType":"int","Country":"ALL","AdAndroidConfig":"tail"}])"},
        {"AdS3PlatformFilter", "[]"},
    };
    return tables;
}

class Counters : public ADMgr::PlayerCounters {
public:
    int wins = 0, rounds = 0, watched = 0, interstitials = 0, videos = 0;
    int TotalGameWinCount() const override { return wins; }
    int TotalGameRound() const override { return rounds; }
    int TodayWatchVideoCount() const override { return watched; }
    void SetTodayWatchVideoCount(int value) override { watched = value; }
    void AddInterstitialShown() override { ++interstitials; }
    void AddVideoShown() override { ++videos; }
};

class AdPolicy : public DeviceTest {
protected:
    void SetUp() override
    {
        config.country = "DE";
        Start();
        AdConfig::SetResourceReader([](const std::string& name) -> std::optional<std::string> {
            auto it = Tables().find(name);
            if (it == Tables().end()) return std::nullopt;
            return it->second;
        });
        ADMgr::ResetInstance();
        auto owned = std::make_unique<Counters>();
        counters = owned.get();
        Ads().SetPlayerCounters(std::move(owned));
    }
    void TearDown() override
    {
        tess::WallClock::Reset();
        ADMgr::ResetInstance();
        AdConfig::SetResourceReader({});
        DeviceTest::TearDown();
    }
    static ADMgr& Ads() { return ADMgr::S(); }
    void Remote(const std::string& key, tess::Json value) { device->MutableConfig().remoteSettings[key] = value; }
    // The 1-based cell the interstitial gate uses in each of `rounds` rounds, asking twice a round.
    std::vector<std::string> Walk(int id, int rounds)
    {
        std::vector<std::string> cells;
        for (int r = 1; r <= rounds; ++r) {
            counters->rounds = r;
            cells.push_back(Ads().GetUsingFullADPolicyIndexInTest(id));
            EXPECT_EQ(Ads().GetInterstitialADType(id), EnumAdType::None);
            EXPECT_EQ(Ads().GetInterstitialADType(id), EnumAdType::None);
        }
        return cells;
    }
    Counters* counters = nullptr;
};

TEST_F(AdPolicy, FillPolicyTexts)
{
    Ads().GetAdConfig().ReadDefaultAdConfig();
    const AdConfig& config = Ads().GetAdConfig();
    struct Case {
        const char* text;
        int cells;            // -1: no policy
        size_t firstEntries;  // of the first cell
        size_t lastEntries;   // of the last cell
    };
    const Case cases[] = {
        {"[V:1]", 1, 1, 1},
        {"V:1", 1, 1, 1},
        {"[]", 1, 0, 0},
        {"V:1-2-", 2, 1, 0},
        {"[V:1,I:1]-2-[V:6:2]-3-[]", 3, 2, 0},
        {"X:1,V:2", 1, 1, 1},  // an unknown code is skipped
        {"", -1, 0, 0},
        {"[", -1, 0, 0},
        {"[V:1]-[", -1, 0, 0},
        {"V:1-two-V:2", -1, 0, 0},
        {"V", -1, 0, 0},
        {"V:high", -1, 0, 0},
    };
    for (auto& c : cases) {
        auto policy = config.ParseStrToAdFillPolicy(c.text);
        if (c.cells < 0) {
            EXPECT_FALSE(policy) << c.text;
            continue;
        }
        ASSERT_TRUE(policy) << c.text;
        ASSERT_EQ(policy->sortedAdPolicieCells.size(), size_t(c.cells)) << c.text;
        EXPECT_EQ(policy->policyIntervals.size(), size_t(c.cells - 1)) << c.text;
        EXPECT_EQ(policy->sortedAdPolicieCells.front().sortedAdTypes.size(), c.firstEntries) << c.text;
        EXPECT_EQ(policy->sortedAdPolicieCells.back().sortedAdTypes.size(), c.lastEntries) << c.text;
    }

    auto policy = config.ParseStrToAdFillPolicy("[V:1,I:1]-2-[V:6:2,V:2:3,I:1:9:4]-3-[]");
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->policyIntervals, (std::vector<int>{2, 3}));
    const auto& middle = policy->sortedAdPolicieCells[1];
    EXPECT_EQ(middle.sortedAdTypes, (std::vector<EnumAdType>{EnumAdType::RewardedVideo, EnumAdType::RewardedVideo,
                                                             EnumAdType::Interstitial}));
    EXPECT_EQ(middle.sortedAdGrades, (std::vector<uint32_t>{6, 2, 1}));
    // The number written last for a kind holds for all its entries; four parts give 1.
    EXPECT_EQ(middle.adRequireNums.at(EnumAdType::RewardedVideo), 3);
    EXPECT_EQ(middle.adRequireNums.at(EnumAdType::Interstitial), 1);
    // A packaged row whose text is no policy is dropped.
    Remote("fill_int_levelfinish_DE", "broken");
    EXPECT_FALSE(Ads().GetAdConfig().GetAdFillPolicy(3));
}

TEST_F(AdPolicy, NoFillRoundsWalkThroughTheCellsAndAShowStartsAgain)
{
    counters->wins = 2;
    // Before the first game nothing is recorded.
    counters->rounds = 0;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Ads().GetInterstitialADType(3), EnumAdType::None);
    EXPECT_EQ(Ads().GetUsingFullADPolicyIndexInTest(3), "1");
    // Intervals 2 and 3: two rounds on the first cell, three on the second, then the third.
    EXPECT_EQ(Walk(3, 8), (std::vector<std::string>{"1", "1", "2", "2", "2", "3", "3", "3"}));

    // A show clears the count: the next round starts on the first cell again.
    device->MutableConfig().ads.interstitial = true;
    counters->rounds = 9;
    EXPECT_TRUE(Ads().ShowInterstitialAD(3, 0.3f));
    device->MutableConfig().ads.interstitial = false;
    EXPECT_EQ(Walk(3, 2), (std::vector<std::string>{"1", "1"}));
    Frames(240);
}

TEST_F(AdPolicy, APolicyEndingInAnIntervalStaysOnItsLastCell)
{
    // The token's own "ALL" row wins over the kind's common one; of two such rows the later.
    EXPECT_EQ(Ads().GetAdConfig().GetAdFillPolicy(4)->policyName, "tail");
    EXPECT_EQ(Walk(4, 9), (std::vector<std::string>{"1", "1", "2", "2", "2", "2", "2", "2", "2"}));
}

TEST_F(AdPolicy, FillPolicyNamesByCountryRemoteFirst)
{
    auto name = [&](int id) { return Ads().GetAdConfig().GetAdFillPolicy(id)->policyName; };
    Remote("fill_int_common_DE", "video");
    Remote("fill_int_common_ALL", "video");
    EXPECT_EQ(name(4), "tail");
    EXPECT_EQ(name(3), "video");
    Remote("fill_int_levelexit_ALL", "walk");
    EXPECT_EQ(name(4), "walk");
    Remote("fill_int_levelexit_DE", "video");
    EXPECT_EQ(name(4), "video");
    // A remote policy text replaces the packaged one of that name.
    Remote("ad_policy_fill_video", "[B:1]-1-[B:2]-1-[B:4]");
    EXPECT_EQ(Ads().GetAdConfig().GetAdFillPolicy(4)->sortedAdPolicieCells.size(), 3u);
}

TEST_F(AdPolicy, SwitchesAndOpeningLevels)
{
    counters->rounds = 1;
    // Opening level 3: blocked until two games are won.
    for (int wins : {0, 1}) {
        counters->wins = wins;
        EXPECT_EQ(Ads().GetInterstitialADType(3), EnumAdType::CoolDownTime) << wins;
    }
    counters->wins = 2;
    EXPECT_EQ(Ads().GetInterstitialADType(3), EnumAdType::None);
    Remote("is_int_levelfinish", false);
    EXPECT_EQ(Ads().GetInterstitialADType(3), EnumAdType::CoolDownTime);
    Remote("is_int_levelfinish", true);
    counters->wins = 0;
    Remote("st_int_levelfinish", 1.0);
    EXPECT_EQ(Ads().GetInterstitialADType(3), EnumAdType::None);

    // The banner opens at level 2; a placement the tables do not know is switched off.
    EXPECT_FALSE(Ads().AskForABanner(1, false));
    counters->wins = 1;
    EXPECT_TRUE(Ads().AskForABanner(1, false));
    EXPECT_EQ(Ads().GetVideoADType(111), EnumAdType::CoolDownTime);

    // The daily cap, remote only.
    EXPECT_EQ(Ads().GetVideoADType(104), EnumAdType::RewardedVideo);
    Remote("OneDayMaxVideos", 0.0);
    EXPECT_EQ(Ads().GetVideoADType(104), EnumAdType::CoolDownTime);
}

// The platform filter is a bit mask sent as a float: one beyond a 64-bit integer's range reads
// as the largest, never through an undefined cast.
TEST_F(AdPolicy, APlatformFilterBeyondItsIntegersRangeIsClamped)
{
    Remote("pf_int_levelfinish", 4.0);
    EXPECT_EQ(Ads().GetAdConfig().GetAdPlatformFilter(3), 4);
    Remote("pf_int_levelfinish", 1e30);
    EXPECT_EQ(Ads().GetAdConfig().GetAdPlatformFilter(3), std::numeric_limits<int64_t>::max());
}

TEST_F(AdPolicy, CoolDownsInSecondsAndRounds)
{
    int64_t t = 1'900'000'000;
    tess::WallClock::SetSource([&t] { return tess::DateTime::FromUnixSeconds(double(t)); });
    counters->rounds = 7;
    EXPECT_TRUE(Ads().ShowVideoAD(105, false));
    // 105 and 106 share the seconds cool-down; 104 has none.
    t += 59;
    EXPECT_EQ(Ads().GetVideoADType(105), EnumAdType::CoolDownTime);
    EXPECT_EQ(Ads().GetVideoADType(106), EnumAdType::CoolDownTime);
    EXPECT_EQ(Ads().GetCoolDownTime(106), 1);
    EXPECT_EQ(Ads().GetVideoADType(104), EnumAdType::RewardedVideo);
    t += 1;
    EXPECT_EQ(Ads().GetVideoADType(106), EnumAdType::RewardedVideo);
    // The clock put back an hour just after a show: the cool-down still lasts its 60 seconds.
    EXPECT_TRUE(Ads().ShowVideoAD(105, false));
    t += 10 - 3600;
    EXPECT_EQ(Ads().GetCoolDownTime(105), 60) << "the seconds left read an hour more";
    EXPECT_EQ(Ads().GetVideoADType(105), EnumAdType::CoolDownTime);
    t += 59;
    EXPECT_EQ(Ads().GetCoolDownTime(105), 1);
    EXPECT_EQ(Ads().GetVideoADType(105), EnumAdType::CoolDownTime);
    t += 1;
    EXPECT_EQ(Ads().GetVideoADType(105), EnumAdType::RewardedVideo) << "the cool-down was longer than its value";

    // Two rounds, stamped in round 7: blocked in 7 and 8, free from 9.
    device->MutableConfig().ads.interstitial = true;
    EXPECT_TRUE(Ads().ShowInterstitialAD(6, 0.3f));
    for (int round : {7, 8, 9}) {
        counters->rounds = round;
        EXPECT_EQ(Ads().GetInterstitialADType(6) == EnumAdType::CoolDownTime, round < 9) << round;
    }
    // A remote cool-down of three parts is no cool-down.
    Remote("ad_policy_cd_cd_rounds", "2:2:2");
    counters->rounds = 7;
    EXPECT_EQ(Ads().GetInterstitialADType(6), EnumAdType::Interstitial);
    Frames(360);
}

TEST_F(AdPolicy, TheInterstitialSubstituteIsForInstallsThatAreNotOrganic)
{
    device->MutableConfig().ads.rewarded = false;
    device->MutableConfig().ads.interstitial = true;
    counters->rounds = 1;
    EXPECT_EQ(Ads().GetVideoADType(104), EnumAdType::None);
    device->MutableConfig().organic = false;
    EXPECT_EQ(Ads().GetVideoADType(104), EnumAdType::Interstitial);
}

}  // namespace
