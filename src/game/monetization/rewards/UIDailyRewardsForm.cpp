/*
 * Runs one claim of the daily coin gift from opening to closing. OnClickGet pays the plain amount
 * at once, while OnClickWatch waits for OnVideoDismiss, which counts the label up before paying.
 * Both paths meet in FlyCoins, whose flight calls back first to StoreClaim and at the end to
 * OnAddRewardCompleted, which closes the form after a short delay. m_bClaimed keeps the two paths
 * from paying twice, and the back key stays off while a payout is under way.
 */
#include "game/monetization/rewards/UIDailyRewardsForm.h"

#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/menus/MenuKit.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/shell/GameEntry.h"

#include <cmath>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr float kButtonsFade = 0.5f;
// The video claim plays these as one sequence: count up with the growth alongside (0.5 s), shrink
// (0.2 s), hold (0.4 s), so the coins take off about 1.1 s after the video is accepted.
constexpr float kCountUp = 0.5f, kGrow = 0.4f, kShrink = 0.2f, kHold = 0.4f;
constexpr float kRewardScale = 1.5f;
constexpr float kCloseDelay = 0.4f;
}  // namespace

void UIDailyRewardsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_content = n.FindDeep("Content");
    m_textGetText = MenuKit::Find<tess::Text>(n, "Watch/Text");
    m_buttonGroup1 = n.FindDeep("Group1");
    m_buttonGroup2 = n.FindDeep("Group2");
    m_buttonWatch = n.FindDeep("Watch");
    m_textReward = MenuKit::Find<tess::Text>(n, "Reward");
    m_coinPart = MenuKit::Find<UICoinPart>(n, "Coins");
    m_coinRect = n.FindDeep("CoinStart");
    m_buttonGroup = MenuKit::Find<tess::CanvasGroup>(n, "Buttons");
    SetRewardText(m_iRewardCoinCount);
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(n.FindDeep("Get1"), *this, [this] { OnClickGet(); });
    MenuKit::OnClick(n.FindDeep("Get2"), *this, [this] { OnClickGet(); });
    MenuKit::OnClick(m_buttonWatch, *this, [this] { OnClickWatch(); });
}

tess::Node* UIDailyRewardsForm::GetZoomRectTransform() { return m_content ? m_content : m_rectTransform; }

void UIDailyRewardsForm::SetRewardText(int count)
{
    if (m_textReward) m_textReward->SetText("+" + std::to_string(count));
}

void UIDailyRewardsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenDailyRewardFormParam>();
    m_bCanCloseByAndroidBack = true;
    m_bClaimed = false;
    m_bClaimStored = false;
    // Opening without a parameter object is allowed; the form then has nobody to tell when it
    // closes.
    m_onCloseCallBack = param ? param->OnCloseDailyRewardFormCallback : nullptr;
    // A reused form starts again from the plain gift.
    if (m_textReward) {
        // The count-up sequence is targeted at this node, so killing its tweens also stops a
        // payout callback still waiting from an earlier opening.
        tess::Tween::KillTweensOf(m_textReward->GetNode());
        m_textReward->GetNode().EditRect().scale = {1, 1};
    }
    SetRewardText(m_iRewardCoinCount);
    SetActive(m_buttonWatch, true);
    DataManagerComponent* data = GameEntry::DataManager;
    // Without a data manager the day counts as a later one, so the group with the video button is
    // shown.
    bool firstDay = data && data->GetIsFirstDay();
    SetActive(m_buttonGroup1, !firstDay);
    SetActive(m_buttonGroup2, firstDay);
    // The show events belong to the video button, so they are not sent on the first day, when its
    // group is hidden.
    if (!firstDay) {
        KTData::Event::ad_should_show shouldShow;
        shouldShow.ad_position = kVideoPlacement;
        shouldShow.ad_type = "rewardedvideo";
        KTData::Event::Send(shouldShow);
        KTData::Event::reward_button_show show;
        show.ad_position = kVideoPlacement;
        show.button_state = "highlight";
        KTData::Event::Send(show);
        ADMgr::DebugKTLog("reward_button_show:highlight");
    }
    if (m_buttonGroup) m_buttonGroup->SetAlpha(1);
    if (data) data->SetTodayOpenDailyRewardCount(data->TodayOpenDailyRewardCount() + 1);
    if (m_textGetText) m_textGetText->SetText(Loc::Get("genClaim") + " x3#video");
}

// Uses the data manager untested, so callers must check it first, as both claim paths do. The
// event carries the day number before the increment: with 3 stored it reports 3 and leaves 4 for
// the next claim. This number moves when the claim is accepted, whereas the total and the date
// wait for StoreClaim.
void UIDailyRewardsForm::SendClaimEvent()
{
    DataManagerComponent* data = GameEntry::DataManager;
    KTData::Event::daily_rewards e;
    e.rewards_day = data->DailyRewardClaimedDay();
    e.rewards_num = 1;
    e.rewards_page = "rewards_pop";
    e.rewards_way = "claim";
    KTData::Event::Send(e);
    data->SetDailyRewardClaimedDay(data->DailyRewardClaimedDay() + 1);
}

