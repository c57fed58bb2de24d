// What the facades send to the platform: argument order and the reorderings, the guards, the
// pause flag, and the facades' own reading of answers.
#include "engine/io/FakeNativeBridge.h"
#include "game/monetization/VLAd.h"
#include "game/monetization/VLCB.h"
#include "game/monetization/VLIAP.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"
#include "game/platform/NimboSystem.h"
#include "game/platform/VLGoogleReview.h"
#include "game/platform/VLMemory.h"
#include "game/platform/VLNimboShare.h"
#include "game/platform/VLPermissions.h"

#include <gtest/gtest.h>

using tess::FakeNativeBridge;
using tess::NativeArgs;
using tess::NativeValue;

namespace {

// Answers are filed under a Java class and a method name, so these must match the class a facade
// calls or the prepared answer is not the one it gets.
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kIap = "com.velmo.billing.NimboIap";

// A platform that answers every declared method with a default of its result kind and records
// the calls.
class Facades : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blanket answers go in first and the store's three flags after them, so that the
        // explicit false is what the guards read. Without it the no-ads guard would rest on an
        // empty value.
        m_fake = std::make_shared<FakeNativeBridge>();
        for (auto* m : NativeMethod::All())
            m_fake->Returns(std::string(m->JavaClass()), std::string(m->Name()), NativeValue());
        for (const char* method : {"isIAPNoAD", "isIAPSupported", "isSubscriptionInited"}) Answer(kIap, method, false);
        tess::Native::SetBridge(m_fake);
        // The flag is static and outlives a test, so one raised by an earlier test is lowered
        // here.
        KWJni::SetIsPausedByApp(false);
    }
    void TearDown() override { tess::Native::Reset(); }

    // May be called again in mid-test: the newest answer for a method replaces the one before, as
    // the tests that flip a guard from false to true rely on.
    void Answer(const char* cls, const char* method, NativeValue value) { m_fake->Returns(cls, method, value); }

    // "method(args)" of every call since the last look, as JSON arguments.
    std::vector<std::string> Calls()
    {
        // Each look takes only what was recorded since the last one, so a call that no expectation
        // consumed turns up in the next comparison and fails it there. The text is the method name
        // followed directly by a JSON array, such as vibrate[30,200]; an absent string prints as
        // null.
        std::vector<std::string> out;
        auto calls = m_fake->Calls();
        for (size_t i = m_seen; i < calls.size(); ++i) {
            tess::Json args = tess::Json::Array();
            for (auto& a : calls[i].args) args.Push(a.ToJson());
            out.push_back(calls[i].method + args.Dump());
        }
        m_seen = calls.size();
        return out;
    }

    std::shared_ptr<FakeNativeBridge> m_fake;
    // Index of the first recorded call not yet returned by Calls().
    size_t m_seen = 0;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(Facades, ArgumentsGoInTheFacadesOrderExceptTheTwoReorderings)
{
    // The facade takes the tag before the other buttons' text, while the platform takes it last:
    // "tag","Others" goes out as "Others","tag".
    KWJni::ShowSystemAlert(std::string("T"), std::string("M"), std::string("Cancel"), std::string("tag"),
                           std::string("Others"));
    EXPECT_EQ(Calls(), Strings{R"(showSystemAlertV2["T","M","Cancel","Others","tag"])"});

    VLAd::ShowBbanner(std::string("tok"), 1.f, 2.f, 3.f, 4.f, std::string("bbanner_0"), true);
    // The longer overload drops its extra leading figure, here 9, and sends the same call as the
    // shorter one. In both, the name moves from behind the four figures to just after the token.
    VLAd::ShowBbanner(std::string("tok"), 9.f, 1.f, 2.f, 3.f, 4.f, std::string("bbanner_0"), true);
    EXPECT_EQ(Calls(), (Strings{R"(showBbanner["tok","bbanner_0",1.0,2.0,3.0,4.0,true])",
                                R"(showBbanner["tok","bbanner_0",1.0,2.0,3.0,4.0,true])"}));

    Answer(kBridge, "cacheCount", int32_t{0});
    // The interval is multiplied by a thousand and sent whole, 2.5 as 2500. The animation None
    // sends nothing, so the two animation requests below leave a single call, with Left as 1.
    VLAd::OverrideSchedualInterval(2.5);
    VLAd::AdCacheCount(VLAd::AdType::Interstitial);
    VLAd::DoPresentAnimation(VLAd::NativeAnimation::None, 1.f);
    VLAd::DoPresentAnimation(VLAd::NativeAnimation::Left, 0.5f);
    NimboSystem::Vibrate(30, 200);
    EXPECT_EQ(Calls(), (Strings{"overrideSchedualInterval[2500]", "cacheCount[8]", "doPresentAnimation[1,0.5]",
                                "vibrate[30,200]"}));

    // Ids are joined with a bar and a single id gets none. An empty list is still sent, as an
    // empty string, and is not skipped.
    VLIAP::ValidateIAPIds({"a", "b", "c"});
    VLIAP::ValidateIAPIds({"solo"});
    KWJni::ValidateIAPIds({});
    EXPECT_EQ(Calls(), (Strings{R"(validate["a|b|c"])", R"(validate["solo"])", R"(validate[""])"}));

    // Absent text is treated differently by each facade: a toast with null or empty text is
    // dropped, a share turns nulls into empty strings, and the settings call ignores its argument
    // altogether.
    KWJni::Toast(std::nullopt);
    KWJni::Toast(std::string());
    KWJni::Toast(std::string("Saved"));
    VLNimboShare::ShareViaOS(std::nullopt, std::nullopt, std::nullopt, {});
    VLPermissions::OpenSetting(std::string("anything"));
    EXPECT_EQ(Calls(), (Strings{R"(toast["Saved"])", R"(shareViaOS["","",""])", "goSettings[]"}));
}

