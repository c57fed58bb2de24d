/*
 * Forwards ad and consent calls to the Java side and turns its messages back into events. Requests
 * go through NativeMethod constants that fix the Java class, the method name and the argument
 * types; queries convert the reply with AsBool or AsInt. The message handlers take the other
 * direction: an ad message is parsed for its token and platform, then raised to the listeners with
 * its ad type. Shows that cover the screen first mark the coming pause as the app's own. The
 * consent state is kept in the engine preferences under kAD_GDPR.
 */
#include "game/monetization/VLAd.h"

#include "engine/io/Preferences.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kNimboAd = "com.nimbo.velmo.NimboAd";

// The last field gives the argument types in call order: s for text, z for bool, i for a 32-bit
// integer, j for a 64-bit integer, f for float. A call has to pass its arguments in that order, so
// sz below takes the placement and then the flag.
const NM kSetAutoLaunchEcpm{NM::kKWJni, "setAutoLaunchEcpm", "z"};
const NM kLauncheEcpm{NM::kKWJni, "launcheEcpm", ""};
const NM kEnableEcpmPlacement{NM::kKWJni, "enableEcpmPlacement", "sz"};
const NM kEnablePlacementSubs{NM::kKWJni, "enablePlacementSubs", "s"};
const NM kOverrideSchedualInterval{NM::kKWJni, "overrideSchedualInterval", "j"};
const NM kOverridePlacementSaturation{NM::kKWJni, "overridePlacementSaturation", "sj"};
const NM kHasAdWithGrades{NM::kKWJni, "hasAdWithGrades", "js"};
const NM kCacheCount{NM::kKWJni, "cacheCount", "j"};
const NM kCacheCountWithGrades{NM::kKWJni, "cacheCountWithGrades", "jj"};
const NM kHasAdWithPlatforms{NM::kKWJni, "hasAdWithPlatforms", "sj"};
const NM kHasInterstitialWithGrades{NM::kKWJni, "hasInterstitialWithGrades", "js"};
const NM kHasRewardedVideoWithGrades{NM::kKWJni, "hasRewardedVideoWithGrades", "j"};
const NM kHasNativeAdWithGrades{NM::kKWJni, "hasNativeAdWithGrades", "j"};
const NM kIsAdPresent{NM::kKWJni, "isAdPresent", ""};
const NM kShowAdWithPlatforms{NM::kKWJni, "showAdWithPlatforms", "ssj"};
const NM kHasADMobInterstitialOnly{NM::kKWJni, "hasADMobInterstitialOnly", "s"};
const NM kShowADMobInterstitialOnly{NM::kKWJni, "showADMobInterstitialOnly", "ss"};
const NM kIsVideoOnlyReady{NM::kKWJni, "isVideoOnlyReady", ""};
const NM kShowVideoOnly{NM::kKWJni, "showVideoOnly", "s"};
const NM kHasBbanner{NM::kKWJni, "hasBbanner", "s"};
// The placement comes ahead of the rectangle here, while ShowBbanner takes it after: ssffffz reads
// token, placement, x, y, w, h, opengl.
const NM kShowBbanner{NM::kKWJni, "showBbanner", "ssffffz"};
const NM kHideBbanner{NM::kKWJni, "hideBbanner", "sz"};
const NM kResumeBbanner{NM::kKWJni, "resumeBbanner", "ss"};
const NM kHasNativeAd{NM::kKWJni, "hasNativeAd", ""};
const NM kHasNativeAdEcpm{NM::kKWJni, "hasNativeAdEcpm", ""};
const NM kHasNativeAdSpread{NM::kKWJni, "hasNativeAdSpread", ""};
const NM kHasNativeAdExit{NM::kKWJni, "hasNativeAdExit", ""};
const NM kHasNativeAdExitEcpm{NM::kKWJni, "hasNativeAdExitEcpm", ""};
const NM kHasNativeAdExitSpread{NM::kKWJni, "hasNativeAdExitSpread", ""};
const NM kSetNativeAdRect{NM::kKWJni, "setNativeAdRect", "ffff"};
const NM kSetNativeAdRectExit{NM::kKWJni, "setNativeAdRectExit", "ffff"};
const NM kShowNativeAd{NM::kKWJni, "showNativeAd", "ss"};
const NM kDoPresentAnimation{NM::kKWJni, "doPresentAnimation", "if"};
const NM kShowNativeAdExit{NM::kKWJni, "showNativeAdExit", ""};
// Same Java name as the line above; the two text arguments in the signature select the overload.
const NM kShowNativeAdExitThemed{NM::kKWJni, "showNativeAdExit", "ss"};
const NM kHideNativeAd{NM::kKWJni, "hideNativeAd", "z"};
const NM kHideNativeAdExit{NM::kKWJni, "hideNativeAdExit", "z"};
const NM kHasNativeAdX{NM::kKWJni, "hasNativeAdX", ""};
const NM kShowNativeAdX{NM::kKWJni, "showNativeAdX", "ssi"};
const NM kHasNativeAdXEcpm{NM::kKWJni, "hasNativeAdXEcpm", ""};
const NM kHasNativeAdXSpread{NM::kKWJni, "hasNativeAdXSpread", ""};
const NM kCloseNativeAdX{NM::kKWJni, "closeNativeAdX", ""};
const NM kGetSplashAdStatus{NM::kKWJni, "getSplashAdStatus", ""};
const NM kShowSplashAd{NM::kKWJni, "showSplashAd", "s"};
const NM kDeviceIsTablet{kNimboAd, "deviceIsTablet", ""};
const NM kNeedConsent{NM::kKWJni, "needConsent", ""};
const NM kGrantConsent{NM::kKWJni, "grantConsent", ""};
const NM kRevokeConsent{NM::kKWJni, "revokeConsent", ""};
const NM kShowConsent{NM::kKWJni, "showConsent", ""};

