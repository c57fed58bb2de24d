/*
 * Runs two picture buttons that pass their clicks to a callback set from outside and play keyframe
 * clips on request. The album button rests on the first frame of its open clip with the player
 * disabled, and each play call enables the player again. The switch-photo button shows either its
 * album image or its arrows: playing a clip swaps to the arrows, and a reset swaps back.
 */
#include "game/menus/widgets/UIAlbumButtons.h"

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/widgets/ArrowsAnimEventHandler.h"

namespace Tessary2 {

// -- the album button --

void UIAlbumButton::OnCreate()
{
    m_animator = GetNode().GetComponent<tess::KeyframePlayer>();
    m_button = GetNode().GetComponent<tess::Button>();
    m_animaTargetTransform = GetNode().FindDeep("AnimTarget");
}

void UIAlbumButton::OnStart()
{
    if (m_button) m_button->onClick.Add(this, &UIAlbumButton::OnClickButton);
    ResetUI();
}

// Does nothing when the player or the clip is absent. Evaluating right after the play call applies
// the first frame at once, which lets ResetUI disable the player straight away and still leave
// that pose showing.
void UIAlbumButton::PlayFromStart(const char* state)
{
    if (!m_animator || !m_animator->HasClip(state)) return;
    m_animator->Play(state, 0, 0);
    m_animator->Evaluate();
}

void UIAlbumButton::ResetUI()
{
    PlayFromStart(kOpenState);
    if (m_animator) m_animator->SetEnabled(false);
}

void UIAlbumButton::PlayOpenAnim()
{
    if (m_animator) m_animator->SetEnabled(true);
    PlayFromStart(kOpenState);
}

void UIAlbumButton::PlayReceptionAnim()
{
    if (m_animator) m_animator->SetEnabled(true);
    PlayFromStart(kReceptionState);
}

void UIAlbumButton::OnClickButton()
{
    if (OnClickAction) OnClickAction();
}

glm::vec2 UIAlbumButton::GetAnimTargetPosition() const
{
    return (m_animaTargetTransform ? *m_animaTargetTransform : GetNode()).WorldPosition();
}

// Only the close-completed event is acted on; other clip events are ignored.
void UIAlbumButton::OnAnimationEvent(const tess::ClipEvent& event)
{
    if (event.name == kCloseCompletedEvent) OnCloseAnimCompleted();
}

// -- the switch-photo button --

void UISwitchPhotoButton::OnCreate()
{
    m_button = GetNode().GetComponent<tess::Button>();
    m_imageAlbum = GetNode().FindDeep("Album");
    m_goAnimTarget = GetNode().FindDeep("Arrows");
    if (m_goAnimTarget) {
        m_animator = m_goAnimTarget->GetComponent<tess::KeyframePlayer>();
        m_animEventHandler = m_goAnimTarget->GetComponent<ArrowsAnimEventHandler>();
    }
    if (m_button) m_button->onClick.Add(this, &UISwitchPhotoButton::OnClickButton);
    // One of two ways back to the album image; the other is the timed reset after the disappear
    // clip.
    if (m_animEventHandler) m_animEventHandler->OnLoopAnimCompleted.Add(this, &UISwitchPhotoButton::ResetUI);
}

void UISwitchPhotoButton::RestartArrows(const char* state)
{
    if (m_imageAlbum) m_imageAlbum->SetActive(false);
    if (m_goAnimTarget) {
        // Switching off first makes the arrows go through a fresh activation even if they were
        // already showing.
        m_goAnimTarget->SetActive(false);
        m_goAnimTarget->SetActive(true);
    }
    if (m_animator && m_animator->HasClip(state)) m_animator->Play(state, 0, 0);
}

void UISwitchPhotoButton::PlayAppearAnim() { RestartArrows(kAppearState); }

void UISwitchPhotoButton::PlayDisappearAnim()
{
    RestartArrows(kDisappearState);
    ResetAfterDisappearing().Detach();
}

tess::Task<> UISwitchPhotoButton::ResetAfterDisappearing()
{
    // Bound to the button: a button destroyed meanwhile is never reset.
    co_await tess::Delay(kDisappearSeconds, tess::TimeKind::Real);
    ResetUI();
}

void UISwitchPhotoButton::ResetUI()
{
    if (m_imageAlbum) m_imageAlbum->SetActive(true);
    if (m_goAnimTarget) m_goAnimTarget->SetActive(false);
}

void UISwitchPhotoButton::OnClickButton()
{
    if (OnClickAction) OnClickAction();
}

}  // namespace Tessary2
