/*
 * Moves joined pieces as one body: they hang under the cluster's node, each placed relative to the
 * first member. SetData prepares a cluster for use, the joining methods or RecoverCacheInfo fill
 * it, and it ends by passing its members to another cluster or by snapping home, after which
 * HideCluster returns it to the board. The first member fixes both the cluster's place and the
 * offset for later ones, so it has to come in before them. Two cancellation sources, one for moves
 * and one for merge feedback, let newer work overrule older work that is still waiting.
 */
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>
#include <set>

namespace Tessary2 {

namespace {

constexpr float kMergeGlideSeconds = 0.1f;
constexpr float kSnapGlideSeconds = 0.1f;
constexpr float kMemberSnapSeconds = 0.15f;
// Lower limit for both sides of a merge, the newcomers and the pieces already there.
constexpr size_t kClusterEffectPieces = 3;
constexpr float kWaveStart = 0.7f;
constexpr float kWaveFadeIn = 0.15f;
constexpr float kWaveFadeOut = 0.1f;

glm::vec3 Vec3(glm::vec2 v) { return {v.x, v.y, 0}; }

}  // namespace

// Begins with ResetUI so that nothing from an earlier use survives. The zero position is only a
// start: the first piece to join moves the cluster to where that piece lies.
void UIPuzzlePieceActionClusterItem::SetData(UIPuzzleActionAreaPart* board, tess::Node* activeLayer)
{
    ResetUI();
    m_puzzleActionAreaPart = board;
    int n = BoardServices::ColumnCount();
    // Half a cell is the reach for snapping: a board side of 1000 with 10 columns would give 50.
    // Without columns the distance is 0 instead of a division by zero.
    m_fSnapDistance = n > 0 ? UIPuzzleActionAreaPart::kBoardSize / float(n) * 0.5f : 0;
    m_activeLayer = activeLayer;
    tess::Node& node = GetNode();
    if (activeLayer) node.SetParent(activeLayer, false);
    node.SetAsLastSibling();
    node.EditRect().anchoredPosition = {0, 0};
    node.SetActive(true);
}

void UIPuzzlePieceActionClusterItem::ResetUI()
{
    tess::Tween::KillTweensOf(GetNode());
    m_piecesInCluster.clear();
    m_firstPuzzlePieceActionItem.Reset();
    // Has to be cleared here, because a cancelled MoveToLocalPosition leaves the flag set and the
    // cluster would then ignore drags in its next use.
    m_bIsMoving = false;
    // Cancelled before it is dropped, so that a coroutine waiting on the old token doesn't carry
    // on into the cluster's next use.
    if (m_delayAdhereCancellationTokenSource) m_delayAdhereCancellationTokenSource->Cancel();
    m_delayAdhereCancellationTokenSource.reset();
    if (m_localMoveCancellationTokenSource) m_localMoveCancellationTokenSource->Cancel();
    m_localMoveCancellationTokenSource.reset();
}

void UIPuzzlePieceActionClusterItem::OnDestroy()
{
    if (m_delayAdhereCancellationTokenSource) m_delayAdhereCancellationTokenSource->Cancel();
    if (m_localMoveCancellationTokenSource) m_localMoveCancellationTokenSource->Cancel();
}

const std::string& UIPuzzlePieceActionClusterItem::Name() const { return GetNode().Name(); }

UIPuzzlePieceActionItem* UIPuzzlePieceActionClusterItem::FirstPiece() const
{
    return m_firstPuzzlePieceActionItem.Get();
}

// Spells out the member ids, for example "PieceCluster_3|8|". AdhereThisClusterToOtherCluster
// compares these names, so the name has to follow each change of membership.
void UIPuzzlePieceActionClusterItem::RebuildName()
{
    std::string name = "PieceCluster_";
    for (const auto& p : m_piecesInCluster)
        if (p) name += fmt::format("{}|", p->PieceData().PieceID);
    GetNode().SetName(std::move(name));
}

bool UIPuzzlePieceActionClusterItem::IsMember(const UIPuzzlePieceActionItem* piece) const
{
    for (const auto& p : m_piecesInCluster)
        if (p.Get() == piece) return true;
    return false;
}

glm::vec3 UIPuzzlePieceActionClusterItem::GetLocalPosition() const { return Vec3(GetNode().Rect().anchoredPosition); }

void UIPuzzlePieceActionClusterItem::SetLocalPosition(glm::vec3 position)
{
    GetNode().EditRect().anchoredPosition = {position.x, position.y};
}

// Takes a shift, not a target, unlike the overload with a duration. It is ignored while a tween
// runs, so that a drag and the tween don't pull the node in two directions.
void UIPuzzlePieceActionClusterItem::MoveToLocalPosition(glm::vec3 delta)
{
    if (m_bIsMoving) return;
    GetNode().EditRect().anchoredPosition += glm::vec2(delta.x, delta.y);
}

tess::Task<> UIPuzzlePieceActionClusterItem::MoveToLocalPosition(glm::vec3 position, float tweenDuration)
{
    m_bIsMoving = true;
    tess::Tween::KillTweensOf(GetNode());
    if (m_localMoveCancellationTokenSource) m_localMoveCancellationTokenSource->Cancel();
    m_localMoveCancellationTokenSource.emplace();
    // Kept in a local, because a later call replaces the member source; after the wait this move
    // must ask about its own token, not the newer one.
    tess::CancellationToken token = m_localMoveCancellationTokenSource->Token();
    co_await tess::Tween::AnchorPos(GetNode(), {position.x, position.y}, tweenDuration)
        .SetEase(tess::Ease::InOutQuad)
        .Await(token);
    // Only a move that wasn't overtaken clears the flag. If a cancelled one did, drags would be
    // let through while its successor is still gliding.
    if (!token.IsCancelled()) m_bIsMoving = false;
}

void UIPuzzlePieceActionClusterItem::SetAsLastSibling() { GetNode().SetAsLastSibling(); }

// Slot 0 is never asked for: 0 and 1 both become 1, while 5 stays 5.
void UIPuzzlePieceActionClusterItem::SetSiblingIndex(int index) { GetNode().SetSiblingIndex(index < 2 ? 1 : index); }

// -- joining --

tess::Task<> UIPuzzlePieceActionClusterItem::AdherePieceIntoThisCluster(tess::Ref<UIPuzzlePieceActionItem> piece,
                                                                        bool needTween, float duration)
{
    if (!piece || IsMember(piece.Get())) co_return;
    // Entered before the wait below, so that a second call for the same piece, made during the
    // glide, is turned away by IsMember.
    m_piecesInCluster.push_back(piece);
    if (!m_firstPuzzlePieceActionItem) {
        TakeAsFirst(*piece, duration);
    } else {
        // Keeps the world position, so the piece starts its way to the cluster from where the
        // player sees it.
        piece->GetNode().SetParent(&GetNode(), true);
        co_await piece->MergeThisPieceToOtherCluster(this, m_positionOffset, needTween, duration);
        if (!piece) co_return;
        piece->ShowSurroundingPiecesInClusterFlickAnim();
        BoardServices::PlayUISound(int(EnumUISound::link_2));
        piece->ShowPieceStartEffect();
        BoardServices::Vibrate();
        if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get())
            board->OnAdhere(piece->GetNode().WorldPosition(), piece->PieceData().MaskSizeDelta.x);
    }
    RebuildName();
    SetAsLastSibling();
}

