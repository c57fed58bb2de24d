// Showing ads once a gate allows them, and handing their results on: the banner, interstitials
// behind the ad-break overlay, rewarded videos (or the interstitial in their place), the reward
// and fill listeners, and the ad facade's events.
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "game/analytics/RoStaRecord.h"
#include "game/analytics/VLSta.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/VLCB.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/GameEntry.h"

using N = NBNimboMessenger;
using Tessary2::EnumUIForm;
using Tessary2::GameEntry;
using Tessary2::UIExtension;

namespace {

constexpr float kToastSeconds = 3;
// Limit for both pause counters. Pauses beyond it are not counted, so after five pauses four
// resumes are enough to bring the ad back.
constexpr int kMaxNestedPauses = 4;

// Without the timer component (a scene still starting) the wait runs on the frame loop.
tess::Task<> After(float seconds, tess::TimeKind kind, std::function<void()> done, tess::Ref<ADMgr> owner)
{
    // The parameters are taken by value because the caller returns at this wait; a reference could
    // dangle by the time the coroutine goes on.
    co_await tess::Delay(seconds, kind);
    // The owner is tested after the wait, since the callbacks capture a bare this and must not run
    // once the manager is gone.
    if (owner) done();
}

// Rethrows the exception only to learn its type and text, then logs and swallows it, so the
// calling handler can finish its work. The pointer must not be null, which holds inside a catch
// block.
void DropError(const char* what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        tess::Log::Warn("[ADMgr] {} threw: {}", what, e.what());
    } catch (...) {
        tess::Log::Warn("[ADMgr] {} threw", what);
    }
}

}  // namespace

std::shared_ptr<Tessary2::Timer> ADMgr::StartTimer(float seconds, bool realTime, std::function<void()> done)
{
    // The fallback below returns null, so callers can't count on getting a handle to the timer.
    if (GameEntry::Timer) return GameEntry::Timer->Register(seconds, std::move(done), nullptr, false, realTime, this);
    After(seconds, realTime ? tess::TimeKind::Real : tess::TimeKind::Game, std::move(done), this).Detach();
    return nullptr;
}

void ADMgr::OpenBreak(float lockDuration)
{
    // Without a UI the overlay is simply left out; the callers go on to show the ad.
    if (GameEntry::UI)
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm, tess::UserData::Value(lockDuration));
}

void ADMgr::ShowNoVideoToast()
{
    if (!GameEntry::UI) return;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                            Tessary2::OpenSmallDialogFormParam::Create(
                                kToastSeconds, Tessary2::Loc::Get("VideoIsNotAvailable"), false, nullptr));
}

// -- banner --

void ADMgr::ShowBanner(int nADID)
{
    RoStaRecord::ShowAD(true, false, VLSta::GetToken(nADID, Level()),
                        static_cast<int32_t>(RoStaRecord::RoStaBannerTracker::Banner));
}

void ADMgr::HideBanner()
{
    RoStaRecord::ShowAD(false, false, std::nullopt, static_cast<int32_t>(RoStaRecord::RoStaBannerTracker::Banner));
}

void ADMgr::PauseBanner()
{
    if (m_bannerPauseCount >= kMaxNestedPauses) return;
    // Only the first pause goes further. A nested one would store the already hidden banner as the
    // state to restore.
    if (m_bannerPauseCount++ > 0) return;
    // The state is copied before hiding because ResumeBanner needs the position, token and tracker
    // from before the pause.
    m_pausedBanner = KWJni::banner;
    if (m_pausedBanner.visible) RoStaRecord::ShowAD(false, m_pausedBanner.top, std::nullopt, m_pausedBanner.tracker);
}

void ADMgr::ResumeBanner()
{
    // A resume without a pause does nothing. With two pauses the count goes 1, 2, then 1, 0, and
    // the banner returns at the second resume.
    if (m_bannerPauseCount == 0 || --m_bannerPauseCount > 0) return;
    if (m_pausedBanner.visible)
        RoStaRecord::ShowAD(true, m_pausedBanner.top, m_pausedBanner.token, m_pausedBanner.tracker);
}

void ADMgr::HideBbanner()
{
    VLAd::HideBbanner(std::string(VLAd::PLACEMENT_BBANNER), true);
    VLAd::HideNativeAd(true);
    // Forgetting the type makes this a real end: a ResumeBbanner that follows finds nothing to
    // show.
    m_currentBbannerType = EnumAdType::None;
}

