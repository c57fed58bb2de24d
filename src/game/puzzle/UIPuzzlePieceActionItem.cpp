/*
 * Carries one jigsaw piece through its use on the board: set-up from level data, dragging, the
 * drop, joining neighbours and fixing it in its final place. Pointer events shift the piece, or
 * its whole cluster when it belongs to one. The end of a drag starts a detached task that brings
 * the piece back inside the bounds, tries to join neighbours, tries the final place and then
 * writes the records. m_pieceStatue and m_clusterItem together decide whether the piece or the
 * cluster is moved. A piece can be reset or change cluster during an await, so the drop reads this
 * state again after each step.
 */
#include "game/puzzle/UIPuzzlePieceActionItem.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"

#include <cmath>
#include <fmt/format.h>

namespace Tessary2 {

namespace {

// Compared with squared lengths (a vector dotted with itself), so it stands for a length of
// 0.00001.
constexpr float kZeroLength2 = 1e-10f;
constexpr float kBoundsGlideSeconds = 0.2f;
constexpr float kJoinGlideSeconds = 0.1f;
constexpr float kSnapGlideSeconds = 0.15f;
constexpr float kRewardBoxUnit = 256;  // the reward box and the label are drawn for a piece this wide
constexpr float kStarsAtLargest = 73, kStarsAtSmallest = 33;
constexpr float kLargestPiece = 294.4f, kSmallestPiece = 88.32f;
// The shadow falls a little to the lower right of the piece, as a fraction of its width.
constexpr glm::vec2 kShadowOffset{0.02f, -0.028f};
// The piece's body within its view (the rest is room for tabs).
constexpr float kBodyShare = 150.f / 256.f;

glm::vec3 Vec3(glm::vec2 v) { return {v.x, v.y, 0}; }

}  // namespace

// -- life --

void UIPuzzlePieceActionItem::OnCreate() { BindParts(); }

// Finds the parts by child name. A part that the node lacks is tolerated: the set-up and reset
// code below tests each pointer before using it.
void UIPuzzlePieceActionItem::BindParts()
{
    tess::Node& node = GetNode();
    m_canvasGroup = node.GetOrAddComponent<tess::CanvasGroup>();
    if (tess::Node* n = node.Find("Picture")) m_rawImage = n->GetComponent<tess::RawImage>();
    if (tess::Node* n = node.Find("Shadow")) m_shadowImage = n->GetComponent<tess::Image>();
    if (tess::Node* n = node.Find("Flicker")) m_flicker = n->GetComponent<tess::Image>();
    if (tess::Node* n = node.Find("Index")) m_pieceIndexText = n->GetComponent<tess::Text>();
    m_rewardBox = node.Find("RewardBox");
    if (tess::Node* n = node.Find("Stars")) m_starParticle = n->GetComponent<tess::ParticleSystem>();
    m_triggerBoxRectTransform = node.Find("TriggerBox");
    // The number in the name fixes the order: SetCommonParts gives trigger i the i-th side code
    // and a size that depends on whether i is even.
    for (size_t i = 0; i < m_goTriggerList.size(); ++i)
        m_goTriggerList[i] =
            m_triggerBoxRectTransform ? m_triggerBoxRectTransform->Find(fmt::format("Trigger{}", i)) : nullptr;
}

void UIPuzzlePieceActionItem::OnDestroy() { CancelMove(); }

// Cancels before dropping the source, because the glide still waiting in MoveToLocalPosition reads
// its token on waking and must find it cancelled. A cancelled glide leaves m_bIsTweening as it is,
// so whoever calls this has to settle that flag.
void UIPuzzlePieceActionItem::CancelMove()
{
    if (m_localMoveCancellationTokenSource) m_localMoveCancellationTokenSource->Cancel();
    m_localMoveCancellationTokenSource.reset();
}

// Can be null even while the status is InCluster, so callers test the status and the pointer
// together.
UIPuzzlePieceActionClusterItem* UIPuzzlePieceActionItem::PuzzlePieceActionClusterItem() const
{
    return m_clusterItem.Get();
}

// -- set-up --

void UIPuzzlePieceActionItem::SetCommonParts(std::shared_ptr<tess::Texture> atlas)
{
    // Null in the form of SetData that has no board; the sprites of the piece data are then used
    // directly.
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (m_rawImage) {
        m_rawImage->SetMaterial(nullptr);
        m_rawImage->SetTexture(std::move(atlas));
        m_rawImage->SetUvRect(m_pieceData.UVRect);
    }
    if (m_shadowImage) {
        m_shadowImage->SetSprite(board ? board->SheetShadowSprite(m_pieceData.MaskShadowSprite)
                                       : m_pieceData.MaskShadowSprite);
        m_shadowImage->GetNode().EditRect().anchoredPosition = kShadowOffset * m_pieceData.MaskSizeDelta.x;
    }
    // Trigger objects stand for the sides that carry a tab or a slot.
    // The sprite is named by its side codes, as a file or an asset key ("…/n,s,f,f.png").
    std::string codes = m_pieceData.MaskShadowSprite ? m_pieceData.MaskShadowSprite->name : std::string();
    // Keeps what follows the last slash and then cuts at the first dot, so "…/n,s,f,f.png" becomes
    // "n,s,f,f". A name without a slash or a dot passes through whole.
    codes = codes.substr(codes.find_last_of('/') == std::string::npos ? 0 : codes.find_last_of('/') + 1);
    codes = codes.substr(0, codes.find('.'));
    // Walks the comma-separated codes in step with the triggers. "n,s,f,f" turns triggers 0 and 1
    // on and 2 and 3 off. After the last code, start is set beyond the end of the string, so
    // triggers left over get an empty code and are turned off; without a shadow sprite that holds
    // for all of them.
    size_t start = 0;
    for (size_t i = 0; i < m_goTriggerList.size(); ++i) {
        size_t comma = codes.find(',', start);
        std::string code = start <= codes.size() ? codes.substr(start, comma - start) : std::string();
        start = comma == std::string::npos ? codes.size() + 1 : comma + 1;
        if (m_goTriggerList[i]) m_goTriggerList[i]->SetActive(code == "n" || code == "s");
    }
    if (m_flicker) {
        m_flicker->SetSprite(board ? board->SheetMaskSprite(m_pieceData.MaskSprite) : m_pieceData.MaskSprite);
        m_flicker->GetNode().SetActive(false);
    }
    GetNode().EditRect().sizeDelta = m_pieceData.MaskSizeDelta;
    if (m_triggerBoxRectTransform) {
        // A view of 256 by 256 has a body of 150 by 150; an even trigger then measures 60 by 45
        // and an odd one 45 by 60.
        glm::vec2 body = m_pieceData.MaskSizeDelta * kBodyShare;
        m_triggerBoxRectTransform->EditRect().sizeDelta = body;
        // A tab stands out about 0.28 of the body beyond its side, over about 0.4 of its length.
        for (size_t i = 0; i < m_goTriggerList.size(); ++i)
            if (m_goTriggerList[i])
                m_goTriggerList[i]->EditRect().sizeDelta =
                    i % 2 == 0 ? glm::vec2(body.x * 0.4f, body.y * 0.3f) : glm::vec2(body.x * 0.3f, body.y * 0.4f);
    }
    // Stars shrink with the piece, from the largest width to the smallest.
    m_starScale = Utilities::MapGeneric(m_pieceData.MaskSizeDelta.x, kLargestPiece, kSmallestPiece, kStarsAtLargest,
                                        kStarsAtSmallest);
    // The particle node is at scale 1 for a star scale of 73, and at about 0.45 for 33.
    if (m_starParticle) m_starParticle->GetNode().EditRect().scale = glm::vec2(m_starScale / kStarsAtLargest);
    GetNode().SetName(fmt::format("UIPuzzlePieceActionItem{}", m_pieceData.PieceID));
}

void UIPuzzlePieceActionItem::SetData(std::shared_ptr<tess::Texture> atlas, const JigsawPuzzlePieceData& pieceData,
                                      glm::vec2 puzzleActionBounds, UIPuzzleActionAreaPart* board,
                                      tess::Node* finishedLayer, tess::Node* activeLayer)
{
    // Has to come first: ResetUI clears the board reference and the status that are set next, and
    // stops tasks and tweens left from the piece's last use.
    ResetUI();
    m_puzzleActionAreaPart = board;
    m_finishedLayer = finishedLayer;
    m_activeLayer = activeLayer;
    m_pieceStatue = EnumPuzzlePieceStatue::None;
    // Must be stored before SetCommonParts, which takes its sprites, sizes, UV rectangle and node
    // name from m_pieceData.
    m_pieceData = pieceData;
    m_puzzleActionBounds = puzzleActionBounds;
    SetCommonParts(std::move(atlas));

    const BoardLevelState& level = BoardServices::Level();
    if (m_shadowImage) {
        // The piece's own shadow image shows only while IsRenderShadow is off.
        if (!level.IsRenderShadow) {
            m_shadowImage->GetNode().SetActive(true);
            m_shadowImage->SetAlpha(1);
        } else {
            m_shadowImage->GetNode().SetActive(false);
            m_shadowImage->SetAlpha(0.6f);
        }
    }

    m_pieceColumnCount = BoardServices::ColumnCount();
    // Half the width of one column: with 8 columns, a sixteenth of the board. Without columns it
    // is 0, and since both users test for a distance strictly below it, such a piece neither joins
    // nor snaps.
    m_fSnapDistance =
        m_pieceColumnCount > 0 ? UIPuzzleActionAreaPart::kBoardSize / float(m_pieceColumnCount) * 0.5f : 0;

    if (m_rewardBox) {
        m_rewardBox->EditRect().scale = glm::vec2(m_pieceData.MaskSizeDelta.x / kRewardBoxUnit);
        // Set both ways, so a reused piece doesn't keep the box of an earlier level.
        m_rewardBox->SetActive(m_pieceData.PieceID == level.RewardPieceID);
    }
    if (activeLayer) GetNode().SetParent(activeLayer, false);
    GetNode().SetAsLastSibling();

    if (m_pieceIndexText) {
        m_pieceIndexText->GetNode().SetActive(level.ShowPuzzlePieceIndex);
        if (level.ShowPuzzlePieceIndex) {
            // Keeps the division and the remainder below defined when there are no columns. With 5
            // columns, piece 13 reads "13" and under it "2-3", row and column counted from 0.
            int n = std::max(1, m_pieceColumnCount);
            m_pieceIndexText->GetNode().EditRect().scale = glm::vec2(m_pieceData.MaskSizeDelta.x / kRewardBoxUnit);
            m_pieceIndexText->SetText(
                fmt::format("{}\n{}-{}", m_pieceData.PieceID, m_pieceData.PieceID / n, m_pieceData.PieceID % n));
            m_pieceIndexText->SetBestFit(true);
        }
    }

    BoardServices::CreatePieceRecord(m_pieceData.PieceID);

    // Emptied before the column test, so a reused piece can't keep neighbours from another grid.
    // With no columns both lists stay empty and GetAdjacentPieces finds nothing.
    m_surroundingPiecesIds = {};
    m_adjacentPieceIds.clear();
    if (m_pieceColumnCount > 0) {
        auto rings = Utilities::GetSurroundingPoints(m_pieceData.PieceID, m_pieceColumnCount, 3);
        // The copy stops at the shorter of the two, so fewer rings than asked for, or a smaller
        // array, do no harm.
        for (size_t d = 0; d < rings.size() && d < m_surroundingPiecesIds.size(); ++d)
            m_surroundingPiecesIds[d] = rings[d];
        m_adjacentPieceIds = Utilities::GetAdjacentPoints(m_pieceData.PieceID, m_pieceColumnCount);
    }
}

// The form for a piece shown without a board. The pointer handlers then have no board to report
// to, a drop ends at its first check, and neither a record nor neighbour lists are made here.
void UIPuzzlePieceActionItem::SetData(std::shared_ptr<tess::Texture> atlas, const JigsawPuzzlePieceData& pieceData,
                                      EnumPuzzlePieceStatue statue, tess::Node* layer)
{
    // Comes before the status is stored, since it sets the status back to None.
    ResetUI();
    m_puzzleActionAreaPart = nullptr;
    m_pieceStatue = statue;
    m_pieceData = pieceData;
    SetCommonParts(std::move(atlas));
    if (layer) GetNode().SetParent(layer, false);
    GetNode().SetAsLastSibling();
    if (m_pieceIndexText) {
        bool show = BoardServices::Level().ShowPuzzlePieceIndex;
        m_pieceIndexText->GetNode().SetActive(show);
        if (show) m_pieceIndexText->SetText(fmt::format("{}", m_pieceData.PieceID));
    }
}

void UIPuzzlePieceActionItem::ResetUI()
{
    // The piece leaves the board: a drop or a glide of its last use never finishes on it.
    CancelTasks();
    m_puzzleActionAreaPart.Reset();
    // Tweens belong to the object they were started on, so the node, the canvas group and the
    // flicker are each cleared separately.
    tess::Tween::KillTweensOf(GetNode());
    if (m_canvasGroup) tess::Tween::KillTweensOf(*m_canvasGroup);
    if (m_flicker) tess::Tween::KillTweensOf(*m_flicker);
    m_pieceStatue = EnumPuzzlePieceStatue::None;
    // Drops only the piece's side of the membership; the cluster's own list of pieces is not
    // changed here.
    m_clusterItem.Reset();
    // Cleared by hand because a cancelled glide doesn't clear it. Left set, it would refuse every
    // later drag in OnBeginDrag and hide the piece from neighbours looking for a join.
    m_bIsTweening = false;
    m_isDragging = false;
    if (m_rewardBox) m_rewardBox->SetActive(false);
    if (m_flicker) m_flicker->GetNode().SetActive(false);
    if (m_starParticle) {
        m_starParticle->Stop(true);
        m_starParticle->GetNode().SetActive(false);
    }
    m_beginDragMousePos = {0, 0};
    if (m_canvasGroup) m_canvasGroup->SetAlpha(1);
    // Off the board it shows nothing: the atlas goes with the level, and the next use sets its own.
    if (m_rawImage) {
        m_rawImage->SetMaterial(nullptr);
        m_rawImage->SetTexture(nullptr);
    }
    CancelMove();
    for (tess::Node* trigger : m_goTriggerList)
        if (trigger) trigger->SetActive(false);
    UpdateTriggerScale(1);
    GetNode().EditRect().rotation = 0;
}

// A finished piece goes to its final place whatever position the record holds; any other piece
// gets the recorded position and angle. Cluster membership is not restored here.
void UIPuzzlePieceActionItem::RecoverCacheInfo(const PuzzlePieceCacheInfo& record)
{
    if (record.PieceStatue == EnumPuzzlePieceStatue::Finished) {
        // No tween, no sound and no flashes; with needTween false the duration is unused.
        AdhesionToFinalPosition(false, kSnapGlideSeconds, false, false, true, false).Detach();
        return;
    }
    SetLocalPosition(record.LocalPosition, record.LocalRotation);
}

// Moves a piece that lies under a layer its status doesn't allow. A finished piece is fetched from
// the inactive layer; any other is fetched from the inactive or the finished layer, to its cluster
// if that is live and otherwise to the active layer. A piece that already lies elsewhere is left
// untouched, sibling order included.
void UIPuzzlePieceActionItem::RestoreExpectedLayer(tess::Node* activeLayer, tess::Node* finishedLayer,
                                                   tess::Node* inactiveLayer)
{
    tess::Node& node = GetNode();
    auto under = [&](tess::Node* layer) { return layer && node.IsDescendantOf(layer); };
    tess::Node* target = nullptr;
    if (m_pieceStatue == EnumPuzzlePieceStatue::Finished) {
        if (under(inactiveLayer)) target = finishedLayer;
    } else if (under(inactiveLayer) || under(finishedLayer)) {
        UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get();
        // A cluster counts as live only if it exists, is active in the scene and does not itself
        // lie under the inactive layer.
        bool clusterLive = cluster && cluster->GetNode().ActiveInScene() &&
                           !(inactiveLayer && cluster->GetNode().IsDescendantOf(inactiveLayer));
        if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && clusterLive) {
            target = &cluster->GetNode();
        } else {
            // The piece becomes loose in both fields. If the status stayed InCluster, drags and
            // position reads would go on treating it as a member of a cluster that is out of play.
            m_clusterItem.Reset();
            m_pieceStatue = EnumPuzzlePieceStatue::None;
            target = activeLayer;
        }
    }
    if (!target) return;
    node.SetParent(target, false);
    node.SetAsLastSibling();
    node.SetActive(true);
}

