// The tray: the horizontally scrolling strip below the board with every piece not yet on the
// board, in the level's tray order. A piece dragged up out of a cell goes onto the board; a loose
// board piece dragged back in is inserted under the pointer. Every change saves the tray order.
// It also offers the edge filter, supplies the pieces of tray hints and may, once a level, mark a
// visible piece as the reward piece.
//
// Layout (scene names below the part's node): "List" (a recycling list on a horizontal scroll view
// tagged "EventReceiver") with the cell template "Cell" under its "Templates".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace tess {
class Node;
class RecyclingList;
}  // namespace tess

namespace Tessary2 {

class UIPuzzleActionAreaPart;
class UIPuzzlePieceSelectionItem;

class UIPuzzlePieceSelectionPart final : public tess::Component {
public:
    static constexpr float kLookAhead = 1000;
    static constexpr float kRewardIdleSeconds = 180;
    static constexpr int kRewardPlacement = 108;

    void OnInit();
    void RefreshUI(int puzzlePieceCount);
    void ShowEdges(bool on);
    void SetFinishedState();
    void ResetUI();

    tess::Task<int> TryFindHintPiece(std::shared_ptr<std::vector<int>> existList);
    void DragPieceListOutFromList(const std::vector<int>& ids);
    bool TryDragBackToSelectionList(const JigsawPuzzlePieceData& pieceData, glm::vec2 pointerPosition);
    glm::vec3 GetPieceSelectionPosition(int pieceId) const;
    void DragPieceOutFromList(const JigsawPuzzlePieceData& pieceData, tess::PointerEventData& e);
    void DragPieceOutFromList(int pieceId);

    void InitializeTween(int dataIndex, int cellViewIndex);
    void TweenUpdated(int dataIndex, int cellViewIndex, float newValue, float delta);
    void TweenEnd(int dataIndex, int cellViewIndex);

    // -- what tests and the game screen read --
    const std::vector<int>& PieceIds() const { return m_jigsawPuzzlePieceIdList; }
    const std::vector<int>& DisplayingPieceIds() const { return m_displayingPuzzlePieceIdList; }
    bool IsShowEdges() const { return m_bIsShowEdges; }
    tess::RecyclingList* List() const { return m_listView; }
    float ItemWidth() const { return m_itemWidth; }
    void SetActionAreaPart(UIPuzzleActionAreaPart* board) { m_puzzleActionAreaPart = board; }
    // The cell showing the piece, or null when it is scrolled out of view.
    UIPuzzlePieceSelectionItem* CellOf(int pieceId) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void BindCell(tess::Node& cell, int index);
    void RefreshPieceList();
    void SaveOrder();
    void RemoveFirst(int pieceId);
    tess::Task<> ShowRewardPieceItem();
    void RandomRewardPiece();
    bool RewardConditionHolds() const;
    void CancelDelayTask();
    tess::Task<> InsertPieceListItemAtMousePosition(int pieceId, glm::vec2 pointerPosition);
    void OnScrollerScrollingChanged(bool scrolling);

    tess::Node* m_puzzlePieceSelectionItemTemplate = nullptr;
    UIPuzzleActionAreaPart* m_puzzleActionAreaPart = nullptr;
    tess::RecyclingList* m_listView = nullptr;
    std::vector<int> m_jigsawPuzzlePieceIdList;
    std::vector<int> m_displayingPuzzlePieceIdList;
    int m_iPuzzlePieceCount = 0;
    tess::Node* m_rectTransform = nullptr;
    bool m_bIsShowEdges = false;
    float m_itemWidth = 0;
    std::optional<tess::CancellationSource> m_delayRandomRewardPieceCancellationTokenSource;
    bool m_bIsScrolling = false;
    float m_fEnterGameTime = 0;
    float m_lastPosition = 0;
    float m_lastPadderSize = 0;  // the list's trailing spacer before an insert tween
    tess::Ref<UIPuzzlePieceSelectionItem> m_activeTweenCell;
};

}  // namespace Tessary2
