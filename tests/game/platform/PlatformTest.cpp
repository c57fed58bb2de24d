// Bringing the bridge up in a running application: the receiver is found or made once, billing
// starts once, and nothing is made while the application quits.
#include "game/platform/Platform.h"
#include "device/Device.h"
#include "driver/Driver.h"
#include "game/monetization/VLIAP.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Must be called from inside a test body: the data folder is named after the running test, and
// current_test_info() is null outside one.
drive::DriverOptions Options(std::function<void(Scene&)> fill = {})
{
    drive::DriverOptions o;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.app.dataDir = TestFolder("platform-" + test).string();
    // The factory outlives this call, so it holds its own copy of fill. The default fill is an
    // empty function, which tests false and leaves the scene without extra nodes.
    o.scene = [fill](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        if (fill) fill(*scene);
        return scene;
    };
    return o;
}

}  // namespace

TEST(Platform, MakesOneReceiverAndStartsBillingOnce)
{
    drive::Driver d(Options());
    d.RunFrames(1);
    NBNimboMessenger* receiver = Platform::NimboMessenger();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->GetNode().Name(), "NimboMessenger");
    // The second lookup has to give back the same pointer, so the first receiver is found and not
    // made again.
    EXPECT_EQ(Platform::NimboMessenger(), receiver);

    Platform::Init();
    Platform::Init();
    EXPECT_TRUE(Platform::IsInited());
    EXPECT_TRUE(VLIAP::Instance().IsInited());
    // Init ran twice just above, so a count of one shows that a repeated call adds no second
    // purchase listener.
    EXPECT_EQ(NBNimboMessenger::eventIabPurchaseFinished.Count(), 1u);

    // A message from the platform reaches the receiver's events through the engine.
    std::vector<std::string> heard;
    NBNimboMessenger::eventCloudAuth.Add([&](const NullableText& t) { heard.push_back(t.value_or("null")); });
    d.Execute("message onCloudAuth {\"uid\":1}");
    d.RunFrames(2);
    // The payload is compared as text, so nothing between the command and the event may reformat
    // the JSON.
    EXPECT_EQ(heard, std::vector<std::string>{R"({"uid":1})"});

    // With the ad-free entitlement the start-up interstitial is heard as closed at once.
    device::DesktopDevice::Current()->Add("com.velmo.billing.NimboIap", "isIAPNoAD", 0,
                                          [](device::DesktopDevice&, const NativeArgs&) { return NativeValue(true); });
    NBNimboMessenger::eventStartInterstitialDidClose.Add(
        [&](const NullableText& t) { heard.push_back("closed:" + *t); });
    // No frame runs between this call and the check: the close event must be raised inside the
    // call, with "boot" handed back as its text.
    KWJni::ShowStartInterstitial(std::string("boot"));
    EXPECT_EQ(heard.back(), "closed:boot");

    receiver->GetNode().Destroy();
    d.RunFrames(1);
    NBNimboMessenger* again = Platform::NimboMessenger();
    // The new receiver is judged by being active in the scene and not by comparing it with the old
    // pointer, since a freed address may be used again.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetNode().ActiveInScene());
}

TEST(Platform, AddsTheReceiverToAnActiveObjectOfItsName)
{
    drive::Driver d(Options([](Scene& scene) { scene.Root().CreateChild("UI")->CreateChild("NimboMessenger"); }));
    d.RunFrames(1);
    NBNimboMessenger* receiver = Platform::NimboMessenger();
    ASSERT_NE(receiver, nullptr);
    // The parent tells the two outcomes apart: it is "UI" only if the component went onto the node
    // already there, two levels below the root.
    EXPECT_EQ(receiver->GetNode().Parent()->Name(), "UI");
}

TEST(Platform, MakesNothingOnceTheApplicationQuits)
{
    drive::Driver d(Options());
    d.RunFrames(1);
    NBNimboMessenger::applicationIsQuitting = true;
    EXPECT_EQ(Platform::NimboMessenger(), nullptr);
    // This also shows that the frame run before the flag was set had not made a receiver by
    // itself.
    EXPECT_EQ(d.GetScene().Root().Find("NimboMessenger"), nullptr);
}

TEST(Platform, TheQuitHookMarksTheReceiverAsQuitting)
{
    drive::Driver d(Options());
    d.RunFrames(1);
    // The lookup comes first because it puts the receiver into the scene, where the broadcast can
    // reach it.
    ASSERT_NE(Platform::NimboMessenger(), nullptr);
    d.GetScene().BroadcastQuit();
    EXPECT_TRUE(NBNimboMessenger::applicationIsQuitting);
}

TEST(Platform, TheSafeAreaIsTheOneThePlatformReports)
{
    drive::Driver d(Options());
    d.RunFrames(1);
    EXPECT_FALSE(KWJni::IsIphoneX());
    tess::Rect whole = KWJni::GetSafetyArea(true);
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.height, 1920);

    device::DesktopDevice::Current()->MutableConfig().safeArea = {80, 30};  // a notch and a bar
    EXPECT_TRUE(KWJni::IsIphoneX());
    tess::Rect safe = KWJni::GetSafetyArea(false);
    EXPECT_EQ(safe.x, 0);
    EXPECT_EQ(safe.y, 80);  // from the top of the screen
    EXPECT_EQ(safe.width, 1080);
    // 1920 less 80 above and 30 below leaves 1810. The next check wants the same 1810 for the
    // other argument, so neither value of the flag may drop or double the bar.
    EXPECT_EQ(safe.height, 1920 - 80 - 30);  // the bar, reported apart, taken off once
    EXPECT_EQ(KWJni::GetSafetyArea(true).height, safe.height);

    device::DesktopDevice::Current()->MutableConfig().safeArea = {80, 0};  // a notch alone
    // The bottom inset is now 0, so the 80 at the top has to be enough for a true answer.
    EXPECT_TRUE(KWJni::IsIphoneX());
}
