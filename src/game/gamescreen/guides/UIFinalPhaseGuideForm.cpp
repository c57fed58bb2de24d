/*
 * Opening the form copies the first waiting pieces, shows a toast after a pause and schedules the
 * first demonstration. From there the demonstration keeps itself going: PlayGuideAnim looks up
 * where the piece is, runs press, drag and fade, and schedules the next run through
 * ReplayGuideAnim. OnUpdate breaks this cycle on a press and restarts it on release or after a
 * canvas change. The lists of piece ids and copies run in parallel and are filled and emptied
 * together.
 */
#include "game/gamescreen/guides/UIFinalPhaseGuideForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {
constexpr size_t kGuidedPieces = 3;
constexpr float kSkipAfterSeconds = 1.5f;
constexpr float kSetUpSeconds = 1.5f;
constexpr float kToastSeconds = 3;
constexpr float kFirstReplaySeconds = 1;
constexpr float kReplayAfterTouchSeconds = 3;
constexpr float kPressSeconds = 0.4f;
constexpr float kMoveSeconds = 1.5f;
constexpr float kFadeSeconds = 1;
constexpr float kRelayoutSeconds = 0.2f;
}  // namespace

void UIFinalPhaseGuideForm::OnInit(const tess::UserData& userData)
{
    UIGuideFormBase::OnInit(userData);
    if (tess::Node* n = GetNode().FindDeep("Skip")) {
        m_buttonSkipGuide = n->GetComponent<tess::Button>();
        n->SetActive(false);
    }
    if (m_buttonSkipGuide) m_buttonSkipGuide->onClick.Add(this, &UIFinalPhaseGuideForm::OnClickSkipGameGuide);
}

void UIFinalPhaseGuideForm::OnOpen(const tess::UserData& userData)
{
    UIGuideFormBase::OnOpen(userData);
    FixScreen();
    // Hidden again on each opening, as the timer of an earlier opening may have shown it.
    if (m_buttonSkipGuide) m_buttonSkipGuide->GetNode().SetActive(false);
    CrateSelectPieces().Detach();
    if (GameEntry::Timer) {
        tess::Ref<UIFinalPhaseGuideForm> self(this);
        m_showSkipTimer = GameEntry::Timer->Register(
            kSkipAfterSeconds,
            [self] {
                if (self && self->m_buttonSkipGuide) self->m_buttonSkipGuide->GetNode().SetActive(true);
            },
            nullptr, false, false, this);
    }
}

tess::Task<> UIFinalPhaseGuideForm::CrateSelectPieces()
{
    DestroyCopies();
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    if (generator) {
        const std::vector<int>& order = generator->WaitingSelectionPieceIdList();
        // With fewer than three pieces waiting, there are just as many copies as pieces.
        for (size_t i = 0; i < std::min(order.size(), kGuidedPieces); ++i) {
            UIPuzzlePieceActionItem* copy = CreatePieceCopy(order[i]);
            // A piece without a copy is left out of both lists, so that one index still means the
            // same piece in each.
            if (!copy) continue;
            m_guidePieceIds.push_back(order[i]);
            m_puzzlePieceActionItems.push_back(copy);
        }
    }
    if (!co_await WaitDelay(kSetUpSeconds)) co_return;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                            OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get("Leveltips_1"), true, nullptr));
    // Together with the wait above, the first demonstration starts about 2.5 s after opening (1.5
    // + 1).
    ReplayGuideAnim(kFirstReplaySeconds, 0);
}

void UIFinalPhaseGuideForm::ReplayGuideAnim(float delay, int index)
{
    // At most one replay is ever pending: a new request replaces the old one, whatever time that
    // had left.
    CancelReplayGuideAnim();
    if (!GameEntry::Timer) return;
    // No owner: stop, close and destruction cancel it themselves.
    tess::Ref<UIFinalPhaseGuideForm> self(this);
    m_delayPlayGuideAnimTimer = GameEntry::Timer->Register(delay, [self, index] {
        if (self) self->PlayGuideAnim(index).Detach();
    });
}

void UIFinalPhaseGuideForm::CancelReplayGuideAnim()
{
    if (m_delayPlayGuideAnimTimer) m_delayPlayGuideAnimTimer->Cancel();
    m_delayPlayGuideAnimTimer.reset();
}

void UIFinalPhaseGuideForm::StopGuideAnim()
{
    // With the content hidden, a demonstration still in its press wait also ends, at the check
    // that follows that wait.
    if (m_content) m_content->SetActive(false);
    ClearTween();
    CancelReplayGuideAnim();
}

// Returns the centre and the size in world units. The zero pair means that the piece is not to be
// seen in the tray or loose on the board, and PlayGuideAnim relies on that to end the cycle.
std::pair<glm::vec2, glm::vec2> UIFinalPhaseGuideForm::FindPiecePosAndSize(int pieceId) const
{
    UIGameForm* game = GameForm();
    if (!game) return {};
    if (UIPuzzlePieceSelectionPart* tray = game->Tray())
        if (UIPuzzlePieceSelectionItem* cell = tray->CellOf(pieceId); cell && cell->GetNode().ActiveInScene())
            return {cell->Centre(), cell->GetNode().WorldRect().Size()};
    if (UIPuzzleActionAreaPart* board = game->Board())
        for (auto& [id, piece] : board->PieceItems())
            if (id == pieceId && piece && piece->GetNode().ActiveInScene() &&
                piece->PieceStatue() != EnumPuzzlePieceStatue::Finished) {
                tess::Node& node = piece->GetNode();
                return {node.WorldPosition(), node.WorldRect().Size()};
            }
    return {};
}