// Ends a drag that received no end event, with the full drop that follows. The board's
// OnPieceEndDrag gets a null event in this case.
void UIPuzzlePieceActionItem::EnsureDragEnded()
{
    if (m_isDragging) EndDrag(nullptr);
}

// -- placement --

glm::vec3 UIPuzzlePieceActionItem::GetLocalPosition() const
{
    // A member's node position is relative to its cluster, so the cluster's position is added: a
    // member at (20, 0) in a cluster at (100, 50) is at (120, 50). This lets pieces be compared
    // whether they are loose or in different clusters.
    glm::vec3 p = Vec3(GetNode().Rect().anchoredPosition);
    if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster)
        if (UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get()) p += cluster->GetLocalPosition();
    return p;
}

// Not the reverse of GetLocalPosition for a cluster member: the position is written as it comes,
// relative to the parent, so the cluster's own position must not be contained in it.
void UIPuzzlePieceActionItem::SetLocalPosition(glm::vec3 position, glm::quat rotation)
{
    tess::RectTransform& r = GetNode().EditRect();
    r.anchoredPosition = {position.x, position.y};
    // The board turns no piece; a stored rotation other than identity is ignored but for the angle.
    glm::quat q =
        glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w)) > 0 ? rotation : glm::quat(1, 0, 0, 0);
    // glm::roll gives the angle about z in radians, while the node takes degrees. An all-zero
    // quaternion has been replaced by the identity, giving 0.
    r.rotation = glm::degrees(glm::roll(q));
}

