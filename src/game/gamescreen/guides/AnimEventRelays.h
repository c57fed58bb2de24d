// Small components that animation assets call by method name at their keyed events, each calling
// back what was stored, or nothing when nothing was. The entry relay's callbacks are set in a
// layout; the photo and shutter relays' by whoever plays those animations.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

#include <functional>

namespace Tessary2 {

class EnterGuideAnimEventHandler final : public tess::Component, public tess::AnimationEventReceiver {
public:
    void OnStartPlay() { OnAnimStart(); }
    // Hides its own object first.
    void OnCompleted();
    void OnAnimationEvent(const tess::ClipEvent& event) override;

    tess::Signal<> OnAnimStart;
    tess::Signal<> OnAnimCompleted;
};

class GetPhotoAnimEventHandler final : public tess::Component, public tess::AnimationEventReceiver {
public:
    using Action = std::function<void()>;
    void SetCallbacks(Action onTakePhotoCompleted, Action onAppearAnimCompleted, Action onTurnBackAnimCompleted,
                      Action onTurnFrontAnimCompleted, Action onFlyDissappearAnimCompleted);
    void OnTakePhotoCompleted() { Call(m_onTakePhotoCompleted); }
    void OnAppearAnimCompleted() { Call(m_onAppearAnimCompleted); }
    void OnTurnBackAnimCompleted() { Call(m_onTurnBackAnimCompleted); }
    void OnTurnFrontAnimCompleted() { Call(m_onTurnFrontAnimCompleted); }
    void OnFlyDissappearAnimCompleted() { Call(m_onFlyDissappearAnimCompleted); }
    void OnAnimationEvent(const tess::ClipEvent& event) override;

private:
    static void Call(const Action& action)
    {
        if (action) action();
    }
    Action m_onTakePhotoCompleted, m_onAppearAnimCompleted, m_onTurnBackAnimCompleted, m_onTurnFrontAnimCompleted,
        m_onFlyDissappearAnimCompleted;
};

class ShutterTimelineEventHandler final : public tess::Component, public tess::AnimationEventReceiver {
public:
    using Action = std::function<void()>;
    void SetShutterQuitCallback(Action quitStart, Action quitHalf, Action quitEnd);
    void OnShutterQuitStart() { Call(m_quitStart); }
    void OnShutterQuitHalf() { Call(m_quitHalf); }
    void OnShutterQuitEnd() { Call(m_quitEnd); }
    void OnAnimationEvent(const tess::ClipEvent& event) override;

private:
    static void Call(const Action& action)
    {
        if (action) action();
    }
    Action m_quitStart, m_quitHalf, m_quitEnd;
};

}  // namespace Tessary2
