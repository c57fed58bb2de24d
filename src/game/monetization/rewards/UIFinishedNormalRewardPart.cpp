/*
 * Runs one opening of the chest panel as a chain of steps. SetData resets the state, picks the
 * buttons and leaves input blocked; PlayStartAnim shows the chest, fades the buttons in and
 * unblocks. A tap or a video result sets m_bClaimed and leads to PlayGetRewardAnim, whose clip
 * reports back through OnChestEvent and OnChestCompleted. Two flags guard the money: m_bClaimed
 * stops a second claim, m_bExtraCredited a second credit. A delayed restore of the plain get
 * button backs up both the video and the coin clip.
 */
#include "game/monetization/rewards/UIFinishedNormalRewardPart.h"
#include "game/foundation/NodeLookup.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SoundExtension.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/rewards/CoinPath.h"
#include "game/monetization/rewards/RewardEvents.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
// Compared with the total win count for equality, so the free x5 is offered at a count of 3 and at
// no other.
constexpr int kFreeX5Win = 3;
constexpr int kScale = 5;
// Longer than the two things that normally end a block: the buttons' fade-in, done 1.5 + 0.5 = 2 s
// after the chest starts, and the base's 3 s restore.
constexpr float kBlockSeconds = 5;
constexpr float kButtonsDelaySeconds = 1.5f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kCountSeconds = 0.5f, kPopSeconds = 0.4f, kPopBackSeconds = 0.2f, kPauseSeconds = 0.4f;
constexpr int kChestSound = 10020;
constexpr int kGoldSound = 10023;

// Without a data manager the count is 0, which rules out both the free offer and the video query
// in SetData.
int Wins() { return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0; }
}  // namespace

void UIFinishedNormalRewardPart::OnCreate()
{
    tess::Node& root = GetNode();
    m_buttonGet = FindDeepComponent<tess::Button>(root, "Get");
    m_buttonGet1 = FindDeepComponent<tess::Button>(root, "Get1");
    m_buttonFreeX5 = FindDeepComponent<tess::Button>(root, "FreeX5");
    m_textFreeX5 = FindDeepComponent<tess::Text>(root, "FreeX5Text");
    m_buttonWatchX5 = FindDeepComponent<tess::Button>(root, "WatchX5");
    m_textWatchX5 = FindDeepComponent<tess::Text>(root, "WatchX5Text");
    m_textReward = FindDeepComponent<tess::Text>(root, "Reward");
    // Set exactly when m_textReward is, so code that has checked the text may use the rect without
    // a check of its own. m_animRect and m_boxSkeletonAnim pair up in the same way.
    m_rewardTextRect = m_textReward ? &m_textReward->GetNode() : nullptr;
    FindShared("ChestAnim");
    m_animRect = m_boxSkeletonAnim ? &m_boxSkeletonAnim->GetNode() : nullptr;
    // Both get buttons claim the base coins through one handler: "Get" is shown alone, "Get1"
    // beside the video offer.
    for (auto* get : {m_buttonGet, m_buttonGet1})
        if (get) get->onClick.Add(this, &UIFinishedNormalRewardPart::OnClickGet);
    if (m_buttonFreeX5) m_buttonFreeX5->onClick.Add(this, &UIFinishedNormalRewardPart::OnClickFreeX5);
    if (m_buttonWatchX5) m_buttonWatchX5->onClick.Add(this, &UIFinishedNormalRewardPart::OnClickWatchX5);
    if (m_boxSkeletonAnim) {
        m_boxSkeletonAnim->Events.Add(this, &UIFinishedNormalRewardPart::OnChestEvent);
        m_boxSkeletonAnim->Completed.Add(this, &UIFinishedNormalRewardPart::OnChestCompleted);
        m_endPointBone = m_boxSkeletonAnim->FindBone("fly_stop");
    }
}

void UIFinishedNormalRewardPart::ShowButtons(bool get, bool get1, bool free, bool watch)
{
    SetShown(m_buttonGet, get);
    SetShown(m_buttonGet1, get1);
    SetShown(m_buttonFreeX5, free);
    SetShown(m_buttonWatchX5, watch);
}

