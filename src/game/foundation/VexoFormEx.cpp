/*
 * Runs a form through opening, pausing, resuming and closing with optional animations, and handles
 * the back key and event subscriptions. OnOpen and OnResume first settle a close or pause still
 * animating, then play an in-animation that ends in OnInAnimCompleted. OnPause and OnClose cut
 * short the in-animation state and hold back the base class's call until the out-animation's
 * callback. The playing and pending flags tie these steps together, so each path that starts or
 * interrupts an animation must keep them current.
 */
#include "game/foundation/VexoFormEx.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/input/EventSystem.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EventSubscriber.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr float kZoomInStartScale = 0.8f;
constexpr float kZoomOutEndScale = 0.6f;
constexpr float kBackKeyBlockSeconds = 0.5f;

// Matches exact, case-sensitive names; an empty result lets the caller raise the error with the
// offending text.
std::optional<VexoFormEx::AnimType> ParseAnimType(const std::string& v)
{
    using A = VexoFormEx::AnimType;
    if (v == "None") return A::None;
    if (v == "Fade") return A::Fade;
    if (v == "Zoom") return A::Zoom;
    if (v == "LeftToRight") return A::LeftToRight;
    if (v == "RightToLeft") return A::RightToLeft;
    return std::nullopt;
}
}  // namespace

VexoFormEx::VexoFormEx() = default;
VexoFormEx::~VexoFormEx() = default;

bool VexoFormEx::SetAttribute(const std::string& name, const std::string& value)
{
    // Parses before assigning, so an unknown name throws and leaves the field as it was.
    auto anim = [&](AnimType& field) {
        auto t = ParseAnimType(value);
        if (!t) tess::Throw(tess::ErrorKind::Argument, "VexoFormEx", "unknown animation \"" + value + "\"");
        field = *t;
        return true;
    };
    if (name == "open") return anim(m_openAnimType);
    if (name == "close") return anim(m_closeAnimType);
    if (name == "resume") return anim(m_resumeAnimType);
    if (name == "pause") return anim(m_pauseAnimType);
    if (name == "duration") {
        // stof throws on text that does not start with a number.
        m_fAnimDuration = std::stof(value);
        return true;
    }
    if (name == "banner") {
        if (value == "None")
            m_bannerPosition = BannerPosition::None;
        else if (value == "Top")
            m_bannerPosition = BannerPosition::Top;
        else if (value == "Bottom")
            m_bannerPosition = BannerPosition::Bottom;
        else
            tess::Throw(tess::ErrorKind::Argument, "VexoFormEx", "unknown banner position \"" + value + "\"");
        return true;
    }
    if (name == "longScreen") {
        static const std::pair<const char*, FixLongScreenType> kinds[] = {{"None", FixLongScreenType::None},
                                                                          {"Bottom", FixLongScreenType::Bottom},
                                                                          {"Top", FixLongScreenType::Top},
                                                                          {"Full", FixLongScreenType::Full},
                                                                          {"TopFill", FixLongScreenType::TopFill}};
        // The comma expression stores the match and then returns true.
        for (auto& [n, k] : kinds)
            if (value == n) return m_fixLongScreenLongScreenType = k, true;
        tess::Throw(tess::ErrorKind::Argument, "VexoFormEx", "unknown long-screen fix \"" + value + "\"");
    }
    // Names not handled above are left to the base class.
    return VexoForm::SetAttribute(name, value);
}

// -- life --

void VexoFormEx::OnInit(const tess::UserData& userData)
{
    VexoForm::OnInit(userData);
    m_canvasGroup = GetNode().GetOrAddComponent<tess::CanvasGroup>();
    m_rectTransform = &GetNode();
    FixLongScreenX();
    FixBanner();
}