void ADMgr::PauseBbanner()
{
    if (m_bbannerPauseCount >= kMaxNestedPauses) return;
    if (m_bbannerPauseCount++ > 0) return;
    // The current type is left as it is, because ResumeBbanner reads it to choose which of the two
    // ads to bring back.
    if (m_currentBbannerType == EnumAdType::Native) VLAd::HideNativeAd(false);
    if (m_currentBbannerType == EnumAdType::BBanner) VLAd::HideBbanner(std::string(VLAd::PLACEMENT_BBANNER), false);
}

void ADMgr::ResumeBbanner()
{
    if (m_bbannerPauseCount == 0 || --m_bbannerPauseCount > 0) return;
    if (m_currentBbannerType == EnumAdType::Native) VLAd::ShowNativeAd(std::string(), std::string());
    if (m_currentBbannerType == EnumAdType::BBanner)
        VLAd::ResumeBbanner(std::string(VLAd::PLACEMENT_BBANNER), std::string());
}

// -- interstitials --

bool ADMgr::ShowInterstitialAD(int nADID, float loadingDuration)
{
    // Starts the sequence and returns at once: true means an ad is scheduled, not that it has been
    // seen. The result arrives later through OnInterstitialDismiss.
    NullableText token = VLSta::GetToken(nADID, Level());
    EnumAdType kind = GetInterstitialADType(nADID);
    if (kind == EnumAdType::None) {
        VLSta::OnAdPresent(token, VLSta::AdType::Interstitial, false);
        VLAd::EnablePlacementSubs(std::string(VLAd::PLACEMENT_INTERSTITIAL));
        return false;
    }
    // Kinds other than None and Interstitial are refused without a report.
    if (kind != EnumAdType::Interstitial) return false;
    float delay = m_adConfig.GetAdDelay(nADID);
    int64_t mask = m_adConfig.GetAdPlatformFilter(nADID);
    // Delay and loading run on game time: the overlay, then the ad.
    StartTimer(delay, false, [this, token, mask, loadingDuration] {
        OpenBreak(loadingDuration);
        StartTimer(loadingDuration, false, [this, token, mask] {
            // Removing before adding keeps the handler subscribed once. Subscribed twice, one
            // dismissal would use up two listeners.
            N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialDismiss);
            N::eventInterstitialDismissed.Add(this, &ADMgr::OnInterstitialDismiss);
            // -1 is GetAdPlatformFilter's value for no filter; any other mask is passed on with
            // the request.
            if (mask == -1)
                VLAd::ShowADMobInterstitialOnly(token, std::string(VLAd::PLACEMENT_INTERSTITIAL));
            else
                VLAd::ShowAdWithPlatforms(token, std::string(VLAd::PLACEMENT_INTERSTITIAL), mask);
        });
    });
    m_interNoFill.Clear();
    // Stamped when the ad is scheduled, so the cool-down doesn't wait for the delay, the loading
    // or the dismissal.
    StampCoolDown(nADID);
    // A substitute is counted by ShowVideoAD as a video, so it is left out of the interstitial
    // count.
    if (nADID != kVideoSubstituteId) Counters().AddInterstitialShown();
    return true;
}

// -- rewarded videos --

bool ADMgr::ShowVideoAD(int nADID, bool showNoAdAlert)
{
    NullableText token = VLSta::GetToken(nADID, Level());
    EnumAdType kind = GetVideoADType(nADID);
    switch (kind) {
    case EnumAdType::None:
        if (showNoAdAlert) ShowNoVideoToast();
        VLSta::OnAdPresent(token, VLSta::AdType::Rewardedvideo, false);
        VLAd::EnablePlacementSubs(std::string(VLAd::PLACEMENT_REWARDEDVIDEO));
        return false;
    case EnumAdType::RewardedVideo:
        // The overlay's lock and the timer below share one duration, so the ad is requested as the
        // lock runs out. The timer uses real time, unlike the one for interstitials.
        OpenBreak(kVideoStartDelay);
        N::eventRewardedVideoResult.Remove(this, &ADMgr::OnVideoDismiss);
        // The substitute's handler goes too: left over from an earlier show, it would pay a reward
        // at the next interstitial dismissal.
        N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialAltVideoDismiss);
        N::eventRewardedVideoResult.Add(this, &ADMgr::OnVideoDismiss);
        StartTimer(kVideoStartDelay, true, [token] { VLAd::ShowVideoOnly(token); });
        StampCoolDown(nADID);
        break;
    case EnumAdType::Interstitial:
        // The substitute has to pass the gate of its own placement. If it is refused, the video
        // handlers and this placement's cool-down stay untouched, and no toast appears.
        if (!AskForAnInterstitial(kVideoSubstituteId, false) ||
            !ShowInterstitialAD(kVideoSubstituteId, kVideoStartDelay))
            return false;
        N::eventRewardedVideoResult.Remove(this, &ADMgr::OnVideoDismiss);
        N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialAltVideoDismiss);
        // Comes on top of OnInterstitialDismiss, which ShowInterstitialAD subscribes later in its
        // timer. One dismissal then serves both: this handler pays the reward listener, the other
        // calls an interstitial listener.
        N::eventInterstitialDismissed.Add(this, &ADMgr::OnInterstitialAltVideoDismiss);
        // The substitute's own placement was stamped inside ShowInterstitialAD; this stamps the
        // placement that was asked for.
        StampCoolDown(nADID);
        break;
    default:
        if (showNoAdAlert) ShowNoVideoToast();
        return false;
    }
    // Reached by a real video and by a substitute alike, so both count as a video shown.
    m_videoNoFill.Clear();
    Counters().AddVideoShown();
    return true;
}

