// Social login and customer support, through the facades to the desktop device and back.
#include "game/platform/KWJni.h"
#include "game/platform/VLCustomService.h"
#include "game/platform/VLFacebook.h"
#include "game/support/DeviceFixture.h"

#include <thread>

class SocialLogin : public DeviceTest {
protected:
    void SetUp() override
    {
        // Set before Start so that the device comes up with it; the first test expects this same
        // id back as the token's userId.
        config.profileId = "robin-1";
        Start();
        // The listener captures this fixture, so the connection is kept for TearDown to end before
        // the fixture goes.
        m_id = VLFacebook::eventLogin.Connect([this](const VLFacebook::Token& t) { tokens.push_back(t); });
    }
    void TearDown() override
    {
        m_id.Disconnect();
        // The event is static and outlives the fixture. Removing the handler here covers a test
        // that ends while a login still waits for its answer.
        NBNimboMessenger::eventPlatformLogin.Remove(&VLFacebook::OnLoginEvent);
        // Login leaves the game paused by the app, and that flag is static too; clearing it lets
        // the next test start unpaused.
        KWJni::SetIsPausedByApp(false);
        DeviceTest::TearDown();
    }
    std::vector<VLFacebook::Token> tokens;

private:
    tess::Connection m_id;
};

TEST_F(SocialLogin, TwoLoginsBeforeTheAnswerGiveOneTokenAndALateAnswerNothing)
{
    EXPECT_FALSE(VLFacebook::IsLogin());
    VLFacebook::Login();
    VLFacebook::Login();
    EXPECT_TRUE(KWJni::IsPausedByApp());
    Frames(20);
    ASSERT_EQ(tokens.size(), 1u);  // the first answer ends the wait; the second finds nobody
    EXPECT_TRUE(tokens[0].isValid());
    EXPECT_EQ(tokens[0].userId, "robin-1");
    EXPECT_TRUE(VLFacebook::IsLogin());
    // The stored token is text that the Token constructor can read back, so a login survives the
    // round trip.
    EXPECT_TRUE(VLFacebook::Token(VLFacebook::GetToken()).isValid());
    VLFacebook::Logout();
    EXPECT_FALSE(VLFacebook::IsLogin());
}

TEST_F(SocialLogin, AnswersThatGiveNoValidToken)
{
    // In turn: no fields at all, a missing tokenString, a userID that is a number and not a
    // string, and text that does not parse.
    const char* answers[] = {"{}", R"({"userID": "u"})", R"({"userID": 7, "tokenString": "t"})", "not json"};
    for (auto* answer : answers) {
        tokens.clear();
        // Added again in each round because the previous answer ended the wait. Login is not
        // called, so the only answer is the one delivered by hand on the next line.
        NBNimboMessenger::eventPlatformLogin.Add(&VLFacebook::OnLoginEvent);
        NBNimboMessenger::Deliver("onFBLogin", std::string(answer));
        ASSERT_EQ(tokens.size(), 1u) << answer;  // a login answer always ends the wait
        EXPECT_FALSE(tokens[0].isValid()) << answer;
    }
    // A number is not turned into the text "7": the field stays empty, and that makes the token
    // invalid.
    EXPECT_EQ(VLFacebook::Token(R"({"userID": 7, "tokenString": "t"})").userId, std::nullopt);
    VLFacebook::LogEventCompletedTutorial("tutorial", true);
    // The bridge receives the flag first and the text second, the reverse of the facade's own
    // order.
    EXPECT_EQ(bridge->Calls().back(), R"(logEventCompletedTutorial(true,"tutorial"))");
}

class CustomerSupport : public DeviceTest {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        // The listeners capture local variables of the test body, which are gone by now, so both
        // events must be emptied before anything can call them again.
        VLCustomService::onUnreadInfo.Clear();
        VLCustomService::onStatusChanged.Clear();
        KWJni::SetIsPausedByApp(false);
        DeviceTest::TearDown();
    }
};

// The support client calls its listener on a thread of its own, which the facade's event keeps.
TEST_F(CustomerSupport, UnreadCountArrivesLaterOnTheClientsThreadOncePerListener)
{
    std::vector<int> counts;
    auto main = std::this_thread::get_id();
    VLCustomService::onUnreadInfo.Add([&](int32_t c) {
        EXPECT_NE(std::this_thread::get_id(), main);
        counts.push_back(c);
    });
    bool available = false;
    VLCustomService::onStatusChanged.Add([&](bool a) { available = a; });
    VLCustomService::SetDebugMode(false, false);
    VLCustomService::Init(R"({"userId": "a1"})");
    VLCustomService::FetchUnreadInfo();
    EXPECT_TRUE(counts.empty());  // returns at once
    Frames(3);
    EXPECT_EQ(counts, std::vector<int>{0});
    EXPECT_TRUE(available);
    VLCustomService::Init(R"({"userId": "a1"})");
    VLCustomService::FetchUnreadInfo();
    Frames(3);
    // Each Init adds one more listener: the first fetch gave one count and the second gave two, 1
    // + 2 = 3.
    EXPECT_EQ(counts.size(), 3u);  // two listeners now
}

TEST_F(CustomerSupport, SupportScreenIsTheAppsOwnPause)
{
    std::vector<bool> seen;
    device->onLifecyclePause = [&](bool paused) { seen.push_back(paused); };
    VLCustomService::OpenSupport(R"({"emailSubject": "s", "emailBody": "b", "userInfo": "u"})");
    EXPECT_TRUE(KWJni::IsPausedByApp());
    Frames(10);
    // Opening the screen pauses once and its closing resumes once within the ten frames; a
    // repeated pause would show up as an extra entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    VLCustomService::InvokeOnUnreadInfoChanged(4);  // nobody listens: nothing happens
}