void VexoFormEx::OnDestroy()
{
    // The completion callbacks capture this, so the tweens carrying them must be stopped before
    // the form goes away.
    tess::Tween::KillById(TweenId());
    // The scene may be going: ask for what still exists rather than trusting the handles.
    if (auto* events = tess::Framework::Get<tess::EventComponent>(); events && m_waitingForFirstWin)
        events->Unsubscribe(FixBannerEventArgs::EventId(), tess::EventHandler(this, &VexoFormEx::OnFixBannerEvent));
    if (auto* iap = m_purchaseSource.Get()) iap->eventPurchaseSuccessed.Remove(this, &VexoFormEx::OnIapPurchaseSucceed);
    if (m_eventSubscriber) {
        m_eventSubscriber->UnSubscribeAll();
        tess::ReferencePool::Release(std::move(m_eventSubscriber));
    }
    VexoForm::OnDestroy();
}

// Made on first use and then kept, so that tweens started at different times can all be found
// under one id, such as "Shop#3".
const std::string& VexoFormEx::TweenId()
{
    // Instances of a form that allows several share its name: the id tells them apart, so that one
    // going away does not stop another's transition.
    if (m_tweenId.empty()) m_tweenId = GetNode().Name() + "#" + std::to_string(++s_tweenIds);
    return m_tweenId;
}

void VexoFormEx::Close()
{
    // Does nothing when the UI component is gone or no longer counts this form as valid.
    if (GameEntry::UI && GetUIForm() && GameEntry::UI->IsValidUIForm(GetUIForm()))
        UIExtension::CloseUIForm(GameEntry::UI, this);
}

// -- transitions --

void VexoFormEx::SetPauseFormPermission(bool allowed)
{
    if (GameEntry::DataManager) GameEntry::DataManager->SetIsCanOpenPauseForm(allowed);
}

// Clears the in-animation flags for a form that is paused or closed midway. OnInAnimCompleted is
// not called on this path, so the pause-form permission withheld at the start is given back here.
void VexoFormEx::EndInAnimEarly()
{
    if (!m_bPlayingOpenAnim && !m_bPlayingResumeAnim) return;
    m_bPlayingOpenAnim = false;
    m_bPlayingResumeAnim = false;
    SetPauseFormPermission(true);
}

// Settles an unfinished out-animation before the form is shown again. A pending close is carried
// through, so that the base class sees the close before the next open; a pending pause is simply
// dropped, with no call to OnPauseFinished.
void VexoFormEx::EndPendingTransition()
{
    if (m_closePending) {
        // The animation may have run on either the form or its zoom node, so both are cleared.
        KillTweensOf(m_rectTransform);
        KillTweensOf(GetZoomRectTransform());
        FinishClose(m_closePendingShutdown, m_closePendingUserData);
    }
    if (m_pausePending) {
        KillTweensOf(m_rectTransform);
        KillTweensOf(GetZoomRectTransform());
        m_pausePending = false;
        SetRaycastEnabled(true);
    }
}

void VexoFormEx::FinishClose(bool isShutdown, const tess::UserData& userData)
{
    // Cleared before the calls below, so that anything they trigger no longer sees a close
    // pending.
    m_closePending = false;
    m_closePendingUserData = {};
    SetRaycastEnabled(true);
    VexoForm::OnClose(isShutdown, userData);
    OnCloseFinished();
}

void VexoFormEx::OnOpen(const tess::UserData& userData)
{
    // Must precede the base OnOpen: a reopened form may still be playing its close.
    EndPendingTransition();
    // Tries the banner layout again on opening when it has not been applied yet and at least one
    // game has been won.
    if (m_bannerPosition != BannerPosition::None && m_fixedBannerType == FixedBannerType::None &&
        GameEntry::DataManager && GameEntry::DataManager->TotalGameWinCount() >= 1)
        FixBanner();
    VexoForm::OnOpen(userData);
    m_bPlayingOpenAnim = true;
    if (m_openAnimType != AnimType::None) SetPauseFormPermission(false);
    // A slide-out leaves the form a full width to the side, so it is brought back before showing.
    if (m_rectTransform) m_rectTransform->EditRect().anchoredPosition.x = 0;
    // With no animation there is no tween to report completion, so the end state is set and
    // OnInAnimCompleted called directly.
    if (m_openAnimType == AnimType::None) {
        m_bPlayingOpenAnim = false;
        if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
        SetRaycastEnabled(true);
        OnInAnimCompleted();
        return;
    }
    PlayInAnim(m_openAnimType);
}

