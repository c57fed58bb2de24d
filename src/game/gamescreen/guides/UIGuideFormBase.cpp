/*
 * Lays a tutorial form's own piece space over the real board and builds the drag demonstrations
 * that run in it. FixScreen comes first, because copies, final places and sizes are all expressed
 * in the space it positions. BuildDragSequence then animates a copy and the finger, and the end of
 * the copy's fade-in sets off the trail. Tweens share one id and waits share one cancellation
 * source, so ClearTween stops them together. A resize only raises a flag; TakeCanvasChange redoes
 * the layout when asked.
 */
#include "game/gamescreen/guides/UIGuideFormBase.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utils.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/platform/KWJni.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/shell/GameEntry.h"

#include <cmath>
#include <utility>

namespace Tessary2 {

namespace {
constexpr float kSquareMargin = 171;  // the top bar and the gaps around the square
constexpr float kTrailDelaySeconds = 0.1f;
constexpr float kPopScale = 1.2f, kPopSeconds = 0.2f, kStartAlpha = 0.2f;
constexpr float kDegrees = 57.29578f;
}  // namespace

void UIGuideFormBase::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    m_square = root.FindDeep("Square");
    m_bottomBar = root.FindDeep("BottomBar");
    m_content = root.FindDeep("Content");
    m_actionContent = root.FindDeep("ActionContent");
    m_pieceActionItemTemplate = root.FindDeep("PieceTemplate");
    m_fingerAnim = FindDeepComponent<tess::KeyframePlayer>(root, "Finger");
    m_trailAnim = FindDeepComponent<tess::KeyframePlayer>(root, "Trail");
    if (m_trailAnim) {
        m_trailRect = &m_trailAnim->GetNode();
        m_endPointBone = m_trailAnim->FindBone("start");
        m_tailPointBone = m_trailAnim->FindBone("tail");
        m_trailRect->SetActive(false);
    }
    if (m_fingerAnim) m_fingerAnim->GetNode().SetActive(false);
    if (tess::Scene* scene = Utils::Scene()) scene->onCanvasResized.Add(*this, [this] { m_bCanvasChanged = true; });
}

bool UIGuideFormBase::TakeCanvasChange()
{
    if (!std::exchange(m_bCanvasChanged, false)) return false;
    // FixScreen skips the bar and the square while this is set, so it must be cleared first.
    m_bIsFixedScreen = false;
    FixScreen();
    return true;
}

void UIGuideFormBase::OnDestroy()
{
    VexoFormEx::OnDestroy();
    ClearTween();
}