void UIPuzzlePieceActionItem::SetPosition(glm::vec3 worldPosition) { GetNode().SetWorldPosition(worldPosition); }

// Index 0 is never given out: 0 and 1 both become 1, while 5 stays 5.
void UIPuzzlePieceActionItem::SetSiblingIndex(int index) { GetNode().SetSiblingIndex(index < 2 ? 1 : index); }

// Fills offset with the shift that brings the piece back inside, and with zero on an axis that is
// within its limits. Only this piece is measured, even when it belongs to a cluster.
bool UIPuzzlePieceActionItem::IsOutOfPuzzleBounds(glm::vec3& offset) const
{
    glm::vec3 p = GetLocalPosition();
    glm::vec2 size = GetNode().Rect().sizeDelta;
    glm::vec2 bounds = m_puzzleActionBounds;
    offset = {0, 0, 0};
    for (int a = 0; a < 2; ++a) {
        // The centre may come within a quarter of the piece's size of the border. With bounds of
        // 1000 and a size of 200 the limits are -450 and 450, so a centre at 480 gives an offset
        // of -30.
        float lo = size[a] * 0.25f - bounds[a] * 0.5f, hi = bounds[a] * 0.5f - size[a] * 0.25f;
        if (p[a] < lo)
            offset[a] = lo - p[a];
        else if (p[a] > hi)
            offset[a] = hi - p[a];
    }
    return glm::dot(offset, offset) >= kZeroLength2;
}