void VexoFormEx::OnResume()
{
    EndPendingTransition();
    VexoForm::OnResume();
    // An opening animation already under way is left to finish rather than being restarted as a
    // resume.
    if (m_bPlayingOpenAnim) return;
    m_bPlayingResumeAnim = true;
    if (m_resumeAnimType == AnimType::None) {
        m_bPlayingResumeAnim = false;
        // Undoes what a pause animation may have left behind: a faded group or a shifted form.
        if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
        if (m_rectTransform) m_rectTransform->EditRect().anchoredPosition.x = 0;
        OnInAnimCompleted();
        return;
    }
    SetPauseFormPermission(false);
    PlayInAnim(m_resumeAnimType);
}

void VexoFormEx::OnPause()
{
    // Comes first, so that the flags and the pause-form permission are settled before the
    // out-animation replaces the in-animation.
    EndInAnimEarly();
    if (m_pauseAnimType == AnimType::None) {
        OnPauseFinished();
        return;
    }
    m_pausePending = true;
    // The base OnPause waits for the callback, so the form counts as paused only after its
    // animation. If EndPendingTransition steps in first, the flag is cleared there instead.
    PlayOutAnim(m_pauseAnimType, [this] {
        m_pausePending = false;
        OnPauseFinished();
    });
}

void VexoFormEx::OnPauseFinished()
{
    SetRaycastEnabled(true);
    VexoForm::OnPause();
}

void VexoFormEx::OnClose(bool isShutdown, const tess::UserData& userData)
{
    EndInAnimEarly();
    // A close overrides a pause still under way.
    m_pausePending = false;
    if (m_closeAnimType == AnimType::None) {
        // Here OnCloseFinished runs before the base OnClose; after an animation, FinishClose calls
        // them the other way round.
        OnCloseFinished();
        VexoForm::OnClose(isShutdown, userData);
    } else {
        // Recorded before the animation starts, so that EndPendingTransition can complete the
        // close if the form is opened again meanwhile.
        m_closePending = true;
        m_closePendingShutdown = isShutdown;
        m_closePendingUserData = userData;
        PlayOutAnim(m_closeAnimType, [this] { FinishClose(m_closePendingShutdown, m_closePendingUserData); });
    }
    // A closing form hears no more events, even while its animation plays.
    if (m_eventSubscriber) {
        m_eventSubscriber->UnSubscribeAll();
        tess::ReferencePool::Release(std::move(m_eventSubscriber));
    }
}

// The common end of the in-animations, also called directly when there is none: turns input back
// on, clears both flags and allows the pause form again.
void VexoFormEx::OnInAnimCompleted()
{
    SetRaycastEnabled(true);
    m_bPlayingOpenAnim = false;
    m_bPlayingResumeAnim = false;
    SetPauseFormPermission(true);
}

// -- back key --

void VexoFormEx::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    VexoForm::OnUpdate(elapseSeconds, realElapseSeconds);
    auto* input = tess::EventSystem::Current();
    if (!input || !input->BackPressedThisFrame() || !Visible()) return;
    int64_t frame = tess::Time::FrameCount();
    // One press closes at most one form in a frame. The frame is recorded only after a close, so a
    // form that declines below leaves the press to the others.
    if (s_iLastFrameCount == frame) return;
    // The key is ignored while the form is still animating in.
    if (m_bPlayingOpenAnim || m_bPlayingResumeAnim) return;
    if (!Utilities::MouseNone()) return;
    if (GameEntry::UI) {
        auto* ad = GameEntry::UI->GetUIGroup(EnumUIGroupName(EnumUIGroup::AD));
        bool inAd = GetUIForm() && GetUIForm()->GetUIGroup() == ad;
        // While the AD group holds forms, only a form in that group may answer the key.
        if (ad && ad->UIFormCount() > 0 && !inAd) return;
    }
    if (!GetCanAndroidBackCloseForm()) return;
    if (GameEntry::BuiltinData && GameEntry::BuiltinData->IsEventsBlocking()) return;
    CloseByAndroidBack();
    s_iLastFrameCount = frame;
}

