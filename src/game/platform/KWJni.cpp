/*
 * Bridges the game to the Java side: ads, notifications, alerts, device facts, screen areas and
 * store links. Each call goes through a binding constant that names the Java class, the method and
 * its argument letters; most methods only pass their arguments on and convert the result. The
 * exceptions hold the rules: some ad calls are held back once ads are bought off, some mark the
 * app as paused first, one picks between two ad networks, and sizes are turned from pixels into
 * canvas units. Purchases go to VLIAP instead of a binding.
 */
#include "game/platform/KWJni.h"

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "game/analytics/RoAppConfig.h"
#include "game/foundation/Utils.h"
#include "game/monetization/VLIAP.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"
#include "game/platform/NimboSystem.h"
#include "game/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using NM = NativeMethod;
// Most bindings use the helper class NM::kKWJni; these two classes serve the server time and the
// terms page.
constexpr std::string_view kGameShow = "com.tarvo.velmogameshow.VelmoGameShow";
constexpr std::string_view kPrivacy = "com.velmo.privacy.VLSpreadPrivacyPolicy";

// The last field gives one letter for each argument in order: "s" text, "z" bool, "i" 32-bit
// integer, "f" float, and an empty string for none. A change to a call below needs the same change
// here.
const NM kIsTestOn{NM::kKWJni, "isTestOn", "s"};
// banner
const NM kShowAD{NM::kKWJni, "showAD", "zzis"};
// Takes the duration, two flags, the tracker and two tokens; the first overload of ShowAD uses the
// binding above.
const NM kShowBanner{NM::kKWJni, "showBanner", "fzziss"};
const NM kGetAdHeight{NM::kKWJni, "getAdHeight", ""};
// mediation interstitials
const NM kIsInterstritialReady{NM::kKWJni, "isInterstritialReady", ""};
// "Interstritial" and "Interstitial" are separate Java methods that differ by one letter. Both
// spellings are looked up by name, so neither can be altered to match the other.
const NM kIsInterstritialOnlyReady{NM::kKWJni, "isInterstritialOnlyReady", ""};
const NM kIsRewardedInterstritialOnlyReady{NM::kKWJni, "isRewardedInterstritialOnlyReady", ""};
const NM kCacheInterstritialOnly{NM::kKWJni, "cacheInterstritialOnly", ""};
const NM kCacheRewardedInterstritialOnly{NM::kKWJni, "cacheRewardedInterstritialOnly", ""};
const NM kShowInterstritial{NM::kKWJni, "showInterstritial", "s"};
const NM kShowInterstritialOnly{NM::kKWJni, "showInterstritialOnly", "s"};
const NM kShowRewardedInterstritialOnly{NM::kKWJni, "showRewardedInterstritialOnly", "s"};
// cross-promotion network
const NM kIsRewardedVideoReady{NM::kKWJni, "isRewardedVideoReady", ""};
const NM kShowRewardedVideo{NM::kKWJni, "showRewardedVideo", "ss"};
const NM kHasCBInterstitial{NM::kKWJni, "hasCBInterstitial", ""};
const NM kCacheCBInterstritial{NM::kKWJni, "cacheCBInterstritial", ""};
const NM kLoadChartBoost{NM::kKWJni, "loadChartBoost", "s"};
const NM kHasChartboostOnly{NM::kKWJni, "hasChartboostOnly", ""};
const NM kShowChartboostOnly{NM::kKWJni, "showChartboostOnly", "s"};
// house and plain interstitials
const NM kHasVelmoInterstitialOnly{NM::kKWJni, "hasVelmoInterstitialOnly", ""};
const NM kShowVelmoInterstitialOnly{NM::kKWJni, "showVelmoInterstitialOnly", ""};
const NM kHasInterstitial{NM::kKWJni, "hasInterstitial", ""};
const NM kShowInterstitial{NM::kKWJni, "showInterstitial", "s"};
const NM kCacheInterstitial{NM::kKWJni, "cacheInterstitial", ""};
// start-up and pause interstitials
const NM kShowStartInterstitial{NM::kKWJni, "showStartInterstitial", "s"};
const NM kCacheStartInterstitial{NM::kKWJni, "cacheStartInterstitial", ""};
const NM kSetStartupInterstitialToken{NM::kKWJni, "setStartupInterstitialToken", "s"};
const NM kSetWillShowStartupInterstitial{NM::kKWJni, "setWillShowStartupInterstitial", "z"};
const NM kSetPauseInterstitialToken{NM::kKWJni, "setPauseInterstitialToken", "s"};
const NM kSetWillShowPauseInterstitial{NM::kKWJni, "setWillShowPauseInterstitial", "z"};
const NM kSetInnerNativeTokens{NM::kKWJni, "setInnerNativeTokens", "ss"};
// floating ad and offer wall
const NM kShowStickee{NM::kKWJni, "showStickee", "is"};
const NM kCacheStickee{NM::kKWJni, "cacheStickee", ""};
const NM kHideStickee{NM::kKWJni, "hideStickee", ""};
const NM kHasTapjoyRewards{NM::kKWJni, "hasTapjoyRewards", ""};
const NM kCacheTapjoyRewards{NM::kKWJni, "cacheTapjoyRewards", ""};
const NM kShowTapjoyRewards{NM::kKWJni, "showTapjoyRewards", ""};
const NM kTapjoyActionComplete{NM::kKWJni, "tapjoyActionComplete", "s"};
// notifications
const NM kSetNotificationNew{NM::kKWJni, "setNotificationNew", "ssii"};
const NM kCancelNotificationNew{NM::kKWJni, "cancelNotificationNew", "i"};
const NM kCancelAllNotificationNew{NM::kKWJni, "cancelAllNotificationNew", ""};
const NM kQueryNotificationSetting{NM::kKWJni, "queryNotificationSetting", ""};
const NM kDoNotificationAuthorization{NM::kKWJni, "doNotificationAuthorization", ""};
// alerts, toasts and progress
const NM kShowSystemAlert{NM::kKWJni, "showSystemAlert", "sss"};
// The last two texts are the other buttons and then the tag, the reverse of the order in which
// ShowSystemAlert takes them.
const NM kShowSystemAlertV2{NM::kKWJni, "showSystemAlertV2", "sssss"};
const NM kToast{NM::kKWJni, "toast", "s"};
const NM kShowProgress{NM::kKWJni, "showProgress", "s"};
const NM kDismissProgress{NM::kKWJni, "dismissProgress", ""};
const NM kShowLoadingIndicator{NM::kKWJni, "showLoadingIndicator", ""};
const NM kHideLoadingIndicator{NM::kKWJni, "hideLoadingIndicator", ""};
// app and device information
const NM kGetAppVersion{NM::kKWJni, "getAppVersion", ""};
const NM kGetAppVersionCode{NM::kKWJni, "getAppVersionCode", ""};
const NM kGetAppId{NM::kKWJni, "getAppID", ""};
const NM kGetAppStoreName{NM::kKWJni, "getAppStoreName", ""};
const NM kGetDeviceId{NM::kKWJni, "getDeviceId", ""};
const NM kGetCountryCode{NM::kKWJni, "getCountryCode", ""};
const NM kGetLanguageCode{NM::kKWJni, "getLanguageCode", ""};
const NM kGetBundleDisplayName{NM::kKWJni, "getBundleDisplayName", ""};
const NM kGetSafeAreaBottom{NM::kKWJni, "getSafeAreaBottom", ""};
// vibration, rating, store, other apps
const NM kVibrate{NM::kKWJni, "vibrate", ""};
const NM kGotoRateApp{NM::kKWJni, "gotoRateApp", ""};
const NM kGotoAppStore{NM::kKWJni, "gotoAppStore", "s"};
const NM kIsAppInstalled{NM::kKWJni, "isAppInstalled", "s"};
const NM kOpenApp{NM::kKWJni, "openApp", "s"};
// privacy, server time, SDK and the rest
const NM kShowPrivacyPolicy{NM::kKWJni, "showPrivacyPolicy", ""};
const NM kShowTerms{kPrivacy, "showTerms", ""};
const NM kIsTimeAvailable{kGameShow, "isTimeAvailable", ""};
const NM kGetServerTime{kGameShow, "getServerTime", ""};
const NM kDoInitSdk{NM::kKWJni, "doInitSdk", ""};
const NM kLogEvent{NM::kKWJni, "logEvent", "s"};
const NM kHasPermission{NM::kKWJni, "hasPermission", "s"};
const NM kSaveToAlbumWithFile{NM::kKWJni, "saveToAlbumWithFile", "s"};
// Goes to the activity class, not to the helper.
const NM kOnBackPressed{NM::kActivity, "onBackPressed", ""};
const NM kIsRavelinOpen{NM::kKWJni, "isRavelinOpen", ""};
const NM kShowRavelinAlert{NM::kKWJni, "showRavelinAlert", ""};
const NM kOpenRavelinDirectly{NM::kKWJni, "openRavelinDirectly", ""};