// Widens to the 64-bit value a j argument takes. The source is unsigned, so a value with its top
// bit set stays positive: 0x80000000 becomes 2147483648.
int64_t Long(uint32_t v) { return static_cast<int64_t>(v); }
int64_t Long(VLAd::AdType v) { return static_cast<int64_t>(v); }

// Full-screen shows: the pause that follows is the app's own.
void Covering() { KWJni::SetIsPausedByApp(true); }

// Delivers one ad message to an event's listeners, with the ad type added. With no listener the
// JSON is not parsed at all. The result of ParseAdMessage is not checked, so listeners are called
// even when the message held neither value, and must accept a null token and a null platform.
void RaiseAd(const VLAd::AdCallback& event, VLAd::AdType adType, const NullableText& message)
{
    if (event.Empty()) return;
    NullableText token, platform;
    VLAd::ParseAdMessage(message, token, platform);
    event(adType, token, platform);
}
}  // namespace

void VLAd::SetAutoLaunch(bool autoLaunch) { kSetAutoLaunchEcpm(autoLaunch); }
void VLAd::Launch() { kLauncheEcpm(); }
void VLAd::EnablePlacement(const NullableText& placement, bool enable) { kEnableEcpmPlacement(placement, enable); }
void VLAd::EnablePlacementSubs(const NullableText& placement) { kEnablePlacementSubs(placement); }
void VLAd::OverrideSchedualInterval(double interval)
{
    // Scales before dropping the fraction, so 2.5 is sent as 2500; casting first would send 2000.
    kOverrideSchedualInterval(static_cast<int64_t>(interval * 1000.0));
}
void VLAd::OverridePlacementSaturation(const NullableText& placement, uint32_t saturation)
{
    kOverridePlacementSaturation(placement, Long(saturation));
}

bool VLAd::HasAdWithGrades(uint32_t grades, const NullableText& placement)
{
    return kHasAdWithGrades(Long(grades), placement).AsBool();
}
int VLAd::AdCacheCount(AdType adType) { return kCacheCount(Long(adType)).AsInt(); }
int VLAd::AdCacheCountWithGrades(AdType adType, uint32_t grades)
{
    // Both arguments are 64-bit integers here, so swapping them would still compile: ad type
    // first, then grades.
    return kCacheCountWithGrades(Long(adType), Long(grades)).AsInt();
}
bool VLAd::HasAdWithPlatforms(const NullableText& placement, int64_t platforms)
{
    return kHasAdWithPlatforms(placement, platforms).AsBool();
}
bool VLAd::HasInterstitialWithGrades(uint32_t grades, const NullableText& placement)
{
    return kHasInterstitialWithGrades(Long(grades), placement).AsBool();
}
bool VLAd::HasRewardedVideoWithGrades(uint32_t grades) { return kHasRewardedVideoWithGrades(Long(grades)).AsBool(); }
bool VLAd::HasNativeAdWithGrades(uint32_t grades) { return kHasNativeAdWithGrades(Long(grades)).AsBool(); }
bool VLAd::IsAdPresent() { return kIsAdPresent().AsBool(); }

