// The service layer: milestones, ad-view attribution, the server client's answers, accounts and rewards.
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoAdjust.h"
#include "game/analytics/RoIServer.h"
#include "game/analytics/RoStaRecord.h"
#include "game/analytics/SDKAdjust.h"
#include "game/shell/GameEntry.h"
#include "game/support/DeviceFixture.h"
#include "support/TestFolder.h"

#include <cstdint>
#include <limits>
#include <vector>

using tess::Json;

// Each test calls Use first to choose the player's attribution and remote settings. The bridge
// then keeps the calls made to it as strings, and the tests judge the service layer by those
// strings and their order.
class ServiceLayer : public DeviceTest {
protected:
    // The config fields are filled before Start() so that the session begins with them. Both kinds
    // of player carry the same network name, so the organic flag is what separates them. The
    // settings component gets its path before it is published through GameEntry::Setting.
    void Use(bool organic, const char* remote = "{}")
    {
        config.organic = organic;
        config.attributionNetwork = "Unattributed";
        config.remoteSettings = Json::Parse(remote);
        Start();
        m_settings.SetPath(TestFolder("svc-settings.json"));
        Tessary2::GameEntry::Setting = &m_settings;
        SDKAdjust::ResetCache();
    }
    // GameEntry::Setting points at a member of this fixture, so it is cleared before the fixture
    // dies. A test may also call this by hand and then Use again, so it has to work more than once
    // per test.
    void TearDown() override
    {
        Tessary2::GameEntry::Setting = nullptr;
        SDKAdjust::ResetCache();
        RoAdjust::Stop();
        DeviceTest::TearDown();
    }
    // Keeps the calls that start with one of the three names, in the order they were made. The
    // last prefix has no bracket, so longer names that begin the same way match too.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (auto& c : bridge->Calls())
            if (c.rfind("adjustTrackEvent(", 0) == 0 || c.rfind("logEvent(", 0) == 0 ||
                c.rfind("analyticsLogEvent", 0) == 0)
                sent.push_back(c);
        return sent;
    }
    tess::SettingComponent m_settings;
};

TEST_F(ServiceLayer, PuzzleAndDayMilestones)
{
    Use(true);
    RoStaRecord::OnEventLevelPassed(4);
    EXPECT_TRUE(Sent().empty());
    // Level 4 is no milestone and level 5 is: it gives one logEvent, and the adjust token comes
    // last.
    RoStaRecord::OnEventLevelPassed(5);
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), R"(adjustTrackEvent("q8hm2t"))");
    EXPECT_EQ(bridge->Count("logEvent"), 1u);
    bridge->Clear();
    RoStaRecord::OnEventLogin(11, 11);
    EXPECT_TRUE(Sent().empty());
    RoStaRecord::OnEventLogin(7, 1);
    EXPECT_EQ(Sent().back(), R"(adjustTrackEvent("a2jc6q"))");
}

TEST_F(ServiceLayer, AppOpenSendsEachOpenDayOnce)
{
    Use(true);
    // Zero days makes the first open count as a new day. That open stores the current day count,
    // so the second one finds nothing new to send.
    RoStaRecord::SetLastOpenDays(0);
    RoStaRecord::OnEventAppOpen();
    int days = RoStaRecord::LastOpenDays();
    EXPECT_GT(days, 0);
    bridge->Clear();
    RoStaRecord::OnEventAppOpen();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ServiceLayer, AdViewsCountOnlyForTheSocialCampaign)
{
    Use(true);
    RoStaRecord::OnEventAdPresent(VLSta::AdType::Banner);
    EXPECT_TRUE(Sent().empty());
    // Ends the organic session so that Use can start another with a different attribution in the
    // same test; the framework's own TearDown call follows at the end.
    TearDown();
    Use(false);
    RoStaRecord::OnEventAdPresent(VLSta::AdType::Banner);
    RoStaRecord::OnEventAdPresent(VLSta::AdType::Native);
    RoStaRecord::OnEventAdRewarded(VLSta::AdType::Rewardedvideo);
    // Three ad events give exactly two tokens, and the order matters because the whole list is
    // compared.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(adjustTrackEvent("p2zk8e"))", R"(adjustTrackEvent("g8wl4o"))"}));
}

TEST_F(ServiceLayer, FirstPurchaseLevelAndPurchasePage)
{
    Use(true);
    RoStaRecord::SetFirstPayMaxLevel(1);
    EXPECT_EQ(RoStaRecord::FirstPayMaxLevel(), 1);
    // A stored 1 still gives way to 12, but 12 then stays when 30 is offered: the first level
    // above 1 is the one kept.
    RoStaRecord::SetFirstPayMaxLevel(12);
    RoStaRecord::SetFirstPayMaxLevel(30);
    EXPECT_EQ(RoStaRecord::FirstPayMaxLevel(), 12);
    RoStaRecord::OnPay(1.99f, RoStaRecord::BuyCoins, VLSta::IapType::Coins, RoStaRecord::RoStaIapPageId::Game, 3);
    RoStaRecord::OnPay(1.99f, RoStaRecord::BuyCoins, VLSta::IapType::Coins, RoStaRecord::RoStaIapPageId::None, 3);
    // The page travels as JSON inside a quoted argument, hence the backslashes in the searched
    // text. Page Game shows up as page_id 2, while None leaves the last argument an empty string.
    std::vector<std::string> pays;
    for (auto& c : bridge->Calls())
        if (c.rfind("onPay(", 0) == 0) pays.push_back(c);
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_NE(pays[0].find(R"(\"page_id\":2)"), std::string::npos) << pays[0];
    EXPECT_NE(pays[1].find(R"(,""))"), std::string::npos) << pays[1];
}

