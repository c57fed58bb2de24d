// One cell of the tray: shows a waiting piece, marks the reward piece, lets sideways drags scroll
// the tray (it hands every drag event on to the receiver under the pointer) and turns a drag that
// rises out of the tray into a request to put the piece on the board. It also plays the width
// animation with which a cell opens when a piece is put back.
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <functional>
#include <glm/glm.hpp>

namespace tess {
class CanvasGroup;
class Image;
class Node;
class RawImage;
class Text;
class KeyframePlayer;
}  // namespace tess

namespace Tessary2 {

class UIPuzzlePieceSelectionItem final : public tess::Component,
                                         public tess::IBeginDragHandler,
                                         public tess::IDragHandler,
                                         public tess::IEndDragHandler {
public:
    using DragOutCallback = std::function<void(const JigsawPuzzlePieceData&, tess::PointerEventData&)>;
    using TweenCallback = std::function<void(int dataIndex, int cellViewIndex)>;
    using TweenUpdateCallback = std::function<void(int dataIndex, int cellViewIndex, float newValue, float delta)>;

    static constexpr float kDragOutRise = 10;  // pixels above the drag's start
    static constexpr float kOpenDuration = 0.2f;
    static constexpr const char* kEventReceiverTag = "EventReceiver";

    // `parentContent` null and no callbacks: a display-only cell (the tutorial screens).
    void SetData(tess::Node* parentContent, const JigsawPuzzlePieceData& pieceData,
                 DragOutCallback onDragPieceOutFromList, TweenCallback initializeTween, TweenUpdateCallback updateTween,
                 TweenCallback endTween);
    // The list refreshed the visible cells: the reward display again.
    void RefreshCellView();
    void OnCellViewWillRecycle();
    // The level is over: the cell lets go of the atlas until it is bound again.
    void LetGoOfPicture();

    void OnBeginDrag(tess::PointerEventData& e) override;
    void OnDrag(tess::PointerEventData& e) override;
    void OnEndDrag(tess::PointerEventData& e) override;

    void InitializeTween();
    void BeginTween();
    void TweenUpdated(float newValue, float delta);
    void TweenCompleted();
    void CompleteTweenImmediately();
    void ResetTweenState(bool notifyTweenEnd);

    const JigsawPuzzlePieceData& PieceData() const { return m_pieceData; }
    bool IsTweening() const { return m_isTweening; }
    int DataIndex() const { return m_dataIndex; }
    void SetIndexes(int dataIndex, int cellIndex)
    {
        m_dataIndex = dataIndex;
        m_cellIndex = cellIndex;
    }
    float ItemWidth() const { return m_itemWidth; }
    float CurrentWidth() const;
    // The middle of the cell in world space, where its piece shows. The tray's list hangs its
    // cells from their left edge, so the node's own position is not it.
    glm::vec2 Centre() const;

protected:
    void OnCreate() override;

private:
    enum class Pass { Begin, Drag, End };
    void PassEvent(tess::PointerEventData& e, Pass pass);
    void ShowReward();
    tess::Task<> RunTween();
    void SetWidth(float width);

    tess::Text* m_pieceIndexText = nullptr;
    tess::RawImage* m_rawImage = nullptr;
    tess::Image* m_shadowImage = nullptr;
    tess::Node* m_rewardBox = nullptr;
    tess::Image* m_imageLight = nullptr;
    tess::Ref<tess::Node> m_parentContent;
    JigsawPuzzlePieceData m_pieceData;
    tess::KeyframePlayer* m_rewardSkeletonAnim = nullptr;
    bool m_isDragging = false;
    glm::vec2 m_beginDragMousePos{0};
    // The receiver that took this drag's start: it hears the end wherever the finger is then.
    tess::Ref<tess::Node> m_dragReceiver;
    DragOutCallback m_onDragPieceOutFromList;
    tess::CanvasGroup* m_canvasGroup = nullptr;
    TweenCallback m_initializeTween;
    TweenUpdateCallback m_updateTween;
    TweenCallback m_endTween;
    float m_itemWidth = 0;
    float m_width = 0;
    bool m_isTweening = false;
    int m_tweenSerial = 0;
    int m_dataIndex = -1;
    int m_cellIndex = -1;
};

}  // namespace Tessary2
