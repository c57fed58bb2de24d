// A horizontal carousel of equal cells that snaps to whole cells, can loop without end by moving
// a cell from one end to the other after each snap, and advances by itself every few seconds.
// Sits on the scroll view's node and hears its drags; without references of its own it drives the
// scroll view on its node, that view's content and the opacity group on its node. A wheel notch
// snaps one cell.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

#include <glm/glm.hpp>
#include <vector>

namespace tess {
class CanvasGroup;
class Node;
class ScrollView;
}  // namespace tess

class ScrollSnapLoop final : public tess::Component,
                             public tess::IDragHandler,
                             public tess::IEndDragHandler,
                             public tess::IScrollHandler {
public:
    bool m_bLoop = false;
    bool m_autoMove = true;
    float m_autoMoveInterval = 5;               // seconds
    float m_lerpTimeMilliSeconds = 200;         // a snap
    float m_triggerPercent = 5;                 // of a cell: a drag beyond it changes the cell
    float m_triggerAcceleration = 1;            // units a millisecond: a faster drag changes the cell
    tess::Signal<int> m_onBeforeSelectedEvent;  // the prospective cell while dragging
    tess::Signal<int> m_onSelectedEvent;        // the item (looped) after a snap or jump
    tess::Signal<> m_onLerpCompleteEvent;
    tess::Signal<int> m_onReleaseEvent;  // the cell being snapped or jumped to
    tess::Ref<tess::ScrollView> m_scrollRect;
    tess::Ref<tess::CanvasGroup> m_canvasGroup;  // takes no input while a snap runs
    tess::Ref<tess::Node> m_content;             // the row of cells

    void UpdateContent(glm::vec2 cellSize, int itemCount, int startingIndex);
    void SetContentSize(glm::vec2 cellSize);
    void MoveToIndex(int newCellIndex);
    void SnapToIndex(int newCellIndex);
    void SnapToNext() { SnapToIndex(m_iCurrentCellIndex + 1); }
    void SnapToPrev() { SnapToIndex(m_iCurrentCellIndex - 1); }
    void StartAutoMove();
    void StopAutoMove();
    int CalculateMaxIndex() const;
    // The selected item: the running index wrapped into the item count.
    int CurrentIndex() const;
    int CurrentCellIndex() const { return m_iCurrentCellIndex; }
    bool IsLerping() const { return m_isLerping; }

    void PushLayoutElement(tess::Node* element);
    void PopLayoutElement();
    void UnshiftLayoutElement(tess::Node* element);
    void ShiftLayoutElement();
    std::vector<tess::Node*> AllElements() const;

    void OnDrag(tess::PointerEventData& e) override;
    void OnEndDrag(tess::PointerEventData& e) override;
    void OnScroll(tess::PointerEventData& e) override;

    // loop, autoMove (true or false); autoMoveInterval (s), lerpTime (ms), triggerPercent,
    // triggerAcceleration.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnEnable() override { StartAutoMove(); }
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Only while it glides to a cell.
    double NextUpdate() const override { return m_isLerping ? tess::Time::kEveryFrame : tess::Time::kNever; }

private:
    glm::vec2 TargetPosition(int cellIndex) const;
    void StartSnap();
    void Wrap();
    bool ShouldChangeIndex(float pressX, float nowX);
    int ChangeAmount() const;
    float DistanceInCells() const;
    void SetWidth(int items);
    void ShiftContent(float cells);
    tess::Task<> AutoMove(int generation);

    int m_actualIndex = 0;
    int m_iCurrentCellIndex = 0;
    glm::vec2 m_cellSize{0, 0};
    bool m_indexChangeTriggered = false;
    bool m_isLerping = false;
    float m_lerpStartedAt = 0;
    glm::vec2 m_releasedPosition{0, 0}, m_targetPosition{0, 0};
    bool m_wrapPending = false;
    int m_autoMoveGeneration = 0;
    int m_iItemCount = 0;
};