TEST_F(ServiceLayer, AdAttributionTokensAreRemoteAndSentOnce)
{
    Use(true, R"({"adjust_full_present": "full01", "adjust_video_present": "vid01", "adjust_video_reward": "rew01"})");
    RoAdjust::Launch();
    // The second launch must not make an event count twice: the five ad events below give three
    // sends in all.
    RoAdjust::Launch();
    VLAd::eventPresent(VLAd::AdType::Interstitial, std::string("t"), std::string("p"));
    VLAd::eventPresent(VLAd::AdType::Hbanner, std::string("t"), std::string("p"));
    VLAd::eventPresent(VLAd::AdType::RewardedVideo, std::string("t"), std::string("p"));
    VLAd::eventReward(VLAd::AdType::RewardedVideo, std::string("t"), std::string("p"));
    VLAd::eventPresent(VLAd::AdType::Banner, std::string("t"), std::string("p"));  // no token set
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(adjustTrackEvent("full01"))", R"(adjustTrackEvent("vid01"))",
                                                R"(adjustTrackEvent("rew01"))"}));
    // The remote settings above hold no value for this token, and the getter still answers with
    // one.
    EXPECT_EQ(RoAdjust::GetAdjustTokenBuyPointIS(), "r3nx6h");
}

TEST(ServerClient, AnswersReachTheListeners)
{
    struct Case {
        int status;
        const char* body;
        bool result;
        NullableText error;
    };
    // An empty 200 answer is neither a result nor an error. An err field turns valid JSON into an
    // error without a result, and text that is not JSON is reported by the exception's name.
    const Case cases[] = {
        {200, "", false, std::nullopt},
        {200, R"({"item": 2})", true, std::nullopt},
        {200, R"({"err": "bad key"})", false, "bad key"},
        {200, "<html>", false, "JsonException"},
        {500, "", false, "HTTP 500"},
    };
    for (auto& c : cases) {
        RoIServer::OnServerResponse events;
        // The checks sit inside the listener and would pass unnoticed if it were never called, so
        // the call itself is recorded and tested right after OnResponse.
        bool heard = false;
        events.Add([&](const Json* result, const NullableText& error, const Json& post) {
            heard = true;
            EXPECT_EQ(result != nullptr, c.result) << c.body;
            EXPECT_EQ(error, c.error) << c.body;
            EXPECT_EQ(post.GetString("uid"), "u");
        });
        tess::HttpResponse response;
        response.status = c.status;
        response.body = c.body;
        RoIServer::OnResponse(response, Json{{"uid", "u"}}, events);
        EXPECT_TRUE(heard);
    }
}

TEST(ServerClient, AccountsAndRewards)
{
    RoAccount a;
    a.uid = "12345@facebook";
    EXPECT_EQ(a.PlatformId(), "@facebook");
    EXPECT_EQ(a.PlatformUid(), "12345");
    // One uid has nothing before the @ and the other has no @ at all; neither can be split, so
    // both halves are absent.
    for (const char* uid : {"@facebook", "12345"}) {
        a.uid = uid;
        EXPECT_EQ(a.PlatformId(), std::nullopt) << uid;
        EXPECT_EQ(a.PlatformUid(), std::nullopt) << uid;
    }

    tess::SettingComponent settings;
    settings.SetPath(TestFolder("acc"));
    Tessary2::GameEntry::Setting = &settings;
    RoAccount saved;
    saved.uid = "1@facebook";
    saved.name = "Robin";
    saved.key = "k";
    saved.timestamp = 12.5;
    saved.friends.push_back(RoAccount::Build(Json{{"uid", "2@facebook"}, {"name", "Kim"}}));
    saved.SaveOnLocal();
    // A fresh account, so the values checked below can come from nowhere but the settings. 12.5
    // has an exact binary form and can be compared directly.
    RoAccount read;
    read.ReadOnLocal();
    EXPECT_EQ(read.uid, "1@facebook");
    EXPECT_EQ(read.key, "k");
    EXPECT_EQ(read.timestamp, 12.5);
    ASSERT_EQ(read.friends.size(), 1u);
    EXPECT_EQ(read.friends[0].name, "Kim");
    // The settings object is local to this test, so the global pointer must not outlive it.
    Tessary2::GameEntry::Setting = nullptr;

    RoReward reward;
    // An entry needs three numbers: [1, 50, 3] puts 50 in the nums and 3 in the weights, while [1,
    // 9] adds to neither list.
    reward.SetJsonData(Json::Parse(R"({"item": 2, "bonus": [[1, 50, 3], [1, 9]]})"));
    EXPECT_EQ(reward.rewardDetailNums, std::vector<int32_t>{50});  // the two-element entry is skipped
    // The same object is used again on purpose: item changes from 2 to 3 while the lists of the
    // earlier call remain, as the dump shows.
    reward.SetJsonData(Json::Parse(R"({"item": 3, "bonus": []})"));
    EXPECT_EQ(reward.rewardId, RoReward::RewardType::DoubleChest);
    EXPECT_EQ(reward.rewardDetailNums, std::vector<int32_t>{50});  // an empty bonus keeps the lists
    EXPECT_EQ(reward.ToJson().Dump(), R"({"item":3,"bonus":[[1,50,3]]})");
    // Numbers read as the game's other JSON integers: truncated, and one beyond an int's range
    // as the smallest int, never through an undefined cast.
    reward.SetJsonData(Json::Parse(R"({"item": 1, "bonus": [[1, 5e20, 2.9]]})"));
    EXPECT_EQ(reward.rewardDetailNums, std::vector<int32_t>{std::numeric_limits<int32_t>::min()});
    EXPECT_EQ(reward.rewardDetailWeights, std::vector<int32_t>{2});
}
