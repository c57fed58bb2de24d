// The ad-mediation SDK: loading, cached ads by grade and network, interstitials, rewarded videos,
// big banners, native and splash ads, and the SDK's own consent dialog. The shows that cover the
// game raise `KWJni::IsPausedByApp` just before their native call. The receiver hands the SDK's
// ad messages to the `On...Message` handlers, which raise the events below.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <cstdint>

// Where the NativeAdX ad sits horizontally.
enum class RoAnchorPos { Left = 0, Center = 1, Right = 2 };

class VLAd {
public:
    enum class AdType : int64_t {
        Unknown = 0,
        Banner = 1,
        Hbanner = 2,
        Bbanner = 4,
        Interstitial = 8,
        RewardedVideo = 16,
        Native = 32,
        Splash = 64,
    };
    // Bits of a grade mask.
    enum CacheGroupGrade : uint32_t { Default = 0, Hight = 1, Middle = 2, Low = 4 };
    // Bits of a network mask; -1 means any network.
    enum Platform : int64_t {
        Unknown = 0,
        Adsense = 1,
        Facebook = 2,
        IronSource = 4,
        Tapjoy = 8,
        Mopub = 16,
        Nimbo = 32,
        Vungle = 64,
        Chartboost = 128,
        Mmedia = 256,
        Adcolony = 512,
        MobVista = 1024,
        Tencent = 2048,
        Inmobi = 4096,
        IronSource2 = 8192,
    };
    enum class NativeAnimation : int32_t { None = 65535, Top = 0, Left = 1, Bottom = 2, Right = 3 };

    static constexpr const char* PLACEMENT_BANNER = "banner_0";
    static constexpr const char* PLACEMENT_HBANNER = "hbanner_0";
    static constexpr const char* PLACEMENT_BBANNER = "bbanner_0";
    static constexpr const char* PLACEMENT_INTERSTITIAL = "fullscreen_0";
    static constexpr const char* PLACEMENT_HALF_INTERSTITIAL = "halfscreen_0";
    static constexpr const char* PLACEMENT_REWARDEDVIDEO = "rewardedvideo_0";
    static constexpr const char* PLACEMENT_NATIVE = "native_0";
    static constexpr const char* PLACEMENT_SPLASH = "splash_0";
    static constexpr const char* kAD_GDPR = "ad_gdpr";  // engine preference: absent (-1) or 1
    static constexpr const char* kToken = "token";
    static constexpr const char* kPlatform = "platform";

    using AdCallback = NativeEvent<AdType, const NullableText& /*token*/, const NullableText& /*platform*/>;
    using AdConsentDimissCallback = NativeEvent<bool>;
    using AdFinishedCallback = NativeEvent<>;
    static inline AdCallback eventLoad, eventPresent, eventClick, eventDismiss, eventReward;
    static inline AdConsentDimissCallback eventConsentDimiss;
    static inline AdFinishedCallback eventSplashAd;

    // -- start-up and placements --
    static void SetAutoLaunch(bool autoLaunch);
    static void Launch();
    static void EnablePlacement(const NullableText& placement, bool enable);
    static void EnablePlacementSubs(const NullableText& placement);
    static void OverrideSchedualInterval(double interval);  // seconds; sent as whole milliseconds
    static void OverridePlacementSaturation(const NullableText& placement, uint32_t saturation);

    // -- cache, grade and network queries --
    static bool HasAdWithGrades(uint32_t grades, const NullableText& placement);
    static int AdCacheCount(AdType adType);
    static int AdCacheCountWithGrades(AdType adType, uint32_t grades);
    static bool HasAdWithPlatforms(const NullableText& placement, int64_t platforms);
    static bool HasInterstitialWithGrades(uint32_t grades, const NullableText& placement);
    static bool HasRewardedVideoWithGrades(uint32_t grades);
    static bool HasNativeAdWithGrades(uint32_t grades);
    static bool IsAdPresent();

    // -- interstitials and rewarded videos --
    static void ShowAdWithPlatforms(const NullableText& token, const NullableText& placement, int64_t platforms);
    static bool HasADMobInterstitialOnly(const NullableText& placement);
    static void ShowADMobInterstitialOnly(const NullableText& token, const NullableText& placement);
    static bool IsVideoOnlyReady();
    static void ShowVideoOnly(const NullableText& token);

    // -- big banner and native ads --
    static bool HasBbanner(const NullableText& placement);
    static void ShowBbanner(const NullableText& token, float x, float y, float w, float h,
                            const NullableText& placement, bool opengl);
    // `scale` is not sent.
    static void ShowBbanner(const NullableText& token, float scale, float x, float y, float w, float h,
                            const NullableText& placement, bool opengl);
    static void HideBbanner(const NullableText& placement, bool clean);
    static void ResumeBbanner(const NullableText& placement, const NullableText& token);
    static bool HasNativeAd();
    static bool HasNativeAdEcpm();
    static bool HasNativeAdSpread();
    static bool HasNativeAdExit();
    static bool HasNativeAdExitEcpm();
    static bool HasNativeAdExitSpread();
    static void SetNativeAdRect(float x, float y, float w, float h);
    static void SetNativeAdRectExit(float x, float y, float w, float h);
    static void ShowNativeAd(const NullableText& theme, const NullableText& token);
    static void DoPresentAnimation(NativeAnimation animation, float durtaion);  // None sends nothing
    static void ShowNativeAdExit();
    static void ShowNativeAdExit(const NullableText& theme, const NullableText& token);
    static void HideNativeAd(bool cleanup);
    static void HideNativeAdExit(bool cleanup);
    static bool HasNativeAdX();
    static void ShowNativeAdX(const NullableText& theme, const NullableText& token, RoAnchorPos pos);

    // -- splash ads, device and consent --
    static int GetSplashAdStatus();
    static void ShowSplashAd(const NullableText& token);
    static bool IsNeedWaitSplashAd() { return false; }
    static bool DeviceIsTablet();
    // The dialog was answered before (with or without consent), or the install was upgraded.
    static bool HasConsent();
    // False without asking the SDK once consent is stored.
    static bool NeedConsent();
    static void GrantConsent();
    static void RevokeConsent();
    // Shows the SDK's dialog; its one answer reaches `OnConsentDismissMessage` once.
    static void ShowConsent();
    // An upgraded install never sees the dialog.
    static void OnAppUpdate();

    // -- message handlers, called by the receiver --
    static void OnAdLoadMessage(AdType adType, const NullableText& message);
    static void OnAdPresentMessage(AdType adType, const NullableText& message);
    static void OnAdClickMessage(AdType adType, const NullableText& message);
    static void OnAdDismissMessage(AdType adType, const NullableText& message);
    static void OnAdRewardMessage(AdType adType, const NullableText& message);
    static void OnAdFinishedMessage(AdType adType);
    static void OnConsentDismissMessage(const NullableText& message);
    // {"token","platform"}: both null for a payload under 3 characters; true when either is
    // present. Longer text that is not JSON is Error(Json).
    static bool ParseAdMessage(const NullableText& message, NullableText& token, NullableText& platform);
};

// The calls that have no facade operation.
class VLAd_Android {
public:
    static bool HasNativeAdXEcpm();
    static bool HasNativeAdXSpread();
    static void CloseNativeAdX();
};