// Keeps the result optional, so a missing text stays distinct from an empty one for the getters
// that use it.
NullableText Text(const NM& method) { return method().AsOptionalText(); }
// Asks the purchase module. The banner calls and ShowStartInterstitial ask Platform::IsNoADs
// instead, so a change to one check does not reach the callers of the other.
bool NoAds() { return KWJni::IsIAPNoAD(); }

// Equal within a millionth of the larger magnitude, or eight of the smallest positive floats.
bool Approximately(float a, float b)
{
    // The second term matters for two zeros: the relative tolerance is then 0, and 0 < 0 would
    // call them different. Near 1 the tolerance is about 0.000001.
    float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// Screen pixels per canvas unit; infinite without a main canvas, so that sizes in canvas units
// come out as 0.
float CanvasScaleY()
{
    float scale = Utils::GetCanvasScaleY();
    // The test also turns away NaN, zero and negative scales. Callers divide by the result, and a
    // finite size over infinity is 0, so they need no check of their own.
    return std::isfinite(scale) && scale > 0 ? scale : std::numeric_limits<float>::infinity();
}
}  // namespace

// The Android class and KWJni share these binding constants, so a call through either reaches the
// same Java method.
bool KWJni_Android::IsTestOn(const std::string& key) { return kIsTestOn(key).AsBool(); }
void KWJni_Android::CancelAllNotification() { kCancelAllNotificationNew(); }
bool KWJni_Android::HasCBInterstitial() { return kHasCBInterstitial().AsBool(); }
void KWJni_Android::CacheCBInterstritial() { kCacheCBInterstritial(); }
bool KWJni_Android::IsInterstritialOnlyReady() { return kIsInterstritialOnlyReady().AsBool(); }
void KWJni_Android::CacheInterstritialOnly() { kCacheInterstritialOnly(); }
void KWJni_Android::LoadChartBoost(const NullableText& token) { kLoadChartBoost(token); }

