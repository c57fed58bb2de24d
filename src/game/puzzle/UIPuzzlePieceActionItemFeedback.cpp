// The piece's feedback: flashes and their waves, stars, the shadow that comes with zoom, the touch
// area, fades and lifts for the board's animations, and the pickup of the in-level reward.
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {

// Strength of the flash at a wave's centre. Neighbours get it times kStrengthRatios, so the three
// groups in m_surroundingPiecesIds flash at 0.42, 0.28 and 0.14, starting 0.1, 0.2 and 0.3 seconds
// after the centre.
constexpr float kWaveStart = 0.7f;
constexpr float kWaveFadeIn = 0.15f;
constexpr float kWaveFadeOut = 0.1f;
constexpr float kShadowFrom = 0.8f;  // share of the largest zoom where the shadow starts to show
constexpr float kShadowAlpha = 0.6f;
constexpr glm::vec4 kWhite{1, 1, 1, 1};

}  // namespace

// Restarts the highlight from clear, whatever it was doing. Killing the tween is not enough: an
// older routine may still be in its delay with no tween to kill, and the raised serial is what
// retires it. The burst of a yellow flash goes off at once, without waiting for the delay, even on
// a piece that has no highlight image.
void UIPuzzlePieceActionItem::ShowFlickerAnim(float flickerStrength, float delay, float fadeInDuration,
                                              float fadeOutDuration, bool isYellow, bool vibration)
{
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (isYellow && board) board->TriggerBurst(GetNode().WorldPosition());
    if (!m_flicker) return;
    tess::Tween::KillTweensOf(*m_flicker);
    // Yellow is the burst light's; the highlight itself is always white.
    m_flicker->SetColor(kWhite);
    m_flicker->SetAlpha(0);
    m_flicker->GetNode().SetActive(true);
    FlickerRoutine(flickerStrength, delay, fadeInDuration, fadeOutDuration, vibration, ++m_flickerSerial).Detach();
}

// Runs detached, so another flash can start during its waits. Checking the serial after each wait
// lets only the newest call go on: if call 2 starts while call 1 is waiting, call 1 finds 2 where
// it holds 1 and leaves, so it does not hide the highlight call 2 is using.
tess::Task<> UIPuzzlePieceActionItem::FlickerRoutine(float flickerStrength, float delay, float fadeInDuration,
                                                     float fadeOutDuration, bool vibration, int serial)
{
    if (delay > 0) co_await tess::Delay(delay);
    if (serial != m_flickerSerial || !m_flicker) co_return;
    if (vibration) BoardServices::Vibrate();
    co_await tess::Tween::Alpha(*m_flicker, flickerStrength, fadeInDuration).SetEase(tess::Ease::OutQuart).Await();
    if (serial != m_flickerSerial) co_return;
    co_await tess::Tween::Alpha(*m_flicker, 0, fadeOutDuration).SetEase(tess::Ease::InQuart).Await();
    if (serial != m_flickerSerial) co_return;
    m_flicker->GetNode().SetActive(false);
}

// Already true during a flash's delay, because the highlight node is switched on before the
// routine starts waiting.
bool UIPuzzlePieceActionItem::IsFlickering() const { return m_flicker && m_flicker->GetNode().ActiveSelf(); }

void UIPuzzlePieceActionItem::ShowSurroundingPiecesInClusterFlickAnim()
{
    ShowFlickerAnim(kWaveStart, 0, kWaveFadeIn, kWaveFadeOut, false, false);
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    UIPuzzlePieceActionClusterItem* mine = m_clusterItem.Get();
    if (!board) return;
    for (size_t d = 0; d < m_surroundingPiecesIds.size(); ++d)
        for (int id : m_surroundingPiecesIds[d]) {
            UIPuzzlePieceActionItem* q = board->GetPieceActionItemFormID(id);
            if (!q || q->PieceStatue() == EnumPuzzlePieceStatue::Finished) continue;
            // The id lists do not tell which pieces are joined to this one, so comparing clusters
            // keeps the wave inside the piece's own group.
            if (q->PuzzlePieceActionClusterItem() != mine) continue;
            q->ShowFlickerAnim(kStrengthRatios[d] * kWaveStart, kDelayTimes[d], kWaveFadeIn, kWaveFadeOut, false,
                               false);
        }
}

void UIPuzzlePieceActionItem::ShowSurroundingPiecesFinishFlickAnim(bool isYellow)
{
    ShowFlickerAnim(kWaveStart, 0, kWaveFadeIn, kWaveFadeOut, isYellow, false);
    // Counted once per yellow call, and before the board check, so the count rises even when there
    // is no board to carry the wave on. The neighbours below flash with isYellow false and add
    // neither a burst nor a count.
    if (isYellow) ++BoardServices::Level().EmbedSpliceCount;
    UIPuzzleActionAreaPart* board = m_puzzleActionAreaPart.Get();
    if (!board) return;
    const auto& states = BoardServices::Level().PuzzlePieceStateList;
    for (size_t d = 0; d < m_surroundingPiecesIds.size(); ++d)
        for (int id : m_surroundingPiecesIds[d]) {
            UIPuzzlePieceActionItem* q = board->GetPieceActionItemFormID(id);
            if (!q || q->PieceStatue() != EnumPuzzlePieceStatue::Finished) continue;
            // Being finished is not enough: the neighbour must also be reachable from this piece
            // through the state list.
            if (!Utilities::IsReachable(states, m_pieceData.PieceID, id)) continue;
            q->ShowFlickerAnim(kStrengthRatios[d] * kWaveStart, kDelayTimes[d], kWaveFadeIn, kWaveFadeOut, false,
                               false);
        }
}