// Must run before PlayStartAnim: it leaves the chest inactive and the buttons transparent, and the
// start animation brings both in.
void UIFinishedNormalRewardPart::SetData(int rewardCoinCount, std::shared_ptr<LevelData>,
                                         std::function<void()> onAddRewardCompleted)
{
    BlockInput(kBlockSeconds);
    std::string claim = Loc::Get("genClaim");
    if (m_textFreeX5) m_textFreeX5->SetText(claim + " x5");
    if (m_textWatchX5) m_textWatchX5->SetText(claim + " x5#video");
    GetNode().SetActive(true);
    Begin(rewardCoinCount, std::move(onAddRewardCompleted));
    // Begin resets only the base's state. Left set from the opening before, this flag would make
    // CreditExtra skip the x5 of this one.
    m_bExtraCredited = false;
    if (m_textReward) m_textReward->SetText(fmt::format("+{}", rewardCoinCount));
    if (m_rewardTextRect) m_rewardTextRect->EditRect().scale = {1, 1};
    if (m_buttonBox) m_buttonBox->SetAlpha(0);
    ShowButtons(false, false, false, false);
    if (m_animRect) m_animRect->SetActive(false);

    int wins = Wins();
    auto& ads = ADMgr::S();
    // Queried only above 3 wins, but asked for below at any count other than 3: at 2 wins the
    // offer still appears if a video is ready.
    if (wins > kFreeX5Win) ads.QueryForAVideo(kPlacement);
    if (wins == kFreeX5Win) {
        ShowButtons(false, false, true, false);
    } else if (ads.AskForAVideo(kPlacement, true)) {
        ShowButtons(false, true, false, true);
        RewardEvents::ButtonShow(kPlacement, "highlight");
    } else {
        ShowButtons(true, false, false, false);
    }
}

// The block set in SetData ends here, once the buttons have faded in.
tess::Task<> UIFinishedNormalRewardPart::PlayStartAnim()
{
    if (!m_boxSkeletonAnim) co_return;
    // Clears what the opening before left on the chest, such as the finished "fly_gold" on track
    // 2.
    m_boxSkeletonAnim->SetToSetupPose();
    m_boxSkeletonAnim->ClearTracks();
    // The panel may be destroyed during the pause. On false no member may be touched any more, so
    // this check has to come first.
    if (!co_await WaitBeforeStart()) co_return;
    m_animRect->SetActive(true);
    m_boxSkeletonAnim->SetAnimation(0, "start", false);
    if (m_buttonBox)
        tess::Tween::Alpha(*m_buttonBox, 1, kFadeSeconds).SetDelay(kButtonsDelaySeconds).SetLink(*this).OnComplete([] {
            UnblockInput();  // the buttons are there: taps may come
        });
    // Aimed at each start, since it uses the counter's screen position as it is now.
    if (m_endPointBone && m_coinPart)
        AimCoinPathAt(*m_boxSkeletonAnim, *m_endPointBone, m_animRect->FindDeep("Path"),
                      m_coinPart->GetCoinScreenPosition());
    SoundExtension::PlayUISound(GameEntry::Sound, kChestSound);
}

// Each clip has its own track: "start" on 0 hands over to the looping "start_loop" on 1, and
// "fly_gold" on 2 ends the opening. The track and the name must both match, so the loop coming
// round triggers nothing.
void UIFinishedNormalRewardPart::OnChestCompleted(int track, const std::string& clip)
{
    if (track == 0 && clip == "start" && m_boxSkeletonAnim) m_boxSkeletonAnim->SetAnimation(1, "start_loop", true);
    if (track == 2 && clip == "fly_gold") OnAddRewardCompleted();
}

// The first tap claims the base at multiplier 1. A later one does not start the clip again but
// ends the opening at once.
void UIFinishedNormalRewardPart::OnClickGet()
{
    RewardEvents::WinClaim();
    BlockInput(kBlockSeconds);
    if (m_bClaimed) {
        // The restore brought the button back while the coins were still flying: finish now,
        // with whatever the claim was worth.
        OnChestEvent(tess::ClipEvent{.name = "number_change"});
        // "fly_gold" may still complete after this and report a second time; UIGameFinishedForm
        // acts on the first report of an opening only.
        OnAddRewardCompleted();
        return;
    }
    m_bClaimed = true;
    if (m_buttonBox) tess::Tween::Alpha(*m_buttonBox, 0, kFadeSeconds).SetLink(*this);
    // With multiplier 1, CreditExtra adds nothing at "number_change", and the event just refreshes
    // the counter.
    m_iRewardScale = 1;
    PlayGetRewardAnim();
}

void UIFinishedNormalRewardPart::OnClickFreeX5()
{
    RewardEvents::WinClaim();
    // Checked before the block, so a tap after the claim leaves input as it is.
    if (m_bClaimed) return;
    BlockInput(kBlockSeconds);
    if (m_buttonBox) tess::Tween::Alpha(*m_buttonBox, 0, kFadeSeconds).SetLink(*this);
    WatchAdSucceedGetReward(kScale);
}

