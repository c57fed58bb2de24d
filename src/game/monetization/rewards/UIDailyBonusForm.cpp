/*
 * Runs a row of daily gifts claimed strictly in order, some of them only after a video. The form
 * keeps its own claimed count, which is also the index of the next gift, and RefreshUI and
 * RefreshButtons derive the whole display from it. A click leads directly or through a video to
 * GetReward, which pays at once, advances the count, refreshes the buttons and then starts
 * PlayClaimAnim as a detached task. m_bAnimPlaying spans that task and holds off further claims.
 * The shown coin and hint counters are brought up to the paid balances later, during the animation
 * or on leaving.
 */
#include "game/monetization/rewards/UIDailyBonusForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/core/ScopeExit.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {

constexpr int kPicturePriority = 300;
constexpr float kFade = 0.1f;
constexpr float kBarTween = 0.58f;
// Shared by the panel's shrinking and fading, so that both end together before the picture
// appears.
constexpr float kPanelOut = 0.3f;
constexpr float kContinueBlock = 0.5f;
// Alpha of the numbers for steps not reached yet; PlayClaimAnim fades the next number up from the
// same value, so the two must agree.
constexpr float kLaterStepAlpha = 0.2f;

void SendButtonShow(const std::string& state)
{
    KTData::Event::reward_button_show e;
    e.ad_position = UIDailyBonusForm::kVideoPlacement;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_button_show:" + state);
}

void SendAdClick(const std::string& state)
{
    KTData::Event::reward_ad_click e;
    e.ad_position = UIDailyBonusForm::kVideoPlacement;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_ad_click:" + state);
}

void SetAlpha(tess::CanvasGroup* group, float alpha)
{
    if (group) group->SetAlpha(alpha);
}

DataManagerComponent::DailyBonus* Bonus()
{
    return GameEntry::DataManager ? &GameEntry::DataManager->DailyBonusData() : nullptr;
}

void Fire(tess::Object* sender, std::unique_ptr<tess::GameEventArgs> e)
{
    if (GameEntry::Event) GameEntry::Event->Fire(sender, std::move(e));
}

}  // namespace

// ---- building and opening ----

void UIDailyBonusForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_content = n.FindDeep("Content");
    m_buttonClaim = n.FindDeep("Claim");
    m_buttonWatchAd = n.FindDeep("WatchAd");
    m_goButtonAdLoading = n.FindDeep("AdLoading");
    m_textWatch = MenuKit::Find<tess::Text>(n, "WatchAd/Text");
    m_textAdLoading = MenuKit::Find<tess::Text>(n, "AdLoading/Text");
    m_textComeBackTomorrow = n.FindDeep("ComeBackTomorrow");
    m_progressMask = n.FindDeep("ProgressMask");
    // Collects numbers and checks until an index has neither. Both lists grow together, with null
    // for a missing half, so index i means the same step in both and their sizes stay equal.
    for (int i = 0;; ++i) {
        auto* number = MenuKit::Find<tess::CanvasGroup>(n, "Number" + std::to_string(i));
        tess::Node* check = n.FindDeep("Check" + std::to_string(i));
        if (!number && !check) break;
        m_progressNumberList.push_back(number);
        m_progressCheckBoxList.push_back(check);
    }
    for (int i = 0; i < kBoxCount; ++i) {
        Box& box = m_boxes[i];
        box.button = n.FindDeep("Box" + std::to_string(i));
        if (!box.button) continue;
        box.gray = MenuKit::Find<tess::Image>(*box.button, "Gray");
        box.yellow = MenuKit::Find<tess::CanvasGroup>(*box.button, "Yellow");
        box.effect = box.button->FindDeep("Effect");
        box.video = box.button->FindDeep("Video");
        // The handler gets no index: RefreshButtons leaves only the box at the claimed count
        // interactable, so a box click means the next gift.
        MenuKit::OnClick(box.button, *this, [this] { OnClickBox(); });
    }
    m_goBigGiftCheckBox = n.FindDeep("BigGiftCheck");
    m_imageBigGift = n.FindDeep("BigGift");
    m_imageOpenedBigGift = n.FindDeep("BigGiftOpened");
    m_goBigGiftAnim = n.FindDeep("BigGiftAnim");
    m_textClaimAllBelow = n.FindDeep("ClaimAllBelow");
    m_textClaimBigGift = n.FindDeep("ClaimBigGift");
    m_panel = n.FindDeep("Panel");
    m_panelGroup = m_panel ? m_panel->GetComponent<tess::CanvasGroup>() : nullptr;
    m_pictureDisplay = n.FindDeep("PictureDisplay");
    m_textureAnimator = m_pictureDisplay ? m_pictureDisplay->GetComponent<tess::KeyframePlayer>() : nullptr;
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "PictureDisplay/Frame/Mask/Icon");
    m_bigGiftPicture = MenuKit::Find<UILevelIconImage>(n, "Box3/Rewards/Picture/Icon");
    m_lineHorizontalLayoutGroup = MenuKit::Find<tess::HorizontalLayoutGroup>(n, "Line");
    m_adFillChangeListener = MenuKit::Find<AdFillChangeListener>(n, "AdFill");
    if (m_adFillChangeListener)
        m_adFillChangeListener->SetFillListener([this](bool available) { OnDailyBonusAdFillListener(available); });
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonClaim, *this, [this] { OnClickClaim(); });
    MenuKit::OnClick(m_buttonWatchAd, *this, [this] { OnClickWatchAd(); });
    MenuKit::OnClick(m_goButtonAdLoading, *this, [this] { OnClickPreparing(); });
    MenuKit::OnClick(n.FindDeep("Continue"), *this, [this] { OnClickContinue(); });
    // Which gifts cost a video is settled once for the form object.
    m_dictAdNeedShow =
        RoGameConfig::GetDailyBonusAdNeedShow(GameEntry::DataManager && GameEntry::DataManager->GetIsFirstDay());
}