// Expects a cluster that already has its first member, as it uses the offset set by that one.
// False means only that the feedback was cancelled: the pieces have become members by then. They
// glide side by side, and a single delay of the same length stands for them all.
tess::Task<bool> UIPuzzlePieceActionClusterItem::AdherePiecesIntoThisCluster(PieceRefs pieces, PieceRefs closestPieces,
                                                                             bool needTween, float duration)
{
    size_t merged = 0;
    for (auto& piece : pieces) {
        if (!piece || IsMember(piece.Get())) continue;
        piece->GetNode().SetParent(&GetNode(), true);
        m_piecesInCluster.push_back(piece);
        piece->MergeThisPieceToOtherCluster(this, m_positionOffset, needTween, duration).Detach();
        ++merged;
    }
    // A newer merge silences the feedback of an older one that is still waiting, so two quick
    // merges end in one sound and one wave.
    if (m_delayAdhereCancellationTokenSource) m_delayAdhereCancellationTokenSource->Cancel();
    m_delayAdhereCancellationTokenSource.emplace();
    tess::CancellationToken token = m_delayAdhereCancellationTokenSource->Token();
    bool cancelled = false;
    // The delay reports cancellation by throwing; here that is an ordinary outcome and becomes the
    // false result.
    try {
        co_await tess::Delay(duration, token);
    } catch (const tess::Error&) {
        cancelled = true;
    }
    if (cancelled || token.IsCancelled()) co_return false;

    BoardServices::PlayUISound(int(EnumUISound::link_2));
    std::vector<UIPuzzlePieceActionItem*> outer;
    for (auto& p : closestPieces)
        if (p) outer.push_back(p.Get());
    ShowSurroundingPiecesInClusterFlickAnim(outer);
    for (auto& p : pieces)
        if (p) p->ShowPieceStartEffect();
    BoardServices::Vibrate();
    // The big effect needs three newcomers and three earlier members. Three pieces joining five
    // qualify, as 8 - 3 = 5, but four joining two don't.
    if (merged >= kClusterEffectPieces && m_piecesInCluster.size() - merged >= kClusterEffectPieces && GameEntry::Event)
        GameEntry::Event->Fire(this, PlayClusterEffectEventArgs::Create({}));
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get())
        if (UIPuzzlePieceActionItem* first = FirstPiece())
            board->OnAdhere(GetNode().WorldPosition(), first->PieceData().MaskSizeDelta.x);
    RebuildName();
    SetAsLastSibling();
    co_return true;
}

