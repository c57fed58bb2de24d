/*
 * Checks which notifications count as having brought a player back, how push switches and texts
 * are read, and how sharing and support requests travel to the platform and their results return.
 * The push tests keep their state in a settings object reached through GameEntry, while the
 * sharing tests listen to static events and read the bridge's log. Settings, clock, events and
 * bridge are shared by the process, so each test has to undo what it changed.
 */
#include "engine/core/DateTime.h"
#include "engine/io/FakeNativeBridge.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoPush.h"
#include "game/analytics/RoShare.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLNimboShare.h"
#include "game/shell/GameEntry.h"
#include "game/support/DeviceFixture.h"
#include "support/TestFolder.h"

using tess::Json;

class PushBookkeeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_settings.SetPath(TestFolder("push"));
        Tessary2::GameEntry::Setting = &m_settings;
    }
    void TearDown() override
    {
        Tessary2::GameEntry::Setting = nullptr;
        tess::WallClock::Reset();
    }
    tess::SettingComponent m_settings;
    RoPush push;
};

TEST_F(PushBookkeeping, ANotificationIsRetainedOnceAfterItFired)
{
    const double due = 1'800'000'000.5;
    push.SetAwakenPushTime(12200, due);
    // Asking before the time is due changes nothing: the status stays 0, so the notification can
    // still count later. The first check after the due time uses it up, and the next one is false.
    EXPECT_FALSE(push.CheckRetain(12200, 0, due - 10));
    EXPECT_EQ(m_settings.GetInt("RoPush_AwakenStatus12200", -1), 0);
    EXPECT_TRUE(push.CheckRetain(12200, 0, due + 1));
    EXPECT_FALSE(push.CheckRetain(12200, 0, due + 2));

    push.SetAwakenPushTime(12100, due);
    // Cancelling takes the record back, so even a check after the due time finds nothing to count.
    push.CancelAwakenPush(12100);
    EXPECT_FALSE(push.CheckRetain(12100, 0, due + 1));
    EXPECT_FALSE(push.CheckRetain(12300, 0, due + 1));  // never recorded

    push.SetAwakenPushTime(12440, due);
    // Puts the clock a minute past the due time, since the next check passes no time of its own.
    tess::WallClock::SetSource([due] { return tess::DateTime::FromUnixSeconds(due + 60); });
    EXPECT_TRUE(push.CheckRetain(12440, 0, 0));  // 0: now
}

TEST_F(PushBookkeeping, SwitchesAndTexts)
{
    EXPECT_TRUE(push.basePushIsOpen());
    // The switch is on when nothing is stored, but a stored 2 reads as off, so it is no plain test
    // for non-zero. The key must be spelled exactly as the settings hold it.
    m_settings.SetInt("RoPush_BashPushOpen", 2);
    EXPECT_FALSE(push.basePushIsOpen());
    push.setCommonPushIsOpen(false);
    EXPECT_EQ(m_settings.GetInt("RoPush_CommonPushOpen", -1), 0);
    EXPECT_EQ(RoPush::FormatPushStr("Back to #BundleName#? #BundleName# misses you"),
              "Back to BundleDisplayName? BundleDisplayName misses you");
    EXPECT_EQ(RoPush::FormatPushStr("no marker"), "no marker");
}

class Sharing : public DeviceTest {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        RoShare::eventMessengerShare.Clear();
        VLNimboShare::eventShareResult.Clear();
        // Opening the support screen leaves the flag set, and it would carry over into the next
        // test.
        KWJni::SetIsPausedByApp(false);
        DeviceTest::TearDown();
    }
};

TEST_F(Sharing, SupportScreenGetsTheSubjectBodyAndDeviceLine)
{
    RoShare::ShowCustomerService();
    EXPECT_TRUE(KWJni::IsPausedByApp());
    auto calls = bridge->Calls();
    auto it = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.rfind("openSupport(", 0) == 0; });
    ASSERT_NE(it, calls.end());
    // "openSupport(" has 12 characters; with the closing bracket that makes the 13 taken off the
    // length. What is left is a JSON string that itself holds JSON, so it is parsed twice.
    std::string arg = Json::Parse(it->substr(12, it->size() - 13)).AsString();
    Json json = Json::Parse(arg);
    EXPECT_EQ(json.GetString("userInfo"), RoShare::DeviceLine());
    EXPECT_NE(json.GetString("emailBody").find("\n\n" + RoShare::DeviceLine()), std::string::npos);
    EXPECT_TRUE(json.Find("emailSubject"));
    // A space becomes %20 and not "+", and a real plus is escaped, so the two cannot be confused.
    EXPECT_EQ(RoShare::MyEscapeURL("a b+c"), "a%20b%2Bc");
}

TEST(PageShare, IsForwardedOnce)
{
    auto bridge = std::make_shared<tess::FakeNativeBridge>();
    bridge->Returns("com.quenzel.velmo.template.NimboShare", "shareViaOS", tess::NativeValue());
    tess::Native::SetBridge(bridge);
    std::vector<bool> results;
    RoShare::eventMessengerShare.Add([&](bool ok) { results.push_back(ok); });
    RoShare::Share2Messenger({});
    RoShare::Share2Messenger({});
    // Two shares leave one subscription, and of the two results raised below only the first is
    // passed on.
    EXPECT_EQ(VLNimboShare::eventShareResult.Count(), 1u);
    VLNimboShare::eventShareResult(true);
    VLNimboShare::eventShareResult(true);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The presence of "err" makes the result a failure; an empty object counts as success.
    RoShare::OnMessengerShareDidFinished(R"({"err": "cancelled"})");
    RoShare::OnMessengerShareDidFinished("{}");
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
    RoShare::eventMessengerShare.Clear();
    tess::Native::Reset();
}