tess::Node* UIDailyBonusForm::GetZoomRectTransform() { return m_content ? m_content : m_rectTransform; }

void UIDailyBonusForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Forgets the state reported last time, so the first refresh of this opening counts as a
    // change.
    m_buttonState.clear();
    if (auto* param = userData.As<OpenDailyBonusFormParam>()) m_bAutoOpenForm = param->IsAutoOpen;
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data) return;
    data->SetTodayOpenDailyRewardCount(data->TodayOpenDailyRewardCount() + 1);
    KTData::Event::daily_pop pop;
    pop.pop_open_type = m_bAutoOpenForm ? "auto" : "click";
    KTData::Event::Send(pop);
    m_bAnimPlaying = false;
    m_bWatchingAd = false;
    data->DailyBonusData().SetTodayAutoShown(true);
    // Remembered so that GetReward can tell whether the day has changed while the form stood open.
    m_formOpenDate = tess::DateTime::Today();
    // A working copy of the stored count. From here the form advances its own copy, and the two
    // part when a claim is made after midnight.
    m_iClaimedRewardCount = data->DailyBonusData().ClaimedRewardCount();
    Fire(this, RefreshDailyBonusButtonEventArgs::Create({}));
    Fire(this, RefreshDailyBonusRedDotEventArgs::Create(true, {}));
    // With every bonus picture won there is none to show: the load is skipped.
    LevelDataPtr next = GameEntry::LevelData ? GameEntry::LevelData->GetNextLockedBonusLevel() : nullptr;
    if (next && m_levelIconImage) m_levelIconImage->SetTexture(next->PictureUniqueName, kPicturePriority);
    // The big gift shows the picture it gives.
    if (m_bigGiftPicture) {
        if (next)
            m_bigGiftPicture->SetTexture(next->PictureUniqueName, kPicturePriority);
        else
            m_bigGiftPicture->ResetIcon();
    }
    for (int i = 0; i < kBoxCount; ++i) SetActive(m_boxes[i].video, m_dictAdNeedShow[i]);
    RefreshUI();
    RefreshButtons(true);
}

// Only the mask's height carries the progress; its width stays fixed.
void UIDailyBonusForm::SetBar(float height)
{
    if (m_progressMask) m_progressMask->EditRect().sizeDelta = {kProgressWidth, height};
}

