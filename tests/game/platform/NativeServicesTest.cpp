// The desktop's side of the game's native services, driven through the game's own facades and
// heard through the game's receiver: screens pause then resume, and every request is answered.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/JsonFile.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/VLNimboShare.h"
#include "game/platform/VLPermissions.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::device;
using N = NBNimboMessenger;

namespace {

// A null text prints as the word null and an empty one as nothing: "load:16,,desktop" therefore
// means an empty token.
std::string Show(const NullableText& t) { return t ? *t : "null"; }

// Runs the facades against a real DesktopDevice without an application: the fixture is the
// bridge's owner, the receiver's owner and the frame loop. What a test expects to happen must be
// given time with RunSeconds.
class NativeServices : public ::testing::Test {
protected:
    // The folder is emptied first, so that a schedule or pictures left by an earlier run cannot be
    // counted by this one.
    void SetUp() override
    {
        m_dir = TestFolder("services-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        DeviceConfig config;
        config.picturesFolder = (m_dir / "Pictures").string();
        Start(config);
    }
    // Undone from the outside in: the bridge is taken away before the receiver and the device
    // behind it go, and the folder is deleted last, when the fixture's device no longer uses it.
    void TearDown() override
    {
        Native::Reset();
        m_receiver.reset();
        m_device.reset();
        std::filesystem::remove_all(m_dir);
    }

    // May be called again in the middle of a test to change the configuration. Device and receiver
    // are replaced, but the data folder, the list in seen and the handlers already added to the
    // events stay, so a test need not subscribe again.
    void Start(DeviceConfig config)
    {
        Native::Reset();
        m_device = std::make_shared<DesktopDevice>(std::move(config), m_dir.string());
        InstallAll(*m_device);
        // Set before the device becomes the bridge, so that the first pause is recorded too.
        // Clearing the flag on resume is what lets the tests expect IsPausedByApp to be false
        // after a screen has closed.
        m_device->onLifecyclePause = [this](bool paused) {
            seen.push_back(paused ? "pause" : "resume");
            if (!paused) KWJni::SetIsPausedByApp(false);  // as the data manager does
        };
        Native::SetBridge(m_device);
        m_receiver = std::make_unique<N>();
    }

    // Turns seconds into whole frames at 60 per second, dropping any fraction: 0.1 gives 6 frames
    // and 0.5 gives 30. Every frame advances time by the same fixed step, so results do not depend
    // on the speed of the machine.
    void RunSeconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Time::BeginFrame(Time::kFrameSeconds);
            Scheduler::Main().RunFrame();
            Scheduler::Main().RunEndOfFrame();
        }
    }

    // Writes into the same list as the lifecycle callback, which makes the order of ad messages
    // relative to pause and resume testable.
    void ListenToAds()
    {
        auto ad = [this](const char* what) {
            return [this, what](VLAd::AdType kind, const NullableText& token, const NullableText& platform) {
                seen.push_back(std::string(what) + ":" + std::to_string(static_cast<int>(kind)) + "," + Show(token) +
                               "," + Show(platform));
            };
        };
        VLAd::eventLoad.Add(ad("load"));
        VLAd::eventPresent.Add(ad("present"));
        VLAd::eventDismiss.Add(ad("dismiss"));
        VLAd::eventReward.Add(ad("reward"));
        N::eventRewardedVideoResult.Add(
            [this](bool rewarded) { seen.push_back(rewarded ? "rewarded" : "not rewarded"); });
    }

