/*
 * Runs the short guides that follow the tutorials. The two tool tips report their opening and
 * closing through SendToolGuideRecord under the same names. The zoom part goes from blocked to
 * dismissable to hidden, driven by two timers and the frame update, with ResetUI as the way out.
 * The bonus spotlights lay their close button over the button passed as user data and, on a tap,
 * close and then carry out that button's click.
 */
#include "game/gamescreen/guides/UIGuideTips.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/app/Application.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/Utilities.h"
#include "game/menus/MenuKit.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr const char* kFingerClip = "animation";

// The primary pointer (mouse button 0 or the first touch) went down this frame.
bool PrimaryPressed()
{
    auto* input = tess::EventSystem::Current();
    return input && input->WentDownThisFrame();
}
}  // namespace

void SendToolGuideRecord(const char* progressName)
{
    KTData::Event::game_progress_record e;
    e.progress_name = progressName;
    e.enter_level_id = GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0;
    KTData::Event::Send(e);
}

// ---- tool tip A ----

void UIGuideTipsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_text = MenuKit::Find<tess::Text>(GetNode(), "Text");
    if (m_text) m_text->SetText(Loc::Get("Leveltips_2"));
}

void UIGuideTipsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    SendToolGuideRecord("tool_guide");
}

void UIGuideTipsForm::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    VexoFormEx::OnUpdate(elapseSeconds, realElapseSeconds);
    if (Visible() && PrimaryPressed()) Close();
}

void UIGuideTipsForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Sent on a shutdown too, and before the base class closes the form.
    SendToolGuideRecord("after_tool_move");
    VexoFormEx::OnClose(isShutdown, userData);
}

// ---- tool tip B ----

void UIGuideTipsBForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_buttonContinue = GetNode().FindDeep("Continue");
    // Continue only closes; the closing record comes from OnClose, so the back key leaves the same
    // one.
    MenuKit::OnClick(m_buttonContinue, *this, [this] { OnClickContinue(); });
}

void UIGuideTipsBForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    SendToolGuideRecord("tool_guide");
}

void UIGuideTipsBForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    SendToolGuideRecord("after_tool_move");
    VexoFormEx::OnClose(isShutdown, userData);
}

// ---- the zoom guide ----

void UIGuideZoomPart::OnCreate() { Bind(); }

// Called from OnCreate, ShowGuideZoomIn and ResetUI, so these work whichever runs first. The
// lookup happens once: a node not found stays null.
void UIGuideZoomPart::Bind()
{
    if (m_bound) return;
    m_bound = true;
    tess::Node& n = GetNode();
    m_goBlocker = n.FindDeep("Blocker");
    m_goLeftGuideAnim = n.FindDeep("LeftGuide");
    m_goRightGuideAnim = n.FindDeep("RightGuide");
}

bool UIGuideZoomPart::LeftShown() const { return m_goLeftGuideAnim && m_goLeftGuideAnim->ActiveSelf(); }

bool UIGuideZoomPart::BlockerShown() const { return m_goBlocker && m_goBlocker->ActiveSelf(); }

