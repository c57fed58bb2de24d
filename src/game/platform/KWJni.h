// The general bridge to the platform: the pause flag and the test switches; the banner and its
// last request, interstitials of several sources, the start-up and pause interstitials, the
// floating ad and the offer wall; purchases, forwarded to the billing facade; notifications,
// alerts, app and device information, the safe area, rating and store pages, server time and SDK
// start. Every operation calls the native method of the same meaning on the general bridge class,
// with the arguments in the same order, except where a comment says otherwise.
#pragma once

#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"

#include <string>
#include <vector>

// The last four-argument banner request.
struct KWBannerData {
    int32_t tracker = 0;   // the banner kind for statistics (0 normal, 1 hbanner, 2 spread)
    bool top = false;      // at the top of the screen
    bool visible = false;  // asked to be visible, after the no-ads guard
    NullableText token;    // the placement's statistics token; null when hiding
};

enum class VelmoGameShowStickeePosition : int32_t {
    BottomLeft = 0,
    BottomRight = 1,
    MiddleLeft = 2,
    MiddleRight = 3,
    TopLeft = 4,
    TopRight = 5,
};

class KWJni {
public:
    // Raised just before the game opens a full-screen native screen itself, so that the pause
    // which follows is not taken for the player leaving. Lowered by the next resume the data
    // manager handles.
    static bool IsPausedByApp() { return sIsPausedByApp; }
    static void SetIsPausedByApp(bool paused) { sIsPausedByApp = paused; }

    // Asked anew at every call: "" (diagnostic logs), "test" (debug controls), "DebuggerLog".
    static bool IsTestOn(const std::string& key);

    // -- banner --
    static inline KWBannerData banner;
    // Hidden whatever `show` says while the ad-free entitlement is owned; records the request.
    // The native call takes tracker before token.
    static void ShowAD(bool show, bool top, const NullableText& token, int32_t tracker);
    // Same guard; the record is left alone.
    static void ShowAD(float hBannerDuration, bool show, bool top, int32_t tracker, const NullableText& nToken,
                       const NullableText& hToken);
    // In canvas units; 0 without a scene.
    static float GetAdHeight();

    // -- interstitials of the mediation --
    static bool IsInterstritialReady();
    static bool IsInterstritialOnlyReady();
    static bool IsRewardedInterstritialOnlyReady();
    static void CacheInterstritialOnly();
    static void CacheRewardedInterstritialOnly();
    static void ShowInterstritial(const NullableText& token);  // these three raise the pause flag
    static void ShowInterstritialOnly(const NullableText& token);
    static void ShowRewardedInterstritialOnly(const NullableText& token);
    // Chooses by the remote share `rate` between the cross-promotion interstitial and the
    // mediation's; a rate of 1 with nothing cross-promoted ready shows nothing.
    static void ShowInterstritialAuto(const NullableText& cbToken, const NullableText& interToken);

    // -- cross-promotion network --
    static bool IsCBVideoReady();
    static void ShowCBVideo(const NullableText& videoToken, const NullableText& intersititalToken);
    static bool HasCBInterstitial();
    static void CacheCBInterstritial();
    static void LoadChartBoost(const NullableText& token);
    static bool HasChartboostOnly();
    static void ShowChartboostOnly(const NullableText& token);

    // -- house and plain interstitials --
    static bool HasVelmoInterstitialOnly();
    static void ShowVelmoInterstitialOnly();
    static bool HasInterstitial();
    static void ShowInterstitial(const NullableText& token);  // no-ads guard
    static void CacheInterstitial();                          // no-ads guard

    // -- start-up and pause interstitials --
    // With the ad-free entitlement the receiver hears the interstitial as closed at once.
    static void ShowStartInterstitial(const NullableText& token);
    static void CacheStartInterstitial();  // no-ads guard
    static void SetStartupInterstitialToken(const NullableText& token);
    static void SetWillShowStartupInterstitial(bool bShow);
    static void SetPauseInterstitialToken(const NullableText& pauseToken);
    static void SetWillShowPauseInterstitial(bool bShow);
    static void SetInnerNativeTokens(const NullableText& exitToken, const NullableText& pauseToken);

