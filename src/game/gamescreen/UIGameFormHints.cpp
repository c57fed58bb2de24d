// Hints: the button, the single-piece and group searches, the count on the
// button and the flight of a won hint.
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/Matrix.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <cmath>
#include <deque>

namespace Tessary2 {

namespace {

// Spends a hint on a tap, searches for pieces to help with, and plays the flight of a won hint. A
// tap either opens the ad form, when the count is below one, or takes one hint and awaits one of
// two searches. The group search spreads breadth first over a square grid and falls back to single
// pieces when no group of the wanted size exists. Both searches leave the actual placing to the
// action area and the selection list.
constexpr int kHintVideoPlacement = 102;
constexpr float kHintMaskAlpha = 140.0f / 255.0f;
constexpr float kHintMaskFade = 0.3f;  // seconds
constexpr float kHintFlight = 0.9f;    // seconds
constexpr float kHintFlightScale = 0.17f;
constexpr float kHintIconFade = 1.0f;  // seconds

tess::Graphic* GraphicOf(tess::Node* node) { return node ? node->GetComponent<tess::Graphic>() : nullptr; }

}  // namespace

// A piece with no cached record counts as loose, and so does each piece while there is no level
// progress at all.
bool UIGameForm::IsPieceLoose(int pieceId) const
{
    LevelProgress* progress = GameEntry::DataManager->CurrentLevelProgress();
    auto info = progress ? progress->GetCacheInfoByPieceID(pieceId) : nullptr;
    return !info || info->PieceStatue == EnumPuzzlePieceStatue::None;
}

tess::Task<> UIGameForm::OnClickHint()
{
    // The guide tips are awaited first, so the touch and game-finished checks come after them and
    // see the state as it is when the coroutine resumes.
    co_await OpenGuideTipsFormAsync();
    if (!Utilities::IsSingleTouch() || m_bGameFinished) co_return;
    auto* data = GameEntry::DataManager;
    // Input is blocked only after the early exits, and both branches below lift the block again
    // once their work is over.
    GameEntry::BuiltinData->BlockEvents(kHintBlock);
    if (data->HintCount() < 1) {
        PlayUISound(static_cast<int>(EnumUISound::button));
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIWatchAdsGetHintForm,
                                OpenWatchAdsGetHintFormParam::Create(kHintVideoPlacement, true, nullptr));
        GameEntry::BuiltinData->UnblockEvents();
    } else {
        PlayUISound(static_cast<int>(EnumUISound::hint_b));
        // The hint is charged before the search is awaited, and the outcome of the search does not
        // change the charge.
        data->SetHintCount(data->HintCount() - 1);
        data->RefreshDisplayingHintCount();
        ++data->CurLevelTempData().UseHintCount;
        KTData::Event::hint_change e(m_levelData ? m_levelData->PictureUniqueName : NullableText(), 0);
        KTData::Event::Send(e);
        if (data->IsUseHint() == 0) data->SetIsUseHint(1);
        if (m_bIsHintTemplate)
            co_await FindHintPieceGroup();
        else
            co_await FindHintPiece(1);
        GameEntry::BuiltinData->UnblockEvents();
    }
    // A negative start time means that nothing has been dragged yet. Otherwise the hint counts as
    // a whole operation: a start followed by an end, so the idle pulse measures its wait from this
    // moment.
    if (m_lastOperationStartTime >= 0) {
        m_hintBreathing->Stop(true);
        OnStartDrag();
        m_lastOperationEndTime = static_cast<float>(tess::Time::RealTime());
    }
}

// Makes one attempt per wanted piece. An attempt that finds nothing adds nothing, so the result
// may hold fewer ids than asked for, or none.
tess::Task<std::vector<int>> UIGameForm::FindHintPiece(int count)
{
    std::vector<int> result;
    // The same list goes to both searches on every pass, and shared ownership keeps it alive while
    // they are suspended.
    auto existList = std::make_shared<std::vector<int>>();
    for (int pass = 0; pass < count; ++pass) {
        int id = co_await m_uiPuzzlePieceSelectionPart->TryFindHintPiece(existList);
        // The selection list is asked first; the action area is tried only when the list answers
        // -1.
        if (id == -1) id = co_await m_puzzleActionAreaPart->TryFindHintPiece(existList);
        if (id != -1) result.push_back(id);
    }
    co_return result;
}

