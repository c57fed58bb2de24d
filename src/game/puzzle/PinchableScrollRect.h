// The zoomable view around the board: one finger pans it, two zoom it between 1 and the layout's
// largest zoom, anchored at the point between the fingers and smoothed from frame to frame. The
// mouse wheel zooms too, at the point under the mouse. Zoom input pauses while a piece just taken
// out of the tray is dragged (`EnablePinchableZoomEventArgs`), and two resets bring the view back
// to zoom 1: a short one before a hint and a longer one, after which the view stays frozen, when
// the picture is finished.
//
// The zoom is the content's scale; zooming moves the content's pivot to the zoom centre so that
// the content does not jump. Finger distances are measured in the content's units times its scale.
#pragma once

#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/ui/scroll/ScrollView.h"

#include <functional>
#include <glm/glm.hpp>

namespace tess {
class GameEventArgs;
class Node;
}  // namespace tess

namespace Tessary2 {

class PinchableScrollRect final : public tess::ScrollView {
public:
    static constexpr float CHANGE_PINCH_THRESHOLD = 3.0f;

    // Raised with every new target zoom.
    tess::Signal<float> OnZoomChange;

    // Ready for a new puzzle: zoom 1, centred, scrolling on, events followed again.
    void InitZoom(float maxZoom);
    // The completion reset; `callback` runs when it ends. The view then ignores zoom requests
    // until the next `InitZoom`.
    void PlayResetViewAnim(std::function<void()> callback);
    // The hint reset: returns at once near zoom 1, else animates there.
    tess::Task<> PlayResetViewAnimAsync();

    void OnEnablePinchableZoomEvent(tess::Object* sender, tess::GameEventArgs& e);
    // Moves the content unless a pinch runs or panning is blocked.
    void SetContentAnchoredPosition(glm::vec2 position);

    // Moves a rectangle's pivot keeping it where it is on screen.
    static void SetPivot(tess::Node* rect, glm::vec2 pivot);
    // Two screen points as a distance in the content's local units.
    float Distance(glm::vec2 pos1, glm::vec2 pos2) const;
    // Shifts the content so that it covers the view again.
    void FixBounds();
    static void AdjustBounds(const tess::Rect& viewBounds, glm::vec2 contentPivot, glm::vec2& contentSize,
                             glm::vec2& contentPos);

    float CurrentZoom() const { return m_currentZoom; }
    float MaxZoom() const { return m_maxZoom; }
    bool IsPinching() const { return m_isPinching; }
    bool IsZoomEnabled() const { return m_bEnableZoom; }
    bool IsReseted() const { return m_bIsReseted; }

    // minZoom, maxZoom, zoomLerpSpeed, mouseWheelSensitivity; and the scroll view's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const tess::Component& other) override;

    void OnBeginDrag(tess::PointerEventData& e) override;
    void OnDrag(tess::PointerEventData& e) override;
    void OnScroll(tess::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    void AfterFrame(float dt) override;
    // Every frame also while a pinch goes on or the zoom eases to its target.
    double NextUpdate() const override;

private:
    void StartPinch(glm::vec2 touch0, glm::vec2 touch1);
    void StepPinch(glm::vec2 touch0, glm::vec2 touch1);
    void SetTargetZoom(float zoom);
    // The content's pivot moves to a screen point, keeping the content in place.
    void MovePivotTo(glm::vec2 screenPoint);
    void SetContentScale(float scale);
    float ContentScale() const;

    float m_minZoom = 1;
    float m_maxZoom = 2;
    float m_zoomLerpSpeed = 10;
    float m_mouseWheelSensitivity = 1;
    float m_currentZoom = 1;
    bool m_isPinching = false;
    float m_startPinchDist = 0;
    float m_startPinchZoom = 1;
    glm::vec2 m_startPinchCenterPosition{0};
    glm::vec2 m_startPinchScreenPosition{0};
    bool m_blockPan = false;
    bool m_isZoomed = false;
    bool m_bEnableZoom = true;
    bool m_bIsReseted = false;
    int m_iPinchType = 0;
    float m_fLastPinchDist = 0;
    bool m_subscribed = false;
};

}  // namespace Tessary2
