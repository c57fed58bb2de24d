/*
 * Plays a box animation whose clip events raise the shown multiplier, then lets the player take
 * the base coins or watch a video for the full multiple. SetData resets the panel and must come
 * before PlayStartAnim, which starts the clip; OnBoxEvent updates the labels and OnBoxCompleted
 * fades the buttons in. The base claim reports completion at once and flies its coins after the
 * finished form has closed, while the video claim pays first and reports when its flight ends.
 * m_bClaimed, shared with the base class, bars a second claim.
 */
#include "game/monetization/rewards/UIFinishedHighRewardPart.h"
#include "game/foundation/NodeLookup.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/rewards/RewardEvents.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <charconv>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
// The multiple that is paid. The clip's events change only the labels, so the last number in the
// clip has to agree with this one, or the player sees a different amount from the one received.
constexpr int kScale = 7;
constexpr float kBlockSeconds = 5;
constexpr float kFadeSeconds = 0.5f;
constexpr int kBoxSound = 10021;
constexpr std::string_view kScaleEvent = "ScaleNumber";

// Both claims store this as the last high-reward round; it is 0 when there is no data manager.
int Wins() { return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0; }
}  // namespace

// The outer size applies to the translated sentence and the inner size and colour to the number
// alone, so translators can place the number anywhere in the text.
std::string UIFinishedHighRewardPart::Title(int scale)
{
    return "<size=76>" + Loc::Format("X7box_title", fmt::format("<size=120><color=#FFDEA5>x{}</color></size>", scale)) +
           "</size>";
}

void UIFinishedHighRewardPart::OnCreate()
{
    tess::Node& root = GetNode();
    m_buttonWatchX7 = FindDeepComponent<tess::Button>(root, "WatchX7");
    m_buttonGet = FindDeepComponent<tess::Button>(root, "HighGet");
    m_buttonGetFromX = FindDeepComponent<tess::Button>(root, "GetFromX");
    m_highRewardCoinRect = root.FindDeep("HighCoin");
    m_normalRewardCoinRect = root.FindDeep("NormalCoin");
    m_textMultiply = FindDeepComponent<tess::Text>(root, "Multiply");
    m_goRewardInfoBox = root.FindDeep("InfoBox");
    m_rewardInfoRect = m_goRewardInfoBox;
    m_textRewardCount = FindDeepComponent<tess::Text>(root, "RewardCount");
    m_textInfo = FindDeepComponent<tess::Text>(root, "Info");
    m_textWatch = FindDeepComponent<tess::Text>(root, "WatchX7Text");
    FindShared("BoxAnim");
    // Both buttons give the base coins, so they share one handler whichever of them is shown.
    for (auto* get : {m_buttonGet, m_buttonGetFromX})
        if (get) get->onClick.Add(this, &UIFinishedHighRewardPart::OnClickGet);
    if (m_buttonWatchX7) m_buttonWatchX7->onClick.Add(this, &UIFinishedHighRewardPart::OnClickWatchX7);
    if (m_boxSkeletonAnim) {
        m_boxSkeletonAnim->Events.Add(this, &UIFinishedHighRewardPart::OnBoxEvent);
        m_boxSkeletonAnim->Completed.Add(this, &UIFinishedHighRewardPart::OnBoxCompleted);
    }
}