TEST_F(Facades, TheBannerRequestIsRecordedAfterTheNoAdsGuard)
{
    // On the way out the tracker comes before the token. The store is asked first, because its
    // answer decides the visibility that is both sent and recorded.
    KWJni::ShowAD(true, true, std::string("tok"), 0);
    EXPECT_EQ(Calls(), (Strings{"isIAPNoAD[]", R"(showAD[true,true,0,"tok"])"}));
    EXPECT_TRUE(KWJni::banner.visible);

    // With no-ads owned the request still goes out, but with its first argument turned to false.
    // The record keeps that false along with the new token and tracker.
    Answer(kIap, "isIAPNoAD", true);
    KWJni::ShowAD(true, false, std::string("tok2"), 1);
    EXPECT_EQ(Calls(), (Strings{"isIAPNoAD[]", R"(showAD[false,false,1,"tok2"])"}));
    EXPECT_FALSE(KWJni::banner.visible);
    EXPECT_EQ(KWJni::banner.token, "tok2");
    EXPECT_EQ(KWJni::banner.tracker, 1);

    KWJni::ShowAD(false, true, std::nullopt, 0);  // hiding never asks the store
    EXPECT_EQ(Calls(), (Strings{"showAD[false,true,0,null]"}));
    // This overload passes the same guard, so its visibility goes out as false, but it leaves the
    // banner record alone: the token is still the null that the hide above stored.
    KWJni::ShowAD(3.f, true, true, 0, std::string("n"), std::string("h"));  // the record stays
    EXPECT_EQ(KWJni::banner.top, true);
    EXPECT_FALSE(KWJni::banner.token.has_value());

    KWJni::CacheStartInterstitial();  // guarded: no call while no-ads is owned
    KWJni::HideStickee();             // not guarded
    EXPECT_EQ(Calls(),
              (Strings{R"(isIAPNoAD[])", R"(showBanner[3.0,false,true,0,"n","h"])", "isIAPNoAD[]", "hideStickee[]"}));
}