void UIDailyRewardsForm::FlyCoins(int count)
{
    glm::vec2 start = m_coinRect ? m_coinRect->WorldPosition() : GetNode().WorldPosition();
    // With no coin counter in the layout the flight ends where it starts, so the callbacks still
    // have a valid position to work from.
    glm::vec2 end = m_coinPart ? m_coinPart->GetCoinScreenPosition() : start;
    // The flight belongs to another form and may outlast this one, so its callbacks hold a Ref and
    // test it instead of capturing this.
    tess::Ref<UIDailyRewardsForm> self(this);
    auto param = OpenFlyCoinFormParam::Create(
        count,
        [self] {
            if (self) self->OnAddRewardCompleted();
        },
        glm::vec3(start, 0), end, false, 0);
    // The claim is stored with the coins, not when they have flown: a kill during the flight would
    // otherwise keep the coins and offer the gift again.
    param->OnCredited = [self] {
        if (self) self->StoreClaim();
    };
    UIFlyCoinForm::Open(std::move(param));
}

void UIDailyRewardsForm::StoreClaim()
{
    DataManagerComponent* data = GameEntry::DataManager;
    // Reached from the credit callback and again from OnAddRewardCompleted; the flag makes the
    // second call do nothing, so one opening adds one to the total.
    if (m_bClaimStored || !data) return;
    m_bClaimStored = true;
    data->SetTotalClaimedDailyRewardCount(data->TotalClaimedDailyRewardCount() + 1);
    data->SetLastDailyRewardClaimedDate(tess::DateTime::Today());
}

void UIDailyRewardsForm::OnClickGet()
{
    if (m_bClaimed || !GameEntry::DataManager) return;
    // Set before anything is sent or paid, so a second tap or a late video result finds the gift
    // taken.
    m_bClaimed = true;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (m_buttonGroup) tess::Tween::Alpha(*m_buttonGroup, 0, kButtonsFade).SetTarget(*m_buttonGroup);
    // Stays off until OnAddRewardCompleted, so the back key cannot close the form while the coins
    // fly.
    m_bCanCloseByAndroidBack = false;
    SendClaimEvent();
    FlyCoins(m_iRewardCoinCount);
}

void UIDailyRewardsForm::OnClickWatch()
{
    // The claim is not marked here but in OnVideoDismiss, so a video left early still leaves the
    // plain gift to take.
    if (m_bClaimed) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    m_bCanCloseByAndroidBack = false;
    KTData::Event::reward_ad_click e;
    e.ad_position = kVideoPlacement;
    e.button_state = "highlight";
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_ad_click:highlight");
    ADMgr& ads = ADMgr::S();
    // Drops a listener left from an earlier try, so one video does not report to this form twice.
    ads.RemoveRewardVideoListener(kVideoPlacement);
    if (!ads.ShowVideoAD(kVideoPlacement, true)) return;
    tess::Ref<UIDailyRewardsForm> self(this);
    ads.AddRewardVideoListener(kVideoPlacement, [self](bool rewarded, EnumAdType type) {
        if (self) self->OnVideoDismiss(rewarded, type);
    });
}

void UIDailyRewardsForm::OnVideoDismiss(bool rewarded, EnumAdType)
{
    // Nothing is paid when the application is quitting, the video was not earned, the gift is
    // already taken, or the form or its data is gone. The back key, switched off by the tap, is
    // then given back.
    if (m_bQuitApplication || !rewarded || m_bClaimed || !Available() || !GameEntry::DataManager) {
        m_bCanCloseByAndroidBack = true;
        return;
    }
    m_bClaimed = true;
    SendClaimEvent();
    SetActive(m_buttonWatch, false);
    // Without a label there is nothing to animate, so the coins, 5 x 3 = 15, fly immediately.
    if (!m_textReward) {
        FlyCoins(m_iRewardCoinCount * kVideoMultiple);
        return;
    }
    tess::Node& text = m_textReward->GetNode();
    tess::Tween::KillTweensOf(text);
    const int from = m_iRewardCoinCount, to = m_iRewardCoinCount * kVideoMultiple;
    tess::Ref<UIDailyRewardsForm> self(this);
    tess::Sequence::Create()
        .Append(tess::Tween::Value(float(from), float(to), kCountUp,
                                   [self](float v) {
                                       // Rounding down keeps the label from running ahead of the
                                       // count: 12.7 shows as +12, and +15 appears only when the
                                       // tween reaches its end.
                                       if (self) self->SetRewardText(static_cast<int>(std::floor(v)));
                                   })
                    .SetTarget(text))
        .Join(tess::Tween::Scale(text, kRewardScale, kGrow))
        .Append(tess::Tween::Scale(text, 1, kShrink))
        .AppendInterval(kHold)
        .AppendCallback([self, to] {
            if (self) self->FlyCoins(to);
        })
        .SetTarget(text);
}

void UIDailyRewardsForm::OnAddRewardCompleted()
{
    m_bCanCloseByAndroidBack = true;
    if (!GameEntry::DataManager) return;
    // Normally stored already when the coins were credited; this covers a flight that completes
    // without that callback having run.
    StoreClaim();
    CloseLater().Detach();
}

tess::Task<> UIDailyRewardsForm::CloseLater()
{
    co_await tess::Delay(kCloseDelay);
    // The back key works again during the delay, so the player may have closed the form already.
    if (Available()) Close();
}

void UIDailyRewardsForm::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
}

void UIDailyRewardsForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    if (GameEntry::DataManager) GameEntry::DataManager->SetLastCloseDailyRewardTime(tess::DateTime::Now());
    VexoFormEx::OnClose(isShutdown, userData);
    // Moved out and cleared before the call, so it runs once per opening, and a callback set by a
    // reopening inside the call is not wiped afterwards.
    auto callback = std::move(m_onCloseCallBack);
    m_onCloseCallBack = nullptr;
    if (callback) callback();
    ADMgr::S().RemoveRewardVideoListener(kVideoPlacement);
}

}  // namespace Tessary2
