/*
 * Reports ad events and game moments to the attribution service. For each report a getter reads
 * the matching token from the remote settings, and Send passes it to SDKAdjust if it has any text.
 * Tokens are read anew each time and not kept, so a changed setting applies from the next report.
 * Launch and Stop add and remove the two ad handlers, and share the sLaunched flag.
 */
#include "game/analytics/RoAdjust.h"

#include "framework/config/ConfigComponent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/SDKAdjust.h"

namespace {
// The attribution account's fixed tokens for three moments are build settings
// ("Attribution.LaunchToken", "Attribution.BuyPointISToken", "Attribution.BuyPointTJToken").
std::string FixedToken(const char* name, const char* fallback)
{
    // Without a config component the fallback itself is returned, so callers still have a default
    // to hand on.
    auto* config = tess::Framework::Get<tess::ConfigComponent>();
    return config ? config->GetString(name, fallback) : std::string(fallback);
}

// The default is an empty string, not null, so RoAppConfig returns the native answer unchanged. It
// can be null or empty, and Send filters both.
NullableText Remote(const char* key, const std::string& defaultValue = {})
{
    return RoAppConfig::GetGameFunctionSettingString(key, defaultValue);
}
}  // namespace

void RoAdjust::Launch()
{
    // Keeps the handlers from being subscribed a second time.
    if (sLaunched) return;
    sLaunched = true;
    VLAd::eventPresent.Add(&RoAdjust::OnAdPresent);
    VLAd::eventReward.Add(&RoAdjust::OnAdReward);
}

void RoAdjust::Stop()
{
    // Clearing the flag lets a later Launch subscribe again.
    sLaunched = false;
    VLAd::eventPresent.Remove(&RoAdjust::OnAdPresent);
    VLAd::eventReward.Remove(&RoAdjust::OnAdReward);
}

void RoAdjust::Send(const NullableText& token)
{
    if (token && !token->empty()) SDKAdjust::AdjustTrackEvent(token);
}

NullableText RoAdjust::GetAdjustTokenLaunch()
{
    // Two defaults are chained: the build setting, or else the literal, becomes the default of the
    // remote setting.
    return Remote("adjust_launch", FixedToken("Attribution.LaunchToken", "k1dz9v"));
}

NullableText RoAdjust::GetAdjustTokenAdPresent(VLAd::AdType adType)
{
    using T = VLAd::AdType;
    switch (adType) {
    case T::Banner: return Remote("adjust_banner_present");
    case T::Bbanner: return Remote("adjust_bb_present");
    case T::Interstitial: return Remote("adjust_full_present");
    case T::RewardedVideo: return Remote("adjust_video_present");
    case T::Native: return Remote("adjust_native_present");
    // An ad type without a token gives null, which Send drops.
    default: return std::nullopt;
    }
}

NullableText RoAdjust::GetAdjustTokenAdReward(VLAd::AdType adType)
{
    if (adType != VLAd::AdType::RewardedVideo) return std::nullopt;
    return Remote("adjust_video_reward");
}

NullableText RoAdjust::GetAdjustTokenPlayEnter() { return Remote("adjust_play_enter"); }
NullableText RoAdjust::GetAdjustTokenPlayQuit() { return Remote("adjust_play_quit"); }
NullableText RoAdjust::GetAdjustTokenPlayFail() { return Remote("adjust_play_fail"); }
NullableText RoAdjust::GetAdjustTokenPlayHWin() { return Remote("adjust_play_hwin"); }
NullableText RoAdjust::GetAdjustTokenPlayWin() { return Remote("adjust_play_win"); }
NullableText RoAdjust::GetAdjustTokenBuyPoint() { return Remote("adjust_buy_point"); }
NullableText RoAdjust::GetAdjustTokenBuyPointIS()
{
    return Remote("adjust_is", FixedToken("Attribution.BuyPointISToken", "r3nx6h"));
}
NullableText RoAdjust::GetAdjustTokenBuyPointTJ()
{
    return Remote("adjust_tj", FixedToken("Attribution.BuyPointTJToken", "t7mf2a"));
}

void RoAdjust::OnAdPresent(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    // The ad type alone selects the token; the event's own token and platform are ignored.
    Send(GetAdjustTokenAdPresent(adType));
}
void RoAdjust::OnAdReward(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    Send(GetAdjustTokenAdReward(adType));
}
void RoAdjust::EnterGame() { Send(GetAdjustTokenPlayEnter()); }
void RoAdjust::QuitGame() { Send(GetAdjustTokenPlayQuit()); }
void RoAdjust::FinishGame(bool win, bool magicWandUsed)
{
    // A loss is tested first, so the wand matters only on a win: (false, true) reports the fail
    // token, (true, true) the hwin token.
    Send(!win ? GetAdjustTokenPlayFail() : magicWandUsed ? GetAdjustTokenPlayHWin() : GetAdjustTokenPlayWin());
}
void RoAdjust::OnBuyPoint() { Send(GetAdjustTokenBuyPoint()); }
void RoAdjust::OnBuyPointIS() { Send(GetAdjustTokenBuyPointIS()); }
void RoAdjust::OnBuyPointTJ() { Send(GetAdjustTokenBuyPointTJ()); }