// The target is relative to the parent, as in SetLocalPosition. A new glide replaces a running
// one, and m_bIsTweening blocks drags and joins with this piece meanwhile.
tess::Task<> UIPuzzlePieceActionItem::MoveToLocalPosition(glm::vec3 position, float tweenDuration)
{
    tess::Tween::KillTweensOf(GetNode());
    m_bIsTweening = true;
    CancelMove();
    m_localMoveCancellationTokenSource.emplace();
    // Kept as a local, since a later glide may replace the member source while this one waits.
    tess::CancellationToken token = m_localMoveCancellationTokenSource->Token();
    co_await tess::Tween::AnchorPos(GetNode(), {position.x, position.y}, tweenDuration)
        .SetEase(tess::Ease::InOutQuad)
        .Await(token);
    // A cancelled glide must not touch the flag: a newer glide may have set it for itself.
    if (!token.IsCancelled()) m_bIsTweening = false;
}

// Sibling order inside a cluster doesn't lift the piece above other clusters, so for a member the
// whole cluster is raised.
void UIPuzzlePieceActionItem::BringToFront()
{
    if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster)
        if (UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get()) {
            cluster->SetAsLastSibling();
            return;
        }
    GetNode().SetAsLastSibling();
}

// -- input --

void UIPuzzlePieceActionItem::OnPointerDown(tess::PointerEventData&)
{
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnPiecePointerDown(this);
    if (m_pieceStatue != EnumPuzzlePieceStatue::Finished) BringToFront();
}