bool KWJni::IsTestOn(const std::string& key) { return KWJni_Android::IsTestOn(key); }

// -- banner --

void KWJni::ShowAD(bool show, bool top, const NullableText& token, int32_t tracker)
{
    // With ads off the native call is still made, with visible false, so a banner already on
    // screen is told to go.
    bool visible = show && !Platform::IsNoADs();
    // Remembers the latest request before it is sent, with visibility as it is after the ads check
    // and not as the caller asked.
    banner = KWBannerData{tracker, top, visible, token};
    kShowAD(visible, top, tracker, token);
}

void KWJni::ShowAD(float hBannerDuration, bool show, bool top, int32_t tracker, const NullableText& nToken,
                   const NullableText& hToken)
{
    // Applies the same ads check as the other overload but leaves the remembered banner data
    // untouched.
    bool visible = show && !Platform::IsNoADs();
    kShowBanner(hBannerDuration, visible, top, tracker, nToken, hToken);
}

// The native height is in pixels: 150 pixels at a canvas scale of 2.5 give 60 canvas units.
float KWJni::GetAdHeight() { return kGetAdHeight().AsFloat() / CanvasScaleY(); }

// -- interstitials --

bool KWJni::IsInterstritialReady() { return kIsInterstritialReady().AsBool(); }
bool KWJni::IsInterstritialOnlyReady() { return kIsInterstritialOnlyReady().AsBool(); }
bool KWJni::IsRewardedInterstritialOnlyReady() { return kIsRewardedInterstritialOnlyReady().AsBool(); }
void KWJni::CacheInterstritialOnly() { kCacheInterstritialOnly(); }
void KWJni::CacheRewardedInterstritialOnly() { kCacheRewardedInterstritialOnly(); }
void KWJni::ShowInterstritial(const NullableText& token)
{
    // The flag is set before the native call, so it already holds when the ad takes over the
    // screen. The two methods below keep the same order.
    SetIsPausedByApp(true);
    kShowInterstritial(token);
}
void KWJni::ShowInterstritialOnly(const NullableText& token)
{
    SetIsPausedByApp(true);
    kShowInterstritialOnly(token);
}
void KWJni::ShowRewardedInterstritialOnly(const NullableText& token)
{
    SetIsPausedByApp(true);
    kShowRewardedInterstritialOnly(token);
}

