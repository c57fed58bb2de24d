/*
 * The form lays copies of the first tray cells exactly over the real ones and drags copies of two
 * pieces to their places, one after the other, until a press closes it. CrateSelectPieces builds
 * both sets of copies, FollowTray keeps them aligned with the real tray, and PlayGuideAnim runs
 * one drag and chains to the next from its completion. The lists for cells and for dragged pieces
 * are each parallel by index, and m_actionPieceCell links a dragged piece to its cell.
 */
#include "game/gamescreen/guides/UIGuideForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {
constexpr size_t kTrayCopies = 6;
// Counted from 0, so these are the second and third cells.
constexpr size_t kFirstDemonstrated = 1, kLastDemonstrated = 2;  // tray positions
constexpr int kMostDemonstrationsCounted = 2;
constexpr float kPressSeconds = 0.4f;
constexpr float kMoveSeconds = 1.36f;
constexpr float kFadeSeconds = 1;
constexpr float kMovedBy = 0.5f;  // canvas units

void SendProgress(const char* name)
{
    KTData::Event::game_progress_record e;
    e.progress_name = std::string(name);
    // Level 0 is reported when there is no data manager.
    e.enter_level_id = GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0;
    KTData::Event::Send(e);
}

}  // namespace

void UIGuideForm::OnInit(const tess::UserData& userData)
{
    UIGuideFormBase::OnInit(userData);
    m_selectContent = GetNode().FindDeep("SelectContent");
    m_puzzlePieceSelectionItemTemplate = GetNode().FindDeep("CellTemplate");
}

void UIGuideForm::OnOpen(const tess::UserData& userData)
{
    UIGuideFormBase::OnOpen(userData);
    FixScreen();
    SendProgress("pcs_guide");
    if (m_content) m_content->SetActive(true);
    CrateSelectPieces().Detach();
}

tess::Task<> UIGuideForm::CrateSelectPieces()
{
    DestroyCopies();
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    if (!generator || !generator->JigsawPuzzleLayout() || !m_selectContent || !m_puzzlePieceSelectionItemTemplate)
        co_return;
    // The copies lie on the real tray's cells, which show the same first pieces.
    const std::vector<int>& order = generator->WaitingSelectionPieceIdList();
    // A tray with fewer than six waiting pieces gets just as many copies.
    for (size_t i = 0; i < std::min(order.size(), kTrayCopies); ++i) {
        JigsawPuzzlePieceData piece;
        // A piece without data is skipped in both lists, so an entry's index can differ from its
        // place in the order: if the first piece is skipped, entry 0 holds the second. Later code
        // therefore goes through m_cellPieceIds.
        if (!PieceData(order[i], piece)) continue;
        tess::Node* node = m_puzzlePieceSelectionItemTemplate->CloneInto(*m_selectContent);
        node->SetActive(true);
        // The pivot is centred because FollowTray positions the copy by the real cell's centre.
        node->EditRect().pivot = {0.5f, 0.5f};
        auto* cell = node->GetComponent<UIPuzzlePieceSelectionItem>();
        cell->SetData(nullptr, piece, nullptr, nullptr, nullptr, nullptr);
        m_puzzlePieceSelectionItems.push_back(cell);
        m_cellPieceIds.push_back(order[i]);
    }
    // Aligned once now, so that the copies do not spend the first frame elsewhere, and again after
    // the layout, when the rects read below are valid.
    FollowTray();
    if (!co_await WaitFrame() || !GetNode().ActiveInScene()) co_return;  // the copies are laid out
    FollowTray();
    // With two cells only the second is demonstrated, and with a single cell none is.
    for (size_t i = kFirstDemonstrated; i <= kLastDemonstrated && i < m_puzzlePieceSelectionItems.size(); ++i) {
        UIPuzzlePieceActionItem* copy = CreatePieceCopy(m_cellPieceIds[i]);
        // Skipping here leaves all four lists of dragged pieces untouched, so they stay the same
        // length.
        if (!copy) continue;
        tess::Node& cell = m_puzzlePieceSelectionItems[i]->GetNode();
        tess::Node& node = copy->GetNode();
        glm::vec2 size = LocalSize(cell.WorldRect().Size());
        glm::vec2 centre = cell.WorldRect().Center();
        node.SetActive(true);
        node.SetWorldPosition(centre);
        node.EditRect().sizeDelta = size;
        m_puzzlePieceActionItems.push_back(copy);
        m_actionPieceStartPos.push_back(centre);
        m_actionPieceStartSizeDelta.push_back(size);
        m_actionPieceCell.push_back(i);
    }
    PlayGuideAnim(0).Detach();
}