// Rebuilds the resting look from the claimed count, without animation. With a count of 2, boxes 0
// and 1 are gray and checked with their numbers hidden, box 2 is yellow with a full number, and
// later steps show a faint number.
void UIDailyBonusForm::RefreshUI()
{
    const int c = m_iClaimedRewardCount;
    if (m_textWatch) m_textWatch->SetText(Loc::Get("genClaim") + "#video");
    // The big gift's animation leaves the panel faded out and at half size, so a reopened form
    // must restore both.
    SetAlpha(m_panelGroup, 1);
    if (m_panel) m_panel->EditRect().scale = {1, 1};
    // Clamped because the count comes from stored data and is used as an index here; the table
    // needs one height more than there are boxes, for the finished bar.
    SetBar(kProgressHeights[std::clamp(c, 0, kBoxCount)]);
    SetActive(m_pictureDisplay, false);
    for (int i = 0; i < kBoxCount; ++i) {
        Box& box = m_boxes[i];
        SetActive(box.effect, false);
        SetAlpha(box.yellow, 0);
        // Both overlays are switched off first, and the branches below turn on the one that
        // belongs to the box's state.
        if (box.yellow) SetActive(&box.yellow->GetNode(), false);
        if (box.gray) SetActive(&box.gray->GetNode(), false);
        tess::CanvasGroup* number = i < int(m_progressNumberList.size()) ? m_progressNumberList[i] : nullptr;
        tess::Node* check = i < int(m_progressCheckBoxList.size()) ? m_progressCheckBoxList[i] : nullptr;
        if (i < c) {
            if (box.gray) {
                SetActive(&box.gray->GetNode(), true);
                box.gray->SetAlpha(1);
            }
            SetActive(check, true);
            SetAlpha(number, 0);
        } else if (i == c) {
            if (box.yellow) SetActive(&box.yellow->GetNode(), true);
            SetAlpha(box.yellow, 1);
            SetActive(check, false);
            SetAlpha(number, 1);
        } else {
            SetActive(check, false);
            SetAlpha(number, kLaterStepAlpha);
        }
    }
    // The gift area has three looks: closed with the "claim all below" text while the count is
    // under 3, animated with its own text at exactly 3, and opened with a check beyond that. All
    // parts are hidden first, so no mixture of two looks remains.
    SetActive(m_textClaimAllBelow, false);
    SetActive(m_textClaimBigGift, false);
    SetActive(m_imageBigGift, false);
    SetActive(m_goBigGiftAnim, false);
    SetActive(m_imageOpenedBigGift, false);
    SetActive(m_goBigGiftCheckBox, false);
    if (c < 3) {
        SetActive(m_textClaimAllBelow, true);
        SetActive(m_imageBigGift, true);
    } else if (c == 3) {
        SetActive(m_textClaimBigGift, true);
        SetActive(m_goBigGiftAnim, true);
    } else {
        SetActive(m_imageOpenedBigGift, true);
        SetActive(m_goBigGiftCheckBox, true);
    }
}

// Without counting, the caption stands alone. Otherwise the seconds are cut down to whole ones and
// put in front: 61.5 left reads "01:01".
void UIDailyBonusForm::SetPreparingCaption(float left, bool counting)
{
    if (!m_textAdLoading) return;
    if (!counting) {
        m_textAdLoading->SetText(Loc::Get("genVideoUnprepared"));
        return;
    }
    int seconds = static_cast<int>(left);
    m_textAdLoading->SetText(fmt::format("{:02}:{:02} {}", seconds / 60, seconds % 60, Loc::Get("genVideoUnprepared")));
}

