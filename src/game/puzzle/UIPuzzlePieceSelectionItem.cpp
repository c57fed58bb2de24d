/*
 * Runs a tray cell through its life: binding to a piece, passing drags on, and opening with a
 * growing width. A cell is reused for different pieces, so each binding first ends what the last
 * one left running and then sets every visible part again. Drags go to a tagged receiver found by
 * raycast, while a rise out of the tray's content also calls the owner's callback. The opening
 * runs as a detached task; a serial number retires an old run, and a flag makes sure the owner
 * hears of an opening's end just once.
 */
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2 {

namespace {

constexpr float kLightSeconds = 0.2f;
constexpr float kShadowAlpha = 0.6f;

}  // namespace

void UIPuzzlePieceSelectionItem::OnCreate()
{
    tess::Node& node = GetNode();
    m_canvasGroup = node.GetOrAddComponent<tess::CanvasGroup>();
    if (tess::Node* n = node.FindDeep("Picture")) m_rawImage = n->GetComponent<tess::RawImage>();
    if (tess::Node* n = node.FindDeep("Shadow")) m_shadowImage = n->GetComponent<tess::Image>();
    if (tess::Node* n = node.FindDeep("Light")) m_imageLight = n->GetComponent<tess::Image>();
    if (tess::Node* n = node.FindDeep("Index")) m_pieceIndexText = n->GetComponent<tess::Text>();
    m_rewardBox = node.FindDeep("RewardBox");
    if (m_rewardBox) m_rewardSkeletonAnim = m_rewardBox->GetComponentInChildren<tess::KeyframePlayer>(true);
    // The node's width at creation is the full width: the upper limit in SetWidth and the goal of
    // the opening. SetData relies on it, so creation must come first.
    m_itemWidth = node.Rect().sizeDelta.x;
    m_width = m_itemWidth;
}

float UIPuzzlePieceSelectionItem::CurrentWidth() const { return m_width; }

glm::vec2 UIPuzzlePieceSelectionItem::Centre() const { return GetNode().WorldRect().Center(); }

// The tray's list gives the cell's row this width.
void UIPuzzlePieceSelectionItem::SetWidth(float width) { m_width = std::clamp(width, 0.f, m_itemWidth); }

void UIPuzzlePieceSelectionItem::SetData(tess::Node* parentContent, const JigsawPuzzlePieceData& pieceData,
                                         DragOutCallback onDragPieceOutFromList, TweenCallback initializeTween,
                                         TweenUpdateCallback updateTween, TweenCallback endTween)
{
    // Has to come before the callbacks are replaced: an opening still running from the last
    // binding then reports its end to the callback it was started with.
    ResetTweenState(true);
    m_parentContent = parentContent;
    const BoardLevelState& level = BoardServices::Level();
    if (m_pieceIndexText) m_pieceIndexText->GetNode().SetActive(level.ShowPuzzlePieceIndex);
    m_pieceData = pieceData;
    m_onDragPieceOutFromList = std::move(onDragPieceOutFromList);
    ShowReward();

    if (m_rawImage) {
        m_rawImage->SetTexture(BoardServices::Puzzle().atlas);
        m_rawImage->SetUvRect(pieceData.UVRect);
    }
    if (m_pieceIndexText && level.ShowPuzzlePieceIndex) {
        // Keeps the division below valid when no column count is set. With 5 columns, piece 13
        // reads 13 and, under it, 2-3 for row 2, column 3.
        int n = std::max(1, BoardServices::ColumnCount());
        m_pieceIndexText->SetText(
            fmt::format("{}\n{}-{}", pieceData.PieceID, pieceData.PieceID / n, pieceData.PieceID % n));
        m_pieceIndexText->SetBestFit(true);
    }
    if (m_shadowImage) {
        if (pieceData.MaskShadowSprite) {
            m_shadowImage->SetSprite(pieceData.MaskShadowSprite);
            m_shadowImage->GetNode().SetActive(true);
            Utilities::ChangeAlpha(*m_shadowImage, level.IsRenderShadow ? kShadowAlpha : 1.f);
        } else {
            m_shadowImage->GetNode().SetActive(false);
        }
    }
    m_initializeTween = std::move(initializeTween);
    m_updateTween = std::move(updateTween);
    m_endTween = std::move(endTween);
    if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
    SetWidth(m_itemWidth);
}

// Sets both the marked and the plain look, because a reused cell may still carry the other one.
// The test for an ID of 0 or more matters because RewardPieceID is -1 once the reward is
// collected.
void UIPuzzlePieceSelectionItem::ShowReward()
{
    BoardLevelState& level = BoardServices::Level();
    bool reward = m_pieceData.PieceID >= 0 && m_pieceData.PieceID == level.RewardPieceID;
    if (reward) {
        if (m_rewardBox) m_rewardBox->SetActive(true);
        if (level.IsNeedPlayRewardAppear) {
            // The flag belongs to the level, not the cell, so the appear animation plays once and
            // not again each time scrolling binds or refreshes the reward cell.
            level.IsNeedPlayRewardAppear = false;
            if (m_rewardSkeletonAnim) m_rewardSkeletonAnim->Play("appear");
        }
        if (m_imageLight) {
            m_imageLight->GetNode().SetActive(true);
            tess::Tween::Alpha(*m_imageLight, 1, kLightSeconds);
        }
    } else {
        if (m_imageLight) {
            // A fade-in still running would raise the alpha again after it is cleared here.
            tess::Tween::KillTweensOf(*m_imageLight);
            m_imageLight->SetColor({1, 1, 1, 0});
            m_imageLight->GetNode().SetActive(false);
        }
        if (m_rewardBox) m_rewardBox->SetActive(false);
    }
}

void UIPuzzlePieceSelectionItem::RefreshCellView() { ShowReward(); }

void UIPuzzlePieceSelectionItem::LetGoOfPicture()
{
    if (m_rawImage) m_rawImage->SetTexture(nullptr);
}

// An opening cut short by recycling still reports its end, so the owner is not left waiting for
// it.
void UIPuzzlePieceSelectionItem::OnCellViewWillRecycle()
{
    m_isDragging = false;
    m_beginDragMousePos = {0, 0};
    ResetTweenState(true);
}

// -- drags --

void UIPuzzlePieceSelectionItem::OnBeginDrag(tess::PointerEventData& e)
{
    m_isDragging = true;
    m_beginDragMousePos = e.position;
    PassEvent(e, Pass::Begin);
}

// Scrolling gets each move first. The piece is asked for only with a single touch, at least
// kDragOutRise above the start and outside the content's rectangle: from a start at y = 200,
// nothing happens below 210. A display-only cell has no content node and stops there.
void UIPuzzlePieceSelectionItem::OnDrag(tess::PointerEventData& e)
{
    if (!m_isDragging) return;
    PassEvent(e, Pass::Drag);
    if (!Utilities::IsSingleTouch()) return;
    if (e.position.y - m_beginDragMousePos.y < kDragOutRise) return;
    tess::Node* content = m_parentContent.Get();
    if (!content || content->WorldRect().Contains(e.position)) return;
    if (!m_onDragPieceOutFromList) return;
    m_onDragPieceOutFromList(m_pieceData, e);
}

void UIPuzzlePieceSelectionItem::OnEndDrag(tess::PointerEventData& e)
{
    m_isDragging = false;
    m_beginDragMousePos = {0, 0};
    PassEvent(e, Pass::End);
}

void UIPuzzlePieceSelectionItem::PassEvent(tess::PointerEventData& e, Pass pass)
{
    // A drag that rose out of the tray ends above it: the strip that took its start must still
    // hear the end, or it goes on scrolling under a finger that is gone.
    if (pass == Pass::End) {
        tess::Node* receiver = m_dragReceiver.Get();
        // Cleared before the call, so the next drag cannot inherit it. If the receiver no longer
        // exists, the end goes to whichever one the search below finds.
        m_dragReceiver.Reset();
        if (receiver) {
            tess::SendTo<tess::IEndDragHandler>(receiver, [&](tess::IEndDragHandler& h) { h.OnEndDrag(e); });
            return;
        }
    }
    tess::EventSystem* input = tess::EventSystem::Current();
    if (!input) return;
    // Takes the hits in order, skips the node the event already points at, and climbs from each to
    // its nearest tagged ancestor. The first receiver found gets the event and the search ends, so
    // overlapping receivers do not both react.
    for (const tess::RaycastResult& hit : input->RaycastAll(e.position)) {
        tess::Node* node = hit.node.Get();
        if (!node || node == e.currentRaycast.node.Get()) continue;
        tess::Node* receiver = nullptr;
        for (tess::Node* n = node; n; n = n->Parent())
            if (n->Tag() == kEventReceiverTag) {
                receiver = n;
                break;
            }
        if (!receiver) continue;
        switch (pass) {
        case Pass::Begin:
            m_dragReceiver = receiver;
            tess::SendTo<tess::IBeginDragHandler>(receiver, [&](tess::IBeginDragHandler& h) { h.OnBeginDrag(e); });
            break;
        case Pass::Drag: tess::SendTo<tess::IDragHandler>(receiver, [&](tess::IDragHandler& h) { h.OnDrag(e); }); break;
        case Pass::End:
            tess::SendTo<tess::IEndDragHandler>(receiver, [&](tess::IEndDragHandler& h) { h.OnEndDrag(e); });
            break;
        }
        return;
    }
}

// -- the open animation --

void UIPuzzlePieceSelectionItem::InitializeTween()
{
    if (m_canvasGroup) m_canvasGroup->SetAlpha(0);
    if (m_initializeTween) m_initializeTween(m_dataIndex, m_cellIndex);
}

void UIPuzzlePieceSelectionItem::BeginTween()
{
    // Retires an earlier run that is still waiting for its frame. The flag must be set before
    // RunTween starts, since updates are ignored without it.
    ++m_tweenSerial;
    m_isTweening = true;
    if (m_canvasGroup) m_canvasGroup->SetAlpha(0);
    SetWidth(0);
    RunTween().Detach();
}

// Grows the width linearly over kOpenDuration. For a cell 100 wide and frames of 0.05 seconds, the
// values are 25, 50, 75 and 100, each with a delta of 25; a long last frame is capped at the full
// width.
tess::Task<> UIPuzzlePieceSelectionItem::RunTween()
{
    int serial = m_tweenSerial;
    float elapsed = 0, value = 0;
    while (elapsed < kOpenDuration) {
        co_await tess::NextFrame();
        if (serial != m_tweenSerial || !m_isTweening) co_return;
        elapsed += tess::Time::Delta();
        float next = m_itemWidth * std::min(1.f, elapsed / kOpenDuration);
        TweenUpdated(next, next - value);
        value = next;
    }
    // The update callback may have reset or restarted the cell during the last step, so the serial
    // is checked once more.
    if (serial == m_tweenSerial) TweenCompleted();
}

void UIPuzzlePieceSelectionItem::TweenUpdated(float newValue, float delta)
{
    if (!m_isTweening) return;
    // Clear until its gap has opened: the piece appears whole, not stretched.
    SetWidth(m_width + delta);
    if (m_updateTween) m_updateTween(m_dataIndex, m_cellIndex, newValue, delta);
}

void UIPuzzlePieceSelectionItem::TweenCompleted()
{
    if (!m_isTweening) return;
    // Cleared before the end callback, so a reset made from inside it does not report the end a
    // second time.
    m_isTweening = false;
    if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
    SetWidth(m_itemWidth);
    if (m_endTween) m_endTween(m_dataIndex, m_cellIndex);
}

void UIPuzzlePieceSelectionItem::CompleteTweenImmediately() { ResetTweenState(true); }

// Stops any run and shows the cell whole at full width. The end is reported only if an opening was
// in progress, so calling this on an idle cell tells the owner nothing.
void UIPuzzlePieceSelectionItem::ResetTweenState(bool notifyTweenEnd)
{
    ++m_tweenSerial;
    bool was = m_isTweening;
    m_isTweening = false;
    if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
    SetWidth(m_itemWidth);
    if (was && notifyTweenEnd && m_endTween) m_endTween(m_dataIndex, m_cellIndex);
}

}  // namespace Tessary2