void VexoFormEx::CloseByAndroidBack()
{
    // Blocks events for half a second before closing; OnUpdate refuses the back key while events
    // are blocked.
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kBackKeyBlockSeconds);
    Close();
}

void VexoFormEx::PlayUISound(int uiSoundId) { SoundExtension::PlayUISound(GameEntry::Sound, uiSoundId); }

// -- subscriptions --

void VexoFormEx::Subscribe(int id, const tess::EventHandler& handler)
{
    // Created on first need. OnClose releases the subscriber, so a form that is opened again must
    // subscribe again.
    if (!m_eventSubscriber) m_eventSubscriber = EventSubscriber::Create(this);
    m_eventSubscriber->Subscribe(id, handler);
}

void VexoFormEx::UnSubscribe(int id, const tess::EventHandler& handler)
{
    if (m_eventSubscriber) m_eventSubscriber->UnSubscribe(id, handler);
}

// Drops the subscriptions but keeps the subscriber for later use, unlike OnClose.
void VexoFormEx::UnSubscribeAll()
{
    if (m_eventSubscriber) m_eventSubscriber->UnSubscribeAll();
}

// -- animations --

void VexoFormEx::KillTweensOf(tess::Node* node)
{
    if (node) tess::Tween::KillTweensOf(*node);
    if (m_canvasGroup) tess::Tween::KillTweensOf(*m_canvasGroup);
}

void VexoFormEx::PlayInAnim(AnimType type)
{
    switch (type) {
    case AnimType::Fade: DoFadeInAnim(); break;
    case AnimType::Zoom: DoZoomInAnim(); break;
    case AnimType::LeftToRight: DoLeftToRightInAnim(); break;
    case AnimType::RightToLeft: DoRightToLeftInAnim(); break;
    // Never reaches OnInAnimCompleted, so callers handle None themselves before coming here.
    case AnimType::None: break;
    }
}

void VexoFormEx::PlayOutAnim(AnimType type, std::function<void()> onFinished)
{
    switch (type) {
    case AnimType::Fade: DoFadeOutAnim(std::move(onFinished)); break;
    case AnimType::Zoom: DoZoomOutAnim(std::move(onFinished)); break;
    case AnimType::LeftToRight: DoLeftToRightOutAnim(std::move(onFinished)); break;
    case AnimType::RightToLeft: DoRightToLeftOutAnim(std::move(onFinished)); break;
    // Drops onFinished without calling it; OnPause and OnClose deal with None beforehand.
    case AnimType::None: break;
    }
}

void VexoFormEx::DoFadeInAnim()
{
    if (!m_canvasGroup || !m_rectTransform) return;
    KillTweensOf(m_rectTransform);
    // Input stays off until OnInAnimCompleted turns it on again.
    SetRaycastEnabled(false);
    m_canvasGroup->SetAlpha(0);
    tess::Tween::Alpha(*m_canvasGroup, 1, m_fAnimDuration)
        .SetEase(tess::Ease::Linear)
        .SetId(TweenId())
        .OnComplete([this] { OnInAnimCompleted(); });
}

void VexoFormEx::DoZoomInAnim()
{
    tess::Node* zoom = GetZoomRectTransform();
    if (!m_canvasGroup || !zoom) return;
    KillTweensOf(zoom);
    SetRaycastEnabled(false);
    m_canvasGroup->SetAlpha(0);
    zoom->EditRect().scale = glm::vec2(kZoomInStartScale);
    // Only the scale tween below carries the callback, so completion is reported once although two
    // tweens run.
    tess::Tween::Alpha(*m_canvasGroup, 1, m_fAnimDuration).SetEase(tess::Ease::Linear);
    tess::Tween::Scale(*zoom, 1, m_fAnimDuration).SetEase(m_zoomInAnimationCurve).SetId(TweenId()).OnComplete([this] {
        OnInAnimCompleted();
    });
}