void UIPuzzlePieceActionItem::OnPointerUp(tess::PointerEventData&)
{
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnPiecePointerUp(this);
}

// Every movement counts as a drag from the start, however small.
void UIPuzzlePieceActionItem::OnInitializePotentialDrag(tess::PointerEventData& e) { e.useDragThreshold = false; }

void UIPuzzlePieceActionItem::OnBeginDrag(tess::PointerEventData& e)
{
    tess::Node* layer = m_activeLayer.Get();
    // Refuses a second start, a piece still gliding, a missing layer and more than one finger.
    if (m_isDragging || m_bIsTweening || !layer || !Utilities::IsSingleTouch()) return;
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (board) board->OnPieceBeginDrag(this, &e);
    // Also set for a finished piece: the board goes on receiving its drag events, while the piece
    // itself stays put.
    m_isDragging = true;
    if (m_pieceStatue == EnumPuzzlePieceStatue::Finished) return;
    // Measured in the active layer's space, the same one OnDrag uses, so the difference can be
    // added to a position directly.
    m_beginDragMousePos = layer->WorldToLocal(e.position);
    BringToFront();
}

void UIPuzzlePieceActionItem::OnDrag(tess::PointerEventData& e)
{
    tess::Node* layer = m_activeLayer.Get();
    if (!m_isDragging || m_bIsTweening || !layer || !Utilities::IsSingleTouch()) return;
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnPieceDrag(this, &e);
    // The board may have taken the piece back into the tray.
    if (!m_isDragging || m_pieceStatue == EnumPuzzlePieceStatue::Finished) return;
    glm::vec2 point = layer->WorldToLocal(e.position);
    // The step since the last handled event, not since the start, because the stored point moves
    // along below. A pointer going from 10 to 14 to 15 shifts the piece by 4 and then by 1.
    glm::vec2 delta = point - m_beginDragMousePos;
    UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get();
    if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && cluster)
        cluster->MoveToLocalPosition(Vec3(delta));
    else
        GetNode().EditRect().anchoredPosition += delta;
    m_beginDragMousePos = point;
}

void UIPuzzlePieceActionItem::OnEndDrag(tess::PointerEventData& e)
{
    if (!m_isDragging || !m_activeLayer) return;
    EndDrag(&e);
}