// Shares interstitials between two networks by a configured rate, the part that should go to the
// CB network. At rate 0.3 a draw of 0.2 takes CB if it has an ad and the other network if not; a
// draw of 0.7 takes the other one. Which token is used follows from that choice.
void KWJni::ShowInterstritialAuto(const NullableText& cbToken, const NullableText& interToken)
{
    float rate = RoAppConfig::GetCBInterstitialRate();
    // The two ends of the range are tested with a tolerance, so a rate such as 0.9999995 counts as
    // 1. A network with no share is neither cached nor shown.
    bool none = Approximately(rate, 0), all = Approximately(rate, 1);
    // Caching is asked for before the draw and for both networks in use, so the one not chosen now
    // can be ready for a later call.
    if (!none && !KWJni_Android::HasCBInterstitial()) KWJni_Android::CacheCBInterstritial();
    if (!all && !KWJni_Android::IsInterstritialOnlyReady()) KWJni_Android::CacheInterstritialOnly();
    float r = tess::Random::Main().Value01();
    // A draw equal to the rate also counts for CB. Readiness is asked again here, after the
    // caching request above.
    if (!none && (r < rate || Approximately(r, rate)) && KWJni_Android::HasCBInterstitial()) {
        KWJni_Android::LoadChartBoost(cbToken);
        return;
    }
    // At rate 1 there is no fallback: when CB has no ad, nothing is shown.
    if (!all) ShowInterstritialOnly(interToken);
}

bool KWJni::IsCBVideoReady() { return kIsRewardedVideoReady().AsBool(); }
void KWJni::ShowCBVideo(const NullableText& videoToken, const NullableText& intersititalToken)
{
    // Both tokens go along in one call, the video's first.
    kShowRewardedVideo(videoToken, intersititalToken);
}
bool KWJni::HasCBInterstitial() { return kHasCBInterstitial().AsBool(); }
void KWJni::CacheCBInterstritial() { kCacheCBInterstritial(); }
void KWJni::LoadChartBoost(const NullableText& token) { kLoadChartBoost(token); }
bool KWJni::HasChartboostOnly() { return kHasChartboostOnly().AsBool(); }
void KWJni::ShowChartboostOnly(const NullableText& token) { kShowChartboostOnly(token); }

bool KWJni::HasVelmoInterstitialOnly() { return kHasVelmoInterstitialOnly().AsBool(); }
void KWJni::ShowVelmoInterstitialOnly() { kShowVelmoInterstitialOnly(); }
bool KWJni::HasInterstitial() { return kHasInterstitial().AsBool(); }
void KWJni::ShowInterstitial(const NullableText& token)
{
    // Held back once ads are bought off, unlike the similarly spelled ShowInterstritial, which
    // sets the paused flag and does not ask.
    if (!NoAds()) kShowInterstitial(token);
}
void KWJni::CacheInterstitial()
{
    if (!NoAds()) kCacheInterstitial();
}

void KWJni::ShowStartInterstitial(const NullableText& token)
{
    // With ads off no native ad will report its closing, so the message is sent to the receiver
    // directly, with the same token. Code that waits for the start-up ad to close then still goes
    // on. Without a receiver nothing happens.
    if (!Platform::IsNoADs()) {
        kShowStartInterstitial(token);
        return;
    }
    if (auto* receiver = Platform::NimboMessenger()) receiver->startInterstitialDidClose(token);
}
void KWJni::CacheStartInterstitial()
{
    if (!NoAds()) kCacheStartInterstitial();
}
// The start-up and pause setters pass their values on whether or not ads are bought off.
void KWJni::SetStartupInterstitialToken(const NullableText& token) { kSetStartupInterstitialToken(token); }
void KWJni::SetWillShowStartupInterstitial(bool bShow) { kSetWillShowStartupInterstitial(bShow); }
void KWJni::SetPauseInterstitialToken(const NullableText& pauseToken) { kSetPauseInterstitialToken(pauseToken); }
void KWJni::SetWillShowPauseInterstitial(bool bShow) { kSetWillShowPauseInterstitial(bShow); }
void KWJni::SetInnerNativeTokens(const NullableText& exitToken, const NullableText& pauseToken)
{
    kSetInnerNativeTokens(exitToken, pauseToken);
}