    // -- floating ad and offer wall --
    static void ShowStickee(VelmoGameShowStickeePosition position, const NullableText& token);  // no-ads guard
    static void CacheStickee();                                                                 // no-ads guard
    static void HideStickee();
    static bool HasTapjoyRewards();
    static void CacheTapjoyRewards();
    static void ShowTapjoyRewards();
    static void EnableTapjoyRewards(bool) {}
    static void TapjoyActionComplete(const NullableText& actionId);

    // -- purchases, forwarded to the billing facade --
    static bool IsIAPSupported();
    static bool IsIAPNoAD();
    static bool IsSubscriptionInited();
    static void Startpurchase(const NullableText& pid);
    static void StartSubscription(const NullableText& pid);
    static void Restore();
    static void ValidateIAPIds(const std::vector<std::string>& ids);
    static NullableText GetSubscriptions();

    static bool IsLowEndDevice() { return false; }

    // -- local notifications --
    static void SetNotification(const NullableText& body, const NullableText& title, int32_t seconds, int32_t nid);
    static void CancelNotification(int32_t nid);
    static void QueryNotificationSetting();  // answered by "onQueryNotificatonSetting"
    static void DoNotificationAuthorization();

    // -- alerts, toasts and progress --
    static void ShowSystemAlert(const NullableText& title, const NullableText& message, const NullableText& ok);
    // Answered by "systemAlertDidDismiss" with the tag; the native call takes others before tag.
    static void ShowSystemAlert(const NullableText& title, const NullableText& message, const NullableText& cancel,
                                const NullableText& tag, const NullableText& others);
    static void Toast(const NullableText& message);  // a null or empty message is dropped
    static void ShowProgress(const NullableText& message);
    static void DismissProgress();
    static void ShowLoadingIndicator();
    static void HideLoadingIndicator();

    // -- app and device information --
    static NullableText GetAppVersion();
    static int GetAppVersionCode();
    static NullableText GetAppId();
    static NullableText GetAppStoreName();
    static NullableText GetDeviceId();
    static NullableText GetCountryCode();
    static NullableText GetLanguageCode();
    static NullableText GetBundleDisplayName();

    // -- screen shape --
    static int GetSafeAreaBottom();  // pixels
    // A cut-out or a bottom inset.
    static bool IsIphoneX();
    // The safe area in canvas units, its y measured from the top; `scaled` is not read.
    static tess::Rect GetSafetyArea(bool scaled);
    static bool IsIpad() { return false; }

    // -- vibration, rating, store, other apps --
    static void Vibrate();
    static bool IsHapticFeedBackSupported() { return false; }
    static void HapticFeedBackOccurre(int32_t) {}
    static bool IsRateApiAvaliable() { return false; }
    static void GotoRateApp();
    static void GotoAppStore(const NullableText& appId);
    static void CacheAppStore(const NullableText&) {}
    static bool IsAppInstalled(const NullableText& bundleId);
    static bool OpenApp(const NullableText& bundleId);

    // -- privacy, server time, SDK and the rest --
    static void ShowPrivacyPolicy();
    static void ShowTerms();
    static bool IsTimeAvailable();
    static double GetServerTime();  // seconds
    static void DoInitSdk();
    static bool IsPreviewVersionOn() { return false; }
    static void LogEvent(const NullableText& eventId);
    static bool HasPermission(const NullableText& permissionStr);
    static void SaveToAlbumWithFile(const NullableText& path);
    static void OnBackPressed();  // on the current activity
    static bool IsRavelinOpen();
    static void ShowRavelinAlert();
    static void OpenRavelinDirectly();

private:
    static inline bool sIsPausedByApp = false;
};

// The calls that the crash reporter and the billing manager make directly, and the one without
// a facade operation.
class KWJni_Android {
public:
    static bool IsTestOn(const std::string& key);
    static void CancelAllNotification();
    static bool HasCBInterstitial();
    static void CacheCBInterstritial();
    static bool IsInterstritialOnlyReady();
    static void CacheInterstritialOnly();
    static void LoadChartBoost(const NullableText& token);
};