void UIPuzzlePieceActionItem::EndDrag(tess::PointerEventData* e)
{
    // The flag is cleared here because the cancelled glide won't do it.
    if (m_bIsTweening) {
        tess::Tween::KillTweensOf(GetNode());
        CancelMove();
        m_bIsTweening = false;
    }
    // Cleared before the board is told, so that a call to EnsureDragEnded during the board's
    // handler does nothing.
    m_isDragging = false;
    // Comes before the drop, because the board may take the piece back into the tray; that clears
    // the board reference and the drop then stops at its first check.
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnPieceEndDrag(this, e);
    m_beginDragMousePos = {0, 0};
    if (m_pieceStatue != EnumPuzzlePieceStatue::Finished) DropSequence().Detach();
}

// -- the drop --

tess::Task<> UIPuzzlePieceActionItem::DropSequence() { co_await CheckIsOutOfPuzzleBounds(); }

tess::Task<> UIPuzzlePieceActionItem::CheckIsOutOfPuzzleBounds()
{
    // Not once the piece left the board (dropped back into the tray).
    if (m_pieceStatue == EnumPuzzlePieceStatue::Finished || !m_puzzleActionAreaPart) co_return;
    glm::vec3 offset;
    if (IsOutOfPuzzleBounds(offset)) {
        UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get();
        // The offset was measured for this piece but shifts the whole cluster, which keeps the
        // members' positions to each other.
        if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && cluster)
            co_await cluster->MoveToLocalPosition(cluster->GetLocalPosition() + offset, kBoundsGlideSeconds);
        else
            co_await MoveToLocalPosition(GetLocalPosition() + offset, kBoundsGlideSeconds);
    }
    // Runs with or without a glide before it, and only once the glide is over, so the distances
    // are measured from where the piece comes to rest.
    CheckProximityToFinalPositionOrOtherPieces().Detach();
}

// Joining comes before the final place. A join can move the piece and put it into a cluster, so
// position, status and cluster are read afresh before each later step.
tess::Task<> UIPuzzlePieceActionItem::CheckProximityToFinalPositionOrOtherPieces()
{
    // Only a piece still on the board: one taken back into the tray has been reset.
    if (!m_puzzleActionAreaPart) co_return;
    if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && m_clusterItem)
        co_await m_clusterItem->TryAdhereToOtherPieces();
    else if (m_pieceStatue != EnumPuzzlePieceStatue::Finished)
        co_await TryAdhereToOtherPieces();

    bool placed = false;
    float d = glm::length(GetLocalPosition() - m_pieceData.PieceFinalPosition);
    if (m_pieceStatue != EnumPuzzlePieceStatue::Finished && d < m_fSnapDistance) {
        UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get();
        // Inside a cluster the snap is left to the cluster, so that all members go together; this
        // piece is passed along as the one found close to its place.
        if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && cluster)
            placed = co_await cluster->TryAdhesionToFinalPosition(tess::Ref<UIPuzzlePieceActionItem>(this));
        else
            placed = co_await TryAdhesionToFinalPosition();
    }

    // Read again, since the step above may have changed the membership. Progress is reported here
    // only for a piece without a cluster that has just been placed.
    UIPuzzlePieceActionClusterItem* cluster = m_clusterItem.Get();
    if (!m_clusterItem) {
        UpdateCacheInfo();
        if (placed) UpdateGameProgress();
    } else if (cluster && m_pieceStatue == EnumPuzzlePieceStatue::InCluster) {
        // A join or a merge moved the piece into a live cluster: write every member now, or a quit
        // or a kill before the level is left would lose the cluster.
        cluster->UpdateCacheInfo();
    }
    CheckReward();
}

// Collects the neighbours that stand nearly where the finished picture would have them relative to
// this piece. Inactive, finished and gliding ones are passed over, as are members of the same
// cluster.
bool UIPuzzlePieceActionItem::CheckAdjacentPiecesForAdhesion(float snapDistance,
                                                             std::vector<UIPuzzlePieceActionItem*>& adjacentPieces)
{
    adjacentPieces.clear();
    UIPuzzlePieceActionClusterItem* mine =
        m_pieceStatue == EnumPuzzlePieceStatue::InCluster ? m_clusterItem.Get() : nullptr;
    for (UIPuzzlePieceActionItem* q : GetAdjacentPieces()) {
        if (!q->GetNode().ActiveInScene()) continue;
        if (q->PieceStatue() == EnumPuzzlePieceStatue::Finished) continue;
        UIPuzzlePieceActionClusterItem* theirs =
            q->PieceStatue() == EnumPuzzlePieceStatue::InCluster ? q->PuzzlePieceActionClusterItem() : nullptr;
        if (q->PieceStatue() == EnumPuzzlePieceStatue::InCluster && theirs == mine) continue;
        if (q->IsTweening()) continue;
        // The error of the neighbour's place relative to this piece. With final places (0, 0) and
        // (100, 0) and the pieces now at (300, 40) and (405, 40), it is (-100, 0) + (105, 0) = (5,
        // 0), a distance of 5.
        glm::vec3 e = (m_pieceData.PieceFinalPosition - q->PieceData().PieceFinalPosition) +
                      (q->GetLocalPosition() - GetLocalPosition());
        if (glm::length(e) < snapDistance) adjacentPieces.push_back(q);
    }
    return !adjacentPieces.empty();
}

