// The board's share of input: pieces taken out of the tray and dragged back, drags routed between
// pieces and the zoom view, the edge filter, the see-through of finished pieces and what a change
// of zoom does to the pieces.
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/input/EventSystem.h"
#include "framework/event/EventComponent.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {

constexpr float kSeeThroughAlpha = 0.3f;
constexpr float kSeeThroughSeconds = 0.7f;
constexpr float kOpaqueSeconds = 0.1f;
constexpr int kZoomGuidePieces = 144;
constexpr int kZoomGuideRounds = 3;
constexpr int kZoomGuideWaiting = 6;
constexpr int kDragGuideStep = 2;

// PassDragEvent takes these as an int and treats whatever is neither kBegin nor kDrag as the end
// of a drag.
enum DragKind { kBegin, kDrag, kEnd };

void FireZoom(tess::Object* sender, bool enable)
{
    if (GameEntry::Event) GameEntry::Event->Fire(sender, EnablePinchableZoomEventArgs::Create(enable));
}

}  // namespace

bool UIPuzzleActionAreaPart::DragPieceOutFromList(const JigsawPuzzlePieceData& pieceData, tess::PointerEventData& e)
{
    if (m_bGameFinished) return false;
    UIPuzzlePieceActionItem* view = CreatePiece(pieceData);
    if (!view) return false;
    LevelProgress* progress = BoardServices::CurrentLevelProgress();
    // The view is kept only if its creation also left a record in the level progress. Otherwise it
    // is taken back before pointerDrag changes, so the drag stays with the tray's cell.
    if (!progress || !progress->GetCacheInfoByPieceID(pieceData.PieceID)) {
        HidePieceItem(view, true);
        return false;
    }
    // Set ahead of OnBeginDrag, because OnPieceBeginDrag compares its piece with this one to
    // decide whether zooming is switched off.
    m_continueDragActionItem = view;
    if (!m_actionContent) return true;
    glm::vec2 local = m_actionContent->WorldToLocal(e.position);
    view->SetLocalPosition({local.x, local.y, 0});
    // The same finger goes on dragging the new piece; the cell is told its drag ended.
    e.pointerDrag = &view->GetNode();
    view->OnBeginDrag(e);
    return true;
}

void UIPuzzleActionAreaPart::OnPiecePointerDown(UIPuzzlePieceActionItem* piece)
{
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) MakeFinishedPieceTransparent(true, true);
    // A fresh press on the piece means the drag that brought it out of the tray is over; from here
    // on it counts as an ordinary board piece.
    if (m_continueDragActionItem == piece) m_continueDragActionItem.Reset();
}

void UIPuzzleActionAreaPart::OnPiecePointerUp(UIPuzzlePieceActionItem* piece)
{
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) MakeFinishedPieceTransparent(false, true);
    if (m_continueDragActionItem == piece) m_continueDragActionItem.Reset();
}

// A finished piece doesn't move, so its drag goes to the zoom view instead, and the begin and end
// callbacks stay silent for it. Zooming is blocked only for a piece that comes straight from the
// tray.
void UIPuzzleActionAreaPart::OnPieceBeginDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e)
{
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) {
        PassDragEvent(e, kBegin);
        return;
    }
    if (m_onBeginDragAction) m_onBeginDragAction();
    if (m_continueDragActionItem == piece) FireZoom(this, false);
}

void UIPuzzleActionAreaPart::OnPieceDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e)
{
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) {
        PassDragEvent(e, kDrag);
        return;
    }
    // A piece still on its way out of the tray isn't tested, or it could go back at its first move
    // while the finger is low on the screen.
    if (m_continueDragActionItem != piece) TryDragBackToSelectionList(piece, e);
}

void UIPuzzleActionAreaPart::OnPieceEndDrag(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e)
{
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) {
        PassDragEvent(e, kEnd);
        return;
    }
    if (m_onEndDragAction) m_onEndDragAction();
    if (m_continueDragActionItem == piece) EndTrayDrag(piece);
}