void UIFinishedHighRewardPart::SetData(int rewardCoinCount, std::shared_ptr<LevelData>,
                                       std::function<void()> onAddRewardCompleted)
{
    // The skeleton goes back to its first pose and stays hidden until PlayStartAnim, so a reused
    // panel does not flash the end of the previous run.
    if (m_boxSkeletonAnim) {
        m_boxSkeletonAnim->SetToSetupPose();
        m_boxSkeletonAnim->ClearTracks();
        m_boxSkeletonAnim->GetNode().SetActive(false);
    }
    GetNode().SetActive(true);
    if (m_goRewardInfoBox) m_goRewardInfoBox->SetActive(true);
    Begin(rewardCoinCount, std::move(onAddRewardCompleted));
    SetShown(m_buttonGetFromX, true);
    SetShown(m_buttonWatchX7, true);
    SetShown(m_buttonGet, false);
    // Invisible until OnBoxCompleted fades the group in, so the choice appears after the
    // multiplier has stopped climbing.
    if (m_buttonBox) m_buttonBox->SetAlpha(0);
    if (m_textMultiply) {
        // The labels start at x1 and the plain count, which stand until the first scale event
        // arrives.
        m_textMultiply->SetText(Title(1));
        m_textMultiply->GetNode().SetActive(true);
    }
    if (m_textInfo) {
        m_textInfo->SetText(
            "<size=46>" + Loc::Format("X7box_desc", fmt::format("<size=60><color=#FFDEA5>x{}</color></size>", kScale)) +
            "</size>");
        m_textInfo->GetNode().SetActive(true);
        Utilities::SetAlpha(*m_textInfo, 0);
    }
    if (m_textRewardCount) m_textRewardCount->SetText(fmt::format("+{}", rewardCoinCount));
    if (m_textWatch) m_textWatch->SetText(Loc::Get("genClaim") + " x7#video");
    // Covers the animation, since the buttons are active although still transparent.
    BlockInput(kBlockSeconds);
}

tess::Task<> UIFinishedHighRewardPart::PlayStartAnim()
{
    // A false result ends the start here, before the box, the text or the sound is touched.
    if (!co_await WaitBeforeStart()) co_return;
    if (m_boxSkeletonAnim) {
        m_boxSkeletonAnim->GetNode().SetActive(true);
        m_boxSkeletonAnim->SetAnimation(0, "animation", false);
    }
    if (m_textInfo) tess::Tween::Alpha(*m_textInfo, 1, kFadeSeconds).SetLink(*this);
    SoundExtension::PlayUISound(GameEntry::Sound, kBoxSound);
}

// Reads the multiplier from the event name by cutting out the marker and parsing what is left, so
// the number may stand before or after it: "ScaleNumber3" and "3ScaleNumber" both give 3. With 10
// base coins the label then shows +30. Nothing is paid here.
void UIFinishedHighRewardPart::OnBoxEvent(const tess::ClipEvent& event)
{
    std::string_view name = event.name;
    auto at = name.find(kScaleEvent);
    if (at == std::string_view::npos) return;
    std::string rest = std::string(name.substr(0, at)) + std::string(name.substr(at + kScaleEvent.size()));
    int n = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The remainder must be a whole number and nothing else; a bare "ScaleNumber" or
    // "ScaleNumber3x" leaves the labels as they are.
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return;
    if (m_textMultiply) m_textMultiply->SetText(Title(n));
    if (m_textRewardCount) m_textRewardCount->SetText(fmt::format("+{}", m_iRewardCoinCount * n));
    if (m_rewardInfoRect) tess::Tween::PunchScale(*m_rewardInfoRect, {0.1f, 0.1f}, 0.1f, 10, 1).SetLink(*this);
}

void UIFinishedHighRewardPart::OnBoxCompleted(int track, const std::string& clip)
{
    // The name must match the clip started in PlayStartAnim, otherwise the buttons would stay
    // transparent.
    if (track != 0 || clip != "animation") return;
    if (m_rewardInfoRect) {
        // A punch from the last event may still be running; killing it midway would leave the box
        // at an odd size, so the scale is put back to 1.
        tess::Tween::KillTweensOf(*m_rewardInfoRect);
        m_rewardInfoRect->EditRect().scale = {1, 1};
    }
    if (m_buttonBox) tess::Tween::Alpha(*m_buttonBox, 1, kFadeSeconds).SetLink(*this);
}