// Fits the copies to the tray as it now lies and renews the stored start of each dragged piece.
// Returns true when one of those starts moved noticeably since the last call, and false when there
// is no tray to follow.
bool UIGuideForm::FollowTray()
{
    UIGameForm* game = GameForm();
    UIPuzzlePieceSelectionPart* tray = game ? game->Tray() : nullptr;
    tess::Node* strip = tray && tray->List() ? &tray->List()->GetNode() : nullptr;
    if (!strip || !m_selectContent || !m_selectContent->Parent()) return false;
    // The copies are clipped where the tray clips its cells.
    tess::Rect view = strip->WorldRect();
    // The lower bound keeps the division below finite when the parent is scaled to zero.
    glm::vec2 parentScale = glm::max(m_selectContent->Parent()->WorldScale(), glm::vec2(1e-4f));
    tess::RectTransform& area = m_selectContent->EditRect();
    // With both anchors on one point, sizeDelta is the size itself, in the parent's units: a view
    // 300 wide under a parent scale of 0.5 needs 600.
    area.anchorMin = area.anchorMax = {0.5f, 0.5f};
    area.pivot = {0.5f, 0.5f};
    area.sizeDelta = view.Size() / parentScale;
    m_selectContent->SetWorldPosition(view.Center());
    for (size_t i = 0; i < m_puzzlePieceSelectionItems.size(); ++i) {
        tess::Node& copy = m_puzzlePieceSelectionItems[i]->GetNode();
        UIPuzzlePieceSelectionItem* real = tray->CellOf(m_cellPieceIds[i]);
        // A piece whose cell the tray is not showing has its copy hidden too.
        bool shown = real && real->GetNode().ActiveInScene();
        copy.SetActive(shown);
        if (!shown) continue;
        tess::Node& cell = real->GetNode();
        // The copy hangs under another parent, so the scale is made up for: a cell at world scale
        // 0.6 under content at 0.5 needs 1.2. The size can then be taken over in the cell's own
        // units.
        copy.EditRect().scale = cell.WorldScale() / glm::max(m_selectContent->WorldScale(), glm::vec2(1e-4f));
        copy.EditRect().sizeDelta = cell.Size();
        copy.SetWorldPosition(real->Centre());
    }
    bool moved = false;
    for (size_t k = 0; k < m_actionPieceCell.size() && k < m_actionPieceStartPos.size(); ++k) {
        tess::Node& cell = m_puzzlePieceSelectionItems[m_actionPieceCell[k]]->GetNode();
        glm::vec2 centre = cell.WorldRect().Center();
        glm::vec2 size = LocalSize(cell.WorldRect().Size());
        // Compared before the stored start is overwritten, so the distance is the step since the
        // last call; 0.5 or less is taken as standing still.
        if (glm::length(centre - m_actionPieceStartPos[k]) > kMovedBy) moved = true;
        m_actionPieceStartPos[k] = centre;
        m_actionPieceStartSizeDelta[k] = size;
    }
    return moved;
}

