/*
 * Runs the lock, fade-in and pulse of the ad break screen. Opening with a lock duration tells the
 * ad manager that an ad is presenting, starts the tweens and starts a timer; the timer's callback
 * then opens both ways out, the tap and the back key. Closing withdraws the report to the ad
 * manager and clears the button's handlers.
 */
#include "game/monetization/UIADBreakForm.h"
#include "game/foundation/NodeLookup.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/TimerComponent.h"
#include "game/monetization/ADMgr.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr float kMaskAlpha = 0.75f;
constexpr float kMaskSeconds = 0.15f;
constexpr float kSignSeconds = 0.01f;
constexpr float kShakeSeconds = 1.5f, kShakeStrength = 0.15f, kShakeRandomness = 90;
constexpr int kShakeVibrato = 6;

}  // namespace

void UIADBreakForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_button = GetNode().GetComponent<tess::Button>();
    // Later uses check these pointers for null, so a layout without one of the children still
    // opens.
    m_imageMask = FindDeepComponent<tess::Image>(GetNode(), "Mask");
    m_imageLoading = FindDeepComponent<tess::Image>(GetNode(), "Loading");
    m_textLoading = FindDeepComponent<tess::Text>(GetNode(), "LoadingText");
}

void UIADBreakForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    const float* lock = userData.ValueAs<float>();
    if (!lock) return;
    m_bCanCloseByAndroidBack = false;
    m_fLockDuration = *lock;
    ADMgr::S().SetAdIsPresenting(true);
    if (m_imageMask) {
        m_imageMask->SetColor({0, 0, 0, 0});
        tess::Tween::Color(*m_imageMask, {0, 0, 0, kMaskAlpha}, kMaskSeconds);
    }
    for (tess::Graphic* sign :
         {static_cast<tess::Graphic*>(m_imageLoading), static_cast<tess::Graphic*>(m_textLoading)}) {
        if (!sign) continue;
        // The sign starts as transparent white, and the shake is started by the fade's completion,
        // 0.01 s later, so it does not run on an invisible sign.
        sign->SetColor({1, 1, 1, 0});
        tess::Node* node = &sign->GetNode();
        tess::Tween::Color(*sign, {1, 1, 1, 1}, kSignSeconds).OnComplete([node] {
            tess::Tween::ShakeScale(*node, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
        });
    }
    // A lock from an earlier open must not end this one early.
    if (m_timer) m_timer->Cancel();
    if (GameEntry::Timer)
        m_timer = GameEntry::Timer->Register(m_fLockDuration, [this] { OnLockEnded(); }, nullptr, false, true, this);
}

void UIADBreakForm::OnLockEnded()
{
    m_timer.reset();
    if (m_button) {
        // Removing before adding keeps a single subscription, so one tap calls Close once even if
        // a handler was still registered.
        m_button->onClick.Remove(this, &UIADBreakForm::OnClickButton);
        m_button->onClick.Add(this, &UIADBreakForm::OnClickButton);
    }
    m_bCanCloseByAndroidBack = true;
}

void UIADBreakForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    ADMgr::S().SetAdIsPresenting(false);
    if (m_button) m_button->onClick.Clear();
}

void UIADBreakForm::OnDestroy()
{
    VexoFormEx::OnDestroy();
    // The callback holds a bare this, so a running timer is cancelled before the form goes; after
    // OnQuit it is only released.
    if (m_timer && !m_bQuitApplication) m_timer->Cancel();
    m_timer.reset();
}

}  // namespace Tessary2