void UIFinishedHighRewardPart::OnClickGet()
{
    RewardEvents::WinClaim();
    if (m_bClaimed) return;
    m_bClaimed = true;
    BlockInput(kBlockSeconds);
    if (m_buttonBox) tess::Tween::Alpha(*m_buttonBox, 0, kFadeSeconds).SetLink(*this);
    m_iRewardScale = 1;
    // A base claim uses up the high reward for this round just as the video claim does.
    if (GameEntry::DataManager) GameEntry::DataManager->SetLastGetHighRewardWinRound(Wins());
    OnAddRewardCompleted();
    WaitCloseFinishedForm().Detach();
}

// Not a member: the flight must start after the form (and this panel) has gone.
static tess::Task<> FlyBaseAfterClose(int base, glm::vec3 start, glm::vec2 end)
{
    co_await UIExtension::WaitUIFormClose(GameEntry::UI, EnumUIForm::UIGameFinishedForm);
    // The count is 0 because the level has already given the base coins; the amount is passed only
    // as the last argument, with no completion callback since the panel has reported already.
    UIFlyCoinForm::Open(OpenFlyCoinFormParam::Create(0, nullptr, start, end, true, base));
}

tess::Task<> UIFinishedHighRewardPart::WaitCloseFinishedForm()
{
    // Both positions are read now and handed on as values, because the nodes may no longer exist
    // once the finished form has closed.
    glm::vec2 from = m_normalRewardCoinRect ? m_normalRewardCoinRect->WorldPosition() : GetNode().WorldPosition();
    glm::vec2 to = m_coinPart ? m_coinPart->GetCoinScreenPosition() : glm::vec2(0);
    FlyBaseAfterClose(m_iRewardCoinCount, {from, 0}, to).Detach();
    co_return;
}

void UIFinishedHighRewardPart::OnClickWatchX7() { WatchVideo(); }

void UIFinishedHighRewardPart::OnVideoDismissX7(bool rewarded, EnumAdType)
{
    CancelDelayShowGetButton();
    // A base claim may have been made before the result arrives; the video then pays nothing more.
    if (m_bClaimed) return;
    if (rewarded) {
        SetShown(m_buttonWatchX7, false);
        SetShown(m_buttonGet, false);
        SetShown(m_buttonGetFromX, false);
        WatchHighAdSucceedGetReward(kScale);
    } else {
        // Without a reward the base claim is offered again, and the claim flag stays clear so that
        // it can still be taken.
        SetShown(m_buttonGetFromX, true);
        SetShown(m_buttonGet, false);
    }
}

void UIFinishedHighRewardPart::WatchHighAdSucceedGetReward(int scale)
{
    // Marked before the payout starts, so neither a tap on the base button nor a second result can
    // claim again.
    m_bClaimed = true;
    if (GameEntry::DataManager) GameEntry::DataManager->SetLastGetHighRewardWinRound(Wins());
    m_iRewardScale = scale;
    glm::vec2 from = m_highRewardCoinRect ? m_highRewardCoinRect->WorldPosition() : GetNode().WorldPosition();
    glm::vec2 to = m_coinPart ? m_coinPart->GetCoinScreenPosition() : glm::vec2(0);
    // The flight can outlive the panel, so completion is reported only if the panel still exists.
    tess::Ref<UIFinishedHighRewardPart> self(this);
    auto done = [self] {
        if (self) self->OnAddRewardCompleted();
    };
    // Paid by the video, with the claim of the box; the base coins were the level's already.
    UIFlyCoinForm::PayAndOpen(OpenFlyCoinFormParam::Create(m_iRewardCoinCount * (scale - 1), done, {from, 0}, to, false,
                                                           m_iRewardCoinCount * scale));
    DelayShowGetButton();
}

void UIFinishedHighRewardPart::RestoreButtons()
{
    // After a paid claim the box has nothing more to give; bringing its buttons back would only
    // offer a second payout.
    if (!m_bClaimed) {
        SetShown(m_buttonGetFromX, true);
        SetShown(m_buttonWatchX7, true);
        SetShown(m_buttonGet, false);
    }
    // Done even after a claim, so the group does not stay transparent nor the input blocked.
    if (m_buttonBox) m_buttonBox->SetAlpha(1);
    UnblockInput();
}

}  // namespace Tessary2