tess::Task<> UIFinalPhaseGuideForm::PlayGuideAnim(int index)
{
    // The cast turns a negative index into a huge one, so this check turns it away too.
    if (size_t(index) >= m_guidePieceIds.size()) co_return;
    auto [from, size] = FindPiecePosAndSize(m_guidePieceIds[size_t(index)]);
    // Compares the squared length, so a position within 0.00001 of the origin is taken as the zero
    // pair.
    if (glm::dot(from, from) < 1e-10f) {
        StopGuideAnim();  // the piece is in its place
        co_return;
    }
    // Tweens of an earlier run work on the same copy and finger, so they go before either is put
    // back at the start.
    ClearTween();
    if (m_content) m_content->SetActive(true);
    ShowFinger(from);
    if (size_t(index) >= m_puzzlePieceActionItems.size()) co_return;
    UIPuzzlePieceActionItem* copy = m_puzzlePieceActionItems[size_t(index)];
    tess::Node& node = copy->GetNode();
    node.SetActive(true);
    node.SetWorldPosition(from);
    // The copy is reused for each run, so its size and scale are set anew; the size found is in
    // world units and has to be converted first.
    node.EditRect().sizeDelta = LocalSize(size);
    node.EditRect().scale = {1, 1};
    // The player may have touched the screen or the form may have closed during the press, so no
    // drag is built before both are checked.
    if (!co_await WaitDelay(kPressSeconds) || !IsContentShown()) co_return;
    tess::Sequence seq = BuildDragSequence(*copy, from, kMoveSeconds);
    tess::Ref<UIFinalPhaseGuideForm> self(this);
    seq.OnComplete([self] {
        // The copies may be gone by the time the drag ends.
        if (!self || self->m_puzzlePieceActionItems.empty()) return;
        auto* group = self->m_puzzlePieceActionItems[0]->GetNode().GetComponent<tess::CanvasGroup>();
        if (group) tess::Tween::Alpha(*group, 0, kFadeSeconds).SetId(self->m_sTweenId).SetLink(*self);
        auto* finger = self->m_fingerAnim ? self->m_fingerAnim->GetNode().GetComponent<tess::CanvasGroup>() : nullptr;
        // The next run hangs on the finger's fade, so without its group the cycle ends here.
        // Otherwise the next run begins 2 s after the drag: 1 s of fading and 1 s of delay.
        if (!finger) return;
        tess::Tween::Alpha(*finger, 0, kFadeSeconds).SetId(self->m_sTweenId).SetLink(*self).OnComplete([self] {
            if (self) self->ReplayGuideAnim(kFirstReplaySeconds, 0);
        });
    });
}

// Only the skip button counts as UI here; while it is hidden the answer is false, even over other
// controls.
bool UIFinalPhaseGuideForm::IsPointerOverUI() const
{
    auto* input = tess::EventSystem::Current();
    if (!input || !m_buttonSkipGuide || !m_buttonSkipGuide->GetNode().ActiveInScene()) return false;
    tess::Node* skip = &m_buttonSkipGuide->GetNode();
    for (const tess::RaycastResult& hit : input->RaycastAll(Utilities::MousePosition()))
        for (tess::Node* n = hit.node.Get(); n; n = n->Parent())
            if (n == skip) return true;
    return false;
}

void UIFinalPhaseGuideForm::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    UIGuideFormBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GetNode().ActiveInScene()) return;
    // A resized window moved the tray and the board: a demonstration under way starts again,
    // from where the piece now lies, once they have settled.
    bool demonstrating = IsContentShown() && m_fingerAnim && m_fingerAnim->GetNode().ActiveInScene();
    // TakeCanvasChange stands first so that it is called in each active frame, not just during a
    // demonstration.
    if (TakeCanvasChange() && demonstrating) {
        StopGuideAnim();
        ReplayGuideAnim(kRelayoutSeconds, 0);
    }
    if (Utilities::MouseDown()) {
        // A press on skip leaves the demonstration running.
        if (!IsPointerOverUI()) {
            StopGuideAnim();
            CancelReplayGuideAnim();
        }
    } else if (Utilities::MouseUp() && !IsPointerOverUI()) {
        // PlayGuideAnim looks the piece up again when the delay is over, so the next run starts
        // from wherever the player dropped it.
        ReplayGuideAnim(kReplayAfterTouchSeconds, 0);
    }
}

// Only announces the wish to skip; the form does not close itself here.
void UIFinalPhaseGuideForm::OnClickSkipGameGuide() { GameEntry::Event->Fire(this, SkipGameGuideEventArgs::Create({})); }

void UIFinalPhaseGuideForm::DestroyCopies()
{
    for (auto* copy : m_puzzlePieceActionItems)
        if (copy) copy->GetNode().Destroy();
    m_puzzlePieceActionItems.clear();
    m_guidePieceIds.clear();
}

void UIFinalPhaseGuideForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    CancelReplayGuideAnim();
    // The tweens go before the copies they animate are destroyed.
    ClearTween();
    DestroyCopies();
    if (m_showSkipTimer) m_showSkipTimer->Cancel();
    UIGuideFormBase::OnClose(isShutdown, userData);
}

void UIFinalPhaseGuideForm::OnDestroy()
{
    UIGuideFormBase::OnDestroy();
    CancelReplayGuideAnim();
}

}  // namespace Tessary2