// Ids for which the board returns no piece are left out, so the result can be shorter than the id
// list, and it is empty without a board.
std::vector<UIPuzzlePieceActionItem*> UIPuzzlePieceActionItem::GetAdjacentPieces() const
{
    std::vector<UIPuzzlePieceActionItem*> out;
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (!board) return out;
    for (int id : m_adjacentPieceIds)
        if (UIPuzzlePieceActionItem* p = board->GetPieceActionItemFormID(id)) out.push_back(p);
    return out;
}

// For a loose piece. Only the first neighbour found is used; when a new cluster is made, it then
// looks for further neighbours itself. True means a join was begun, even if the cluster has gone
// by the end.
tess::Task<bool> UIPuzzlePieceActionItem::TryAdhereToOtherPieces()
{
    std::vector<UIPuzzlePieceActionItem*> found;
    if (!CheckAdjacentPiecesForAdhesion(m_fSnapDistance, found)) co_return false;
    // References instead of raw pointers, because both pieces are needed across the awaits below.
    tess::Ref<UIPuzzlePieceActionItem> target(found.front());
    tess::Ref<UIPuzzlePieceActionItem> self(this);
    UIPuzzlePieceActionClusterItem* theirs = target->PuzzlePieceActionClusterItem();
    if (target->PieceStatue() == EnumPuzzlePieceStatue::InCluster && theirs) {
        co_await theirs->AdherePieceIntoThisCluster(self, true, kJoinGlideSeconds);
        co_return true;
    }
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    UIPuzzlePieceActionClusterItem* fresh = board ? board->CreatePieceItemCluster() : nullptr;
    if (!fresh) co_return false;
    tess::Ref<UIPuzzlePieceActionClusterItem> cluster(fresh);
    // The neighbour goes in first and without a tween: a cluster takes the place of its first
    // piece, so the neighbour stays where it is and the dropped piece glides to it.
    co_await fresh->AdherePieceIntoThisCluster(target, false, kJoinGlideSeconds);
    // The cluster may be gone after any await, so it is tested before each further use.
    if (!cluster) co_return true;
    co_await cluster->AdherePieceIntoThisCluster(self, true, kJoinGlideSeconds);
    if (!cluster) co_return true;
    co_await cluster->TryAdhereToOtherPieces();
    co_return true;
}

// Merges another cluster with this piece, which needs a cluster of its own for that. If it has
// none, the first pass makes one holding just this piece and the second pass does the merge. The
// limit of two passes ends the loop if the piece still has no cluster then.
tess::Task<>
UIPuzzlePieceActionItem::AdhereOtherClusterToThisPiece(tess::Ref<UIPuzzlePieceActionClusterItem> other,
                                                       std::vector<tess::Ref<UIPuzzlePieceActionItem>> closestPieces)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!other) co_return;
        UIPuzzlePieceActionClusterItem* mine = m_clusterItem.Get();
        if (m_pieceStatue == EnumPuzzlePieceStatue::InCluster && mine) {
            co_await other->AdhereThisClusterToOtherCluster(tess::Ref<UIPuzzlePieceActionClusterItem>(mine),
                                                            closestPieces);
            co_return;
        }
        UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
        UIPuzzlePieceActionClusterItem* fresh = board ? board->CreatePieceItemCluster() : nullptr;
        if (!fresh) co_return;
        co_await fresh->AdherePieceIntoThisCluster(tess::Ref<UIPuzzlePieceActionItem>(this), false, kJoinGlideSeconds);
    }
}

tess::Task<> UIPuzzlePieceActionItem::MergeThisPieceToOtherCluster(UIPuzzlePieceActionClusterItem* cluster,
                                                                   glm::vec3 offset, bool needTween, float duration)
{
    // Set before any glide, so that GetLocalPosition already adds the cluster's position while the
    // piece is moving.
    m_pieceStatue = EnumPuzzlePieceStatue::InCluster;
    m_clusterItem = cluster;
    if (glm::dot(offset, offset) < kZeroLength2) co_return;
    // A position in the cluster's space. If the first member's final place is (100, 50), the
    // offset is (-100, -50), and a piece with the final place (200, 50) goes to (100, 0).
    glm::vec3 target = m_pieceData.PieceFinalPosition + offset;
    if (needTween)
        co_await MoveToLocalPosition(target, duration);
    else
        SetLocalPosition(target);
}

