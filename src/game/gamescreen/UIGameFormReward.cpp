// The in-level reward chest: the box of a placed reward piece flies to the chest button, whose
// video opens the chest form. The chest is offered once per reward piece, whatever the video does.
#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "game/analytics/KTDataEvent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/monetization/ADMgr.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Tessary2 {

namespace {
// Flies the box of a placed reward piece along a curve to the chest button, then lets a watched
// video open the chest form. The event handler starts the flight, the landing swaps the flying box
// for the button, and a tap hides the button before the video is requested. Path and box scale are
// separate tweens, one stopped by id and the other by its target, so both must be killed to end a
// flight.
constexpr int kChestPlacement = 108;
constexpr float kFlightSeconds = 1;
constexpr float kBendPerUnit = 500.0f / 1000.0f;
constexpr const char* kJumpClip = "jump2";
constexpr const char* kFlightId = "UIGameFormChestFlight";
}  // namespace

void UIGameForm::BindRewardChest() { m_buttonPlayingReward->onClick.Add(this, &UIGameForm::OnClickPlayingReward); }

void UIGameForm::ResetRewardChest()
{
    tess::Tween::KillById(kFlightId);
    tess::Tween::KillTweensOf(*m_playingRewardFlyBox);
    m_playingRewardFly->SetActive(false);
    m_buttonPlayingReward->GetNode().SetActive(false);
}

void UIGameForm::OnShowPlayingRewardSkeletonAnim(tess::Object*, tess::GameEventArgs& e)
{
    auto* args = dynamic_cast<ShowPlayingRewardSkeletonAnimEventArgs*>(&e);
    if (!args) return;
    PlayPlayingRewardSkeletonAnim(args->WorldPosition, args->WorldScale);
}

// Bends the path by half its length, downwards if it is mostly horizontal and to the right
// otherwise. From (0,0) to (600,800) the distance is 1000 and the bend 500; the vertical part is
// larger, so the middle (300,400) moves to (800,400).
glm::vec3 UIGameForm::PlayingRewardControlPoint(glm::vec3 start, glm::vec3 end)
{
    float bend = glm::distance(start, end) * kBendPerUnit;
    glm::vec3 middle = (start + end) * 0.5f;
    if (std::abs(end.x - start.x) > std::abs(end.y - start.y)) return middle + bend * glm::vec3(0, -1, 0);
    return middle + bend * glm::vec3(1, 0, 0);
}

void UIGameForm::PlayPlayingRewardSkeletonAnim(glm::vec3 start, glm::vec3 startScale)
{
    KTData::Event::ad_should_show shown;
    shown.ad_position = kChestPlacement;
    shown.ad_type = "rewardedvideo";
    KTData::Event::Send(shown);

    // A second reward piece may arrive during a flight. The old path tween would pull the box back
    // to its own curve and report a landing of its own.
    tess::Tween::KillById(kFlightId);
    tess::Tween::KillTweensOf(*m_playingRewardFlyBox);
    m_buttonPlayingReward->GetNode().SetActive(false);
    m_playingRewardFly->SetActive(true);
    m_playingRewardFly->SetWorldPosition({start.x, start.y});

    glm::vec2 target = m_buttonPlayingReward->GetNode().WorldPosition();
    glm::vec3 end(target, 0);
    glm::vec3 control = PlayingRewardControlPoint(start, end);
    // The tween's step runs in later frames, so it holds a checked reference and does nothing once
    // the node is gone.
    tess::Ref<tess::Node> fly(m_playingRewardFly);
    tess::Tween::Value(0, 1, kFlightSeconds,
                       [fly, start, control, end](float t) {
                           if (!fly) return;
                           glm::vec3 p = Utilities::GetBezierPoint(t, start, control, end);
                           fly->SetWorldPosition({p.x, p.y});
                       })
        .SetEase(tess::Ease::OutCubic)
        .SetId(kFlightId)
        .SetLink(*this)
        .OnComplete([this] { OnPlayingRewardLanded(); });

    m_playingRewardFlyBox->EditRect().scale = {startScale.x, startScale.y};
    // Uses the same duration and easing as the path, so the box reaches full size just as it
    // lands.
    tess::Tween::Scale(*m_playingRewardFlyBox, 1, kFlightSeconds).SetEase(tess::Ease::OutCubic);
}

void UIGameForm::OnPlayingRewardLanded()
{
    m_playingRewardFly->SetActive(false);
    m_buttonPlayingReward->GetNode().SetActive(true);
    if (m_playingRewardAnim) m_playingRewardAnim->SetAnimation(1, kJumpClip, false);
    KTData::Event::reward_button_show e;
    e.ad_position = kChestPlacement;
    e.button_state = "highlight";
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_button_show:highlight");
}

void UIGameForm::OnClickPlayingReward()
{
    if (!Utilities::IsSingleTouch() || m_bGameFinished) return;
    GameEntry::BuiltinData->BlockEvents(0.3f);
    // Hidden before the video is requested, so a failed or cancelled video does not bring the
    // button back.
    m_buttonPlayingReward->GetNode().SetActive(false);
    KTData::Event::reward_ad_click e;
    e.ad_position = kChestPlacement;
    e.button_state = "highlight";
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_ad_click:highlight");
    ADMgr& ads = ADMgr::S();
    ads.CleanQueryADIDAskResult(kChestPlacement);
    // A listener left from an earlier request is taken off first, so one video does not report
    // twice.
    ads.RemoveRewardVideoListener(kChestPlacement);
    // If the video does not start, no listener is added and nothing further happens.
    if (!ads.ShowVideoAD(kChestPlacement, true)) return;
    // The form may be gone by the time the video ends, so the callback checks this reference
    // before using it.
    tess::Ref<UIGameForm> self(this);
    ads.AddRewardVideoListener(kChestPlacement, [self](bool result, EnumAdType type) {
        if (self) self->OnVideoDismissPlayingReward(result, static_cast<int>(type));
    });
}

void UIGameForm::OnVideoDismissPlayingReward(bool result, int)
{
    // The chest form opens only for a successful video, and not if the game finished or the
    // application began to quit in the meantime.
    if (!result || m_bGameFinished || m_bQuitApplication) return;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGamePlayingRewardForm);
}

}  // namespace Tessary2