bool ADMgr::ShowCrossPromotion(int nADID, float loadingDuration)
{
    if (GetCrossPromotionADType(nADID) != EnumAdType::CrossPromotion) return false;
    // Waits on real time, and the handler is subscribed only when the ad is about to be shown.
    StartTimer(loadingDuration, true, [this] {
        N::eventInterstitialDidClose.Remove(this, &ADMgr::OnCrossPromotionDismiss);
        N::eventInterstitialDidClose.Add(this, &ADMgr::OnCrossPromotionDismiss);
        VLCB::ShowInterstitial(std::string());
    });
    OpenBreak(loadingDuration);
    StampCoolDown(nADID);
    return true;
}

// -- results --

void ADMgr::CallLastRewardListener(bool result, EnumAdType type)
{
    // The listener leaves the list before it is called, so it may add or remove listeners, or
    // start another video, without upsetting this code. The list must not be empty, as back()
    // would then be undefined; the callers check that.
    RewardVideoListenerGroup last = std::move(m_allRewardVideoListeners.back());
    m_allRewardVideoListeners.pop_back();
    try {
        if (last.listener) last.listener(result, type);
    } catch (...) {
        DropError("a reward listener", std::current_exception());
    }
}

void ADMgr::CallLastInterstitialListener()
{
    // Follows the same order as the reward version: take out, then call, with a non-empty list
    // required.
    InterstitialListenerGroup last = std::move(m_allInterstitialListeners.back());
    m_allInterstitialListeners.pop_back();
    try {
        if (last.listener) last.listener();
    } catch (...) {
        DropError("an interstitial listener", std::current_exception());
    }
}

void ADMgr::OnVideoDismiss(bool result)
{
    // The handler serves one result and is subscribed again by the next ShowVideoAD.
    N::eventRewardedVideoResult.Remove(this, &ADMgr::OnVideoDismiss);
    // A result nobody waits for does not count as watched.
    if (!m_allRewardVideoListeners.empty()) {
        // The count goes up before the listener runs, so a listener that reads it sees this video
        // included.
        if (result) Counters().SetTodayWatchVideoCount(Counters().TodayWatchVideoCount() + 1);
        CallLastRewardListener(result, EnumAdType::RewardedVideo);
    }
    RaiseAdFillChanged(EnumAdType::RewardedVideo);
}

void ADMgr::OnInterstitialAltVideoDismiss(const NullableText&)
{
    N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialAltVideoDismiss);
    // A substitute always counts as watched.
    Counters().SetTodayWatchVideoCount(Counters().TodayWatchVideoCount() + 1);
    // A dismissal carries no result, so the reward is always granted. The type passed on tells the
    // listener that an interstitial stood in for the video.
    if (!m_allRewardVideoListeners.empty()) CallLastRewardListener(true, EnumAdType::Interstitial);
    RaiseAdFillChanged(EnumAdType::Interstitial);
}

void ADMgr::OnInterstitialDismiss(const NullableText&)
{
    N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialDismiss);
    // The newest listener is answered, whichever placement it was added for; the dismissal doesn't
    // carry a placement id.
    if (!m_allInterstitialListeners.empty()) CallLastInterstitialListener();
    RaiseAdFillChanged(EnumAdType::Interstitial);
}

void ADMgr::OnCrossPromotionDismiss(const NullableText&)
{
    N::eventInterstitialDidClose.Remove(this, &ADMgr::OnCrossPromotionDismiss);
    if (GameEntry::UI) UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm);
}

void ADMgr::OnCrossPromotionAltFullDismiss(const NullableText&)
{
    N::eventInterstitialDidClose.Remove(this, &ADMgr::OnCrossPromotionAltFullDismiss);
    if (!m_allInterstitialListeners.empty()) CallLastInterstitialListener();
}