void UIPuzzleActionAreaPart::PassDragEvent(tess::PointerEventData* e, int kind)
{
    if (!e || !m_pinchableScrollRect) return;
    switch (kind) {
    case kBegin: m_pinchableScrollRect->OnBeginDrag(*e); break;
    case kDrag: m_pinchableScrollRect->OnDrag(*e); break;
    default: m_pinchableScrollRect->OnEndDrag(*e); break;
    }
}

// Catches a tray drag whose release never reached the piece: once no touch or press is left, the
// piece is made to end its drag. With no event system at all, the drag is ended too.
void UIPuzzleActionAreaPart::OnLateUpdate(float)
{
    UIPuzzlePieceActionItem* piece = m_continueDragActionItem.Get();
    if (!piece) return;
    tess::EventSystem* input = tess::EventSystem::Current();
    if (input && (input->TouchCount() > 0 || input->IsPressed())) return;
    piece->EnsureDragEnded();
}

void UIPuzzleActionAreaPart::TryDragBackToSelectionList(UIPuzzlePieceActionItem* piece, tess::PointerEventData* e)
{
    if (!e || !m_uiPuzzlePieceSelectionPart) return;
    // Only a loose piece below the threshold may return. With a threshold of 300, a finger at 300
    // keeps the piece on the board, while one at 299 offers it to the tray, which can still
    // refuse.
    if (e->position.y >= m_fDragOutThreshold || piece->PieceStatue() == EnumPuzzlePieceStatue::InCluster) return;
    if (!m_uiPuzzlePieceSelectionPart->TryDragBackToSelectionList(piece->PieceData(), e->position)) return;
    int id = piece->PieceData().PieceID;
    HidePieceItem(piece, true);
    BoardServices::RemovePieceRecord(id);
}

void UIPuzzleActionAreaPart::EndTrayDrag(UIPuzzlePieceActionItem* piece)
{
    FireZoom(this, true);
    m_continueDragActionItem.Reset();

    BoardLevelState& level = BoardServices::Level();
    // Counts down only during the drag step of the guide. Starting from 2, the first tray drag
    // leaves 1 and the second reaches 0, which opens the tips unless the test setting is on; after
    // that the counter blocks this branch.
    if (level.GuidePuzzlePieceTimes > 0 && BoardServices::GetGuideStep() == kDragGuideStep) {
        --level.GuidePuzzlePieceTimes;
        if (level.GuidePuzzlePieceTimes == 0 &&
            !BoardServices::QvTestFunctionIsOpen("item_hint_template", "is_new_guide_performance", "true")) {
            if (GameEntry::UI) UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsForm, {});
            BoardServices::SetGuideStep(-1);
        }
    }

    // The squared column count stands in for the board's size, so 12 columns just reach the limit
    // of 144. On a board of 144 pieces at least six must have no view yet, so 138 views still pass
    // and 139 don't.
    int n = BoardServices::ColumnCount();
    if (n * n >= kZoomGuidePieces && BoardServices::IsZoomInGuidanceOn() && !BoardServices::HasZoomInGuidancePlayed() &&
        !BoardServices::HasZoomCompletedHardLevel() && BoardServices::TotalGameRound() >= kZoomGuideRounds &&
        m_iPuzzlePieceCount - int(m_dictActionPieceItems.size()) >= kZoomGuideWaiting && m_activeLayer) {
        glm::vec3 p = piece->GetLocalPosition(), offset;
        // The guide should point at a spot on the board, so a piece dropped outside is treated as
        // if it lay at the corrected position; the piece itself isn't moved here.
        if (piece->IsOutOfPuzzleBounds(offset)) p += offset;
        glm::vec2 world = m_activeLayer->LocalToWorld({p.x, p.y});
        if (m_onGuideZoomIn) m_onGuideZoomIn({world.x, world.y, 0});
        BoardServices::SetHasZoomInGuidancePlayed(true);
    }
}