TEST_F(Facades, FullScreenShowsRaiseThePauseFlagBeforeTheirCall)
{
    // One row for each facade call, with whether it should leave the pause flag raised.
    struct Case {
        const char* name;
        std::function<void()> call;
        bool raises;
    };
    const NullableText tok = std::string("t");
    // Near-identical names behave differently: KWJni's ShowInterstritial raises the flag, while
    // its ShowInterstitial does not, although VLCB's method of that same name does.
    const Case cases[] = {
        {"ShowVideoOnly", [&] { VLAd::ShowVideoOnly(tok); }, true},
        {"ShowADMobInterstitialOnly", [&] { VLAd::ShowADMobInterstitialOnly(tok, tok); }, true},
        {"ShowAdWithPlatforms", [&] { VLAd::ShowAdWithPlatforms(tok, tok, -1); }, true},
        {"ShowSplashAd", [&] { VLAd::ShowSplashAd(tok); }, true},
        {"VLCB::ShowInterstitial", [&] { VLCB::ShowInterstitial(tok); }, true},
        {"StartPurchase", [&] { KWJni::Startpurchase(tok); }, true},
        {"StartSubscription", [&] { VLIAP::StartSubscription(tok, tok); }, true},
        {"Restore", [&] { KWJni::Restore(); }, true},
        {"ShowInterstritial", [&] { KWJni::ShowInterstritial(tok); }, true},
        {"ShowInterstritialOnly", [&] { KWJni::ShowInterstritialOnly(tok); }, true},
        {"ShowRewardedInterstritialOnly", [&] { KWJni::ShowRewardedInterstritialOnly(tok); }, true},
        {"KWJni::ShowInterstitial", [&] { KWJni::ShowInterstitial(tok); }, false},
        {"ShowCBVideo", [&] { KWJni::ShowCBVideo(tok, tok); }, false},
        {"ShowMoreGames", [&] { VLCB::ShowMoreGames(tok); }, false},
        {"ShowConsent", [&] { VLAd::ShowConsent(); }, false},
        {"ShareViaOS", [&] { VLNimboShare::ShareViaOS(tok, tok, tok, {}); }, false},
    };
    for (auto& c : cases) {
        // Lowered before every case, or a call that raises nothing would seem to, after one that
        // did.
        KWJni::SetIsPausedByApp(false);
        c.call();
        EXPECT_EQ(KWJni::IsPausedByApp(), c.raises) << c.name;
    }
    // A failing show leaves the flag up: it was raised before the call.
    KWJni::SetIsPausedByApp(false);
    m_fake->On(kBridge, "showVideoOnly",
               [](const NativeArgs&) -> NativeValue { tess::Throw(tess::ErrorKind::NotSupported, "test", "gone"); });
    EXPECT_THROW(VLAd::ShowVideoOnly(tok), tess::Error);
    EXPECT_TRUE(KWJni::IsPausedByApp());
}

TEST_F(Facades, TheAutomaticInterstitialFollowsTheRemoteShare)
{
    // A rate of 0 leads to the plain interstitial, which is shown once it reports ready.
    Answer("com.tarvo.velmogameshow.AppConfig", "getCBInterstitialRate", 0.0f);
    Answer(kBridge, "isInterstritialOnlyReady", true);
    KWJni::ShowInterstritialAuto(std::string("cb"), std::string("inter"));
    EXPECT_EQ(Calls(),
              (Strings{"getCBInterstitialRate[]", "isInterstritialOnlyReady[]", R"(showInterstritialOnly["inter"])"}));

    // A rate of 1 leads to the CB side. With nothing cached it asks for a cache, checks once more
    // and gives up: it does not fall back to the plain interstitial, even though that one is
    // ready.
    Answer("com.tarvo.velmogameshow.AppConfig", "getCBInterstitialRate", 1.0f);
    Answer(kBridge, "hasCBInterstitial", false);
    KWJni::ShowInterstritialAuto(std::string("cb"), std::string("inter"));
    EXPECT_EQ(Calls(), (Strings{"getCBInterstitialRate[]", "hasCBInterstitial[]", "cacheCBInterstritial[]",
                                "hasCBInterstitial[]"}));

    // With an ad cached, the check is made twice and no cache request goes out before the load.
    // This path leaves the pause flag down, unlike the direct full-screen shows.
    Answer(kBridge, "hasCBInterstitial", true);
    KWJni::SetIsPausedByApp(false);
    KWJni::ShowInterstritialAuto(std::string("cb"), std::string("inter"));
    EXPECT_EQ(Calls(), (Strings{"getCBInterstitialRate[]", "hasCBInterstitial[]", "hasCBInterstitial[]",
                                R"(loadChartBoost["cb"])"}));
    EXPECT_FALSE(KWJni::IsPausedByApp());
}