tess::Task<>
UIPuzzlePieceActionClusterItem::AdhereThisClusterToOtherCluster(tess::Ref<UIPuzzlePieceActionClusterItem> other,
                                                                PieceRefs closestPieces)
{
    if (!other || other.Get() == this || other->Name() == Name()) co_return;
    // A copy, because this cluster's own list is emptied below while the pieces live on in the
    // other cluster.
    PieceRefs members = m_piecesInCluster;
    tess::Ref<UIPuzzlePieceActionClusterItem> self(this);
    bool ok = co_await other->AdherePiecesIntoThisCluster(members, closestPieces, true, kMergeGlideSeconds);
    if (!self) co_return;
    // A newer merge into the same cluster may have cancelled this one's feedback: the members have
    // moved all the same, so this emptied cluster goes back either way, unless the board has it back.
    (void)ok;
    // Emptied before HideCluster, so that the returned cluster no longer refers to pieces which
    // now belong to the other one.
    m_piecesInCluster.clear();
    m_firstPuzzlePieceActionItem.Reset();
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    bool live = false;
    // Looks for this cluster in the board's list, which keeps it from being handed back twice.
    if (board)
        for (auto* c : board->Clusters()) live = live || c == this;
    if (live) HideCluster();
}

tess::Task<bool> UIPuzzlePieceActionClusterItem::TryAdhereToOtherPieces()
{
    tess::Ref<UIPuzzlePieceActionItem> member, target;
    // Stops at the first member with a neighbour in reach and takes the first neighbour found, so
    // one call makes at most one join. A true answer has to come with at least one entry in found.
    for (auto& m : m_piecesInCluster) {
        if (!m) continue;
        std::vector<UIPuzzlePieceActionItem*> found;
        if (m->CheckAdjacentPiecesForAdhesion(m_fSnapDistance, found)) {
            member = m;
            target = found.front();
            break;
        }
    }
    if (!target) co_return false;
    co_await target->AdhereOtherClusterToThisPiece(tess::Ref<UIPuzzlePieceActionClusterItem>(this), {member, target});
    co_return true;
}

// -- the final place --

bool UIPuzzlePieceActionClusterItem::CheckIsEdgeOrAdjacentPieceFinished() const
{
    // One member on the border or beside a finished piece is enough to let the whole cluster
    // settle.
    for (const auto& p : m_piecesInCluster)
        if (p && p->CheckIsEdgeOrAdjacentPieceFinished()) return true;
    return false;
}

// False means nothing was moved. Only the neighbours are checked here, not how far the cluster is
// from its place.
tess::Task<bool> UIPuzzlePieceActionClusterItem::TryAdhesionToFinalPosition(tess::Ref<UIPuzzlePieceActionItem> piece)
{
    if (!CheckIsEdgeOrAdjacentPieceFinished()) co_return false;
    co_await AdhesionToFinalPosition(true, kSnapGlideSeconds, piece);
    co_return true;
}

