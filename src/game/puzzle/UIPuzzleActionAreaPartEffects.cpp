// The board's animations: the wave along the border when the last edge piece lands, the completion
// (opaque pieces, no shadows, the frame, the view reset, a lift sweeping the picture diagonal by
// diagonal, then the seams fading away while the frame pops in), the burst light over finished
// pieces and the thumb after a slow join.
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/effects/UIPieceBurstPart.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/Matrix.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>

namespace Tessary2 {

namespace {

// Spread over the distinct distances in the wave, so the border's start times span about this long
// whatever the piece count.
constexpr float kEdgeWaveSeconds = 1.5f;
constexpr float kEdgeFlickerStrength = 0.5f;
constexpr float kSlowJoinSeconds = 15;
// Join size at which the thumb shows at scale 1; a join of size 147.2 gets a thumb at 0.5.
constexpr float kThumbUnit = 294.4f;
constexpr float kThumbSeconds = 2;
constexpr float kBurstSeconds = 0.75f;
constexpr float kTagWait = 0.6f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kFramePop = 1.03f;
constexpr float kFrameSeconds = 1;
constexpr float kSweepTail = 0.2f;

struct SweepRow {
    int sound;
    float duration, offsetRatio, step;
};

// The step shrinks on larger boards because there are 2n - 1 diagonals to pass. With
// PlayDiagonalsAnim's wait, 9 columns take 0.42 + 0.07 * 17 + 0.2 = 1.81 s and 20 columns take
// 0.36 + 0.03 * 39 + 0.2 = 1.73 s.
SweepRow SweepFor(int columns)
{
    if (columns <= 9) return {int(EnumUISound::win_animation_long), 0.42f, 0.10f, 0.07f};
    if (columns < 20) return {int(EnumUISound::win_animation_longest), 0.30f, 0.07f, 0.05f};
    return {int(EnumUISound::win_animation_longest), 0.36f, 0.12f, 0.03f};
}

}  // namespace

// Groups the border pieces by their distance from pieceId and gives each group a start time that
// grows with that distance, so pieces equally far away on both sides flicker together.
void UIPuzzleActionAreaPart::PlayEdgeFinishedAnim(int pieceId)
{
    int n = BoardServices::ColumnCount();
    if (n <= 0) return;
    Matrix matrix(n, n);
    std::vector<int> edges = matrix.GetEdgeElements();
    std::map<int, std::vector<int>> byDistance;
    for (int e : edges) byDistance[MatrixHelper::ShortestPathDistance(matrix, pieceId, e, edges)].push_back(e);
    if (byDistance.empty()) return;
    // Six distinct distances, 0 to 5, give x = 0.25: the nearest group gets offset 0, the farthest
    // 1.25, and both get 0.5 for the two times that follow.
    float x = kEdgeWaveSeconds / float(byDistance.size());
    // The map is sorted by distance, so its first key is the smallest and the nearest group's
    // offset is 0.
    int d0 = byDistance.begin()->first;
    int shown = 0;
    for (auto& [d, ids] : byDistance)
        for (int id : ids)
            if (UIPuzzlePieceActionItem* view = GetPieceActionItemFormID(id)) {
                // Counts only ids that have a view, so the alternating last argument is not thrown
                // off by pieces without one.
                ++shown;
                view->ShowFlickerAnim(kEdgeFlickerStrength, x * float(d - d0), 2 * x, 2 * x, false, shown % 2 == 0);
            }
}

void UIPuzzleActionAreaPart::PlayGameCompletedAnim(std::function<void()> onDividingLineAnimComplete)
{
    MakeFinishedPieceTransparent(false, false);
    HideAllShadowImages();
    m_bGameFinished = true;
    // The load starts ahead of the view reset and the sweep, which gives the texture time to
    // arrive before the frame is shown; LoadFrameTexture copes if it comes later.
    SetFrameTexture();
    // Holds the board by a checked reference because the view reset may end after the board is
    // gone; in that case neither the sweep nor the completion callback runs.
    auto start = [self = tess::Ref<UIPuzzleActionAreaPart>(this), done = std::move(onDividingLineAnimComplete)] {
        if (self) self->PlayDiagonalsAnim(done).Detach();
    };
    if (m_pinchableScrollRect)
        m_pinchableScrollRect->PlayResetViewAnim(start);
    else
        start();
}

void UIPuzzleActionAreaPart::HideAllShadowImages()
{
    if (!BoardServices::Level().IsRenderShadow) return;
    for (auto& [id, view] : m_dictActionPieceItems) view->HideShadowImage();
}

tess::Task<> UIPuzzleActionAreaPart::PlayDiagonalsAnim(std::function<void()> onDone)
{
    // At least one column, so the diagonals and the wait below stay well defined when no column
    // count is set.
    int n = std::max(1, BoardServices::ColumnCount());
    SweepRow row = SweepFor(n);
    BoardServices::PlayUISound(row.sound);
    auto diagonals = Utilities::GetDiagonals(n);
    for (size_t k = 0; k < diagonals.size(); ++k)
        for (int id : diagonals[k])
            if (UIPuzzlePieceActionItem* view = GetPieceActionItemFormID(id))
                view->PlayLiftAnimation(row.step * float(k + 1), row.duration, row.offsetRatio).Detach();
    tess::Ref<UIPuzzleActionAreaPart> self(this);
    // Diagonal k starts at step * (k + 1), so the last of the 2n - 1 starts at step * (2n - 1) and
    // needs its full duration after that.
    co_await tess::Delay(row.duration + row.step * float(2 * n - 1) + kSweepTail);
    if (!self) co_return;  // the board went meanwhile
    PlayHideDividingLineAnim(std::move(onDone)).Detach();
}

tess::Task<> UIPuzzleActionAreaPart::PlayHideDividingLineAnim(std::function<void()> onDone)
{
    tess::Ref<UIPuzzleActionAreaPart> self(this);
    if (BoardServices::IsDailyPuzzleLevel(m_levelData.get()) && m_challengeFinishedTag) {
        m_challengeFinishedTag->SetActive(true);
        if (m_textFinishedPieceCount) m_textFinishedPieceCount->SetText(fmt::format("{}", m_iPuzzlePieceCount));
        co_await tess::Delay(kTagWait);
        if (!self) co_return;
    }
    // The whole picture is made visible at full alpha before the pieces start to fade, so no gap
    // shows while the seams disappear.
    if (m_originalTexture) {
        m_originalTexture->GetNode().SetActive(true);
        m_originalTexture->SetAlpha(1);
    }
    for (auto& [id, view] : m_dictActionPieceItems)
        view->PlayFadeInOutAnimation(0, 1, true, kFadeSeconds, tess::Ease::Linear);
    if (m_imageFrame) {
        // The clip must widen first: the frame's band lies outside the board and would be cut off
        // during the pop.
        FitMaskToFrame(true);
        tess::Node& frame = m_imageFrame->GetNode();
        frame.SetAsLastSibling();
        float s = m_frameImage ? m_frameImage->GetNode().Rect().scale.x : 1.f;
        s = s > 0 ? s : 1.f;
        frame.EditRect().scale = {kFramePop * s, kFramePop * s};
        tess::Tween::Scale(frame, s, kFrameSeconds);
        m_imageFrame->SetAlpha(0);
        tess::Tween::Alpha(*m_imageFrame, 1, kFrameSeconds);
    }
    // Waits for the piece fade only; the frame's tweens last 1 s, so onDone runs while the frame
    // is still settling.
    co_await tess::Delay(kFadeSeconds);
    if (self && onDone) onDone();
}

void UIPuzzleActionAreaPart::SetFrameTexture()
{
    std::string frame = BoardServices::GetLevelFrame(m_sLevelName);
    if (frame.empty() || !m_frameImage) return;
    if (float inner = BoardServices::FrameInnerWidth(frame); inner > 0) m_fFrameInnerWidth = inner;
    // Cancelling the earlier load keeps a late result for another frame from resizing the image.
    if (m_frameLoad) m_frameLoad->Cancel();
    m_frameLoad.emplace();
    LoadFrameTexture("Assets/CompletedFrames/" + frame + ".png", m_frameLoad->Token()).Detach();
}

tess::Task<> UIPuzzleActionAreaPart::LoadFrameTexture(std::string file, tess::CancellationToken token)
{
    tess::Ref<UIPuzzleActionAreaPart> self(this);
    auto texture =
        co_await SetTextureExtensions::SetTextureByResourcesAsync(m_frameImage, std::move(file), 0, 0, token);
    // Everything is checked again after the wait, since the board may be gone or a newer load
    // begun; the inner width is a divisor below and must be positive.
    if (!self || token.IsCancelled() || !texture || m_fFrameInnerWidth <= 0) co_return;
    float w = m_originalTexture ? m_originalTexture->GetNode().Size().x : kBoardSize;
    tess::RectTransform& r = m_frameImage->GetNode().EditRect();
    // Scales the texture until its opening matches the picture: with a 1035 picture, an inner
    // width of 900 and a texture 1000 wide, the image becomes 1150 wide.
    r.sizeDelta = glm::vec2(texture->Size()) * (w / m_fFrameInnerWidth);
    r.scale = {1, 1};
    // When the frame was shown before its texture arrived, the clip was fitted to the old size and
    // has to be fitted again.
    if (m_bFrameShown) FitMaskToFrame(true);
}

void UIPuzzleActionAreaPart::FitMaskToFrame(bool frameShown)
{
    // Recorded even when there is no mask, as LoadFrameTexture reads it to decide whether to
    // refit.
    m_bFrameShown = frameShown;
    auto* mask = m_pinchableScrollRect ? m_pinchableScrollRect->GetNode().GetComponent<tess::RectMask>() : nullptr;
    if (!mask) return;
    float band = 0;
    if (frameShown && m_frameImage) {
        float w = m_originalTexture ? m_originalTexture->GetNode().Size().x : kBoardSize;
        // Half of the image's extra width, so 1150 over 1035 gives 57.5 a side; a narrower image
        // gives 0 rather than shrinking the clip.
        band = std::max(0.f, (m_frameImage->GetNode().Size().x - w) / 2);
    }
    mask->SetPadding(glm::vec4(-band));
}

std::pair<std::shared_ptr<tess::Texture>, float> UIPuzzleActionAreaPart::GetFrameTextureAndInnerWidth() const
{
    return {m_frameImage ? m_frameImage->GetTexture() : nullptr, m_fFrameInnerWidth};
}

void UIPuzzleActionAreaPart::OnAdhere(glm::vec2 worldPosition, float size)
{
    float now = float(tess::Time::RealTime());
    // The first join has no earlier one to measure from and never counts as slow. Joins at 10, 20
    // and 40 s count once, for the 20 s gap.
    if (m_lastAdhereTime > 0 && now - m_lastAdhereTime > kSlowJoinSeconds) {
        ++BoardServices::Level().DelayedOperationCount;
        if (BoardServices::CanShowDelayedOperation(m_iPuzzlePieceCount))
            PlayThumbAnim(worldPosition, size / kThumbUnit);
    }
    m_lastAdhereTime = now;
}

void UIPuzzleActionAreaPart::PlayThumbAnim(glm::vec2 worldPosition, float scale)
{
    if (m_thumbTemplate && m_animationContent) {
        tess::Node* thumb = m_thumbTemplate->CloneInto(*m_animationContent);
        thumb->SetActive(true);
        thumb->SetWorldPosition(worldPosition);
        thumb->EditRect().scale = {scale, scale};
        // It pops in and rests at its own scale.
        tess::Tween::Scale(*thumb, scale, 0.25f).From(scale * 0.4f).SetEase(tess::Ease::OutBack);
        // The lambda captures nothing and takes the node as a parameter: the closure is gone once
        // this statement ends, while the parameter lives in the coroutine until the delay is over.
        [](tess::Ref<tess::Node> node) -> tess::Task<> {
            co_await tess::Delay(kThumbSeconds);
            if (node) node->Destroy();
        }(tess::Ref<tess::Node>(thumb))
                                              .Detach();
    }
    BoardServices::PlayUISound(int(EnumUISound::UI_core_game_thumbup));
}

std::shared_ptr<tess::Material> UIPuzzleActionAreaPart::FinishedMaterial() const
{
    // The game screen's burst effect lights finished pieces with its material; without one the
    // board keeps a burst material of its own.
    if (pieceBurstPart && pieceBurstPart->sharedMaterial) return pieceBurstPart->sharedMaterial;
    if (!m_fallbackFinishedMaterial) {
        auto self = const_cast<UIPuzzleActionAreaPart*>(this);
        self->m_fallbackFinishedMaterial = std::make_shared<tess::Material>("Burst");
        // 1 is the value TriggerBurst's tween ends on, so a new material starts out at rest
        // instead of in mid-burst.
        self->m_fallbackFinishedMaterial->SetFloat("_Progress", 1);
    }
    return m_fallbackFinishedMaterial;
}

void UIPuzzleActionAreaPart::TriggerBurst(glm::vec2 worldPosition)
{
    // Tests the same condition as FinishedMaterial, so the burst drives the very material the
    // finished pieces draw with.
    if (pieceBurstPart && pieceBurstPart->sharedMaterial) {
        pieceBurstPart->TriggerBurst(worldPosition);
        return;
    }
    std::shared_ptr<tess::Material> material = FinishedMaterial();
    material->SetVector("_EffectCenter", {worldPosition.x, worldPosition.y, 0, 0});
    // Rewinds the burst before the tween reads its start value; the tween's lambdas share
    // ownership of the material, which keeps it alive until they are released.
    material->SetFloat("_Progress", 0);
    tess::Ref<tess::Node> node(&GetNode());
    tess::Tween::To<float>([material] { return material->GetFloat("_Progress", 1); },
                           [material, node](const float& v) {
                               material->SetFloat("_Progress", v);
                               // A material's change alone does not ask for a new frame.
                               if (node) node->MarkVisualDirty();
                           },
                           1.f, kBurstSeconds)
        .SetEase(tess::Ease::Linear)
        .SetTarget(*this);
}

}  // namespace Tessary2