TEST_F(Facades, ResultFacadesSubscribeOnceAndReadTheirAnswers)
{
    std::vector<std::string> heard;
    VLGoogleReview::eventResult.Add([&](bool shown) { heard.push_back(shown ? "shown" : "not shown"); });
    VLGoogleReview::eventLoadResult.Add([&] { heard.push_back("loaded"); });
    VLNimboShare::eventShareResult.Add([&](bool done) { heard.push_back(done ? "shared" : "not shared"); });
    VLPermissions::eventResult.Add([&](const std::map<std::string, int32_t>& results) {
        std::string line = "granted:";
        for (auto& [name, code] : results) line += name + "=" + std::to_string(code) + ";";
        heard.push_back(line);
    });

    // Requests are repeated on purpose: had the second one subscribed again, each message
    // delivered below would be heard twice.
    VLGoogleReview::OpenGoogleReview();
    VLGoogleReview::OpenGoogleReview();
    VLGoogleReview::LoadGoogleReview();
    VLNimboShare::ShareViaOS(std::string("t"), std::nullopt, std::nullopt, {});
    VLNimboShare::ShareViaOS(std::string("t"), std::nullopt, std::nullopt, {});
    VLPermissions::RequestPermissions(std::string("p"));
    VLPermissions::RequestPermissions(std::string("p"));

    // The facades read truth differently: a review counts as shown on "1" but not on "true", a
    // share as done on "true" but not on "True". The load result ignores its payload. In the
    // permission answer a value that is no number becomes -1, names come out sorted by the map,
    // and JSON without members still reports, with an empty map.
    for (auto [message, payload] : std::initializer_list<std::pair<const char*, const char*>>{
             {"onGoogleReviewShowResult", "1"},
             {"onGoogleReviewShowResult", "true"},
             {"onGoogleReviewLoadResult", "x"},
             {"onNimboShareResult", "true"},
             {"onNimboShareResult", "True"},
             {"onRequestPermissionsResult", R"({"b":0,"a":"no","c":-1})"},
             {"onRequestPermissionsResult", "[1]"},
             {"onRequestPermissionsResult", "{}"}})
        NBNimboMessenger::Deliver(message, std::string(payload));
    EXPECT_EQ(heard, (Strings{"shown", "not shown", "loaded", "shared", "not shared", "granted:a=-1;b=0;c=-1;",
                              "granted:", "granted:"}));
    // Text that is not JSON at all is an error and not an empty result.
    EXPECT_THROW(NBNimboMessenger::Deliver("onRequestPermissionsResult", std::string("nope")), tess::Error);

    // Discards the calls made so far, so that the emptiness check covers just the two queries that
    // follow. This permission name is answered without asking the platform.
    Calls();
    EXPECT_TRUE(VLPermissions::HasPermission(std::string("NSUserTracking")));
    EXPECT_FALSE(VLPermissions::ShouldRequestPermission(std::string("NSUserTracking")));
    EXPECT_TRUE(Calls().empty());
    // Other names ask the platform, which knows when the player refused for good.
    Answer("com.nimbo.velmo.Permissions", "shouldRequestPermission", false);
    EXPECT_FALSE(VLPermissions::ShouldRequestPermission(std::string("android.permission.WRITE_EXTERNAL_STORAGE")));
    EXPECT_EQ(Calls(), Strings{R"(shouldRequestPermission["android.permission.WRITE_EXTERNAL_STORAGE"])"});
}

TEST(NimboSystem, ReadsTheSafeAreaText)
{
    // The second argument is the screen height, which turns the top edge into a distance from the
    // bottom: 2340 - 80 = 2260. The height is the last figure less the second, 2200 - 80 = 2120.
    auto rect = NimboSystem_Android::StringToRect(std::string("[0, 80, 1080, 2200]"), 2340);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 2260);
    EXPECT_EQ(rect.width, 1080);
    EXPECT_EQ(rect.height, 2120);
    // Anything but four figures gives an all-zero rectangle. Four figures with one that cannot be
    // read, as 8x below, throw instead.
    for (const char* empty : {"[0, 80, 1080]", "[0, 80, 1080, 2200, 5]", "[", ""}) {
        auto r = NimboSystem_Android::StringToRect(std::string(empty), 2340);
        EXPECT_EQ(r.width + r.height + r.x + r.y, 0) << empty;
    }
    EXPECT_THROW(NimboSystem_Android::StringToRect(std::string("[0, 8x, 1080, 2200]"), 2340), tess::Error);
}

TEST(VLMemory, LowEndOnTheFirstFigureThatHolds)
{
    int lowRamAsked = 0;
    // Makes a low-RAM query with a fixed answer that counts how often it is asked. The answer is
    // copied into the inner lambda because it must outlive this call, while the counter is shared
    // by reference.
    auto lowRam = [&](bool answer) {
        return [&lowRamAsked, answer] {
            ++lowRamAsked;
            return answer;
        };
    };
    // 4096 in the first figure is still low, so the verdict is settled and the query is never
    // made. At 4097 none of the three figures is low, and the query's answer decides.
    EXPECT_TRUE(VLMemory::IsLowEnd({4096, 8, 2048}, lowRam(false)));
    EXPECT_EQ(lowRamAsked, 0);
    EXPECT_FALSE(VLMemory::IsLowEnd({4097, 8, 2048}, lowRam(false)));
    EXPECT_TRUE(VLMemory::IsLowEnd({4097, 8, 2048}, lowRam(true)));
    EXPECT_TRUE(VLMemory::IsLowEnd({0, 4, 0}, lowRam(false)));  // 0 is unknown, never low
    EXPECT_FALSE(VLMemory::IsLowEnd({0, 0, 0}, lowRam(false)));
    // Only the third figure is low here, and it is enough by itself; 2048 in that place was not
    // low above.
    EXPECT_TRUE(VLMemory::IsLowEnd({8000, 16, 1024}, lowRam(false)));
}