void KWJni::ShowStickee(VelmoGameShowStickeePosition position, const NullableText& token)
{
    // The position crosses to Java as its integer value, so the enumerators' numbers are part of
    // the native contract.
    if (!NoAds()) kShowStickee(static_cast<int32_t>(position), token);
}
void KWJni::CacheStickee()
{
    if (!NoAds()) kCacheStickee();
}
// Not held back by the ads check, so a floating ad already shown can still be removed after ads
// are bought off.
void KWJni::HideStickee() { kHideStickee(); }
bool KWJni::HasTapjoyRewards() { return kHasTapjoyRewards().AsBool(); }
void KWJni::CacheTapjoyRewards() { kCacheTapjoyRewards(); }
void KWJni::ShowTapjoyRewards() { kShowTapjoyRewards(); }
void KWJni::TapjoyActionComplete(const NullableText& actionId) { kTapjoyActionComplete(actionId); }

// -- purchases --

bool KWJni::IsIAPSupported() { return VLIAP::IsIAPSupported(); }
bool KWJni::IsIAPNoAD() { return VLIAP::IsIAPNoAD(); }
bool KWJni::IsSubscriptionInited() { return VLIAP::IsSubscriptionInited(); }
void KWJni::Startpurchase(const NullableText& pid) { VLIAP::StartPurchase(pid); }
void KWJni::StartSubscription(const NullableText& pid) { VLIAP::StartSubscription(pid); }
void KWJni::Restore() { VLIAP::Restore(); }
void KWJni::ValidateIAPIds(const std::vector<std::string>& ids) { VLIAP::ValidateIAPIds(ids); }
NullableText KWJni::GetSubscriptions() { return VLIAP::GetSubscriptions(); }

// -- notifications, alerts --

void KWJni::SetNotification(const NullableText& body, const NullableText& title, int32_t seconds, int32_t nid)
{
    // The id is the handle: CancelNotification takes the same number to remove this one
    // notification.
    kSetNotificationNew(body, title, seconds, nid);
}
void KWJni::CancelNotification(int32_t nid) { kCancelNotificationNew(nid); }
void KWJni::QueryNotificationSetting() { kQueryNotificationSetting(); }
void KWJni::DoNotificationAuthorization() { kDoNotificationAuthorization(); }

void KWJni::ShowSystemAlert(const NullableText& title, const NullableText& message, const NullableText& ok)
{
    kShowSystemAlert(title, message, ok);
}
void KWJni::ShowSystemAlert(const NullableText& title, const NullableText& message, const NullableText& cancel,
                            const NullableText& tag, const NullableText& others)
{
    // The tag and the other buttons change places here to suit the Java method. All five are
    // texts, so a wrong order would compile without complaint.
    kShowSystemAlertV2(title, message, cancel, others, tag);
}
void KWJni::Toast(const NullableText& message)
{
    // A null or empty message shows no toast at all.
    if (message && !message->empty()) kToast(message);
}
void KWJni::ShowProgress(const NullableText& message) { kShowProgress(message); }
void KWJni::DismissProgress() { kDismissProgress(); }
void KWJni::ShowLoadingIndicator() { kShowLoadingIndicator(); }
void KWJni::HideLoadingIndicator() { kHideLoadingIndicator(); }

// -- information --

NullableText KWJni::GetAppVersion() { return Text(kGetAppVersion); }
int KWJni::GetAppVersionCode() { return kGetAppVersionCode().AsInt(); }
NullableText KWJni::GetAppId() { return Text(kGetAppId); }
NullableText KWJni::GetAppStoreName() { return Text(kGetAppStoreName); }
NullableText KWJni::GetDeviceId() { return Text(kGetDeviceId); }
NullableText KWJni::GetCountryCode() { return Text(kGetCountryCode); }
NullableText KWJni::GetLanguageCode() { return Text(kGetLanguageCode); }
NullableText KWJni::GetBundleDisplayName() { return Text(kGetBundleDisplayName); }