// Picks the one control that fits the next gift: claim, watch, loading or "come back tomorrow". A
// forced refresh, made on opening and after a claim, also requests a video and reports the button
// even if its state is unchanged; an unforced one only follows a change in ad fill.
void UIDailyBonusForm::RefreshButtons(bool force)
{
    // The old countdown ends before a new one may start; otherwise two timers would each take a
    // second off the same remaining time.
    if (m_adLoadingTimer && GameEntry::Timer) GameEntry::Timer->Cancel(m_adLoadingTimer);
    m_adLoadingTimer.reset();
    SetActive(m_buttonClaim, false);
    SetActive(m_buttonWatchAd, false);
    SetActive(m_goButtonAdLoading, false);
    SetActive(m_textComeBackTomorrow, false);
    const int c = m_iClaimedRewardCount;
    // Only the next gift's box accepts clicks, which OnClickBox relies on. Once the count has
    // passed the last box, none does.
    for (int i = 0; i < kBoxCount; ++i)
        if (auto* button = m_boxes[i].button ? m_boxes[i].button->GetComponent<tess::Button>() : nullptr)
            button->SetInteractable(i == c);
    if (c > 3) {
        SetActive(m_textComeBackTomorrow, true);
        return;
    }
    if (!NeedsVideo(c)) {
        SetActive(m_buttonClaim, true);
        return;
    }
    KTData::Event::ad_should_show shouldShow;
    shouldShow.ad_position = kVideoPlacement;
    shouldShow.ad_type = "rewardedvideo";
    KTData::Event::Send(shouldShow);
    ADMgr& ads = ADMgr::S();
    if (force) ads.QueryForAVideo(kVideoPlacement);
    std::string state;
    if (ads.AskForAVideo(kVideoPlacement, true)) {
        m_isAdNotFill = false;
        SetActive(m_buttonWatchAd, true);
        state = "highlight";
    } else {
        // Set only by a forced refresh, so OnDailyBonusAdFillListener can report a fill for a
        // request that found no video. The branch above clears it, which keeps that report to one
        // per miss.
        if (force) m_isAdNotFill = true;
        SetActive(m_goButtonAdLoading, true);
        // A claim ahead of the clock (put back since) is brought back to it, as one just made: the
        // wait is never longer than the countdown, and counts down from there however often it is
        // read again.
        double since = 0;
        if (auto* bonus = Bonus()) {
            tess::DateTime now = tess::DateTime::Now();
            if ((now - bonus->GetBonusTime()).TotalSeconds() < 0) bonus->SetGetBonusTime(now);
            since = std::max(0.0, (now - bonus->GetBonusTime()).TotalSeconds());
        }
        // Any time left, a part of a second too, shows as a countdown ("00:00 ...") until the
        // next tick; none shows the caption alone.
        m_fWatchAdLoadingLastTime = static_cast<float>(kVideoCountdown - since);
        bool counting = m_fWatchAdLoadingLastTime > 0;
        SetPreparingCaption(m_fWatchAdLoadingLastTime, counting);
        if (counting && GameEntry::Timer)
            m_adLoadingTimer =
                GameEntry::Timer->Register(1, [this] { OnUpdateAdLoadingTime(); }, nullptr, true, false, this);
        state = "gray";
    }
    // Repeated fill changes with the same result are not reported again: gray followed by gray
    // sends nothing, gray followed by highlight sends one event.
    if (force || state != m_buttonState) {
        SendButtonShow(state);
        m_buttonState = state;
    }
}

// Runs once a second while the loading button counts down. With 1.4 left the caption reads
// "00:01"; the next tick brings it to 0.4, which is under 1, so the timer is cancelled and the
// caption stands alone.
void UIDailyBonusForm::OnUpdateAdLoadingTime()
{
    m_fWatchAdLoadingLastTime -= 1;
    if (m_fWatchAdLoadingLastTime < 1) {
        if (m_adLoadingTimer && GameEntry::Timer) GameEntry::Timer->Cancel(m_adLoadingTimer);
        m_adLoadingTimer.reset();
    }
    SetPreparingCaption(m_fWatchAdLoadingLastTime, m_fWatchAdLoadingLastTime >= 1);
}

// Asks the ad manager itself instead of using the value it is handed. The fill report goes out
// before RefreshButtons, which clears m_isAdNotFill as soon as it finds a video.
void UIDailyBonusForm::OnDailyBonusAdFillListener(bool)
{
    if (!Available()) return;
    if (m_isAdNotFill && ADMgr::S().AskForAVideo(kVideoPlacement, false)) {
        KTData::Event::Send(KTData::Event::rv_fill_success(kVideoPlacement));
        ADMgr::DebugKTLog("rv_fill_success:" + std::to_string(kVideoPlacement));
    }
    RefreshButtons(false);
}

// ---- claiming ----