void UIPuzzleActionAreaPart::ShowEdgesPieces(bool on)
{
    if (on == m_bIsShowEdges) return;
    for (auto& [id, view] : m_dictActionPieceItems) {
        if (on) {
            // Hides loose inner pieces only; clustered and finished ones stay in sight.
            // TryFindHintPiece passes over the pieces hidden here, because it asks for an active
            // node.
            if (!view->PieceData().IsEdgePiece && view->PieceStatue() == EnumPuzzlePieceStatue::None)
                view->GetNode().SetActive(false);
        } else {
            view->GetNode().SetActive(true);
        }
    }
    m_bIsShowEdges = on;
}

void UIPuzzleActionAreaPart::MakeFinishedPieceTransparent(bool isTransparent, bool needTween)
{
    if (m_bGameFinished) return;
    // Unfinished pieces stranded in the finished layer are moved out first, so that they don't sit
    // among the pieces about to fade.
    if (isTransparent) RestoreActivePiecesFromInactiveLayer();
    for (auto& [id, view] : m_dictActionPieceItems) {
        if (view->PieceStatue() != EnumPuzzlePieceStatue::Finished) continue;
        // InQuint starts slowly: halfway through the 0.7 seconds only about 3% of the change is
        // done, so a short tap hardly shows, while the way back is quick and even.
        if (isTransparent)
            view->PlayFadeInOutAnimation(kSeeThroughAlpha, 1, needTween, kSeeThroughSeconds, tess::Ease::InQuint);
        else
            view->PlayFadeInOutAnimation(1, 0, needTween, kOpaqueSeconds, tess::Ease::Linear);
    }
}

void UIPuzzleActionAreaPart::RestoreActivePiecesFromInactiveLayer()
{
    for (auto& [id, view] : m_dictActionPieceItems) {
        const tess::Node& node = view->GetNode();
        // A piece that is still tweening is left alone, since it may be in the finished layer on
        // its way home. The inactive layer has no such exception: whatever is found there gets
        // restored.
        bool strayFinished = view->PieceStatue() != EnumPuzzlePieceStatue::Finished && !view->IsTweening() &&
                             m_finishedLayer && node.IsDescendantOf(m_finishedLayer);
        bool strayInactive = m_inactiveLayer && node.IsDescendantOf(m_inactiveLayer);
        if (strayFinished || strayInactive) view->RestoreExpectedLayer(m_activeLayer, m_finishedLayer, m_inactiveLayer);
    }
}

void UIPuzzleActionAreaPart::OnScrollZoomChange(float zoom)
{
    if (zoom > 1) BoardServices::Level().HasZoomInThisGame = true;
    // Stored before the loop because ApplyTriggerScale reads it for each piece.
    m_fCurrentZoom = zoom;
    for (auto& [id, view] : m_dictActionPieceItems) {
        // Shadows get the zoom as a share of the maximum, 0.5 for zoom 2 of 4, and 1 when no
        // maximum is set. They are left as they are once the game is finished.
        if (!m_bGameFinished) view->RefreshShadowState(m_fAreaMaxZoom > 0 ? zoom / m_fAreaMaxZoom : 1);
        if (m_bIsDifferentRange) ApplyTriggerScale(view);
    }
}

void UIPuzzleActionAreaPart::ApplyTriggerScale(UIPuzzlePieceActionItem* piece)
{
    auto it = m_dictPieceTriggerScale.find(m_iPuzzlePieceCount);
    if (it == m_dictPieceTriggerScale.end()) return;
    auto [s1, s2] = it->second;
    // Blends from the first scale at zoom 1 to the second at full zoom. With scales 1 and 0.5, a
    // maximum of 3 and zoom 2, t is 0.5 and the result 0.75. A maximum of 1 or less gives t = 0
    // and avoids a division by zero.
    float t = m_fAreaMaxZoom > 1 ? std::clamp((m_fCurrentZoom - 1) / (m_fAreaMaxZoom - 1), 0.f, 1.f) : 0.f;
    piece->UpdateTriggerScale(s1 + t * (s2 - s1));
}

}  // namespace Tessary2
