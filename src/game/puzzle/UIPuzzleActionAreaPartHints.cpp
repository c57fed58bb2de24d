// Pieces put in place for the player: the one-piece hint from the board or the tray, the group
// hint that gathers pieces into one cluster near the middle of a quarter of the board, the
// automatic finish and the set-up of the final-phase tutorial.
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"

#include <algorithm>

namespace Tessary2 {

namespace {

constexpr float kPieceFlightSeconds = 0.2f;
constexpr float kClusterFlightSeconds = 0.3f;
constexpr float kGroupGatherSeconds = 0.1f;
constexpr float kGroupRange = 100;
constexpr float kGroupSettleSeconds = 0.2f;
constexpr float kAutoPlaceSeconds = 0.15f;

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

// The reference is tested again after the flight, because the piece may be gone by the time the
// coroutine resumes.
tess::Task<> UIPuzzleActionAreaPart::AdhesionPieceToFinalPosition(tess::Ref<UIPuzzlePieceActionItem> piece)
{
    if (!piece) co_return;
    // Asks, before the flight, whether this piece will complete the board: with 48 pieces it is
    // true when 47 are finished.
    bool last = BoardServices::Level().FinishedPieceCount == m_iPuzzlePieceCount - 1;
    co_await piece->AdhesionToFinalPosition(true, kPieceFlightSeconds, false, true, last, false);
    if (!piece) co_return;
    piece->CheckReward();
    piece->UpdateCacheInfo();
    piece->UpdateGameProgress();
}

// No reports follow here as they do for a single piece: the cluster's own AdhesionToFinalPosition
// updates the records and the progress and gives the cluster back.
tess::Task<>
UIPuzzleActionAreaPart::AdhesionPieceClusterToFinalPosition(tess::Ref<UIPuzzlePieceActionClusterItem> cluster)
{
    if (!cluster) co_return;
    co_await cluster->AdhesionToFinalPosition(true, kClusterFlightSeconds, nullptr);
}

// Sends home the first piece, in the level's order, that has an active and unfinished view, and
// returns its id, or -1 if there is none. Passing the same list to several calls keeps them from
// choosing a piece twice; with a null list the ids go into a fresh one the caller doesn't see.
tess::Task<int> UIPuzzleActionAreaPart::TryFindHintPiece(std::shared_ptr<std::vector<int>> existList)
{
    if (!existList) existList = std::make_shared<std::vector<int>>();
    for (const auto& data : BoardServices::Puzzle().pieces) {
        if (Contains(*existList, data.PieceID)) continue;
        UIPuzzlePieceActionItem* view = GetPieceActionItemFormID(data.PieceID);
        if (!view || !view->GetNode().ActiveSelf() || view->PieceStatue() == EnumPuzzlePieceStatue::Finished) continue;
        UIPuzzlePieceActionClusterItem* cluster = view->PuzzlePieceActionClusterItem();
        if (view->PieceStatue() == EnumPuzzlePieceStatue::InCluster && cluster) {
            // Copied before the flight, because the cluster goes back to the board at its end and
            // its member list can't be relied on after that.
            std::vector<int> ids = cluster->GetPieceIds();
            co_await AdhesionPieceClusterToFinalPosition(tess::Ref<UIPuzzlePieceActionClusterItem>(cluster));
            // All members are recorded, not just the one that led here: if piece 4 leads to the
            // cluster of 4, 5 and 9, the call returns 4 and the list gains all three.
            existList->insert(existList->end(), ids.begin(), ids.end());
        } else {
            co_await AdhesionPieceToFinalPosition(tess::Ref<UIPuzzlePieceActionItem>(view));
            existList->push_back(data.PieceID);
        }
        co_return data.PieceID;
    }
    co_return -1;
}

// Returns false with nothing moved if no view can be made; otherwise it completes only after the
// flight from start and its reports.
tess::Task<bool> UIPuzzleActionAreaPart::CreateHintPieceItem(JigsawPuzzlePieceData pieceData, glm::vec3 start)
{
    UIPuzzlePieceActionItem* view = CreatePiece(pieceData);
    if (!view) co_return false;
    view->SetPosition(start);
    co_await AdhesionPieceToFinalPosition(tess::Ref<UIPuzzlePieceActionItem>(view));
    co_return true;
}

void UIPuzzleActionAreaPart::RollbackHintPieceItems(const std::vector<UIPuzzlePieceActionItem*>& pieces)
{
    for (UIPuzzlePieceActionItem* p : pieces) {
        // Read first, since the view may no longer hold this piece's data once it is hidden.
        int id = p->PieceData().PieceID;
        HidePieceItem(p, true);
        // The records these views received at creation go with them, or a reload would find
        // pieces both in the tray and on the board.
        BoardServices::RemovePieceRecord(id);
    }
}

tess::Task<bool> UIPuzzleActionAreaPart::CreateHintPieceItemGroup(std::vector<int> pieceList, int quadrant)
{
    // Awaited so that the tray positions and the gathering point below are read after the view has
    // been reset.
    if (m_pinchableScrollRect) co_await m_pinchableScrollRect->PlayResetViewAnimAsync();
    std::vector<UIPuzzlePieceActionItem*> views, created;
    for (int id : pieceList) {
        if (UIPuzzlePieceActionItem* existing = GetPieceActionItemFormID(id)) {
            views.push_back(existing);
            continue;
        }
        JigsawPuzzlePieceData data;
        UIPuzzlePieceActionItem* view = BoardServices::GetPieceData(id, data) ? CreatePiece(data) : nullptr;
        if (!view) {
            // Undoes only the views made by this call. With the list 3, 8, 12, where 3 is on the
            // board and 12 fails, 8 is removed and 3 stays.
            RollbackHintPieceItems(created);
            co_return false;
        }
        if (m_uiPuzzlePieceSelectionPart)
            view->SetPosition(m_uiPuzzlePieceSelectionPart->GetPieceSelectionPosition(id));
        view->CheckReward();
        views.push_back(view);
        created.push_back(view);
    }
    if (views.empty() || !m_activeLayer) co_return false;

    glm::vec2 target = Utilities::GetRandomPositionNearCenterInQuadrant(*m_activeLayer, quadrant, kGroupRange);
    tess::Ref<UIPuzzlePieceActionItem> first(views.front());
    // The first piece has to arrive before the cluster is filled: a cluster takes its place from
    // its first member, so this move decides where the group gathers.
    co_await first->MoveToLocalPosition({target.x, target.y, 0}, kGroupGatherSeconds);
    UIPuzzlePieceActionClusterItem* cluster = CreatePieceItemCluster();
    if (!cluster) co_return false;
    for (UIPuzzlePieceActionItem* v : views)
        cluster->AdherePieceIntoThisCluster(tess::Ref<UIPuzzlePieceActionItem>(v), false, kGroupGatherSeconds).Detach();
    cluster->UpdateCacheInfo();
    cluster->UpdateGameProgress();
    if (first) first->CheckProximityToFinalPositionOrOtherPieces().Detach();
    co_await tess::Delay(kGroupSettleSeconds);
    co_return true;
}

// One clustered piece takes its whole cluster home. The duration of 0 doesn't matter there, as the
// cluster reads it only when it tweens.
void UIPuzzleActionAreaPart::PlaceWithoutTween(UIPuzzlePieceActionItem* piece)
{
    UIPuzzlePieceActionClusterItem* cluster = piece->PuzzlePieceActionClusterItem();
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::InCluster && cluster)
        cluster->AdhesionToFinalPosition(false, 0, nullptr).Detach();
    else
        piece->AdhesionToFinalPosition(false, kAutoPlaceSeconds, false, false, true, false).Detach();
}

void UIPuzzleActionAreaPart::CreateFinishedPieceItem()
{
    for (const auto& data : BoardServices::Puzzle().pieces) {
        if (UIPuzzlePieceActionItem* view = GetPieceActionItemFormID(data.PieceID)) {
            // Tested afresh at each step, as a cluster sent home by one member may have finished
            // others that come later in the loop.
            if (view->GetNode().ActiveInScene() && view->PieceStatue() != EnumPuzzlePieceStatue::Finished)
                PlaceWithoutTween(view);
            continue;
        }
        if (UIPuzzlePieceActionItem* view = CreatePiece(data)) PlaceWithoutTween(view);
    }
    UpdatePuzzlePiecesCacheInfo();
    UpdateGameProgress();
}

void UIPuzzleActionAreaPart::SetGuideFinalPhase()
{
    // These ids are left out for the player to place; the test group decides which set applies. On
    // a 36-piece board without 13, 18 and 27, up to 33 pieces are placed.
    std::vector<int> left = BoardServices::IsABTestVersionOn("DailyBonus_1.3.0_B") ? std::vector<int>{19, 34, 48}
                                                                                   : std::vector<int>{13, 18, 27};
    for (int id = 0; id < m_iPuzzlePieceCount; ++id) {
        if (Contains(left, id)) continue;
        JigsawPuzzlePieceData data;
        if (!BoardServices::GetPieceData(id, data)) continue;
        if (UIPuzzlePieceActionItem* view = CreatePiece(data)) PlaceWithoutTween(view);
    }
    UpdatePuzzlePiecesCacheInfo();
    UpdateGameProgress();
}

}  // namespace Tessary2
