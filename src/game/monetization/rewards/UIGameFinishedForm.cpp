/*
 * Chooses one of two reward panels for a finished level and passes the end of the reward on to the
 * opener. OnOpen fills a panel, OnInAnimCompleted starts the one that is active, and the panel
 * reports back through OnAddRewardCompleted, which closes the form. The opener's callback then
 * runs once, from whichever comes first: a timer, the end of the closing or the form's
 * destruction.
 */
#include "game/monetization/rewards/UIGameFinishedForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/TimerComponent.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/rewards/RewardEvents.h"
#include "game/monetization/rewards/UIFinishedHighRewardPart.h"
#include "game/monetization/rewards/UIFinishedNormalRewardPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"

namespace Tessary2 {

namespace {
// The same number as the normal panel's own placement; here it serves the "should show" event.
constexpr int kNormalPlacement = 103;
constexpr int kHighPlacement = 107;
constexpr float kCloseCallbackSeconds = 0.5f;
constexpr float kFadeOutSeconds = 0.3f;
constexpr float kCloseBlockSeconds = 0.5f;
}  // namespace

void UIGameFinishedForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    if (tess::Node* n = root.FindDeep("High")) m_highRewardPart = n->GetComponent<UIFinishedHighRewardPart>();
    if (tess::Node* n = root.FindDeep("Normal")) m_normalRewardPart = n->GetComponent<UIFinishedNormalRewardPart>();
    root.GetComponentsInChildren(m_skeletonViews, true);
}

void UIGameFinishedForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Both panels start hidden, because OnInAnimCompleted tells which one was chosen by its node
    // being active.
    if (m_highRewardPart) m_highRewardPart->GetNode().SetActive(false);
    if (m_normalRewardPart) m_normalRewardPart->GetNode().SetActive(false);
    // OnClose fades these groups to 0, so a form that is opened again has to restore them.
    for (auto* view : m_skeletonViews)
        if (auto* group = view->GetNode().GetComponent<tess::CanvasGroup>()) group->SetAlpha(1);
    m_bRewardCompleted = false;
    auto* param = userData.As<OpenGameFinishedFormParam>();
    int reward = param ? param->Reward : 0;
    std::shared_ptr<LevelData> level = param ? param->LevelData : nullptr;
    m_onCloseCallBack = param ? param->CloseCallBack : nullptr;

    auto& ads = ADMgr::S();
    // Whether enough wins have passed since the last high reward: with 12 wins, the last at 7 and
    // an interval of 5, 12 - 7 >= 5 holds; at 11 wins it does not.
    auto due = [&ads] {
        int wins = GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0;
        int last = GameEntry::DataManager ? GameEntry::DataManager->LastGetHighRewardWinRound() : 0;
        return wins - last >= ads.GetResultBoxAppearInterval();
    };
    if (due()) ads.QueryForAVideo(kHighPlacement);
    // The high panel needs a video that is ready as well as the interval. When one of them is
    // lacking, the normal panel takes this opening and the interval is checked again at the next.
    if (ads.AskForAVideo(kHighPlacement, true) && due() && m_highRewardPart) {
        m_highRewardPart->SetData(reward, level, [this] { OnAddRewardCompleted(); });
        RewardEvents::ShouldShow(kHighPlacement);
        RewardEvents::ButtonShow(kHighPlacement, "highlight");
        return;
    }
    RewardEvents::ShouldShow(kNormalPlacement);
    if (m_normalRewardPart) m_normalRewardPart->SetData(reward, level, [this] { OnAddRewardCompleted(); });
}

void UIGameFinishedForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    if (m_highRewardPart && m_highRewardPart->GetNode().ActiveSelf())
        m_highRewardPart->PlayStartAnim().Detach();
    else if (m_normalRewardPart && m_normalRewardPart->GetNode().ActiveSelf())
        m_normalRewardPart->PlayStartAnim().Detach();
}

void UIGameFinishedForm::OnAddRewardCompleted()
{
    // A panel can report twice, for example when a tap ends the opening while its coin clip is
    // still playing. Without this, OnLevelUp and the close would run again.
    if (m_bRewardCompleted) return;  // once an opening
    m_bRewardCompleted = true;
    if (GameEntry::TaskMgr) GameEntry::TaskMgr->OnLevelUp();
    Close();
    if (m_delayCallCloseActionTimer) m_delayCallCloseActionTimer->Cancel();
    // Runs the opener's callback 0.5 s after the claim, unless the form has finished closing by
    // then and has run it already.
    if (GameEntry::Timer)
        m_delayCallCloseActionTimer = GameEntry::Timer->Register(
            kCloseCallbackSeconds, [this] { CallCloseCallbackAction(); }, nullptr, false, false, this);
}

// Safe to reach from several places: the callback is taken out before it runs, so later calls find
// it empty. The timer is cancelled too, as it has nothing left to do.
void UIGameFinishedForm::CallCloseCallbackAction()
{
    if (m_delayCallCloseActionTimer) m_delayCallCloseActionTimer->Cancel();
    m_delayCallCloseActionTimer.reset();
    if (auto callback = std::exchange(m_onCloseCallBack, {})) callback();
}

void UIGameFinishedForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    for (auto* view : m_skeletonViews) {
        auto* group = view->GetNode().GetComponent<tess::CanvasGroup>();
        if (!group) continue;
        // The fade starts from full alpha, whatever an earlier tween left.
        group->SetAlpha(1);
        tess::Tween::Alpha(*group, 0, kFadeOutSeconds).SetLink(*this);
    }
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kCloseBlockSeconds);
}

void UIGameFinishedForm::OnCloseFinished()
{
    // Runs the callback now if the timer has not; the panels then drop their pending restore and
    // video listener.
    CallCloseCallbackAction();
    if (m_highRewardPart) m_highRewardPart->OnCloseFinished();
    if (m_normalRewardPart) m_normalRewardPart->OnCloseFinished();
}

void UIGameFinishedForm::OnDestroy()
{
    VexoFormEx::OnDestroy();
    // The last chance for the callback: a form destroyed before its closing finished still answers
    // its opener.
    CallCloseCallbackAction();
}

}  // namespace Tessary2