// Given in raw pixels; GetSafetyArea does its own conversion to canvas units.
int KWJni::GetSafeAreaBottom() { return kGetSafeAreaBottom().AsInt(); }

namespace {
glm::vec2 ScreenPixels()
{
    auto* app = tess::Application::Current();
    // Without a running application or a scene the size is 0 by 0, and the areas computed from it
    // must cope with that.
    return app && app->GetScene() ? app->GetScene()->ScreenSize() : glm::vec2(0);
}

// The screen's safe area in pixels, y from the bottom edge. The engine knows none of its own: it
// is the one the operating system reports through the platform, the whole screen when it reports
// none.
tess::Rect ScreenSafeArea(glm::vec2 screen)
{
    tess::Rect os = NimboSystem::GetSafeArea();  // y is the top edge, from the bottom
    // An empty area is taken as no report, so the whole screen is used.
    if (os.width <= 0 || os.height <= 0) return tess::Rect{0, 0, screen.x, screen.y};
    // Moves y from the top edge to the bottom edge: a top edge at 2300 and a height of 2250 give a
    // y of 50.
    return tess::Rect{os.x, os.y - os.height, os.width, os.height};
}
}  // namespace

// Tells whether anything of the screen is kept free, on whatever device: the safe area is smaller
// than the screen, or the platform reports a bottom inset.
bool KWJni::IsIphoneX()
{
    glm::vec2 screen = ScreenPixels();
    tess::Rect safe = ScreenSafeArea(screen);
    // An exact comparison works for the fallback case, because ScreenSafeArea then returns the
    // screen's own width and height.
    if (safe.width != screen.x || safe.height != screen.y) return true;
    return GetSafeAreaBottom() != 0;
}

// Gives the safe area in canvas units with y measured from the top, and the reported bottom inset
// taken off the height. A 1080 by 2400 screen with a safe area at y 50 and 2250 high, scale 2 and
// inset 50 gives y (2400 - 2250 - 50) / 2 = 50, width 540 and height (2250 - 50) / 2 = 1100. The x
// is always 0, whatever the left edge is.
tess::Rect KWJni::GetSafetyArea(bool /*scaled*/)
{
    glm::vec2 screen = ScreenPixels();
    tess::Rect safe = ScreenSafeArea(screen);
    // Without a main canvas this is infinite, so every part of the rectangle comes out as 0.
    float s = CanvasScaleY();
    float b = static_cast<float>(GetSafeAreaBottom());
    return tess::Rect{0, (screen.y - safe.height - safe.y) / s, safe.width / s, (safe.height - b) / s};
}

void KWJni::Vibrate() { kVibrate(); }
void KWJni::GotoRateApp() { kGotoRateApp(); }
void KWJni::GotoAppStore(const NullableText& appId) { kGotoAppStore(appId); }
// Takes the other app's bundle id, as OpenApp does; GotoAppStore takes a store id.
bool KWJni::IsAppInstalled(const NullableText& bundleId) { return kIsAppInstalled(bundleId).AsBool(); }
bool KWJni::OpenApp(const NullableText& bundleId) { return kOpenApp(bundleId).AsBool(); }

void KWJni::ShowPrivacyPolicy() { kShowPrivacyPolicy(); }
void KWJni::ShowTerms() { kShowTerms(); }
bool KWJni::IsTimeAvailable() { return kIsTimeAvailable().AsBool(); }
// Comes from the same Java class as IsTimeAvailable, which tells whether there is a time to read.
double KWJni::GetServerTime() { return kGetServerTime().AsDouble(); }
void KWJni::DoInitSdk() { kDoInitSdk(); }
void KWJni::LogEvent(const NullableText& eventId) { kLogEvent(eventId); }
bool KWJni::HasPermission(const NullableText& permissionStr) { return kHasPermission(permissionStr).AsBool(); }
void KWJni::SaveToAlbumWithFile(const NullableText& path) { kSaveToAlbumWithFile(path); }
void KWJni::OnBackPressed() { kOnBackPressed(); }
bool KWJni::IsRavelinOpen() { return kIsRavelinOpen().AsBool(); }
void KWJni::ShowRavelinAlert() { kShowRavelinAlert(); }
void KWJni::OpenRavelinDirectly() { kOpenRavelinDirectly(); }