void UIDailyBonusForm::OnClickBox()
{
    if (m_bAnimPlaying || m_iClaimedRewardCount >= kBoxCount) return;
    // Kept until GetReward reports the claim, so a gift reached through a video still counts as a
    // "box" or "claim" click.
    m_bIsClickBoxClaim = true;
    if (NeedsVideo(m_iClaimedRewardCount))
        WatchAd();
    else
        GetReward();
}

void UIDailyBonusForm::OnClickClaim()
{
    // A tap during the animation is ignored; without this check it would claim the following gift
    // before its box is shown as open.
    if (m_bAnimPlaying || m_iClaimedRewardCount >= kBoxCount) return;
    m_bIsClickBoxClaim = false;
    GetReward();
}

void UIDailyBonusForm::OnClickWatchAd()
{
    if (m_bAnimPlaying || m_iClaimedRewardCount >= kBoxCount) return;
    m_bIsClickBoxClaim = false;
    WatchAd();
}

void UIDailyBonusForm::OnClickPreparing() { SendAdClick("gray"); }

void UIDailyBonusForm::WatchAd()
{
    SendAdClick("highlight");
    ADMgr& ads = ADMgr::S();
    // An earlier attempt's listener is removed first, so that one finished video leads to one
    // claim.
    ads.RemoveRewardVideoListener(kVideoPlacement);
    if (!ads.ShowVideoAD(kVideoPlacement, true)) return;
    MenuKit::BlockInput(1);
    m_bWatchingAd = true;
    // The video may outlast the form, so the callback checks that the form still exists before
    // calling it.
    tess::Ref<UIDailyBonusForm> self(this);
    ads.AddRewardVideoListener(kVideoPlacement, [self](bool rewarded, EnumAdType type) {
        if (self) self->OnVideoDismiss(rewarded, type);
    });
}

void UIDailyBonusForm::OnVideoDismiss(bool rewarded, EnumAdType)
{
    // Cleared before the result is judged, so an unrewarded video ends the watching state too.
    m_bWatchingAd = false;
    // A result that reaches a closed form, or a form with every gift taken, grants nothing.
    if (!rewarded || !Available() || m_iClaimedRewardCount >= kBoxCount) return;
    GetReward();
}

// Pays the gift at the current count and moves the form on. All data is written before the
// animation starts, so closing the form in the middle of it loses no reward.
void UIDailyBonusForm::GetReward()
{
    DataManagerComponent* data = GameEntry::DataManager;
    // Fixed before the count changes: it selects the rewards, marks the first gift of the day and
    // tells the animation which box to open.
    const int i = m_iClaimedRewardCount;
    if (!data || i < 0 || i >= kBoxCount) return;
    auto& bonus = data->DailyBonusData();
    // The countdown for the next video runs from this time, so it has to be set before
    // RefreshButtons reads it below.
    bonus.SetGetBonusTime(tess::DateTime::Now());
    // Set before the animation task exists, so no click can start another claim in between; the
    // task clears it at its end.
    m_bAnimPlaying = true;
    for (const RewardData& reward : bonus.Bonus[i]) {
        switch (reward.Type) {
        case EnumRewardType::Texture: {
            if (GameEntry::LevelData) GameEntry::LevelData->UnlockOneBonusLevel();
            KTData::Event::dailybouns_pic e;
            // Read after the unlock, so the event carries the count as it stands with the new
            // picture.
            e.bouns_pic_id = std::to_string(bonus.UnlockLevelCount());
            KTData::Event::Send(e);
            // OnClose reads this to decide whether the guide for won pictures should begin.
            m_bHaveNewUnlockedTexture = true;
            break;
        }
        case EnumRewardType::Hint: {
            KTData::Event::hint_get e;
            e.get_num = reward.Count;
            e.get_type = "daily_rewards";
            KTData::Event::Send(e);
            data->SetHintCount(data->HintCount() + reward.Count);
            break;
        }
        case EnumRewardType::Coin: data->SetCoinCount(data->CoinCount() + reward.Count); break;
        }
    }
    // The first gift marks a new day of claiming, and must do so before the event below reads the
    // day. Later gifts of that day leave it unchanged.
    if (i == 0) bonus.SetClaimedDay(bonus.ClaimedDay() + 1);
    // The form's own count advances whatever the date, so the next gift is offered even when the
    // stored count is left alone.
    m_iClaimedRewardCount = i + 1;
    KTData::Event::daily_rewards e;
    e.rewards_day = bonus.ClaimedDay();
    e.rewards_num = m_iClaimedRewardCount;
    e.rewards_page = m_bAutoOpenForm ? "rewards_pop" : "rewards_icon";
    e.rewards_way = m_bIsClickBoxClaim ? "box" : "claim";
    KTData::Event::Send(e);
    // A form left open past midnight leaves the new day's count alone.
    if (m_formOpenDate == tess::DateTime::Today()) bonus.SetClaimedRewardCount(bonus.ClaimedRewardCount() + 1);
    // Prepares the buttons for the next gift and requests its video already now, while the
    // animation is still to play.
    RefreshButtons(true);
    PlayClaimAnim(i, m_iClaimedRewardCount).Detach();
    Fire(this, RefreshDailyBonusButtonEventArgs::Create({}));
}

