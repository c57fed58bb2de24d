/*
 * Holds the claim state and the video round trip for a reward panel. Begin resets an opening;
 * WatchVideo starts the video, arms the restore and registers a listener that hands the result to
 * the derived panel. OnCloseFinished undoes both.
 */
#include "game/monetization/rewards/UIFinishedRewardPart.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/NodeLookup.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/rewards/RewardEvents.h"

namespace Tessary2 {

namespace {
constexpr float kBlockSeconds = 5;
constexpr float kStartDelaySeconds = 0.2f;
constexpr float kRestoreSeconds = 3;
}  // namespace

void UIFinishedRewardPart::FindShared(const char* animation)
{
    tess::Node& root = GetNode();
    m_buttonBox = FindDeepComponent<tess::CanvasGroup>(root, "Buttons");
    m_boxSkeletonAnim = FindDeepComponent<tess::KeyframePlayer>(root, animation);
    // The counter belongs to the form, outside this panel, so the search starts at the parent.
    if (tess::Node* form = root.Parent()) m_coinPart = FindDeepComponent<UICoinPart>(*form, "CoinCounter");
}

void UIFinishedRewardPart::Begin(int rewardCoinCount, std::function<void()> onAddRewardCompleted)
{
    m_iRewardCoinCount = rewardCoinCount;
    m_iRewardScale = 1;
    m_onAddRewardCompleted = std::move(onAddRewardCompleted);
    m_bClaimed = false;
}

void UIFinishedRewardPart::OnDestroy() { CancelDelayShowGetButton(); }

tess::Task<bool> UIFinishedRewardPart::WaitBeforeStart()
{
    // Taken before the wait: afterwards only the reference can tell whether the panel still
    // exists.
    tess::Ref<UIFinishedRewardPart> self(this);
    co_await tess::Delay(kStartDelaySeconds);
    co_return static_cast<bool>(self);
}

bool UIFinishedRewardPart::WatchVideo()
{
    RewardEvents::WinClaim();
    if (m_bClaimed) return false;
    RewardEvents::AdClick(m_iPlacement, "highlight");
    auto& ads = ADMgr::S();
    // Drops a listener left by an earlier video, so one result is not delivered twice.
    ads.RemoveRewardVideoListener(m_iPlacement);
    if (!ads.ShowVideoAD(m_iPlacement, true)) return false;
    BlockInput(kBlockSeconds);
    DelayShowGetButton();
    // The listener can outlive the panel, so it holds a reference that it checks, not a bare
    // pointer.
    tess::Ref<UIFinishedRewardPart> self(this);
    ads.AddRewardVideoListener(m_iPlacement, [self](bool rewarded, EnumAdType type) {
        if (self) self->OnVideoResult(rewarded, type);
    });
    return true;
}

// The handler is kept after the call, so it can run more than once an opening and must tolerate
// that.
void UIFinishedRewardPart::OnAddRewardCompleted()
{
    if (m_onAddRewardCompleted) m_onAddRewardCompleted();
}

void UIFinishedRewardPart::DelayShowGetButton()
{
    m_delayShowButtons.Start(*this, kRestoreSeconds, [this] { RestoreButtons(); });
}

void UIFinishedRewardPart::CancelDelayShowGetButton() { m_delayShowButtons.Cancel(); }

void UIFinishedRewardPart::OnCloseFinished()
{
    CancelDelayShowGetButton();
    ADMgr::S().RemoveRewardVideoListener(m_iPlacement);
}

}  // namespace Tessary2
