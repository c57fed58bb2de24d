/*
 * Plays the reward banner as a short timeline: slide in, hold, slide out, lamp, then hide. Show
 * stores the reward before any animation starts, so an interrupted banner loses no hints. The end
 * of the timeline and a tap both lead to OnPlayFlyHintAnim, and m_bIsGetReward lets just the first
 * of them through until the next Show. The hint count on screen is refreshed by the delayed task
 * that also hides the banner.
 */
#include "game/gamescreen/UIWellDonePart.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr const char* kLampClip = "lamp";
}  // namespace

void UIWellDonePart::OnCreate() { Bind(); }

// Show calls this too, so the child pointers are there even if it runs before OnCreate; the flag
// makes later calls return at once. A child that is not found stays null, and the users of these
// pointers allow for that.
void UIWellDonePart::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& n = GetNode();
    m_buttonClose = n.FindDeep("Close");
    m_alphaGroup = MenuKit::Find<tess::CanvasGroup>(n, "Banner");
    m_content = n.FindDeep("Content");
    m_lampSkeleton = MenuKit::Find<tess::KeyframePlayer>(n, "Lamp");
    m_flyStopPoint = n.FindDeep("FlyStop");
}

void UIWellDonePart::OnStart()
{
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
}

void UIWellDonePart::CancelSequence()
{
    if (m_sequence) m_sequence->Kill();
    m_sequence.reset();
}

void UIWellDonePart::Show(glm::vec3 hintButtonPosition)
{
    Bind();
    CancelSequence();
    // A banner shown again is a new one: the last one's wait must not hide it.
    CancelTasks();
    // Opens the guard in OnPlayFlyHintAnim again for this showing.
    m_bIsGetReward = false;
    // The banner shows once an install, and its hints are the player's from the moment it shows:
    // stored now, with the banner marked shown, and flown to the button at the end.
    if (auto* data = GameEntry::DataManager) data->SetHintCount(data->HintCount() + kRewardHints);
    GetNode().SetActive(true);
    if (m_lampSkeleton) m_lampSkeleton->GetNode().SetActive(false);
    if (m_flyStopPoint) m_flyStopPoint->SetWorldPosition({hintButtonPosition.x, hintButtonPosition.y});
    // Without the group or the card there is nothing to slide, so the lamp step follows
    // immediately.
    if (!m_alphaGroup || !m_content) {
        OnPlayFlyHintAnim();
        return;
    }
    m_alphaGroup->SetAlpha(0);
    m_content->EditRect().anchoredPosition.y = kOutY;
    tess::Sequence sequence = tess::Sequence::Create();
    // Join runs beside the step before it, so fade and slide share their time. The callback comes
    // after 0.5 + 1 + 0.3 = 1.8 s, and the banner hides 1.5 s later, about 3.3 s after Show.
    sequence.Append(tess::Tween::Alpha(*m_alphaGroup, 1, kInSeconds))
        .Join(tess::Tween::AnchorPosY(*m_content, kInY, kInSeconds))
        .AppendInterval(kHoldSeconds)
        .Append(tess::Tween::Alpha(*m_alphaGroup, 0, kOutSeconds))
        .Join(tess::Tween::AnchorPosY(*m_content, kOutY, kOutSeconds))
        .AppendCallback([this] { OnPlayFlyHintAnim(); })
        .SetLink(*this);
    m_sequence = sequence;
}

void UIWellDonePart::OnPlayFlyHintAnim()
{
    if (m_bIsGetReward) return;
    // After a tap the timeline may still be running; it is stopped so that it does not go on
    // moving the card while the lamp plays.
    CancelSequence();
    if (m_lampSkeleton) {
        m_lampSkeleton->GetNode().SetActive(true);
        m_lampSkeleton->ClearTrack(0);
        m_lampSkeleton->SetAnimation(0, kLampClip, false);
    }
    // This reports the hints and does not add them; Show has already raised the stored count.
    KTData::Event::hint_get e;
    e.get_num = kRewardHints;
    e.get_type = "inlevel_hint";
    KTData::Event::Send(e);
    DelayRefreshHint().Detach();
    m_bIsGetReward = true;
}

tess::Task<> UIWellDonePart::DelayRefreshHint()
{
    co_await tess::Delay(kRefreshDelay);
    // The display catches up only now, after the lamp has had its time on screen.
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingHintCount();
    GetNode().SetActive(false);
}

}  // namespace Tessary2