void VLAd::ShowAdWithPlatforms(const NullableText& token, const NullableText& placement, int64_t platforms)
{
    // Set before the show is requested, so the flag is already up if the pause arrives during the
    // native call. The banner and native ad shows below do not set it.
    Covering();
    kShowAdWithPlatforms(token, placement, platforms);
}
bool VLAd::HasADMobInterstitialOnly(const NullableText& placement)
{
    return kHasADMobInterstitialOnly(placement).AsBool();
}
void VLAd::ShowADMobInterstitialOnly(const NullableText& token, const NullableText& placement)
{
    Covering();
    kShowADMobInterstitialOnly(token, placement);
}
bool VLAd::IsVideoOnlyReady() { return kIsVideoOnlyReady().AsBool(); }
void VLAd::ShowVideoOnly(const NullableText& token)
{
    Covering();
    kShowVideoOnly(token);
}

bool VLAd::HasBbanner(const NullableText& placement) { return kHasBbanner(placement).AsBool(); }
void VLAd::ShowBbanner(const NullableText& token, float x, float y, float w, float h, const NullableText& placement,
                       bool opengl)
{
    kShowBbanner(token, placement, x, y, w, h, opengl);
}
// The scale does not reach the Java side: with scale 2 and w 320 it still gets 320, the same call
// as the overload above sends.
void VLAd::ShowBbanner(const NullableText& token, float /*scale*/, float x, float y, float w, float h,
                       const NullableText& placement, bool opengl)
{
    kShowBbanner(token, placement, x, y, w, h, opengl);
}
void VLAd::HideBbanner(const NullableText& placement, bool clean) { kHideBbanner(placement, clean); }
void VLAd::ResumeBbanner(const NullableText& placement, const NullableText& token) { kResumeBbanner(placement, token); }
bool VLAd::HasNativeAd() { return kHasNativeAd().AsBool(); }
bool VLAd::HasNativeAdEcpm() { return kHasNativeAdEcpm().AsBool(); }
bool VLAd::HasNativeAdSpread() { return kHasNativeAdSpread().AsBool(); }
bool VLAd::HasNativeAdExit() { return kHasNativeAdExit().AsBool(); }
bool VLAd::HasNativeAdExitEcpm() { return kHasNativeAdExitEcpm().AsBool(); }
bool VLAd::HasNativeAdExitSpread() { return kHasNativeAdExitSpread().AsBool(); }
void VLAd::SetNativeAdRect(float x, float y, float w, float h) { kSetNativeAdRect(x, y, w, h); }
void VLAd::SetNativeAdRectExit(float x, float y, float w, float h) { kSetNativeAdRectExit(x, y, w, h); }
void VLAd::ShowNativeAd(const NullableText& theme, const NullableText& token) { kShowNativeAd(theme, token); }
void VLAd::DoPresentAnimation(NativeAnimation animation, float durtaion)
{
    // None sends nothing; other values go out as their enum numbers, so renumbering the enum
    // changes which animation Java is asked for.
    if (animation == NativeAnimation::None) return;
    kDoPresentAnimation(static_cast<int32_t>(animation), durtaion);
}
void VLAd::ShowNativeAdExit() { kShowNativeAdExit(); }
void VLAd::ShowNativeAdExit(const NullableText& theme, const NullableText& token)
{
    kShowNativeAdExitThemed(theme, token);
}
void VLAd::HideNativeAd(bool cleanup) { kHideNativeAd(cleanup); }
void VLAd::HideNativeAdExit(bool cleanup) { kHideNativeAdExit(cleanup); }
bool VLAd::HasNativeAdX() { return kHasNativeAdX().AsBool(); }
void VLAd::ShowNativeAdX(const NullableText& theme, const NullableText& token, RoAnchorPos pos)
{
    kShowNativeAdX(theme, token, static_cast<int32_t>(pos));
}