tess::Task<> UIPuzzlePieceActionClusterItem::AdhesionToFinalPosition(bool needTween, float tweenDuration,
                                                                     tess::Ref<UIPuzzlePieceActionItem>)
{
    UIPuzzlePieceActionItem* first = FirstPiece();
    if (!first || m_piecesInCluster.empty()) co_return;
    // Read now because the board is told the size at the very end, after the cluster has been
    // given back.
    float size = first->PieceData().MaskSizeDelta.x;
    glm::vec2 inCluster = first->GetNode().Rect().anchoredPosition;
    // The node must go where its first member lands on its final position. If that is (300, 200)
    // and the member sits at (10, 0) inside the cluster, the node goes to (290, 200).
    glm::vec3 target = first->PieceData().PieceFinalPosition - Vec3(inCluster);
    tess::Ref<UIPuzzlePieceActionClusterItem> self(this);
    if (!needTween)
        SetLocalPosition(target);
    else
        co_await MoveToLocalPosition(target, tweenDuration);
    if (!self) co_return;
    BoardServices::PlayUISound(int(EnumUISound::link_1));
    // The loops walk a copy, so a member that changes the cluster's list as it finishes can't
    // upset them.
    PieceRefs members = m_piecesInCluster;
    for (auto& m : members)
        if (m) m->AdhesionToFinalPosition(false, kMemberSnapSeconds, false, false, true, false).Detach();

    std::vector<UIPuzzlePieceActionItem*> outer;
    bool isYellow = true;
    for (auto& m : members) {
        if (!m) continue;
        if (m->CheckIsEdgeOrAdjacentPieceFinished()) outer.push_back(m.Get());
        // The stronger feedback is for a cluster that fills a hole: a single border piece, or one
        // with an unfinished neighbour among the surrounding cells, rules it out.
        if (m->PieceData().IsEdgePiece || !m->CheckSurrounding9GridAllFinished()) isYellow = false;
    }
    ShowClusterSurroundingPiecesFinishFlickAnim(outer, isYellow);
    ShowPieceStartEffect();
    // Records and progress both go through the member list, so they must be written before
    // HideCluster gives the cluster back.
    UpdateCacheInfo();
    UpdateGameProgress();
    // Taken before HideCluster, since the node may be moved or reset once the board has it.
    glm::vec2 world = GetNode().WorldPosition();
    HideCluster();
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->OnAdhere(world, size);
}

// -- feedback --

void UIPuzzlePieceActionClusterItem::ShowPieceStartEffect()
{
    for (auto& p : m_piecesInCluster)
        if (p) p->ShowPieceStartEffect();
    BoardServices::Vibrate();
}

void UIPuzzlePieceActionClusterItem::ShowSurroundingPiecesInClusterFlickAnim(
    const std::vector<UIPuzzlePieceActionItem*>& outerPieces)
{
    ShowWave(outerPieces, Wave::Merge);
}

void UIPuzzlePieceActionClusterItem::ShowClusterSurroundingPiecesFinishFlickAnim(
    const std::vector<UIPuzzlePieceActionItem*>& outerPieces, bool isYellow)
{
    // A filled hole also gets a burst and is counted for the level; both kinds then start the same
    // finish wave.
    if (isYellow) {
        if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get())
            board->TriggerBurst(GetNode().WorldPosition());
        ++BoardServices::Level().EmbedSpliceCount;
    }
    ShowWave(outerPieces, Wave::Finish);
}

// Sends a flicker outwards from the start pieces through three rings of neighbours. A merge wave
// stays among this cluster's unfinished members, a finish wave among finished pieces. Start pieces
// must not be null, which the callers see to.
void UIPuzzlePieceActionClusterItem::ShowWave(const std::vector<UIPuzzlePieceActionItem*>& startPieces, Wave wave)
{
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (!board) return;
    const auto& states = BoardServices::Level().PuzzlePieceStateList;
    std::set<int> visited;
    std::array<std::vector<int>, 3> rings;
    for (UIPuzzlePieceActionItem* s : startPieces) {
        int id = s->PieceData().PieceID;
        visited.insert(id);
        s->ShowFlickerAnim(kWaveStart, 0, kWaveFadeIn, kWaveFadeOut, false, false);
        for (size_t d = 0; d < rings.size(); ++d)
            for (int q : s->SurroundingPiecesIds()[d])
                if (wave == Wave::Merge || Utilities::IsReachable(states, id, q)) rings[d].push_back(q);
    }
    for (size_t d = 0; d < rings.size(); ++d) {
        for (int id : rings[d]) {
            // Rings run from near to far, so a piece close to one start and far from another
            // flickers once, with the values of the nearer ring.
            if (visited.count(id)) continue;
            UIPuzzlePieceActionItem* q = board->GetPieceActionItemFormID(id);
            if (!q) continue;
            bool pass = wave == Wave::Merge ? q->PieceStatue() != EnumPuzzlePieceStatue::Finished &&
                                                  q->PuzzlePieceActionClusterItem() == this
                                            : q->PieceStatue() == EnumPuzzlePieceStatue::Finished;
            if (!pass) continue;
            visited.insert(id);
            // The ring's ratio scales the starting strength, so a ratio of 0.5 would give 0.35,
            // and the ring's delay makes the light travel.
            q->ShowFlickerAnim(UIPuzzlePieceActionItem::kStrengthRatios[d] * kWaveStart,
                               UIPuzzlePieceActionItem::kDelayTimes[d], kWaveFadeIn, kWaveFadeOut, false, false);
        }
        // Marks the entire ring, including ids that failed the test, so that a farther ring
        // doesn't look at them again.
        for (int id : rings[d]) visited.insert(id);
    }
}