// Plays the opening of one gift and the step to the next. The first three gifts take the box
// branch, whose waits add up to about 1.56 seconds when all parts are present; the big gift takes
// the other, with 0.3 seconds for the panel and 3 for the picture.
tess::Task<> UIDailyBonusForm::PlayClaimAnim(int current, int next)
{
    MenuKit::BlockInput(kClaimBlock);
    // The hold on input is the animation's own: one ended early (the form closed, reopened or
    // destroyed under it) lets go of it too. It reads nothing of the form, which may be going.
    tess::ScopeExit unblock([] {
        if (GameEntry::BuiltinData) GameEntry::BuiltinData->UnblockEvents();
    });
    if (current <= 2) {
        Box& box = m_boxes[current];
        MenuKit::PlaySound(kSoundBonusGet);
        SetActive(box.effect, true);
        if (box.effect)
            tess::Tween::Scale(*box.effect, 1, 0.4f).From(0.4f).SetEase(tess::Ease::OutBack).SetTarget(*box.effect);
        // The balance was raised in GetReward; the shown counters follow only now, together with
        // the opening effect.
        if (DataManagerComponent* data = GameEntry::DataManager) {
            data->RefreshDisplayingCoinCount();
            data->RefreshDisplayingHintCount();
        }
        if (current < int(m_progressCheckBoxList.size())) {
            if (tess::Node* check = m_progressCheckBoxList[current]) {
                SetActive(check, true);
                tess::Tween::Scale(*check, 1, 0.3f).From(0.2f).SetEase(tess::Ease::OutBack).SetTarget(*check);
            }
            SetAlpha(m_progressNumberList[current], 0);
        }
        co_await tess::Delay(0.8f);
        // Not awaited, so yellow fades out while gray fades in over the same 0.1 seconds.
        if (box.yellow) tess::Tween::Alpha(*box.yellow, 0, kFade).From(1.0f).SetTarget(*box.yellow);
        if (box.gray) {
            SetActive(&box.gray->GetNode(), true);
            co_await tess::Tween::Alpha(*box.gray, 1, kFade).From(0.0f).SetTarget(*box.gray).Await();
        }
        // Switched off only after the fade, which would otherwise not be seen.
        if (box.yellow) SetActive(&box.yellow->GetNode(), false);
        SetActive(box.effect, false);
        co_await tess::Delay(0.08f);
        if (m_progressMask)
            tess::Tween::SizeDelta(*m_progressMask, {kProgressWidth, kProgressHeights[next]}, kBarTween)
                .SetTarget(*m_progressMask);
        // Shorter than the bar's 0.58 seconds, so the next number starts to brighten about 0.2
        // seconds before the bar arrives.
        co_await tess::Delay(0.38f);
        // The last gift may have no number of its own; the step is then skipped without waiting.
        if (next < int(m_progressNumberList.size()) && m_progressNumberList[next])
            co_await tess::Tween::Alpha(*m_progressNumberList[next], 1, kFade)
                .From(kLaterStepAlpha)
                .SetTarget(*m_progressNumberList[next])
                .Await();
        if (next < kBoxCount && m_boxes[next].yellow) {
            tess::CanvasGroup& yellow = *m_boxes[next].yellow;
            // Activated and made transparent in the same step, so the highlight does not flash at
            // full strength before it fades in.
            SetActive(&yellow.GetNode(), true);
            yellow.SetAlpha(0);
            co_await tess::Tween::Alpha(yellow, 1, kFade).SetTarget(yellow).Await();
        }
        // Reached after the third gift, where current is 2. It produces the same look as RefreshUI
        // gives for a count of 3, so reopening the form shows no difference.
        if (next == 3) {
            SetActive(m_imageBigGift, false);
            SetActive(m_goBigGiftAnim, true);
            SetActive(m_textClaimAllBelow, false);
            SetActive(m_textClaimBigGift, true);
        }
    } else {
        MenuKit::PlaySound(kSoundBigGift);
        if (m_panel && m_panelGroup) {
            tess::Tween::Scale(*m_panel, 0.5f, kPanelOut).SetEase(tess::Ease::InBack).SetTarget(*m_panel);
            co_await tess::Tween::Alpha(*m_panelGroup, 0, kPanelOut)
                .SetEase(tess::Ease::InBack)
                .SetTarget(*m_panelGroup)
                .Await();
        }
        // Shown only after the panel has faded, and activated before its player starts the opening
        // clip.
        SetActive(m_pictureDisplay, true);
        if (m_textureAnimator) m_textureAnimator->Play("GiftBoxOpen");
        if (m_lineHorizontalLayoutGroup) m_lineHorizontalLayoutGroup->Rebuild();
        // The picture stays up when this ends; leaving it is up to the continue button or Android
        // back.
        co_await tess::Delay(3.0f);
    }
    m_bAnimPlaying = false;
}