void UIGuideZoomPart::ShowGuideZoomIn(glm::vec3 worldPosition)
{
    Bind();
    GetNode().SetActive(true);
    MenuKit::SetActive(m_goBlocker, true);
    if (GameEntry::Timer) {
        tess::Ref<UIGuideZoomPart> self(this);
        // A second show must drop the timers of the first: shown again after 8 s, the old 10 s
        // timer would otherwise end the new guide after 2 s.
        if (m_hideBlockerTimer) GameEntry::Timer->Cancel(m_hideBlockerTimer);
        if (m_stopGuideAnimTimer) GameEntry::Timer->Cancel(m_stopGuideAnimTimer);
        m_hideBlockerTimer = GameEntry::Timer->Register(
            kBlockerSeconds,
            [self] {
                if (self) self->HideBlocker();
            },
            nullptr, false, false, this);
        m_stopGuideAnimTimer = GameEntry::Timer->Register(
            kGuideSeconds,
            [self] {
                if (self) self->StopGuideAnim();
            },
            nullptr, false, false, this);
    }
    // The canvas is the screen, so a world position is already a screen point.
    bool left = worldPosition.x <= Utilities::WorldWidth() * 0.5f;
    // The middle counts as left: on a screen 1080 wide, x = 540 shows the left group and 541 the
    // right one.
    MenuKit::SetActive(m_goLeftGuideAnim, left);
    MenuKit::SetActive(m_goRightGuideAnim, !left);
    if (tess::Node* shown = left ? m_goLeftGuideAnim : m_goRightGuideAnim) {
        auto* finger = shown->GetComponentInChildren<tess::KeyframePlayer>(true);
        // The group is off while its player is reset, and the clip starts only once it is active
        // again, so a repeated show plays from the beginning.
        shown->SetActive(false);
        if (finger) {
            finger->SetToSetupPose();
            finger->ClearTrack(0);
        }
        shown->SetActive(true);
        if (finger) finger->SetAnimation(0, kFingerClip, false);
    }
    for (tess::Node* group : {m_goLeftGuideAnim, m_goRightGuideAnim})
        if (group) group->SetWorldPosition({worldPosition.x, worldPosition.y});
}

// Reached from a press and from the 10 s timer, in which case it cancels the very timer that is
// firing. Dropping both pointers keeps the next show from cancelling old timers.
void UIGuideZoomPart::ResetUI()
{
    Bind();
    GetNode().SetActive(false);
    if (GameEntry::Timer) {
        if (m_hideBlockerTimer) GameEntry::Timer->Cancel(m_hideBlockerTimer);
        if (m_stopGuideAnimTimer) GameEntry::Timer->Cancel(m_stopGuideAnimTimer);
    }
    m_hideBlockerTimer.reset();
    m_stopGuideAnimTimer.reset();
}

void UIGuideZoomPart::HideBlocker() { MenuKit::SetActive(m_goBlocker, false); }

void UIGuideZoomPart::OnUpdate(float)
{
    // Presses count only once the blocker is gone, normally at 1.2 s: one at 1 s is ignored, one
    // at 1.3 s ends the guide.
    if (!GetNode().ActiveInScene() || BlockerShown()) return;
    if (PrimaryPressed()) ResetUI();
}

// ---- the daily-bonus spotlights ----

void UIBonusGuideStep1From::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_buttonClose = GetNode().FindDeep("Close");
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
}

void UIBonusGuideStep1From::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Cleared first, so user data of another type cannot leave the button of an earlier opening as
    // the target.
    m_targetButton = tess::Ref<MainToggleButton>();
    if (auto* target = userData.As<MainToggleButton>()) {
        if (m_buttonClose) m_buttonClose->SetWorldPosition(target->GetNode().WorldPosition());
        m_targetButton = tess::Ref<MainToggleButton>(target);
    }
}

void UIBonusGuideStep1From::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
    // The button may have gone since the form opened; then the form just closes and no refresh
    // event is fired.
    MainToggleButton* target = m_targetButton.Get();
    if (!target) return;
    // onClick() returns the handler and the second pair of parentheses runs it. The event is fired
    // afterwards, so its listeners come after the handler.
    target->onClick()();
    if (GameEntry::Event) GameEntry::Event->Fire(this, RefreshDailyBonusGuideStateEventArgs::Create());
}

void UIBonusGuideStep2From::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_buttonClose = GetNode().FindDeep("Close");
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
}

void UIBonusGuideStep2From::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    m_targetButton = tess::Ref<tess::Button>();
    if (auto* target = userData.As<tess::Button>()) {
        if (m_buttonClose) m_buttonClose->SetWorldPosition(target->GetNode().WorldPosition());
        m_targetButton = tess::Ref<tess::Button>(target);
    }
}

void UIBonusGuideStep2From::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
    if (tess::Button* target = m_targetButton.Get()) target->onClick();
    // Set even when the target is gone, unlike the event of step 1, and after the target's
    // handler, which runs before this call marks the guide as done.
    if (GameEntry::DataManager) GameEntry::DataManager->DailyBonusData().SetHasBonusGuided(true);
}

}  // namespace Tessary2
