// The base of the game's forms. Plays the open, resume, pause and close animations (the form
// takes no pointer input meanwhile), closes the top form that accepts it on the back key, moves
// the form clear of a display cut-out and of the banner ad, and holds the form's game-event
// subscriptions until it closes. A layout may set `open`, `resume`, `pause`, `close` (None, Fade,
// Zoom, LeftToRight, RightToLeft), `duration`, `banner` (None, Top, Bottom) and `longScreen`
// (None, Bottom, Top, Full, TopFill).
#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "framework/event/EventHandler.h"
#include "game/foundation/VexoForm.h"

#include <functional>
#include <memory>

namespace tess {
class CanvasGroup;
class Node;
}  // namespace tess

namespace Tessary2 {

class EventSubscriber;
class IAPData;
class IAPMgrComponent;

class VexoFormEx : public VexoForm {
public:
    enum class AnimType : int { None = 0, Fade = 1, Zoom = 2, LeftToRight = 3, RightToLeft = 4 };
    enum class FixLongScreenType : int { None = 0, Bottom = 1, Top = 2, Full = 3, TopFill = 4 };
    enum class FixedBannerType : int { None = 0, OffsetMin = 1, OffsetMax = 2, AnchoredPosition = 3 };
    enum class BannerPosition : int { None = 0, Top = 1, Bottom = 2 };

    VexoFormEx();
    ~VexoFormEx() override;

    // Closes this form while the UI component still holds it.
    void Close();

    // Subscriptions that end when the form closes.
    void Subscribe(int id, const tess::EventHandler& handler);
    void UnSubscribe(int id, const tess::EventHandler& handler);
    void UnSubscribeAll();

    // An interface sound by its `EnumUISound` value.
    void PlayUISound(int uiSoundId);

    void FixLongScreenX();
    void FixBanner();
    void UndoFixBanner();

    bool SetAttribute(const std::string& name, const std::string& value) override;

    // -- what a form sets to animate (read when each transition starts) --
    float m_fAnimDuration = 0.3f;
    AnimType m_openAnimType = AnimType::Fade;
    AnimType m_resumeAnimType = AnimType::Fade;
    AnimType m_pauseAnimType = AnimType::Fade;
    AnimType m_closeAnimType = AnimType::Fade;
    tess::Curve m_zoomInAnimationCurve = tess::Curve::Linear();
    FixLongScreenType m_fixLongScreenLongScreenType = FixLongScreenType::None;
    BannerPosition m_bannerPosition = BannerPosition::None;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnPause() override;
    void OnPauseBeforeClosing() override {}
    void OnResume() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDestroy() override;

    // -- what subclasses choose --
    virtual tess::Node* GetFixLongScreenRectTransform() { return m_rectTransform; }
    virtual void OnFixBannerSucceed() {}
    virtual tess::Node* GetFixBannerRectTransform() { return m_rectTransform; }
    virtual bool GetCanAndroidBackCloseForm() { return false; }
    virtual void OnInAnimCompleted();
    virtual void OnPauseFinished();
    virtual void OnCloseFinished() {}
    virtual void CloseByAndroidBack();
    virtual tess::Node* GetZoomRectTransform() { return m_rectTransform; }

    void OnFixBannerEvent(tess::Object* sender, tess::GameEventArgs& e);
    void OnIapPurchaseSucceed(IAPData* iapData);

    void DoFadeInAnim();
    void DoZoomInAnim();
    void DoLeftToRightInAnim();
    void DoRightToLeftInAnim();
    void DoFadeOutAnim(std::function<void()> onFinished);
    void DoZoomOutAnim(std::function<void()> onFinished);
    void DoLeftToRightOutAnim(std::function<void()> onFinished);
    void DoRightToLeftOutAnim(std::function<void()> onFinished);

    tess::Node* m_rectTransform = nullptr;       // the form's root: its own node
    tess::CanvasGroup* m_canvasGroup = nullptr;  // on the form's node
    bool m_bPlayingOpenAnim = false;
    bool m_bPlayingResumeAnim = false;

private:
    void PlayInAnim(AnimType type);
    void PlayOutAnim(AnimType type, std::function<void()> onFinished);
    void KillTweensOf(tess::Node* node);
    // An in-animation cut short gives back what it took.
    void EndInAnimEarly();
    // A new transition first ends the one still playing.
    void EndPendingTransition();
    void FinishClose(bool isShutdown, const tess::UserData& userData);
    void SetPauseFormPermission(bool allowed);
    // The id of this instance's transition tweens: its name and a number of its own.
    const std::string& TweenId();

    std::unique_ptr<EventSubscriber> m_eventSubscriber;
    FixedBannerType m_fixedBannerType = FixedBannerType::None;
    float m_fixedYValue = 0;
    bool m_waitingForFirstWin = false;
    tess::Ref<IAPMgrComponent> m_purchaseSource;  // where the purchase listener is registered
    bool m_closePending = false;
    bool m_closePendingShutdown = false;
    tess::UserData m_closePendingUserData;
    bool m_pausePending = false;
    std::string m_tweenId;

    static inline int64_t s_iLastFrameCount = 0;  // the frame in which a form last closed on the back key
    static inline int s_tweenIds = 0;
};

}  // namespace Tessary2