tess::Task<std::optional<std::vector<int>>> UIGameForm::FindHintPieceGroup()
{
    // The board is taken to be square: 36 pieces give a 6 by 6 matrix.
    int n = static_cast<int>(std::sqrt(static_cast<double>(m_iPuzzlePieceCount)));
    Matrix matrix(n, n);
    std::vector<std::vector<int>> layers = matrix.GetMatrixLayers();
    std::vector<int> valid;
    // While only edges are shown, inner pieces are left out, so the hint cannot pick a piece the
    // player has filtered away.
    for (int id = 0; id < m_iPuzzlePieceCount; ++id)
        if (IsPieceLoose(id) && (!m_bIsShowEdges || matrix.IsEdgeElement(id))) valid.push_back(id);
    auto it = m_hintCountMap.find(m_iPuzzlePieceCount);
    // The group size depends on the piece count, with a single piece for counts that have no
    // entry.
    int k = it != m_hintCountMap.end() ? it->second : 1;
    std::optional<std::vector<int>> group = GetConnectedElements(matrix, layers, valid, k);
    if (group && static_cast<int>(group->size()) == k) {
        // The first id is the one the search started from, and it alone decides the quadrant for
        // the whole group.
        int quadrant = matrix.GetQuadrant(group->front());
        bool placed = co_await m_puzzleActionAreaPart->CreateHintPieceItemGroup(*group, quadrant);
        // A group that was found but not placed ends the hint here, without trying single pieces.
        // The pieces leave the selection list only after a successful placement.
        if (!placed) co_return std::nullopt;
        m_uiPuzzlePieceSelectionPart->DragPieceListOutFromList(*group);
        co_return group;
    }
    // With no connected group of k pieces, up to k separate ones are looked for, which need not
    // touch each other.
    std::vector<int> singles = co_await FindHintPiece(k);
    co_return singles;
}

// The order of the result matters: GetConnectedElements accepts the first start that works, so
// starts in outer rings win over inner ones.
std::vector<int> UIGameForm::GetStartCandidates(const std::vector<std::vector<int>>& layers,
                                                const std::vector<int>& validElements)
{
    // Rings from the outside in, each in its own order.
    std::set<int> valid(validElements.begin(), validElements.end());
    std::vector<int> candidates;
    for (auto& ring : layers)
        for (int id : ring)
            if (valid.contains(id)) candidates.push_back(id);
    return candidates;
}

// Tries each start until one reaches enough connected loose pieces. With count 4 and loose areas
// of 3 and 5 pieces, starts in the first area fail and the first start in the second gives four
// ids. Returns nullopt when no area is large enough.
std::optional<std::vector<int>> UIGameForm::GetConnectedElements(const Matrix& matrix,
                                                                 const std::vector<std::vector<int>>& layers,
                                                                 const std::vector<int>& validElements, int count)
{
    std::set<int> validSet(validElements.begin(), validElements.end());
    for (int start : GetStartCandidates(layers, validElements)) {
        std::vector<int> group = BfsFromStart(matrix, validSet, count, start);
        if (static_cast<int>(group.size()) >= count) {
            // For a count of one or more the search stops exactly at the target and this changes
            // nothing; a count of zero gives an empty group.
            group.resize(static_cast<size_t>(count));
            return group;
        }
    }
    return std::nullopt;
}

// The start element goes in without a check against the valid set, so it must come from there
// already. Each later id touches an earlier one, which keeps the result connected wherever the
// search stops.
std::vector<int> UIGameForm::BfsFromStart(const Matrix& matrix, const std::set<int>& validSet, int targetCount,
                                          int startElement)
{
    std::vector<int> result{startElement};
    std::set<int> visited{startElement};
    std::deque<int> queue{startElement};
    while (!queue.empty() && static_cast<int>(result.size()) < targetCount) {
        int current = queue.front();
        queue.pop_front();
        for (int neighbour : GetValidNeighbors(matrix, current, validSet)) {
            if (visited.contains(neighbour)) continue;
            // Marked on entry to the queue, not on leaving it, so a piece reached from two sides
            // is added once.
            visited.insert(neighbour);
            result.push_back(neighbour);
            queue.push_back(neighbour);
            if (static_cast<int>(result.size()) >= targetCount) break;
        }
    }
    return result;
}

