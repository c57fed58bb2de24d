// A viewport that lets its content be dragged and wheeled, with inertia after a fling and either
// an elastic pull or a hard stop at the ends.
//
// The content is a child of the viewport (by default the view's own node). Positions are in the
// viewport's units. The normalised position runs 0..1 on each axis, with 1 at the top (vertical)
// and 0 at the left (horizontal). Only one pointer drives a drag: the one that began it.
//
// The drag steps and the after-frame step are virtual, so a view can hand drags or momentum to
// another (a list inside a scrolling page).
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/input/PointerEvents.h"

namespace tess {

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    static constexpr int kNoPointer = -100;

    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back into range
    bool inertia = true;
    float decelerationRate = 0.135f;  // the share of its speed a fling keeps after one second
    float scrollSensitivity = 1000;   // units moved per unit of wheel (a notch of 0.1 moves 100)

    // Raised with the normalised position whenever the content moves.
    Signal<glm::vec2> onValueChanged;

    Node* Content() const { return m_content.Get(); }
    void SetContent(Node* content) { m_content = content; }
    Node* Viewport() const;

    // Units per second, in the viewport's space. Writable: a caller may start or stop a fling.
    glm::vec2 Velocity() const { return m_velocity; }
    void SetVelocity(glm::vec2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {0, 0}; }

    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    // The content's anchored position, and moving it (raises onValueChanged when it changes).
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 position);

    bool Dragging() const { return m_dragging; }
    int DragPointer() const { return m_dragPointer; }

    // The viewport's rectangle and the content's bounds (at least the viewport's size, grown
    // around the content's pivot), both in the viewport's space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // What must be added to a content moved by `delta` to bring it back into range (0 if it is).
    glm::vec2 CalculateOffset(glm::vec2 delta) const;

    // -- the drag steps --
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    // horizontal, vertical, movement (unrestricted|elastic|clamped), elasticity, inertia,
    // decelerationRate, scrollSensitivity, content (a child's name), viewport (a child's name).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    // Runs once a frame after the updates: inertia, the elastic return, the drag's velocity.
    virtual void AfterFrame(float dt);
    // A pointer other than the one dragging is ignored.
    bool IsDragPointer(const PointerEventData& e) const { return m_dragging && e.pointerId == m_dragPointer; }
    glm::vec2 ToViewport(glm::vec2 world) const;

    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate(float dt) override { AfterFrame(dt); }
    bool WantsUpdate() const override { return true; }
    // Every frame while it is dragged, glides, springs back or was moved.
    double NextUpdate() const override;

private:
    glm::vec2 AxisMask() const { return {horizontal ? 1.f : 0.f, vertical ? 1.f : 0.f}; }

    Ref<Node> m_content;
    Ref<Node> m_viewport;
    std::string m_contentName, m_viewportName;
    glm::vec2 m_velocity{0, 0};
    bool m_dragging = false;
    int m_dragPointer = kNoPointer;
    glm::vec2 m_pointerStart{0, 0};
    glm::vec2 m_contentStart{0, 0};
    glm::vec2 m_previousPosition{0, 0};
};

// Critically damped approach of `current` to `target` over about `smoothTime` seconds; `velocity`
// is carried between calls.
float SmoothApproach(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace tess