// ---- leaving ----

bool UIDailyBonusForm::PictureShowing() const { return m_pictureDisplay && m_pictureDisplay->ActiveSelf(); }

void UIDailyBonusForm::OnClickContinue()
{
    // The big gift's animation does not touch the coin counter, so coins from that gift first show
    // here.
    if (DataManagerComponent* data = GameEntry::DataManager) data->RefreshDisplayingCoinCount();
    KTData::Event::Send(KTData::Event::tap_to_continue{});
    MenuKit::BlockInput(kContinueBlock);
    MenuKit::PlayButtonSound();
    LeavePicture(true).Detach();
}

// Starts the closing clip and closes the form 0.2 seconds into it.
tess::Task<> UIDailyBonusForm::LeavePicture(bool)
{
    if (m_textureAnimator) m_textureAnimator->Play("GiftBoxOpen2");
    co_await tess::Delay(0.2f);
    Close();
}

void UIDailyBonusForm::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
}

// Back is refused while input is blocked or a gift is opening, so it cannot cut a claim's
// animation short.
bool UIDailyBonusForm::GetCanAndroidBackCloseForm()
{
    bool blocked = GameEntry::BuiltinData && GameEntry::BuiltinData->IsEventsBlocking();
    return !blocked && !m_bAnimPlaying;
}

// With the picture up, back leaves the way the continue button does, with the closing clip;
// otherwise the form closes at once.
void UIDailyBonusForm::CloseByAndroidBack()
{
    if (PictureShowing())
        LeavePicture(false).Detach();
    else
        Close();
}

void UIDailyBonusForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // A video result that comes after the close must not reach this form.
    ADMgr::S().RemoveRewardVideoListener(kVideoPlacement);
    m_bWatchingAd = false;
    // The timer calls into this form, so it must not tick on after the close.
    if (m_adLoadingTimer && GameEntry::Timer) GameEntry::Timer->Cancel(m_adLoadingTimer);
    m_adLoadingTimer.reset();
    if (GameEntry::UI && UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm))
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm);
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data) return;
    // Covers a form closed before the animation or the continue button has updated the counter.
    data->RefreshDisplayingCoinCount();
    Fire(this, RefreshDailyBonusRedDotEventArgs::Create(false, {}));
    // Moves the guide from step 0 to 1 once a picture has been won. With the step at 1 or later
    // nothing happens, so later wins do not start the guide again.
    if (m_bHaveNewUnlockedTexture && data->DailyBonusData().BonusGuidStep() == 0) {
        data->DailyBonusData().SetBonusGuidStep(1);
        Fire(this, RefreshDailyBonusGuideStateEventArgs::Create());
    }
}

}  // namespace Tessary2