// The returned bool can be ignored: on false nothing was blocked or armed, and the buttons stay as
// they are.
void UIFinishedNormalRewardPart::OnClickWatchX5() { WatchVideo(); }

void UIFinishedNormalRewardPart::OnVideoDismissX5(bool rewarded, EnumAdType)
{
    UnblockInput();
    // A restore firing after the result would put the get button back over what is shown below.
    CancelDelayShowGetButton();
    // The restored get may have been tapped before the result came. That claim stands, and the
    // result pays nothing on top.
    if (m_bClaimed) return;
    if (rewarded) {
        // The restore may have shown the plain get meanwhile: a tap on it would lose the x5.
        ShowButtons(false, false, false, false);
        WatchAdSucceedGetReward(kScale);
    } else {
        ShowButtons(true, false, false, false);
        if (m_buttonBox) m_buttonBox->SetAlpha(1);
    }
}

void UIFinishedNormalRewardPart::WatchAdSucceedGetReward(int scale)
{
    m_bClaimed = true;
    // The x5 is the player's from the moment the video paid it (or the free claim was tapped):
    // the balance is stored now, and the counter catches up when the chest's coins land.
    m_iRewardScale = scale;
    // Needs m_iRewardScale set first, as it multiplies by it. The "number_change" that follows
    // finds the flag set and only refreshes the counter.
    CreditExtra();
    if (!m_textReward) {
        PlayGetRewardAnim();
        return;
    }
    m_textReward->SetText(fmt::format("+{}", m_iRewardCoinCount));
    tess::Tween::KillTweensOf(*m_rewardTextRect);
    int base = m_iRewardCoinCount;
    tess::Text* text = m_textReward;
    auto seq = tess::Sequence::Create();
    // For 20 coins at scale 5 the text runs from +20 to +100; the cast drops the fraction of each
    // step.
    seq.Append(tess::Tween::Value(float(base), float(base * scale), kCountSeconds,
                                  [text](float v) { text->SetText(fmt::format("+{}", int(v))); }));
    seq.Join(tess::Tween::Scale(*m_rewardTextRect, 1.5f, kPopSeconds));
    seq.Append(tess::Tween::Scale(*m_rewardTextRect, 1.0f, kPopBackSeconds));
    seq.AppendInterval(kPauseSeconds);
    seq.AppendCallback([this] { PlayGetRewardAnim(); });
    // The last callback uses this, so the sequence is linked to the panel.
    seq.SetTarget(*m_rewardTextRect).SetLink(*this);
}

void UIFinishedNormalRewardPart::PlayGetRewardAnim()
{
    if (m_boxSkeletonAnim) m_boxSkeletonAnim->SetAnimation(2, "fly_gold", false);
    SoundExtension::PlayUISound(GameEntry::Sound, kGoldSound);
    // If the clip never completes, the get button is back after 3 s, and a tap on it takes the
    // claimed branch of OnClickGet.
    DelayShowGetButton();
    // With no chest there is no clip to report, so its two reports are made here, in the clip's
    // order: credit and refresh, then completion.
    if (!m_boxSkeletonAnim) {
        OnChestEvent(tess::ClipEvent{.name = "number_change"});
        OnAddRewardCompleted();
    }
}

void UIFinishedNormalRewardPart::OnChestEvent(const tess::ClipEvent& event)
{
    if (event.name != "number_change" || !GameEntry::DataManager) return;
    CreditExtra();
    GameEntry::DataManager->RefreshDisplayingCoinCount();
}

// Adds what the multiplier brings on top of the base, which is not added here: 20 coins at scale 5
// add 20 * (5 - 1) = 80, at scale 1 they add 0. Later calls in the same opening return at the
// flag.
void UIFinishedNormalRewardPart::CreditExtra()
{
    if (m_bExtraCredited || !GameEntry::DataManager) return;
    m_bExtraCredited = true;
    auto* data = GameEntry::DataManager;
    data->SetCoinCount(data->CoinCount() + m_iRewardCoinCount * (m_iRewardScale - 1));
}

// Offers the plain get whatever was shown before. The alpha is set directly, because a claim may
// have faded the group to 0.
void UIFinishedNormalRewardPart::RestoreButtons()
{
    ShowButtons(true, false, false, false);
    if (m_buttonBox) m_buttonBox->SetAlpha(1);
    UnblockInput();
}

}  // namespace Tessary2