// Walks the eight cells around this piece in the row-by-row numbering id = row * n + column. With
// n = 4, piece 5 is row 1, column 1 and looks at 0, 1, 2, 4, 6, 8, 9 and 10. Cells beyond the
// board are skipped, so a corner piece needs only its three real neighbours. The piece's own state
// is not looked at.
bool UIPuzzlePieceActionItem::CheckSurrounding9GridAllFinished() const
{
    int n = m_pieceColumnCount;
    if (n <= 0) return false;
    const auto& states = BoardServices::Level().PuzzlePieceStateList;
    int id = m_pieceData.PieceID, r = id / n, c = id % n;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            int cc = c + dc;
            // The column needs its own test, since a wrapped column still gives a valid index:
            // with n = 4, the cell left of piece 4 would come out as 3, the far end of the row
            // above.
            if (cc < 0 || cc >= n) continue;
            int cell = (r + dr) * n + cc;
            if (cell < 0 || cell >= int(states.size())) continue;
            // A cell counts as finished when its entry in the state list is its own index.
            if (states[cell] != cell) return false;
        }
    return true;
}

void UIPuzzlePieceActionItem::ShowPieceStartEffect()
{
    if (!m_starParticle) return;
    m_starParticle->GetNode().SetActive(true);
    m_starParticle->GetNode().SetAsLastSibling();
    m_starParticle->Play();
}

// Ties the shadow to the zoom: hidden up to 0.8, then rising linearly to 0.6 at full zoom. A ratio
// of 0.9 is halfway, so the alpha is 0.3. When the level does not render shadows, the image stays
// as it is.
void UIPuzzlePieceActionItem::RefreshShadowState(float ratio)
{
    if (!BoardServices::Level().IsRenderShadow || !m_shadowImage) return;
    bool show = ratio > kShadowFrom;
    SetShadowImageVisible(show);
    if (show)
        Utilities::ChangeAlpha(*m_shadowImage,
                               kShadowAlpha * std::clamp((ratio - kShadowFrom) / (1 - kShadowFrom), 0.f, 1.f));
}

void UIPuzzlePieceActionItem::SetShadowImageVisible(bool visible)
{
    if (!m_shadowImage) return;
    if (m_shadowImage->GetNode().ActiveSelf() != visible) m_shadowImage->GetNode().SetActive(visible);
}

void UIPuzzlePieceActionItem::HideShadowImage() { SetShadowImageVisible(false); }

bool UIPuzzlePieceActionItem::IsShadowVisible() const
{
    return m_shadowImage && m_shadowImage->GetNode().ActiveSelf() && m_shadowImage->Alpha() > 0;
}

float UIPuzzlePieceActionItem::ShadowAlpha() const { return m_shadowImage ? m_shadowImage->Alpha() : 0; }

void UIPuzzlePieceActionItem::UpdateTriggerScale(float value)
{
    m_triggerScale = value;
    if (m_triggerBoxRectTransform) m_triggerBoxRectTransform->EditRect().scale = {value, value};
}

float UIPuzzlePieceActionItem::Alpha() const { return m_canvasGroup ? m_canvasGroup->Alpha() : 1; }

// `form` is the starting alpha and counts only when it is above 0; otherwise the fade starts from
// the current alpha. Without a tween, `to` is set at once and the other values are ignored.
void UIPuzzlePieceActionItem::PlayFadeInOutAnimation(float to, float form, bool needTween, float duration,
                                                     tess::Ease ease)
{
    if (!m_canvasGroup) return;
    tess::Tween::KillTweensOf(*m_canvasGroup);
    if (!needTween) {
        m_canvasGroup->SetAlpha(to);
        return;
    }
    auto tween = tess::Tween::Alpha(*m_canvasGroup, to, duration).SetEase(ease);
    if (form > 0) tween.From(form);
}

tess::Task<> UIPuzzlePieceActionItem::PlayLiftAnimation(float delay, float duration, float offsetRatio)
{
    if (delay > 0) co_await tess::Delay(delay);
    tess::Node& node = GetNode();
    // Stopped before the position is read and only after the delay, so p is where the piece rests
    // now, and the second half brings it back there. A piece 100 wide with offsetRatio 0.1 goes 10
    // left and 10 up, then returns. Its new place among its siblings is kept.
    tess::Tween::KillTweensOf(node);
    float w = node.Rect().sizeDelta.x;
    glm::vec2 p = node.Rect().anchoredPosition;
    node.SetAsLastSibling();
    co_await tess::Tween::AnchorPos(node, {p.x - w * offsetRatio, p.y + w * offsetRatio}, duration / 2).Await();
    co_await tess::Tween::AnchorPos(node, p, duration / 2).Await();
}

bool UIPuzzlePieceActionItem::IsRewardShown() const { return m_rewardBox && m_rewardBox->ActiveSelf(); }

// Collects the reward once: hiding the box makes a second call return at the first line, and -1
// matches no piece, so tray cells stop marking one too. Both happen even when there is no event
// component to announce it.
void UIPuzzlePieceActionItem::CheckReward()
{
    if (!IsRewardShown()) return;
    m_rewardBox->SetActive(false);
    BoardServices::Level().RewardPieceID = -1;
    glm::vec2 p = m_rewardBox->WorldPosition(), s = m_rewardBox->WorldScale();
    if (GameEntry::Event)
        GameEntry::Event->Fire(this, ShowPlayingRewardSkeletonAnimEventArgs::Create({p.x, p.y, 0}, {s.x, s.y, 1}));
}

}  // namespace Tessary2