std::vector<int> UIGameForm::GetValidNeighbors(const Matrix& matrix, int num, const std::set<int>& validSet)
{
    std::vector<int> neighbours;
    auto [row, column] = matrix.GetElementPosition(num);
    // A position of -1 means the number is not on the board, so it has no neighbours.
    if (row == -1 || column == -1) return neighbours;
    // This order also settles which neighbour joins a group first. From row 2, column 3 it visits
    // (1,3), (3,3), (2,2) and (2,4).
    const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // above, below, left, right
    for (auto& offset : offsets) {
        int r = row + offset[0];
        int c = column + offset[1];
        if (r < 0 || r >= matrix.Rows() || c < 0 || c >= matrix.Columns()) continue;
        int id = matrix(r, c);
        if (validSet.contains(id)) neighbours.push_back(id);
    }
    return neighbours;
}

void UIGameForm::OnUpdateHintCount(tess::Object*, tess::GameEventArgs&) { UpdateHintCount(); }

void UIGameForm::OnShowGetHintAnimEvent(tess::Object*, tess::GameEventArgs& e)
{
    auto* args = dynamic_cast<ShowGetHintAnimEventArgs*>(&e);
    if (!args) return;
    PlayHintAnim(args->StartWorldPosition, args->StartWorldScale, args->OnCompleted);
}

// Starts the icon at the given place and scale, then flies it to the end point while it fades. It
// can be called again during a flight, as everything is set back first.
void UIGameForm::PlayHintAnim(glm::vec3 startWorldPosition, glm::vec3 startWorldScale,
                              std::function<void()> onCompleted)
{
    m_hintAnimObjMask->SetActive(true);
    m_hintAnimIcon->SetWorldPosition({startWorldPosition.x, startWorldPosition.y});
    m_hintAnimLight->SetWorldPosition({startWorldPosition.x, startWorldPosition.y});
    m_hintAnimIcon->EditRect().scale = {startWorldScale.x, startWorldScale.y};
    tess::Graphic* mask = GraphicOf(m_hintAnimObjMask);
    tess::Graphic* icon = GraphicOf(m_hintAnimIcon);
    if (mask) mask->SetAlpha(kHintMaskAlpha);
    if (icon) icon->SetAlpha(1);
    m_hintAnimLight->SetActive(false);
    // Tweens left from an earlier flight would go on writing position, scale and alpha over the
    // new ones, so they are stopped before the sequence is built.
    tess::Tween::KillTweensOf(*m_hintAnimIcon);
    if (mask) tess::Tween::KillTweensOf(*mask);
    if (icon) tess::Tween::KillTweensOf(*icon);
    tess::Tween::KillTweensOf(*m_hintAnimObjMask);

    tess::Node* iconNode = m_hintAnimIcon;
    glm::vec2 end = m_hintAnimEndPoint->WorldPosition();
    auto sequence = tess::Sequence::Create();
    sequence.SetTarget(*m_hintAnimIcon);
    // The mask fade, the move and the scaling start together as tweens of their own, so the
    // sequence does not wait for them.
    sequence.AppendCallback([mask, iconNode, end] {
        if (mask) tess::Tween::Alpha(*mask, 0, kHintMaskFade);
        tess::Tween::WorldPos(*iconNode, end, kHintFlight).SetEase(tess::Ease::OutCubic);
        tess::Tween::Scale(*iconNode, kHintFlightScale, kHintFlight).SetEase(tess::Ease::OutCubic);
    });
    // This one second fade gives the sequence its length. It outlasts the 0.9 second flight, so
    // the icon has landed before completion is reported.
    if (icon) sequence.Append(tess::Tween::Alpha(*icon, 0, kHintIconFade));
    sequence.OnComplete([this, onCompleted] {
        // The caller's callback may be empty, and it runs while the mask is still up.
        if (onCompleted) onCompleted();
        m_hintAnimObjMask->SetActive(false);
    });
}

}  // namespace Tessary2