// Being close is not enough: the piece must be an edge piece or touch a finished one, so a loose
// inner piece with no finished neighbour stays where it was dropped.
tess::Task<bool> UIPuzzlePieceActionItem::TryAdhesionToFinalPosition()
{
    if (!m_pieceData.IsEdgePiece && !CheckIsAdjacentPieceFinished()) co_return false;
    // The glide is not awaited, so the sound and the flashes start together with it.
    co_await AdhesionToFinalPosition(true, kSnapGlideSeconds, true, true, true, true);
    co_return true;
}

bool UIPuzzlePieceActionItem::CheckIsAdjacentPieceFinished() const
{
    for (UIPuzzlePieceActionItem* q : GetAdjacentPieces())
        if (q->PieceStatue() == EnumPuzzlePieceStatue::Finished) return true;
    return false;
}

bool UIPuzzlePieceActionItem::CheckIsEdgeOrAdjacentPieceFinished() const
{
    return m_pieceData.IsEdgePiece || CheckIsAdjacentPieceFinished();
}

tess::Task<> UIPuzzlePieceActionItem::AdhesionToFinalPosition(bool needTween, float tweenDuration, bool playSound,
                                                              bool showFinishFlickAnim, bool isForgetMove,
                                                              bool checkLogic)
{
    // The parent changes before the move, because the final position is written relative to the
    // parent.
    if (tess::Node* finished = m_finishedLayer.Get()) GetNode().SetParent(finished, true);
    GetNode().EditRect().rotation = 0;
    if (!needTween)
        SetLocalPosition(m_pieceData.PieceFinalPosition);
    else if (isForgetMove)
        MoveToLocalPosition(m_pieceData.PieceFinalPosition, tweenDuration).Detach();
    else
        co_await MoveToLocalPosition(m_pieceData.PieceFinalPosition, tweenDuration);

    // With a detached glide this is reached while the piece is still moving, so neighbours can
    // already count it as finished.
    m_pieceStatue = EnumPuzzlePieceStatue::Finished;
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (m_rawImage && board) m_rawImage->SetMaterial(board->FinishedMaterial());
    // A placed piece is marked by its own id at its own index: piece 7 writes 7 into entry 7. Ids
    // outside the list are skipped.
    auto& states = BoardServices::Level().PuzzlePieceStateList;
    if (m_pieceData.PieceID >= 0 && m_pieceData.PieceID < int(states.size()))
        states[m_pieceData.PieceID] = m_pieceData.PieceID;

    if (playSound) BoardServices::PlayUISound(int(EnumUISound::link_1));
    if (showFinishFlickAnim) {
        // Evaluated after the status is set, so the piece itself already counts as finished. Edge
        // pieces never get the yellow flash.
        bool isYellow = checkLogic && CheckSurrounding9GridAllFinished() && !m_pieceData.IsEdgePiece;
        ShowSurroundingPiecesFinishFlickAnim(isYellow);
        ShowPieceStartEffect();
        if (board) board->OnAdhere(GetNode().WorldPosition(), m_pieceData.MaskSizeDelta.x);
        BoardServices::Vibrate();
    }
}

void UIPuzzlePieceActionItem::UpdateCacheInfo()
{
    try {
        if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnUpdatePuzzleCacheInfoByPiece(this);
    } catch (const std::exception&) {
        // A record that cannot be written leaves the piece where it is; the next write catches up.
    }
}

void UIPuzzlePieceActionItem::UpdateGameProgress()
{
    // Without a board nothing is reported.
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get())
        board->OnUpdateGameProgressByPieceList({m_pieceData.PieceID});
}

// -- the pool's wrapper --

UIPuzzlePieceActionItem::Object::Object(UIPuzzlePieceActionItem* target)
    : tess::PoolObject("ActionItemObject", target), m_target(target)
{
}

std::unique_ptr<UIPuzzlePieceActionItem::Object>
UIPuzzlePieceActionItem::Object::Create(UIPuzzlePieceActionItem* target)
{
    return std::make_unique<Object>(target);
}

// Destroys the whole node, not just this component, and does so whether or not it is a shutdown.
// The target is held by reference and may already be gone, in which case nothing is left to do.
void UIPuzzlePieceActionItem::Object::Release(bool)
{
    UIPuzzlePieceActionItem* target = m_target.Get();
    if (!target) return;
    target->GetNode().Destroy();
}

}  // namespace Tessary2
