// What the two tutorials over the play screen share: a finger that drags a copy of a piece from
// where it waits to its place on the board, with a glowing trail ahead of it. The forms draw their
// own copies and never move the real pieces; their piece space ("ActionContent") is laid on the
// real board's, so the finger points at the real places. Every wait is one cancellable delay at a
// time: a new one cancels the one before.
//
// Layout nodes: "Square" (the board's square), "BottomBar", "ActionContent", "PieceTemplate" (a
// piece view), "Finger" and "Trail" (players of the rigs "GuideFinger" and "GuideTrail", the
// trail with the bones "start" and "tail").
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace tess {
class KeyframePlayer;
class Node;
struct Bone;
}  // namespace tess

namespace Tessary2 {

class UIGameForm;
class UIPuzzlePieceActionItem;

class UIGuideFormBase : public VexoFormEx {
public:
    // The trail from one world position to another (it shows 100 ms later).
    void PlayTailSkeletonAnim(glm::vec2 start, glm::vec2 end);

protected:
    // `tweenId` marks every tween of the form; `barLift` is added to the bottom bar's height
    // above the banner.
    UIGuideFormBase(std::string tweenId, float barLift) : m_sTweenId(std::move(tweenId)), m_fBarLift(barLift) {}

    void OnInit(const tess::UserData& userData) override;
    void OnDestroy() override;

    // Lays out the bottom bar and the square once per form instance (again after the canvas
    // changed), then lays the piece space on the real board's.
    void FixScreen();
    // True once after the canvas took a new size (a resized window), with the screen laid out
    // again for it: what a running demonstration aimed at has moved.
    bool TakeCanvasChange();
    // Replaces the pending delay by a new one; false when it was cancelled meanwhile.
    tess::Task<bool> WaitDelay(float seconds);
    // The same for the next frame.
    tess::Task<bool> WaitFrame();
    void CancelDelayCancellationToken();
    // Kills the running sequence and every tween of the form, and cancels the pending delay.
    void ClearTween();

    // The layout's record of a piece, its shapes drawn from the board's sheets as the real
    // pieces' are (a shape's own texture is let go once the sheets hold it); false when the
    // layout has no record of the id.
    static bool PieceData(int pieceId, JigsawPuzzlePieceData& piece);
    // A hidden piece copy in the piece space, or null when the layout has no record of the id.
    UIPuzzlePieceActionItem* CreatePieceCopy(int pieceId);
    // The world position of the piece's final place.
    glm::vec2 FinalWorldPosition(const JigsawPuzzlePieceData& piece) const;
    // The copy's size in the piece space for a size seen on the screen.
    glm::vec2 LocalSize(glm::vec2 worldSize) const;
    // The finger at a world position, pressing again; the trail hidden.
    void ShowFinger(glm::vec2 at);
    // The pop and the drag of one demonstration: the copy fades in at its start while it pops, the
    // trail runs ahead, then copy and finger move to the final place in `moveSeconds` while the copy
    // grows to the piece's size. The sequence is kept as the running one.
    tess::Sequence BuildDragSequence(UIPuzzlePieceActionItem& copy, glm::vec2 start, float moveSeconds);

    static UIGameForm* GameForm();
    bool IsContentShown() const;

    const std::string m_sTweenId;
    const float m_fBarLift;
    tess::Node* m_square = nullptr;  // children: live as long as the form
    tess::Node* m_bottomBar = nullptr;
    tess::Node* m_content = nullptr;
    tess::Node* m_actionContent = nullptr;
    tess::Node* m_pieceActionItemTemplate = nullptr;
    tess::KeyframePlayer* m_fingerAnim = nullptr;
    tess::KeyframePlayer* m_trailAnim = nullptr;
    tess::Node* m_trailRect = nullptr;
    tess::Bone* m_endPointBone = nullptr;
    tess::Bone* m_tailPointBone = nullptr;
    tess::Tween m_sequenceAnim;  // the running sequence
    std::optional<tess::CancellationSource> m_delayCancellationTokenSource;
    bool m_bIsFixedScreen = false;
    bool m_bCanvasChanged = false;

private:
    tess::Task<> ShowTrailLater();
};

}  // namespace Tessary2