UIGameForm* UIGuideFormBase::GameForm()
{
    return dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

void UIGuideFormBase::FixScreen()
{
    if (!m_bIsFixedScreen && m_bottomBar && m_square) {
        float ad = KWJni::GetAdHeight();
        m_bottomBar->EditRect().anchoredPosition = {0, ad + m_fBarLift};
        // The square gets the height left over: with a form 1280 high, a banner of 100 and a bar
        // of 200, the side is 1280 - 171 - 300 = 809.
        float side = GetNode().Size().y - kSquareMargin - (ad + m_bottomBar->Size().y);
        m_square->EditRect().sizeDelta = {side, side};
        m_bIsFixedScreen = true;
    }
    // The piece space lies on the real board's, however the play screen laid itself out.
    UIGameForm* game = GameForm();
    tess::Node* real = game && game->Board() ? game->Board()->ActiveLayer() : nullptr;
    // Without a board layer the piece space stays as it was. A later call can still align it,
    // since m_bIsFixedScreen does not guard this part.
    if (!real || !m_actionContent || !m_actionContent->Parent()) return;
    glm::vec2 parentScale = m_actionContent->Parent()->WorldScale();
    m_actionContent->EditRect().sizeDelta = real->Size();
    // The parent's scale is divided out so that the world scales agree: a layer at world scale 1.5
    // and a parent at 0.75 give a local scale of 2.
    m_actionContent->EditRect().scale = real->WorldScale() / parentScale;
    m_actionContent->SetWorldPosition(real->WorldPosition());
}

tess::Task<bool> UIGuideFormBase::WaitDelay(float seconds)
{
    CancelDelayCancellationToken();
    m_delayCancellationTokenSource.emplace();
    // The coroutine keeps its own token, because a later wait replaces the member source; asking
    // the member afterwards would report on the wrong wait.
    tess::CancellationToken token = m_delayCancellationTokenSource->Token();
    co_await tess::Delay(seconds, token);
    co_return !token.IsCancelled();
}

tess::Task<bool> UIGuideFormBase::WaitFrame()
{
    CancelDelayCancellationToken();
    m_delayCancellationTokenSource.emplace();
    tess::CancellationToken token = m_delayCancellationTokenSource->Token();
    // NextFrame takes no token, so a cancelled waiter still resumes on the next frame and learns
    // of it only from the result.
    co_await tess::NextFrame();
    co_return !token.IsCancelled();
}

void UIGuideFormBase::CancelDelayCancellationToken()
{
    if (m_delayCancellationTokenSource) m_delayCancellationTokenSource->Cancel();
    m_delayCancellationTokenSource.reset();
}

void UIGuideFormBase::ClearTween()
{
    m_sequenceAnim.Kill();
    // Killing by id also reaches tweens outside m_sequenceAnim, so forms open together need
    // different ids.
    tess::Tween::KillById(m_sTweenId);
    CancelDelayCancellationToken();
}

bool UIGuideFormBase::IsContentShown() const { return m_content && m_content->ActiveInScene(); }

bool UIGuideFormBase::PieceData(int pieceId, JigsawPuzzlePieceData& piece)
{
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    if (!generator || !generator->JigsawPuzzleLayout() ||
        !generator->JigsawPuzzleLayout()->GetPieceDataFormPieceId(pieceId, piece))
        return false;
    if (UIGameForm* game = GameForm(); game && game->Board()) {
        piece.MaskShadowSprite = game->Board()->SheetShadowSprite(piece.MaskShadowSprite);
        piece.MaskSprite = game->Board()->SheetMaskSprite(piece.MaskSprite);
    }
    return true;
}

UIPuzzlePieceActionItem* UIGuideFormBase::CreatePieceCopy(int pieceId)
{
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    if (!generator || !m_pieceActionItemTemplate || !m_actionContent) return nullptr;
    JigsawPuzzlePieceData piece;
    if (!PieceData(pieceId, piece)) return nullptr;
    tess::Node* node = m_pieceActionItemTemplate->CloneInto(*m_actionContent);
    node->SetActive(true);
    auto* copy = node->GetComponent<UIPuzzlePieceActionItem>();
    // The generator's copy of the texture is preferred; the board's atlas is used when there is
    // none.
    std::shared_ptr<tess::Texture> atlas = generator->RenderTextureCopy();
    if (!atlas)
        if (UIGameForm* game = GameForm(); game && game->Board()) atlas = game->Board()->PieceAtlas();
    copy->SetData(atlas, piece, EnumPuzzlePieceStatue::None, m_actionContent);
    node->EditRect().scale = {1, 1};
    node->SetActive(false);
    return copy;
}

// Holds only for the current layout: after FixScreen moves the space, the position must be asked
// for again.
glm::vec2 UIGuideFormBase::FinalWorldPosition(const JigsawPuzzlePieceData& piece) const
{
    return m_actionContent->LocalToWorld({piece.PieceFinalPosition.x, piece.PieceFinalPosition.y});
}

// Divides by the space's world scale: 150 on the screen at scale 1.5 is 100 here. The lower bound
// of 0.0001 keeps a collapsed scale from dividing by zero.
glm::vec2 UIGuideFormBase::LocalSize(glm::vec2 worldSize) const
{
    glm::vec2 scale = m_actionContent ? m_actionContent->WorldScale() : glm::vec2(1);
    return {worldSize.x / std::max(scale.x, 1e-4f), worldSize.y / std::max(scale.y, 1e-4f)};
}

void UIGuideFormBase::ShowFinger(glm::vec2 at)
{
    if (m_fingerAnim) {
        tess::Node& finger = m_fingerAnim->GetNode();
        finger.SetActive(true);
        finger.SetWorldPosition(at);
        m_fingerAnim->SetToSetupPose();
        m_fingerAnim->ClearTracks();
        m_fingerAnim->SetAnimation(0, "animation", false);
        if (auto* group = finger.GetComponent<tess::CanvasGroup>()) group->SetAlpha(1);
    }
    if (m_trailRect) m_trailRect->SetActive(false);
}

// The copy scales up until 0.2 s, then back while its alpha rises from 0.2 to 1 until 0.4 s, when
// the trail is set off and the drag begins. `start` is only handed to the trail: copy and finger
// move from wherever they are, so the caller must place both first. The end point is fixed here,
// so a sequence built before a layout change keeps aiming at the old place.
tess::Sequence UIGuideFormBase::BuildDragSequence(UIPuzzlePieceActionItem& copy, glm::vec2 start, float moveSeconds)
{
    tess::Node& node = copy.GetNode();
    const JigsawPuzzlePieceData& piece = copy.PieceData();
    glm::vec2 end = FinalWorldPosition(piece);
    auto* group = node.GetOrAddComponent<tess::CanvasGroup>();
    group->SetAlpha(kStartAlpha);
    auto seq = tess::Sequence::Create();
    seq.SetId(m_sTweenId).SetLink(*this);
    seq.Append(tess::Tween::Scale(node, kPopScale, kPopSeconds).SetId(m_sTweenId));
    seq.Append(tess::Tween::Scale(node, 1.0f, kPopSeconds).SetId(m_sTweenId));
    tess::Ref<UIGuideFormBase> self(this);
    seq.Join(tess::Tween::Alpha(*group, 1, kPopSeconds).SetId(m_sTweenId).OnComplete([self, start, end] {
        if (self) self->PlayTailSkeletonAnim(start, end);
    }));
    seq.Append(tess::Tween::WorldPos(node, end, moveSeconds).SetId(m_sTweenId));
    seq.Join(tess::Tween::SizeDelta(node, piece.MaskSizeDelta, moveSeconds).SetId(m_sTweenId));
    if (m_fingerAnim) seq.Join(tess::Tween::WorldPos(m_fingerAnim->GetNode(), end, moveSeconds).SetId(m_sTweenId));
    m_sequenceAnim = seq;
    return seq;
}

void UIGuideFormBase::PlayTailSkeletonAnim(glm::vec2 start, glm::vec2 end)
{
    if (!m_trailAnim || !m_trailRect) return;
    m_trailRect->SetActive(false);
    m_trailAnim->SetToSetupPose();
    m_trailAnim->ClearTracks();
    m_trailRect->SetWorldPosition(start);
    // Must follow the move to `start`, since the end is measured from the trail's own position.
    glm::vec2 local = m_trailRect->WorldToLocal(end);
    if (m_endPointBone) m_endPointBone->setupPosition = local / tess::KeyframePlayer::kBoneUnit;
    if (m_tailPointBone) {
        // The tail points along +y at rotation 0, hence the 90: an end straight up in y gives 90 -
        // 90 = 0, one along +x gives 0 - 90 = -90.
        m_tailPointBone->setupRotation = std::atan2(end.y - start.y, end.x - start.x) * kDegrees - 90;
        // The tail is drawn one bone unit long; it stretches to reach the end point.
        m_tailPointBone->setupScale = {1, glm::length(local) / tess::KeyframePlayer::kBoneUnit};
    }
    m_trailAnim->SetAnimation(0, "animation", false);
    ShowTrailLater().Detach();
}

tess::Task<> UIGuideFormBase::ShowTrailLater()
{
    // Uses the form's one delay: a wait still pending when the trail starts ends with false, and a
    // ClearTween within the 0.1 s keeps the trail hidden.
    if (!co_await WaitDelay(kTrailDelaySeconds)) co_return;
    if (m_trailRect) m_trailRect->SetActive(true);
}

}  // namespace Tessary2