bool VLAd_Android::HasNativeAdXEcpm() { return kHasNativeAdXEcpm().AsBool(); }
bool VLAd_Android::HasNativeAdXSpread() { return kHasNativeAdXSpread().AsBool(); }
void VLAd_Android::CloseNativeAdX() { kCloseNativeAdX(); }

int VLAd::GetSplashAdStatus() { return kGetSplashAdStatus().AsInt(); }
void VLAd::ShowSplashAd(const NullableText& token)
{
    Covering();
    kShowSplashAd(token);
}
bool VLAd::DeviceIsTablet() { return kDeviceIsTablet().AsBool(); }

// A missing entry reads as -1, so only a stored 1 counts as consent.
bool VLAd::HasConsent() { return tess::Preferences::GetInt(kAD_GDPR, -1) == 1; }
// A stored consent settles the answer without a native call; otherwise the Java side decides.
bool VLAd::NeedConsent() { return HasConsent() ? false : kNeedConsent().AsBool(); }
void VLAd::GrantConsent() { kGrantConsent(); }
void VLAd::RevokeConsent() { kRevokeConsent(); }

void VLAd::ShowConsent()
{
    // Removing first keeps one subscription when the consent screen is requested again before it
    // is dismissed.
    NBNimboMessenger::eventConsentDismiss.Remove(&VLAd::OnConsentDismissMessage);
    NBNimboMessenger::eventConsentDismiss.Add(&VLAd::OnConsentDismissMessage);
    // Requested after subscribing, so a dismissal that comes back at once still finds its handler.
    kShowConsent();
}

void VLAd::OnConsentDismissMessage(const NullableText& message)
{
    NBNimboMessenger::eventConsentDismiss.Remove(&VLAd::OnConsentDismissMessage);
    bool consent = message == "1";
    tess::Preferences::SetInt(kAD_GDPR, 1);
    tess::Preferences::Save();
    if (!eventConsentDimiss.Empty()) eventConsentDimiss(consent);
}

void VLAd::OnAppUpdate()
{
    if (tess::Preferences::GetInt(kAD_GDPR, -1) != -1) return;
    tess::Preferences::SetInt(kAD_GDPR, 1);
    tess::Preferences::Save();
}

void VLAd::OnAdLoadMessage(AdType adType, const NullableText& message) { RaiseAd(eventLoad, adType, message); }
void VLAd::OnAdPresentMessage(AdType adType, const NullableText& message) { RaiseAd(eventPresent, adType, message); }
void VLAd::OnAdClickMessage(AdType adType, const NullableText& message) { RaiseAd(eventClick, adType, message); }
void VLAd::OnAdDismissMessage(AdType adType, const NullableText& message) { RaiseAd(eventDismiss, adType, message); }
void VLAd::OnAdRewardMessage(AdType adType, const NullableText& message) { RaiseAd(eventReward, adType, message); }

void VLAd::OnAdFinishedMessage(AdType adType)
{
    // Only the end of a splash ad is raised, without token or platform, since this message carries
    // no text; other ad types are ignored here.
    if (adType == AdType::Splash && !eventSplashAd.Empty()) eventSplashAd();
}

// Reads the token and the platform out of a JSON message. The result is true when at least one was
// found: a message with only a platform gives true and a null token, so a caller that needs the
// token has to test it.
bool VLAd::ParseAdMessage(const NullableText& message, NullableText& token, NullableText& platform)
{
    // Cleared first, so the early return cannot leave an earlier message's values in the caller's
    // variables.
    token.reset();
    platform.reset();
    // Null, empty and very short texts are turned away before parsing: the empty object {} has 2
    // characters and gives false.
    if (!message || message->size() < 3) return false;
    auto data = tess::Json::Parse(*message, "VLAd.ParseAdMessage");
    token = JsonHelper::GetString(data, kToken);
    platform = JsonHelper::GetString(data, kPlatform);
    return token || platform;
}
