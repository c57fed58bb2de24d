// Ads on the desktop. The rewarded video is always filled, since hints and bonuses need it: a
// card of a few seconds that the player may close early. Interstitials and the banner are not
// filled unless the device file switches them on; then an interstitial is a card and the banner
// a strip of constant height. Every show covers the game (pause, then resume) and is answered.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Log.h"

namespace tess::device {

namespace {
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kNimboAd = "com.nimbo.velmo.NimboAd";
constexpr const char* kGameShow = "com.tarvo.velmogameshow.VelmoGameShow";
constexpr const char* kPrivacyManager = "com.velmo.privacy.PrivacyManager";
// Fixed lengths in seconds; only the rewarded video takes its length from the device file.
constexpr float kInterstitialSeconds = 2;
constexpr float kConsentSeconds = 1;

// Ad kinds as the SDK counts them.
constexpr int64_t kBanner = 1, kInterstitial = 8, kRewarded = 16;

using Kind = DesktopDevice::ScreenKind;

// Wraps a token as the JSON text that most ad events carry. A null token becomes a JSON null and
// not an empty text, so the receiver can tell the two apart.
std::string Payload(const NativeValue& token)
{
    Json json = Json::Object();
    json["token"] = token.IsNullText() ? Json(nullptr) : Json(token.AsText());
    json["platform"] = "desktop";
    return json.Dump();
}

// The one place where the device file's ad switches are read for a yes or no; the queries and the
// show calls below come here. A kind other than the three constants is never filled.
bool FilledKind(const DesktopDevice& d, int64_t kind)
{
    const auto& ads = d.Config().ads;
    return (kind == kRewarded && ads.rewarded) || (kind == kInterstitial && ads.interstitial) ||
           (kind == kBanner && ads.banner);
}

// Goes by the start of the name, with case counting: "rewardedvideo2" follows the rewarded switch,
// "halfscreen" the interstitial one, and an unknown name gives false.
bool FilledPlacement(const DesktopDevice& d, const std::string& placement)
{
    if (placement.starts_with("rewardedvideo")) return FilledKind(d, kRewarded);
    if (placement.starts_with("fullscreen") || placement.starts_with("halfscreen")) return FilledKind(d, kInterstitial);
    if (placement.starts_with("banner")) return FilledKind(d, kBanner);
    return false;
}

// What a phone sends once its ads have loaded; buttons wait for these rather than poll.
void AnnounceLoaded(DesktopDevice& d)
{
    std::string payload = Payload(NativeValue(""));
    if (FilledKind(d, kRewarded)) d.Answer("onRewardedVideoLoaded", payload);
    if (FilledKind(d, kInterstitial)) d.Answer("onInterstitialLoaded", payload);
    if (FilledKind(d, kBanner)) d.Answer("onBannerLoaded", payload);
}

// Takes its arguments by value because a coroutine's parameters are copied into its frame and so
// last through the wait. The order of events is shown, then completed if the card ran out, then
// dismissed in either case.
Task<> VideoCard(DesktopDevice* d, std::string payload, std::shared_ptr<bool> watched)
{
    d->Answer("onRewardedVideoShown", payload);
    *watched = co_await d->PlayCard(Kind::Ad, d->Config().ads.videoSeconds);
    // A card closed early skips this event but still sends the dismissal below.
    if (*watched) d->Answer("onRewardedVideoCompleted", payload);
    d->Answer("onRewardedVideoDismissed", payload);
}

void ShowVideo(DesktopDevice& d, const NativeValue& token)
{
    DesktopDevice* device = &d;
    auto payload = Payload(token);
    // Carries the result from the card's coroutine to the closing callback, which are two separate
    // functions. It starts as false, so only a finished card can report "1".
    auto watched = std::make_shared<bool>(false);
    d.ShowScreen(
        Kind::Ad, [device, payload, watched] { return VideoCard(device, payload, watched); },
        [device, payload, watched] {
            // The result goes out before the new "loaded" event, so the game has settled this
            // video before it hears that another is ready.
            device->Answer("videoDismiss", *watched ? "1" : "0");
            device->Answer("onRewardedVideoLoaded", payload);
        });
}

// Unfilled, it does not wait and sends only the dismissal; a filled one is announced as shown
// first.
Task<> InterstitialCard(DesktopDevice* d, std::string payload, bool filled)
{
    if (filled) {
        d->Answer("onInterstitialShown", payload);
        co_await d->PlayCard(Kind::Ad, kInterstitialSeconds);
    }
    d->Answer("onInterstitialDismissed", payload);
}

// Without fill the screen closes at once, so that the game's pause flag still comes down.
void ShowInterstitial(DesktopDevice& d, const NativeValue& token)
{
    DesktopDevice* device = &d;
    auto payload = Payload(token);
    // Read once and used by both callbacks, so the card and the "loaded" event afterwards agree.
    bool filled = FilledKind(d, kInterstitial);
    d.ShowScreen(
        Kind::Ad, [device, payload, filled] { return InterstitialCard(device, payload, filled); },
        [device, payload, filled] {
            if (filled) device->Answer("onInterstitialLoaded", payload);
        });
}

// These start-up events carry the bare token, not the JSON of Payload. The matching close event is
// sent by the closing callback in showStartInterstitial.
Task<> StartCard(DesktopDevice* d, std::string token)
{
    d->Answer("startInterstitialDidShow", token);
    co_await d->PlayCard(Kind::Ad, kInterstitialSeconds);
}

// The answer leaves through the shared flag, since the task itself returns nothing.
Task<> ConsentCard(DesktopDevice* d, std::shared_ptr<bool> agreed)
{
    *agreed = co_await d->PlayCard(Kind::Consent, kConsentSeconds);
}

// A screen with nothing on it: pause, resume, then `answer`.
void BriefScreen(DesktopDevice& d, Kind kind, std::function<void()> answer)
{
    d.ShowScreen(kind, {}, std::move(answer));
}

}  // namespace

// Registers the ad methods under class, method name and argument count, so the strings must match
// the game's calls exactly, odd spellings included. Methods with behaviour get a handler through
// Add; the rest get a fixed answer, or none, through AddDefault. The same name may appear with two
// counts, as showNativeAdExit does with 0 and 2.
void AddAds(DesktopDevice& device)
{
    auto& d = device;
    // Turns a yes-or-no function into a handler. The function is copied into the handler because
    // that outlives this call; the helper itself borrows `d` only while registering.
    auto flag = [&d](const char* cls, const char* method, int count,
                     std::function<bool(DesktopDevice&, const NativeArgs&)> f) {
        d.Add(cls, method, count, [f](DesktopDevice& dev, const NativeArgs& a) { return NativeValue(f(dev, a)); });
    };
    // Answers 1 or 0, not a real number of cached ads: kind 16 gives 1 while rewarded videos are
    // on. `kindArg` is the position of the kind and must be below `argCount`.
    auto count = [&d](const char* method, int argCount, int kindArg) {
        d.Add(kBridge, method, argCount, [kindArg](DesktopDevice& dev, const NativeArgs& a) {
            return NativeValue(int32_t{FilledKind(dev, a[kindArg].AsLong()) ? 1 : 0});
        });
    };
    // `arg` is the position of the placement name among the call's arguments; it differs between
    // methods.
    auto byPlacement = [](int arg) {
        return [arg](DesktopDevice& dev, const NativeArgs& a) { return FilledPlacement(dev, a[arg].AsText()); };
    };
    // For queries whose name already fixes the kind; their arguments, if any, are not looked at.
    auto byKind = [](int64_t kind) {
        return [kind](DesktopDevice& dev, const NativeArgs&) { return FilledKind(dev, kind); };
    };

    // start-up: the SDK's ads report themselves loaded
    for (const char* method : {"launcheEcpm", "doInitSdk"})
        d.Add(kBridge, method, 0, [](DesktopDevice& dev, const NativeArgs&) {
            // Done for both start-up calls, so a game that makes both hears the events twice.
            AnnounceLoaded(dev);
            return NativeValue();
        });
    d.AddDefault(kBridge, "setAutoLaunchEcpm", 1);
    d.AddDefault(kBridge, "enableEcpmPlacement", 2);
    d.AddDefault(kBridge, "enablePlacementSubs", 1);
    d.AddDefault(kBridge, "overrideSchedualInterval", 1);
    d.AddDefault(kBridge, "overridePlacementSaturation", 2);

    // cache, grade and network queries
    flag(kBridge, "hasAdWithGrades", 2, byPlacement(1));
    count("cacheCount", 1, 0);
    count("cacheCountWithGrades", 2, 0);
    // The placement comes first here, but second in hasAdWithGrades above.
    flag(kBridge, "hasAdWithPlatforms", 2, byPlacement(0));
    // Grades are accepted and ignored: the answer depends only on the kind's switch.
    flag(kBridge, "hasInterstitialWithGrades", 2, byKind(kInterstitial));
    flag(kBridge, "hasRewardedVideoWithGrades", 1, byKind(kRewarded));
    d.AddDefault(kBridge, "hasNativeAdWithGrades", 1, false);
    // Asks about the device's open screen in general, with no check that it is an ad.
    flag(kBridge, "isAdPresent", 0, [](DesktopDevice& dev, const NativeArgs&) { return dev.ScreenOpen(); });

    // rewarded videos and interstitials
    flag(kBridge, "isVideoOnlyReady", 0, byKind(kRewarded));
    d.Add(kBridge, "showVideoOnly", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        ShowVideo(dev, a[0]);
        return NativeValue();
    });
    flag(kBridge, "hasADMobInterstitialOnly", 1, byKind(kInterstitial));
    flag(kBridge, "isInterstritialReady", 0, byKind(kInterstitial));
    flag(kBridge, "isInterstritialOnlyReady", 0, byKind(kInterstitial));
    d.AddDefault(kBridge, "isRewardedInterstritialOnlyReady", 0, false);
    d.AddDefault(kBridge, "cacheInterstritialOnly", 0);
    d.AddDefault(kBridge, "cacheRewardedInterstritialOnly", 0);
    d.AddDefault(kBridge, "cacheInterstitial", 0);
    d.AddDefault(kBridge, "hasInterstitial", 0, false);
    // The house interstitial has nothing to show: it is closed at once.
    d.Add(kBridge, "showInterstitial", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        dev.Answer("interstitialDidClose", a[0].AsText());
        return NativeValue();
    });
    // Pairs a method with its argument count, since these calls differ in length but share one
    // handler.
    struct Show {
        const char* method;
        int argCount;
    };
    for (Show show :
         {Show{"showAdWithPlatforms", 3}, Show{"showADMobInterstitialOnly", 2}, Show{"showInterstritial", 1},
          Show{"showInterstritialOnly", 1}, Show{"showRewardedInterstritialOnly", 1}})
        d.Add(kBridge, show.method, show.argCount, [](DesktopDevice& dev, const NativeArgs& a) {
            // The token is the first argument in each of these methods; the others are not read.
            ShowInterstitial(dev, a[0]);
            return NativeValue();
        });

    // start-up and pause interstitials
    d.Add(kBridge, "showStartInterstitial", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        std::string token = a[0].AsText();
        // Without fill the close event is sent at once and no screen opens, so there is no pause
        // and no "did show" event. ShowInterstitial differs: it opens a screen even when unfilled.
        if (!FilledKind(dev, kInterstitial)) {
            dev.Answer("startInterstitialDidClose", token);
            return NativeValue();
        }
        // The callbacks run after this handler has returned, so they hold a pointer to the device
        // and a copy of the token instead of references to the handler's parameters.
        DesktopDevice* device = &dev;
        dev.ShowScreen(
            Kind::Ad, [device, token] { return StartCard(device, token); },
            [device, token] { device->Answer("startInterstitialDidClose", token); });
        return NativeValue();
    });
    d.AddDefault(kBridge, "cacheStartInterstitial", 0);
    d.AddDefault(kBridge, "setStartupInterstitialToken", 1);
    d.AddDefault(kBridge, "setWillShowStartupInterstitial", 1);
    d.AddDefault(kBridge, "setPauseInterstitialToken", 1);
    d.AddDefault(kBridge, "setWillShowPauseInterstitial", 1);
    d.AddDefault(kBridge, "setInnerNativeTokens", 2);

    // banner
    d.Add(kBridge, "showAD", 4, [](DesktopDevice& dev, const NativeArgs& a) {
        // Reacts only when the first argument is true and the banner is filled; a call with false
        // gets no event. The token is the fourth argument.
        if (a[0].AsBool() && FilledKind(dev, kBanner)) dev.Answer("onBannerShown", Payload(a[3]));
        return NativeValue();
    });
    d.AddDefault(kBridge, "showBanner", 6);
    d.Add(kBridge, "getAdHeight", 0, [](DesktopDevice& dev, const NativeArgs&) {
        // Height 0 without fill, so a layout that makes room for the banner leaves none; with it,
        // the configured height, 150 unless the file sets another.
        return NativeValue(FilledKind(dev, kBanner) ? dev.Config().ads.bannerHeight : 0.0f);
    });

    // big banner, native ads, splash: never filled here
    for (const char* method :
         {"hasNativeAd", "hasNativeAdEcpm", "hasNativeAdSpread", "hasNativeAdExit", "hasNativeAdExitEcpm",
          "hasNativeAdExitSpread", "hasNativeAdX", "hasNativeAdXEcpm", "hasNativeAdXSpread"})
        d.AddDefault(kBridge, method, 0, false);
    d.AddDefault(kBridge, "hasBbanner", 1, false);
    d.AddDefault(kBridge, "showBbanner", 7);
    d.AddDefault(kBridge, "hideBbanner", 2);
    d.AddDefault(kBridge, "resumeBbanner", 2);
    d.AddDefault(kBridge, "setNativeAdRect", 4);
    d.AddDefault(kBridge, "setNativeAdRectExit", 4);
    d.AddDefault(kBridge, "showNativeAd", 2);
    d.AddDefault(kBridge, "doPresentAnimation", 2);
    d.AddDefault(kBridge, "showNativeAdExit", 0);
    // A second form of the method above, told apart by its argument count.
    d.AddDefault(kBridge, "showNativeAdExit", 2);
    d.AddDefault(kBridge, "hideNativeAd", 1);
    d.AddDefault(kBridge, "hideNativeAdExit", 1);
    d.AddDefault(kBridge, "showNativeAdX", 3);
    d.AddDefault(kBridge, "closeNativeAdX", 0);
    // Answers a 32-bit number, unlike the yes-or-no queries around it.
    d.AddDefault(kBridge, "getSplashAdStatus", 0, int32_t{0});
    d.Add(kBridge, "showSplashAd", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        DesktopDevice* device = &dev;
        std::string payload = Payload(a[0]);
        // Both events wait until the empty screen has closed, the dismissal first. The first
        // carries the token as JSON, the second an empty text.
        BriefScreen(dev, Kind::Ad, [device, payload] {
            device->Answer("onSplashAdDidDismissed", payload);
            device->Answer("onSplashAdFinished", "");
        });
        return NativeValue();
    });
    d.AddDefault(kNimboAd, "deviceIsTablet", 0, false);

    // the SDK's consent dialog
    d.Add(kBridge, "needConsent", 0,
          [](DesktopDevice& dev, const NativeArgs&) { return NativeValue(dev.Config().consentNeeded); });
    // Neither call changes what needConsent answers, which is read from the device file's setting
    // each time.
    d.AddDefault(kBridge, "grantConsent", 0);
    d.AddDefault(kBridge, "revokeConsent", 0);
    d.Add(kBridge, "showConsent", 0, [](DesktopDevice& dev, const NativeArgs&) {
        DesktopDevice* device = &dev;
        // False until the card says otherwise, so a prompt closed by the player reports "0"; OK or
        // the full second reports "1".
        auto agreed = std::make_shared<bool>(false);
        dev.ShowScreen(
            Kind::Consent, [device, agreed] { return ConsentCard(device, agreed); },
            [device, agreed] { device->Answer("onConsentDismissWithResult", *agreed ? "1" : "0"); });
        return NativeValue();
    });

    // the consent-management platform's own form never loads here
    d.AddDefault(kPrivacyManager, "isCMPLoadSuccess", 0, false);
    // Answered on the spot with "0", with no screen and no pause.
    d.Add(kPrivacyManager, "showCMP", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onShowCMP", "0");
        return NativeValue();
    });

    // cross-promotion: nothing to promote
    d.AddDefault(kBridge, "hasVelmoInterstitialOnly", 0, false);
    // The form without a token has nobody to report to; the form with one, below, opens an empty
    // screen and then reports it closed.
    d.AddDefault(kBridge, "showVelmoInterstitialOnly", 0);
    d.Add(kBridge, "showVelmoInterstitialOnly", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        DesktopDevice* device = &dev;
        std::string token = a[0].AsText();
        BriefScreen(dev, Kind::Ad, [device, token] { device->Answer("interstitialDidClose", token); });
        return NativeValue();
    });
    d.AddDefault(kBridge, "isRewardedVideoReady", 0, false);
    // Nothing cross-promoted to watch: the video ends unwatched, and unrewarded.
    d.Add(kBridge, "showRewardedVideo", 2, [](DesktopDevice& dev, const NativeArgs&) {
        // Sent at once and whatever the arguments, so a caller waiting for the video's end is not
        // left hanging.
        dev.Answer("videoDismiss", "0");
        return NativeValue();
    });
    d.AddDefault(kBridge, "hasCBInterstitial", 0, false);
    d.AddDefault(kBridge, "cacheCBInterstritial", 0);
    d.Add(kBridge, "loadChartBoost", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        // Hands the caller's token straight back as closed, as showChartboostOnly does below, so
        // whoever waits on that token goes on.
        dev.Answer("interstitialDidClose", a[0].AsText());
        return NativeValue();
    });
    d.AddDefault(kBridge, "hasChartboostOnly", 0, false);
    d.Add(kBridge, "showChartboostOnly", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        dev.Answer("interstitialDidClose", a[0].AsText());
        return NativeValue();
    });
    d.AddDefault(kGameShow, "cacheInterstitialJNI", 0);
    d.AddDefault(kGameShow, "cacheBanner", 0);
    d.AddDefault(kGameShow, "hasMore", 1, false);
    d.AddDefault(kGameShow, "showMore", 1);
    d.AddDefault(kGameShow, "cacheMore", 0);
    // An empty JSON list as text, so that a caller which parses the answer finds no entries.
    d.AddDefault(kGameShow, "getMoreGames", 0, NativeValue("[]"));
    d.AddDefault(kGameShow, "onMoreItemDidClick", 1);

    // the floating ad and the offer wall: nothing to show
    d.AddDefault(kBridge, "showStickee", 2);
    d.AddDefault(kBridge, "cacheStickee", 0);
    d.AddDefault(kBridge, "hideStickee", 0);
    d.AddDefault(kBridge, "hasTapjoyRewards", 0, false);
    d.AddDefault(kBridge, "cacheTapjoyRewards", 0);
    d.AddDefault(kBridge, "showTapjoyRewards", 0);
    d.AddDefault(kBridge, "tapjoyActionComplete", 1);
}

}  // namespace tess::device