void VexoFormEx::DoLeftToRightInAnim()
{
    if (!m_canvasGroup || !m_rectTransform) return;
    KillTweensOf(m_rectTransform);
    SetRaycastEnabled(false);
    // An earlier fade may have left the group transparent, and this slide does not animate alpha.
    m_canvasGroup->SetAlpha(1);
    // Starts one form width to the left: a form 1080 wide moves from -1080 to 0.
    m_rectTransform->EditRect().anchoredPosition.x = -m_rectTransform->Size().x;
    tess::Tween::AnchorPosX(*m_rectTransform, 0, m_fAnimDuration).SetId(TweenId()).OnComplete([this] {
        OnInAnimCompleted();
    });
}

void VexoFormEx::DoRightToLeftInAnim()
{
    if (!m_canvasGroup || !m_rectTransform) return;
    KillTweensOf(m_rectTransform);
    SetRaycastEnabled(false);
    m_canvasGroup->SetAlpha(1);
    // The mirror image: starts one width to the right and moves left to 0.
    m_rectTransform->EditRect().anchoredPosition.x = m_rectTransform->Size().x;
    tess::Tween::AnchorPosX(*m_rectTransform, 0, m_fAnimDuration).SetId(TweenId()).OnComplete([this] {
        OnInAnimCompleted();
    });
}

void VexoFormEx::DoFadeOutAnim(std::function<void()> onFinished)
{
    if (!m_canvasGroup) return;
    KillTweensOf(m_rectTransform);
    // Starts from full opacity even when a fade-in was cut short.
    m_canvasGroup->SetAlpha(1);
    tess::Tween::Alpha(*m_canvasGroup, 0, m_fAnimDuration)
        .SetEase(tess::Ease::Linear)
        .SetId(TweenId())
        .OnComplete(std::move(onFinished));
}

void VexoFormEx::DoZoomOutAnim(std::function<void()> onFinished)
{
    tess::Node* zoom = GetZoomRectTransform();
    if (!m_canvasGroup || !zoom) return;
    KillTweensOf(zoom);
    m_canvasGroup->SetAlpha(1);
    // Resets the scale first, since an interrupted zoom-in may have left it anywhere from 0.8 up.
    zoom->EditRect().scale = glm::vec2(1);
    tess::Tween::Alpha(*m_canvasGroup, 0, m_fAnimDuration).SetEase(tess::Ease::Linear);
    tess::Tween::Scale(*zoom, kZoomOutEndScale, m_fAnimDuration)
        .SetEase(tess::Ease::InBack)
        .SetId(TweenId())
        .OnComplete(std::move(onFinished));
}

void VexoFormEx::DoLeftToRightOutAnim(std::function<void()> onFinished)
{
    if (!m_canvasGroup || !m_rectTransform) return;
    KillTweensOf(m_rectTransform);
    SetRaycastEnabled(false);
    m_canvasGroup->SetAlpha(1);
    m_rectTransform->EditRect().anchoredPosition.x = 0;
    // Leaves on the right, carrying on the direction of the matching in-animation; the form stays
    // there until OnOpen or a later transition moves it back.
    tess::Tween::AnchorPosX(*m_rectTransform, m_rectTransform->Size().x, m_fAnimDuration)
        .SetId(TweenId())
        .OnComplete(std::move(onFinished));
}

void VexoFormEx::DoRightToLeftOutAnim(std::function<void()> onFinished)
{
    if (!m_canvasGroup || !m_rectTransform) return;
    KillTweensOf(m_rectTransform);
    SetRaycastEnabled(false);
    m_canvasGroup->SetAlpha(1);
    m_rectTransform->EditRect().anchoredPosition.x = 0;
    // Leaves on the left: a form 1080 wide ends at -1080.
    tess::Tween::AnchorPosX(*m_rectTransform, -m_rectTransform->Size().x, m_fAnimDuration)
        .SetId(TweenId())
        .OnComplete(std::move(onFinished));
}

}  // namespace Tessary2