// -- the ad facade's events --

void ADMgr::OnAdPresent(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    // The ad facade and the statistics have separate enums, so each kind is mapped by name instead
    // of cast. Unlisted kinds are not recorded.
    switch (adType) {
    case VLAd::AdType::Banner: RoStaRecord::OnEventAdPresent(VLSta::AdType::Banner); break;
    case VLAd::AdType::Bbanner: RoStaRecord::OnEventAdPresent(VLSta::AdType::Bbanner); break;
    case VLAd::AdType::Interstitial: RoStaRecord::OnEventAdPresent(VLSta::AdType::Interstitial); break;
    case VLAd::AdType::RewardedVideo: RoStaRecord::OnEventAdPresent(VLSta::AdType::Rewardedvideo); break;
    case VLAd::AdType::Native: RoStaRecord::OnEventAdPresent(VLSta::AdType::Native); break;
    default: break;
    }
}

void ADMgr::OnAdDismiss(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    // Only full-screen ads open the ad-break overlay, so a banner or native ad going away must not
    // close it.
    if (adType != VLAd::AdType::Interstitial && adType != VLAd::AdType::RewardedVideo) return;
    try {
        if (GameEntry::UI) UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIADBreakForm);
    } catch (...) {
        DropError("closing the ad break", std::current_exception());
    }
}

void ADMgr::OnAdLoad(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    // Only these two kinds are announced to the fill listeners; loads of other kinds are ignored.
    if (adType == VLAd::AdType::RewardedVideo) RaiseAdFillChanged(EnumAdType::RewardedVideo);
    if (adType == VLAd::AdType::Interstitial) RaiseAdFillChanged(EnumAdType::Interstitial);
}

void ADMgr::OnAdClick(VLAd::AdType adType, const NullableText&, const NullableText&)
{
    if (adType == VLAd::AdType::Interstitial) RoStaRecord::OnEventAdClick(VLSta::AdType::Interstitial);
}

void ADMgr::OnAdReward(VLAd::AdType, const NullableText&, const NullableText&)
{
    // The reward is recorded as a rewarded video whatever type the event names.
    RoStaRecord::OnEventAdRewarded(VLSta::AdType::Rewardedvideo);
}

// -- listeners --

void ADMgr::AddRewardVideoListener(int nADID, OnRewardVideoCallback listenrer)
{
    // Keeps one listener per placement. Adding again also moves it to the end of the list, which
    // is where CallLastRewardListener takes the next one from.
    RemoveRewardVideoListener(nADID);
    m_allRewardVideoListeners.push_back({nADID, std::move(listenrer)});
}

void ADMgr::RemoveRewardVideoListener(int nADID)
{
    auto it = std::find_if(m_allRewardVideoListeners.begin(), m_allRewardVideoListeners.end(),
                           [nADID](const RewardVideoListenerGroup& g) { return g.adId == nADID; });
    if (it != m_allRewardVideoListeners.end()) m_allRewardVideoListeners.erase(it);
}

void ADMgr::AddIntersititialListener(int nADID, OnInterstitialDidCloseCallback listenrer)
{
    // The same rule as for reward listeners: one per placement, and the latest added is answered
    // first.
    RemoveIntersititialListener(nADID);
    m_allInterstitialListeners.push_back({nADID, std::move(listenrer)});
}

void ADMgr::RemoveIntersititialListener(int nADID)
{
    auto it = std::find_if(m_allInterstitialListeners.begin(), m_allInterstitialListeners.end(),
                           [nADID](const InterstitialListenerGroup& g) { return g.adId == nADID; });
    if (it != m_allInterstitialListeners.end()) m_allInterstitialListeners.erase(it);
}

int ADMgr::AddAdFillChangedListener(OnAdFillChangedCallback listenrer)
{
    // The counter goes up before use and never comes down, so the id of a removed listener isn't
    // given to a new one.
    m_allAdFillListeners[++m_currentAdFillListenerID] = std::move(listenrer);
    return m_currentAdFillListenerID;
}

void ADMgr::RemoveAdFillChangedListener(int id)
{
    // The key stays; empty slots are skipped.
    if (auto it = m_allAdFillListeners.find(id); it != m_allAdFillListeners.end()) it->second = nullptr;
}

void ADMgr::RaiseAdFillChanged(EnumAdType type)
{
    // Runs over a copy, so a listener may add or remove others while being called. One added now
    // first hears the next change; one removed now is still called in this round.
    auto listeners = m_allAdFillListeners;
    for (auto& [id, listener] : listeners)
        if (listener) listener(type);
}
