// A value between a minimum and a maximum, set by pressing or dragging along a track. A fill
// stretches from the start to the value and a handle stands at it.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

namespace tess {

class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Raised with the new value whenever it changes, by the pointer or by code.
    Signal<float> onValueChanged;

    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    bool interactable = true;

    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    void SetRange(float min, float max);
    float Value() const { return m_value; }
    // Clamped to the range (and rounded with `wholeNumbers`); `notify` off changes it silently.
    void SetValue(float value, bool notify = true);
    // 0 at the start, 1 at the end.
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    // The fill's rectangle is anchored from the start to the value; the handle's anchors sit at it.
    void SetFill(Node* fill);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;

    // min, max, value, wholeNumbers, interactable, direction, fill, handle (children's names).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnCreate() override;

private:
    float Snap(float v) const;
    void SetFromPointer(glm::vec2 world);
    void UpdateVisuals();
    int AxisIndex() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float m_min = 0, m_max = 1, m_value = 0;
    Ref<Node> m_fill, m_handle;
    std::string m_fillName, m_handleName;
};

}  // namespace tess
