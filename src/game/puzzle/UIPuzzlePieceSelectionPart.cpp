/*
 * Runs the tray from two id lists: the full one, which is saved, and the displayed one, whose
 * positions are the row numbers of the recycling list. The list view pulls count, width and
 * content through callbacks set in OnInit, so a change to the ids shows once RefreshPieceList
 * reloads it. A returned piece's cell grows open through three tween callbacks that share
 * m_activeTweenCell and the trailing spacer. The same reload may start the reward wait, a detached
 * coroutine that CancelDelayTask stops.
 */
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2 {

namespace {

constexpr int kRewardWins = 4;
constexpr int kRewardMinShown = 3;
constexpr float kRewardPollSeconds = 1;
constexpr float kRewardDelaySeconds = 5;

}  // namespace

// Must run before OnInit, which reads the item width from the template found here. A missing
// "List" or "Cell" leaves its pointer null, and the later methods check for that.
void UIPuzzlePieceSelectionPart::OnCreate()
{
    m_rectTransform = &GetNode();
    if (tess::Node* list = GetNode().FindDeep("List")) m_listView = list->GetComponent<tess::RecyclingList>();
    m_puzzlePieceSelectionItemTemplate = GetNode().FindDeep("Cell");
}

void UIPuzzlePieceSelectionPart::OnDestroy() { CancelDelayTask(); }

void UIPuzzlePieceSelectionPart::OnInit()
{
    m_rectTransform = &GetNode();
    if (m_puzzlePieceSelectionItemTemplate) m_itemWidth = m_puzzlePieceSelectionItemTemplate->Rect().sizeDelta.x;
    if (!m_listView) return;
    m_listView->lookAhead = kLookAhead;
    tess::RecyclingList::Source source;
    source.count = [this] { return int(m_displayingPuzzlePieceIdList.size()); };
    // A cell that opens for a piece put back takes the width it has grown to so far.
    source.sizeOf = [this](int index) {
        UIPuzzlePieceSelectionItem* opening = m_activeTweenCell.Get();
        return opening && opening->DataIndex() == index ? opening->CurrentWidth() : m_itemWidth;
    };
    source.bind = [this](tess::Node& cell, int index) { BindCell(cell, index); };
    m_listView->SetSource(std::move(source));
}

void UIPuzzlePieceSelectionPart::BindCell(tess::Node& cell, int index)
{
    auto* item = cell.GetComponent<UIPuzzlePieceSelectionItem>();
    if (!item) return;
    // Comes ahead of the early returns, so a cell that gets no new data has still been told to
    // leave its old row.
    item->OnCellViewWillRecycle();
    if (index < 0 || index >= int(m_displayingPuzzlePieceIdList.size())) return;
    JigsawPuzzlePieceData data;
    if (!BoardServices::GetPieceData(m_displayingPuzzlePieceIdList[index], data)) return;
    // The board's sheet holds every shadow in one texture, so the tray draws in a batch or two.
    if (m_puzzleActionAreaPart)
        data.MaskShadowSprite = m_puzzleActionAreaPart->SheetShadowSprite(data.MaskShadowSprite);
    cell.SetName(fmt::format("SelectionItem{}", index));
    item->SetIndexes(index, index);
    tess::Node* content = m_listView && m_listView->View() ? m_listView->View()->Content() : nullptr;
    item->SetData(
        content ? content : m_rectTransform, data,
        [this](const JigsawPuzzlePieceData& d, tess::PointerEventData& e) { DragPieceOutFromList(d, e); },
        [this](int dataIndex, int cellIndex) { InitializeTween(dataIndex, cellIndex); },
        [this](int dataIndex, int cellIndex, float value, float delta) {
            TweenUpdated(dataIndex, cellIndex, value, delta);
        },
        [this](int dataIndex, int cellIndex) { TweenEnd(dataIndex, cellIndex); });
}

void UIPuzzlePieceSelectionPart::RefreshUI(int puzzlePieceCount)
{
    m_fEnterGameTime = float(tess::Time::GameTime());
    m_iPuzzlePieceCount = puzzlePieceCount;
    if (m_listView) m_listView->SetScrollPosition(0);
    m_bIsScrolling = false;
    m_bIsShowEdges = false;
    m_jigsawPuzzlePieceIdList = BoardServices::WaitingOrder();
    m_displayingPuzzlePieceIdList = m_jigsawPuzzlePieceIdList;
    // RefreshPieceList starts a reward wait just when no source is set, so the one left by the
    // level before has to go first.
    CancelDelayTask();
    // The cells take their shadows from the board's sheets, which the level's shapes must be on.
    if (m_puzzleActionAreaPart) m_puzzleActionAreaPart->BuildSheets();
    RefreshPieceList();
}

void UIPuzzlePieceSelectionPart::RefreshPieceList()
{
    // The reload binds the cells anew: an opening cell ends open first, with the strip's spacer.
    if (auto* opening = m_activeTweenCell.Get()) opening->CompleteTweenImmediately();
    if (m_listView) {
        m_lastPosition = m_listView->ScrollPosition();
        m_listView->Reload();
        m_listView->SetScrollPosition(m_lastPosition);
    }
    // The source stays set after the wait has run out, so later reloads start no second one until
    // CancelDelayTask clears it. A RewardPieceID of -1 means that no piece is marked yet.
    if (RewardConditionHolds() && !m_delayRandomRewardPieceCancellationTokenSource &&
        BoardServices::Level().RewardPieceID == -1)
        ShowRewardPieceItem().Detach();
}

void UIPuzzlePieceSelectionPart::ShowEdges(bool on)
{
    if (on == m_bIsShowEdges) return;
    if (on) {
        m_displayingPuzzlePieceIdList.clear();
        for (int id : m_jigsawPuzzlePieceIdList) {
            JigsawPuzzlePieceData data;
            if (BoardServices::GetPieceData(id, data) && data.IsEdgePiece) m_displayingPuzzlePieceIdList.push_back(id);
        }
    } else {
        m_displayingPuzzlePieceIdList = m_jigsawPuzzlePieceIdList;
    }
    RefreshPieceList();
    m_bIsShowEdges = on;
}

void UIPuzzlePieceSelectionPart::SetFinishedState() { CancelDelayTask(); }

void UIPuzzlePieceSelectionPart::ResetUI()
{
    CancelDelayTask();
    std::vector<UIPuzzlePieceSelectionItem*> cells;
    GetNode().GetComponentsInChildren(cells, true);
    for (UIPuzzlePieceSelectionItem* cell : cells) cell->LetGoOfPicture();
}

// Saves the full list even while the edge filter is on; saving the displayed one would lose the
// inner pieces.
void UIPuzzlePieceSelectionPart::SaveOrder() { BoardServices::SaveTrayOrder(m_jigsawPuzzlePieceIdList); }

// Searches each list by itself, as a piece hidden by the edge filter is in the full list alone. An
// id found in neither changes nothing.
void UIPuzzlePieceSelectionPart::RemoveFirst(int pieceId)
{
    for (auto* list : {&m_displayingPuzzlePieceIdList, &m_jigsawPuzzlePieceIdList})
        if (auto it = std::find(list->begin(), list->end(), pieceId); it != list->end()) list->erase(it);
}

// -- out and back --

void UIPuzzlePieceSelectionPart::DragPieceOutFromList(const JigsawPuzzlePieceData& pieceData, tess::PointerEventData& e)
{
    // The board has to accept the piece before the tray gives it up; on a refusal both lists stay
    // untouched and an error is reported.
    if (m_puzzleActionAreaPart && m_puzzleActionAreaPart->DragPieceOutFromList(pieceData, e)) {
        DragPieceOutFromList(pieceData.PieceID);
        if (BoardServices::ProgressRecordTracked() && BoardServices::LevelFirstOperation()) {
            BoardServices::SetLevelFirstOperation(false);
            BoardServices::SendProgressRecord("first_move_pcs", BoardServices::TotalGameRound());
        }
        return;
    }
    LevelProgress* progress = BoardServices::CurrentLevelProgress();
    BoardServices::SendLogicError(fmt::format(
        "Drag piece out failed, keep piece in selection list. LevelName:{0}, PieceID:{1}, PieceCount:{2}",
        progress ? BoardServices::PictureName(nullptr) : std::string(), pieceData.PieceID, m_iPuzzlePieceCount));
}

void UIPuzzlePieceSelectionPart::DragPieceOutFromList(int pieceId)
{
    RemoveFirst(pieceId);
    SaveOrder();
    RefreshPieceList();
}

void UIPuzzlePieceSelectionPart::DragPieceListOutFromList(const std::vector<int>& ids)
{
    // A copy: the caller may hand in the tray's own list.
    std::vector<int> leaving = ids;
    for (int id : leaving) RemoveFirst(id);
    SaveOrder();
    RefreshPieceList();
}

// True says that the pointer was over the tray, not that the piece went in: the insert runs
// detached and does nothing for a piece the tray already holds.
bool UIPuzzlePieceSelectionPart::TryDragBackToSelectionList(const JigsawPuzzlePieceData& pieceData,
                                                            glm::vec2 pointerPosition)
{
    if (!m_rectTransform || !m_rectTransform->WorldRect().Contains(pointerPosition)) return false;
    InsertPieceListItemAtMousePosition(pieceData.PieceID, pointerPosition).Detach();
    return true;
}

tess::Task<> UIPuzzlePieceSelectionPart::InsertPieceListItemAtMousePosition(int pieceId, glm::vec2 pointerPosition)
{
    int shown = int(m_displayingPuzzlePieceIdList.size());
    int slot = shown;
    if (m_listView && m_listView->View() && m_listView->View()->Content()) {
        tess::Node* content = m_listView->View()->Content();
        glm::vec2 size = content->Size();
        // From the content's left edge.
        float x = content->WorldToLocal(pointerPosition).x + size.x * content->Rect().pivot.x;
        // The width is at least that of all shown cells, so the share of it maps to a row. With 5
        // cells of 100 and content 400 wide, w is 500; x = 250 gives 2.5, so slot 2, before the
        // third cell. A point left of the content clamps to 0, one beyond w keeps the slot at the
        // end.
        float w = std::max(size.x, m_itemWidth * float(std::max(shown, 1)));
        if (x <= w) slot = std::clamp(int(std::floor(x / w * float(shown))), 0, shown);
    }
    // Only a piece the tray does not hold yet goes in.
    if (std::find(m_jigsawPuzzlePieceIdList.begin(), m_jigsawPuzzlePieceIdList.end(), pieceId) !=
        m_jigsawPuzzlePieceIdList.end())
        co_return;
    m_displayingPuzzlePieceIdList.insert(m_displayingPuzzlePieceIdList.begin() + slot, pieceId);
    int full = std::min<int>(slot, int(m_jigsawPuzzlePieceIdList.size()));
    m_jigsawPuzzlePieceIdList.insert(m_jigsawPuzzlePieceIdList.begin() + full, pieceId);
    SaveOrder();
    RefreshPieceList();
    if (!m_listView) co_return;
    tess::Node* cell = m_listView->CellAt(slot);
    // The reload may not have made the cell yet, so one frame is allowed for it. Other code runs
    // during that wait, hence the second check of the list. With still no cell the piece is in the
    // tray, just without the opening.
    if (!cell) {
        co_await tess::NextFrame();
        if (!m_listView) co_return;
        cell = m_listView->CellAt(slot);
    }
    if (auto* item = cell ? cell->GetComponent<UIPuzzlePieceSelectionItem>() : nullptr) item->InitializeTween();
}

// The strip keeps its length while a cell opens: the trailing spacer grows by one item at the
// start and gives back what the cell takes at every step, and the scroll position is put back
// so that the cells before the opening one stay where they were.
void UIPuzzlePieceSelectionPart::InitializeTween(int dataIndex, int)
{
    // One cell opens at a time. The running one ends before the spacer is read below, or its grown
    // size would be stored as the normal one.
    if (auto* running = m_activeTweenCell.Get()) running->CompleteTweenImmediately();
    m_activeTweenCell.Reset();
    if (!m_listView) return;
    tess::Node* cell = m_listView->CellAt(dataIndex);
    auto* item = cell ? cell->GetComponent<UIPuzzlePieceSelectionItem>() : nullptr;
    if (!item) return;
    float p0 = m_listView->RowStart(dataIndex), c = m_listView->ScrollPosition();
    m_lastPadderSize = m_listView->paddingEnd;
    m_listView->paddingEnd = m_lastPadderSize + m_itemWidth;
    // Set before Relayout, because sizeOf asks this cell for its current width instead of using
    // the full one.
    m_activeTweenCell = item;
    item->BeginTween();
    m_listView->Relayout();
    float p1 = m_listView->RowStart(dataIndex);
    // p0 - c is how far the row stood from the scroll position. With the row at 600 and the scroll
    // at 450 that is 150; if the row now starts at 580, the scroll goes to 430 and the cell stays
    // in place.
    m_listView->SetScrollPosition(p1 - (p0 - c));
}

void UIPuzzlePieceSelectionPart::TweenUpdated(int, int, float, float delta)
{
    if (!m_listView || !m_activeTweenCell) return;
    // Item width 100 and a normal spacer of 20 start at 120; a cell that has grown by 30 leaves
    // 90. The floor keeps rounding or an overshoot from eating into the normal spacer.
    m_listView->paddingEnd = std::max(m_lastPadderSize, m_listView->paddingEnd - delta);
    m_listView->Relayout();
}

void UIPuzzlePieceSelectionPart::TweenEnd(int dataIndex, int)
{
    UIPuzzlePieceSelectionItem* opening = m_activeTweenCell.Get();
    if (!opening || opening->DataIndex() != dataIndex) return;
    // Cleared before Relayout, so sizeOf gives the row its full item width.
    m_activeTweenCell.Reset();
    if (!m_listView) return;
    m_listView->paddingEnd = m_lastPadderSize;
    m_listView->Relayout();
}

glm::vec3 UIPuzzlePieceSelectionPart::GetPieceSelectionPosition(int pieceId) const
{
    if (UIPuzzlePieceSelectionItem* cell = CellOf(pieceId)) {
        glm::vec2 p = cell->Centre();
        return {p.x, p.y, 0};
    }
    glm::vec2 p = m_rectTransform ? m_rectTransform->WorldPosition() : glm::vec2(0);
    // No live cell, as for a row far outside the view: the position lies one screen width to the
    // right of the tray.
    return {p.x + Utilities::WorldWidth(), p.y, 0};
}

UIPuzzlePieceSelectionItem* UIPuzzlePieceSelectionPart::CellOf(int pieceId) const
{
    auto it = std::find(m_displayingPuzzlePieceIdList.begin(), m_displayingPuzzlePieceIdList.end(), pieceId);
    if (it == m_displayingPuzzlePieceIdList.end() || !m_listView) return nullptr;
    tess::Node* cell = m_listView->CellAt(int(it - m_displayingPuzzlePieceIdList.begin()));
    return cell ? cell->GetComponent<UIPuzzlePieceSelectionItem>() : nullptr;
}

// Takes the lowest id on display that existList does not hold: with 7, 3, 9 shown and 3 in the
// list, 7 comes first. Returns that id, or -1 when nothing is left or the board fails. The shared
// pointer keeps the list alive across the wait, and the id is added for the caller's next search.
tess::Task<int> UIPuzzlePieceSelectionPart::TryFindHintPiece(std::shared_ptr<std::vector<int>> existList)
{
    if (!existList) existList = std::make_shared<std::vector<int>>();
    std::vector<int> candidates;
    for (int id : m_displayingPuzzlePieceIdList)
        if (std::find(existList->begin(), existList->end(), id) == existList->end()) candidates.push_back(id);
    std::sort(candidates.begin(), candidates.end());
    for (int id : candidates) {
        JigsawPuzzlePieceData data;
        if (!BoardServices::GetPieceData(id, data)) continue;
        glm::vec3 start = GetPieceSelectionPosition(id);
        if (!m_puzzleActionAreaPart) co_return -1;
        bool ok = co_await m_puzzleActionAreaPart->CreateHintPieceItem(data, start);
        if (!ok) co_return -1;
        DragPieceOutFromList(id);
        existList->push_back(id);
        co_return id;
    }
    co_return -1;
}

// -- the reward piece --

bool UIPuzzlePieceSelectionPart::RewardConditionHolds() const
{
    if (BoardServices::TotalGameWinCount() < kRewardWins) return false;
    if (int(m_displayingPuzzlePieceIdList.size()) < kRewardMinShown) return false;
    // Integer halves: of 35 pieces 17 is the half, so 16 or fewer must be left. This counts the
    // full tray, while the minimum above counts the displayed pieces.
    bool fewLeft = int(m_jigsawPuzzlePieceIdList.size()) < m_iPuzzlePieceCount / 2;
    bool late = float(tess::Time::GameTime()) - m_fEnterGameTime > kRewardIdleSeconds;
    return fewLeft || late;
}

// Polls until a reward video is available, then waits out the delay, a strip at rest and lifted
// fingers in turn, so the mark does not appear in the middle of a scroll.
tess::Task<> UIPuzzlePieceSelectionPart::ShowRewardPieceItem()
{
    // Every wait takes the token: a reset or the level's end stops the task where it waits, and
    // nothing of it runs on for the level after.
    for (;;) {
        // A new source for each round; the wait that used the replaced one is over by then, so
        // CancelDelayTask reaches the wait in progress.
        m_delayRandomRewardPieceCancellationTokenSource.emplace();
        tess::CancellationToken token = m_delayRandomRewardPieceCancellationTokenSource->Token();
        BoardServices::RecordRewardVideoQuery(kRewardPlacement);
        if (!BoardServices::AskForRewardVideo(kRewardPlacement)) {
            co_await tess::Delay(kRewardPollSeconds, token);
            continue;
        }
        co_await tess::Delay(kRewardDelaySeconds, token);
        co_await tess::Until(
            [this] {
                tess::ScrollView* view = m_listView ? m_listView->View() : nullptr;
                OnScrollerScrollingChanged(view && (view->Dragging() || view->Velocity() != glm::vec2(0)));
                return !m_bIsScrolling;
            },
            token);
        co_await tess::Until(
            [] {
                tess::EventSystem* input = tess::EventSystem::Current();
                return !input || input->TouchCount() == 0;
            },
            token);
        RandomRewardPiece();
        co_return;
    }
}

void UIPuzzlePieceSelectionPart::RandomRewardPiece()
{
    // Asked again, as pieces may have left or the filter changed during the waits.
    if (int(m_displayingPuzzlePieceIdList.size()) < kRewardMinShown || !RewardConditionHolds() || !m_listView) return;
    std::vector<int> visible;
    float screen = Utilities::WorldWidth();
    for (int index : m_listView->LiveRows()) {
        tess::Node* cell = m_listView->CellAt(index);
        if (!cell || index >= int(m_displayingPuzzlePieceIdList.size())) continue;
        float x = cell->WorldPosition().x;
        // Live rows can reach past the screen because of the look-ahead, so a cell counts as
        // visible just when its position lies strictly between 0 and the screen width.
        if (x > 0 && x < screen) visible.push_back(index);
    }
    if (visible.empty()) return;
    int index = visible[size_t(tess::Random::Main().Range(0, int(visible.size())))];
    BoardLevelState& level = BoardServices::Level();
    level.RewardPieceID = m_displayingPuzzlePieceIdList[index];
    level.IsNeedPlayRewardAppear = true;
    // The live cells were bound before the mark was set, so they are refreshed by hand.
    for (int row : m_listView->LiveRows())
        if (tess::Node* cell = m_listView->CellAt(row))
            if (auto* item = cell->GetComponent<UIPuzzlePieceSelectionItem>()) item->RefreshCellView();
}

void UIPuzzlePieceSelectionPart::CancelDelayTask()
{
    if (m_delayRandomRewardPieceCancellationTokenSource) m_delayRandomRewardPieceCancellationTokenSource->Cancel();
    m_delayRandomRewardPieceCancellationTokenSource.reset();
}

void UIPuzzlePieceSelectionPart::OnScrollerScrollingChanged(bool scrolling) { m_bIsScrolling = scrolling; }

}  // namespace Tessary2