// `counts` is false when a layout change restarts the demonstration, so that an interrupted round
// does not add to the level's count again.
tess::Task<> UIGuideForm::PlayGuideAnim(int index, bool counts)
{
    if (counts && GameEntry::DataManager) {
        // A reference, so the increment lands in the level's own data. The value goes 0, 1, 2 and
        // stays there; the two drags of the first full round already bring it to 2.
        int& times = GameEntry::DataManager->CurLevelTempData().GuidePuzzlePieceTimes;
        if (times < kMostDemonstrationsCounted) ++times;
    }
    ClearTween();
    size_t i = size_t(index);
    if (i >= m_puzzlePieceActionItems.size() || i >= m_actionPieceStartPos.size() || !m_puzzlePieceActionItems[i])
        co_return;
    UIPuzzlePieceActionItem* copy = m_puzzlePieceActionItems[i];
    tess::Node& node = copy->GetNode();
    glm::vec2 start = m_actionPieceStartPos[i];
    // Position, size and scale are reset because the previous round left the copy where its drag
    // ended.
    node.SetWorldPosition(start);
    node.EditRect().sizeDelta = m_actionPieceStartSizeDelta[i];
    node.EditRect().scale = {1, 1};
    ShowFinger(start);
    if (!co_await WaitDelay(kPressSeconds)) co_return;
    tess::Sequence seq = BuildDragSequence(*copy, start, kMoveSeconds);
    // After the first piece only the finger fades, before it reappears at the second; the first
    // copy is not faded until the round ends.
    if (index == 0 && m_fingerAnim) {
        if (auto* finger = m_fingerAnim->GetNode().GetComponent<tess::CanvasGroup>())
            seq.Append(tess::Tween::Alpha(*finger, 0, kFadeSeconds).SetId(m_sTweenId));
    }
    tess::Ref<UIGuideForm> self(this);
    seq.OnComplete([self, index] {
        if (!self) return;
        if (index == 0) {
            self->PlayGuideAnim(1).Detach();
            return;
        }
        // Both pieces fade away together with the finger, and it all starts again.
        auto fade = tess::Sequence::Create();
        fade.SetId(self->m_sTweenId).SetLink(*self);
        // Joined tweens run side by side, so the whole fade lasts 1 s, not 1 s for each object.
        for (auto* piece : self->m_puzzlePieceActionItems)
            if (auto* group = piece->GetNode().GetComponent<tess::CanvasGroup>())
                fade.Join(tess::Tween::Alpha(*group, 0, kFadeSeconds).SetId(self->m_sTweenId));
        if (self->m_fingerAnim)
            if (auto* finger = self->m_fingerAnim->GetNode().GetComponent<tess::CanvasGroup>())
                fade.Join(tess::Tween::Alpha(*finger, 0, kFadeSeconds).SetId(self->m_sTweenId));
        // Starting over from here rather than from the drag's end lets the fade finish before the
        // first piece is moved back.
        fade.OnComplete([self] {
            if (self) self->PlayGuideAnim(0).Detach();
        });
        self->m_sequenceAnim = fade;
    });
}

void UIGuideForm::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    UIGuideFormBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GetNode().ActiveInScene()) return;
    if (Utilities::MouseDown()) {
        Close();
        // Returns at once, as closing destroys the copies that the code below works on.
        return;
    }
    // The copies go wherever the tray goes (a resized window lays it out anew); a demonstration
    // whose start or end moved begins again from the first piece.
    bool resized = TakeCanvasChange();
    // FollowTray stands first, so the copies are moved in every frame, resized or not. Before any
    // dragged copy exists there is nothing to restart.
    if ((FollowTray() || resized) && !m_puzzlePieceActionItems.empty()) {
        // Both copies are hidden, since the interrupted round may have left one in mid-drag or at
        // its old destination.
        for (auto* piece : m_puzzlePieceActionItems)
            if (auto* group = piece->GetNode().GetComponent<tess::CanvasGroup>()) group->SetAlpha(0);
        PlayGuideAnim(0, false).Detach();
    }
}

// The lists refer to each other by index, so they are emptied together; CrateSelectPieces also
// calls this first, to start from nothing.
void UIGuideForm::DestroyCopies()
{
    for (auto* cell : m_puzzlePieceSelectionItems)
        if (cell) cell->GetNode().Destroy();
    for (auto* piece : m_puzzlePieceActionItems)
        if (piece) piece->GetNode().Destroy();
    m_puzzlePieceSelectionItems.clear();
    m_cellPieceIds.clear();
    m_puzzlePieceActionItems.clear();
    m_actionPieceStartPos.clear();
    m_actionPieceStartSizeDelta.clear();
    m_actionPieceCell.clear();
}

void UIGuideForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Sent however the form comes to be closed, not only after a press.
    SendProgress("after_pcs_move");
    // Stops the tweens while the copies they move still exist.
    ClearTween();
    DestroyCopies();
    UIGuideFormBase::OnClose(isShutdown, userData);
}

}  // namespace Tessary2