// -- reports --

std::vector<int> UIPuzzlePieceActionClusterItem::GetPieceIds() const
{
    // Ids come in the order of joining; pieces that no longer exist are left out.
    std::vector<int> ids;
    for (const auto& p : m_piecesInCluster)
        if (p) ids.push_back(p->PieceData().PieceID);
    return ids;
}

void UIPuzzlePieceActionClusterItem::UpdateGameProgress()
{
    if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get())
        board->OnUpdateGameProgressByPieceList(GetPieceIds());
}

void UIPuzzlePieceActionClusterItem::UpdateCacheInfo()
{
    // Again a copy, so that the loop doesn't depend on the list staying as it is during the
    // updates.
    PieceRefs members = m_piecesInCluster;
    for (auto& p : members)
        if (p) p->UpdateCacheInfo();
}

void UIPuzzlePieceActionClusterItem::HideCluster()
{
    // A failure is logged and goes no further, so the callers can finish their remaining steps,
    // such as telling the board about the landing.
    try {
        if (UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get()) board->HidePieceItemCluster(this);
    } catch (const std::exception& e) {
        tess::Log::Error("A cluster could not go back to the board: {}", e.what());
    }
}

void UIPuzzlePieceActionClusterItem::TakeAsFirst(UIPuzzlePieceActionItem& piece, float duration)
{
    // Must be read before the change of parent, which gives the piece's local position a new
    // origin. The cluster moves to the piece and the piece to the cluster's zero point, so nothing
    // shifts on the screen.
    SetLocalPosition(piece.GetLocalPosition());
    piece.GetNode().SetParent(&GetNode(), false);
    piece.SetLocalPosition({0, 0, 0});
    m_firstPuzzlePieceActionItem = &piece;
    // Adding this to a piece's final position gives its place relative to the first. With the
    // first at (200, 200), a piece that belongs at (300, 200) gets (100, 0).
    m_positionOffset = -piece.PieceData().PieceFinalPosition;
    piece.MergeThisPieceToOtherCluster(this, {0, 0, 0}, false, duration).Detach();
}

// Rebuilds a cluster without sound, wave or progress report. Null entries and repeated pieces are
// skipped, and the first usable one takes the role of first member.
void UIPuzzlePieceActionClusterItem::RecoverCacheInfo(const std::vector<UIPuzzlePieceActionItem*>& pieces)
{
    for (UIPuzzlePieceActionItem* piece : pieces) {
        if (!piece || IsMember(piece)) continue;
        m_piecesInCluster.emplace_back(piece);
        if (!m_firstPuzzlePieceActionItem) {
            TakeAsFirst(*piece, kMergeGlideSeconds);
        } else {
            // The world position isn't kept here, unlike in a live join: the merge runs without a
            // tween, so there is no glide that needs a starting point.
            piece->GetNode().SetParent(&GetNode(), false);
            piece->MergeThisPieceToOtherCluster(this, m_positionOffset, false, kMergeGlideSeconds).Detach();
        }
        RebuildName();
        SetAsLastSibling();
    }
}

// -- the pool's wrapper --

UIPuzzlePieceActionClusterItem::Object::Object(UIPuzzlePieceActionClusterItem* target)
    : tess::PoolObject("ClusterItemObject", target), m_target(target)
{
}

std::unique_ptr<UIPuzzlePieceActionClusterItem::Object>
UIPuzzlePieceActionClusterItem::Object::Create(UIPuzzlePieceActionClusterItem* target)
{
    return std::make_unique<Object>(target);
}

void UIPuzzlePieceActionClusterItem::Object::Release(bool)
{
    // The target may have been destroyed already, in which case nothing is left to do.
    if (UIPuzzlePieceActionClusterItem* target = m_target.Get()) target->GetNode().Destroy();
}

}  // namespace Tessary2