    std::filesystem::path m_dir;
    std::shared_ptr<DesktopDevice> m_device;
    std::unique_ptr<N> m_receiver;
    // One shared log of pauses, resumes and, after ListenToAds, ad messages. Tests clear it where
    // they want to compare a later stretch alone.
    std::vector<std::string> seen;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(NativeServices, ARewardedVideoPausesPlaysAndPaysInOrder)
{
    ListenToAds();
    KWJni::DoInitSdk();
    RunSeconds(0.1f);
    EXPECT_EQ(seen, Strings{"load:16,,desktop"});  // the video is ready from the start
    seen.clear();

    VLAd::ShowVideoOnly(std::string("hint"));
    // The flag is already set when the call returns, before a single frame has run.
    EXPECT_TRUE(KWJni::IsPausedByApp());
    RunSeconds(4);
    // The video's own messages reach the game as it comes back, the result after them.
    EXPECT_EQ(seen, (Strings{"pause", "present:16,hint,desktop", "resume", "reward:16,hint,desktop",
                             "dismiss:16,hint,desktop", "rewarded", "load:16,hint,desktop"}));
    EXPECT_FALSE(KWJni::IsPausedByApp());
}

TEST_F(NativeServices, AVideoClosedEarlyPaysNothing)
{
    ListenToAds();
    // Replaces the screen with one that closes after half a second and reports false, meaning not
    // watched to the end. The lambda captures nothing, so the coroutine does not depend on the
    // lambda object after it suspends.
    m_device->presentCard = [](DesktopDevice::ScreenKind, float) -> Task<bool> {
        co_await Delay(0.5f, TimeKind::Real);
        co_return false;
    };
    VLAd::ShowVideoOnly(std::string("coins"));
    RunSeconds(2);
    // Compared with a video watched to the end, the reward message is missing and the result is
    // negative, while the dismissal and the next load still come.
    EXPECT_EQ(seen, (Strings{"pause", "present:16,coins,desktop", "resume", "dismiss:16,coins,desktop", "not rewarded",
                             "load:16,coins,desktop"}));
}

TEST_F(NativeServices, UnfilledAdsStillAnswerAndGiveThePauseBack)
{
    // The default configuration fills rewarded videos but not interstitials, and with no banner
    // the ad height is 0.
    EXPECT_FALSE(VLAd::HasAdWithGrades(1, std::string(VLAd::PLACEMENT_INTERSTITIAL)));
    EXPECT_TRUE(VLAd::HasAdWithGrades(1, std::string(VLAd::PLACEMENT_REWARDEDVIDEO)));
    EXPECT_EQ(KWJni::GetAdHeight(), 0.0f);
    std::vector<std::string> closed;
    N::eventInterstitialDismissed.Add([&](const NullableText&) { closed.push_back("interstitial"); });
    N::eventStartInterstitialDidClose.Add([&](const NullableText& t) { closed.push_back("start:" + Show(t)); });
    VLAd::ShowADMobInterstitialOnly(std::string("level"), std::string(VLAd::PLACEMENT_INTERSTITIAL));
    KWJni::ShowStartInterstitial(std::string("boot"));
    RunSeconds(0.5f);
    // The start interstitial answers first although it was asked for second, so the order of
    // answers must not be taken from the order of requests. The two requests together cause a
    // single pause and resume.
    EXPECT_EQ(closed, (Strings{"start:boot", "interstitial"}));
    EXPECT_EQ(seen, (Strings{"pause", "resume"}));
    EXPECT_FALSE(KWJni::IsPausedByApp());

    // The other sources have nothing to show either, and say so.
    closed.clear();
    N::eventInterstitialDidClose.Add([&](const NullableText& t) { closed.push_back("closed:" + Show(t)); });
    N::eventRewardedVideoResult.Add([&](bool rewarded) { closed.push_back(rewarded ? "rewarded" : "unrewarded"); });
    KWJni::ShowInterstitial(std::string("house"));
    KWJni::ShowChartboostOnly(std::string("promo"));
    KWJni::ShowCBVideo(std::string("video"), std::string("fallback"));
    RunSeconds(0.1f);
    EXPECT_EQ(closed, (Strings{"closed:house", "closed:promo", "unrewarded"}));
}

TEST_F(NativeServices, TheSandboxStoreSellsWhatItIsAskedForAndOwnsNothing)
{
    DeviceConfig config;
    config.products = {{"coins_1", "$1.99", 1990000, "USD"}};
    // Replaces the device from SetUp with one that has a product to sell. The configuration is
    // passed by value, so it can be changed and used again further down.
    Start(config);
    std::vector<std::string> heard;
    N::eventIabPurchaseFinished.Add([&](const VLPurchase& p, const NullableText& error) {
        heard.push_back("bought:" + p.productId + "," + Show(error) + "," + (p.orderId.empty() ? "no order" : "order"));
    });
    N::eventIabValidateFinished.Add([&](const NullableText& prices) { heard.push_back("prices:" + Show(prices)); });
    N::eventIapRestorePurchase.Add(
        [&](const std::vector<VLPurchase>& list) { heard.push_back("restored:" + std::to_string(list.size())); });

    EXPECT_FALSE(KWJni::IsIAPNoAD());
    EXPECT_EQ(KWJni::GetSubscriptions(), "[]");
    RunSeconds(0.5f);
    EXPECT_TRUE(heard.empty());  // nothing arrives unasked

    // An id the store does not have is left out of the answer: the prices list coins_1 and say
    // nothing of the other.
    KWJni::ValidateIAPIds({"coins_1", "unknown"});
    KWJni::Startpurchase(std::string("coins_1"));
    RunSeconds(2);
    KWJni::Restore();
    RunSeconds(0.5f);
    // The purchase carries no error and has an order id, yet the restore after it returns 0
    // purchases: buying here does not make the product owned.
    EXPECT_EQ(heard, (Strings{R"(prices:{"coins_1":"$1.99"})", "bought:coins_1,null,order", "restored:0"}));
    EXPECT_EQ(seen, (Strings{"pause", "resume", "pause", "resume"}));

    // The same purchase is now made to fail. It is still answered through the purchase event, with
    // the error "failed" and an empty order id, and the handlers added above hear it from the new
    // device.
    config.failures = Json{{"store.purchase", true}};
    Start(config);
    heard.clear();
    KWJni::Startpurchase(std::string("coins_1"));
    RunSeconds(2);
    EXPECT_EQ(heard, (Strings{"bought:coins_1,failed,no order"}));
}

TEST_F(NativeServices, SharedAndSavedPicturesAreCopiesUnderNewNames)
{
    auto picture = m_dir / "finished.png";
    std::filesystem::create_directories(m_dir);
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is shared.
    std::ofstream(picture) << "png bytes";
    std::vector<std::string> heard;
    VLNimboShare::eventShareResult.Add([&](bool done) { heard.push_back(done ? "shared" : "not shared"); });
    VLPermissions::eventResult.Add([&](const std::map<std::string, int32_t>& r) {
        heard.push_back("permission:" + std::to_string(r.at("storage")));
    });

    VLNimboShare::ShareViaAlbum(picture.string());
    VLNimboShare::ShareViaOS(std::string("Share Picture"), std::nullopt, picture.string(), {});
    VLPermissions::RequestPermissions(std::string("storage"));
    RunSeconds(2);
    // The permission was requested last but is answered first. Both pauses come before the first
    // resume, so the screens overlap here.
    EXPECT_EQ(heard, (Strings{"permission:0", "shared"}));
    EXPECT_EQ(seen, (Strings{"pause", "pause", "resume", "resume"}));
    size_t copies = 0;
    for (auto& entry : std::filesystem::directory_iterator(m_dir / "Pictures")) {
        ++copies;
        EXPECT_EQ(entry.path().extension(), ".png");
    }
    // One copy comes from the album and one from the system share. Both must have their own name,
    // or the second would overwrite the first and the count would be 1.
    EXPECT_EQ(copies, 2u);
    EXPECT_TRUE(std::filesystem::exists(picture));

    DeviceConfig full;
    // The folder has to be named again, because a fresh configuration does not take over the one
    // from SetUp.
    full.picturesFolder = (m_dir / "Pictures").string();
    full.failures = Json{{"album.full", true}};
    Start(full);
    // A full album is reported by an exception from the call itself, so no frames need to run.
    EXPECT_THROW(VLNimboShare::ShareViaAlbum(picture.string()), Error);
}

TEST_F(NativeServices, NotificationsAreAStoredScheduleWhereAnIdReplacesItself)
{
    // The last argument is the id. 12200 is set twice, so the second text replaces the first, and
    // 12100 is cancelled again: of three calls one entry remains.
    KWJni::SetNotification(std::string("Come back"), std::string(""), 300, 12200);
    KWJni::SetNotification(std::string("Your puzzle waits"), std::string(""), 600, 12200);
    KWJni::SetNotification(std::string("Midday"), std::string(""), 60, 12100);
    KWJni::CancelNotification(12100);
    // Reading the file shows that the schedule is written to disk at once, since no frame has run.
    auto schedule = JsonFile::Load(m_dir / "device" / "notifications.json").value;
    ASSERT_EQ(schedule.Size(), 1u);
    EXPECT_EQ(schedule["12200"].GetString("body"), "Your puzzle waits");
    KWJni_Android::CancelAllNotification();
    EXPECT_EQ(JsonFile::Load(m_dir / "device" / "notifications.json").value.Size(), 0u);

    // While the game runs, those that fall due are shown by the desktop and leave the schedule.
    std::vector<std::string> shown;
    m_device->showNotification = [&](const std::string&, const std::string& body) { shown.push_back(body); };
    KWJni::SetNotification(std::string("Now"), std::string(""), 0, 1000);
    KWJni::SetNotification(std::string("Later"), std::string(""), 3600, 12330);
    // With a delay of 0 the first notification is already due, so it is shown and removed. The one
    // set for 3600 stays in the file under its id as text.
    ShowDueNotifications(*m_device);
    EXPECT_EQ(shown, Strings{"Now"});
    schedule = JsonFile::Load(m_dir / "device" / "notifications.json").value;
    EXPECT_EQ(schedule.Size(), 1u);
    EXPECT_TRUE(schedule.Contains("12330"));

    std::vector<std::string> heard;
    N::eventSystemAlert.Add(
        [&](const NullableText& tag, const NullableText& button) { heard.push_back(Show(tag) + "/" + Show(button)); });
    N::eventQueryNotificatonSetting.Add([&](bool allowed) { heard.push_back(allowed ? "allowed" : "refused"); });
    KWJni::ShowSystemAlert(std::string("T"), std::string("M"), std::string("OK"), std::string("quit"),
                           std::string("Other"));
    KWJni::QueryNotificationSetting();
    RunSeconds(0.2f);
    // With no one to press a button, the alert answers with its first button, OK, and returns the
    // tag it was given, quit.
    EXPECT_EQ(heard, (Strings{"quit/OK", "allowed"}));
}
